/*
 * Draws a set of chests, spends keys to open them and pays out what the server grants. A tap in
 * oclClickBack marks the slot opened in the local copy chestSlots and sends the request; the reply
 * pays the rewards in openChestItemBack, then runs the key flight, the opening effect and the
 * popup, and closeChestItemBack ends the opening. The field opening steps from None to
 * AwaitingReply to Showing and back, so one chest is handled at a time. A failed request restores
 * the slot and holds the buttons until the key reports are answered. A wall-clock countdown
 * decides whether a renewal is free or costs a scroll.
 */
#include "UI/openChestLayer.h"

#include <cstdio>
#include <string>

#include "Data/AudioManager.h"
#include "Data/NotificationNames.h"
#include "Data/SaveGroup.h"
#include "Data/TipsLayer.h"
#include "Data/UserData.h"
#include "Network/RequestData.h"
#include "UI/BattleShared.h"
#include "UI/RewardShared.h"
#include "UI/getReward.h"
#include "engine/actions/Call.h"
#include "engine/actions/Delay.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/core/Director.h"
#include "engine/core/IntObject.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Log.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/TextObject.h"
#include "engine/core/WallClock.h"
#include "engine/input/Touch.h"
#include "engine/media/SkeletonAnimation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Find.h"
#include "engine/ui/ScreenLoader.h"
#include "engine/ui/Text.h"

namespace {

constexpr const char* kScreenFile = "BXJM.csb";
constexpr const char* kButtonSound = "Button01.MP3";
constexpr const char* kOpenSound = "kaibaoxiang.MP3";
constexpr const char* kRefreshSound = "baoxiangshuaxin.MP3";
constexpr float kOpenSeconds = 0.3f;
constexpr float kCloseSeconds = 0.2f;
// Both the scale the screen grows from when it opens and the one it shrinks to when it closes.
constexpr float kSmallScale = 0.1f;
constexpr int kDimAlpha = 100;
// Used when a key effect has to go together with the opening effect; effects that end alone wait
// kEffectGoneSeconds instead.
constexpr float kKeyGoneSeconds = 0.02f;
constexpr float kEffectGoneSeconds = 0.05f;

// An item with no inventory entry counts as zero, so callers need not tell a missing entry from an
// empty one.
int inventoryCount(const char* id) {
    const ItemDetail* entry = UserData::getInstance()->getItemDetailByName(id);
    return entry ? entry->m_Num : 0;
}

// Adds half the size to the position, which lands `above` units over the button's middle when its
// position is its lower left corner. A button anchored elsewhere would shift the effect.
eng::Vec2 topOf(const eng::Node* button, float above) {
    const eng::Size size = button->getContentSize();
    return button->getPosition() + eng::Vec2(size.width / 2, size.height / 2 + above);
}

// Removes the effect `delay` seconds after its animation ends (at once when it never plays).
void removeAfterEnd(eng::Node* owner, eng::SkeletonAnimation* effect, float delay) {
    if (!effect) return;
    // The listener is stored in the effect, so it captures a raw pointer: a RefPtr here would make
    // the effect keep itself alive. The strong reference is taken when the animation ends and
    // lasts until the delayed removal. The action runs on the owner, so the effect is not taken
    // away from inside its own callback.
    effect->setEndListener([owner, effect, delay](eng::TrackEntry*) {
        const eng::RefPtr<eng::SkeletonAnimation> held(effect);
        owner->runAction(eng::Sequence::create(
            {eng::Delay::create(delay), eng::Call::create([held] { held->removeFromParent(true); })}));
    });
}

}  // namespace

openChestLayer* openChestLayer::create() { return eng::create<openChestLayer>(); }

openChestLayer::~openChestLayer() {
    // The shared list in UserData is emptied along with the screen, and shrink_to_fit asks for its
    // memory back too. Code that reads chestItemList after the screen has gone finds no chests.
    std::vector<chestItem>& list = UserData::getInstance()->chestItemList;
    list.clear();
    list.shrink_to_fit();
    unschedule(kTickKey);
    unschedule(kKeyReportKey);
    // The observers were registered with this object's address, so they have to go before it does,
    // or a later post would call into a dead screen.
    eng::NotificationCenter::instance().removeAllObservers(this);
}

bool openChestLayer::init() {
    if (!eng::Layer::init()) return false;
    // The chest-list reply finds an open screen by this name.
    setName("openChestLayer");
    initCsb();
    return true;
}

