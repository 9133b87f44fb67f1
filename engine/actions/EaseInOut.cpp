/*
 * Joins two scaled power curves at t = 0.5, where both give 0.5.
 */
#include "engine/actions/EaseInOut.h"

#include <cmath>

namespace eng {

EaseInOut* EaseInOut::create(Action* action, float rate) { return eng::create<EaseInOut>(action, rate); }

EaseInOut* EaseInOut::clone() const { return create(inner_->clone(), rate_); }

EaseInOut* EaseInOut::reverse() const { return EaseInOut::create(inner_->reverse(), rate_); }

float EaseInOut::ease(float t) const {
    // At rate 2, t = 0.25 gives 0.125 and t = 0.75 gives 0.875; such pairs add up to 1, so
    // reverse() can keep the curve.
    if (t < 0.5f) return 0.5f * std::pow(2.0f * t, rate_);
    return 1.0f - 0.5f * std::pow(2.0f - 2.0f * t, rate_);
}

}  // namespace eng
