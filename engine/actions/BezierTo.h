#pragma once
// Moves a node along a cubic curve whose control and end points are absolute.

#include "engine/actions/Action.h"
#include "engine/actions/BezierPath.h"

namespace eng {

class BezierTo : public Action {
public:
    static BezierTo* create(float seconds, const BezierPath& path);
    bool init(float seconds, const BezierPath& path);
    BezierTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    BezierPath absolute_;
    BezierPath relative_;  // the same points seen from the start position
    Vec2 start_;
};

}  // namespace eng