// The centre is tested first, since its number would otherwise fall under one of the two ranges.
// Of the rest, slots from 6 up are gold and lower ones silver; a slot of -1 also answers Silver,
// so callers must read the kind before currentChest is reset.
openChestLayer::ChestKind openChestLayer::kindOf(int slot) {
    if (slot == kCentre) return ChestKind::Centre;
    return slot >= 6 ? ChestKind::Gold : ChestKind::Silver;
}

// Null means that no key is needed, which is the case for the centre chest. oclClickBack then
// skips the inventory check and getReward takes no key.
const char* openChestLayer::keyOf(int slot) {
    switch (kindOf(slot)) {
        case ChestKind::Silver: return kSilverKey;
        case ChestKind::Gold: return kGoldKey;
        case ChestKind::Centre: break;
    }
    return nullptr;
}

// Gives the point the key flies to and the opening effect plays at. A silver button at (100, 200)
// sized 80 by 60 gives (100 + 40, 200 + 30 + 18) = (140, 248).
eng::Vec2 openChestLayer::targetOf(int slot, eng::Vec2 buttonPosition, eng::Size buttonSize) {
    const float above = kindOf(slot) == ChestKind::Silver ? 18.0f : kindOf(slot) == ChestKind::Gold ? 15.0f : 35.0f;
    return buttonPosition + eng::Vec2(buttonSize.width / 2, buttonSize.height / 2 + above);
}

// Hours are not wrapped at 24: 3725 seconds give 01:02:05 and 90000 give 25:00:00.
std::string openChestLayer::countdownString(int t) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", t / 3600, (t % 3600) / 60, t % 60);
    return text;
}

// Builds the screen and subscribes to the replies. Without the layout file the dimmed layer and
// the observers are still set up, and the later code checks for the null panel. The chest buttons
// get their tags and listeners later, when achieveChestItemList receives a list.
void openChestLayer::initCsb() {
    const eng::Size visible = eng::Director::instance().getVisibleSize();
    chestRoot = eng::ui::ScreenLoader::createNode(kScreenFile);
    if (chestRoot) {
        chestRoot->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        chestRoot->setPosition(visible.width / 2, visible.height / 2);
        addChild(chestRoot, kRootZ);
        chestRoot->setScale(kSmallScale);
        chestRoot->runAction(
            eng::Spawn::create({eng::ScaleTo::create(kOpenSeconds, 1.0f), eng::FadeIn::create(kOpenSeconds)}));
    }
    addChild(eng::LayerColor::create(eng::Color4B(0, 0, 0, kDimAlpha), visible.width, visible.height), kDimZ);

    chestPanel = chestRoot ? chestRoot->getChildByName("Panel_1") : nullptr;
    if (!chestPanel) eng::log("%s: no Panel_1; the chests are not shown", kScreenFile);
    if (chestPanel) {
        centreLock = chestPanel->findDescendant("Image_BXW0_4_0");
        if (centreLock) centreLock->setVisible(false);
    }
    chestButtonsEnabled = true;
    countdownText = eng::ui::find<eng::ui::Text>(chestPanel, "Text_TM");
    countdownLabel = eng::ui::find<eng::ui::Text>(chestPanel, "Text_004");
    // The countdown stays hidden until the first tick in updateTime, which has a real value to
    // show.
    if (countdownText) countdownText->setVisible(false);
    if (countdownLabel) countdownLabel->setVisible(false);

    for (const char* name : {"btn_FH", "btn_SX", "btn_ZJ", "btn_ZJ1"}) {
        if (auto* button = eng::ui::find<eng::ui::Button>(chestPanel, name)) {
            button->addClickEventListener([this](eng::Ref* sender) { oclClickBack(sender); });
        }
    }
    // The resting places of the two key pictures are kept as the starting points of the key flight
    // in createSpecial.
    if (eng::Node* silver = chestPanel ? chestPanel->findDescendant("Image_YC_0") : nullptr) {
        silverKeyOrigin = silver->getPosition();
    }
    if (eng::Node* gold = chestPanel ? chestPanel->findDescendant("Image_YC") : nullptr) {
        goldKeyOrigin = gold->getPosition();
    }

    updateKey();
    updateDiamondAndGold();

    eng::NotificationCenter& center = eng::NotificationCenter::instance();
    center.addObserver(this, Notify::OpenchestItem, &openChestLayer::openChestItemBack);
    center.addObserver(this, Notify::ChestItemList, &openChestLayer::achieveChestItemList);
    center.addObserver(this, Notify::updateKeyAndDiamond, &openChestLayer::onNotificationKeyAndDiamond);
    center.addObserver(this, Notify::ChestItemBack, &openChestLayer::closeChestItemBack);
    center.addObserver(this, Notify::requestFailed, &openChestLayer::onRequestFailed);
    center.addObserver(this, Notify::QianDaoAndBaoXiang, &openChestLayer::onKeysReported);

    addSwallowingListener(this, [this](eng::Touch* touch, eng::Event* event) { return onTouchBegan(touch, event); },
                          [this](eng::Touch* touch, eng::Event* event) { onTouchEnded(touch, event); });
}

