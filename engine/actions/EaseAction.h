#pragma once
// Base of the eases: runs an action with its t reshaped by a curve of a given rate.
// The curves keep t = 0 and t = 1 fixed, so eased actions end where they would.

#include "engine/actions/Action.h"

namespace eng {

class EaseAction : public Action {
public:
    bool init(Action* action, float rate);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    virtual float ease(float t) const = 0;

    RefPtr<Action> inner_;
    float rate_ = 1;
};

}  // namespace eng
