/*
 * Grows a node's scale from the value read at start towards that value times the stored factors,
 * writing each step through ScaleTo::applyScale.
 */
#include "engine/actions/ScaleBy.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/actions/ScaleTo.h"

namespace eng {

ScaleBy* ScaleBy::create(float seconds, float scale) { return eng::create<ScaleBy>(seconds, scale, scale); }

ScaleBy* ScaleBy::create(float seconds, float scaleX, float scaleY) {
    return eng::create<ScaleBy>(seconds, scaleX, scaleY);
}

bool ScaleBy::init(float seconds, float scaleX, float scaleY) {
    setDuration(seconds);
    byX_ = scaleX;
    byY_ = scaleY;
    return true;
}

ScaleBy* ScaleBy::clone() const { return create(getDuration(), byX_, byY_); }

ScaleBy* ScaleBy::reverse() const {
    if (byX_ == 0 || byY_ == 0) {
        log("ScaleBy::reverse: a zero factor has no inverse; using a copy");
        return clone();
    }
    // Factors 2 and 4 become 0.5 and 0.25, so a scale of 3 goes to 6 and back on x.
    return create(getDuration(), 1 / byX_, 1 / byY_);
}

void ScaleBy::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleBy::update(float t) {
    // Worked out from the start, not the current scale, so steps do not compound: start 2, factor
    // 3, t 0.5 gives 2 + (6 - 2) * 0.5 = 4.
    const float endX = startX_ * byX_, endY = startY_ * byY_;
    ScaleTo::applyScale(target_, startX_ + (endX - startX_) * t, startY_ + (endY - startY_) * t);
}

}  // namespace eng
