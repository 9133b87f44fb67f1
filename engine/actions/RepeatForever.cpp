/*
 * Counts the ticks of each round in step(), since an endless run has no length to take a fraction
 * of. A finished round gets update(1), and the inner action is started again in the same tick.
 */
#include "engine/actions/RepeatForever.h"

#include "engine/core/Log.h"

namespace eng {

RepeatForever* RepeatForever::create(Action* action) { return eng::create<RepeatForever>(action); }

bool RepeatForever::init(Action* action) {
    if (!action || action->isEndless()) {
        log("RepeatForever: %s action refused", action ? "endless" : "null");
        return false;
    }
    inner_ = action;
    return true;
}

RepeatForever* RepeatForever::clone() const { return create(inner_->clone()); }

RepeatForever* RepeatForever::reverse() const { return create(inner_->reverse()); }

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
    ticks_ = 0;
}

void RepeatForever::stop() {
    if (inner_->getTarget()) inner_->stop();
    Action::stop();
}

void RepeatForever::step() {
    const int64_t frames = inner_->getFrames();
    // Handled apart because the path below would also call update(0) after the restart, firing an
    // instant action twice in one tick.
    if (frames == 0) {
        inner_->update(1);
        if (isStopped()) return;
        inner_->startWithTarget(target_);
        return;
    }
    ++ticks_;
    // With 3 frames the ticks give 1/3, 2/3 and 1, and the third also opens the next round.
    if (ticks_ < frames) {
        inner_->update(static_cast<float>(ticks_) / static_cast<float>(frames));
        return;
    }
    inner_->update(1);
    // The last update may have stopped this action, leaving no target to restart on.
    if (isStopped()) return;
    ticks_ = 0;
    inner_->startWithTarget(target_);
    inner_->update(0);
}

}  // namespace eng
