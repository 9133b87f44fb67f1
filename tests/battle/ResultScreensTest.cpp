// The result and defeat screens: the progress recorded and read back, the rewards granted
// once, the buttons, the star reveal, the defeat report; and no touch reaching what lies
// beneath any of the three battle flow screens.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "FlowFixture.h"
#include "Data/TipsLayer.h"
#include "Network/RequestData.h"
#include "UI/battleUpNode.h"
#include "UI/heroSprite.h"
#include "UI/mainMenuLayer.h"
#include "engine/media/SkeletonAnimation.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextBMFont.h"

namespace {

using battletest::FlowFixture;

// An item the player does not hold counts as 0. One key comes with each star gained, so the
// progress test compares before and after.
int silverKeys() {
    ItemDetail* keys = UserData::getInstance()->getItemDetailByName("item_16");
    return keys ? keys->m_Num : 0;
}

// Opening a BalanceLayer is itself what records progress and grants rewards. win() therefore has
// its effects before any frame is stepped, and whatever a test wants in place must be set before
// calling it.
class ResultScreensTest : public FlowFixture {
protected:
    // A won battle of level n as the top panel leaves it.
    BalanceLayer* win(int n, int stars, int score, const std::function<void(levelConfigureItem&)>& shape = {}) {
        levelConfigureItem& level = playLevel(n);
        // Runs between playLevel() and the screen's creation, the last moment at which changed
        // rewards still count.
        if (shape) shape(level);
        user()->resultStarNum = stars;
        user()->resultScore = score;
        BalanceLayer* screen = BalanceLayer::create();
        EXPECT_NE(screen, nullptr);
        if (screen) scene()->addChild(screen, 10);
        return screen;
    }
    // The reward row's cells: icon and position.
    static std::vector<std::pair<std::string, eng::Vec2>> rewards(BalanceLayer* screen) {
        std::vector<std::pair<std::string, eng::Vec2>> out;
        for (eng::Node* cell : screen->resultPanel->getChildByName("FileNode_4")->getChildren()) {
            auto* icon = eng::ui::find<eng::ui::ImageView>(cell, "Image_TJ");
            if (icon) out.emplace_back(icon->getPicture(), cell->getPosition());
        }
        return out;
    }
    bool onMainMenu() {
        for (eng::Node* child : director().getRunningScene()->getChildren()) {
            if (dynamic_cast<mainMenuLayer*>(child)) return true;
        }
        return false;
    }
    std::vector<std::string> tipsShown() const {
        std::vector<std::string> out;
        for (TipsLayer* tip : onScene<TipsLayer>()) {
            // "8@20" stands for message index 8 at z-order 20.
            out.push_back(std::to_string(tip->messageIndex) + "@" + std::to_string(tip->getLocalZOrder()));
        }
        return out;
    }
};

// ---- progress ----

struct ProgressCase {
    const char* name;
    // Levels count from 1 and records from 0: the level's own record is at level - 1, the next
    // level's at index level.
    int level;
    checkpointState before;  // the level's record
    int nextStateBefore;
    int stars;
    int score;
    checkpointState after;  // state, starNum, score checked
    int nextStateAfter;
    // Stars above the old record: 3 after 1 gives 2, and 2 after 3 gives 0.
    int starsGained;
    // The better of the recorded and the new score, which the player's ranking row must carry.
    int rankedScore;
};

class Progress : public ResultScreensTest, public ::testing::WithParamInterface<ProgressCase> {};

// Checks the ranking and the host call at once, then restarts and reads the record back from what
// was saved. The star total starts at 10 and the key count is taken beforehand, so both are tested
// as gains.
TEST_P(Progress, IsRecordedAndReadBack) {
    const ProgressCase& c = GetParam();
    checkpointState& record = user()->cpStateList.at(static_cast<size_t>(c.level - 1));
    record.state = c.before.state;
    record.starNum = c.before.starNum;
    record.score = c.before.score;
    user()->cpStateList.at(static_cast<size_t>(c.level)).state = c.nextStateBefore;
    user()->setTotalStarNum(10);
    holdRows(3, 100000);
    const int keys = silverKeys();
    win(c.level, c.stars, c.score);

    bool ranked = false;
    for (const auto& row : user()->rankList) ranked |= row->uid == user()->uid && row->score == c.rankedScore;
    EXPECT_TRUE(ranked);
    // The host hears the stars of this run, not the best: a replay with 2 stars after 3 still
    // sends 2.
    EXPECT_EQ(hostArgs("setLevel").back(),
              (std::vector<std::string>{"m_state-" + std::to_string(c.level), "0", std::to_string(c.stars), "0"}));

    restart();
    // Looked up again after restart(), since the earlier reference belongs to the list as it was
    // before.
    const checkpointState& saved = user()->cpStateList.at(static_cast<size_t>(c.level - 1));
    EXPECT_EQ(saved.state, c.after.state);
    EXPECT_EQ(saved.starNum, c.after.starNum);
    EXPECT_EQ(saved.score, c.after.score);
    EXPECT_EQ(user()->cpStateList.at(static_cast<size_t>(c.level)).state, c.nextStateAfter);
    EXPECT_EQ(user()->getTotalStarNum(), 10 + c.starsGained);
    EXPECT_EQ(silverKeys(), keys + c.starsGained);
}

// Stars and score keep their best independently: after 1 star and 9000, a run with 3 stars and
// 4000 leaves 3 stars and 9000. The state becomes 3 for one or two stars and 4 for three, and does
// not fall on a weaker replay. A next level in state 1 goes to 2; one already at 2 or 3 keeps its
// state.
INSTANTIATE_TEST_SUITE_P(
    Clears, Progress,
    ::testing::Values(
        ProgressCase{"FirstClear", 5, {5, 2, 0, 0}, 1, 2, 5000, {5, 3, 2, 5000}, 2, 2, 5000},
        ProgressCase{"FirstClearWithThreeStars", 3, {3, 2, 0, 0}, 1, 3, 7000, {3, 4, 3, 7000}, 2, 3, 7000},
        ProgressCase{"FirstClearBeforeAClearedLevel", 3, {3, 2, 0, 0}, 3, 1, 800, {3, 3, 1, 800}, 3, 1, 800},
        ProgressCase{"ReplayMoreStarsLowerScore", 4, {4, 3, 1, 9000}, 2, 3, 4000, {4, 4, 3, 9000}, 2, 2, 9000},
        ProgressCase{"ReplaySameStarsHigherScore", 4, {4, 3, 2, 1000}, 2, 2, 3000, {4, 3, 2, 3000}, 2, 0, 3000},
        ProgressCase{"ReplayOfThreeStars", 4, {4, 4, 3, 5000}, 2, 2, 6000, {4, 4, 3, 6000}, 2, 0, 6000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ResultScreensTest, AFirstClearOfLevelFiveUnlocksTheSecondHeroAndGrantsStamina) {
    // State 2 is open but not yet cleared, which makes this win a first clear.
    user()->cpStateList.at(4).state = 2;
    user()->loveNum = 28;
    user()->goldNum = 0;
    user()->diamondNum = 0;
    BalanceLayer* screen = win(5, 2, 5000);
    EXPECT_EQ(tipsShown(), (std::vector<std::string>{"8@20"}));
    EXPECT_TRUE(screen->firstClearBonus);
    EXPECT_EQ(user()->loveNum, 30);
    EXPECT_EQ(user()->diamondNum, 5);
    EXPECT_EQ(user()->goldNum, 200);
    // With three rewards the cells stand 150 apart around the diamonds; with two they stand at 100
    // and -100.
    EXPECT_EQ(rewards(screen), (std::vector<std::pair<std::string, eng::Vec2>>{
                                   {"icon_zuanshi.png", {0, 0}}, {"icon_jinbi.png", {-150, 0}}, {"icon_xin.png", {150, 0}}}));
    restart();
    EXPECT_EQ(user()->loveNum, 30);
    EXPECT_EQ(user()->diamondNum, 5);
    EXPECT_EQ(user()->goldNum, 200);
}

TEST_F(ResultScreensTest, AFirstClearAboveLevelThirtyGrantsNoStamina) {
    // Records reach level 31 and no further, so this win also has no next level to open.
    user()->cpStateList.resize(31);
    user()->cpStateList.at(30) = {31, 2, 0, 0, 0, 0, false};
    // A copy of level 5's configuration: it brings gold and diamonds along, and renaming it to 31
    // leaves level 5 alone.
    user()->levelConItemList.push_back(std::make_shared<levelConfigureItem>(*user()->levelConItemList.at(4)));
    user()->levelConItemList.back()->level = "31";
    user()->loveNum = 10;
    user()->setcurLevel(31);
    user()->curLevelConfig = user()->levelConItemList.back();
    user()->resultStarNum = 1;
    user()->resultScore = 100;
    auto* screen = BalanceLayer::create();
    scene()->addChild(screen, 10);
    EXPECT_FALSE(screen->firstClearBonus);
    EXPECT_EQ(user()->loveNum, 10);
    EXPECT_EQ(user()->cpStateList.at(30).state, 3);
    EXPECT_EQ(rewards(screen), (std::vector<std::pair<std::string, eng::Vec2>>{{"icon_zuanshi.png", {100, 0}},
                                                                               {"icon_jinbi.png", {-100, 0}}}));
}

TEST_F(ResultScreensTest, RewardsThatAreNotPositiveWholeNumbersGrantNothing) {
    // Already cleared, so no first-clear stamina can put a cell into the row that must stay empty.
    user()->cpStateList.at(0).state = 3;
    user()->goldNum = 50;
    user()->diamondNum = 7;
    BalanceLayer* screen = win(1, 1, 10, [](levelConfigureItem& level) {
        // The whole text must be a number: "12abc" is not read as 12, and "-5" takes nothing away.
        // Neither gets a cell.
        level.goldNum = "12abc";
        level.diamondNum = "-5";
    });
    EXPECT_EQ(user()->goldNum, 50);
    EXPECT_EQ(user()->diamondNum, 7);
    EXPECT_TRUE(rewards(screen).empty());
    EXPECT_TRUE(logged("gold reward \"12abc\" is not a whole number"));
}

TEST_F(ResultScreensTest, AReplayGrantsTheLevelsGoldAndDiamondsAgain) {
    // State 4 with 3 stars: a weaker replay brings no first-clear bonus, but the same 200 gold and
    // 5 diamonds again.
    user()->cpStateList.at(4) = {5, 4, 3, 9000, 0, 0, false};
    user()->goldNum = 0;
    user()->diamondNum = 0;
    BalanceLayer* screen = win(5, 1, 10);
    EXPECT_FALSE(screen->firstClearBonus);
    EXPECT_EQ(user()->goldNum, 200);
    EXPECT_EQ(user()->diamondNum, 5);
}

TEST_F(ResultScreensTest, AProgressListShorterThanTheLevelRecordsNothing) {
    // Two records are held, while level 3 needs index 2. The screen must still open and its map
    // button still work, with neither a record nor a host call made.
    user()->cpStateList.resize(2);
    BalanceLayer* screen = win(3, 2, 500);
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(logged("level 3 has no progress record (2 held); nothing recorded"));
    EXPECT_EQ(user()->cpStateList.size(), 2u);
    EXPECT_TRUE(hostArgs("setLevel").empty());
    step(10);
    clickWidget("btn_GN");
    step();
    EXPECT_TRUE(onMainMenu());
}

TEST_F(ResultScreensTest, TheRefereesWinOpensOneResultScreenThatGrantsOnce) {
    customLevel(1, {{"0", "10"}});
    user()->cpStateList.at(0).state = 3;
    user()->cpStateList.at(0).starNum = 1;
    user()->goldNum = 0;
    battleUpNode* panel = battleUpNode::create();
    ASSERT_NE(panel, nullptr);
    scene()->addChild(panel, 15);
    meetGoal(0);
    playRound(5000);
    playRound(0, false);
    playRound(0, false);
    // Ends the battle directly after the rounds played. Were a second screen opened, its rewards
    // would raise the gold above 120 and setLevel would be called twice.
    battleUpNode::endBattle(battleUpNode::BattleEnd::Won, 10);
    ASSERT_EQ(onScene<BalanceLayer>().size(), 1u);
    EXPECT_EQ(onScene<BalanceLayer>()[0]->getLocalZOrder(), 10);
    EXPECT_EQ(user()->goldNum, 120);
    EXPECT_EQ(hostArgs("setLevel").size(), 1u);
    EXPECT_EQ(user()->cpStateList.at(0).state, 4);
}

// ---- buttons ----

struct ButtonCase {
    const char* name;
    int level;
    int openLevel;
    const char* button;
    bool dialog;
    int curLevelAfter;
    int openLevelAfter;
};

class ResultButtons : public ResultScreensTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(ResultButtons, LeadToTheMapWithTheRightRequest) {
    const ButtonCase& c = GetParam();
    user()->cpStateList.at(static_cast<size_t>(c.level - 1)).state = 4;
    user()->openLevel = c.openLevel;
    // As the level-start popup leaves it; the map button must clear a set one.
    user()->openLevelDialog = std::string(c.button) == "btn_GN";
    win(c.level, 1, 10);
    step(2);
    clickWidget(c.button);
    // The second click must do nothing: the sound plays once, and Next from level 3 arrives at 4,
    // not 5.
    clickWidget(c.button);
    EXPECT_EQ(user()->openLevelDialog, c.dialog);
    EXPECT_EQ(user()->curLevel, c.curLevelAfter);
    EXPECT_EQ(user()->openLevel, c.openLevelAfter);
    const std::vector<std::string> sounds = playedEffects();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "Button01.MP3"), 1);
    // The request is set at the click; the map is looked for a frame later.
    step();
    EXPECT_TRUE(onMainMenu());
}

// Level 14 is the last one: Replay and Next ask for no dialog there, and the level stays 14. Next
// from the newest level 5 raises openLevel to 6; from the older level 3 it only moves curLevel to
// 4.
INSTANTIATE_TEST_SUITE_P(Buttons, ResultButtons,
                         ::testing::Values(ButtonCase{"Replay", 3, 5, "btn_SX", true, 3, 5},
                                           ButtonCase{"ReplayOfTheLastLevel", 14, 14, "btn_SX", false, 14, 14},
                                           ButtonCase{"Map", 3, 5, "btn_GN", false, 3, 5},
                                           ButtonCase{"NextOfTheNewestLevel", 5, 5, "btn_KS", true, 6, 6},
                                           ButtonCase{"NextOfAnOlderLevel", 3, 5, "btn_KS", true, 4, 5},
                                           ButtonCase{"NextOfTheLastLevel", 14, 14, "btn_KS", false, 14, 14}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ResultScreensTest, StarsFillMiddleFirstThenLeftAndRightAsTheirBurstsEnd) {
    user()->cpStateList.at(0).state = 2;
    BalanceLayer* screen = win(1, 3, 9000);
    auto filled = [this] {
        std::string out;
        for (int k = 0; k < 3; ++k) out += shown("Image_XX" + std::to_string(k)) ? "*" : ".";
        return out;
    };
    auto sparkles = [screen] {
        int n = 0;
        for (eng::Node* child : screen->resultPanel->getChildren()) {
            auto* skeleton = dynamic_cast<eng::SkeletonAnimation*>(child);
            // Only looping animations count as sparkles; a burst plays once.
            if (skeleton && skeleton->getCurrent(0) && skeleton->getCurrent(0)->getLoop()) ++n;
        }
        return n;
    };
    EXPECT_EQ(filled(), ".*.");
    // The burst plays 0.5 s from the first frame, then 0.05 s more.
    step(32);
    EXPECT_EQ(filled(), ".*.");
    // 0.55 s at 60 frames a second is 33 frames, so frame 33 is the first with all three stars.
    step(1);
    EXPECT_EQ(filled(), "***");
    EXPECT_EQ(sparkles(), 0);
    step(26);
    EXPECT_EQ(sparkles(), 0);
    step(1);
    EXPECT_EQ(sparkles(), 3);
}

TEST_F(ResultScreensTest, ConfettiFallsEveryEighthFrameAndGoesAfterFourSeconds) {
    BalanceLayer* screen = win(1, 1, 10);
    auto pieces = [screen] {
        int n = 0;
        // Counts the screen's own children; the star effects hang on resultPanel and are not
        // included.
        for (eng::Node* child : screen->getChildren()) n += dynamic_cast<eng::SkeletonAnimation*>(child) != nullptr;
        return n;
    };
    step(7);
    EXPECT_EQ(pieces(), 0);
    step(1);
    EXPECT_EQ(pieces(), 1);
    // By frame 328, 41 pieces have been made. Each lives 4 s, or 240 frames, so those made up to
    // frame 88 are gone and those of frames 96 to 328 remain: 30.
    step(8 * 40);
    EXPECT_EQ(pieces(), 30);
}

// ---- defeat ----

struct DefeatHeroCase {
    int index;
    const char* animation;
    float scale;
};

class DefeatHero : public ResultScreensTest, public ::testing::WithParamInterface<DefeatHeroCase> {};

TEST_P(DefeatHero, StandsAsTheHeroDoes) {
    user()->curSelectLeadIndex = GetParam().index;
    playLevel(4);
    auto* screen = balanceFailureLayer::create();
    scene()->addChild(screen, 20);
    ASSERT_NE(screen->heroFigure, nullptr);
    eng::SkeletonAnimation* skeleton = screen->heroFigure->getSkeletonChild();
    EXPECT_EQ(skeleton->getCurrent(0)->getAnimationName(), GetParam().animation);
    EXPECT_FLOAT_EQ(skeleton->getScale(), GetParam().scale);
}

// Hero 1 alone has its own animation and the smaller scale of 2.0.
INSTANTIATE_TEST_SUITE_P(Heroes, DefeatHero,
                         ::testing::Values(DefeatHeroCase{0, "action_1", 2.2f}, DefeatHeroCase{1, "action_9", 2.0f},
                                           DefeatHeroCase{2, "action_1", 2.2f}));

TEST_F(ResultScreensTest, TheDefeatReportsTheLevelShownAndRetriesSilently) {
    playLevel(3).ConditionTable.at(0).progress = 4;
    user()->curSelectLeadIndex = 1;
    holdRows(2);
    const int stateBefore = user()->cpStateList.at(2).state;
    auto* screen = balanceFailureLayer::create();
    scene()->addChild(screen, 20);
    const auto reports = hostArgs("setbattleLoseState");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0][0], eng::ui::find<eng::ui::TextBMFont>(screen->resultPanel, "fnt_GK")->getString());
    // The arguments are the level, the selected hero's index and the goals' progress as JSON.
    EXPECT_EQ(reports[0], (std::vector<std::string>{"3", "1", RequestData::getInstance()->ConvertLoseConditionToJson()}));
    for (int k = 0; k < 3; ++k) EXPECT_FALSE(shown("Image_XX" + std::to_string(k)));

