/*
 * Blends from a position captured at the start to a fixed end, so the distance covered depends on
 * where the node stands.
 */
#pragma once
// Moves a node to a position.

#include "engine/actions/Action.h"
#include "engine/core/Types.h"

namespace eng {

class MoveTo : public Action {
public:
    static MoveTo* create(float seconds, const Vec2& position);
    bool init(float seconds, const Vec2& position);
    MoveTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Vec2 end_;
    // Set by startWithTarget(); clone() does not carry it over.
    Vec2 start_;
};

}  // namespace eng
