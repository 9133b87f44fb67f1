/*
 * Adds a share t of the angle to the rotation captured at the start.
 */
#include "engine/actions/RotateBy.h"

#include "engine/core/Node.h"

namespace eng {

RotateBy* RotateBy::create(float seconds, float degrees) { return eng::create<RotateBy>(seconds, degrees); }

bool RotateBy::init(float seconds, float degrees) {
    setDuration(seconds);
    by_ = degrees;
    return true;
}

RotateBy* RotateBy::clone() const { return create(getDuration(), by_); }

RotateBy* RotateBy::reverse() const { return create(getDuration(), -by_); }

void RotateBy::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    start_ = target->getRotation();
}

// The sum is not wrapped here: from 350 by 20 it ends at 370, and an angle of 720 makes two full
// turns, passing 360 at t = 0.5 when started from 0.
void RotateBy::update(float t) { target_->setRotation(start_ + by_ * t); }

}  // namespace eng
