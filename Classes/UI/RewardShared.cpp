/*
 * Offers free functions that play reward effects, look up a reward's picture, fill named widgets
 * and register a blocking touch listener. They keep no state of their own. The fireworks are built
 * on playEffect(), and the widget helpers quietly skip nodes that aren't there, so one screen can
 * fill differing layouts.
 */
#include "UI/RewardShared.h"

#include "Data/CREATE_EFFECT_SPINE.h"
#include "engine/actions/Call.h"
#include "engine/actions/Delay.h"
#include "engine/actions/Sequence.h"
#include "Data/UserData.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/TouchListener.h"
#include "engine/media/SkeletonAnimation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Find.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"

eng::SkeletonAnimation* playEffect(const std::string& name, eng::Node* parent, bool additive, eng::Vec2 position,
                                   int z, bool loop) {
    eng::SkeletonAnimation* effect = CREATE_EFFECT_SPINE(name, parent, additive, eng::Vec2(0.5f, 0.5f));
    if (!effect) return nullptr;
    effect->setPosition(position);
    effect->setLocalZOrder(z);
    effect->setAnimation(0, "animation", loop);
    return effect;
}

void runRewardFireworks(eng::Node* on, eng::Vec2 centre, int z, int topLightTag) {
    // The action runs on `on` itself, so the pointer captured for later is used only while that
    // node still runs its actions. `on` must not be null.
    on->runAction(eng::Sequence::create({eng::Delay::create(0.08f), eng::Call::create([on, centre, z, topLightTag] {
                                             // For a centre of (375, 600) the light is at (375,
                                             // 680) and the bursts are at (195, 770) and (555,
                                             // 780).
                                             if (eng::SkeletonAnimation* top = playEffect(
                                                     "dingguang", on, false, centre + eng::Vec2(0, 80), z, false)) {
                                                 top->setTag(topLightTag);
                                             }
                                             playEffect("yanhua_add", on, false, centre + eng::Vec2(-180, 170), 0, false);
                                             if (eng::SkeletonAnimation* right = playEffect(
                                                     "yanhua_add", on, false, centre + eng::Vec2(180, 180), 0, false)) {
                                                 // The negative x scale mirrors the right burst
                                                 // against the left one, at 0.8 of its size.
                                                 right->setScale(-0.8f, 0.8f);
                                             }
                                         })}));
}

std::string cataloguePicture(const std::string& id, const char* where) {
    // The picture name is returned as a string of its own, so callers don't hold on to the
    // catalogue row.
    if (const ItemDetailConfigure* row = UserData::getInstance()->getItemDetailFromConfig(id)) return row->itemPic;
    eng::log("%s: no catalogue row for \"%s\"; shown without a picture", where, id.c_str());
    return "";
}

bool setLabelText(eng::Node* root, const std::string& name, const std::string& text) {
    if (!root) return false;
    // `root` may itself be the label, so its own name is tried before its descendants.
    eng::Node* node = root->getName() == name ? root : root->findDescendant(name);
    if (auto* label = dynamic_cast<eng::ui::Text*>(node)) {
        label->setString(text);
        return true;
    }
    // The two label classes are tried one after the other; a node of another type counts as not
    // found.
    if (auto* label = dynamic_cast<eng::ui::TextBMFont*>(node)) {
        label->setString(text);
        return true;
    }
    return false;
}

// Unlike setLabelText(), this doesn't compare the name of `root` itself.
void setShown(eng::Node* root, const std::string& name, bool visible) {
    if (!root) return;
    if (eng::Node* node = root->findDescendant(name)) node->setVisible(visible);
}

void setButtonLook(eng::ui::Button* button, const char* picture, bool active) {
    if (!button) return;
    button->loadTextures(picture, picture, "");
    // Only touch is switched here; the look comes from `picture`, so the caller has to pass one
    // that suits `active`.
    button->setTouchEnabled(active);
}

// A touch for which `began` returns false isn't swallowed and goes on to what lies beneath.
void addSwallowingListener(eng::Node* owner, std::function<bool(eng::Touch*, eng::Event*)> began,
                           std::function<void(eng::Touch*, eng::Event*)> ended) {
    auto* listener = eng::TouchListener::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = std::move(began);
    listener->onTouchEnded = std::move(ended);
    eng::Director::instance().getEventDispatcher().addListener(listener, owner);
}
