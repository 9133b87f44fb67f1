/*
 * Blends linearly from the opacity captured at the start to end_.
 */
#include "engine/actions/FadeTo.h"

#include <cmath>

#include "engine/core/Node.h"

namespace eng {

FadeTo* FadeTo::create(float seconds, uint8_t opacity) { return eng::create<FadeTo>(seconds, opacity); }

bool FadeTo::init(float seconds, uint8_t opacity) {
    setDuration(seconds);
    end_ = opacity;
    return true;
}

FadeTo* FadeTo::clone() const { return create(getDuration(), end_); }

void FadeTo::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    start_ = target->getOpacity();
}

void FadeTo::update(float t) {
    const float value = static_cast<float>(start_) + (static_cast<float>(end_) - static_cast<float>(start_)) * t;
    // Rounds to nearest where a bare cast would cut off: from 0 to 255, t = 0.5 gives 127.5 and so
    // 128. With t in [0, 1] the value stays within a byte.
    target_->setOpacity(static_cast<uint8_t>(std::lround(value)));
}

}  // namespace eng
