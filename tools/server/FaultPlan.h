#pragma once
// Which of the coming requests the server answers badly, so that tests can watch the game
// cope with a slow, failing or broken server. Not thread-safe: the server guards it.

#include <chrono>
#include <optional>

// How one request goes wrong.
enum class Fault {
    Fail,            // HTTP 500
    Drop,            // the connection is closed with no reply at all
    Garble,          // the reply body is cut in half, so it is no longer JSON
    WrongSignature,  // the request is refused as if its signature were wrong
    DropReply,       // the request is carried out, then the connection is closed with no reply
};

class FaultPlan {
public:
    static constexpr int kAllRequests = -1;

    // Applies the fault to the next `requests` requests, or to every request with
    // kAllRequests; 0 switches it off.
    void set(Fault fault, int requests = kAllRequests);
    // Holds back the reply of the next `requests` requests by `delay`.
    void setDelay(std::chrono::milliseconds delay, int requests = kAllRequests);
    void clear();

    // What happens to one request. The delay and one fault can both apply: Drop before
    // Fail before DropReply before Garble before WrongSignature, and only the applied one
    // is used up.
    struct Step {
        std::chrono::milliseconds delay{0};
        std::optional<Fault> fault;
    };
    Step next();

private:
    // Requests left for a control: 0 off, kAllRequests for ever.
    static bool take(int& remaining);

    std::chrono::milliseconds delay_{0};
    int delayRequests_ = 0;
    // Requests left per Fault, indexed by its value.
    int faultRequests_[5] = {};
};
