#pragma once
// Builds a skeletal-animation effect on a node: "<name>.json" with "<name>.atlas", at scale
// 1, anchored at `anchor`, placed at the centre of the parent's content size (its origin
// for a parent without one) and added to it at z-order 0. With `additive` it is drawn
// with additive blending (source alpha over one). No animation is set: the caller picks
// one by name. Null, with the runtime's log line, when the files are missing or bad;
// null (logged) for a null parent.

#include <string>

#include "engine/core/Types.h"

namespace eng {
class Node;
class SkeletonAnimation;
}  // namespace eng

eng::SkeletonAnimation* CREATE_EFFECT_SPINE(const std::string& name, eng::Node* parent, bool additive,
                                            const eng::Vec2& anchor);
