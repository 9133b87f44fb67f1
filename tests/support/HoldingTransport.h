#pragma once
// A transport that passes every exchange to another (the real one by default) and holds the
// replies of chosen requests on their way back: the server has carried such a request out
// and answered, but the game sees the answer only at release(), after any sent later. For
// replies that overtake each other.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/io/HttpTransport.h"

namespace testsupport {

class HoldingTransport : public eng::HttpTransport {
public:
    // Puts one on the HTTP client, which owns it, around `inner` (a CurlTransport when null).
    static HoldingTransport* install(std::unique_ptr<eng::HttpTransport> inner = nullptr);

    explicit HoldingTransport(std::unique_ptr<eng::HttpTransport> inner);

    // The reply to the next request whose URL ends with `path` is held.
    void hold(const std::string& path);
    // The held replies that have arrived, oldest first.
    std::vector<std::string> heldBodies() const;
    // Hands every held reply on to the game, oldest first.
    void release();

    void start(std::shared_ptr<const eng::HttpRequest> request, Completion done) override;
    void shutdown() override;

private:
    struct Held {
        Completion done;
        eng::HttpResponse response;
    };

    std::unique_ptr<eng::HttpTransport> inner_;
    mutable std::mutex mutex_;
    std::vector<std::string> toHold_;
    std::vector<Held> held_;
};

}  // namespace testsupport
