#pragma once
// Starts and ends slowly: EaseIn over the first half, EaseOut over the second.

#include "engine/actions/EaseAction.h"

namespace eng {

class EaseInOut : public EaseAction {
public:
    // Null for a null or endless action.
    static EaseInOut* create(Action* action, float rate);
    EaseInOut* clone() const override;
    // The inner action reversed; the curve is its own mirror.
    EaseInOut* reverse() const override;

protected:
    float ease(float t) const override;
};

}  // namespace eng
