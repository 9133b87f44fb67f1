/*
 * Shows stamina with a countdown and offers several ways to raise it: two inventory items, a
 * refill for diamonds and a one-time offer paid through the host. initCsb finds the widgets and
 * draws the first state; after that, clicks enter through pplClickBack, a one-second tick through
 * updateTime, and finished purchases through two notifications. Slots are redrawn from the live
 * inventory by updateItemList, so it must follow a change of item counts. countdownRunning records
 * whether the countdown has been dealt with, which lets updateLove start it later for a popup
 * opened at full stamina.
 */
#include "UI/store/purchasePowLayer.h"

#include <string>

#include "Data/AudioManager.h"
#include "Data/HostSettings.h"
#include "Data/NotificationNames.h"
#include "Data/SaveGroup.h"
#include "Data/TipsLayer.h"
#include "Data/UserData.h"
#include "Network/NotificationManager.h"
#include "Network/ThirdSdkMgr.h"
#include "UI/BattleShared.h"
#include "UI/SettingShared.h"
#include "UI/store/StoreShared.h"
#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Log.h"
#include "engine/core/NotificationCenter.h"
#include "engine/ui/Button.h"
#include "engine/ui/Find.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScreenLoader.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"

namespace {

// Names the one-second tick, so that the destructor can unschedule exactly what startCountdown
// scheduled.
constexpr const char* kRefreshKey = "updateTime";
constexpr const char* kButtonPauseKey = "itemButtons";
constexpr const char* kFullTime = "00:00:00";

// The widgets of one item slot; the names of a slot that the screen may lack are skipped.
struct Slot {
    const char* itemId;
    const char* button;
    // The file to load; the next field names the widget that receives it.
    const char* picture;
    const char* image;
    // Shown only while the item is owned, whereas price and diamond are shown only while it is
    // not.
    const char* count;
    const char* price;
    const char* diamond;
    const char* useCaption;
    const char* buyCaption;
};

// The numbering in the widget names does not follow the rows: the first slot uses Text_XX1 and the
// second Text_XX. Copy names from the screen file instead of deriving them.
constexpr Slot kSlots[] = {
    {"item_1", "btn_SYAN", "item_1.png", "Image_DJBG1", "Text_YJ", "Text_XX1", "Image_ZS2", "Image_SY", "Image_GM1"},
    {"item_2", "btn_GM", "item_2.png", "Image_DJBG2", "Text_YJ1", "Text_XX", "Image_ZS1", "Image_SY1", "Image_GM"},
};

// The owned count of an item; a missing entry or a count below 1 is not owned.
int ownedCount(const std::string& itemId) {
    const ItemDetail* entry = UserData::getInstance()->getItemDetailByName(itemId);
    return entry && entry->m_Num >= 1 ? entry->m_Num : 0;
}

void setShown(eng::Node* panel, const char* name, bool shown) {
    if (eng::Node* node = eng::ui::find<eng::Node>(panel, name)) node->setVisible(shown);
}

}  // namespace

purchasePowLayer* purchasePowLayer::create() { return eng::create<purchasePowLayer>(); }

// Both the notification centre and the scheduler hold callbacks into this popup, so both are
// released here.
purchasePowLayer::~purchasePowLayer() {
    eng::NotificationCenter::instance().removeAllObservers(this);
    unschedule(kRefreshKey);
}

// The dim layer goes in before the screen. Success depends on panel, which is still null if
// initCsb could not set it.
bool purchasePowLayer::init() {
    if (!eng::Layer::init()) return false;
    dim = settings::addDim(this, 50, 0);
    initCsb();
    return panel != nullptr;
}

