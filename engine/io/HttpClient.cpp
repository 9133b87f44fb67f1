#include "engine/io/HttpClient.h"

#include <utility>

#include "engine/io/CurlTransport.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/io/WorkerThreads.h"

namespace eng {

HttpClient::HttpClient() : transport_(std::make_shared<CurlTransport>()) {
    // Made before the client, so both outlive it at exit: the transport's thread queues
    // replies on the director, and the worker threads are joined by our destructor.
    Director::instance();
    WorkerThreads::count();
}

HttpClient::~HttpClient() {
    WorkerThreads::joinAll();
    std::lock_guard<std::mutex> lock(mutex_);
    retireTransport();
}

HttpClient& HttpClient::instance() {
    static HttpClient client;
    return client;
}

void HttpClient::reset() {
    HttpClient& c = instance();
    // Workers first: one that is about to send would otherwise reach the new transport.
    WorkerThreads::joinAll();
    std::lock_guard<std::mutex> lock(c.mutex_);
    c.retireTransport();
    c.transport_ = std::make_shared<CurlTransport>();
    c.readTimeout_ = kDefaultReadTimeout;
    c.connectTimeout_ = kDefaultConnectTimeout;
}

void HttpClient::retireTransport() {
    transport_->shutdown();
    generation_->fetch_add(1);
}

void HttpClient::setTransport(std::unique_ptr<HttpTransport> transport) {
    if (!transport) {
        log("HttpClient::setTransport: null transport ignored");
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    retireTransport();
    transport_ = std::move(transport);
}

void HttpClient::send(std::shared_ptr<HttpRequest> request) {
    if (!request) {
        log("HttpClient::send: null request ignored");
        return;
    }
    std::shared_ptr<HttpTransport> transport;
    uint64_t sentIn = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!request->readTimeout) request->readTimeout = readTimeout_;
        if (!request->connectTimeout) request->connectTimeout = connectTimeout_;
        transport = transport_;
        sentIn = generation_->load();
    }
    // The staleness test waits for the main thread, so that the request and what its
    // callback holds are released there, never on the transport's thread.
    auto deliver = [generation = generation_, sentIn](HttpResponse response) {
        Director::instance().runOnMainThread([generation, sentIn, response = std::move(response)] {
            if (generation->load() != sentIn) return;
            if (response.request->callback) response.request->callback(response);
        });
    };
    // Outside the lock: a transport may answer at once, and its handler may call back in
    // here. One retired meanwhile still takes the request; its reply is stale and dropped.
    transport->start(std::move(request), std::move(deliver));
}

void HttpClient::setReadTimeout(double seconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    readTimeout_ = seconds;
}

double HttpClient::getReadTimeout() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return readTimeout_;
}

void HttpClient::setConnectTimeout(double seconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    connectTimeout_ = seconds;
}

double HttpClient::getConnectTimeout() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return connectTimeout_;
}

}  // namespace eng
