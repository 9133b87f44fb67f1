#pragma once
// Starts slowly: t^rate.

#include "engine/actions/EaseAction.h"

namespace eng {

class EaseIn : public EaseAction {
public:
    // Null for a null or endless action.
    static EaseIn* create(Action* action, float rate);
    EaseIn* clone() const override;
    // The inner action reversed under the mirrored curve.
    EaseAction* reverse() const override;

protected:
    float ease(float t) const override;
};

}  // namespace eng
