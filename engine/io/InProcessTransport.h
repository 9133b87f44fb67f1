#pragma once
// A transport that opens no socket: a function answers each request, and the reply
// reaches the main thread a fixed number of frames after the send.

#include <functional>
#include <memory>
#include <string>

#include "engine/io/HttpTransport.h"

namespace eng {

class InProcessTransport : public HttpTransport {
public:
    struct Reply {
        long status = 200;
        std::string body;
        // Not empty: the exchange failed with this text (status and body are kept).
        std::string error;
    };
    using Handler = std::function<Reply(const HttpRequest& request)>;

    // handler must be set. latencyFrames: a request sent while the frame counter is F is answered in frame
    // F + latencyFrames (at least F + 1, as every reply goes through the main-thread queue).
    InProcessTransport(Handler handler, int latencyFrames);

    // The handler runs here, on the sending thread, at the send.
    void start(std::shared_ptr<const HttpRequest> request, Completion done) override;
    // Nothing to join; replies still on their way are dropped by the client.
    void shutdown() override {}

private:
    Handler handler_;
    int latencyFrames_;
};

}  // namespace eng
