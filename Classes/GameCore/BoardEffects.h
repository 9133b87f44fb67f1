#pragma once
// Skeletal looks and one-shot effects shared by the board elements, and the timing of
// the light-dot flights that end on one of them.

#include <string>

#include "engine/Types.h"

namespace eng {
class Action;
class Node;
class SkeletonAnimation;
}  // namespace eng

// One-shot effect: the skeleton `name` added to `layer` at `position`, playing
// "animation" once on track 0; it removes itself 0.05 s after the animation ends.
// Null (logged) without a layer, without the files, or without that animation.
eng::SkeletonAnimation* playBoardEffect(const std::string& name, eng::Node* layer, bool additive,
                                        eng::Vec2 position);

// Looping look: the skeleton `name` centred on `owner` (whose content size the caller
// set), at `scale`, playing "animation" looped on track 0. Null (logged) when missing.
eng::SkeletonAnimation* addLoopingLook(const std::string& name, eng::Node* owner, float scale);

// The timing of a flight to a board element: the wait before the light dot for the n-th
// target (from 0) sets off, extraDelay + (n + 1) * 0.4 - 0.4 s, then the kFlightSeconds of
// the flight, then `then` on the element (none: nothing more). Run by the caller.
inline constexpr float kFlightSeconds = 0.4f;
eng::Action* flightSequence(float n, float extraDelay, eng::Action* then);
