#pragma once
// One HTTP exchange to make: what to send and whom to tell.
//
// Hand it to HttpClient::send and do not change it afterwards: the transport reads it on
// its own thread. The client keeps it, with its callback, alive until the reply is
// delivered or dropped; the reply names it, so its tag travels with the reply.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace eng {

struct HttpResponse;

struct HttpRequest {
    enum class Method { Get, Post };
    using Callback = std::function<void(const HttpResponse&)>;

    Method method = Method::Post;
    std::string url;
    // Bytes, sent as they are (NUL bytes included) with a POST.
    std::string body;
    std::string tag;
    // Extra header lines, "Name: value".
    std::vector<std::string> headers;
    // Seconds; unset takes the client's setting when sent.
    std::optional<double> readTimeout;
    std::optional<double> connectTimeout;
    // Runs on the main thread. Capture what it needs by value or by a weak handle: the
    // reply may come after the object that asked for it is gone.
    Callback callback;
};

}  // namespace eng
