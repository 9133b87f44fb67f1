#pragma once
// Moves a node along a cubic curve given relative to where it stands at the start.

#include "engine/actions/Action.h"
#include "engine/actions/BezierPath.h"

namespace eng {

class BezierBy : public Action {
public:
    static BezierBy* create(float seconds, const BezierPath& path);
    bool init(float seconds, const BezierPath& path);
    BezierBy* clone() const override;
    // The same curve walked from its end back to the start.
    BezierBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    BezierPath path_;
    Vec2 start_;
};

}  // namespace eng
