/*
 * Adds the curve's point at t to the position captured at the start, so rounding does not pile up
 * from tick to tick.
 */
#include "engine/actions/BezierBy.h"

#include "engine/core/Node.h"

namespace eng {

BezierBy* BezierBy::create(float seconds, const BezierPath& path) { return eng::create<BezierBy>(seconds, path); }

bool BezierBy::init(float seconds, const BezierPath& path) {
    setDuration(seconds);
    path_ = path;
    return true;
}

BezierBy* BezierBy::clone() const { return create(getDuration(), path_); }

BezierBy* BezierBy::reverse() const {
    // The old end becomes the origin and the controls swap: (0, 10), (10, 10), end (10, 0) turns
    // into (0, 10), (-10, 10), end (-10, 0).
    const Vec2 back = Vec2() - path_.end;
    return create(getDuration(), BezierPath{path_.control2 + back, path_.control1 + back, back});
}

void BezierBy::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    start_ = target->getPosition();
}

void BezierBy::update(float t) { target_->setPosition(start_ + path_.pointAt(t)); }

}  // namespace eng
