#pragma once
// Turns a node by an angle (degrees, clockwise).

#include "engine/actions/Action.h"

namespace eng {

class RotateBy : public Action {
public:
    static RotateBy* create(float seconds, float degrees);
    bool init(float seconds, float degrees);
    RotateBy* clone() const override;
    RotateBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float by_ = 0;
    float start_ = 0;
};

}  // namespace eng
