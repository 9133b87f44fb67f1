// The level-start popup: the level in hand, offers bought with gold and the refund, the
// start with its stamina, saves, host reports and reminder, the goal and item rows, the
// hero buttons and the finger.

#include <gtest/gtest.h>

#include "FlowFixture.h"
#include "Data/TipsLayer.h"
#include "GameCore/PlayLayer.h"
#include "UI/heroSprite.h"
#include "engine/core/Label.h"
#include "engine/media/SkeletonAnimation.h"
#include "engine/ui/TextBMFont.h"

namespace {

using battletest::FlowFixture;

// Each test changes the user data first and opens the popup afterwards, because the popup reads
// the level, its offers and the hero choice while it opens. The helpers below reach its cells by
// node name and tag, so renaming or retagging a node breaks them.
class StartBattleLayerTest : public FlowFixture {
protected:
    // Two offers of the start item a battle applies, at two prices.
    static std::vector<purchaseItem> offers() { return {{"item_15", "300", false}, {"item_15", "200", false}}; }

    // Taps the tap area of offer i.
    void tapOffer(size_t i) {
        // An ASSERT in this void helper returns from the helper only. The calling test records a
        // failure but carries on with its next line, so later expectations may fail as a
        // consequence of a missing cell.
        eng::Node* panel = cellPanel(i);
        ASSERT_NE(panel, nullptr) << "no offer " << i;
        auto* area = eng::ui::find<eng::ui::Widget>(panel, "btn_DJ0");
        ASSERT_NE(area, nullptr);
        // The centre is worked out in the area's own coordinates and then converted to a world
        // point, so the tap lands correctly wherever the row has placed the cell.
        const eng::Size size = area->getContentSize();
        tap(area->convertToWorldSpace(eng::Vec2(size.width / 2, size.height / 2)));
    }

    // Finds the cell by tag, kItemTag plus the position of the offer in the list, so offer 1 is
    // kItemTag + 1. A missing popup, row or cell gives null, which tapOffer turns into a test
    // failure.
    eng::Node* cellPanel(size_t i) const {
        eng::Node* row = popup ? popup->levelPanel->getChildByName("FileNode_4") : nullptr;
        eng::Node* cell = row ? row->getChildByTag(StartBattleLayer::kItemTag + static_cast<int>(i)) : nullptr;
        return cell ? cell->getChildByName("Panel_1") : nullptr;
    }
    // Positions come in child order, left to right for the rows tested here. Unlike cellPanel this
    // checks nothing: the popup must be open and the row must exist.
    std::vector<float> cellXs(const char* row) const {
        std::vector<float> xs;
        for (eng::Node* cell : popup->levelPanel->getChildByName(row)->getChildren()) xs.push_back(cell->getPositionX());
        return xs;
    }
    // Looks only at the direct children of the running scene. The tests step once between the
    // start button and this question, so that the new scene can take over.
    bool runningBattle() {
        eng::Scene* running = director().getRunningScene();
        for (eng::Node* child : running->getChildren()) {
            if (dynamic_cast<PlayLayer*>(child)) return true;
        }
        return false;
    }

