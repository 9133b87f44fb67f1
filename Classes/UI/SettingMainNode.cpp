/*
 * Builds the settings popup from its screen file and applies what the player does there to
 * UserData, the audio switches and the reminder. Set-up runs in one pass: the name is read from
 * the store, touches and the head notification are bound, then initCsb() fills the widgets. Button
 * clicks come together in sNodeClickBack(), which picks the action by widget name. A picked head
 * takes another way in, as a notification that reaches popHeadBack(). Widgets that were not found
 * stay null or unbound, and the handlers check for that.
 */
#include "UI/SettingMainNode.h"

#include <string>

#include "Data/AudioManager.h"
#include "Data/LoadingSaveData.h"
#include "Data/NotificationNames.h"
#include "Data/SaveGroup.h"
#include "Data/SaveLoadData.h"
#include "Data/TipsLayer.h"
#include "Data/UserData.h"
#include "Network/NotificationManager.h"
#include "Network/RequestData.h"
#include "UI/BattleShared.h"
#include "UI/PopHeadNode.h"
#include "UI/SettingShared.h"
#include "UI/Tips_Connection.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/NotificationCenter.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/TouchListener.h"
#include "engine/io/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Find.h"
#include "engine/ui/ScreenLoader.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"

namespace {
void showTip(int message) {
    if (TipsLayer* tip = TipsLayer::create(message)) addToRunningScene(tip, SettingMainNode::kTipZ);
}
}  // namespace

SettingMainNode* SettingMainNode::create() { return eng::create<SettingMainNode>(); }

// Undoes the addObserver of init(), so that a "popHead" sent after the popup is gone finds no
// handler here.
SettingMainNode::~SettingMainNode() { eng::NotificationCenter::instance().removeAllObservers(this); }

bool SettingMainNode::init() {
    if (!eng::Layer::init()) return false;
    // The server's answer to the last rename decides: a refused name was never stored.
    UserData::getInstance()->roleName = eng::KeyValueStore::instance().getString("roleName");
    auto* listener = eng::TouchListener::create();
    // Together with onTouchBegan() answering true, this keeps taps from reaching the menu beneath
    // the popup.
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](eng::Touch* touch, eng::Event* event) { return onTouchBegan(touch, event); };
    eng::Director::instance().getEventDispatcher().addListener(listener, this);
    eng::NotificationCenter::instance().addObserver(this, Notify::popHead, &SettingMainNode::popHeadBack);
    initCsb();
    return panel != nullptr;
}

void SettingMainNode::initCsb() {
    root = settings::addCentredScreen(this, kScreenFile, 2, 0, panel);
    if (!root) return;
    // Added after the screen but at z 1 against its 2, so the dim still lies beneath it.
    settings::addDim(this, 100, 1);
    settings::popIn(root, 0.1f, 0.3f);

    for (const char* name : {"btn_TC", "btn_GM", "btn_TS", "btn_GL", "btn_KF", "btn_ZC", "btn_JSTX"}) {
        if (auto* button = eng::ui::find<eng::ui::Button>(panel, name)) {
            button->addClickEventListener([this](eng::Ref* sender) { sNodeClickBack(sender); });
        } else {
            eng::log("%s: no %s", kScreenFile, name);
        }
    }
    showReminderSwitch();
    settings::bindAudioSwitches(panel, [this](eng::Ref* sender) { CheckBoxCallback(sender); }, kScreenFile);

    UserData* user = UserData::getInstance();
    if (auto* id = eng::ui::find<eng::ui::Text>(panel, "Text_JX")) id->setString(user->uid);
    nameField = eng::ui::find<eng::ui::TextField>(panel, "TextField_1");
    if (nameField) {
        nameField->addEventListener([this](eng::Ref* sender, eng::ui::TextField::EventType type) {
            textCallBack(sender, static_cast<int>(type));
        });
        // The one limit on length here: confirmName() checks only for an empty text.
        nameField->setMaxLength(kNameLength);
        nameField->setString(user->roleName);
    }
    createTanchuNode();
    if (picker) {
        picker->setVisible(false);
        picker->setPosition(0, 0);
        panel->addChild(picker);
    }
    showHead(user->headportraitIndex);
}