// ---- slots ----

eng::ui::Button* openChestLayer::slotButton(int slot) const {
    return eng::ui::find<eng::ui::Button>(chestPanel, "btn_BX" + std::to_string(slot));
}

// Records carry positions counted from 1 while slots count from 0, so slot 0 matches pos 1. Null
// means the server's list has no such chest.
const chestItem* openChestLayer::slotRecord(int slot) const {
    for (const chestItem& record : chestSlots) {
        if (record.pos == slot + 1) return &record;
    }
    return nullptr;
}

chestItem* openChestLayer::slotRecord(int slot) {
    return const_cast<chestItem*>(static_cast<const openChestLayer*>(this)->slotRecord(slot));
}

// True once the chests around the centre are opened, which is what unlocks the centre. A slot
// missing from the list counts as unopened, so an empty or partial list keeps the centre locked.
bool openChestLayer::getChestItemState() const {
    for (int i = 0; i < kSlots; ++i) {
        const chestItem* record = slotRecord(i);
        if (i != kCentre && (!record || record->opened == 0)) return false;
    }
    return true;
}

// True while no chest around the centre has been opened; refreshPressed then refuses to renew the
// set. Unlike getChestItemState, a missing record is passed over here, so an empty list gives
// true.
bool openChestLayer::getItemState() const {
    for (int i = 0; i < kSlots; ++i) {
        const chestItem* record = slotRecord(i);
        if (i != kCentre && record && record->opened == 1) return false;
    }
    return true;
}

// Shows one slot as opened or closed from chestSlots. An unlisted slot also loses its button, but
// a listed one is not enabled here: that is left to setBtnState and achieveChestItemList.
void openChestLayer::drawSlot(int slot) {
    if (!chestPanel) return;
    const std::string k = std::to_string(slot);
    const chestItem* record = slotRecord(slot);
    const bool opened = record && record->opened != 0;
    eng::ui::Button* button = slotButton(slot);
    if (button) {
        button->setVisible(!opened);
        if (!record) button->setEnabled(false);
    }
    setShown(chestPanel, "Image_BXW0_" + k, opened);
    setShown(chestPanel, "Image_BXW" + k, !opened);
    if (!record) eng::log("openChestLayer: slot %d is not listed; shown closed", slot + 1);
}

