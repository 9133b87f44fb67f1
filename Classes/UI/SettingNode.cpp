/*
 * Shows the pause panel over a battle and ties the hold on the battle to the panel's time in the
 * scene: onEnter() pauses the siblings, onExit() lets go of exactly those. The buttons meet in
 * sNodeClickBack(). Continuing just removes the panel, so the resume follows from onExit(), while
 * quitting and retrying share leaveBattle(), which shuts out further taps through `leaving`.
 */
#include "UI/SettingNode.h"

#include "Data/AudioManager.h"
#include "Data/UserData.h"
#include "UI/SettingShared.h"
#include "UI/battleUpNode.h"
#include "UI/mainMenuLayer.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/TouchListener.h"
#include "engine/ui/Button.h"
#include "engine/ui/Find.h"
#include "engine/ui/ScreenLoader.h"

SettingNode* SettingNode::create() { return eng::create<SettingNode>(); }

bool SettingNode::init() {
    if (!eng::Layer::init()) return false;
    settings::addDim(this, 100, 0);
    auto* listener = eng::TouchListener::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](eng::Touch* touch, eng::Event* event) { return onTouchBegan(touch, event); };
    eng::Director::instance().getEventDispatcher().addListener(listener, this);
    initCsb();
    return panel_ != nullptr;
}

void SettingNode::initCsb() {
    eng::Node* root = eng::ui::ScreenLoader::createNode(kScreenFile);
    panel_ = root ? root->getChildByName("Panel_1") : nullptr;
    if (!panel_) {
        eng::log("%s: no Panel_1; no pause panel", kScreenFile);
        return;
    }
    root->setPosition(0, 450);
    addChild(root);
    for (const char* name : {"btn_TC", "btn_JX", "btn_CW"}) {
        if (auto* button = eng::ui::find<eng::ui::Button>(panel_, name)) {
            button->addClickEventListener([this](eng::Ref* sender) { sNodeClickBack(sender); });
        } else {
            eng::log("%s: no %s", kScreenFile, name);
        }
    }
    settings::bindAudioSwitches(panel_, [this](eng::Ref* sender) { CheckBoxCallback(sender); }, kScreenFile);
}

void SettingNode::onEnter() {
    eng::Layer::onEnter();
    // Has to wait until here: pauseBattle() works through the parent's children, and during init()
    // the panel has no parent yet.
    pauseBattle();
}

void SettingNode::onExit() {
    resumeBattle();
    eng::Layer::onExit();
}

void SettingNode::pauseBattle() {
    eng::Node* scene = getParent();
    if (!scene) return;
    for (eng::Node* child : scene->getChildren()) {
        // A node that was paused already is not recorded, so resumeBattle() leaves it as it was
        // found.
        if (child == this || child->isPaused()) continue;
        child->pause();
        // The RefPtr keeps the node alive even if it leaves the scene while the panel shows, so
        // the later resume() never meets a dead pointer.
        paused_.emplace_back(child);
    }
    // The stamina clock counts wall time, battle or not.
    UserData* user = UserData::getInstance();
    if (user->isPaused()) user->resume();
}

// Swapping empties `paused_` before the first resume(), so a second call finds nothing to resume
// twice.
void SettingNode::resumeBattle() {
    std::vector<eng::RefPtr<eng::Node>> paused;
    paused.swap(paused_);
    for (const eng::RefPtr<eng::Node>& node : paused) node->resume();
}

void SettingNode::leaveBattle(bool retry) {
    if (leaving) return;
    leaving = true;
    // Set before the menu scene is created, so that the flag is already there while the menu is
    // being built.
    if (retry) UserData::getInstance()->reopenLevelDialog = true;
    battleUpNode::endBattle(battleUpNode::BattleEnd::Quit, 0);
    eng::Director::instance().replaceScene(mainMenuLayer::createScene());
}

void SettingNode::sNodeClickBack(eng::Ref* sender) {
    auto* widget = dynamic_cast<eng::Node*>(sender);
    if (!widget || leaving) return;
    AudioManager::getInstance()->PlaySound(settings::kClickSound, false);
    const std::string& name = widget->getName();
    if (name == "btn_JX") {
        // Leads to onExit(), which resumes the battle; this object may be gone afterwards.
        removeFromParent(true);
    } else if (name == "btn_TC") {
        leaveBattle(false);
    } else if (name == "btn_CW") {
        leaveBattle(true);
    }
}

void SettingNode::CheckBoxCallback(eng::Ref* sender) { settings::applyAudioSwitch(sender); }

bool SettingNode::onTouchBegan(eng::Touch*, eng::Event*) { return true; }
