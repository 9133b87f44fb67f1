#pragma once
// Ends slowly: the mirror of EaseIn, 1 - (1 - t)^rate.

#include "engine/actions/EaseAction.h"

namespace eng {

class EaseOut : public EaseAction {
public:
    // Null for a null or endless action.
    static EaseOut* create(Action* action, float rate);
    EaseOut* clone() const override;
    // The inner action reversed under the mirrored curve.
    EaseAction* reverse() const override;

protected:
    float ease(float t) const override;
};

}  // namespace eng
