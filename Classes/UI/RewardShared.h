#pragma once
// What the reward screens (check-in calendar, reward popup, mailbox) share: the effects
// they play, the pictures of a reward, and filling the widgets of a row. Main thread only.

#include <string>

#include "engine/core/Types.h"

namespace eng {
class Node;
class SkeletonAnimation;
}  // namespace eng

// The skeletal effect `name` on `parent` at `position` and z-order `z`, anchored at its
// centre, playing "animation" on track 0; null (logged by the loader) when it is missing.
eng::SkeletonAnimation* playEffect(const std::string& name, eng::Node* parent, bool additive, eng::Vec2 position,
                                   int z, bool loop);

// The catalogue picture of a reward id; "" (logged, naming `where`) when the catalogue has
// no row for it.
std::string cataloguePicture(const std::string& id, const char* where);

// Sets the text of the named Text or bitmap-font label under `root`; false when none.
bool setLabelText(eng::Node* root, const std::string& name, const std::string& text);
// Shows or hides the named node under `root`, if there is one.
void setShown(eng::Node* root, const std::string& name, bool visible);
