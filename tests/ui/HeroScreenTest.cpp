#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Data/LoadingSaveData.h"
#include "Data/TipsLayer.h"
#include "UI/heroSprite.h"
#include "UI/leadingCharacterLayer.h"
#include "engine/core/Label.h"
#include "engine/core/Random.h"
#include "engine/io/FileUtils.h"
#include "engine/media/SkeletonAnimation.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"
#include "support/NotificationRecorder.h"
#include "UiTest.h"

namespace {

// Three rows per hero: level k attacks 10 + 5 (k - 1), costs 100 k to leave, skill {3, k + 1}.
leadCharacter fixtureHero(int level) {
    leadCharacter hero;
    // The level is not clamped to the three rows, which lets the bad-record test build heroes at
    // level 0 or -3.
    hero.curInfo.curLevel = level;
    for (int k = 1; k <= 3; ++k) {
        leadCharacterInfo row;
        row.level = k;
        // Worked for k = 2: attack 15, fraction 1.5, gold 3.0, cost 200 and skill {3, 3}. Many
        // expected values below come from this row or from its difference to the first.
        row.AttackPow = 10 + 5 * (k - 1);
        row.fractionAdd = 1.0 + 0.5 * (k - 1);
        row.goldAdd = 2.0 + 1.0 * (k - 1);
        row.ConsumeGold = 100 * k;
        row.skillTable = {3, k + 1};
        hero.lcInfoTable.push_back(row);
    }
    return hero;
}

// Starts each test with heroes at levels 1, 2 and 1, all three unlocked by open level 20, and with
// 1000 gold, enough for the first two level-ups at 100 and 200.
class HeroScreenTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The real hero screen over its stand-in; the screens it opens stay stand-ins.
        registerGameScreens();
        for (const std::string& name : uitest::kOtherScreens) {
            if (name != "leadingCharacterLayer") registerStandIn(name);
        }
        user()->leadCharList = {fixtureHero(1), fixtureHero(2), fixtureHero(1)};
        user()->openLevel = 20;
        user()->goldNum = 1000;
        user()->diamondNum = 7;
        // Whatever this stores, it is not the LeadCharLevel key, which the close test expects to
        // be absent when no level-up was made.
        LoadingSaveData::getInstance()->saveLeadCharItem();
    }

    leadingCharacterLayer* open() {
        // Creating by name goes through the factory, so SetUp must have registered the screen. The
        // cast also yields null if another type is registered under that name.
        screen = dynamic_cast<leadingCharacterLayer*>(ScreenFactory::instance().create("leadingCharacterLayer"));
        EXPECT_NE(screen, nullptr);
        if (screen) scene()->addChild(screen, 1, leadingCharacterLayer::kScreenTag);
        return screen;
    }
    template <class T = eng::Node>
    T* panelWidget(const std::string& name) const {
        // The search starts at the hero panel because names such as fnt_JB also occur in the top
        // bar, where they show something else.
        return eng::ui::find<T>(screen->heroPanel, name);
    }
    eng::ui::Button* button(const std::string& name) const { return eng::ui::find<eng::ui::Button>(screen, name); }
    std::string stat(const char* name) const { return panelWidget<eng::ui::Text>(name)->getString(); }
    std::string topGold() const {
        return eng::ui::find<eng::ui::TextBMFont>(screen->upNode, "fnt_JB")->getString();
    }
    // Returns the texts in child order, so the expected lists below also fix the order attack,
    // fraction, gold.
    std::vector<std::string> increments() const {
        std::vector<std::string> texts;
        for (eng::Node* child : screen->heroPanel->getChildren()) {
            if (child->getTag() != leadingCharacterLayer::kIncrementTag) continue;
            if (auto* label = dynamic_cast<eng::Label*>(child)) texts.push_back(label->getString());
        }
        return texts;
    }
    // An empty string stands for a missing figure, skeleton or running track. A check that the
    // name differs from action_1 therefore also passes when there is no figure.
    std::string figureAnimation() const {
        auto* figure = dynamic_cast<heroSprite*>(screen->heroPanel->getChildByTag(leadingCharacterLayer::kFigureTag));
        if (!figure || !figure->getSkeletonChild() || !figure->getSkeletonChild()->getCurrent(0)) return "";
        return figure->getSkeletonChild()->getCurrent(0)->getAnimationName();
    }
    size_t effectsNamed(const std::string& name) const {
        size_t n = 0;
        for (eng::Node* child : screen->heroPanel->getChildren()) {
            auto* effect = dynamic_cast<eng::SkeletonAnimation*>(child);
            // The condition adds 1 or 0; a child that is not a skeleton fails the cast and
            // short-circuits before its file name is read.
            n += effect && effect->getSkeletonFile() == name + ".json";
        }
        return n;
    }

    // Not reset when a screen is removed, so loops call open again before they use it.
    leadingCharacterLayer* screen = nullptr;
};

