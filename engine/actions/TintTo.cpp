/*
 * Blends the three colour channels separately from the colour read at start to the end colour.
 */
#include "engine/actions/TintTo.h"

#include <cmath>

#include "engine/core/Node.h"

namespace eng {
namespace {
uint8_t mix(uint8_t from, uint8_t to, float t) {
    const float value = static_cast<float>(from) + (static_cast<float>(to) - static_cast<float>(from)) * t;
    // Rounds to the nearest value where a plain cast would cut off: 10 to 20 at t 0.58 gives 15.8,
    // so 16. It relies on t within 0 to 1 to stay inside a byte.
    return static_cast<uint8_t>(std::lround(value));
}
}  // namespace

TintTo* TintTo::create(float seconds, uint8_t r, uint8_t g, uint8_t b) {
    return eng::create<TintTo>(seconds, r, g, b);
}

bool TintTo::init(float seconds, uint8_t r, uint8_t g, uint8_t b) {
    setDuration(seconds);
    end_ = {r, g, b};
    return true;
}

TintTo* TintTo::clone() const { return create(getDuration(), end_.r, end_.g, end_.b); }

void TintTo::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    start_ = target->getColor();
}

void TintTo::update(float t) {
    target_->setColor({mix(start_.r, end_.r, t), mix(start_.g, end_.g, t), mix(start_.b, end_.b, t)});
}

}  // namespace eng