void purchasePowLayer::initCsb() {
    root = settings::addCentredScreen(this, kScreenFile, 0, 15, panel);
    if (!root) return;
    settings::popIn(root, 0.1f, 0.2f);

    // A missing button is logged and the others still work.
    for (const char* name : {"btn_FH", "btn_SYAN", "btn_GM", "btn_JXYX", "btn_GM11"}) {
        if (auto* button = eng::ui::find<eng::ui::Button>(panel, name)) {
            button->addClickEventListener([this](eng::Ref* sender) { pplClickBack(sender); });
        } else {
            eng::log("%s: no %s", kScreenFile, name);
        }
    }
    priceLabel = eng::ui::find<eng::ui::TextBMFont>(panel, "fnt_JXYX");
    offerLabel = eng::ui::find<eng::ui::TextBMFont>(panel, "fnt_SJQ");
    boughtMarkL = eng::ui::find<eng::Node>(panel, "Image_YGML");
    boughtMarkZ = eng::ui::find<eng::Node>(panel, "Image_YGMZ");
    offerButton = eng::ui::find<eng::ui::Button>(panel, "btn_GM11");

    showStamina();
    if (offerLabel) offerLabel->setString(HostSettings::instance().staminaOfferPrice());
    calculateAmount();
    auto* time = eng::ui::find<eng::ui::Text>(panel, "Text_Time");
    // Hidden until the first tick writes a current text, one second after the countdown starts.
    if (time) time->setVisible(false);
    UserData* user = UserData::getInstance();
    if (user->getLoveNum() < user->getmaxLoveNum()) {
        startCountdown();
    } else {
        if (time) time->setString(kFullTime);
        // False here means that updateLove still has to start the countdown if the maximum rises.
        countdownRunning = false;
    }

    store::listenForTouches(this, this);
    eng::NotificationCenter& centre = eng::NotificationCenter::instance();
    centre.addObserver(this, Notify::PurchaseLove, &purchasePowLayer::updateLoveItem);
    centre.addObserver(this, Notify::updateLove, &purchasePowLayer::updateLove);

    if (user->addFiveLove) {
        showOfferBought();
    } else {
        if (boughtMarkZ) boughtMarkZ->setVisible(false);
        if (boughtMarkL) boughtMarkL->setVisible(false);
    }
    updateItemList();
}

void purchasePowLayer::showStamina() {
    const UserData* user = UserData::getInstance();
    if (auto* stamina = eng::ui::find<eng::ui::Text>(panel, "Text_1")) {
        stamina->setString(eng::formatText("%d/%d", user->getLoveNum(), user->getmaxLoveNum()));
    }
}

void purchasePowLayer::startCountdown() {
    countdownRunning = true;
    schedule([this](float dt) { updateTime(dt); }, 1.0f, kRefreshKey);
}

// Reached both when the popup opens after the offer was taken and when updateLove arrives while it
// is open.
void purchasePowLayer::showOfferBought() {
    if (offerButton) offerButton->setEnabled(false);
    if (offerLabel) offerLabel->setVisible(false);
    if (boughtMarkZ) boughtMarkZ->setVisible(true);
    if (boughtMarkL) boughtMarkL->setVisible(true);
}

// Switches each slot between its use look and its buy look. With 3 owned, the count reads 3, the
// use caption shows, price, diamond and buy caption hide, and the tag is 10. With none, the count
// is hidden and the tag is 11.
void purchasePowLayer::updateItemList() {
    for (const Slot& slot : kSlots) {
        const int count = ownedCount(slot.itemId);
        const bool owned = count > 0;
        store::showPicture(eng::ui::find<eng::ui::ImageView>(panel, slot.image), slot.picture, kScreenFile);
        if (auto* label = eng::ui::find<eng::ui::Text>(panel, slot.count)) {
            if (owned) label->setString(numberText(count));
            label->setVisible(owned);
        }
        setShown(panel, slot.price, !owned);
        setShown(panel, slot.diamond, !owned);
        setShown(panel, slot.useCaption, owned);
        setShown(panel, slot.buyCaption, !owned);
        if (eng::Node* button = eng::ui::find<eng::Node>(panel, slot.button)) {
            button->setTag(owned ? kOwnedTag : kNotOwnedTag);
        }
    }
}

// Runs on each tick and again just before a refill, so the price on the label is the price
// charged.
void purchasePowLayer::calculateAmount() {
    refillPrice = kRefillPrice;
    if (priceLabel) priceLabel->setString(numberText(refillPrice));
}

void purchasePowLayer::setBtnState(bool enabled) {
    for (const char* name : {"btn_SYAN", "btn_GM"}) {
        if (auto* button = eng::ui::find<eng::ui::Button>(panel, name)) button->setEnabled(enabled);
    }
}

void purchasePowLayer::showTip(int message) {
    if (TipsLayer* tip = TipsLayer::create(message)) addToRunningScene(tip, store::zAbove(this, kTipZ));
}

void purchasePowLayer::openPurchase(const char* itemId, int least) {
    openOnRunningScene("PurchaseItem", store::zAbove(this, least), ScreenArgs{{}, {itemId}});
}

