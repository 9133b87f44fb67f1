#pragma once
// How HttpClient moves bytes: libcurl for real (CurlTransport), a function for tests
// (InProcessTransport).

#include <functional>
#include <memory>

#include "engine/io/HttpRequest.h"
#include "engine/io/HttpResponse.h"

namespace eng {

class HttpTransport {
public:
    // Safe from any thread. Takes the response by value so that the transport can hand
    // over its last reference to the request: the request, and what its callback
    // captured, is then released on the main thread.
    using Completion = std::function<void(HttpResponse)>;

    virtual ~HttpTransport() = default;

    // Safe from any thread. Begins the exchange; done runs once with its outcome, on any
    // thread, unless shutdown() comes first.
    virtual void start(std::shared_ptr<const HttpRequest> request, Completion done) = 0;
    // Abandons every exchange in flight and joins the transport's threads; no done runs
    // once it returns. The transport can be used again afterwards.
    virtual void shutdown() = 0;
};

}  // namespace eng
