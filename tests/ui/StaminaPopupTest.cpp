/*
 * Opens the stamina popup over a store scene and checks what its buttons do to stamina, diamonds,
 * items and the reminder calls sent to the host. Each test puts the player's state into UserData
 * first and opens the popup on it, then taps buttons and reads back the state, the widgets, the
 * tips and the posts. The record of host calls is cleared when the popup opens and not when it is
 * read, so it covers everything since the opening. Several expected times rest on one point of
 * stamina taking 300 seconds.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "Data/NotificationNames.h"
#include "Data/TipsLayer.h"
#include "UI/store/PurchaseItem.h"
#include "UI/store/purchasePowLayer.h"
#include "engine/core/WallClock.h"
#include "engine/io/HostBridge.h"
#include "engine/ui/Text.h"
#include "support/NotificationRecorder.h"
#include "ui/StoreFixture.h"

namespace {

using storetest::StoreFixture;

class StaminaPopupTest : public StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        user()->itemDetailList.clear();
        // With reminders switched on, an empty list of reminder calls is due to the refill itself
        // and not to the switch.
        user()->isNotification = true;
    }

    // The popup as the menu opens it (z 1, tag 1007), grown in.
    purchasePowLayer* open() {
        purchasePowLayer* popup = purchasePowLayer::create();
        EXPECT_NE(popup, nullptr);
        if (popup) scene()->addChild(popup, 1, 1007);
        // The popup is given time to grow to its full size, so taps land on its buttons. Host
        // calls made up to then are dropped.
        stepSeconds(0.2);
        eng::HostBridge::instance().clearCalls();
        return popup;
    }

    void press(eng::Node* popup, const char* name) {
        auto* button = eng::ui::find<eng::ui::Button>(popup, name);
        // A missing button ends this helper only; the test goes on to its own checks.
        ASSERT_NE(button, nullptr) << name;
        tapNode(button);
    }


    // Appends without looking for an entry of the same id, so a loop has to clear the list before
    // it calls this again. The count is taken as given, even a negative one.
    static void own(const std::string& id, int count) {
        ItemDetail entry;
        entry.itemId = id;
        entry.m_Num = count;
        user()->itemDetailList.push_back(entry);
    }
    // No entry and an entry of 0 both give 0; a test that must tell them apart looks at the list
    // itself.
    static int owned(const std::string& id) {
        const ItemDetail* item = user()->getItemDetailByName(id);
        return item ? item->m_Num : 0;
    }
    static bool shown(eng::Node* popup, const char* name) {
        // A name that is not found counts as not shown, so a "not shown" check alone does not
        // prove that the widget exists.
        eng::Node* node = eng::ui::find<eng::Node>(popup, name);
        return node && node->isVisible();
    }
    static std::string textOf(eng::Node* popup, const char* name) {
        return eng::ui::find<eng::ui::Text>(popup, name)->getString();
    }

    // The reminder calls to the host: "cancel", or "add <delay>".
    static std::vector<std::string> reminders() {
        std::vector<std::string> out;
        for (const eng::HostCall& call : eng::HostBridge::instance().calls()) {
            if (call.methodName == "cancelNotify") out.push_back("cancel");
            if (call.methodName == "addNoticfy") out.push_back("add " + std::to_string(std::get<int>(call.args.at(2))));
        }
        return out;
    }
};

TEST_F(StaminaPopupTest, OpenedAtFullNothingCountsDownAndTheRefillsSayFull) {
    own("item_1", 2);
    user()->diamondNum = 100;
    purchasePowLayer* popup = open();
    ASSERT_NE(popup, nullptr);
    // At full stamina there is no next point to wait for, so neither the flag nor the scheduled
    // update may be running.
    EXPECT_FALSE(popup->countdownRunning);
    EXPECT_FALSE(popup->isScheduled("updateTime"));
    EXPECT_FALSE(shown(popup, "Text_Time"));
    EXPECT_EQ(textOf(popup, "Text_1"), "30/30");
    for (const char* button : {"btn_JXYX", "btn_SYAN", "btn_GM"}) {
        SCOPED_TRACE(button);
        press(popup, button);
        // "item_2" is not owned: its button opens the purchase dialog instead.
        if (std::string(button) == "btn_GM") {
            EXPECT_TRUE(takeTips().empty());
            EXPECT_EQ(onScene<PurchaseItem>().size(), 1u);
        } else {
            EXPECT_EQ(takeTips(), std::vector<int>{TipsLayer::StaminaFull});
        }
        // A pressed button is disabled for 0.05 seconds; the wait lets that pass before the next
        // press.
        stepSeconds(0.05);
    }
    // Being full is checked before anything is paid, so neither the diamonds nor the items go
    // down.
    EXPECT_EQ(user()->diamondNum, 100);
    EXPECT_EQ(owned("item_1"), 2);
    EXPECT_TRUE(reminders().empty());
}

TEST_F(StaminaPopupTest, TheDiamondRefillTakesTwentyWhenTwentyAreThere) {
    struct Case {
        int diamonds;
        bool refilled;
    };
    // One below the price, the price itself and one above: 20 leaves 0 diamonds and 21 leaves 1,
    // while 19 changes nothing and shows no tip.
    for (const Case& c : std::vector<Case>{{19, false}, {20, true}, {21, true}}) {
        SCOPED_TRACE(c.diamonds);
        user()->diamondNum = c.diamonds;
        user()->loveNum = 12;
        purchasePowLayer* popup = open();
        testsupport::NotificationRecorder posts({Notify::DiamondAndGold});
        press(popup, "btn_JXYX");
        EXPECT_EQ(user()->diamondNum, c.refilled ? c.diamonds - 20 : c.diamonds);
        EXPECT_EQ(user()->loveNum, c.refilled ? 30 : 12);
        EXPECT_EQ(posts.names().size(), c.refilled ? 1u : 0u);
        EXPECT_EQ(takeTips(), c.refilled ? std::vector<int>{TipsLayer::StaminaRestored} : std::vector<int>{});
        if (c.refilled) {
            EXPECT_EQ(textOf(popup, "Text_Time"), "0");
        }
        // The diamond refill leaves the reminder as it was.
        EXPECT_TRUE(reminders().empty());
        // Each round opens a popup of its own, so the old one has to go before the next is added
        // under the same tag.
        popup->removeFromParent();
    }
}

TEST_F(StaminaPopupTest, AnItem1AddsFivePointsClampedAndRenewsTheReminder) {
    struct Case {
        int stamina;
        int after;
        std::vector<std::string> reminders;
    };
    // 28 + 5 is 33, held at 30: full, so the old reminder is cancelled and none is added. 20 + 5
    // is 25, which leaves five points of 300 seconds, so a new one follows the cancel, due in
    // 1500.
    for (const Case& c : std::vector<Case>{{28, 30, {"cancel"}}, {20, 25, {"cancel", "add 1500"}}}) {
        SCOPED_TRACE(c.stamina);
        user()->itemDetailList.clear();
        own("item_1", 3);
        user()->loveNum = c.stamina;
        purchasePowLayer* popup = open();
        press(popup, "btn_SYAN");
        EXPECT_EQ(takeTips(), std::vector<int>{TipsLayer::StaminaPlusFive});
        EXPECT_EQ(user()->loveNum, c.after);
        EXPECT_EQ(owned("item_1"), 2);
        EXPECT_EQ(textOf(popup, "Text_YJ"), "2");
        EXPECT_EQ(reminders(), c.reminders);
        popup->removeFromParent();
    }
}

TEST_F(StaminaPopupTest, TheLastItemFlipsItsSlotAndABuyFlipsItBack) {
    own("item_1", 1);
    user()->loveNum = 10;
    user()->diamondNum = 50;
    purchasePowLayer* popup = open();
    auto* use = eng::ui::find<eng::ui::Button>(popup, "btn_SYAN");
    // The tag decides what a press does: use the item when it is owned, or open the purchase when
    // it is not.
    EXPECT_EQ(use->getTag(), purchasePowLayer::kOwnedTag);
    press(popup, "btn_SYAN");
    takeTips();
    EXPECT_EQ(owned("item_1"), 0);
    // Using the last item changes the slot in the open popup, without opening it again.
    EXPECT_EQ(use->getTag(), purchasePowLayer::kNotOwnedTag);
    EXPECT_TRUE(shown(popup, "Image_GM1"));
    EXPECT_FALSE(shown(popup, "Image_SY"));
    EXPECT_FALSE(shown(popup, "Text_YJ"));
    // A second tap inside 0.05 s falls on a disabled button.
    press(popup, "btn_SYAN");
    EXPECT_TRUE(onScene<PurchaseItem>().empty());

    stepSeconds(0.05);
    press(popup, "btn_SYAN");
    std::vector<PurchaseItem*> dialogs = onScene<PurchaseItem>();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0]->itemId, "item_1");
    // The dialog has to lie above the popup, or the popup would cover its buy button.
    EXPECT_GT(dialogs[0]->getLocalZOrder(), popup->getLocalZOrder());
    tapNode(eng::ui::find<eng::ui::Button>(dialogs[0], "btn_SX"));
    takeTips();
    EXPECT_EQ(owned("item_1"), 1);
    // The purchase reaches the popup underneath, which turns the slot back to "use" while still
    // open.
    EXPECT_EQ(use->getTag(), purchasePowLayer::kOwnedTag);
    EXPECT_TRUE(shown(popup, "Image_SY"));
    EXPECT_EQ(textOf(popup, "Text_YJ"), "1");
}

TEST_F(StaminaPopupTest, AStaleOwnedSlotUsesNothingAndOpensThePurchase) {
    own("item_1", 1);
    own("item_2", 1);
    user()->loveNum = 10;
    purchasePowLayer* popup = open();
    // Both entries go elsewhere (another screen used them) without a refresh here.
    user()->itemDetailList.clear();
    for (const char* button : {"btn_SYAN", "btn_GM"}) {
        SCOPED_TRACE(button);
        press(popup, button);
        EXPECT_TRUE(takeTips().empty());
        // The press itself finds that the item is gone: the same tap corrects the tag and opens
        // the purchase, and no stamina is given.
        EXPECT_EQ(eng::ui::find<eng::Node>(popup, button)->getTag(), purchasePowLayer::kNotOwnedTag);
        std::vector<PurchaseItem*> dialogs = onScene<PurchaseItem>();
        ASSERT_EQ(dialogs.size(), 1u);
        dialogs[0]->removeFromParent();
        stepSeconds(0.05);
    }
    EXPECT_EQ(user()->loveNum, 10);
    EXPECT_TRUE(user()->itemDetailList.empty()) << "no entry of -1 appended";
}

TEST_F(StaminaPopupTest, ANegativeStoredCountIsNotOwned) {
    own("item_2", -1);
    user()->loveNum = 10;
    purchasePowLayer* popup = open();
    // Owned means a count above zero. A test for "not 0" would take -1 as owned and let the item
    // be used.
    EXPECT_EQ(eng::ui::find<eng::Node>(popup, "btn_GM")->getTag(), purchasePowLayer::kNotOwnedTag);
    EXPECT_FALSE(shown(popup, "Text_YJ1"));
    press(popup, "btn_GM");
    EXPECT_EQ(user()->loveNum, 10);
    EXPECT_EQ(owned("item_2"), -1);
    EXPECT_EQ(onScene<PurchaseItem>().size(), 1u);
}

TEST_F(StaminaPopupTest, Item2FillsUpAndOnlyCancelsTheReminder) {
    own("item_2", 1);
    user()->loveNum = 3;
    purchasePowLayer* popup = open();
    press(popup, "btn_GM");
    EXPECT_EQ(takeTips(), std::vector<int>{TipsLayer::StaminaRestored});
    EXPECT_EQ(user()->loveNum, 30);
    EXPECT_EQ(owned("item_2"), 0);
    // Item 2 fills the stamina from 3 to 30 in one go. With no point missing there is no new time
    // to remind of, so only the cancel is sent.
    EXPECT_EQ(reminders(), std::vector<std::string>{"cancel"});
}

TEST_F(StaminaPopupTest, TheOfferGrantedLongAfterOpeningAtFullStartsAFreshPeriod) {
    user()->initUpdateTime(scene());
    purchasePowLayer* popup = open();
    ASSERT_FALSE(popup->countdownRunning);
    // 2000 seconds would be worth six points at 300 each. They pass at full stamina, so they must
    // not be paid out when the offer raises the limit.
    eng::WallClock::instance().advance(2000);
    testsupport::NotificationRecorder posts({Notify::updateLove});
    press(popup, "btn_GM11");
    EXPECT_EQ(posts.names().size(), 1u);
    EXPECT_TRUE(user()->addFiveLove);
    // Time spent at full stamina earns nothing.
    EXPECT_EQ(user()->loveNum, 30);
    EXPECT_EQ(user()->maxLoveNum, 35);
    // The count towards the next point starts at 0 with the purchase.
    EXPECT_EQ(user()->loveTick, 0);
    EXPECT_TRUE(popup->countdownRunning);
    EXPECT_FALSE(eng::ui::find<eng::ui::Button>(popup, "btn_GM11")->isEnabled());
    EXPECT_FALSE(shown(popup, "fnt_SJQ"));
    EXPECT_TRUE(shown(popup, "Image_YGMZ"));
    EXPECT_TRUE(shown(popup, "Image_YGML"));

    // One second short of the period nothing has come yet; the next second brings exactly one
    // point. The period thus runs from the purchase and not from the opening.
    stepSeconds(299);
    EXPECT_EQ(user()->loveNum, 30);
    stepSeconds(1);
    EXPECT_EQ(user()->loveNum, 31);
    EXPECT_EQ(textOf(popup, "Text_1"), "31/35");
    EXPECT_TRUE(shown(popup, "Text_Time"));
    // Bought once: the offer does not sell again.
    press(popup, "btn_GM11");
    // The limit stays at 30 + 5; a second sale would have made it 40.
    EXPECT_EQ(user()->maxLoveNum, 35);
}

}  // namespace
