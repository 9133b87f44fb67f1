/*
 * Wraps an inner HTTP transport and parks chosen replies until the test lets them go. A URL suffix
 * given to hold() is used up by the first matching start(), whose reply then lands in held_
 * instead of reaching its completion. The mutex guards both lists, since replies and test calls
 * may come from different threads.
 */
#include "support/HoldingTransport.h"

#include <algorithm>
#include <utility>

#include "engine/io/CurlTransport.h"
#include "engine/io/HttpClient.h"

namespace testsupport {

HoldingTransport* HoldingTransport::install(std::unique_ptr<eng::HttpTransport> inner) {
    auto transport = std::make_unique<HoldingTransport>(std::move(inner));
    // The pointer is taken before the move, since afterwards the client owns the object.
    HoldingTransport* installed = transport.get();
    eng::HttpClient::instance().setTransport(std::move(transport));
    return installed;
}

HoldingTransport::HoldingTransport(std::unique_ptr<eng::HttpTransport> inner)
    : inner_(inner ? std::move(inner) : std::make_unique<eng::CurlTransport>()) {}

void HoldingTransport::hold(const std::string& path) {
    std::lock_guard lock(mutex_);
    toHold_.push_back(path);
}

std::vector<std::string> HoldingTransport::heldBodies() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> bodies;
    for (const Held& held : held_) bodies.push_back(held.response.body);
    return bodies;
}

void HoldingTransport::release() {
    std::vector<Held> released;
    {
        std::lock_guard lock(mutex_);
        released.swap(held_);
    }
    // The completions run with the mutex free, so one that sends or holds again does not deadlock.
    for (Held& held : released) held.done(std::move(held.response));
}

void HoldingTransport::start(std::shared_ptr<const eng::HttpRequest> request, Completion done) {
    bool holding = false;
    {
        std::lock_guard lock(mutex_);
        const auto path = std::find_if(toHold_.begin(), toHold_.end(),
                                       [&](const std::string& end) { return request->url.ends_with(end); });
        if (path != toHold_.end()) {
            toHold_.erase(path);
            holding = true;
        }
    }
    if (!holding) {
        inner_->start(std::move(request), std::move(done));
        return;
    }
    inner_->start(std::move(request), [this, done = std::move(done)](eng::HttpResponse response) mutable {
        std::lock_guard lock(mutex_);
        held_.push_back({std::move(done), std::move(response)});
    });
}

void HoldingTransport::shutdown() {
    // The inner transport stops before the lock is taken, because a completion it runs while
    // stopping needs mutex_.
    inner_->shutdown();
    std::lock_guard lock(mutex_);
    held_.clear();
    toHold_.clear();
}

}  // namespace testsupport