void openChestLayer::achieveChestItemList(eng::Ref* object) {
    UserData* user = UserData::getInstance();
    // Only the reply carrying the scroll code ends the wait for a paid renewal; another list
    // arriving meanwhile leaves it pending.
    if (eng::intOf(object) == IF_scrollRefreshChestItemList) paidRefreshPending = false;
    // A list that closes a chest shown opened renews the set (a renewal, the list after the
    // centre); one asked for again after a failed opening shows the set as it is. The slot
    // of an opening under way is left out and stays opened: its answer is still to come.
    const int underWay = opening != Opening::None ? currentChest : -1;
    bool renewed = false;
    for (const chestItem& record : user->chestItemList) {
        const chestItem* shownAs = slotRecord(record.pos - 1);
        renewed = renewed || (record.pos - 1 != underWay && shownAs && shownAs->opened != 0 && record.opened == 0);
    }
    // This has to follow the loop above, which compares the new list with the one still on screen.
    // From here on chestSlots may differ from the UserData list, which keeps the server's state
    // for undoing a failed opening.
    chestSlots = user->chestItemList;
    if (chestItem* record = underWay >= 0 ? slotRecord(underWay) : nullptr) record->opened = 1;
    refreshCountdown = user->chestRefreshTime;
    // The deadline is a point in time, so the remaining seconds stay right even if ticks are
    // missed: a list saying 600 received at time 5000 ends at 5600.
    refreshDeadline = eng::WallClock::instance().now() + user->chestRefreshTime;
    eng::ui::Button* centre = slotButton(kCentre);
    // The first list starts the tick without an effect. So does a list that arrives after the
    // countdown has run out, since updateTime has cleared countdownRunning by then.
    if (!countdownRunning) {
        countdownRunning = true;
        schedule([this](float dt) { updateTime(dt); }, 1.0f, kTickKey);
    } else if (renewed && centre) {
        eng::SkeletonAnimation* effect =
            playEffect("baoxiangshuaxin", this, true, topOf(centre, 35), kRefreshEffectZ, false);
        removeAfterEnd(this, effect, kEffectGoneSeconds);
        AudioManager::getInstance()->PlaySound(kRefreshSound, false);
    }
    if (!chestPanel) return;
    for (int i = 0; i < kSlots; ++i) {
        if (eng::ui::Button* button = slotButton(i)) {
            // oclClickBack gets the slot back by subtracting kButtonTagBase from this tag.
            button->setTag(kButtonTagBase + i);
            button->setSwallowTouches(false);
            button->addClickEventListener([this](eng::Ref* sender) { oclClickBack(sender); });
            // A slot listed again takes the state of the others.
            if (i != kCentre && slotRecord(i)) button->setEnabled(chestButtonsEnabled);
        }
        setShown(chestPanel, "Image_BXW0_" + std::to_string(i), false);
        drawSlot(i);
    }
    // drawSlot has treated the centre like any other slot, so its look is now set again. It ends
    // in one of three states: opened, with the opened picture; locked, with the lock over the
    // closed picture; or ready, with the button shown because the others are opened.
    const chestItem* record = slotRecord(kCentre);
    if (centreLock) centreLock->setVisible(true);
    if (centre) {
        centre->setVisible(false);
        centre->setEnabled(false);
    }
    setShown(chestPanel, "Image_BXW4", true);
    if (record && record->opened != 0) {
        if (centreLock) centreLock->setVisible(false);
        setShown(chestPanel, "Image_BXW0_4", true);
        setShown(chestPanel, "Image_BXW4", false);
    } else {
        setShown(chestPanel, "Image_BXW0_4", false);
        if (getChestItemState()) {
            if (centreLock) centreLock->setVisible(false);
            if (centre) {
                centre->setVisible(true);
                centre->setEnabled(true);
            }
        }
    }
}

// Redraws after an opening and reports the key counts that remain. Since getReward has already
// taken the key, the labels and the report show the new numbers.
void openChestLayer::updateChest() {
    updateKey();
    if (!chestPanel) return;
    for (int i = 0; i < kSlots; ++i) drawSlot(i);
    eng::ui::Button* centre = slotButton(kCentre);
    if (centre) {
        centre->setVisible(false);
        centre->setEnabled(false);
    }
    setShown(chestPanel, "Image_BXW4", true);
    const chestItem* record = slotRecord(kCentre);
    if (record && record->opened != 0) {
        setShown(chestPanel, "Image_BXW0_4", true);
        setShown(chestPanel, "Image_BXW4", false);
        return;
    }
    setShown(chestPanel, "Image_BXW0_4", false);
    if (!getChestItemState()) return;
    if (centreLock) centreLock->setVisible(false);
    if (!centre) return;
    // Reached when the centre is still closed and the last chest around it has just been opened,
    // so the unlocking effect plays here. The button stays disabled until buttonsBack runs after
    // the popup has closed.
    centre->setVisible(true);
    removeAfterEnd(this, playEffect("heiyaoshijiesuo", this, false, topOf(centre, 50), kEffectZ, false),
                   kEffectGoneSeconds);
}

// The gate for handing the buttons back. Several paths end here at different times, and the
// buttons stay off while another one still has an opening, a key report or the closing under way.
void openChestLayer::buttonsBack() {
    if (opening != Opening::None || keyReportAwaited || closing) return;
    setBtnState(true);
}

void openChestLayer::setBtnState(bool enabled) {
    // Remembered apart from the buttons themselves, because achieveChestItemList applies it to
    // slots listed again and onTouchEnded ignores taps on the lock while it is false.
    chestButtonsEnabled = enabled;
    for (int i = 0; i < kSlots; ++i) {
        eng::ui::Button* button = slotButton(i);
        // A slot the list lacks stays disabled.
        if (button) button->setEnabled(enabled && (i == kCentre || chestSlots.empty() || slotRecord(i)));
    }
}