    step(2);
    clickWidget("btn_KS");
    // Silent, while the result screen's buttons play Button01.MP3.
    EXPECT_TRUE(playedEffects().empty());
    EXPECT_TRUE(user()->openLevelDialog);
    EXPECT_EQ(user()->cpStateList.at(2).state, stateBefore);
    step();
    EXPECT_TRUE(onMainMenu());
}

// ---- modality ----

class Beneath : public ResultScreensTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(Beneath, NothingBeneathTheScreenReacts) {
    auto* below = eng::ui::Button::create();
    // Centred at 375, 667, the button covers 0 to 750 by 0 to 1334, so the taps and the drag below
    // all fall on it.
    below->setContentSize({750, 1334});
    below->setIgnoreContentAdaptWithSize(false);
    below->setPosition({375, 667});
    int clicks = 0;
    below->addClickEventListener([&clicks](eng::Ref*) { ++clicks; });
    scene()->addChild(below, 0);
    const std::string screen = GetParam();
    if (screen == "StartBattleLayer") {
        openPopup(1);
    } else {
        playLevel(1);
        // The cast gives the two branches of the conditional a common pointer type. Any name but
        // the first two opens the defeat screen.
        scene()->addChild(screen == "BalanceLayer" ? static_cast<eng::Node*>(BalanceLayer::create())
                                                   : balanceFailureLayer::create(),
                          10);
        step(12);
    }
    for (eng::Vec2 at : {eng::Vec2(5, 5), eng::Vec2(745, 1330), eng::Vec2(375, 1200), eng::Vec2(30, 600)}) tap(at);
    drag({100, 100}, {600, 100});
    EXPECT_EQ(clicks, 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, Beneath, ::testing::Values("StartBattleLayer", "BalanceLayer", "balanceFailureLayer"));

}  // namespace
