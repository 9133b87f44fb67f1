#pragma once
// What the settings popup, the battle pause panel, the stamina popup and the backpack
// share: the sound and music switches ("CheckBox_SY", tag 1, and "CheckBox_YY", tag 2),
// the dim layer beneath a popup and the way a popup grows in and shrinks away.
// Main thread only.

#include <cstdint>
#include <functional>

namespace eng {
class LayerColor;
class Node;
class Ref;
}  // namespace eng

namespace settings {

inline constexpr const char* kClickSound = "Button01.MP3";
inline constexpr int kSoundTag = 1;
inline constexpr int kMusicTag = 2;

// Binds the two check boxes under `panel` to `onChange` (each change of either), gives them
// their tags and selects each while its switch is on. A missing box is logged and skipped.
void bindAudioSwitches(eng::Node* panel, const std::function<void(eng::Ref*)>& onChange, const char* where);

// A change of either box: the click sound, then the switch of the box's tag takes the box's
// state; music switched on plays the current track again (off pauses it).
void applyAudioSwitch(eng::Ref* sender);

// A black layer of the visible size with this opacity, added to `owner` at `z`.
eng::LayerColor* addDim(eng::Node* owner, uint8_t alpha, int z);

// Loads the screen `file` onto `owner` at `z`, its root anchored at its centre in the middle
// of the visible area raised by `raise`, and hands back the root with its "Panel_1" in
// `panel`. Null, nothing added and a line logged, without a Panel_1.
eng::Node* addCentredScreen(eng::Node* owner, const char* file, int z, float raise, eng::Node*& panel);

// `root` starts at `fromScale` and grows to 1 while it fades in, over `seconds`.
void popIn(eng::Node* root, float fromScale, float seconds);
// `root` shrinks to `toScale` over 0.2 s, fading out (or, with `fadeIn`, staying opaque
// through a fade-in), then `popup` removes itself with clean-up.
void popOut(eng::Node* root, eng::Node* popup, float toScale, bool fadeIn = false);

}  // namespace settings