// ---- keys ----

void openChestLayer::updateKey() {
    const int goldKeys = inventoryCount(kGoldKey);
    const int silverKeys = inventoryCount(kSilverKey);
    const int scrolls = inventoryCount(kScroll);
    setLabelText(chestPanel, "Text_YCS", numberText(goldKeys));
    setLabelText(chestPanel, "Text_YCS_0", numberText(silverKeys));
    if (goldKeys != 0 || silverKeys != 0 || scrolls != 0) {
        sendKeyReport(goldKeys, silverKeys, scrolls);
        return;
    }
    UserData::getInstance()->canOpenBox = false;
    // Heard by onKeysReported too, as no answer.
    postingNoKeys = true;
    eng::NotificationCenter::instance().post(Notify::QianDaoAndBaoXiang, eng::TextObject::create("baoxiang"));
    postingNoKeys = false;
}

void openChestLayer::sendKeyReport(int goldKeys, int silverKeys, int scrolls) {
    // Several reports can be out at once, so they are counted rather than flagged. Answers and
    // failures both lower the count in keyReportAnswered.
    ++keyReportsOut;
    RequestData::getInstance()->send_openBaoXiang(goldKeys, silverKeys, scrolls);
}

// This is updateKey again, so a caller that runs both sends two reports when keys are held, and
// keyReportsOut rises by two.
void openChestLayer::updateDiamondAndGold() { updateKey(); }

void openChestLayer::onNotificationKeyAndDiamond(eng::Ref*) {
    updateKey();
    updateDiamondAndGold();
}

// Used after a failed request: the chests stay off until the server has answered the current
// counts. The flag is set before updateKey so that an answer finds the wait already in place.
void openChestLayer::reportKeysAgain() {
    keyReportAwaited = true;
    setBtnState(false);
    updateKey();
    // Holding none, nothing was sent: nothing to wait for.
    if (keyReportsOut == 0) keyReportAnswered();
}

void openChestLayer::onKeysReported(eng::Ref* object) {
    const std::string* text = eng::textOf(object);
    // The notification is also used with other texts, so the text is checked, and the post made by
    // updateKey itself is not taken for an answer.
    if (postingNoKeys || !text || *text != "baoxiang") return;
    keyReportAnswered();
}

// With two reports out, the first answer lowers the count to 1 and the wait goes on; the second
// brings it to 0 and returns the buttons. The count never drops below zero, so reportKeysAgain may
// call this with nothing sent.
void openChestLayer::keyReportAnswered() {
    if (keyReportsOut > 0) --keyReportsOut;
    // Every report sent so far is in, the one after the failure too.
    if (!keyReportAwaited || keyReportsOut > 0) return;
    keyReportAwaited = false;
    buttonsBack();
}

void openChestLayer::updateLoveNum() {
    const UserData* user = UserData::getInstance();
    setLabelText(chestPanel, "Text_1", numberText(user->getLoveNum()) + "/" + numberText(user->getmaxLoveNum()));
}

// ---- opening ----

