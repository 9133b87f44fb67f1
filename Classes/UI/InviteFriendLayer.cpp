/*
 * Wires the popup's two buttons and its text field, then turns a click on send into either a local
 * tip or a server request. Both buttons share IflCallback, which knows back by its name and send
 * by its pointer. The friend list in UserData is searched at the moment of the click, so an update
 * that arrives while the popup is open counts.
 */
#include "UI/InviteFriendLayer.h"

#include <string>

#include "Data/TipsLayer.h"
#include "Data/UserData.h"
#include "Network/RequestData.h"
#include "UI/BattleShared.h"
#include "UI/RewardShared.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Find.h"
#include "engine/ui/ScreenLoader.h"

namespace {

constexpr const char* kScreenFile = "HaoYou_0.csb";

}  // namespace

InviteFriendLayer* InviteFriendLayer::create() { return eng::create<InviteFriendLayer>(); }

bool InviteFriendLayer::init() {
    if (!eng::Layer::init()) return false;
    inviteRoot = eng::ui::ScreenLoader::createNode(kScreenFile);
    // A missing screen still counts as success: the layer exists but stays blank, and its field
    // and button pointers remain null for the handlers to check.
    if (!inviteRoot) return true;
    addChild(inviteRoot);
    eng::Node* panel = inviteRoot->getChildByName("Panel_1");
    if (!panel) {
        eng::log("%s: no Panel_1", kScreenFile);
        return true;
    }
    if (auto* back = eng::ui::find<eng::ui::Button>(panel, "btn_FH")) {
        back->addClickEventListener([this](eng::Ref* sender) { IflCallback(sender); });
    }
    setLabelText(panel, "Text_WDZHID", UserData::getInstance()->uid);
    sendButton = eng::ui::find<eng::ui::Button>(panel, "btn_FSYQ");
    if (sendButton) sendButton->addClickEventListener([this](eng::Ref* sender) { IflCallback(sender); });
    friendIdField = eng::ui::find<eng::ui::TextField>(panel, "TextField_1");
    if (friendIdField) {
        friendIdField->addEventListener(
            [this](eng::Ref* field, eng::ui::TextField::EventType type) { textCallBack(field, type); });
        friendIdField->setString("0");
    }
    return true;
}

void InviteFriendLayer::IflCallback(eng::Ref* sender) {
    auto* widget = dynamic_cast<eng::Node*>(sender);
    if (!widget) return;
    if (widget->getName() == "btn_FH") {
        // Removal can destroy the layer, so the handler returns at once without reading sendButton
        // or friendIdField.
        removeFromParent(true);
        return;
    }
    if (widget != sendButton) return;
    const std::string typed = friendIdField ? friendIdField->getString() : std::string();
    bool isFriend = false;
    for (const FriendValue& known : UserData::getInstance()->friendList) {
        // Compared as exact text: with "7" in the list, a typed "07" or "7 " does not match and
        // goes to the server.
        if (known.uid == typed) {
            isFriend = true;
            break;
        }
    }
    eng::log("btn_fsyq");
    if (isFriend) {
        addToRunningScene(TipsLayer::create(TipsLayer::AlreadyFriend), kTipZ);
        return;
    }
    // Tip 15 follows the server's acceptance.
    RequestData::getInstance()->send_Friend_request(typed);
}

void InviteFriendLayer::textCallBack(eng::Ref*, eng::ui::TextField::EventType type) {
    // Reacts only when the field lets go of the keyboard. While the player is still typing, the
    // send button keeps the look and touch state it had.
    if (type != eng::ui::TextField::EventType::DetachWithIME || !friendIdField || !sendButton) return;
    const bool typedSomething = !friendIdField->getString().empty();
    setButtonLook(sendButton, typedSomething ? kActivePicture : kGreyPicture, typedSomething);
}

bool InviteFriendLayer::onTouchBegan(eng::Touch*, eng::Event*) { return false; }

void InviteFriendLayer::onTouchEnded(eng::Touch*, eng::Event*) {}
