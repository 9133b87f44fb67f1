/*
 * Shows a message with an OK button over the running scene and keeps touches from what lies behind
 * it. Creation loads the screen file, wires the button and picks a fixed text by number; the two
 * show functions then add the popup to the scene and may replace that text. Connection messages
 * are limited to one at a time by a flag in UserData, which OK clears, as does the destruction of
 * the popup that set it.
 */
#include "Data/TipsLayer.h"

#include <algorithm>

#include "Data/AudioManager.h"
#include "Data/UserData.h"
#include "engine/core/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/TouchListener.h"
#include "engine/ui/Button.h"
#include "engine/ui/Find.h"
#include "engine/ui/ScreenLoader.h"
#include "engine/ui/Text.h"

namespace {

constexpr const char* kOkButton = "btn_SY";
constexpr const char* kClickSound = "Button01.MP3";

// The fixed texts; null for numbers that keep the screen file's text.
const char* tableText(int index) {
    switch (index) {
        case TipsLayer::StaminaFull: return "您的体力已满";
        case TipsLayer::StaminaRestored: return "您的体力已全恢复,快去战斗吧!";
        case TipsLayer::StaminaPlusFive: return "您恢复了5点体力";
        case TipsLayer::EnterNickname: return "请输入昵称";
        case TipsLayer::NicknameChanged: return "昵称修改成功";
        case TipsLayer::TakeAttachmentsFirst: return "请先取出邮件中的附件";
        case TipsLayer::HeroMaxLevel: return "已升级到最高等级";
        case TipsLayer::SecondHeroUnlocked: return "主角小飞已解锁，您可到角色界面进行查看";
        case TipsLayer::ThirdHeroUnlocked: return "主角罗巴已解锁，您可到角色界面进行查看";
        case TipsLayer::PurchaseDone: return "购买成功";
        case TipsLayer::VaultReset: return "宝箱已全部打开,宝库重置!";
        case TipsLayer::SilverKeyShort: return "您的银钥匙不足";
        case TipsLayer::OpenOtherChestsFirst: return "您需要先打开其他颜色的宝箱";
        case TipsLayer::AlreadyFriend: return "输入账号已经是好友";
        case TipsLayer::InviteSent: return "已发送邀请";
        case TipsLayer::FriendListFull: return "您的好友数量已达上限";
        case TipsLayer::ItemLimitReached: return "此次战斗无法再使用该道具";
        case TipsLayer::CheckNetwork: return "请检查您的网络";
        case TipsLayer::ComingSoon: return "敬请期待";
        case TipsLayer::NicknameIllegal: return "昵称中有非法字符";
        case TipsLayer::NicknameTaken: return "昵称重名";
        // CustomText has no case, so init() leaves the text alone and the caller sets its own
        // afterwards.
        default: return nullptr;
    }
}

}  // namespace

// The connection popup now showing, not owned: it serves only to let a destructor tell whether the
// flag is its own to clear.
TipsLayer* TipsLayer::connectionPopup_ = nullptr;

TipsLayer* TipsLayer::create(int index) { return eng::create<TipsLayer>(index); }

bool TipsLayer::init(int index) {
    messageIndex = index;
    if (!eng::Layer::init()) return false;

    eng::Node* screen = eng::ui::ScreenLoader::createNode(kScreenFile);
    if (!screen) return false;
    const eng::Size visible = eng::Director::instance().getVisibleSize();
    screen->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    // A visible size of 750 by 1334 puts the screen node at (0, 507).
    screen->setPosition(visible.width / 2 - 375, visible.height / 2 - 160);
    addChild(screen);

    eng::Node* panel = screen->getChildByName("Panel_1");
    auto* ok = eng::ui::find<eng::ui::Button>(panel, kOkButton);
    messageText = eng::ui::find<eng::ui::Text>(panel, "Text_SZ_0");
    // Both widgets are required: without the button the popup could not be closed, and the show
    // functions use messageText without checking it.
    if (!ok || !messageText) {
        eng::log("%s: Panel_1 with %s and Text_SZ_0 expected; message %d not shown", kScreenFile, kOkButton, index);
        messageText = nullptr;
        return false;
    }
    ok->addClickEventListener([this](eng::Ref* sender) { clickCallBack(sender); });

    // Owned by the screen node, so the popup's own widgets stay in front of it while
    // everything behind the popup is shut out.
    auto* listener = eng::TouchListener::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](eng::Touch* touch, eng::Event* event) { return onTouchBegan(touch, event); };
    listener->onTouchMoved = [this](eng::Touch* touch, eng::Event* event) { onTouchMoved(touch, event); };
    listener->onTouchEnded = [this](eng::Touch* touch, eng::Event* event) { onTouchEnded(touch, event); };
    eng::Director::instance().getEventDispatcher().addListener(listener, screen);

    if (const char* text = tableText(index)) messageText->setString(text);
    return true;
}

