// Every demo level, over a range of seeds, played with the move finder's best moves: after
// each move the board settles into a sound state.

#include <algorithm>
#include <set>
#include <sstream>

#include "Data/NotificationNames.h"
#include "GameCore/AI.h"
#include "GameCore/RunScan.h"
#include "UI/EnemyDescTips.h"
#include "engine/io/KeyValueStore.h"
#include "board/BattleFixture.h"
#include "support/DemoConfig.h"
#include "support/NotificationRecorder.h"

namespace boardtest {
namespace {

// Plays each demo level with three seeds, using the moves the finder proposes, and checks the
// board each time it comes to rest. A battle is set up from the user tables, settled() waits until
// it accepts a move or ends, and faults() then compares the grids with the scene and returns a
// text that must be empty. Recorded notifications show whether a drag was taken as a swap. The
// random generator is seeded before each battle starts, so a level's course does not depend on the
// levels played before it.
constexpr int kMovesPerBattle = 6;
constexpr uint64_t kSeeds[] = {1, 2, 3};

class SettlePropertyTest : public BattleFixture {
protected:
    // What is wrong with the settled board; empty when nothing is.
    std::string faults() const {
        // Gathers all violations instead of stopping at the first, so one failure message shows
        // how far the board has gone wrong.
        std::ostringstream out;
        // Shared by the four grids below, so a node counts as a duplicate even when its two slots
        // are in different grids.
        std::set<const eng::Node*> seen;
        auto check = [&](const eng::Node* node, int k, int row, int col, bool atCentre, const char* what) {
            const twoInt cell = cellOfIndex(k);
            if (!seen.insert(node).second) out << what << " in two slots at " << k << "; ";
            if (node->getParent() != layer->boardLayer) out << what << " at " << k << " is off the board layer; ";
            if (row != cell.row || col != cell.col) out << what << " at " << k << " says " << row << "," << col << "; ";
            // An exact comparison: a piece that is still a fraction off its centre fails. Edges
            // pass false for atCentre and skip it.
            if (atCentre && node->getPosition() != layer->positionOfItem(cell.row, cell.col)) {
                out << what << " at " << k << " is not at its cell centre; ";
            }
        };
        for (int k = 0; k < kBoardCells; ++k) {
            const auto i = static_cast<size_t>(k);
            if (const SushiSprite* p = layer->pieces[i]) check(p, k, p->getRow(), p->getCol(), true, "piece");
            if (const UpObstacle* u = layer->upObstacles[i]) check(u, k, u->getRow(), u->getCol(), true, "obstacle");
            if (const DownObstacle* d = layer->downObstacles[i]) check(d, k, d->getRow(), d->getCol(), true, "ice");
            for (const MiddleObstacle* e : layer->middleObstacles[i]) {
                if (e) check(e, k, e->getRow(), e->getCol(), false, "edge");
            }
        }
        // The opposite direction: a piece still on the layer but held by no slot. It needs the set
        // filled by the loop above.
        for (const eng::Node* child : layer->boardLayer->getChildren()) {
            if (dynamic_cast<const SushiSprite*>(child) && !seen.count(child)) out << "a piece outside the grid; ";
        }
        const BoardRuns runs = scanBoardRuns(layer->grids);
        for (int k = 0; k < kBoardCells; ++k) {
            // The length includes the cell itself, so 3 is the shortest run, and each cell of a
            // leftover run is reported.
            if (runs.length(k, RunAxis::horizontal) >= 3 || runs.length(k, RunAxis::vertical) >= 3) {
                out << "a run through " << k << "; ";
            }
        }
        const MagicSSData* rules = MagicSSData::getInstance();
        // Starts at row 1, since row 0 has nothing below it. With 9 columns, cell 23 (row 2,
        // column 5) looks down at cell 14.
        for (int k = kBoardCols; k < kBoardCells; ++k) {
            const twoInt cell = cellOfIndex(k);
            const int below = k - kBoardCols;
            if (!layer->pieces[static_cast<size_t>(k)] || layer->pieces[static_cast<size_t>(below)]) continue;
            // Either answer means the piece is held above the gap. The first rule is asked about
            // the piece's own cell, the second about the empty cell below.
            if (rules->judgeZAOnSSNOMove(cell.row, cell.col) || rules->judgeMidObcOfUp(cell.row - 1, cell.col)) continue;
            if (rules->judgeSSInZANOMove(cell.row - 1, cell.col)) out << "the piece at " << k << " may still fall; ";
        }
        for (const ConditionItem& goal : user()->curLevelConfig->ConditionTable) {
            // Text that is no number becomes 0, and a target of 0 sets no upper limit; only
            // negative progress is then a fault.
            const int target = std::atoi(goal.conditionNum.c_str());
            if (goal.progress < 0 || (target > 0 && goal.progress > target)) out << "goal " << goal.condition << " past its target; ";
        }
        return out.str();
    }