TEST_F(HeroScreenTest, OpensOnTheFirstHeroWithItsFigureStatsAndBars) {
    // Set before open so that the first display already uses row 2: attack 10 + 5 = 15 and a cost
    // of 200.
    user()->leadCharList[0].curInfo.curLevel = 2;
    open();
    EXPECT_EQ(screen->selectedHero, 0);
    EXPECT_FALSE(button("btn_BL")->isVisible());
    EXPECT_TRUE(panelWidget("Image_BL")->isVisible());
    EXPECT_FALSE(panelWidget("Image_XF")->isVisible());
    EXPECT_EQ(stat("Text_LV1"), "2");
    EXPECT_EQ(stat("Text_GJL0"), "15");
    EXPECT_EQ(stat("Text_FSJC"), "1.5%");
    EXPECT_EQ(stat("Text_JBJC"), "3.0%");
    EXPECT_EQ(stat("Text_HHJS"), "每3个回合随机将珠盘上3个普通零食变为高级零食");
    EXPECT_EQ(panelWidget<eng::ui::TextBMFont>("fnt_JB")->getString(), "200");
    // Yellow because 1000 gold covers the cost of 200; the test with 50 gold expects red.
    EXPECT_EQ(panelWidget("fnt_JB")->getColor(), eng::Color3B(255, 255, 0));
    EXPECT_EQ(topGold(), "1000") << "the bar's own gold label, not the cost of the panel";
    EXPECT_EQ(eng::ui::find<eng::ui::TextBMFont>(screen->upNode, "fnt_ZS")->getString(), "7");
    EXPECT_TRUE(increments().empty()) << "no increments before the first level-up";

    auto* figure = dynamic_cast<heroSprite*>(screen->heroPanel->getChildByTag(leadingCharacterLayer::kFigureTag));
    ASSERT_NE(figure, nullptr);
    EXPECT_EQ(figure->heroType, 1);
    EXPECT_EQ(figure->getSkeletonChild()->getScale(), 2.2f);
    EXPECT_EQ(figureAnimation(), "action_5");
    // The greeting animation must have a follow-up queued behind it, blended in over 0.2 s.
    ASSERT_NE(figure->getSkeletonChild()->getCurrent(0)->getNext(), nullptr);
    EXPECT_EQ(figure->getSkeletonChild()->getCurrent(0)->getNext()->getMixDuration(), 0.2f);
    ASSERT_NE(screen->selectionMarker, nullptr);
    EXPECT_EQ(screen->selectionMarker->getPosition(), panelWidget("Image_BL")->getPosition() + eng::Vec2(99, 129));

    // Modal: a touch anywhere away from the buttons is its own.
    tap(eng::Vec2(700, 600));
    // The factory products are recorded in made, so an empty list shows that the tap opened no
    // other screen.
    EXPECT_TRUE(made.empty());
}

TEST_F(HeroScreenTest, HeroesUnlockPastLevelsFiveAndTen) {
    struct Case {
        int openLevel;
        bool second;
        bool third;
    };
    // The values lie on both sides of each limit: 5 keeps the second hero locked and 6 opens it,
    // 10 keeps the third locked and 11 opens it.
    for (const Case& c : {Case{5, false, false}, Case{6, true, false}, Case{10, true, false}, Case{11, true, true}}) {
        SCOPED_TRACE(c.openLevel);
        user()->openLevel = c.openLevel;
        open();
        eng::ui::Button* second = button("btn_XF");
        eng::ui::Button* third = button("btn_LB");
        EXPECT_EQ(second->isEnabled(), c.second);
        EXPECT_EQ(third->isEnabled(), c.third);
        // Comparing two truth values demands the locked picture exactly when the hero is locked,
        // and forbids it otherwise.
        EXPECT_EQ(second->getNormalPicture() == "btn_unpressed_zudedoz.png", !c.second);
        EXPECT_EQ(third->getNormalPicture() == "btn_unpressed_zodiv.png", !c.third);
        // performClick reports whether the click was delivered, so a disabled button returns false
        // and the selection stays at hero 0.
        EXPECT_EQ(second->performClick(), c.second);
        EXPECT_EQ(screen->selectedHero, c.second ? 1 : 0) << "a locked hero cannot be shown";
        screen->removeFromParent();
    }
}

