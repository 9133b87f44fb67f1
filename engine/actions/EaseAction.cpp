/*
 * Passes start, stop and update on to an inner action, with ease(t) in place of t. It takes over
 * the inner action's frame count, so only the pace within those frames changes.
 */
#include "engine/actions/EaseAction.h"

#include "engine/core/Log.h"

namespace eng {

bool EaseAction::init(Action* action, float rate) {
    if (!action || action->isEndless()) {
        log("Ease: %s action refused", action ? "endless" : "null");
        return false;
    }
    inner_ = action;
    rate_ = rate;
    setFrames(action->getFrames());
    return true;
}

void EaseAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void EaseAction::stop() {
    // Skipped while the inner action is unbound, as before any start.
    if (inner_->getTarget()) inner_->stop();
    Action::stop();
}

void EaseAction::update(float t) { inner_->update(ease(t)); }

}  // namespace eng
