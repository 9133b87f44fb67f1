// Whole battles played headless against the local game server: the login installs the
// demo configuration over loopback, the battle player makes every move, and the board's
// state is checked each time it waits for a move.

#include <algorithm>
#include <memory>
#include <set>

#include "Data/NotificationNames.h"
#include "GameCore/DownObstacle.h"
#include "GameCore/MagicSSData.h"
#include "GameCore/PlayLayer.h"
#include "GameCore/SushiSprite.h"
#include "GameCore/UpObstacle.h"
#include "GameCore/BoardGeometry.h"
#include "GameCore/RunScan.h"
#include "UI/BalanceLayer.h"
#include "UI/balanceFailureLayer.h"
#include "UI/battleUpNode.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/Random.h"
#include "engine/core/TextObject.h"
#include "player/BattlePlayer.h"
#include "support/NetworkTest.h"
#include "support/NotificationRecorder.h"

namespace {

using battleplayer::BattlePlayer;
using battleplayer::BattleResult;
using battleplayer::Strategy;

// A demo level with a boss that the weakest moves do not beat.
constexpr int kBossLevel = 14;

class WholeBattleTest : public nettest::NetworkTest {
protected:
    void SetUp() override {
        NetworkTest::SetUp();
        startLocalServer(servers, [] { return kStartTime; });
        // A second run on the same saved data hears "up to date": the save holds the levels.
        if (user()->levelConItemList.empty()) LoadingSaveData::getInstance()->loadSavedState();
    }
    void TearDown() override {
        NetworkTest::TearDown();
        for (auto& server : servers) server->stop();
        servers.clear();
    }

    // The board as the player finds it each time input reopens.
    static void checkResting(PlayLayer& layer) {
        const BoardGrids& grids = layer.grids;
        const MagicSSData* rules = MagicSSData::getInstance();
        const BoardRuns runs = scanBoardRuns(grids);
        for (int k = 0; k < kBoardCells; ++k) {
            const twoInt cell = cellOfIndex(k);
            const auto i = static_cast<size_t>(k);
            SCOPED_TRACE(testing::Message() << "cell (" << cell.row << ", " << cell.col << ")");
            // Nothing hangs over an open empty cell of the board.
            if (!grids.pieces[i] && rules->judgeSSInZA(cell.row, cell.col) && user()->tableTable[i] != -1 &&
                cell.row + 1 < kBoardRows && !rules->judgeMidObcOfUp(cell.row, cell.col)) {
                const SushiSprite* above = grids.pieces[i + kBoardCols];
                EXPECT_TRUE(!above || rules->judgeZAOnSSNOMove(cell.row + 1, cell.col)) << "a piece above an empty cell";
            }
            EXPECT_LT(runs.length(k, RunAxis::horizontal), kShortestRun);
            EXPECT_LT(runs.length(k, RunAxis::vertical), kShortestRun);
            auto checkNode = [&](const eng::Node* node, int row, int col, const char* what) {
                if (!node) return;
                EXPECT_EQ(node->getNumberOfRunningActions(), 0U) << what << " runs an action";
                EXPECT_EQ(node->getParent(), layer.boardLayer) << what << " is not on the board layer";
                EXPECT_EQ(row * kBoardCols + col, k) << what << " in a slot not its own";
            };
            if (const SushiSprite* p = grids.pieces[i]) checkNode(p, p->getRow(), p->getCol(), "piece");
            if (const UpObstacle* u = grids.upObstacles[i]) checkNode(u, u->getRow(), u->getCol(), "obstacle");
            if (const DownObstacle* d = grids.downObstacles[i]) checkNode(d, d->getRow(), d->getCol(), "ice");
        }
        std::set<const eng::Node*> seen;
        for (size_t i = 0; i < grids.pieces.size(); ++i) {
            for (const eng::Node* node : {static_cast<const eng::Node*>(grids.pieces[i]),
                                          static_cast<const eng::Node*>(grids.upObstacles[i]),
                                          static_cast<const eng::Node*>(grids.downObstacles[i])}) {
                if (node) {
                    EXPECT_TRUE(seen.insert(node).second) << "a node in two slots";
                }
            }
        }
    }

    BattleResult playChecked(int level, Strategy strategy) {
        BattlePlayer player;
        std::string error;
        EXPECT_TRUE(player.start(level, error)) << error;
        player.onWaiting = [](PlayLayer& layer) { checkResting(layer); };
        BattleResult result = player.play(strategy);
        EXPECT_EQ(result.error, "");
        EXPECT_LE(result.longestMoveFrames, battleplayer::kMaxFramesPerMove);
        return result;
    }

    // The end screen showed once and the battle stays over.
    void expectEndedOnce(const std::string& screen) {
        testsupport::NotificationRecorder posts({Notify::step, Notify::cmd_oneroundover});
        const int gold = user()->getGoldNum();
        stepSeconds(10);
        EXPECT_EQ(posts.count(Notify::step), 0U);
        EXPECT_EQ(posts.count(Notify::cmd_oneroundover), 0U);
        size_t screens = 0;
        for (eng::Node* child : eng::Director::instance().getRunningScene()->getChildren()) {
            screens += child->getName() == screen || BattlePlayer::endScreen() == screen;
        }
        EXPECT_GE(screens, 1U);
        EXPECT_EQ(user()->getGoldNum(), gold) << "rewards granted again";
    }

