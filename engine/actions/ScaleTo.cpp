/*
 * Moves a node's scale linearly from the factors read at start to fixed end factors.
 */
#include "engine/actions/ScaleTo.h"

#include "engine/core/Node.h"

namespace eng {

ScaleTo* ScaleTo::create(float seconds, float scale) { return eng::create<ScaleTo>(seconds, scale, scale); }

ScaleTo* ScaleTo::create(float seconds, float scaleX, float scaleY) {
    return eng::create<ScaleTo>(seconds, scaleX, scaleY);
}

bool ScaleTo::init(float seconds, float scaleX, float scaleY) {
    setDuration(seconds);
    endX_ = scaleX;
    endY_ = scaleY;
    return true;
}

ScaleTo* ScaleTo::clone() const { return create(getDuration(), endX_, endY_); }

void ScaleTo::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    // In float, start + (end - start) can miss the end by a rounding step, so the last update
    // writes the end factors themselves.
    if (t >= 1) {
        applyScale(target_, endX_, endY_);
        return;
    }
    applyScale(target_, startX_ + (endX_ - startX_) * t, startY_ + (endY_ - startY_) * t);
}

void ScaleTo::applyScale(Node* node, float scaleX, float scaleY) {
    // Compares the current step, not the goal: going from (1, 2) to (3, 3), halfway is (2, 2.5)
    // and sets each axis, while the end is uniform.
    if (scaleX == scaleY) {
        node->setScale(scaleX);
    } else {
        node->setScaleX(scaleX);
        node->setScaleY(scaleY);
    }
}

}  // namespace eng