void openChestLayer::oclClickBack(eng::Ref* sender) {
    AudioManager::getInstance()->PlaySound(kButtonSound, false);
    auto* widget = dynamic_cast<eng::Node*>(sender);
    if (!widget) return;
    const std::string& name = widget->getName();
    if (name.find("btn_BX") != std::string::npos) {
        // The slot comes from the tag and the tap is refused unless the screen is idle. This check
        // holds even if a button was left enabled during an opening.
        const int slot = widget->getTag() - kButtonTagBase;
        if (slot < 0 || slot >= kSlots || closing || opening != Opening::None || keyReportAwaited) {
            eng::log("openChestLayer: chest tap on %s ignored", name.c_str());
            return;
        }
        setBtnState(false);
        if (const char* key = keyOf(slot)) {
            const ItemDetail* entry = UserData::getInstance()->getItemDetailByName(key);
            // The key is checked here but taken in getReward once the reply is in, so an opening
            // that fails costs nothing. Without a key the matching purchase screen opens and the
            // buttons come back at once.
            if (!entry || entry->m_Num < 1) {
                if (kindOf(slot) == ChestKind::Silver) {
                    showTip(TipsLayer::SilverKeyShort, kSilverTipZ);
                    openOnRunningScene("PurchaseItem", kDialogZ, {{}, {kSilverKey}});
                } else {
                    openOnRunningScene("purchaseGoldkeyLayer", kDialogZ);
                }
                setBtnState(true);
                return;
            }
        }
        if (chestItem* record = slotRecord(slot)) record->opened = 1;
        if (auto* button = slotButton(slot)) button->setEnabled(false);
        // The slot and the state are set before the request goes out, because the reply and
        // failure handlers ignore an answer that finds no opening waiting.
        currentChest = slot;
        opening = Opening::AwaitingReply;
        RequestData::getInstance()->send_openChest(slot + 1);
    } else if (name == "btn_SX") {
        refreshPressed();
    } else if (name == "btn_FH") {
        if (opening == Opening::AwaitingReply) {
            // The answer may grant a chest: close once it is in.
            closeRequested = true;
            return;
        }
        startClose();
    } else if (name == "btn_ZJ") {
        openOnRunningScene("purchaseGoldkeyLayer", kDialogZ);
    } else if (name == "btn_ZJ1") {
        openOnRunningScene("PurchaseItem", kDialogZ, {{}, {kSilverKey}});
    } else if (name == "btn_TL") {
        openOnRunningScene("purchasePowLayer", 0);
    }
    // "btn_ZS" and "btn_JB": nothing.
}

// Renewal needs at least one opened chest. It is free once the countdown is over; before that it
// costs a scroll, so with 90 seconds left and one scroll the paid request is sent, and with none a
// tip is shown.
void openChestLayer::refreshPressed() {
    if (getItemState()) {
        showTip(TipsLayer::CustomText, kTipZ, kNotOpenedText);
        return;
    }
    // Read now, not at the last tick: the game may just be back from the background.
    if (secondsLeft() <= 0) {
        RequestData::getInstance()->send_RefreshChestItemList();
        return;
    }
    // A second press while the paid renewal is unanswered is dropped, so one scroll is not offered
    // twice.
    if (paidRefreshPending) return;
    if (inventoryCount(kScroll) < 1) {
        showTip(TipsLayer::CustomText, kTipZ, kCoolingText);
        return;
    }
    // Its reply takes the scroll, saved.
    paidRefreshPending = true;
    RequestData::getInstance()->send_RefreshChestItemListWithScroll();
}

void openChestLayer::openChestItemBack(eng::Ref*) {
    if (opening != Opening::AwaitingReply) {
        eng::log("openChestLayer: chest contents with no opening pending; ignored");
        return;
    }
    eng::ui::Button* button = slotButton(currentChest);
    opening = Opening::Showing;
    AudioManager::getInstance()->PlaySound(kOpenSound, false);
    // The rewards are paid before anything is animated, so a player who pressed close while
    // waiting still receives them.
    getReward();
    if (closeRequested || !button) {
        // The state is reset before buttonsBack, which would otherwise see an opening under way
        // and leave the buttons off.
        opening = Opening::None;
        currentChest = -1;
        if (closeRequested) {
            startClose();
        } else {
            buttonsBack();
        }
        return;
    }
    createSpecial(targetOf(currentChest, button->getPosition(), button->getContentSize()));
}

// Pays for and books the opened chest. It reads currentChest to find the key, so it must run
// before that is reset; the centre has no key and only grants.
void openChestLayer::getReward() {
    UserData* user = UserData::getInstance();
    bool currencyChanged = false;
    {
        // The key spent and every reward land together.
        SaveGroup group;
        if (const char* key = keyOf(currentChest)) user->updateItemDetailList(key, -1, false);
        // The list holds what the game grants, as its popup shows it (RequestData::pare_openChestBack).
        for (const openChestItem& item : user->openChestItemList) {
            currencyChanged = currencyChanged || item.itemId == "gold" || item.itemId == "diamond";
            user->updateItemDetailList(item.itemId, item.count, false);
        }
        // The updates above go through with false as the last argument, and the items are then
        // saved once. The common data is saved only if gold or diamonds were among the rewards.
        if (UserData::hooks().saveItemDetail) UserData::hooks().saveItemDetail();
        if (currencyChanged && UserData::hooks().saveCommonInfo) UserData::hooks().saveCommonInfo();
    }
}