    std::vector<std::unique_ptr<GameServer>> servers;
};

TEST_F(WholeBattleTest, TheFirstLevelIsWonByTheBestMoves) {
    const BattleResult result = playChecked(1, Strategy::best);
    EXPECT_EQ(result.endScreen, "BalanceLayer");
    EXPECT_FALSE(result.rounds.empty());
    // The bonus time's rounds come after the moves.
    EXPECT_GE(result.rounds.size(), static_cast<size_t>(result.movesMade));
    expectEndedOnce("BalanceLayer");
}

TEST_F(WholeBattleTest, ABossLevelIsLostByTheWeakestMoves) {
    const BattleResult result = playChecked(kBossLevel, Strategy::weakest);
    EXPECT_EQ(result.endScreen, "balanceFailureLayer");
    expectEndedOnce("balanceFailureLayer");
}

TEST_F(WholeBattleTest, TwoRunsOfOneBattleOnFreshInstallationsRecordTheSameRounds) {
    const BattleResult first = playChecked(1, Strategy::best);
    ASSERT_FALSE(first.rounds.empty());
    // A new installation: fresh engine, game singletons, saved data and server.
    TearDown();
    SetUp();
    const BattleResult second = playChecked(1, Strategy::best);
    EXPECT_EQ(second.rounds, first.rounds);
    EXPECT_EQ(second.endScreen, first.endScreen);
}

// The board given its callback back around the bonus time, by a skill or a colour bomb's
// resume (no shipped caster does it): no move is taken once the goals are met, every bonus
// flight lands and counts its move, and the battle ends once.
TEST_F(WholeBattleTest, ABoardResumedAroundTheBonusFlightsCountsEveryMoveLeftAndEndsOnce) {
    enum class When { goalsMet, firstLanding };
    const struct {
        const char* name;
        When when;
        const char* notification;
        const char* text;
    } cases[] = {
        {"a hero skill cast as the goals are met", When::goalsMet, Notify::heroSkillid, "1"},
        {"a hero skill while the bonus flights are in the air", When::firstLanding, Notify::heroSkillid, "1"},
        {"a colour bomb's resume while the bonus flights are in the air", When::firstLanding, Notify::cmd_stopplaytimer,
         "0.000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A seed whose bonus blasts reach pieces whose flights are still in the air.
        eng::Random::instance().seed(5);
        BattlePlayer player;
        std::string error;
        ASSERT_TRUE(player.start(1, error)) << error;
        const battleUpNode* panel = battleUpNode::running();
        const int moves = panel->stepNum;
        testsupport::NotificationRecorder posts({Notify::step, Notify::testloadingBar, Notify::cmd_battleover});
        int movesAtGoal = -1;
        size_t stepsAtGoal = 0;
        size_t postsAtGoal = 0;
        bool resumed = false;
        const auto resume = [&] {
            resumed = true;
            eng::NotificationCenter::instance().post(c.notification, eng::TextObject::create(c.text));
        };
        eng::NotificationCenter& centre = eng::NotificationCenter::instance();
        centre.addObserver(this, Notify::cmd_completioncon, [&](eng::Ref*) {
            movesAtGoal = user()->remainStepNum;
            stepsAtGoal = posts.count(Notify::step);
            postsAtGoal = posts.posts().size();
            if (c.when == When::goalsMet) resume();
        });
        centre.addObserver(this, Notify::step, [&](eng::Ref*) {
            const PlayLayer* layer = BattlePlayer::battle();
            if (c.when == When::firstLanding && !resumed && layer && layer->bonusStepShown) resume();
        });
        const BattleResult result = player.play(Strategy::best, 60 * 60 * 3);
        centre.removeAllObservers(this);
        EXPECT_TRUE(resumed);
        ASSERT_GE(movesAtGoal, 3) << "bonus flights to resume among";
        EXPECT_EQ(result.error, "");
        EXPECT_NE(result.endScreen, "");
        EXPECT_EQ(posts.count(Notify::cmd_battleover), 1u);
        // Every move of the level was spent once: by the player before the goals, by a
        // bonus flight after them.
        EXPECT_EQ(posts.count(Notify::step), static_cast<size_t>(moves));
        EXPECT_EQ(posts.count(Notify::step) - stepsAtGoal, static_cast<size_t>(movesAtGoal));
        // Each landing reports its points once.
        const auto& all = posts.posts();
        const auto landings = std::count_if(all.begin() + static_cast<std::ptrdiff_t>(postsAtGoal), all.end(), [](const auto& post) {
            return post.text == std::to_string(SushiSprite::kBonusPoints);
        });
        EXPECT_EQ(landings, movesAtGoal);
        EXPECT_EQ(panel->stepNum, 0);
        const size_t steps = posts.count(Notify::step);
        stepSeconds(5);
        EXPECT_EQ(posts.count(Notify::step), steps);
        EXPECT_EQ(posts.count(Notify::cmd_battleover), 1u);
    }
}

// Every demo level, both strategies, pinned seeds: each move the player makes is one accepted
// swap ("step"), one round end the top panel judges and one move less; the battle ends once.
constexpr int kDemoLevels = 14;

struct DemoBattle {
    int level;
    Strategy strategy;
    uint32_t seed;
};

void PrintTo(const DemoBattle& c, std::ostream* os) {
    *os << "level " << c.level << (c.strategy == Strategy::best ? ", best" : ", weakest") << " moves, seed " << c.seed;
}

class EveryDemoBattle : public WholeBattleTest, public testing::WithParamInterface<DemoBattle> {};

// Accepted swaps, and round ends posted while the top panel stands to judge them.
struct MoveCounts {
    MoveCounts() {
        eng::NotificationCenter& centre = eng::NotificationCenter::instance();
        centre.addObserver(this, Notify::step, [this](eng::Ref*) { ++steps; });
        centre.addObserver(this, Notify::cmd_oneroundover, [this](eng::Ref*) {
            const battleUpNode* panel = battleUpNode::running();
            if (panel && !panel->battleOver) ++judged;
        });
    }
    ~MoveCounts() { eng::NotificationCenter::instance().removeAllObservers(this); }
    MoveCounts(const MoveCounts&) = delete;
    MoveCounts& operator=(const MoveCounts&) = delete;
    size_t steps = 0;
    size_t judged = 0;
};

TEST_P(EveryDemoBattle, EachMoveIsOneStepOneJudgedRoundAndOneMoveLessAndTheBattleEndsOnce) {
    const DemoBattle& c = GetParam();
    ASSERT_EQ(user()->levelConItemList.size(), static_cast<size_t>(kDemoLevels)) << "the table misses levels";
    eng::Random::instance().seed(c.seed);
    BattlePlayer player;
    std::string error;
    ASSERT_TRUE(player.start(c.level, error)) << error;
    const battleUpNode* panel = battleUpNode::running();
    ASSERT_NE(panel, nullptr);
    const int moves = panel->stepNum;

    const MoveCounts counts;
    // The counts when the last move was made; no move yet while movesBefore is -1.
    size_t stepsBefore = 0;
    size_t judgedBefore = 0;
    int movesBefore = -1;
    int made = 0;
    player.onWaiting = [&](PlayLayer&) {
        const int left = battleUpNode::running()->stepNum;
        if (movesBefore >= 0) {
            EXPECT_EQ(counts.steps - stepsBefore, 1u) << "steps of move " << made;
            EXPECT_EQ(counts.judged - judgedBefore, 1u) << "round ends of move " << made;
            EXPECT_EQ(left, movesBefore - 1) << "moves left after move " << made;
        }
        stepsBefore = counts.steps;
        judgedBefore = counts.judged;
        movesBefore = left;
        ++made;
    };
    const BattleResult result = player.play(c.strategy);
    EXPECT_EQ(result.error, "");
    ASSERT_NE(result.endScreen, "");
    EXPECT_EQ(result.movesMade, made);
    // Every move of the level was spent, by the player or by the bonus time that converts
    // those left, each with its "step".
    EXPECT_EQ(counts.steps, static_cast<size_t>(moves));
    EXPECT_GE(counts.judged, static_cast<size_t>(made));

    const int gold = user()->getGoldNum();
    const size_t stepsAtEnd = counts.steps;
    const size_t roundsAtEnd = counts.judged;
    stepSeconds(10);
    EXPECT_EQ(counts.steps, stepsAtEnd);
    EXPECT_EQ(counts.judged, roundsAtEnd);
    size_t ends = 0;
    for (eng::Node* child : eng::Director::instance().getRunningScene()->getChildren()) {
        ends += dynamic_cast<BalanceLayer*>(child) != nullptr || dynamic_cast<balanceFailureLayer*>(child) != nullptr;
    }
    EXPECT_EQ(ends, 1u) << "one end screen";
    EXPECT_EQ(user()->getGoldNum(), gold) << "rewards granted again";
}

std::vector<DemoBattle> demoBattles() {
    std::vector<DemoBattle> battles;
    for (int level = 1; level <= kDemoLevels; ++level) {
        for (const Strategy strategy : {Strategy::best, Strategy::weakest}) {
            for (const uint32_t seed : {7u, 20261228u}) battles.push_back({level, strategy, seed});
        }
    }
    return battles;
}

INSTANTIATE_TEST_SUITE_P(DemoLevels, EveryDemoBattle, testing::ValuesIn(demoBattles()), [](const auto& info) {
    const DemoBattle& c = info.param;
    return "Level" + std::to_string(c.level) + (c.strategy == Strategy::best ? "Best" : "Weakest") + "Seed" +
           std::to_string(c.seed);
});

}  // namespace