void SettingMainNode::createTanchuNode() {
    picker = eng::ui::ScreenLoader::createNode(kPickerFile);
    eng::Node* heads = picker ? picker->getChildByName("Panel_1") : nullptr;
    if (!heads) {
        eng::log("%s: no Panel_1; no head picker", kPickerFile);
        return;
    }
    for (int i = 0; i < PopHeadNode::kHeads; ++i) {
        PopHeadNode* head = PopHeadNode::create(i);
        if (!head) continue;
        head->setScale(0.8f);
        // Four heads to a row, 135 apart, with rows 140 apart: index 5 would be column 1 of row 1,
        // at x = 135 + 90 = 225 and y = 380 - 140 = 240.
        head->setPosition(static_cast<float>(i % 4 * 135 + 90), static_cast<float>(380 - i / 4 * 140));
        heads->addChild(head);
    }
}

void SettingMainNode::showHead(int index) {
    if (auto* head = eng::ui::find<eng::ui::Button>(panel, "btn_JSTX")) {
        const std::string picture = PopHeadNode::headPicture(index);
        head->loadTextures(picture, picture);
    }
}

void SettingMainNode::showReminderSwitch() {
    if (auto* button = eng::ui::find<eng::ui::Button>(panel, "btn_TS")) {
        const char* picture = UserData::getInstance()->isNotification ? kReminderOn : kReminderOff;
        button->loadTextures(picture, picture);
    }
}

void SettingMainNode::CheckBoxCallback(eng::Ref* sender) { settings::applyAudioSwitch(sender); }

void SettingMainNode::popHeadBack(eng::Ref* text) {
    const std::optional<int> index = notifiedNumber(text);
    // The index is kept in UserData and picks a picture, so a text that is no number or lies
    // outside 0 to kHeads - 1 is turned away before either happens.
    if (!index || *index < 0 || *index >= PopHeadNode::kHeads) {
        eng::log("%s: \"popHead\" without a head index; nothing changes", kScreenFile);
        return;
    }
    showHead(*index);
    UserData::getInstance()->headportraitIndex = *index;
    // The save takes no argument, so the new index has to be in UserData before it.
    LoadingSaveData::getInstance()->saveCommonInfo();
    if (picker) picker->setVisible(false);
}

// A typed name goes into UserData and to the server, but this method does not write it to the
// key-value store. init() reads the name from that store again, so one that never got there is
// gone at the next opening. An empty field sends nothing and gets the current name back.
void SettingMainNode::confirmName() {
    if (!nameField) return;
    const std::string typed = nameField->getString();
    UserData* user = UserData::getInstance();
    if (typed.empty()) {
        showTip(TipsLayer::EnterNickname);
        nameField->setString(user->roleName);
        return;
    }
    user->roleName = typed;
    RequestData::getInstance()->send_EditRoleName(typed);
}

void SettingMainNode::toggleReminder() {
    UserData* user = UserData::getInstance();
    NotificationManager* reminders = NotificationManager::getNotificationManager();
    // Flipped first, because the branch and the picture below go by the new value.
    user->isNotification = !user->isNotification;
    if (!user->isNotification) {
        reminders->cancelNotification(0);
    } else {
        const int delay = NotificationManager::staminaFullDelay();
        // Strictly greater: a delay of 10 schedules nothing, 11 does. The switch stays on in both
        // cases.
        if (delay > kShortestReminder) reminders->notification(NotificationManager::kStaminaFullText, delay, 0, 1);
    }
    showReminderSwitch();
    // Stored at once: the next start reads it.
    SaveLoadData::getInstance()->saveNotificationState();
    SaveGroup::flush();
}

void SettingMainNode::sNodeClickBack(eng::Ref* sender) {
    auto* widget = dynamic_cast<eng::Node*>(sender);
    if (!widget) return;
    AudioManager::getInstance()->PlaySound(settings::kClickSound, false);
    const std::string& name = widget->getName();
    if (name == "btn_TC") {
        settings::popOut(root, this, 0.1f);
    } else if (name == "btn_GM") {
        confirmName();
    } else if (name == "btn_TS") {
        toggleReminder();
    } else if (name == "btn_GL" || name == "btn_ZC") {
        showTip(TipsLayer::ComingSoon);
    } else if (name == "btn_KF") {
        addToRunningScene(Tips_Connection::create(), kTipZ);
        // The service popup hangs on the running scene, not on this node, so it outlives this
        // removal. The removal may destroy the popup, so no member may be touched after it.
        removeFromParent(true);
    } else if (name == "btn_JSTX") {
        if (picker) picker->setVisible(!picker->isVisible());
    }
}

bool SettingMainNode::onTouchBegan(eng::Touch*, eng::Event*) { return true; }
