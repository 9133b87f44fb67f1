#pragma once
// The real transport: libcurl's multi interface on one I/O thread of its own, started
// with the first request. Every request sent runs at once, concurrently with the
// others; there is no queueing behind a pool.
//
// Timeouts: the connect timeout bounds the connection set-up (TLS included); the read
// timeout fails an exchange that, once connected, sends and receives nothing for that
// long. 0 or less: no limit of our own. Only http and https URLs are accepted; redirects
// are not followed. A POST goes on a fresh connection, closed after it, so that a reply lost
// when the connection closes is never answered by sending the request a second time.

#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/io/HttpTransport.h"

namespace eng {

class CurlTransport : public HttpTransport {
public:
    CurlTransport();
    ~CurlTransport() override;
    CurlTransport(const CurlTransport&) = delete;
    CurlTransport& operator=(const CurlTransport&) = delete;

    void start(std::shared_ptr<const HttpRequest> request, Completion done) override;
    // Wakes the I/O thread, joins it and drops every exchange without calling its done.
    void shutdown() override;

private:
    struct Transfer;

    void run();
    void begin(std::unique_ptr<Transfer> transfer);
    void finish(Transfer& transfer, int curlCode);

    std::mutex mutex_;
    // The libcurl multi handle (a CURLM*), kept opaque so that only this class's source
    // sees libcurl.
    void* multi_ = nullptr;
    std::thread thread_;
    bool stopping_ = false;
    // Handed over by start(), picked up by the I/O thread.
    std::vector<std::unique_ptr<Transfer>> incoming_;
    // The I/O thread's own, and shutdown()'s once the thread has ended.
    std::vector<std::unique_ptr<Transfer>> active_;
};

}  // namespace eng
