#pragma once
// Skeletal looks and one-shot effects shared by the board elements, and the timing of
// the light-dot flights that end on one of them.

#include <string>

#include "engine/core/Types.h"

namespace eng {
class Action;
class Node;
class SkeletonAnimation;
}  // namespace eng

// One-shot effect: the skeleton `name` added to `layer` at `position`, playing
// "animation" once on track 0; it is removed 0.05 s after the animation ends. The wait
// runs on `remover` (an ancestor of the effect, so that stopping its actions keeps the
// effect until it goes with it), or on the effect itself when there is none.
// Null (logged) without a layer, without the files, or without that animation.
eng::SkeletonAnimation* playBoardEffect(const std::string& name, eng::Node* layer, bool additive,
                                        eng::Vec2 position, eng::Node* remover = nullptr);

// Looping look: the skeleton `name` centred on `owner` (whose content size the caller
// set), at `scale`, playing "animation" looped on track 0. Null (logged) when missing.
eng::SkeletonAnimation* addLoopingLook(const std::string& name, eng::Node* owner, float scale);

// The flight of the n-th light dot to a board element: a wait of extraDelay + (n + 1) * 0.4
// - 0.4 s, a dot from `from` to where the element stands then (on the registry's effect
// layer), the kFlightSeconds of its flight, then `then` on the element (none: nothing
// more). Run it on `element` itself, which the dot's start reads.
inline constexpr float kFlightSeconds = 0.4f;
eng::Action* flightSequence(eng::Node* element, float n, eng::Vec2 from, bool red, bool straight, float extraDelay,
                            eng::Action* then);