    // Set by each test from openPopup. The fixture does not clear it when the popup closes, so it
    // must not be dereferenced after that.
    StartBattleLayer* popup = nullptr;
};

TEST_F(StartBattleLayerTest, FixesACopyOfTheLevelInHandAndStartsItAfresh) {
    // The list counts from zero, so entry 2 is level 3. Its goal is marked as done and its moves
    // are run down to 3, so that a popup which failed to reset either would be noticed.
    levelConfigureItem& listed = *user()->levelConItemList.at(2);
    listed.ConditionTable.at(0).progress = 7;
    listed.ConditionTable.at(0).isDone = true;
    user()->cpStateList.at(2).step = 3;
    user()->openLevelDialog = true;
    // The offer arrives marked as bought. The copy in hand must show it as not bought, or the
    // player would start with an item nobody paid for.
    popup = openPopup(3, {{"item_13", "100", true}});

    const levelConfigureItemPtr& inHand = user()->curLevelConfig;
    ASSERT_NE(inHand, nullptr);
    EXPECT_EQ(inHand->level, "3");
    // Different addresses prove that the level in hand is a copy, so progress made during play
    // does not leak into the list.
    EXPECT_NE(inHand.get(), &listed);
    EXPECT_EQ(user()->cpStateList.at(2).step, 25);
    for (const ConditionItem& goal : inHand->ConditionTable) {
        EXPECT_EQ(goal.progress, 0);
        EXPECT_FALSE(goal.isDone);
    }
    EXPECT_FALSE(inHand->PurchaseTable.at(0).isBought);
    EXPECT_FALSE(user()->openLevelDialog);
    EXPECT_EQ(popup->levelNumber, 3);
}

TEST_F(StartBattleLayerTest, ALevelWithoutConfigurationIsNeverPlayedWithAnothersConfiguration) {
    // Puts the configuration of level 2 in hand first. Without this the null check below would
    // pass even if opening level 20 left an earlier configuration in place.
    playLevel(2);
    // Gives level 20 a progress record but no configuration, so the missing configuration is the
    // sole reason for refusing. Its 4 moves must also survive the opening.
    user()->cpStateList.resize(20);
    user()->cpStateList.at(19).step = 4;
    popup = openPopup(20);
    EXPECT_EQ(user()->curLevelConfig, nullptr);
    EXPECT_TRUE(logged("no configuration of level 20"));
    EXPECT_EQ(user()->cpStateList.at(19).step, 4);
    EXPECT_TRUE(popup->levelPanel->getChildByName("FileNode_2")->getChildren().empty());

    clickWidget("btn_KS");
    step();
    // The full 30 stamina shows that the refusal comes before the charge. A start that charged
    // first would leave 25.
    EXPECT_EQ(user()->loveNum, 30);
    EXPECT_FALSE(runningBattle());
    EXPECT_TRUE(logged("the battle is not started"));
    EXPECT_TRUE(hostArgs("setbattleState").empty());
}

// Offer taps, then the back button: gold, spentGold and the refund, read back after a restart.
struct OfferCase {
    const char* name;
    // Positions in offers(), tapped in this order. Tapping the same position again takes the
    // purchase back.
    std::vector<size_t> taps;
    // Counted from a purse of 1000. While the popup is open, goldAfter and spentAfter add up to
    // 1000 in each case.
    int goldAfter;
    int spentAfter;
};

class OfferTaps : public StartBattleLayerTest, public ::testing::WithParamInterface<OfferCase> {};

// Follows gold through purchase, cancelling and a restart. The charged balance is saved while the
// popup is still open, so the refund has to reach the save file as well as memory; otherwise the
// restart would bring back the lower amount.
TEST_P(OfferTaps, ChargeAndRefundExactly) {
    const OfferCase& c = GetParam();
    user()->goldNum = 1000;
    LoadingSaveData::getInstance()->saveCommonInfo();
    popup = openPopup(1, offers());
    for (size_t i : c.taps) tapOffer(i);
    EXPECT_EQ(user()->goldNum, c.goldAfter);
    EXPECT_EQ(popup->spentGold, c.spentAfter);
    // The store, opened from here, saved the charged balance meanwhile.
    LoadingSaveData::getInstance()->saveCommonInfo();

    clickWidget("btn_FH");
    // Two frames are not enough to finish closing, so the next two taps hit a popup on its way
    // out. A second refund would lift the gold above 1000, and a purchase would drop it below.
    step(2);
    clickWidget("btn_FH");  // during the closing animation
    tapOffer(0);
    EXPECT_EQ(user()->goldNum, 1000);
    stepSeconds(0.3);
    EXPECT_TRUE(onScene<StartBattleLayer>().empty());
    restart();
    EXPECT_EQ(user()->goldNum, 1000);
}

// BuyBothUnbuyOne traced: 1000 - 300 - 200 leaves 500, then taking back the first offer returns
// 300. That gives 800 gold with 200 spent, and the back button refunds just those 200.
INSTANTIATE_TEST_SUITE_P(Offers, OfferTaps,
                         ::testing::Values(OfferCase{"BuyOne", {0}, 700, 300}, OfferCase{"BuyBoth", {0, 1}, 500, 500},
                                           OfferCase{"BuyAndUnbuy", {0, 0}, 1000, 0},
                                           OfferCase{"BuyBothUnbuyOne", {0, 1, 0}, 800, 200},
                                           OfferCase{"Nothing", {}, 1000, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartBattleLayerTest, TheBoughtLabelIsMadeOnceThenShownOrHidden) {
    user()->goldNum = 1000;
    popup = openPopup(1, offers());
    tapOffer(0);
    eng::Node* panel = cellPanel(0);
    auto* label = dynamic_cast<eng::Label*>(panel->getChildByTag(StartBattleLayer::kBoughtLabelTag));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "已购买");
    EXPECT_EQ(label->getHorizontalAlignment(), eng::Label::HAlignment::Left);
    EXPECT_EQ(label->getVerticalAlignment(), eng::Label::VAlignment::Top);
    EXPECT_EQ(label->getTextColor(), (eng::Color4B{248, 236, 193, 255}));
    EXPECT_TRUE(shown("Image_XZ"));
    EXPECT_FALSE(eng::ui::find<eng::ui::Text>(panel, "Text_JB")->isVisible());

    // The second tap undoes the purchase: the label is hidden rather than removed, and the price
    // text returns. The third tap must show the same label again.
    tapOffer(0);
    EXPECT_FALSE(label->isVisible());
    EXPECT_TRUE(eng::ui::find<eng::ui::Text>(panel, "Text_JB")->isVisible());
    tapOffer(0);
    EXPECT_TRUE(label->isVisible());
    size_t labels = 0;
    // The comparison adds 0 or 1 for each child, so this counts the nodes carrying the label tag.
    // A label made anew on each purchase would give 2.
    for (eng::Node* child : panel->getChildren()) labels += child->getTag() == StartBattleLayer::kBoughtLabelTag;
    EXPECT_EQ(labels, 1u);
}

TEST_F(StartBattleLayerTest, AShortPurseOpensTheGoldTabAndAnUnusablePriceSellsNothing) {
    // 250 is below the first price of 300, so that price is red and a tap leads to the store. The
    // other two offers fail on their price text, not on the purse.
    user()->goldNum = 250;
    popup = openPopup(1, {{"item_15", "300", false}, {"item_15", "-50", false}, {"item_15", "abc", false}});
    auto* price = eng::ui::find<eng::ui::Text>(cellPanel(0), "Text_JB");
    EXPECT_EQ(price->getColor(), eng::Color3B::red());
    tapOffer(0);
    EXPECT_EQ(user()->storeTab, 3);
    eng::Node* store = scene()->getChildByTag(1002);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->getName(), "StoreInterface");
    EXPECT_EQ(store->getLocalZOrder(), 5);
    EXPECT_EQ(user()->goldNum, 250);

    // Taken as a number, "-50" would pass the purse check and add 50 gold. Both unusable prices
    // must leave the balance and spentGold untouched.
    tapOffer(1);
    tapOffer(2);
    EXPECT_EQ(user()->goldNum, 250);
    EXPECT_EQ(popup->spentGold, 0);
    EXPECT_TRUE(logged("offer item_15 has no usable price \"-50\""));
    EXPECT_TRUE(logged("offer item_15 has no usable price \"abc\""));

    // Gold from elsewhere recolours the prices.
    user()->goldNum = 400;
    // The balance was assigned directly, so this post is what tells the popup about it. With 400
    // gold the price of 300 is affordable again and turns white.
    post(Notify::DiamondAndGold);
    EXPECT_EQ(price->getColor(), eng::Color3B::white());
}

TEST_F(StartBattleLayerTest, OffersNoBattleUsesAreShownButAnswerComingSoonAndChargeNothing) {
    user()->goldNum = 20000;
    // The offers as the login installs them.
    popup = openPopup(1, {{"item_13", "9980", false}, {"item_14", "10000", false}, {"item_15", "12000", false}});
    EXPECT_EQ(cellXs("FileNode_4"), (std::vector<float>{-150, 0, 150}));
    // Covers item_13 and item_14 only. item_15 is the one offer here that a battle applies, and it
    // is bought after the loop.
    for (size_t i : {0u, 1u}) {
        SCOPED_TRACE(i);
        tapOffer(i);
        const std::vector<TipsLayer*> tips = onScene<TipsLayer>();
        ASSERT_EQ(tips.size(), 1u);
        EXPECT_EQ(tips[0]->messageIndex, TipsLayer::ComingSoon);
        EXPECT_EQ(tips[0]->messageText->getString(), "敬请期待");
        EXPECT_FALSE(user()->curLevelConfig->PurchaseTable.at(i).isBought);
        EXPECT_FALSE(eng::ui::find<eng::ui::Widget>(cellPanel(i), "Image_XZ")->isVisible());
        // Closes the tip before the next pass; otherwise the second tap would find two tips and
        // the size check would fail.
        clickWidget("btn_SY");
        step();
        EXPECT_TRUE(onScene<TipsLayer>().empty());
    }
    EXPECT_EQ(user()->goldNum, 20000);
    EXPECT_EQ(popup->spentGold, 0);
    tapOffer(2);
    // 20000 - 12000 = 8000. Had either of the first two offers charged as well, the balance would
    // be lower.
    EXPECT_EQ(user()->goldNum, 8000);
    clickWidget("btn_KS");
    step();
    EXPECT_TRUE(runningBattle());
    // The host hears of the bought item only, with no entry for the two offers that were refused.
    EXPECT_EQ(hostArgs("setLevel"), (std::vector<std::vector<std::string>>{{"item_15", "1"}}));
}

TEST_F(StartBattleLayerTest, FourStaminaOpensTheStaminaPopupOnly) {
    // One short of the price of a start, which is 5: other tests here go from 30 to 25 and from 5
    // to 0.
    user()->loveNum = 4;
    popup = openPopup(1);
    clickWidget("btn_KS");
    step();
    eng::Node* stamina = named("purchasePowLayer");
    ASSERT_NE(stamina, nullptr);
    EXPECT_EQ(stamina->getLocalZOrder(), 10);
    EXPECT_EQ(user()->loveNum, 4);
    EXPECT_FALSE(runningBattle());
    // The popup must stay open and usable, so that the player can buy stamina and press start
    // again.
    EXPECT_FALSE(popup->closing);
}

TEST_F(StartBattleLayerTest, StartChargesOnceSavesReportsAndRenewsTheReminder) {
    user()->goldNum = 1000;
    popup = openPopup(1, offers());
    tapOffer(1);
    clickWidget("btn_KS");
    // The second press and the offer tap come before the next frame, while the first start is
    // under way. Stamina must go from 30 to 25 and not to 20, and the gold stays at 1000 - 200 =
    // 800.
    clickWidget("btn_KS");
    tapOffer(0);
    EXPECT_EQ(user()->loveNum, 25);
    EXPECT_EQ(user()->goldNum, 800);
    step();
    EXPECT_TRUE(runningBattle());

    EXPECT_EQ(hostArgs("setbattleState"), (std::vector<std::vector<std::string>>{{"1", "0"}}));
    EXPECT_EQ(hostArgs("setLevel"), (std::vector<std::vector<std::string>>{{"item_15", "1"}}));
    EXPECT_EQ(hostArgs("cancelNotify").size(), 1u);
    ASSERT_EQ(hostArgs("addNoticfy").size(), 1u);
    EXPECT_EQ(hostArgs("addNoticfy")[0][0], "<<布拉莫大冒险>> 您的体力已满!");
    EXPECT_EQ(hostArgs("addNoticfy")[0][2], "1500");
    // Keeps only the four calls of interest and cuts each down to what follows its first dot.
    // Other host calls may come in between without breaking the comparison. The old reminder has
    // to be cancelled before the new one is added.
    std::vector<std::string> order;
    for (const std::string& call : bridgeCalls()) {
        if (call.find("setbattleState") != std::string::npos || call.find("setLevel") != std::string::npos ||
            call.find("Notify") != std::string::npos || call.find("Noticfy") != std::string::npos) {
            order.push_back(call.substr(call.find('.') + 1));
        }
    }
    EXPECT_EQ(order, (std::vector<std::string>{"setbattleState", "setLevel", "cancelNotify", "addNoticfy"}));
    // Reading the save back shows that both the stamina charge and the gold spent on the offer
    // were stored, not just held in memory.
    restart();
    EXPECT_EQ(user()->loveNum, 25);
    EXPECT_EQ(user()->goldNum, 800);
}

TEST_F(StartBattleLayerTest, FiveStaminaLeavesNoneAndRemindersOffCallNothing) {
    // The lowest amount that still allows a start: 5 - 5 = 0. A check for more than 5 would
    // wrongly open the stamina popup here.
    user()->setLoveNum(5);
    user()->isNotification = false;
    popup = openPopup(1);
    clickWidget("btn_KS");
    step();
    EXPECT_TRUE(runningBattle());
    EXPECT_EQ(user()->loveNum, 0);
    // With reminders switched off the cancel call is left out too, not just the new reminder.
    EXPECT_TRUE(hostArgs("cancelNotify").empty());
    EXPECT_TRUE(hostArgs("addNoticfy").empty());
    restart();
    EXPECT_EQ(user()->loveNum, 0);
}

// Goals of these codes, placed across the row; a negative code leaves its slot empty.
struct GoalCase {
    const char* name;
    // The goal codes in table order, which is also their order from left to right.
    std::vector<std::string> codes;
    std::vector<float> xs;
};

class GoalRow : public StartBattleLayerTest, public ::testing::WithParamInterface<GoalCase> {};

TEST_P(GoalRow, PlacesTheGoalsAcrossTheRow) {
    levelConfigureItem& level = *user()->levelConItemList.at(0);
    // Changes the listed level before the popup opens, because the popup works on a copy made at
    // that moment. Editing the list afterwards would not show in the row.
    level.ConditionTable.clear();
    for (const std::string& code : GetParam().codes) level.ConditionTable.push_back({code, "9", 0, false});
    popup = openPopup(1);
    EXPECT_EQ(cellXs("FileNode_2"), GetParam().xs);
}

// NegativeSkipped keeps the places of a three-goal row: the middle one, at 0, stays empty and the
// others remain at -125 and 125. Counting only the visible goals would move them to -75 and 75.
INSTANTIATE_TEST_SUITE_P(Goals, GoalRow,
                         ::testing::Values(GoalCase{"One", {"0"}, {0}}, GoalCase{"Two", {"0", "1"}, {-75, 75}},
                                           GoalCase{"Three", {"0", "1", "2"}, {-125, 0, 125}},
                                           GoalCase{"Four", {"0", "1", "2", "3"}, {-150, -50, 50, 150}},
                                           GoalCase{"NegativeSkipped", {"0", "-1", "2"}, {-125, 125}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartBattleLayerTest, GoalIconsAndOfferPlaces) {
    levelConfigureItem& level = *user()->levelConItemList.at(0);
    level.enemyId = "99";
    // Three ways to choose an icon: code 2 has its own picture, code 12 has none, and code 50 is
    // the boss goal, whose boss index 99 lies outside the list. The last two keep the picture the
    // cell came with.
    level.ConditionTable = {{"2", "5", 0, false}, {"12", "6", 0, false}, {"50", "1", 0, false}};
    popup = openPopup(1, {{"item_13", "300", false}, {"item_14", "200", false}});
    std::vector<std::string> icons, targets;
    for (eng::Node* cell : popup->levelPanel->getChildByName("FileNode_2")->getChildren()) {
        icons.push_back(eng::ui::find<eng::ui::ImageView>(cell, "Image_TJ")->getPicture());
        targets.push_back(eng::ui::find<eng::ui::TextBMFont>(cell, "fnt_TJ")->getString());
    }
    // The cell's own picture stays for a code without icon and a boss outside the list.
    EXPECT_EQ(icons, (std::vector<std::string>{"stone3_1.png", "stone1_1.png", "stone1_1.png"}));
    EXPECT_EQ(targets, (std::vector<std::string>{"5", "6", "1"}));
    // Offers take fixed places starting from the left, so two of them sit at -150 and 0. Goals
    // behave differently: two goals are centred at -75 and 75.
    EXPECT_EQ(cellXs("FileNode_4"), (std::vector<float>{-150, 0}));
    EXPECT_EQ(eng::ui::find<eng::ui::ImageView>(cellPanel(1), "Image_DJ")->getPicture(), "item_14.png");
}

TEST_F(StartBattleLayerTest, ThreeOffersSitAtTheLeftTheCentreAndTheRight) {
    popup = openPopup(1, {{"item_13", "1", false}, {"item_14", "1", false}, {"item_15", "1", false}});
    EXPECT_EQ(cellXs("FileNode_4"), (std::vector<float>{-150, 0, 150}));
}

// Hero buttons and the finger: the state at opening and after a tap on a hero button.
struct HeroCase {
    const char* name;
    // The furthest level reached, which decides how many heroes are unlocked, while level is the
    // one the popup opens for. The finger depends on both.
    int openLevel;
    int level;
    int index;
    const char* tapAfter;  // "" for none
    bool nextShown;
    bool previousShown;
    int fingerShown;  // -1 no finger at all
};

class HeroButtons : public StartBattleLayerTest, public ::testing::WithParamInterface<HeroCase> {};

TEST_P(HeroButtons, FollowTheUnlockedHeroes) {
    const HeroCase& c = GetParam();
    user()->openLevel = c.openLevel;
    user()->curSelectLeadIndex = c.index;
    // Provides progress records up to level 14, enough for the highest level opened in these
    // cases, 11.
    user()->cpStateList.resize(14);
    popup = openPopup(c.level);
    // Remembered only to compare addresses after the tap. The old figure may be gone by then, so
    // it must not be dereferenced.
    heroSprite* before = popup->heroFigure;
    if (*c.tapAfter) clickWidget(c.tapAfter);
    EXPECT_EQ(shown("btn_XZ1"), c.nextShown);
    EXPECT_EQ(shown("btn_XZ0"), c.previousShown);
    if (c.fingerShown < 0) {
        EXPECT_EQ(popup->fingerHint, nullptr);
    } else {
        ASSERT_NE(popup->fingerHint, nullptr);
        EXPECT_EQ(popup->fingerHint->isVisible(), c.fingerShown == 1);
    }
    if (*c.tapAfter) {
        EXPECT_NE(popup->heroFigure, before);
        eng::Node* panel = popup->levelPanel->getChildByName("Panel_1");
        // Looking up by tag must find the new figure. If the old one were still attached under the
        // same tag, the lookup could return that one instead.
        EXPECT_EQ(panel->getChildByTag(StartBattleLayer::kFigureTag), popup->heroFigure);
        const int index = user()->curSelectLeadIndex;
        EXPECT_EQ(eng::ui::find<eng::ui::Text>(panel, "Text_MZ1")->getString(),
                  user()->leadCharList.at(static_cast<size_t>(index)).curInfo.name);
    }
}

// The cases bracket the unlocking: at level 5 there is no second hero, at 6 there is, and at 11
// the third joins. When the furthest level is opened with a next hero available, a finger exists
// and follows the next button. OlderLevel opens level 3 with 12 reached and gets no finger,
// although the next button shows.
INSTANTIATE_TEST_SUITE_P(
    Heroes, HeroButtons,
    ::testing::Values(HeroCase{"LockedSecondHero", 5, 5, 0, "", false, false, -1},
                      HeroCase{"SecondHeroUnlocked", 6, 6, 0, "", true, false, 1},
                      HeroCase{"SwitchedToTheSecondHero", 6, 6, 0, "btn_XZ1", false, true, 0},
                      HeroCase{"ThirdHeroUnlocked", 11, 11, 1, "", true, true, 1},
                      HeroCase{"SwitchedToTheThirdHero", 11, 11, 1, "btn_XZ1", false, true, 0},
                      HeroCase{"BackToTheFirstHero", 11, 11, 1, "btn_XZ0", true, false, 1},
                      HeroCase{"OlderLevel", 12, 3, 2, "btn_XZ0", true, true, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartBattleLayerTest, TheRecommendedHeroNamesKnownHeroesOnly) {
    user()->levelConItemList.at(0)->recommand = "1";
    user()->levelConItemList.at(1)->recommand = "3";
    popup = openPopup(1);
    EXPECT_EQ(eng::ui::find<eng::ui::Text>(popup->levelPanel, "Text_MB2")->getString(), "小飞");
    // Removes the first popup so that the second one stands alone. An unknown hero must leave the
    // text empty, not show a placeholder or the name seen before.
    popup->removeFromParent(true);
    popup = openPopup(2);
    EXPECT_EQ(eng::ui::find<eng::ui::Text>(popup->levelPanel, "Text_MB2")->getString(), "");
}

}  // namespace
