/*
 * Opens the battle's popups over the scene and checks what they show, when they close and what
 * they leave behind. Each test first sets up the level or user data, then creates the popup from
 * it, and then moves time on or clicks widgets by name. Screens opened by name, such as the defeat
 * screen, are read from the fixture's record. Tests that loop over several cases take the popup
 * off the scene before the next round, so that lookups by type or name find only the current one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BattleFixture.h"
#include "Data/SQLManager.h"
#include "UI/AddFiveStepLayer.h"
#include "UI/BattleTipsNode.h"
#include "UI/EnemyDescTips.h"
#include "UI/battleUpNode.h"
#include "UI/itemListDescription.h"
#include "UI/itemListDescriptionLayer.h"
#include "engine/core/Label.h"
#include "engine/io/KeyValueStore.h"
#include "engine/media/SkeletonAnimation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Find.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"

namespace {

using battletest::BattleFixture;
using battletest::Opened;

class PopupsTest : public BattleFixture {
protected:
    // Returns the popup it was given, so a create call can be wrapped in it. A null popup is
    // recorded as a failure but not added, and tests that go on to use the pointer assert on it
    // again.
    template <class T>
    T* open(T* popup, int z = 20) {
        EXPECT_NE(popup, nullptr);
        if (popup) scene()->addChild(popup, z);
        return popup;
    }

    // A button under the popups, counting its clicks.
    eng::ui::Button* buttonBeneath(int& clicks) {
        auto* button = eng::ui::Button::create();
        // Content adaptation would size the button from its picture. With it off, the 750 by 1334
        // set below holds and, centred on 375, 667, covers the whole screen.
        button->setIgnoreContentAdaptWithSize(false);
        button->setContentSize(eng::Size(750, 1334));
        button->setPosition(375, 667);
        // The counter is captured by reference, so the button must be off the scene before the
        // caller's variable ends; the looping tests remove it each round for that reason.
        button->addClickEventListener([&clicks](eng::Ref*) { ++clicks; });
        scene()->addChild(button, 0);
        return button;
    }
};

// ---- goal banner ----

TEST_F(PopupsTest, BannerShowsTheGoalsThenLeaves) {
    levelConfigureItem& level = playLevel(3);
    const enemyInfo* boss = user()->bossOfLevel(level);
    ASSERT_NE(boss, nullptr);
    BattleTipsNode* banner = open(BattleTipsNode::create());
    auto icon = [&](int k) { return eng::ui::find<eng::ui::ImageView>(banner, "Image_DJ" + std::to_string(k)); };
    auto count = [&](int k) { return eng::ui::find<eng::ui::TextBMFont>(banner, "fnt_DJ" + std::to_string(k)); };
    // Level 3 has one ordinary goal, twelve of the first picture. The boss takes the next free row
    // with its "_fight" picture, and the rows after it stay hidden.
    EXPECT_EQ(icon(1)->getPicture(), "xue1.png");
    EXPECT_EQ(count(1)->getString(), "12");
    EXPECT_EQ(icon(2)->getPicture(), boss->picStr + "_fight.png");
    EXPECT_TRUE(icon(2)->isVisible());
    EXPECT_FALSE(icon(3)->isVisible());
    EXPECT_FALSE(count(4)->isVisible());
    // Together with the 0.15 below this brackets the moment the banner leaves: still there at 2.4
    // seconds, gone by 2.55.
    stepSeconds(2.4);
    EXPECT_EQ(onScene<BattleTipsNode>().size(), 1u);
    stepSeconds(0.15);
    EXPECT_TRUE(onScene<BattleTipsNode>().empty());
}

TEST_F(PopupsTest, BannerRows) {
    struct Case {
        // Each goal is a pair of texts, the second being its count.
        std::vector<std::pair<std::string, std::string>> goals;
        std::vector<bool> shown;
    };
    // The last case has two goals, but the second has an empty count and gets no row. The second
    // case fills all four rows.
    for (const Case& c : std::vector<Case>{
             {{{"0", "15"}}, {true, false, false, false}},
             {{{"0", "15"}, {"40", "3"}, {"7", "4"}, {"23", "9"}}, {true, true, true, true}},
             {{{"0", "15"}, {"40", ""}}, {true, false, false, false}},
         }) {
        customLevel(10, c.goals);
        BattleTipsNode* banner = open(BattleTipsNode::create());
        for (size_t k = 0; k < 4; ++k) {
            const std::string n = std::to_string(k + 1);
            EXPECT_EQ(banner->findDescendant("Image_DJ" + n)->isVisible(), c.shown[k]) << c.goals.size() << " goals, row " << n;
            EXPECT_EQ(banner->findDescendant("fnt_DJ" + n)->isVisible(), c.shown[k]);
        }
        banner->removeFromParent();
    }
    // Without a level in hand the file's own first row shows, and it leaves all the same.
    user()->curLevelConfig.reset();
    open(BattleTipsNode::create());
    stepSeconds(2.55);
    EXPECT_TRUE(onScene<BattleTipsNode>().empty());
}

// ---- boss description ----

struct KindCase {
    // Written into the boss's desc before the popup is created.
    int kind;
    // The kind whose layout is used; it differs from kind when that kind has no layout.
    int shownKind;
    std::string description;  // the row's text, or empty
    std::string skill;
};

TEST_F(PopupsTest, DescriptionByBossKind) {
    // Kinds 0 and 9 fall back to layout 1 but not to its texts: both description and skill stay
    // empty, so a boss is never described as another one.
    const std::vector<KindCase> cases = {
        {0, 1, "", ""},
        {1, 1, "机甲玩具会把珠盘上的高级零食变回普通零食，要抓紧时间使用它们！", "每4个回合将珠盘上消除1个高级零食"},
        {4, 4, "大K会推来购物车，把零食牢牢困住。", "每4个回合珠盘上随机生成1个购物车"},
        {9, 1, "", ""},
    };
    for (const KindCase& c : cases) {
        levelConfigureItem& level = playLevel(2);
        // enemyId is text and serves as a zero-based index into the enemy list. The entry is
        // changed in place, so this has to happen before the popup reads it.
        enemyInfo& boss = user()->enemyInfoList.at(static_cast<size_t>(std::stoi(level.enemyId)));
        boss.desc = c.kind;
        // These two numbers end up in the skill text: 4 as the rounds between uses and 1 as how
        // many pieces are affected.
        boss.SkillTable = {4, 1};
        boss.hp = 3000;
        int clicks = 0;
        eng::ui::Button* beneath = buttonBeneath(clicks);
        EnemyDescTips* tips = open(EnemyDescTips::create());
        ASSERT_NE(tips, nullptr);
        EXPECT_EQ(tips->shownKind, c.shownKind) << "kind " << c.kind;
        EXPECT_EQ(tips->desText, c.description) << "kind " << c.kind;
        auto* skill = eng::ui::find<eng::ui::Text>(tips, "Text_JN");
        // desText is already chosen at this point, but the skill and hit-point parts are still
        // hidden; they are read again after 1.1 seconds.
        EXPECT_FALSE(skill->isVisible());
        EXPECT_FALSE(tips->findDescendant("Image_XL")->isVisible());
        stepSeconds(1.1);
        EXPECT_TRUE(skill->isVisible());
        EXPECT_EQ(skill->getString(), c.skill) << "kind " << c.kind;
        EXPECT_EQ(eng::ui::find<eng::ui::Text>(tips, "Text_XL")->getString(), "3000");
        EXPECT_EQ(eng::ui::find<eng::ui::Text>(tips, "Text_JJ")->getString(), c.description);
        // Taps anywhere else go nowhere.
        tap({40, 40});
        // The middle of the screen is also the middle of the button beneath, so a count of 0 shows
        // that the popup holds the touch back.
        tap({375, 667});
        EXPECT_EQ(clicks, 0) << "kind " << c.kind;
        clickWidget("btn_FH");
        EXPECT_TRUE(onScene<EnemyDescTips>().empty());
        // Closing this popup plays no sound, unlike the moves offer, where clicks play
        // "Button01.MP3".
        EXPECT_TRUE(playedEffects().empty());
        beneath->removeFromParent();
    }
    // One entry each for kinds 0 and 9; kinds 1 and 4 have layouts and log nothing.
    EXPECT_EQ(log().count("has no layout"), 2u);
}

TEST_F(PopupsTest, DescriptionWithoutBoss) {
    // A level made of plain goals has no boss, so layout 1 is shown with an empty skill text and
    // the skill picture hidden.
    customLevel(10, {{"0", "5"}});
    EnemyDescTips* tips = open(EnemyDescTips::create());
    ASSERT_NE(tips, nullptr);
    EXPECT_EQ(tips->shownKind, 1);
    stepSeconds(1.2);
    EXPECT_EQ(eng::ui::find<eng::ui::Text>(tips, "Text_JN")->getString(), "");
    EXPECT_FALSE(tips->findDescendant("Image_JN")->isVisible());
}

// ---- extra-moves offer ----

class MovesOfferTest : public PopupsTest {
protected:
    void SetUp() override {
        PopupsTest::SetUp();
        // The level has a single move, which is why the tests see stepNum at 1 before a purchase
        // and 6 after it.
        customLevel(1, {{"0", "5"}});
        panel = battleUpNode::create();
        // A fatal failure in SetUp keeps the test body from running, so the tests use panel
        // without checking it.
        ASSERT_NE(panel, nullptr);
        scene()->addChild(panel, 15);
    }
    battleUpNode* panel = nullptr;
};

TEST_F(MovesOfferTest, TwentyDiamondsBuyFiveMoves) {
    // One diamond short: the click takes nothing and adds no moves, the offer stays open and its
    // countdown goes on from 15 to 14.
    user()->setDiamondNum(19);
    AddFiveStepLayer* offer = open(AddFiveStepLayer::create(), 20);
    clickWidget("btn_KS_2");
    EXPECT_EQ(user()->getDiamondNum(), 19);
    EXPECT_EQ(onScene<AddFiveStepLayer>().size(), 1u);
    EXPECT_EQ(panel->stepNum, 1);
    stepSeconds(1);
    EXPECT_EQ(offer->secondsLabel->getString(), "14");

    // Exactly the price is enough: 20 - 20 = 0 diamonds and 1 + 5 = 6 moves, bought through the
    // same offer that turned down the first click.
    user()->setDiamondNum(20);
    clickWidget("btn_KS_2");
    EXPECT_EQ(user()->getDiamondNum(), 0);
    EXPECT_EQ(panel->stepNum, 6);
    EXPECT_TRUE(onScene<AddFiveStepLayer>().empty());
    // Two sounds for two clicks, so the refused one is heard as well.
    EXPECT_EQ(playedEffects(), std::vector<std::string>(2, "Button01.MP3"));
    // The spend is stored at once.
    eng::KeyValueStore::reset();
    SQLManager::getInstance()->closeDataBase();
    UserData::resetForTests();
    LoadingSaveData::getInstance()->loadSavedState();
    EXPECT_EQ(user()->getDiamondNum(), 0);
}

TEST_F(MovesOfferTest, TheCountdownLosesTheBattle) {
    AddFiveStepLayer* offer = open(AddFiveStepLayer::create(), 20);
    EXPECT_EQ(offer->secondsLabel->getString(), "15");
    // 14.9 and then 0.2 seconds bracket the 15-second limit: the offer is still open before it,
    // and at 15.1 it has given way to the defeat screen.
    stepSeconds(14.9);
    EXPECT_EQ(onScene<AddFiveStepLayer>().size(), 1u);
    EXPECT_TRUE(opened().empty());
    stepSeconds(0.2);
    EXPECT_TRUE(onScene<AddFiveStepLayer>().empty());
    EXPECT_EQ(opened(), (std::vector<Opened>{{"balanceFailureLayer", 30}}));
    // A later out-of-moves round opens no second end screen.
    post(Notify::step);
    post(Notify::cmd_oneroundover);
    post(Notify::cmd_oneroundover);
    EXPECT_EQ(opened(), (std::vector<Opened>{{"balanceFailureLayer", 30}}));
}

TEST_F(MovesOfferTest, ClosingLosesTheBattle) {
    open(AddFiveStepLayer::create(), 20);
    // Declining ends the battle at once, without waiting for the countdown.
    clickWidget("btn_FH");
    EXPECT_TRUE(onScene<AddFiveStepLayer>().empty());
    EXPECT_EQ(opened(), (std::vector<Opened>{{"balanceFailureLayer", 30}}));
}

// ---- item introductions ----

TEST_F(PopupsTest, DemonstrationToggle) {
    itemListDescriptionLayer* help = open(itemListDescriptionLayer::create(), 1000);
    ASSERT_NE(help, nullptr);
    ASSERT_EQ(help->itemButtons.size(), 8u);
    auto buttonOf = [&](int item) {
        return eng::ui::find<eng::ui::Button>(help->scrollView->getChildByTag(item), "Button_1");
    };
    // Rows are tagged with the item number, 3 to 10, while the demos are stored from 0: item 5 is
    // demo 2.
    auto demoOf = [&](int item) { return help->itemDemos[static_cast<size_t>(item - 3)]; };
    auto playing = [&](int item) {
        // A skeleton with nothing on track 0 has no entry, which is reported as an empty name,
        // meaning not playing.
        eng::TrackEntry* entry = demoOf(item)->getCurrent(0);
        return entry ? entry->getAnimationName() : std::string();
    };
    // Eight rows from 2065 down to 140 stand 275 apart, item 3 at the top.
    EXPECT_EQ(help->scrollView->getChildByTag(3)->getPositionY(), 2065);
    EXPECT_EQ(help->scrollView->getChildByTag(10)->getPositionY(), 140);
    for (int item = 3; item <= 10; ++item) EXPECT_EQ(playing(item), "");

    ASSERT_TRUE(buttonOf(5)->performClick());
    EXPECT_EQ(playing(5), "animation1");
    EXPECT_TRUE(demoOf(5)->getCurrent(0)->getLoop());
    EXPECT_FALSE(buttonOf(5)->isVisible());
    for (int item : {3, 4, 6, 7, 8, 9, 10}) {
        EXPECT_TRUE(buttonOf(item)->isVisible()) << item;
        EXPECT_EQ(playing(item), "") << item;
    }
    // Only one demonstration plays at a time: starting item 3 clears the track of item 5 and
    // brings its button back. The animation name differs by item, "animation2" here and
    // "animation1" for item 5.
    ASSERT_TRUE(buttonOf(3)->performClick());
    EXPECT_EQ(playing(3), "animation2");
    EXPECT_EQ(playing(5), "");
    EXPECT_TRUE(buttonOf(5)->isVisible());
    EXPECT_FALSE(buttonOf(3)->isVisible());

    clickWidget("btn_SX");
    EXPECT_TRUE(onScene<itemListDescriptionLayer>().empty());
    EXPECT_EQ(playedEffects(), std::vector<std::string>(3, "Button01.MP3"));
}

TEST_F(PopupsTest, AnItemMissingFromTheCatalogueHasEmptyTexts) {
    // The row is removed before the layer is created, since that is when the missing item has to
    // be noticed.
    std::erase_if(user()->itemConfigList, [](const ItemDetailConfigure& row) { return row.itemId == "item_7"; });
    itemListDescriptionLayer* help = open(itemListDescriptionLayer::create(), 1000);
    ASSERT_NE(help, nullptr);
    auto name = [&](int item) {
        return eng::ui::find<eng::ui::Text>(help->scrollView->getChildByTag(item), "Text_MC")->getString();
    };
    EXPECT_EQ(name(7), "");
    // The neighbours keep their own names, so texts are matched by item id; going by position
    // would shift the names after the gap.
    EXPECT_EQ(name(8), "彩虹糖");
    EXPECT_EQ(name(6), "交换手套");
    EXPECT_EQ(log().count("\"item_7\" is not in the item catalogue"), 1u);
}

TEST_F(PopupsTest, LevelOffersStandAboveTheFooter) {
    struct Case {
        size_t offers;
        std::vector<float> rowY;  // offer 1 first
    };
    // Rows stand 275 apart above the footer at 90: 365, 640 and 915, with the first offer on top.
    // Without offers only the footer is left, at the same height.
    for (const Case& c : std::vector<Case>{{3, {915, 640, 365}}, {0, {}}}) {
        levelConfigureItem& level = playLevel(2);
        level.PurchaseTable.resize(c.offers);
        int clicks = 0;
        eng::ui::Button* beneath = buttonBeneath(clicks);
        itemListDescription* help = open(itemListDescription::create(), 100);
        ASSERT_NE(help, nullptr);
        const std::vector<eng::Node*>& rows = help->scrollView->getChildren();
        ASSERT_EQ(rows.size(), c.offers + 1);
        for (size_t i = 0; i < c.offers; ++i) {
            // Offers are tagged from 0 in table order. The footer has no tag, which is how it is
            // told apart further down.
            eng::Node* row = help->scrollView->getChildByTag(static_cast<int>(i));
            ASSERT_NE(row, nullptr);
            EXPECT_FLOAT_EQ(row->getPositionY(), c.rowY[i]);
            EXPECT_FALSE(row->findDescendant("Text_NR1")->isVisible());
        }
        if (c.offers > 0) {
            eng::Node* first = help->scrollView->getChildByTag(0);
            EXPECT_EQ(eng::ui::find<eng::ui::ImageView>(first, "Image_DJ")->getPicture(), "item_13.png");
            EXPECT_EQ(eng::ui::find<eng::ui::Text>(first, "Text_MC")->getString(), "开局加分");
        }
        eng::Node* footer = nullptr;
        for (eng::Node* row : rows) {
            if (row->getTag() == eng::kInvalidTag) footer = row;
        }
        ASSERT_NE(footer, nullptr);
        EXPECT_FLOAT_EQ(footer->getPositionY(), 90);
        // The footer shows its text and hides the item picture, while the offer rows keep that
        // same text hidden.
        EXPECT_TRUE(footer->findDescendant("Text_NR1")->isVisible());
        EXPECT_FALSE(footer->findDescendant("Image_DJ")->isVisible());
        // The full-screen panel takes the taps meant for the screen beneath.
        tap({40, 40});
        EXPECT_EQ(clicks, 0);
        help->removeFromParent();
        beneath->removeFromParent();
    }
}

}  // namespace
