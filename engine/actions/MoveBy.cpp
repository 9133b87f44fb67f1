/*
 * Sets the position to the captured start plus a share t of the offset.
 */
#include "engine/actions/MoveBy.h"

#include "engine/core/Node.h"

namespace eng {

MoveBy* MoveBy::create(float seconds, const Vec2& delta) { return eng::create<MoveBy>(seconds, delta); }

bool MoveBy::init(float seconds, const Vec2& delta) {
    setDuration(seconds);
    delta_ = delta;
    return true;
}

MoveBy* MoveBy::clone() const { return create(getDuration(), delta_); }

MoveBy* MoveBy::reverse() const { return create(getDuration(), Vec2() - delta_); }

void MoveBy::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    // Captured anew at each start, so repeated rounds add up: (10, 0) run three times moves the
    // node by 30.
    start_ = target->getPosition();
}

// Writes a whole position, so a change made elsewhere during the run is overwritten.
void MoveBy::update(float t) { target_->setPosition(start_ + delta_ * t); }

}  // namespace eng