// Covers a connection popup that goes away without OK, for instance with its scene; otherwise the
// flag would stay set and block later connection messages. Other popups leave the flag alone.
TipsLayer::~TipsLayer() {
    if (connectionPopup_ != this) return;
    connectionPopup_ = nullptr;
    UserData::getInstance()->connectTipShowing = false;
}

// Places the message in front of `screen`, at z order `least` or higher. Returns null when no
// scene is running or the popup cannot be created.
TipsLayer* TipsLayer::showAbove(const eng::Node* screen, int index, int least, const std::string& text) {
    eng::Scene* running = eng::Director::instance().getRunningScene();
    if (!running) {
        eng::log("message %d without a running scene", index);
        return nullptr;
    }
    int z = least;
    for (const eng::Node* node = screen; node; node = node->getParent()) {
        // The popup becomes a child of the scene, so only the order of the scene's direct child
        // that holds `screen` counts. If that child has order 5, a `least` of 3 gives 6 and a
        // `least` of 10 stays 10. A null screen, or one outside the running scene, leaves `least`.
        if (node->getParent() != running) continue;
        z = std::max(z, node->getLocalZOrder() + 1);
        break;
    }
    TipsLayer* tip = create(index);
    if (!tip) return nullptr;
    running->addChild(tip, z);
    // An empty text keeps what init() chose for the number.
    if (!text.empty()) tip->messageText->setString(text);
    return tip;
}

TipsLayer* TipsLayer::showConnectionMessage(const std::string& text) {
    UserData* user = UserData::getInstance();
    // A message that comes while the flag is set is dropped, not queued, so callers must expect
    // null.
    if (user->connectTipShowing) return nullptr;
    eng::Scene* running = eng::Director::instance().getRunningScene();
    if (!running) {
        eng::log("connection message without a running scene: %s", text.c_str());
        return nullptr;
    }
    TipsLayer* tip = create(CustomText);
    if (!tip) return nullptr;
    running->addChild(tip, kConnectionZOrder);
    tip->messageText->setString(text);
    // Set only once the popup is in the scene: a failed creation leaves the flag clear and the
    // next message can try again.
    user->connectTipShowing = true;
    connectionPopup_ = tip;
    return tip;
}

void TipsLayer::clickCallBack(eng::Ref* sender) {
    auto* widget = dynamic_cast<eng::Node*>(sender);
    if (!widget || widget->getName() != kOkButton) return;
    // OK on any message clears the guard, whoever set it.
    UserData::getInstance()->connectTipShowing = false;
    // Cleared before the removal, so the destructor returns early and cannot reset a flag that a
    // newer connection popup has set by then.
    connectionPopup_ = nullptr;
    AudioManager::getInstance()->PlaySound(kClickSound, false);
    // Kept last, because the removal can destroy this popup.
    removeFromParent(true);
}

// Claims each touch, which lets the listener swallow it; the two empty handlers below need do
// nothing more.
bool TipsLayer::onTouchBegan(eng::Touch*, eng::Event*) { return true; }

void TipsLayer::onTouchMoved(eng::Touch*, eng::Event*) {}

void TipsLayer::onTouchEnded(eng::Touch*, eng::Event*) {}