// Plays the key flying to the chest, then goes on to showOpened. Where there is no key, or its
// effect cannot be made, showOpened runs directly: without that call no popup would appear and the
// opening would stay in Showing.
void openChestLayer::createSpecial(eng::Vec2 target) {
    const ChestKind kind = kindOf(currentChest);
    if (kind == ChestKind::Centre) {
        showOpened(target, nullptr);
        return;
    }
    const bool silver = kind == ChestKind::Silver;
    const eng::Vec2 from = silver ? silverKeyOrigin + eng::Vec2(6, 25) : goldKeyOrigin + eng::Vec2(20, 32);
    eng::SkeletonAnimation* key = playEffect(silver ? "yinyaoshi" : "jinyaoshi", this, false, from, kEffectZ, false);
    if (!key) {
        showOpened(target, nullptr);
        return;
    }
    key->runAction(eng::MoveTo::create(silver ? 0.5f : 0.6f, target));
    // The next step waits for the end of the key's animation, not for the end of its movement, and
    // the key is passed on so that it can stay until the chest has opened.
    key->setEndListener([this, key, target](eng::TrackEntry*) { showOpened(target, key); });
}

void openChestLayer::showOpened(eng::Vec2 target, eng::Node* keyEffect) {
    // The kind is read first because closeChestItemBack, called below when there is no popup, sets
    // currentChest to -1, and kindOf would then choose the silver effect.
    const ChestKind kind = kindOf(currentChest);
    updateChest();
    // The leading colons pick the popup class; inside this class the plain name means the method
    // that pays the rewards.
    if (::getReward* popup = ::getReward::create()) {
        const eng::Size visible = eng::Director::instance().getVisibleSize();
        popup->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        popup->setPosition(visible.width / 2, visible.height / 2);
        addChild(popup, kPopupZ);
    } else {
        // Nothing will post "ChestItemBack": go on as if the popup had closed.
        eng::log("openChestLayer: no reward popup; the opening ends at once");
        closeChestItemBack(nullptr);
    }
    const char* openingName = kind == ChestKind::Silver  ? "yinbaoxiangdakai"
                              : kind == ChestKind::Gold ? "jinbaoxiangdakai"
                                                        : "heiyaoshidakai";
    eng::SkeletonAnimation* effect = playEffect(openingName, this, true, target, kEffectZ, false);
    if (!effect) {
        if (keyEffect) keyEffect->removeFromParent(true);
        return;
    }
    if (!keyEffect) {
        removeAfterEnd(this, effect, kEffectGoneSeconds);
        return;
    }
    // The key is held by a strong reference so that it is still valid when the opening effect
    // ends, and both are then removed in the same step.
    const eng::RefPtr<eng::Node> key(keyEffect);
    effect->setEndListener([this, effect, key](eng::TrackEntry*) {
        const eng::RefPtr<eng::SkeletonAnimation> held(effect);
        runAction(eng::Sequence::create({eng::Delay::create(kKeyGoneSeconds), eng::Call::create([held, key] {
                                             held->removeFromParent(true);
                                             key->removeFromParent(true);
                                         })}));
    });
}

// Ends the opening when the popup reports that it has closed. Opening the centre completes the
// set, so a new list is asked for, and its arrival redraws the chests.
void openChestLayer::closeChestItemBack(eng::Ref*) {
    if (opening != Opening::Showing) {
        eng::log("openChestLayer: reward popup closed with no opening showing; ignored");
        return;
    }
    // Noted before currentChest is reset, since the request and the delayed tip both depend on it.
    const bool wholeSet = currentChest == kCentre;
    opening = Opening::None;
    currentChest = -1;
    if (wholeSet) RequestData::getInstance()->send_rereadChestItemList();
    // The opening is already over during this delay, but the buttons are still off from the tap.
    // buttonsBack checks again when it runs, as the screen may have started to close meanwhile.
    runAction(eng::Sequence::create({eng::Delay::create(kButtonsBackSeconds), eng::Call::create([this, wholeSet] {
                                         if (wholeSet) showTip(TipsLayer::VaultReset, kTipZ);
                                         buttonsBack();
                                     })}));
}

