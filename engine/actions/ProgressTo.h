#pragma once
// Changes a ProgressTimer's percentage to a value; on other nodes it does nothing (logged).

#include "engine/actions/Action.h"

namespace eng {

class ProgressTimer;

class ProgressTo : public Action {
public:
    static ProgressTo* create(float seconds, float percent);
    bool init(float seconds, float percent);
    ProgressTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float end_ = 0;
    float start_ = 0;
    ProgressTimer* timer_ = nullptr;  // the target, when it is a timer
};

}  // namespace eng
