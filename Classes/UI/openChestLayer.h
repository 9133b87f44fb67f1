#pragma once
// The nine-chest screen: five silver chests (silver key "item_16"), three gold ones (gold
// key "item_17") and the centre, which opens without a key once the other eight are open.
// The server owns the set: a tap asks it to open a slot, its answer is granted here (the
// key and the contents, one save) and shown by the key and opening effects and the reward
// popup; the renewal ("btn_SX") is free once the countdown has run out and costs a vault
// reset scroll ("item_18") before, which the renewal's reply takes (RequestData), whether or
// not the screen still shows. The screen's own lists (renewals, the list after the centre)
// refill it and open no screen.
//
// The countdown is the server's: the wall-clock time the list arrived plus its
// "refresh_time_remain", read against the wall clock at each tick and when "btn_SX" is
// pressed, so that time in the background counts. The server's reply does not say whether
// it renewed free; the renewal is sent as free exactly when this countdown has reached 0.
//
// One opening at a time: the chest buttons stay disabled from the tap until 0.15 s after
// the reward popup has closed, or until the request comes to nothing ("requestFailed"),
// which puts the slot back as the server last listed it until the list asked for again
// shows it as the server holds it. Closing waits for a pending answer, so an answer that
// arrives is granted; an answer lost on the way after the server opened the chest is not
// (the protocol has no request id to ask for it again): the slot is then shown opened.
// The server may have spent the key (or a paid renewal's scroll) the game still holds, so
// after a failed opening or paid renewal the screen reports the keys and scrolls it holds,
// which the server takes as its own, and the chest buttons wait for that report's answer.
//
// Modal: it swallows every touch. Opened by the chest-list reply. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "Data/chestItem.h"
#include "engine/core/Layer.h"
#include "engine/core/Types.h"

namespace eng {
class Event;
class Touch;
namespace ui {
class Button;
class Text;
}  // namespace ui
}  // namespace eng

class openChestLayer : public eng::Layer {
public:
    static constexpr int kSlots = 9;
    static constexpr int kCentre = 4;
    static constexpr int kButtonTagBase = 1000;
    static constexpr int kRootZ = 10;
    static constexpr int kDimZ = 5;
    static constexpr int kEffectZ = 10;
    static constexpr int kPopupZ = 11;
    static constexpr int kRefreshEffectZ = 100;
    static constexpr int kTipZ = 10;
    static constexpr int kDialogZ = 15;
    static constexpr int kSilverTipZ = 16;
    static constexpr float kButtonsBackSeconds = 0.15f;
    static constexpr float kKeyReportDelay = 0.5f;
    static constexpr const char* kTickKey = "openChestLayer::updateTime";
    static constexpr const char* kKeyReportKey = "openChestLayer::keyReport";
    static constexpr const char* kSilverKey = "item_16";
    static constexpr const char* kGoldKey = "item_17";
    static constexpr const char* kScroll = "item_18";
    static constexpr const char* kNotOpenedText = "你还未开启任何宝箱";
    static constexpr const char* kCoolingText = "刷新冷却时间未到,您可购买宝库重置卷轴立即刷新宝箱";

    enum class ChestKind { Silver, Gold, Centre };
    // Where an opening stands: waiting for the server, then showing its effects and popup.
    enum class Opening { None, AwaitingReply, Showing };

    static openChestLayer* create();
    bool init() override;
    void initCsb();

    void achieveChestItemList(eng::Ref* object);
    void openChestItemBack(eng::Ref* object);
    void onNotificationKeyAndDiamond(eng::Ref* object);
    void closeChestItemBack(eng::Ref* object);
    // "requestFailed": an open (code 8) puts its slot back, a paid renewal (27) ends; both
    // report the keys again. A key report (21) that failed gives the chest buttons back.
    void onRequestFailed(eng::Ref* object);
    // "QianDaoAndBaoXiang" with "baoxiang": a key report was answered.
    void onKeysReported(eng::Ref* object);
    void oclClickBack(eng::Ref* sender);

    void updateChest();
    bool getChestItemState() const;
    bool getItemState() const;
    void updateKey();
    void updateDiamondAndGold();
    void getReward();
    void createSpecial(eng::Vec2 target);
    void setBtnState(bool enabled);
    // The one-second tick: while the last reading had time left, reads the countdown again
    // and shows it; otherwise stops and reports the keys 0.5 s later. `dt` is not used.
    void updateTime(float dt);
    void updateLoveNum();
    // Whole seconds until refreshDeadline on the wall clock; 0 once it has passed.
    int secondsLeft() const;

    bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    void onTouchMoved(eng::Touch* touch, eng::Event* event);
    void onTouchEnded(eng::Touch* touch, eng::Event* event);

    static ChestKind kindOf(int slot);
    // The key a slot takes; null for the centre.
    static const char* keyOf(int slot);
    // The target point of slot `slot` for a button of this position and size.
    static eng::Vec2 targetOf(int slot, eng::Vec2 buttonPosition, eng::Size buttonSize);
    // "%02d:%02d:%02d" of whole seconds.
    static std::string countdownString(int seconds);

    const char* kindName() const override { return "openChestLayer"; }

    eng::Node* chestRoot = nullptr;
    eng::Node* chestPanel = nullptr;
    int currentChest = -1;
    std::vector<chestItem> chestSlots;
    eng::Node* centreLock = nullptr;
    // The last reading of the countdown, shown by the tick.
    int refreshCountdown = 0;
    // Wall-clock seconds at which the countdown of the last list reaches 0.
    int64_t refreshDeadline = 0;
    bool countdownRunning = false;
    bool chestButtonsEnabled = false;
    eng::ui::Text* countdownText = nullptr;
    eng::ui::Text* countdownLabel = nullptr;
    eng::Vec2 silverKeyOrigin;
    eng::Vec2 goldKeyOrigin;

    Opening opening = Opening::None;
    // "btn_FH" was tapped while an answer was pending: the screen closes once it comes.
    bool closeRequested = false;
    bool closing = false;
    // A renewal paid with a scroll is on its way: a second press sends nothing.
    bool paidRefreshPending = false;
    // The keys were reported again after a failed request: the chest buttons wait until every
    // report this screen has sent is answered (or has failed).
    bool keyReportAwaited = false;
    int keyReportsOut = 0;
    // updateKey's own "QianDaoAndBaoXiang", which answers no report, is being posted.
    bool postingNoKeys = false;

protected:
    ~openChestLayer() override;

private:
    eng::ui::Button* slotButton(int slot) const;
    // The first record of chestSlots for slot `slot`, or null when the list lacks it.
    const chestItem* slotRecord(int slot) const;
    chestItem* slotRecord(int slot);
    // Closed or opened as its record says; a slot missing from the list is closed and disabled.
    void drawSlot(int slot);
    // The key effect has reached the chest (or there is none): redraw, popup, opening effect.
    void showOpened(eng::Vec2 target, eng::Node* keyEffect);
    void refreshPressed();
    // The server is told the keys and scrolls held; the chest buttons wait for its answer.
    void reportKeysAgain();
    void sendKeyReport(int goldKeys, int silverKeys, int scrolls);
    // A report of this screen's was answered or failed.
    void keyReportAnswered();
    // The chest buttons back, unless an opening runs, a key report is awaited or the screen closes.
    void buttonsBack();
    void startClose();
    void showTip(int id, int z, const char* text = nullptr) const;
};
