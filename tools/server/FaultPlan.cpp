/*
 * Keeps one countdown per fault and one for the delay; next() spends them request by request
 * through take().
 */
#include "server/FaultPlan.h"

#include <algorithm>

namespace {

// Drop first: a closed connection hides any other fault.
constexpr Fault kPrecedence[] = {Fault::Drop, Fault::Fail, Fault::DropReply, Fault::Garble, Fault::WrongSignature};

}  // namespace

void FaultPlan::set(Fault fault, int requests) {
    // Any negative count becomes kAllRequests, so take() meets -1, 0 or a real countdown.
    faultRequests_[static_cast<int>(fault)] = std::max(requests, kAllRequests);
}

void FaultPlan::setDelay(std::chrono::milliseconds delay, int requests) {
    delay_ = delay;
    delayRequests_ = std::max(requests, kAllRequests);
}

void FaultPlan::clear() {
    *this = FaultPlan();
}

FaultPlan::Step FaultPlan::next() {
    Step step;
    if (take(delayRequests_)) {
        step.delay = delay_;
    }
    for (Fault fault : kPrecedence) {
        if (take(faultRequests_[static_cast<int>(fault)])) {
            step.fault = fault;
            break;
        }
    }
    return step;
}

bool FaultPlan::take(int& remaining) {
    if (remaining == 0) {
        return false;
    }
    if (remaining > 0) {
        // Only positive counts shrink; -1 stays -1 and so never runs out.
        --remaining;
    }
    return true;
}
