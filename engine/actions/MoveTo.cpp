#include "engine/actions/MoveTo.h"

#include "engine/core/Node.h"

namespace eng {

MoveTo* MoveTo::create(float seconds, const Vec2& position) { return eng::create<MoveTo>(seconds, position); }

bool MoveTo::init(float seconds, const Vec2& position) {
    setDuration(seconds);
    end_ = position;
    return true;
}

MoveTo* MoveTo::clone() const { return create(getDuration(), end_); }

void MoveTo::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    start_ = target->getPosition();
}

// The last tick lands exactly on the end, free of rounding.
void MoveTo::update(float t) { target_->setPosition(t >= 1 ? end_ : start_ + (end_ - start_) * t); }

}  // namespace eng