// Ownership is checked before stamina: without the item the purchase dialog opens even at full
// stamina, and with it full stamina stops the use before anything is spent.
void purchasePowLayer::useItem(eng::ui::Widget* button, const char* itemId, int purchaseZ) {
    setBtnState(false);
    // Scheduled ahead of the early returns below, so the buttons come back on each path, 0.05 s
    // later.
    scheduleOnce([this](float) { setBtnState(true); }, kButtonPause, kButtonPauseKey);
    // The tag says what the slot showed; the inventory may have changed since.
    if (ownedCount(itemId) == 0) {
        if (button->getTag() == kOwnedTag) eng::log("%s: %s is no longer owned", kScreenFile, itemId);
        updateItemList();
        openPurchase(itemId, purchaseZ);
        return;
    }
    UserData* user = UserData::getInstance();
    if (user->getLoveNum() >= user->getmaxLoveNum()) {
        showTip(TipsLayer::StaminaFull);
        return;
    }
    NotificationManager* reminders = NotificationManager::getNotificationManager();
    // The stamina and the item spent land together.
    SaveGroup group;
    // The group lives until the method returns, so both changes must stay inside this scope to be
    // saved together.
    if (std::string(itemId) == "item_1") {
        showTip(TipsLayer::StaminaPlusFive);
        user->updateItemDetailList(itemId, -1, true);
        user->addLoveNum(kItemPoints);
        // Five points may still leave stamina short of the maximum, so this branch renews the
        // reminder, while the full refill below cancels it.
        reminders->renewStaminaReminder();
    } else {
        showTip(TipsLayer::StaminaRestored);
        // Passes the whole maximum, not the missing part: at 12 of 30 it asks for 30, not 18. Any
        // limit is left to addLoveNum.
        user->addLoveNum(user->getmaxLoveNum());
        user->updateItemDetailList(itemId, -1, true);
        if (user->isNotification) reminders->cancelNotification(0);
    }
    // Using the last item takes the count from 1 to 0, which turns the slot back to its buy look.
    updateItemList();
}

// Routes clicks by widget name. The sender must be a Widget, since useItem also reads its tag, and
// the sound plays before the name is looked at.
void purchasePowLayer::pplClickBack(eng::Ref* sender) {
    auto* widget = dynamic_cast<eng::ui::Widget*>(sender);
    if (!widget) return;
    AudioManager::getInstance()->PlaySound(store::kClickSound, false);
    const std::string& name = widget->getName();
    UserData* user = UserData::getInstance();
    if (name == "btn_JXYX") {
        calculateAmount();
        // Checked before the price, so a full player is told so and keeps the diamonds.
        if (user->getLoveNum() >= user->getmaxLoveNum()) {
            showTip(TipsLayer::StaminaFull);
            return;
        }
        // Exactly 20 diamonds are enough; with 19 the click ends here without a message.
        if (user->getDiamondNum() < refillPrice) return;
        user->reduceDiamondNum(refillPrice);
        // Its save of the common info stores the diamonds too.
        user->addLoveNum(user->getmaxLoveNum());
        // Posted after both changes, so that listeners read the new values.
        eng::NotificationCenter::instance().post(Notify::DiamondAndGold);
        // A placeholder: while the countdown is scheduled, its next tick writes the real text.
        if (auto* time = eng::ui::find<eng::ui::Text>(panel, "Text_Time")) time->setString("0");
        showTip(TipsLayer::StaminaRestored);
    } else if (name == "btn_SYAN") {
        useItem(widget, "item_1", 10);
    } else if (name == "btn_GM") {
        useItem(widget, "item_2", 20);
    } else if (name == "btn_GM11") {
        if (user->addFiveLove) return;
        // Index and kind must be in place before the host is called, because they say what its
        // answer pays for.
        user->pendingShopIndex = kOfferIndex;
        user->pendingShopKind = "special";
        // The host takes the payment; its answer grants the row.
        ThirdSdkMgr::getInstance()->PayBack("success");
    } else if (name == "btn_FH") {
        settings::popOut(root, this, 0.1f);
    }
}

// Reads the countdown text from UserData instead of computing it. The tick does not stop at full
// stamina; it ends with the popup.
void purchasePowLayer::updateTime(float) {
    showStamina();
    if (auto* time = eng::ui::find<eng::ui::Text>(panel, "Text_Time")) {
        time->setString(UserData::getInstance()->loveCountDownText);
        time->setVisible(true);
    }
    calculateAmount();
}

void purchasePowLayer::updateLoveItem(eng::Ref*) { updateItemList(); }

void purchasePowLayer::updateLove(eng::Ref*) {
    if (!countdownRunning) {
        // Opened at full stamina: the period starts at the raise of the maximum, so the
        // time spent full earns nothing.
        UserData* user = UserData::getInstance();
        user->catchUpStamina();
        // Set even if no tick is scheduled, so the catch-up above happens at most once for each
        // popup.
        countdownRunning = true;
        // Stamina that was full at 30 of 30 is below a maximum raised to 35, so the tick starts
        // now.
        if (user->getLoveNum() < user->getmaxLoveNum()) startCountdown();
    }
    showOfferBought();
}

// Claims the touch; the moved and ended handlers have nothing to do with it.
bool purchasePowLayer::onTouchBegan(eng::Touch*, eng::Event*) { return true; }

void purchasePowLayer::onTouchMoved(eng::Touch*, eng::Event*) {}

void purchasePowLayer::onTouchEnded(eng::Touch*, eng::Event*) {}
