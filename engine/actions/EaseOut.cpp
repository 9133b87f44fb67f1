/*
 * Applies the power to the time left, 1 - t: at rate 2, t = 0.5 gives 0.75.
 */
#include "engine/actions/EaseOut.h"

#include <cmath>

#include "engine/actions/EaseIn.h"

namespace eng {

EaseOut* EaseOut::create(Action* action, float rate) { return eng::create<EaseOut>(action, rate); }

EaseOut* EaseOut::clone() const { return create(inner_->clone(), rate_); }

// Mirroring this curve in both axes gives t^rate, which is EaseIn.
EaseAction* EaseOut::reverse() const { return EaseIn::create(inner_->reverse(), rate_); }

float EaseOut::ease(float t) const {
    return 1.0f - std::pow(1.0f - t, rate_);
}

}  // namespace eng
