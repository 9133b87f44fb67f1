/*
 * Blends a node's rotation linearly from the angle read at start to a fixed end angle; from t = 1
 * on it writes the end itself, so no rounding is left over.
 */
#include "engine/actions/RotateTo.h"

#include "engine/core/Node.h"

namespace eng {

RotateTo* RotateTo::create(float seconds, float degrees) { return eng::create<RotateTo>(seconds, degrees); }

bool RotateTo::init(float seconds, float degrees) {
    setDuration(seconds);
    end_ = degrees;
    return true;
}

RotateTo* RotateTo::clone() const { return create(getDuration(), end_); }

void RotateTo::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    start_ = target->getRotation();
}

void RotateTo::update(float t) { target_->setRotation(t >= 1 ? end_ : start_ + (end_ - start_) * t); }

}  // namespace eng