TEST_F(HeroScreenTest, LevelUpPaysStoresAtOnceAndShowsIncrements) {
    open();
    // Created after open, so only posts caused by the level-ups are counted.
    testsupport::NotificationRecorder posts({"DiamondAndGold"});
    button("btn_SJ")->performClick();
    EXPECT_EQ(screen->curLevel, 2);
    EXPECT_EQ(user()->leadCharList[0].curInfo.curLevel, 2);
    // The cost comes from the row being left, level 1: 1000 - 100 = 900.
    EXPECT_EQ(user()->goldNum, 900);
    EXPECT_EQ(topGold(), "900");
    EXPECT_EQ(stat("Text_LV1"), "2");
    EXPECT_EQ(posts.count("DiamondAndGold"), 1u);
    EXPECT_EQ(playedEffects(), (std::vector<std::string>{"Button01.MP3", "levelup.MP3"}));
    // Differences between rows 2 and 1: 15 - 10, 1.5 - 1.0 and 3.0 - 2.0.
    EXPECT_EQ(increments(), (std::vector<std::string>{"+5", "+0.5%", "+1.0%"}));
    EXPECT_TRUE(button("btn_SJ")->isEnabled()) << "the sender is enabled again";

    // The increments rise, fade and go; the level-up effect goes 0.05 s after its end.
    EXPECT_EQ(effectsNamed("shengji-Add"), 1u);
    // Stops one frame before the effect's length plus its delay has passed, so the single step
    // after it pins the exact frame of removal.
    step(eng::Director::framesFor(1.0) + eng::Director::framesFor(0.05) - 1);
    EXPECT_EQ(effectsNamed("shengji-Add"), 1u);
    step();
    EXPECT_EQ(effectsNamed("shengji-Add"), 0u);
    EXPECT_TRUE(increments().empty());

    // A second level-up reaches the highest level.
    button("btn_SJ")->performClick();
    // Leaving level 2 costs 200: 900 - 200 = 700.
    EXPECT_EQ(user()->goldNum, 700);
    EXPECT_EQ(posts.count("DiamondAndGold"), 2u);
    EXPECT_FALSE(button("btn_SJ")->isVisible());

    // Stored with each level-up: a stop without closing the screen keeps both.
    restart();
    EXPECT_EQ(user()->goldNum, 700);
    ASSERT_EQ(user()->leadCharList.size(), 3u);
    EXPECT_EQ(user()->leadCharList[0].curInfo.curLevel, 3);
}

TEST_F(HeroScreenTest, TooLittleGoldChangesNothing) {
    // Below the first row's cost of 100, and set before open so that the cost label is coloured
    // from it.
    user()->goldNum = 50;
    open();
    EXPECT_EQ(panelWidget("fnt_JB")->getColor(), eng::Color3B(255, 0, 0));
    // Right after opening the button keeps its file's look and still takes a tap.
    EXPECT_TRUE(button("btn_SJ")->isTouchEnabled());
    testsupport::NotificationRecorder posts({"DiamondAndGold"});
    clickWidget("btn_SJ");
    EXPECT_EQ(screen->curLevel, 1);
    EXPECT_EQ(user()->goldNum, 50);
    EXPECT_FALSE(screen->upgraded);
    EXPECT_EQ(posts.count("DiamondAndGold"), 0u);
    EXPECT_EQ(playedEffects(), std::vector<std::string>{"Button01.MP3"});
    EXPECT_TRUE(tips().empty());
    // Once the bottom bar exists the look follows the gold.
    button("btn_XF")->performClick();
    button("btn_BL")->performClick();
    EXPECT_FALSE(button("btn_SJ")->isTouchEnabled());
    EXPECT_EQ(button("btn_SJ")->getNormalPicture(), "btn_normal_anniu01.png");
}

