/*
 * Checks the offer of extra moves that appears when a battle runs out of moves with a goal still
 * unmet. Most tests play a one-move level to its end and then follow one way out: the countdown
 * runs off, the player buys, or the player closes the offer. Buying returns control to the battle
 * panel with five moves, while the other two open the failure screen and announce the end of the
 * battle once. The diamond balance lives in the shared user data, so tests set it before the
 * purchase.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Data/LoadingSaveData.h"
#include "UI/battleDownNode.h"
#include "UI/battleUpNode.h"
#include "UI/itemListDescriptionLayer.h"
#include "UI/store/PurchaseItem.h"
#include "UI/store/purchaseStepLayer.h"
#include "engine/core/LayerColor.h"
#include "engine/core/ProgressTimer.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "ui/StoreFixture.h"

namespace {

using battletest::Opened;
using storetest::StoreFixture;

class OfferTest : public StoreFixture {
protected:
    // A one-move level with an unmet goal, its panel on the scene, and its only move
    // played: the offer opens.
    purchaseStepLayer* runOutOfMoves(std::vector<std::pair<std::string, std::string>> goals = {{"0", "10"}}) {
        customLevel(1, std::move(goals));
        panel = battleUpNode::create();
        // The fatal ASSERT macros return without a value and do not compile in a function that
        // returns a pointer, hence the expectation followed by a plain test.
        EXPECT_NE(panel, nullptr);
        if (!panel) return nullptr;
        scene()->addChild(panel, 15, 5000);
        playRound(100);
        return top<purchaseStepLayer>();
    }

    // The panel of the latest runOutOfMoves, held by the scene. After the scene's children are
    // removed it must not be used until it is set again.
    battleUpNode* panel = nullptr;
};

// A tick comes every 6 frames, 0.1 s, and 150 ticks make the 15 s of the offer. Before the first
// tick the text is still "0" and the ring full.
TEST_F(OfferTest, TheCountdownOnTheFixedClock) {
    purchaseStepLayer* offer = runOutOfMoves();
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->getLocalZOrder(), 20);
    EXPECT_EQ(offer->timeText->getString(), "0");
    EXPECT_FLOAT_EQ(offer->timeRing->getPercentage(), 100);
    Listener over(Notify::cmd_battleover);
    for (int tick = 1; tick <= 149; ++tick) {
        step(6);
        // The text shows 15 minus the tenths rounded up to whole seconds: ticks 1 to 10 give 14,
        // tick 11 gives 13, and from tick 141 on it is 0. Ticks in between get -1 and are not
        // compared.
        const int shown = tick <= 10 ? 14 : tick == 11 ? 13 : tick >= 141 ? 0 : -1;
        if (shown >= 0) {
            EXPECT_EQ(offer->timeText->getString(), std::to_string(shown)) << "tick " << tick;
        }
    }
    EXPECT_EQ(offer->tickCount, 149);
    EXPECT_NEAR(offer->timeRing->getPercentage(), 149 * 100.0f / 150, 1e-4);
    EXPECT_TRUE(others().empty());
    // The last tick is due on frame 900. Five of its six frames change nothing; the sixth closes
    // the offer, opens the failure screen and posts the end of the battle.
    step(5);
    EXPECT_TRUE(others().empty());
    step();
    EXPECT_EQ(others(), (std::vector<Opened>{{"balanceFailureLayer", 10}}));
    EXPECT_TRUE(onScene<purchaseStepLayer>().empty());
    EXPECT_EQ(over.count(), 1u);
    // Longer than a whole countdown, so a timer that kept running would open a second failure
    // screen.
    stepSeconds(20);
    EXPECT_EQ(others().size(), 1u);
}

// The price is tried one below, at and one above the balance. With 19 nothing is taken, the offer
// stays open and the battle is not lost; with 20 and 21 the balance falls to 0 and 1 and the panel
// gets 5 moves.
TEST_F(OfferTest, TwentyDiamondsBuyFiveMoves) {
    for (const auto& [diamonds, bought] : std::vector<std::pair<int, bool>>{{19, false}, {20, true}, {21, true}}) {
        user()->diamondNum = diamonds;
        purchaseStepLayer* offer = runOutOfMoves();
        ASSERT_NE(offer, nullptr);
        Listener over(Notify::cmd_battleover);
        clickWidget("btn_JXYX");
        EXPECT_EQ(user()->diamondNum, bought ? diamonds - 20 : diamonds);
        EXPECT_EQ(panel->stepNum, bought ? 5 : 0) << diamonds;
        EXPECT_EQ(onScene<purchaseStepLayer>().empty(), bought);
        EXPECT_EQ(over.count(), 0u);
        scene()->removeAllChildren();
        step();
    }
    // Saved with the click.
    UserData::resetForTests();
    LoadingSaveData::getInstance()->getCommonInfo();
    EXPECT_EQ(user()->diamondNum, 1);
}

// The offer is made once per battle. When the five bought moves are used up, the failure screen
// opens directly, at z 30 instead of the 10 used when an offer ends.
TEST_F(OfferTest, AfterABuyTheBattleGoesOnAndTheNextRunOutLoses) {
    user()->diamondNum = 50;
    purchaseStepLayer* offer = runOutOfMoves();
    ASSERT_NE(offer, nullptr);
    clickWidget("btn_JXYX");
    step();
    EXPECT_EQ(panel->stepText->getString(), "5");
    EXPECT_FALSE(panel->battleOver);
    for (int k = 0; k < 5; ++k) playRound(100);
    EXPECT_EQ(panel->stepNum, 0);
    EXPECT_TRUE(onScene<purchaseStepLayer>().empty());
    EXPECT_EQ(others(), (std::vector<Opened>{{"balanceFailureLayer", 30}}));
    // The countdown of the offer that was bought is gone with it.
    stepSeconds(16);
    EXPECT_EQ(others().size(), 1u);
}

// The failure screen and the end notification come within the click itself, and by the next frame
// the offer is gone.
TEST_F(OfferTest, ClosingLosesAtOnceAndOnce) {
    purchaseStepLayer* offer = runOutOfMoves();
    ASSERT_NE(offer, nullptr);
    Listener over(Notify::cmd_battleover);
    clickWidget("btn_FH");
    EXPECT_EQ(others(), (std::vector<Opened>{{"balanceFailureLayer", 10}}));
    EXPECT_EQ(over.count(), 1u);
    step();
    EXPECT_TRUE(onScene<purchaseStepLayer>().empty());
    // A defeat that another way ended first is not opened again.
    battleUpNode::endBattle(battleUpNode::BattleEnd::Lost, 10);
    EXPECT_EQ(others().size(), 1u);
    // Closing must not end with the button sound. The test for an empty list comes first because
    // back() on an empty vector is undefined.
    EXPECT_TRUE(playedEffects().empty() || playedEffects().back() != "Button01.MP3");
}

// A button as large as the 750 by 1334 design area lies under the offer. Taps near a corner and in
// the middle must both stop at the offer, so its blocking has to cover the area around its panel
// too.
TEST_F(OfferTest, TheOfferTakesEveryTouch) {
    purchaseStepLayer* offer = runOutOfMoves();
    ASSERT_NE(offer, nullptr);
    int clicks = 0;
    auto* beneath = eng::ui::Button::create();
    beneath->setIgnoreContentAdaptWithSize(false);
    beneath->setContentSize(eng::Size(750, 1334));
    beneath->setPosition(375, 667);
    beneath->addClickEventListener([&clicks](eng::Ref*) { ++clicks; });
    scene()->addChild(beneath, 0);
    tap(eng::Vec2(20, 20));
    tap(eng::Vec2(375, 667));
    EXPECT_EQ(clicks, 0);
    bool dimmed = false;
    for (eng::Node* child : offer->getChildren()) {
        if (auto* colour = dynamic_cast<eng::LayerColor*>(child)) dimmed = colour->getOpacity() == 100;
    }
    EXPECT_TRUE(dimmed);
}

// During the last move's settle the item bar still takes taps: what it opens may stand
// above the offer's z, and the offer must show above it and take the player's taps.
TEST_F(OfferTest, TheOfferShowsAboveWhatTheItemBarOpened) {
    struct Case {
        const char* name;
        bool help;  // the item help, else the store of a purchase short of diamonds
    };
    for (const Case c : {Case{"store", false}, Case{"help", true}}) {
        SCOPED_TRACE(c.name);
        customLevel(1, {{"0", "10"}});
        panel = battleUpNode::create();
        ASSERT_NE(panel, nullptr);
        scene()->addChild(panel, 15, 5000);
        battleDownNode* bar = battleDownNode::create();
        ASSERT_NE(bar, nullptr);
        scene()->addChild(bar, 10);
        // No diamonds and no items, so the row's button leads to the purchase dialog, and buying
        // there leads on to the store.
        user()->diamondNum = 0;
        user()->itemDetailList.clear();

        eng::Node* above = nullptr;
        if (c.help) {
            // The bar's own taps are the item bar's tests; here only what they open matters.
            ASSERT_TRUE(bar->helpButton->performClick());
            ASSERT_EQ(onScene<itemListDescriptionLayer>().size(), 1u);
            above = onScene<itemListDescriptionLayer>().front();
        } else {
            eng::Node* row = bar->itemScroll->getChildByTag(battleDownNode::kRowTag + 3);
            ASSERT_TRUE(eng::ui::find<eng::ui::Button>(row, "btn_TJ")->performClick());
            PurchaseItem* dialog = top<PurchaseItem>();
            ASSERT_NE(dialog, nullptr);
            tapNode(eng::ui::find<eng::ui::Button>(dialog, "btn_SX"));
            above = top<StoreInterface>();
            ASSERT_NE(above, nullptr);
        }
        post(Notify::step);
        post(Notify::cmd_oneroundover);
        purchaseStepLayer* offer = top<purchaseStepLayer>();
        ASSERT_NE(offer, nullptr);
        EXPECT_GT(offer->getLocalZOrder(), above->getLocalZOrder());

        // Back with diamonds in time: the offer's own button takes the tap.
        user()->diamondNum = 50;
        // A tap goes through touch dispatch, unlike performClick, so it reaches the button only if
        // nothing above the offer takes it. The purchase then leaves 50 minus 20.
        tapNode(eng::ui::find<eng::ui::Button>(offer, "btn_JXYX"));
        EXPECT_EQ(user()->diamondNum, 30);
        EXPECT_EQ(panel->stepNum, 5);
        EXPECT_TRUE(onScene<purchaseStepLayer>().empty());
        // Outlasts the 15 s countdown, which would have opened the failure screen had the purchase
        // not stopped it.
        stepSeconds(16);
        EXPECT_TRUE(others().empty()) << "the battle goes on";
        scene()->removeAllChildren();
        step();
    }
}

// Goals fill two columns from the top left, 150 apart both ways: goal 4 is in column 0 of row 2,
// at (450, 150). The offer is created directly, without a battle.
TEST_F(OfferTest, GoalsTheirPlacesAndIcons) {
    // The level's boss index lies past the boss list.
    purchaseStepLayer* offer = nullptr;
    {
        customLevel(1, {{"0", "5"}, {"34", "2"}, {"60", "1"}, {"50", "1"}, {"22", "4"}}, "99");
        // Progress is set before create, because the goal texts and marks are built there. Goal 0
        // stands at 3 of 5 and counts as unmet; goal 4 at 4 of 4 gets the met picture.
        user()->curLevelConfig->ConditionTable[0].progress = 3;
        user()->curLevelConfig->ConditionTable[4].progress = 4;
        offer = purchaseStepLayer::create();
        ASSERT_NE(offer, nullptr);
        scene()->addChild(offer, 20);
    }
    std::vector<eng::Node*> goals;
    for (eng::Node* child : offer->offerPanel->getChildren()) {
        if (child->getName() == "Tips_BSN") goals.push_back(child);
    }
    ASSERT_EQ(goals.size(), 5u);
    const std::vector<eng::Vec2> places{{450, 450}, {600, 450}, {450, 300}, {600, 300}, {450, 150}};
    // Kind 50 is the boss goal. With boss index 99 there is no such entry, so it falls back to the
    // same picture as the first three goals.
    const std::vector<std::string> icons{"stone1_1.png", "stone1_1.png", "stone1_1.png", "stone1_1.png", "xue3.png"};
    const std::vector<std::string> counts{"3/5", "0/2", "0/1", "0/1", "4/4"};
    for (size_t i = 0; i < goals.size(); ++i) {
        EXPECT_EQ(goals[i]->getPosition(), places[i]) << i;
        EXPECT_EQ(eng::ui::find<eng::ui::ImageView>(goals[i], "Image_1")->getPicture(), icons[i]) << i;
        EXPECT_EQ(eng::ui::find<eng::ui::Text>(goals[i], "Text_1")->getString(), counts[i]) << i;
        EXPECT_EQ(eng::ui::find<eng::ui::ImageView>(goals[i], "Image_3")->getPicture(),
                  i == 4 ? "pic_manzu.png" : "pic_weimanzu.png")
            << i;
    }
    offer->removeFromParent();

    // The boss in the list names its goal's icon.
    customLevel(1, {{"50", "1"}}, "1");
    offer = purchaseStepLayer::create();
    ASSERT_NE(offer, nullptr);
    const std::string boss = user()->enemyInfoList.at(1).picStr;
    // Index 1 now exists, so the icon is that entry's picStr with "_fight.png" added. A single
    // goal makes the first Image_1 under the panel the right one.
    EXPECT_EQ(eng::ui::find<eng::ui::ImageView>(offer->offerPanel, "Image_1")->getPicture(), boss + "_fight.png");

    // No level in hand: no goals, the countdown all the same.
    user()->curLevelConfig = nullptr;
    offer = purchaseStepLayer::create();
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(eng::ui::find<eng::Node>(offer->offerPanel, "Tips_BSN"), nullptr);
    EXPECT_TRUE(logged("no level in hand"));
}

}  // namespace
