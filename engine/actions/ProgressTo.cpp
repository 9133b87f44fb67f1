/*
 * Resolves the target to a timer once, at the start, then blends its percentage from the captured
 * value to end_.
 */
#include "engine/actions/ProgressTo.h"

#include "engine/core/Log.h"
#include "engine/core/ProgressTimer.h"

namespace eng {

ProgressTo* ProgressTo::create(float seconds, float percent) { return eng::create<ProgressTo>(seconds, percent); }

bool ProgressTo::init(float seconds, float percent) {
    setDuration(seconds);
    end_ = percent;
    return true;
}

ProgressTo* ProgressTo::clone() const { return create(getDuration(), end_); }

void ProgressTo::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    // Assigned at every start, so a failed cast also clears the pointer from an earlier run.
    timer_ = dynamic_cast<ProgressTimer*>(target);
    if (!timer_) {
        log("ProgressTo: the target %s is not a ProgressTimer; nothing changes", target->kindName());
        return;
    }
    start_ = timer_->getPercentage();
}

void ProgressTo::update(float t) {
    // Without a timer the frames still pass, unchanged in number. From 20 to 80, t = 0.5 gives 50,
    // and t = 1 sets end_ free of rounding.
    if (timer_) timer_->setPercentage(t >= 1 ? end_ : start_ + (end_ - start_) * t);
}

}  // namespace eng
