/*
 * Raises t to a power: at rate 2, t = 0.5 gives 0.25.
 */
#include "engine/actions/EaseIn.h"

#include <cmath>

#include "engine/actions/EaseOut.h"

namespace eng {

EaseIn* EaseIn::create(Action* action, float rate) { return eng::create<EaseIn>(action, rate); }

// The inner action holds per-run state, so the copy needs its own.
EaseIn* EaseIn::clone() const { return create(inner_->clone(), rate_); }

EaseAction* EaseIn::reverse() const { return EaseOut::create(inner_->reverse(), rate_); }

float EaseIn::ease(float t) const {
    return std::pow(t, rate_);
}

}  // namespace eng