    // Levels that introduce their boss open its description over the board; the player
    // closes it before the first move.
    void closeBossDescription() {
        const auto& shown = director().getRunningScene()->getChildren();
        const bool open = std::any_of(shown.begin(), shown.end(),
                                      [](const eng::Node* child) { return dynamic_cast<const EnemyDescTips*>(child); });
        if (open) clickWidget("btn_FH");
    }

    // Waiting for the next move, or the battle is over (the goals met, the bonus played).
    bool settled() {
        // One frame passes first, so the state from before the last input is not taken for the
        // settled one.
        step();
        if (!runUntil([this] { return (waiting() && !layer->refillPending) || layer->battleOver; }, 3000)) return false;
        if (layer->battleOver) return true;
        // faults() wants exact positions, so the snap has to be over before it runs.
        stepSeconds(0.5);  // the idle frames' final snap
        return true;
    }
};

// One row per seed, so that CTest runs them apart.
class DemoLevelsSettleTest : public SettlePropertyTest, public testing::WithParamInterface<uint64_t> {};

TEST_P(DemoLevelsSettleTest, SoundlyUnderFinderMoves) {
    std::string error;
    ASSERT_TRUE(testsupport::installDemoConfig(error)) << error;
    // A level needs an entry in both tables. Levels count from 1, so the item list is read at
    // level - 1.
    const size_t levels = std::min(user()->levelConItemList.size(), user()->battleBeadList.size());
    // Without this, empty tables would pass with nothing played.
    ASSERT_GT(levels, 0u);
    // Played before: no tutorial overlay waits for its tap.
    for (size_t level = 1; level <= levels; ++level) {
        eng::KeyValueStore::instance().setBool(eng::formatText("newBie%zu", level), true);
    }
    size_t moves = 0;
    size_t steps = 0;
    for (size_t level = 1; level <= levels; ++level) {
        {
            const uint64_t seed = GetParam();
            eng::Random::instance().seed(seed);
            user()->curLevelConfig = user()->levelConItemList[level - 1];
            for (ConditionItem& goal : user()->curLevelConfig->ConditionTable) goal.progress = 0;
            user()->getbattleBeadFromListByIndex(static_cast<int>(level));
            // Created before the battle starts and once per level, so reports and counts cover
            // this level alone.
            testsupport::NotificationRecorder posts({Notify::step, Notify::testloadingBar, Notify::cmd_onecomboover,
                                                     Notify::cmd_oneroundover, Notify::cmd_stopplaytimer});
            std::ostringstream trace;
            trace << "level " << level << " seed " << seed << " moves:";
            // Called only when an assertion fails, and reads the trace as it stands then,
            // including the move just made.
            auto report = [&] {
                std::string names;
                for (const auto& post : posts.posts()) names += " " + post.name + (post.text ? "=" + *post.text : "");
                return trace.str() + "\nnotifications:" + names;
            };
            startBattleOnUserTables(static_cast<int>(level));
            ASSERT_TRUE(settled()) << report();
            closeBossDescription();
            ASSERT_EQ(faults(), "") << "at the start; " << report();
            for (int move = 0; move < kMovesPerBattle && !layer->battleOver; ++move) {
                // Done again for each move, because the last one changed the grids the search
                // relies on.
                AI::getInstance()->createTwoConnectArray(layer->grids);
                const std::optional<SelectWay> way = AI::getInstance()->createSelectWayOnce();
                // A board without a move ends the level and is no failure; the lower bound after
                // the loops keeps this from hiding a finder that hardly plays.
                if (!way) break;
                trace << " (" << way->cellA.row << "," << way->cellA.col << ")->(" << way->cellB.row << ","
                      << way->cellB.col << ")";
                const size_t before = posts.count(Notify::step);
                dragCells(way->cellA, way->cellB);
                // Adds one per drag however many step posts follow, so the total matches the moves
                // only if each drag was accepted.
                if (posts.count(Notify::step) > before) ++steps;  // the swap itself posts it
                ASSERT_TRUE(settled()) << "the board never rested; " << report();
                if (!layer->battleOver) {
                    ASSERT_EQ(faults(), "") << report();
                }
                ++moves;
            }
        }
    }
    // Every finder move was accepted as a swap.
    EXPECT_EQ(steps, moves);
    // With 6 moves per battle, 10 levels would have to reach at least 30 of the possible 60.
    EXPECT_GE(moves, levels * kMovesPerBattle / 2);
}

INSTANTIATE_TEST_SUITE_P(Seeds, DemoLevelsSettleTest, testing::ValuesIn(kSeeds));

}  // namespace
}  // namespace boardtest
