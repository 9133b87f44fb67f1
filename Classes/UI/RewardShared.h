#pragma once
// What the reward screens (check-in calendar, reward popup, mailbox) share: the effects
// they play, the pictures of a reward, and filling the widgets of a row. Main thread only.

#include <functional>
#include <string>

#include "engine/core/Types.h"

namespace eng {
class Event;
class Node;
namespace ui {
class Button;
}  // namespace ui
class SkeletonAnimation;
class Touch;
}  // namespace eng

// The skeletal effect `name` on `parent` at `position` and z-order `z`, anchored at its
// centre, playing "animation" on track 0; null (logged by the loader) when it is missing.
eng::SkeletonAnimation* playEffect(const std::string& name, eng::Node* parent, bool additive, eng::Vec2 position,
                                   int z, bool loop);

// The fireworks of a reward popup centred at `centre` on `on`, 0.08 s from now: the top light
// (z-order `z`, tag `topLightTag`) and two bursts, each played once; the bursts stay.
void runRewardFireworks(eng::Node* on, eng::Vec2 centre, int z, int topLightTag);

// The catalogue picture of a reward id; "" (logged, naming `where`) when the catalogue has
// no row for it.
std::string cataloguePicture(const std::string& id, const char* where);

// Sets the text of the named Text or bitmap-font label under `root`; false when none.
bool setLabelText(eng::Node* root, const std::string& name, const std::string& text);
// Shows or hides the named node under `root`, if there is one.
void setShown(eng::Node* root, const std::string& name, bool visible);

// Gives the button `picture` for its normal and pressed states (no disabled one) and lets it
// take touches only while `active`; nothing for a null button.
void setButtonLook(eng::ui::Button* button, const char* picture, bool active);

// Registers a one-by-one touch listener on `owner` that swallows the touches it claims: the
// popup's way of blocking what lies beneath.
void addSwallowingListener(eng::Node* owner, std::function<bool(eng::Touch*, eng::Event*)> began,
                           std::function<void(eng::Touch*, eng::Event*)> ended);
