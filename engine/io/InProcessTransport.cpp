#include "engine/io/InProcessTransport.h"

#include <utility>

#include "engine/core/Director.h"

namespace eng {
namespace {

// Waits out the latency in the main-thread queue: a task queued there runs in the next
// frame, and each hop re-queued from it one frame later. The last frame of waiting is
// the client's own hop to the main thread.
void hop(int framesLeft, std::shared_ptr<HttpResponse> response, HttpTransport::Completion done) {
    if (framesLeft <= 1) {
        done(std::move(*response));
        return;
    }
    Director::instance().runOnMainThread([framesLeft, response = std::move(response), done = std::move(done)] {
        hop(framesLeft - 1, response, done);
    });
}

}  // namespace

InProcessTransport::InProcessTransport(Handler handler, int latencyFrames)
    : handler_(std::move(handler)), latencyFrames_(latencyFrames) {}

void InProcessTransport::start(std::shared_ptr<const HttpRequest> request, Completion done) {
    Reply reply = handler_(*request);
    auto response = std::make_shared<HttpResponse>(
        reply.error.empty() ? HttpResponse::received(std::move(request), reply.status, std::move(reply.body))
                            : HttpResponse::failed(std::move(request), reply.status, std::move(reply.body),
                                                   std::move(reply.error)));
    hop(latencyFrames_, std::move(response), std::move(done));
}

}  // namespace eng
