#pragma once
// Turns a node to an angle (degrees, clockwise), straight from its current angle.

#include "engine/actions/Action.h"

namespace eng {

class RotateTo : public Action {
public:
    static RotateTo* create(float seconds, float degrees);
    bool init(float seconds, float degrees);
    RotateTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float end_ = 0;
    float start_ = 0;
};

}  // namespace eng