TEST_F(HeroScreenTest, HighestLevelShowsTipSevenAndTheMaximumLook) {
    // Level 3 is the last of the three fixture rows, so there is no next row to pay for.
    user()->leadCharList[0].curInfo.curLevel = 3;
    open();
    for (const char* name : {"fnt_JB", "Image_JB", "Image_JBBG"}) EXPECT_FALSE(panelWidget(name)->isVisible()) << name;
    auto* levelImage = eng::ui::find<eng::ui::ImageView>(screen->downNode, "Image_SJ");
    EXPECT_EQ(levelImage->getPicture(), "btn_unpressed_dengjiyiman.png");
    EXPECT_EQ(levelImage->getScale(), 3.0f);
    EXPECT_FALSE(button("btn_SJ")->isVisible());
    EXPECT_FALSE(button("btn_SJ")->isTouchEnabled());
    // The button is hidden and takes no touches, yet performClick still reaches its handler, which
    // is what brings up the tip.
    button("btn_SJ")->performClick();
    EXPECT_EQ(tips(), std::vector<std::string>{"已升级到最高等级"});
    EXPECT_EQ(user()->goldNum, 1000);
    for (eng::Node* child : scene()->getChildren()) {
        if (dynamic_cast<TipsLayer*>(child)) {
            EXPECT_EQ(child->getLocalZOrder(), 20);
        }
    }
}

TEST_F(HeroScreenTest, SwitchingHeroesAfterALevelUpComparesWithTheirPreviousRow) {
    open();
    button("btn_SJ")->performClick();
    // Lets the increments of the level-up run out; otherwise they would be counted together with
    // those of the second hero.
    step(120);
    // Must be scripted before the click that draws it: 4 % 3 = 1, and the zero-based voice 1 is
    // the file numbered 02.
    eng::Random::instance().script({4});
    button("btn_XF")->performClick();
    EXPECT_EQ(playedEffects().back(), "zudedoz02.mp3") << "voice 4 % 3 of the second hero";
    EXPECT_EQ(screen->selectedHero, 1);
    EXPECT_EQ(stat("Text_LV1"), "2");
    EXPECT_EQ(stat("Text_HHJS"), "每3个回合随机消除珠盘上3个障碍1次") << "the text goes by hero";
    // The second hero's own level 2 row is compared with its level 1 row, which gives the same
    // differences as the first hero's level-up.
    EXPECT_EQ(increments(), (std::vector<std::string>{"+5", "+0.5%", "+1.0%"}));
    EXPECT_EQ(screen->selectionMarker->getPosition(), panelWidget("Image_XF")->getPosition() + eng::Vec2(98, 129));
    EXPECT_EQ(user()->leadCharList[1].curInfo.curLevel, 2) << "showing a hero changes nothing stored";
}

TEST_F(HeroScreenTest, IdleGestureEveryFiveSecondsFromTheLastHeroTap) {
    open();
    // One frame short of five seconds at 60 frames a second.
    step(299);
    EXPECT_NE(figureAnimation(), "action_1");
    step();
    EXPECT_EQ(figureAnimation(), "action_1");
    ASSERT_NE(screen->heroPanel->getChildByTag(leadingCharacterLayer::kFigureTag), nullptr);
    // Two seconds into the next interval. If the tap did not restart the timer, the gesture would
    // come 180 frames later and fail the check after 299.
    step(120);  // 7 s
    button("btn_XF")->performClick();
    EXPECT_EQ(figureAnimation(), "action_5");
    step(299);
    EXPECT_NE(figureAnimation(), "action_1");
    step();
    EXPECT_EQ(figureAnimation(), "action_1") << "five seconds after the tap";
}

TEST_F(HeroScreenTest, CloseSavesOnlyAfterALevelUp) {
    open();
    clickWidget("btn_FH");
    EXPECT_EQ(scene()->getChildByTag(leadingCharacterLayer::kScreenTag), nullptr);
    EXPECT_FALSE(eng::KeyValueStore::instance().has("LeadCharLevel"));
    restart();
    // The 1000 gold existed only in memory, so reloading after the restart gives 0.
    EXPECT_EQ(user()->goldNum, 0) << "nothing was stored";
}

