/*
 * Builds both kinds of outcome; received passes bad statuses on to failed, which leaves succeeded
 * at its default of false.
 */
#include "engine/io/HttpResponse.h"

#include <utility>

namespace eng {

HttpResponse HttpResponse::received(std::shared_ptr<const HttpRequest> request, long code, std::string body) {
    // Code 404 gives the error "HTTP status 404" and keeps the body, while 399 still succeeds.
    if (code >= 400) {
        return failed(std::move(request), code, std::move(body), "HTTP status " + std::to_string(code));
    }
    HttpResponse response;
    response.code = code;
    response.succeeded = true;
    response.body = std::move(body);
    response.request = std::move(request);
    return response;
}

HttpResponse HttpResponse::failed(std::shared_ptr<const HttpRequest> request, long code, std::string body,
                                  std::string error) {
    HttpResponse response;
    response.code = code;
    response.body = std::move(body);
    response.error = std::move(error);
    response.request = std::move(request);
    return response;
}

}  // namespace eng
