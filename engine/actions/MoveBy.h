#pragma once
// Moves a node by an offset from where it stands when the action starts.

#include "engine/actions/Action.h"
#include "engine/core/Types.h"

namespace eng {

class MoveBy : public Action {
public:
    static MoveBy* create(float seconds, const Vec2& delta);
    bool init(float seconds, const Vec2& delta);
    MoveBy* clone() const override;
    MoveBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Vec2 delta_;
    Vec2 start_;
};

}  // namespace eng
