#pragma once
// The outcome of one HTTP exchange, handed to the request's callback on the main thread.
//
// succeeded: a complete reply with a status below 400. Otherwise error says why, with a
// fixed leading phrase (see engine/README.md, "HTTP"), and code and body keep what arrived: a 500
// reply keeps its code and body, a refused connection has code 0 and no body.

#include <memory>
#include <string>

#include "engine/io/HttpRequest.h"

namespace eng {

struct HttpResponse {
    // A reply that arrived whole: a failure "HTTP status <code>" from 400 on.
    static HttpResponse received(std::shared_ptr<const HttpRequest> request, long code, std::string body);
    static HttpResponse failed(std::shared_ptr<const HttpRequest> request, long code, std::string body,
                               std::string error);

    long code = 0;
    bool succeeded = false;
    // Bytes, any size and content.
    std::string body;
    std::string error;
    std::shared_ptr<const HttpRequest> request;
};

}  // namespace eng
