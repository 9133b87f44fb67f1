#pragma once
// Multiplies a node's scale by given factors.

#include "engine/actions/Action.h"

namespace eng {

class ScaleBy : public Action {
public:
    static ScaleBy* create(float seconds, float scale);
    static ScaleBy* create(float seconds, float scaleX, float scaleY);
    bool init(float seconds, float scaleX, float scaleY);
    ScaleBy* clone() const override;
    // The inverse factors; a zero factor has none, so that gives a logged copy.
    ScaleBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float byX_ = 1, byY_ = 1;
    float startX_ = 1, startY_ = 1;
};

}  // namespace eng