// Sorts failures by request code. An object that carries no number matches none of them and is
// ignored.
void openChestLayer::onRequestFailed(eng::Ref* object) {
    const std::optional<int> code = eng::intOf(object);
    if (code == IF_openBaoXiang) {
        if (keyReportAwaited) eng::log("openChestLayer: a key report failed; the chests are offered when all are in");
        // A failed report counts as answered; otherwise the count would never reach zero and the
        // chests would stay off.
        keyReportAnswered();
        return;
    }
    if (code == IF_scrollRefreshChestItemList && paidRefreshPending) {
        paidRefreshPending = false;
        eng::log("openChestLayer: the paid renewal failed; the scroll is kept and reported");
        if (!closing) reportKeysAgain();
        return;
    }
    if (code != IF_openChest || opening != Opening::AwaitingReply) return;
    // The slot goes back to what the server last listed.
    int listed = 0;
    // The tap changed only chestSlots, so the UserData list still holds the old state. For slot 2
    // the record with pos 3 is read, and an opened value of 0 there makes the chest available
    // again.
    for (const chestItem& record : UserData::getInstance()->chestItemList) {
        if (record.pos == currentChest + 1) listed = record.opened;
    }
    if (chestItem* record = slotRecord(currentChest)) record->opened = listed;
    eng::log("openChestLayer: opening slot %d failed; the slot is restored", currentChest + 1);
    currentChest = -1;
    opening = Opening::None;
    if (closeRequested) {
        startClose();
        return;
    }
    reportKeysAgain();
}

// ---- countdown ----

int openChestLayer::secondsLeft() const {
    const int64_t left = refreshDeadline - eng::WallClock::instance().now();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Runs once a second. The tick that reaches zero still shows 00:00:00; the following one stops the
// timer and hides the labels. A list that comes with zero seconds therefore stops at its first
// tick without showing a time.
void openChestLayer::updateTime(float) {
    if (refreshCountdown > 0) {
        refreshCountdown = secondsLeft();
        if (countdownText) {
            countdownText->setString(countdownString(refreshCountdown));
            countdownText->setVisible(true);
        }
        if (countdownLabel) countdownLabel->setVisible(true);
        return;
    }
    unschedule(kTickKey);
    countdownRunning = false;
    refreshCountdown = 0;
    if (countdownText) countdownText->setVisible(false);
    if (countdownLabel) countdownLabel->setVisible(false);
    const int goldKeys = inventoryCount(kGoldKey);
    const int silverKeys = inventoryCount(kSilverKey);
    const int scrolls = inventoryCount(kScroll);
    if (goldKeys == 0 && silverKeys == 0 && scrolls == 0) {
        UserData::getInstance()->canOpenBox = false;
        return;
    }
    // The counts are read now and sent after the delay as they are, so a change in between is not
    // part of this report.
    scheduleOnce([this, goldKeys, silverKeys, scrolls](float) { sendKeyReport(goldKeys, silverKeys, scrolls); },
                 kKeyReportDelay, kKeyReportKey);
}

// ---- closing and touches ----

void openChestLayer::startClose() {
    if (closing) return;
    closing = true;
    setBtnState(false);
    if (!chestRoot) {
        removeFromParent(true);
        return;
    }
    chestRoot->runAction(eng::Sequence::create(
        {eng::Spawn::create({eng::FadeOut::create(kCloseSeconds), eng::ScaleTo::create(kCloseSeconds, kSmallScale)}),
         eng::Call::create([this] { removeFromParent(true); })}));
}

// The text replaces the tip's own message when one is given; a null text leaves the message that
// belongs to the id.
void openChestLayer::showTip(int id, int z, const char* text) const {
    TipsLayer* tip = TipsLayer::create(id);
    if (!tip) return;
    if (text && tip->messageText) tip->messageText->setString(text);
    addToRunningScene(tip, z);
}

// Accepting the touch is what makes its end reach onTouchEnded, and with the swallowing listener
// it keeps touches from the screen underneath.
bool openChestLayer::onTouchBegan(eng::Touch*, eng::Event*) { return true; }

void openChestLayer::onTouchMoved(eng::Touch*, eng::Event*) {}

// Explains the locked centre when it is tapped. The lock is visible only while the centre cannot
// be opened, and no tip appears while the chest buttons are off.
void openChestLayer::onTouchEnded(eng::Touch* touch, eng::Event*) {
    if (!centreLock || !centreLock->isVisible() || !chestButtonsEnabled || !centreLock->getParent()) return;
    // The box is in the lock's parent space: bring the touch there.
    const eng::Vec2 at = centreLock->getParent()->convertToNodeSpace(touch->getLocation());
    if (centreLock->getBoundingBox().containsPoint(at)) showTip(TipsLayer::OpenOtherChestsFirst, kTipZ);
}
