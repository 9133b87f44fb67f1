#pragma once
// Asynchronous HTTP: send() from any thread, the reply on the main thread.
//
// Each reply is handed to its request's callback in a main-thread task
// (Director::runOnMainThread), so it runs at the start of a frame. The client keeps the
// request and its callback alive until then. reset() and setTransport() cancel what is
// in flight: replies not yet delivered are dropped, their callbacks never run.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "engine/io/HttpRequest.h"
#include "engine/io/HttpResponse.h"
#include "engine/io/HttpTransport.h"

namespace eng {

class HttpClient {
public:
    static constexpr double kDefaultReadTimeout = 60;
    static constexpr double kDefaultConnectTimeout = 30;

    static HttpClient& instance();
    // Main thread only. Joins the worker threads (WorkerThreads::joinAll), then shuts the
    // transport down, drops every undelivered reply and returns to a CurlTransport and
    // the default timeouts. No thread of the client runs afterwards.
    static void reset();

    // Safe from any thread. Fills the timeouts the request leaves unset from the client's.
    void send(std::shared_ptr<HttpRequest> request);

    // Main thread only. The old transport is shut down and its replies dropped.
    void setTransport(std::unique_ptr<HttpTransport> transport);

    // Seconds, for requests sent from now on.
    void setReadTimeout(double seconds);
    double getReadTimeout() const;
    void setConnectTimeout(double seconds);
    double getConnectTimeout() const;

    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;
    ~HttpClient();

private:
    HttpClient();
    // Under mutex_: ends the current transport and makes its replies stale.
    void retireTransport();

    mutable std::mutex mutex_;
    // Shared with the sends in progress, which start it outside the lock.
    std::shared_ptr<HttpTransport> transport_;
    double readTimeout_ = kDefaultReadTimeout;
    double connectTimeout_ = kDefaultConnectTimeout;
    // Raised by every cancel; a reply carries the value of its send and is delivered only
    // while it still holds. Shared so that a reply in a queue never reaches into the client.
    std::shared_ptr<std::atomic<uint64_t>> generation_ = std::make_shared<std::atomic<uint64_t>>(0);
};

}  // namespace eng