TEST_F(HeroScreenTest, StoreButtonsOpenTheStoreOnItsLastTab) {
    user()->storeTab = 4;
    open();
    button("btn_JB")->performClick();
    EXPECT_EQ(made, std::vector<std::string>{"StoreInterface"});
    // The store from the first click is still on the scene, so the second button must not create
    // another.
    button("btn_ZS")->performClick();
    EXPECT_EQ(made.size(), 1u) << "not opened twice";
    EXPECT_EQ(user()->storeTab, 4);
    user()->goldNum = 5000;
    step(3);
    EXPECT_EQ(topGold(), "1000") << "the bar does not follow gold bought meanwhile";
}

TEST_F(HeroScreenTest, BadHeroRecordsShowWhatTheyCan) {
    // One damaged hero list and what the screen makes of it. hero is the index to select after
    // opening, and a null logLine means that no log entry is checked.
    struct Case {
        const char* name;
        std::vector<leadCharacter> heroes;
        int hero;
        const char* level;  // Text_LV1 afterwards
        bool maximumLook;
        const char* logLine;
    };
    leadCharacter noRows;
    noRows.curInfo.curLevel = 1;
    leadCharacter oneSkillValue = fixtureHero(1);
    // Only the first of the two skill values is left, so the skill text cannot be filled in.
    for (leadCharacterInfo& row : oneSkillValue.lcInfoTable) row.skillTable = {3};
    const Case cases[] = {
        {"level 0", {fixtureHero(0)}, 0, "1", false, "hero 0 has level 0; shown as level 1"},
        {"level -3", {fixtureHero(-3)}, 0, "1", false, "hero 0 has level -3; shown as level 1"},
        {"missing hero", {fixtureHero(1)}, 1, "1", true, "no record of hero 1"},
        {"no rows", {fixtureHero(1), noRows}, 1, "1", true, nullptr},
        {"one skill value", {oneSkillValue}, 0, "1", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        user()->leadCharList = c.heroes;
        open();
        // A marker text: it survives only if the following hero switch or level-up does not write
        // the skill text.
        panelWidget<eng::ui::Text>("Text_HHJS")->setString("file text");
        // Hero 0 is already shown after opening, so only the other heroes need a click.
        if (c.hero != 0) button(c.hero == 1 ? "btn_XF" : "btn_LB")->performClick();
        EXPECT_EQ(stat("Text_LV1"), c.level);
        EXPECT_EQ(button("btn_SJ")->isVisible(), !c.maximumLook);
        if (c.logLine) {
            EXPECT_TRUE(logged(c.logLine));
        }
        if (c.maximumLook) {
            EXPECT_EQ(stat("Text_HHJS"), "file text") << "no stats";
            button("btn_SJ")->performClick();
            EXPECT_TRUE(tips().empty());
        } else {
            // Read as level 1: the first row's cost.
            button("btn_SJ")->performClick();
            // Levels 0 and -3 count as 1, so one level-up stores 2 and costs 100.
            EXPECT_EQ(user()->leadCharList[0].curInfo.curLevel, 2);
            EXPECT_EQ(user()->goldNum, 900);
            if (std::string(c.name) == "one skill value") {
                EXPECT_EQ(stat("Text_HHJS"), "file text");
            }
        }
        // The cases that level up have spent 100 gold; the next one must start from 1000 again.
        user()->goldNum = 1000;
        screen->removeFromParent();
    }
}

TEST_F(HeroScreenTest, MissingScreenFilesLeaveAModalScreenThatDoesNotCrash) {
    // Has to come before open, so that the layout file cannot be found while the screen is built.
    eng::FileUtils::instance().setSearchPaths({"nowhere"});
    open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->heroPanel, nullptr);
    EXPECT_TRUE(logged("leadingCharacterLayer: ZhuJue.csb missing"));
    // Runs past the five-second idle gesture at frame 300 while there is no hero panel.
    step(400);
    screen->levelRows.clear();
    // Without the layout there is no back button to click, so the handler is called directly with
    // a new button.
    screen->lclClickBack(eng::ui::Button::create());
}

}  // namespace
