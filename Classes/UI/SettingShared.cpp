/*
 * Binds and applies the sound and music check boxes and gives popups their dim layer, centring and
 * opening and closing animations. The functions keep no state of their own: the tag
 * bindAudioSwitches() puts on a box is what applyAudioSwitch() later goes by, and AudioManager
 * holds the switches. The root that addCentredScreen() returns is the node to hand to popIn() and
 * popOut().
 */
#include "UI/SettingShared.h"

#include "Data/AudioManager.h"
#include "Data/SaveGroup.h"
#include "engine/actions/Call.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Log.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Find.h"
#include "engine/ui/ScreenLoader.h"

namespace settings {

void bindAudioSwitches(eng::Node* panel, const std::function<void(eng::Ref*)>& onChange, const char* where) {
    AudioManager* audio = AudioManager::getInstance();
    const struct {
        const char* name;
        int tag;
        bool on;
    } boxes[] = {{"CheckBox_SY", kSoundTag, audio->getAudioSoundState()},
                 {"CheckBox_YY", kMusicTag, audio->getAudioMusicState()}};
    for (const auto& b : boxes) {
        auto* box = eng::ui::find<eng::ui::CheckBox>(panel, b.name);
        if (!box) {
            eng::log("%s: no %s; that switch is left out", where, b.name);
            continue;
        }
        box->setTag(b.tag);
        box->setSelected(b.on);
        // Bound after the initial setSelected(), so filling in the state cannot reach `onChange`.
        // The lambda copies `onChange`, so the caller's function object need not outlive this
        // call.
        box->addEventListener([onChange](eng::Ref* sender, eng::ui::CheckBox::EventType) { onChange(sender); });
    }
}

void applyAudioSwitch(eng::Ref* sender) {
    auto* box = dynamic_cast<eng::ui::CheckBox*>(sender);
    if (!box) return;
    AudioManager* audio = AudioManager::getInstance();
    // Comes before the switch changes, so the click is played under the old sound state.
    audio->PlaySound(kClickSound, false);
    const bool on = box->isSelected();
    if (box->getTag() == kSoundTag) {
        audio->setAudioSoundState(on);
    } else if (box->getTag() == kMusicTag) {
        audio->setAudioMusicState(on);
        if (on) audio->PlayBackgroundMusic(audio->getAudioCurrentPath());
    }
    // Stored at once, as the reminder switch is: the next start reads it.
    SaveGroup::flush();
}

// `alpha` runs from 0 to 255: the 100 that popups pass is about 39 % opaque. Without an owner the
// layer is returned unattached.
eng::LayerColor* addDim(eng::Node* owner, uint8_t alpha, int z) {
    const eng::Size visible = eng::Director::instance().getVisibleSize();
    eng::LayerColor* dim = eng::LayerColor::create(eng::Color4B{0, 0, 0, alpha}, visible.width, visible.height);
    if (owner && dim) owner->addChild(dim, z);
    return dim;
}

eng::Node* addCentredScreen(eng::Node* owner, const char* file, int z, float raise, eng::Node*& panel) {
    eng::Node* root = eng::ui::ScreenLoader::createNode(file);
    panel = root ? root->getChildByName("Panel_1") : nullptr;
    if (!panel) {
        eng::log("%s: no Panel_1; the screen is not shown", file);
        return nullptr;
    }
    const eng::Size visible = eng::Director::instance().getVisibleSize();
    // The centred anchor also makes popIn() and popOut() scale about the middle of the screen
    // instead of a corner.
    root->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    root->setPosition(visible.width / 2, visible.height / 2 + raise);
    owner->addChild(root, z);
    return root;
}

void popIn(eng::Node* root, float fromScale, float seconds) {
    if (!root) return;
    // Set at once, not by the action, so the root does not appear at full size first.
    root->setScale(fromScale);
    root->runAction(eng::Spawn::create({eng::ScaleTo::create(seconds, 1.0f), eng::FadeIn::create(seconds)}));
}

void popOut(eng::Node* root, eng::Node* popup, float toScale, bool fadeIn) {
    constexpr float kSeconds = 0.2f;
    if (!popup) return;
    if (!root) {
        // With no root there is nothing to animate, and the popup still has to go.
        popup->removeFromParent(true);
        return;
    }
    // The casts give both branches one pointer type, which the conditional operator needs.
    eng::Action* fade = fadeIn ? static_cast<eng::Action*>(eng::FadeIn::create(kSeconds))
                               : static_cast<eng::Action*>(eng::FadeOut::create(kSeconds));
    // The fade and the shrinking run side by side, and the removal waits for both. `popup` is held
    // as a plain pointer, so it must still exist after the 0.2 s.
    root->runAction(eng::Sequence::create({eng::Spawn::create({fade, eng::ScaleTo::create(kSeconds, toScale)}),
                                           eng::Call::create([popup] { popup->removeFromParent(true); })}));
}

}  // namespace settings
