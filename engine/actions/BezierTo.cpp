/*
 * Converts the absolute points to offsets from the node's starting position and adds the curve's
 * point to that start.
 */
#include "engine/actions/BezierTo.h"

#include "engine/core/Node.h"

namespace eng {

BezierTo* BezierTo::create(float seconds, const BezierPath& path) { return eng::create<BezierTo>(seconds, path); }

bool BezierTo::init(float seconds, const BezierPath& path) {
    setDuration(seconds);
    absolute_ = path;
    return true;
}

BezierTo* BezierTo::clone() const { return create(getDuration(), absolute_); }

void BezierTo::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    start_ = target->getPosition();
    // Worked out at each start, as the node may stand elsewhere next time; absolute_ stays as
    // given for clone().
    relative_ = {absolute_.control1 - start_, absolute_.control2 - start_, absolute_.end - start_};
}

void BezierTo::update(float t) {
    // Subtracting the start and adding it back can round, so the end is set directly.
    target_->setPosition(t >= 1 ? absolute_.end : start_ + relative_.pointAt(t));
}

}  // namespace eng
