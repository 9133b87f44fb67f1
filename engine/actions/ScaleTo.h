#pragma once
// Scales a node to given factors.

#include "engine/actions/Action.h"

namespace eng {

class ScaleTo : public Action {
public:
    static ScaleTo* create(float seconds, float scale);
    static ScaleTo* create(float seconds, float scaleX, float scaleY);
    bool init(float seconds, float scaleX, float scaleY);
    ScaleTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

    // Sets a node's scale through setScale(s) when both factors are equal, so that a
    // node overriding the uniform setter sees scale actions too.
    static void applyScale(Node* node, float scaleX, float scaleY);

private:
    float endX_ = 1, endY_ = 1;
    float startX_ = 1, startY_ = 1;
};

}  // namespace eng
