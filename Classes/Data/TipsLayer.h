#pragma once
// The game's one modal message box: a line of text and an OK button over the running
// screen. Numbers 1-17 and 20-23 show a fixed text; 100 (and any other number) keeps the
// screen file's own text, which a caller of 100 replaces through messageText. The caller
// adds the popup to the running scene at a z-order of its choice, or has it shown above
// the screen it speaks for (showAbove); OK removes it.
//
// While shown it takes every touch: nothing beneath it reacts, wherever the finger lands.
// Main thread only.

#include <string>

#include "engine/core/Layer.h"

namespace eng {
class Event;
class Touch;
namespace ui {
class Text;
}  // namespace ui
}  // namespace eng

class TipsLayer : public eng::Layer {
public:
    // Callers pass plain ints.
    enum TipId : int {
        StaminaFull = 1,
        StaminaRestored = 2,
        StaminaPlusFive = 3,
        EnterNickname = 4,
        NicknameChanged = 5,
        TakeAttachmentsFirst = 6,
        HeroMaxLevel = 7,
        SecondHeroUnlocked = 8,
        ThirdHeroUnlocked = 9,
        PurchaseDone = 10,
        VaultReset = 11,
        SilverKeyShort = 12,
        OpenOtherChestsFirst = 13,
        AlreadyFriend = 14,
        InviteSent = 15,
        FriendListFull = 16,
        ItemLimitReached = 17,
        CheckNetwork = 20,
        ComingSoon = 21,
        NicknameIllegal = 22,
        NicknameTaken = 23,
        CustomText = 100,
    };

    static constexpr const char* kScreenFile = "tishi00.csb";
    static constexpr int kConnectionZOrder = 15;

    // Null (logged) when the screen file or one of its widgets is missing.
    static TipsLayer* create(int index);
    // Shows message `index` on the running scene above `screen`: one z-order above the
    // child of the scene that holds it, at least `least`; `text`, when given, replaces the
    // message's text. Null (logged) when it cannot show.
    static TipsLayer* showAbove(const eng::Node* screen, int index, int least, const std::string& text = {});
    // The connection-failure message: shows `text` as message 100 at z-order 15 on the
    // running scene and sets UserData::connectTipShowing, unless a connection message is
    // already showing. Returns the popup, or null when nothing was shown.
    static TipsLayer* showConnectionMessage(const std::string& text);

    using eng::Layer::init;
    bool init(int index);

    void clickCallBack(eng::Ref* sender);
    bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    void onTouchMoved(eng::Touch* touch, eng::Event* event);
    void onTouchEnded(eng::Touch* touch, eng::Event* event);

    const char* kindName() const override { return "TipsLayer"; }

    // "Text_SZ_0" of the screen; part of the popup's tree.
    eng::ui::Text* messageText = nullptr;
    int messageIndex = 0;

protected:
    // A connection message that goes without its OK (with its scene) clears the guard,
    // or no connection failure would ever show again.
    ~TipsLayer() override;

private:
    // The popup that set the connection guard, while the guard is its own.
    static TipsLayer* connectionPopup_;
};
