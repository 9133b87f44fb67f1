/*
 * Plays the part of the board for the panel at the top of a battle: it posts moves, combos, points
 * and round ends, then checks the counters, the boss and hero figures, and the screens that open.
 * A test first puts a level in hand, then adjusts boss or hero data, and only then creates the
 * panel, which takes its limits from that data when it is made. Rules are judged at once when a
 * round ends, while blows, deaths and bars follow over time, so many tests check a value, let time
 * pass and check again. Result screens all go through endBattle, which acts once per battle.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "BattleFixture.h"
#include "UI/EnemyDescTips.h"
#include "UI/battleUpNode.h"
#include "UI/enemySprite.h"
#include "UI/heroSprite.h"
#include "engine/core/ProgressTimer.h"
#include "engine/media/SkeletonAnimation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Find.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"

namespace {

using battletest::BattleFixture;
using battletest::Opened;

// Counts the node itself and everything below it, so a node without children gives 1. The pointer
// must not be null.
size_t nodeCount(const eng::Node* node) {
    size_t n = 1;
    for (const eng::Node* child : node->getChildren()) n += nodeCount(child);
    return n;
}

// Gives an empty string both for a figure without skeleton and for one with nothing playing on
// track 0, so a comparison with an action name fails cleanly instead of crashing.
std::string currentAnimation(BattleFigure* figure) {
    eng::SkeletonAnimation* skeleton = figure->getSkeletonChild();
    eng::TrackEntry* entry = skeleton ? skeleton->getCurrent(0) : nullptr;
    return entry ? entry->getAnimationName() : "";
}

class TopPanelTest : public BattleFixture {
protected:
    battleUpNode* startPanel() {
        battleUpNode* panel = battleUpNode::create();
        // EXPECT is used because ASSERT cannot stand in a function that returns a value. The
        // callers therefore assert on the result themselves before using it.
        EXPECT_NE(panel, nullptr);
        if (panel) scene()->addChild(panel, 15, 5000);
        return panel;
    }

    // The boss of the level in hand, in the boss list, before the panel copies it.
    static enemyInfo& bossOfLevel() {
        // Needs a level whose enemyId is a number within the boss list. An empty id makes stoi
        // throw and an index past the end makes at() throw. The reference lets a test edit the
        // boss in place.
        return user()->enemyInfoList.at(static_cast<size_t>(std::stoi(user()->curLevelConfig->enemyId)));
    }

    std::vector<std::string> sounds() const {
        std::vector<std::string> out;
        for (const std::string& name : playedEffects()) {
            // Drops the button click, so that the remaining list holds only the sounds the battle
            // itself plays.
            if (name != "Button01.MP3") out.push_back(name);
        }
        return out;
    }
};

TEST_F(TopPanelTest, SetUpShowsTheLevelInHand) {
    playLevel(3);
    user()->addTowStep = 2;
    battleUpNode* panel = startPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->stepNum, 27);  // 25 moves and two bought for every level
    EXPECT_EQ(panel->stepText->getString(), "27");
    EXPECT_EQ(eng::ui::find<eng::ui::TextBMFont>(panel, "fnt_GK")->getString(), "3");
    EXPECT_EQ(eng::ui::find<eng::ui::ImageView>(panel, "Image_1")->getPicture(), "pic_level_03.png");
    EXPECT_EQ(panel->maxScore, 9000);
    EXPECT_EQ(panel->combNeed, 8);
    EXPECT_EQ(panel->hero->attackPow, 200);
    ASSERT_TRUE(panel->hasEnemy);
    const enemyInfo& boss = bossOfLevel();
    EXPECT_EQ(panel->enemy->hitPoints, boss.hp);
    // The first entry of the boss's SkillTable is its anger limit. SkillCadence shows how this
    // limit turns into rounds.
    EXPECT_EQ(panel->angerMax, boss.SkillTable.at(0));
    EXPECT_EQ(currentAnimation(panel->enemy), "action_6");
    // Two goal rows: snow and the boss, whose row shows its fight picture.
    eng::Node* holder = panel->csbNode->getChildByName("FileNode_2");
    // Goal rows carry the tags 1000, 1001 and so on in goal order, so 1000 is the snow goal and
    // 1001 the boss.
    ASSERT_EQ(holder->getChildrenCount(), 2u);
    auto* bossIcon = eng::ui::find<eng::ui::ImageView>(holder->getChildByTag(1001), "Image_TJ");
    EXPECT_EQ(bossIcon->getPicture(), boss.picStr + "_fight.png");
    EXPECT_EQ(eng::ui::find<eng::ui::TextBMFont>(holder->getChildByTag(1000), "fnt_TJ")->getString(), "12");
    EXPECT_EQ(user()->resultScore, 0);
}

// What the referee opens, plays and posts at the end of a round.
struct RefereeCase {
    const char* name;
    int moves;
    // May be larger than moves. After the goals are met, one more round end is needed before the
    // result opens, and a bought move also allows another round.
    int rounds;
    int metAtRound;  // 0: never
    int points;      // per round
    bool buyAfterOffer;  // one move bought through "cmd_resetstep" right after the offer opens
    // Listed with the lower z-order first in these cases, not by time: in MetWithBoughtMoves the
    // offer opens before the result yet comes second.
    std::vector<Opened> screens;
    std::vector<std::string> sounds;
    size_t completions;
    int remainSteps;  // -1: not checked
    int resultStars;  // -1: not checked
};

// GoogleTest finds this function by name and prints the case name in its messages. Without it the
// struct would be printed as raw bytes.
void PrintTo(const RefereeCase& c, std::ostream* os) { *os << c.name; }

class RefereeTable : public TopPanelTest, public ::testing::WithParamInterface<RefereeCase> {};

TEST_P(RefereeTable, OpensOneScreenAtItsZOrder) {
    const RefereeCase& c = GetParam();
    customLevel(c.moves, {{"0", "10"}});
    battleUpNode* panel = startPanel();
    ASSERT_NE(panel, nullptr);
    Listener completion(Notify::cmd_completioncon);
    Listener over(Notify::cmd_battleover);
    for (int round = 1; round <= c.rounds; ++round) {
        if (round == c.metAtRound) meetGoal(0);
        // Read before the round is played, so that the purchase below happens only in the round
        // that opens the offer and not in each later one.
        const bool offerWasOpen = panel->stepOfferShown;
        // The second argument turns false once no move is left, so the last round of a case can
        // end without another move being made.
        playRound(c.points, panel->stepNum > 0);
        if (c.buyAfterOffer && !offerWasOpen && panel->stepOfferShown) post(Notify::cmd_resetstep, "1");
    }
    EXPECT_EQ(opened(), c.screens);
    EXPECT_EQ(sounds(), c.sounds);
    EXPECT_EQ(completion.count(), c.completions);
    if (c.remainSteps >= 0) {
        EXPECT_EQ(user()->remainStepNum, c.remainSteps);
    }
    if (c.resultStars >= 0) {
        EXPECT_EQ(user()->resultStarNum, c.resultStars);
        EXPECT_EQ(user()->resultScore, panel->scoreNum);
    }
    const bool ended = over.count() == 1;
    // The post and the flag must agree: a panel that sets battleOver without posting, or posts
    // without setting it, fails here.
    EXPECT_EQ(ended, panel->battleOver);
    if (!ended) return;
    // The battle has ended: further round ends open nothing and post nothing.
    playRound(c.points, false);
    playRound(c.points, false);
    EXPECT_EQ(opened(), c.screens);
    EXPECT_EQ(completion.count(), c.completions);
    EXPECT_EQ(over.count(), 1u);
}

// Stars come from the total: 2 rounds of 600 give 1200 and one star, 3 of 1200 give 3600 and
// three, 2 of 100 give 200 and none. Meeting the goals without a star is therefore a loss, at
// z-order 20 with a sound, while running out after the offer loses at 30 without one.
// MetWithMovesLeft records 3 - 1 = 2 moves, counted when the goal is met, not when the result
// opens.
INSTANTIATE_TEST_SUITE_P(
    Rounds, RefereeTable,
    ::testing::Values(
        RefereeCase{"MovesLeftGoalsUnmet", 3, 1, 0, 600, false, {}, {}, 0, -1, -1},
        RefereeCase{"OutOfMovesFirstTime", 1, 1, 0, 600, false, {{"purchaseStepLayer", 20}}, {}, 0, -1, -1},
        RefereeCase{"OutOfMovesAfterTheOffer", 1, 2, 0, 600, true,
                    {{"purchaseStepLayer", 20}, {"balanceFailureLayer", 30}}, {}, 0, -1, -1},
        RefereeCase{"MetWithMovesLeft", 3, 3, 1, 600, false, {{"BalanceLayer", 10}}, {"win.MP3"}, 1, 2, 1},
        RefereeCase{"MetWithTheLastMove", 1, 2, 1, 600, false, {{"BalanceLayer", 10}}, {"win.MP3"}, 1, 0, 1},
        RefereeCase{"MetWithoutAStar", 1, 2, 1, 100, false, {{"balanceFailureLayer", 20}}, {"losel.MP3"}, 1, 0, 0},
        RefereeCase{"MetWithBoughtMoves", 1, 3, 2, 1200, true,
                    {{"BalanceLayer", 10}, {"purchaseStepLayer", 20}}, {"win.MP3"}, 1, 0, 3}),
    [](const ::testing::TestParamInfo<RefereeCase>& info) { return std::string(info.param.name); });

TEST_F(TopPanelTest, AKillOnTheLastMoveWins) {
    customLevel(1, {{"50", "1"}}, "1", {1000, 2000, 3000});
    // Less than the hero's attack, so a single blow kills. The 1500 points pass the first
    // threshold of 1000, which is needed for the win screen at the end.
    bossOfLevel().hp = 100;
    battleUpNode* panel = startPanel();
    ASSERT_NE(panel, nullptr);
    Listener completion(Notify::cmd_completioncon);
    Listener bossSkill(Notify::enemySkillId);
    playRound(1500);
    // Judged with the blow: goal met, no offer, the bonus time starts with no move left.
    EXPECT_EQ(completion.count(), 1u);
    EXPECT_EQ(user()->remainStepNum, 0);
    EXPECT_TRUE(opened().empty());
    // The rule and the picture run apart: hit points are already 0 while the bar still reads 100
    // until the blow lands. Judging by the bar would miss the kill and open the offer for more
    // moves.
    EXPECT_EQ(panel->enemy->hitPoints, 0);
    EXPECT_FLOAT_EQ(user()->curLevelConfig->enemyHpRatio, 0);
    EXPECT_EQ(panel->enemy->angerNum, 0);
    // The blow lands after 0.4 s; the death follows at 2 s and ends with its animation.
    EXPECT_FLOAT_EQ(panel->enemy->hpPercent(), 100);
    stepSeconds(0.45);
    EXPECT_FLOAT_EQ(panel->enemy->hpPercent(), 0);
    EXPECT_FALSE(panel->enemy->hpBar->isVisible());
    // Brings the time since the round to about 2.05 s, just past the death check. The boss still
    // counts as present until its animation has run out.
    stepSeconds(1.6);
    EXPECT_EQ(currentAnimation(panel->enemy), "action_8");
    EXPECT_TRUE(panel->hasEnemy);
    stepSeconds(1.6);
    EXPECT_FALSE(panel->hasEnemy);
    EXPECT_FALSE(panel->enemy->isVisible());
    EXPECT_EQ(completion.count(), 1u);
    EXPECT_TRUE(opened().empty());
    // The bonus round ends: the result.
    playRound(0, false);
    EXPECT_EQ(opened(), (std::vector<Opened>{{"BalanceLayer", 10}}));
    EXPECT_EQ(bossSkill.count(), 0u);
}

TEST_F(TopPanelTest, ADeadBossNeitherRagesNorDiesTwice) {
    customLevel(10, {{"0", "10"}, {"50", "1"}}, "1");
    bossOfLevel().hp = 100;
    // An anger limit of 1 would let a living boss cast every second round, so the rounds played
    // below would surely trigger a skill if the dead boss still gathered anger.
    bossOfLevel().SkillTable = {1, 1};
    battleUpNode* panel = startPanel();
    ASSERT_NE(panel, nullptr);
    Listener bossSkill(Notify::enemySkillId);
    playRound(100);  // the kill
    stepSeconds(0.5);
    playRound(100);  // another round before the death animation
    EXPECT_EQ(panel->enemy->angerNum, 0);
    stepSeconds(1.6);  // the first death check
    // Holding a reference keeps this entry alive, so its address cannot be reused. An equal
    // pointer later on therefore means that the same animation is still playing and was not
    // started again.
    eng::RefPtr<eng::TrackEntry> death(panel->enemy->getSkeletonChild()->getCurrent(0));
    ASSERT_EQ(death->getAnimationName(), "action_8");
    // The second round came about 0.5 s after the first, so its own check falls at about 2.5 s.
    // This step carries the time from about 2.1 to 2.6 s and passes it.
    stepSeconds(0.5);  // the second round's check finds the death under way
    EXPECT_EQ(panel->enemy->getSkeletonChild()->getCurrent(0), death.get());
    stepSeconds(1.5);
    EXPECT_FALSE(panel->hasEnemy);
    for (int round = 0; round < 3; ++round) playRound(100);
    EXPECT_EQ(bossSkill.count(), 0u);
    EXPECT_TRUE(panel->judgmentResult() == false);  // the other goal is still open
}

TEST_F(TopPanelTest, MovesAddedAfterTheGoalsAreMetAreRefused) {
    customLevel(3, {{"0", "10"}});
    battleUpNode* panel = startPanel();
    ASSERT_NE(panel, nullptr);
    post(Notify::cmd_resetstep, "5");
    // 3 + 5 = 8 while the goal is still open. After the round that meets it, 7 remain, and the
    // same post must change neither the number nor its text.
    EXPECT_EQ(panel->stepNum, 8);
    meetGoal(0);
    playRound(100);
    ASSERT_TRUE(panel->completionSent);
    ASSERT_EQ(panel->stepNum, 7);
    post(Notify::cmd_resetstep, "5");
    EXPECT_EQ(panel->stepNum, 7);
    EXPECT_EQ(panel->stepText->getString(), "7");
    EXPECT_TRUE(logged("moves not added"));
}

TEST_F(TopPanelTest, TheBattleEndsOnce) {
    customLevel(3, {{"0", "10"}});
    battleUpNode* panel = startPanel();
    ASSERT_NE(panel, nullptr);
    Listener over(Notify::cmd_battleover);
    // The first call decides. A later win does not replace the loss, even though it asks for
    // another screen and another z-order.
    battleUpNode::endBattle(battleUpNode::BattleEnd::Lost, 30);
    battleUpNode::endBattle(battleUpNode::BattleEnd::Won, 10);
    battleUpNode::endBattle(battleUpNode::BattleEnd::Lost, 10);
    EXPECT_EQ(opened(), (std::vector<Opened>{{"balanceFailureLayer", 30}}));
    EXPECT_EQ(over.count(), 1u);
    meetGoal(0);
    // The goal is met only after the end, so the round must not announce completion: a finished
    // battle is not judged again.
    playRound(100);
    EXPECT_FALSE(panel->completionSent);
}

TEST_F(TopPanelTest, LeavingEndsWithoutAScreen) {
    customLevel(3, {{"0", "10"}});
    battleUpNode* panel = startPanel();
    ASSERT_NE(panel, nullptr);
    Listener over(Notify::cmd_battleover);
    // Quitting posts the end of the battle but opens nothing. It still counts as the one end, so
    // the loss that follows opens no screen either.
    battleUpNode::endBattle(battleUpNode::BattleEnd::Quit, 0);
    battleUpNode::endBattle(battleUpNode::BattleEnd::Lost, 30);
    EXPECT_TRUE(opened().empty());
    EXPECT_EQ(over.count(), 1u);
    // Without a battle there is nothing to end.
    panel->removeFromParent();
    step();
    // Once the panel has left the scene running() gives null, and endBattle has to cope with that.
    EXPECT_EQ(battleUpNode::running(), nullptr);
    battleUpNode::endBattle(battleUpNode::BattleEnd::Lost, 30);
    EXPECT_TRUE(opened().empty());
}

TEST_F(TopPanelTest, SkillCadence) {
    customLevel(12, {{"0", "99"}}, "1");
    // With a limit of 3 the boss casts at rounds 4, 8 and 12. The level has 12 moves, so the third
    // cast falls on the round in which the moves run out.
    bossOfLevel().SkillTable = {3, 1};
    // Two combos fill the ring. The pair posted in round 1 fills it, the cast comes at the end of
    // round 2, and as no combos follow there is no second cast.
    user()->leadCharList.at(0).lcInfoTable.at(0).skillTable = {2, 1};
    battleUpNode* panel = startPanel();
    ASSERT_NE(panel, nullptr);
    Listener bossSkill(Notify::enemySkillId);
    Listener heroSkill(Notify::heroSkillid);
    std::vector<int> bossRounds, heroRounds;
    // Cascades before the first move charge nothing.
    post(Notify::cmd_onecomboover);
    post(Notify::cmd_onecomboover);
    EXPECT_EQ(panel->combNum, 0);
    for (int round = 1; round <= 12; ++round) {
        // The counts are taken before the round's posts, so a rise afterwards names the round in
        // which the skill was cast.
        const size_t bossBefore = bossSkill.count(), heroBefore = heroSkill.count();
        post(Notify::step);
        if (round == 1) {
            post(Notify::cmd_onecomboover);
            post(Notify::cmd_onecomboover);
        }
        post(Notify::cmd_oneroundover);
        if (bossSkill.count() > bossBefore) bossRounds.push_back(round);
        if (heroSkill.count() > heroBefore) heroRounds.push_back(round);
        stepSeconds(0.1);
    }
    // The boss every angerMax + 1 rounds, also at the round of the last move.
    EXPECT_EQ(bossRounds, (std::vector<int>{4, 8, 12}));
    EXPECT_EQ(bossSkill.texts.front(), bossOfLevel().skillId);
    // The ring full at round 1 casts at round 2, then needs new combos.
    EXPECT_EQ(heroRounds, (std::vector<int>{2}));
    EXPECT_EQ(heroSkill.texts.front(), "1");
    EXPECT_FLOAT_EQ(panel->skillRing->getPercentage(), 0);
    EXPECT_EQ(opened(), (std::vector<Opened>{{"purchaseStepLayer", 20}}));
}

TEST_F(TopPanelTest, TheRingEasesAndGlowsWhenFull) {
    customLevel(10, {{"0", "99"}});
    // Four combos fill the ring, so each is worth 100 / 4 = 25 percent.
    user()->leadCharList.at(0).lcInfoTable.at(0).skillTable = {4, 1};
    battleUpNode* panel = startPanel();
    ASSERT_NE(panel, nullptr);
    post(Notify::step);
    post(Notify::cmd_onecomboover);
    EXPECT_FLOAT_EQ(panel->ringTarget, 25);
    // The ring moves one percent a frame towards its target: after 10 frames it shows 10, although
    // the target is already 25.
    step(10);
    EXPECT_FLOAT_EQ(panel->skillRing->getPercentage(), 10);
    // Six combos in all would make 150 percent, so the target has to stop at 100.
    for (int i = 0; i < 5; ++i) post(Notify::cmd_onecomboover);
    EXPECT_FLOAT_EQ(panel->ringTarget, 100);
    // From 10 percent, 89 frames reach 99 and the glow is still off. The next frame completes the
    // ring, which shows that the glow follows the drawn ring and not the target.
    step(89);
    EXPECT_FALSE(panel->ringGlow->isVisible());
    step(1);
    EXPECT_TRUE(panel->ringGlow->isVisible());
}

TEST_F(TopPanelTest, OnePostCanLightSeveralStars) {
    customLevel(10, {{"0", "99"}});
    battleUpNode* panel = startPanel();
    ASSERT_NE(panel, nullptr);
    // Searches below the panel's own node only. The name must exist there, because the result is
    // used without a null check.
    auto shown = [&](const char* name) { return panel->panel->findDescendant(name)->isVisible(); };
    // 2500 points pass two thresholds in a single post, so stars have to be lit in a loop or by
    // comparing with each threshold, not one per post.
    post(Notify::testloadingBar, "2500");
    EXPECT_EQ(panel->starNum, 2);
    EXPECT_TRUE(shown("Image_XX2"));
    EXPECT_TRUE(shown("Image_XX1"));
    EXPECT_FALSE(shown("Image_XX0"));
    EXPECT_FALSE(shown("Image_XXH2"));
    EXPECT_FALSE(shown("Image_XXH1"));
    EXPECT_TRUE(shown("Image_XXH0"));
    // Past the third threshold: full bar, box at the end of its travel, the score counts on.
    post(Notify::testloadingBar, "10000");
    step(3);
    EXPECT_EQ(panel->starNum, 3);
    EXPECT_TRUE(shown("Image_XX0"));
    EXPECT_FLOAT_EQ(panel->scoreBar->getPercent(), 100);
    EXPECT_FLOAT_EQ(panel->scoreBox->getPositionX(), panel->scoreBoxMaxX);
    EXPECT_EQ(panel->scoreText->getString(), "12500");
}

TEST_F(TopPanelTest, DamageTierEdges) {
    customLevel(10, {{"0", "99"}});
    battleUpNode* panel = startPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->hero->attackPow, 200);
    // Pairs on both sides of each limit, for an attack of 200. A limit belongs to the higher tier:
    // 499 points give 210, 500 give 220.
    const std::vector<std::pair<int, float>> tiers = {
        {0, 210},     {499, 210},   {500, 220},   {1999, 220},   {2000, 230},   {7999, 230},
        {8000, 240},  {29999, 240}, {30000, 250}, {99999, 250},  {100000, 260}, {5000000, 260}};
    for (const auto& [points, damage] : tiers) {
        // Makes each pair independent. Otherwise points would pile up: by the fourth pair 499 +
        // 500 + 1999 = 2998 would already lie in the tier of 230.
        panel->roundScore = 0;
        post(Notify::testloadingBar, std::to_string(points));
        EXPECT_FLOAT_EQ(panel->calculateHurt(), damage) << points << " points";
    }
}

TEST_F(TopPanelTest, IdleRefreshesAddNothing) {
    customLevel(10, {{"0", "5"}, {"1", "5"}, {"2", "5"}, {"3", "5"}});
    meetGoal(0);
    battleUpNode* panel = startPanel();
    ASSERT_NE(panel, nullptr);
    // The first refresh may add the mark for the goal met beforehand. Counting the nodes after it
    // means that any growth in the loop comes from repeated refreshes.
    post(Notify::cmd_refushcondition);
    const size_t nodes = nodeCount(panel);
    for (int i = 0; i < 1000; ++i) post(Notify::cmd_refushcondition);
    EXPECT_EQ(nodeCount(panel), nodes);
    eng::Node* row = panel->csbNode->getChildByName("FileNode_2")->getChildByTag(1000);
    // A met goal swaps its number for the mark: the text is hidden and stays in the row.
    EXPECT_FALSE(eng::ui::find<eng::ui::TextBMFont>(row, "fnt_TJ")->isVisible());
    EXPECT_NE(row->getChildByName("Panel_1")->getChildByTag(battleUpNode::kDoneMarkTag), nullptr);
}

TEST_F(TopPanelTest, ALevelWithoutBoss) {
    customLevel(10, {{"50", "1"}, {"0", "5"}});
    battleUpNode* panel = startPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->hasEnemy);
    EXPECT_EQ(panel->enemy, nullptr);
    meetGoal(1);
    Listener completion(Notify::cmd_completioncon);
    playRound(100);
    EXPECT_EQ(completion.count(), 1u);  // the boss goal counts as met
    EXPECT_EQ(currentAnimation(panel->hero), "action_5");
    clickWidget("btn_000");
    // Gives a description plenty of frames to appear. Without a boss the aim button only makes its
    // click, with no effect and no text.
    step(120);
    EXPECT_TRUE(onScene<EnemyDescTips>().empty());
    EXPECT_EQ(playedEffects(), (std::vector<std::string>{"Button01.MP3"}));
}

TEST_F(TopPanelTest, ABossIndexOutsideTheListIsNoBoss) {
    customLevel(10, {{"50", "1"}}, "99");
    battleUpNode* panel = startPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->hasEnemy);
    // The boss goal is the only goal here, so with no boss to beat the level already counts as
    // met. Were it left open, the level could never be won.
    EXPECT_TRUE(panel->judgmentResult());
}

TEST_F(TopPanelTest, Buttons) {
    customLevel(10, {{"0", "5"}}, "1");
    battleUpNode* panel = startPanel();
    ASSERT_NE(panel, nullptr);
    clickWidget("btn_ZT");
    EXPECT_EQ(opened(), (std::vector<Opened>{{"SettingNode", 20}}));

    // Aiming: the button hides while the effect plays (1 s), then the description opens.
    auto* aim = eng::ui::find<eng::ui::Button>(panel, "btn_000");
    clickWidget("btn_000");
    EXPECT_FALSE(aim->isVisible());
    // Checks on both sides of the 1 s effect: nothing at 0.9 s, and the description and the button
    // back at 1.1 s.
    stepSeconds(0.9);
    EXPECT_TRUE(onScene<EnemyDescTips>().empty());
    stepSeconds(0.2);
    ASSERT_EQ(onScene<EnemyDescTips>().size(), 1u);
    EXPECT_EQ(onScene<EnemyDescTips>().front()->getLocalZOrder(), 20);
    EXPECT_TRUE(aim->isVisible());
    onScene<EnemyDescTips>().front()->removeFromParent();

    // The hero's skill text opens and closes.
    clickWidget("btn_001");
    ASSERT_NE(panel->skillNode, nullptr);
    EXPECT_EQ(eng::ui::find<eng::ui::Text>(panel->skillNode, "Text_NR")->getString(),
              "每8个回合随机将珠盘上1个普通零食变为高级零食");
    clickWidget("btn_001");
    EXPECT_EQ(panel->skillNode, nullptr);
    // One click for each press: the settings button, the aim button, and the skill button twice.
    EXPECT_EQ(playedEffects(), std::vector<std::string>(4, "Button01.MP3"));
}

// ---- bad input ----

TEST_F(TopPanelTest, NoPanelWithoutALevelInHand) {
    user()->curLevelConfig.reset();
    EXPECT_EQ(battleUpNode::create(), nullptr);
    EXPECT_TRUE(logged("no level in hand"));
    playLevel(1);
    // Points one past the last progress record. The level itself is in hand this time, so the
    // refusal comes from the missing record alone.
    user()->setcurLevel(static_cast<int>(user()->cpStateList.size()) + 1);
    EXPECT_EQ(battleUpNode::create(), nullptr);
    EXPECT_TRUE(logged("no progress record"));
}

TEST_F(TopPanelTest, ABossWithoutSkeletonStillFights) {
    assetsMayBeMissing = true;
    // One picture name has no files and the other leads out of the picture folder. Both must end
    // the same way: a boss without skeleton that can still be hit and beaten.
    for (const std::string picture : {"no_such_boss", "../../etc/passwd"}) {
        customLevel(3, {{"50", "1"}}, "1");
        bossOfLevel().picStr = picture;
        bossOfLevel().hp = 100;
        battleUpNode* panel = startPanel();
        ASSERT_NE(panel, nullptr);
        ASSERT_NE(panel->enemy, nullptr);
        EXPECT_EQ(panel->enemy->getSkeletonChild(), nullptr);
        EXPECT_TRUE(panel->hasEnemy);
        // Unlike in a level with no boss at all, the boss goal stays open here until the blow.
        EXPECT_FALSE(panel->judgmentResult());
        Listener completion(Notify::cmd_completioncon);
        playRound(100);
        EXPECT_EQ(completion.count(), 1u);
        // The death check at 2 s finds no animation to wait for, so the boss is gone soon after it
        // instead of lasting until an animation ends.
        stepSeconds(2.2);
        EXPECT_FALSE(panel->hasEnemy);
        EXPECT_TRUE(logged("no skeleton"));
        panel->removeFromParent();
    }
}

TEST_F(TopPanelTest, DivisorsFromTheServerThatCannotDivide) {
    // The first threshold is 0 and the other two are absent. All three fall back, and maxScore
    // becomes 10000.
    customLevel(10, {{"0", "5"}}, "1", {0});
    bossOfLevel().hp = 0;
    bossOfLevel().SkillTable = {-2};
    user()->leadCharList.at(0).lcInfoTable.at(0).skillTable = {};
    battleUpNode* panel = startPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->maxScore, 10000);
    EXPECT_EQ(panel->combNeed, 100);
    EXPECT_EQ(panel->angerMax, 100);
    EXPECT_EQ(panel->enemy->maxHp, 1);
    EXPECT_TRUE(panel->enemy->isLive());
    for (const char* what : {"first star score", "second star score", "third star score", "hero skill rounds",
                             "boss skill rounds", "boss hit points"}) {
        // Each replaced value is reported once. A second line would mean that the value is checked
        // again after set-up.
        EXPECT_EQ(log().count(what), 1u) << what;
    }
    post(Notify::step);
    post(Notify::cmd_onecomboover);
    post(Notify::testloadingBar, "5000");
    // The fallbacks work as divisors: one combo of 100 gives 1 percent, and 5000 points of 10000
    // put the bar at 50. No star lights, since a threshold left at 0 would have been passed at
    // once.
    EXPECT_FLOAT_EQ(panel->ringTarget, 1);
    EXPECT_FLOAT_EQ(panel->barTarget, 50);
    EXPECT_EQ(panel->starNum, 0);
}

TEST_F(TopPanelTest, BadNumbersFromTheBoardAreIgnored) {
    customLevel(10, {{"0", "5"}});
    battleUpNode* panel = startPanel();
    ASSERT_NE(panel, nullptr);
    // "5x" must not be read as 5, and "-3" must not take moves away. Together with the post
    // without text that makes six posts, of which five are logged; the moves stay at 10
    // throughout.
    for (const char* moves : {"abc", "0", "-3", "5x", ""}) post(Notify::cmd_resetstep, moves);
    post(Notify::cmd_resetstep);
    EXPECT_EQ(panel->stepNum, 10);
    EXPECT_EQ(log().count("to add ignored"), 5u);
    // Points only ever add to the score, so a negative number is dropped like a word, and each of
    // the two leaves a log line.
    post(Notify::testloadingBar, "-5");
    post(Notify::testloadingBar, "many");
    EXPECT_EQ(panel->scoreNum, 0);
    EXPECT_EQ(log().count("points"), 2u);
}

TEST_F(TopPanelTest, MissingThresholdsTakeTheDefault) {
    customLevel(10, {{"0", "5"}}, "", {1000});
    battleUpNode* panel = startPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->maxScore, 10000);
    // Reaching a threshold exactly is enough for its star. The second and third both default to
    // 10000, so 1000 + 8999 = 9999 still shows one star, and one more point lights the other two
    // together.
    post(Notify::testloadingBar, "1000");
    EXPECT_EQ(panel->starNum, 1);
    post(Notify::testloadingBar, "8999");
    EXPECT_EQ(panel->starNum, 1);
    post(Notify::testloadingBar, "1");
    EXPECT_EQ(panel->starNum, 3);
}

}  // namespace
