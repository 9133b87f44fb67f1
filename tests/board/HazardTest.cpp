// The hazards on a live battle: venom spreading, fur balls wandering and splitting, coins
// and eggs beside a removal, peas at an exit; and the hint's timing.

#include "Data/NotificationNames.h"
#include "board/BattleFixture.h"
#include "support/NotificationRecorder.h"

namespace boardtest {
namespace {

using testsupport::NotificationRecorder;

// Each test changes single cells of the level tables, starts a waiting battle and then calls one
// rule of the layer directly. Row 0 is the bottom row, so below means a smaller row. The numbers
// given to script replace the random draws, and 0 picks the first candidate.
class HazardTest : public BattleFixture {
protected:
    UpObstacle* upAt(int row, int col) const { return layer->upObstacles[at(row, col)]; }

    // Runs one phase from `phase` and returns the frames until the machine reached phase 4.
    int runPhase(int phase) {
        // The recorder has to exist before the phase starts, or a post sent at once would be
        // missed and the loop would run to its limit.
        NotificationRecorder posts({Notify::cmd_oneroundover});
        layer->phasesRunning = true;
        layer->roundPhase = phase;
        layer->overRoundNextShow();
        int frames = 0;
        // The limit of 600 frames, or 10 s, keeps a phase that never ends from hanging the test;
        // the caller then gets 600 back.
        while (posts.count(Notify::cmd_oneroundover) == 0 && frames < 600) {
            step();
            ++frames;
        }
        return frames;
    }
};

// A free neighbour becomes a venom and its piece disappears without scoring. A case without a
// grown cell expects the count of venoms to stay at one.
TEST_F(HazardTest, VenomSpreads) {
    struct Case {
        const char* name;
        std::vector<std::pair<twoInt, const char*>> pieces{};  // replaced piece codes
        std::vector<std::pair<twoInt, const char*>> ups{};
        bool venomHit = false;
        // Empty means that no spread is expected.
        std::optional<twoInt> grows{};
        const char* effect = nullptr;
    };
    // The venom at (4, 4); its neighbours below, above, left, right.
    const std::vector<std::pair<twoInt, const char*>> boxedIn = {
        {{3, 4}, "7"}, {{5, 4}, "8"}, {{4, 3}, "9"}};
    const std::vector<Case> cases = {
        {.name = "the first free neighbour drawn: below", .grows = twoInt{3, 4}, .effect = "shuguodong"},
        {.name = "coins, peas, eggs and a covered piece around it: no spread", .pieces = boxedIn,
         .ups = {{{4, 5}, "10"}}},
        {.name = "a venom destroyed this round: no spread", .venomHit = true},
        {.name = "onto a colour bomb: the bomb goes unfired", .pieces = {{{3, 4}, "6"}}, .grows = twoInt{3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BattleTables tables;
        // As an obstacle code, \"7\" is the venom; among the piece codes the same number is a
        // coin.
        tables.ups = withCell(tables.ups, 4, 4, "7");
        for (const auto& [cell, code] : c.ups) tables.ups = withCell(tables.ups, cell.row, cell.col, code);
        for (const auto& [cell, code] : c.pieces) tables.pieces = withCell(tables.pieces, cell.row, cell.col, code);
        startWaiting(tables);
        layer->venomHitThisRound = c.venomHit;
        SushiSprite* under = c.grows ? pieceAt(c.grows->row, c.grows->col) : nullptr;
        // The spread takes the piece off the board. The reference keeps it readable for the check
        // of its parent.
        const eng::RefPtr<SushiSprite> held(under);
        // Set to zero first, so that points from a fired colour bomb or a removed piece would show
        // up below.
        user()->pendingScore = 0;
        script({0, 0});
        runPhase(2);
        if (c.grows) {
            ASSERT_NE(upAt(c.grows->row, c.grows->col), nullptr);
            EXPECT_EQ(upAt(c.grows->row, c.grows->col)->getDisplayMode(), upObstacleVenom);
            EXPECT_TRUE(upAt(c.grows->row, c.grows->col)->isVisible());
            EXPECT_EQ(pieceAt(c.grows->row, c.grows->col), nullptr);
            EXPECT_EQ(under->getParent(), nullptr);
            EXPECT_EQ(user()->pendingScore, 0);
        } else {
            int venoms = 0;
            // Cells without an obstacle hold null, so the pointer is tested first; the result then
            // adds 0 or 1.
            for (const UpObstacle* up : layer->upObstacles) venoms += up && up->getDisplayMode() == upObstacleVenom;
            EXPECT_EQ(venoms, 1);
        }
    }
}

// With draws of 0 each ball takes its first free neighbour. The ball at (0, 0) has none and stays,
// yet its 0.3 s, or 18 frames, still counts: 3 * 18 = 54.
TEST_F(HazardTest, FurBallsWanderAndTheBoxedInOneStillAddsItsStep) {
    BattleTables tables;
    tables.ups = withCell(tables.ups, 1, 1, "8");
    tables.ups = withCell(tables.ups, 6, 6, "9");
    // Boxed in at the corner: coins right and above.
    tables.ups = withCell(tables.ups, 0, 0, "8");
    tables.pieces = withCell(withCell(tables.pieces, 0, 1, "7"), 1, 0, "7");
    startWaiting(tables);
    // Kept to prove that the same objects move to new cells, rather than new ones being made
    // there.
    UpObstacle* small = upAt(1, 1);
    UpObstacle* big = upAt(6, 6);
    script({0, 0, 0});
    const int frames = runPhase(3);
    EXPECT_EQ(frames, 54);  // three balls x 0.3 s
    EXPECT_EQ(upAt(0, 0)->getDisplayMode(), upObstacleFurBallSmall);
    // The first free neighbour of each: below, for (1, 1) the coin's cell is not free.
    EXPECT_EQ(upAt(1, 1), nullptr);
    EXPECT_EQ(upAt(2, 1), small) << "below is a coin; above is the first free";
    EXPECT_EQ(upAt(5, 6), big);
    EXPECT_EQ(big->getRow(), 5);
    EXPECT_EQ(big->getPosition(), cellCentreOf(5, 6));
    for (const UpObstacle* up : layer->upObstacles) {
        // No ball may keep its moved flag after the phase, whether it found a free cell or not.
        EXPECT_FALSE(up && up->getIsMoved());
    }
}

// A big ball with no life left is replaced by up to two small ones, the first in its own cell and
// the second in a free neighbour. The goal counts big balls destroyed, not small ones made.
TEST_F(HazardTest, ABigFurBallSplitsAndCountsItsGoal) {
    struct Case {
        const char* name;
        twoInt cell;
        std::vector<twoInt> blocked;  // coins around it
        size_t balls;
    };
    const std::vector<Case> cases = {
        {"in a corner with one free neighbour: own cell and that one", {0, 0}, {{1, 0}}, 2},
        {"boxed in: one small ball in its own cell", {0, 0}, {{1, 0}, {0, 1}}, 1},
        {"open: two of its own cell and neighbours", {4, 4}, {}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setLevel({"0", "1", "2", "3", "4"}, {{"29", "2"}});
        BattleTables tables;
        tables.ups = withCell(tables.ups, c.cell.row, c.cell.col, "9");
        tables.ups = withCell(tables.ups, 8, 0, "9");  // a second one in the same check
        for (const twoInt b : c.blocked) tables.pieces = withCell(tables.pieces, b.row, b.col, "7");
        startWaiting(tables);
        layer->roundSettled = false;
        // Zero life makes both balls due for splitting in the one call of maoqiu1Dead.
        upAt(c.cell.row, c.cell.col)->setLife(0);
        upAt(8, 0)->setLife(0);
        layer->maoqiu1Dead();
        size_t balls = 0;
        for (const UpObstacle* up : layer->upObstacles) balls += up && up->getDisplayMode() == upObstacleFurBallSmall;
        // The ball at (8, 0) has free neighbours in every case and so adds two. The boxed-in case
        // gives 1 + 2 = 3, the others 2 + 2 = 4.
        EXPECT_EQ(balls, c.balls + 2);
        EXPECT_EQ(upAt(c.cell.row, c.cell.col) == nullptr, false) << "the first pick is the own cell";
        // Both big balls count within a single check, hence 2 even when the boxed-in one left just
        // one small ball.
        EXPECT_EQ(user()->curLevelConfig->ConditionTable[0].progress, 2);
    }
}

// judgeCoinDead starts from the pieces already marked and marks coins beside them. A coin marked
// in this call passes the mark to the coin above it but not to the one below. Eggs do not react to
// a removed egg.
TEST_F(HazardTest, CoinsAndEggsBesideARemoval) {
    BattleTables tables;
    // Coins stacked above and right of a removed piece at (4, 4); one below it.
    tables.pieces = withCell(tables.pieces, 5, 4, "7");
    tables.pieces = withCell(tables.pieces, 6, 4, "7");
    tables.pieces = withCell(tables.pieces, 4, 5, "7");
    tables.pieces = withCell(tables.pieces, 3, 5, "7");
    // An egg next to a removed egg only.
    tables.pieces = withCell(tables.pieces, 0, 0, "9");
    tables.pieces = withCell(tables.pieces, 0, 1, "9");
    startWaiting(tables);
    // The marks are set by hand, so no match or removal has to run first.
    pieceAt(4, 4)->setIsNeedRemove(true);
    pieceAt(0, 1)->setIsNeedRemove(true);
    layer->judgeCoinDead();
    EXPECT_TRUE(pieceAt(5, 4)->getIsNeedRemove());
    EXPECT_TRUE(pieceAt(6, 4)->getIsNeedRemove()) << "marks chain upward";
    EXPECT_TRUE(pieceAt(4, 5)->getIsNeedRemove());
    EXPECT_FALSE(pieceAt(3, 5)->getIsNeedRemove()) << "never down";
    EXPECT_FALSE(pieceAt(0, 0)->getIsNeedRemove());
}

TEST_F(HazardTest, APeaSwappedIntoRowZeroIsCollected) {
    setLevel({"0", "1", "2", "3", "4"}, {{"8", "1"}});
    BattleTables tables;
    tables.pieces = withCell(tables.pieces, 1, 4, "8");
    tables.pieces = withCell(tables.pieces, 2, 3, "1");
    startWaiting(tables);
    SushiSprite* pea = pieceAt(1, 4);
    // Not on an exit yet.
    layer->judgeWanDouDead(pea);
    EXPECT_FALSE(pea->getIsNeedRemove());
    // Only the piece's own row changes, while the grid still has it in row 1. The second result
    // therefore shows that the check goes by the row stored in the piece.
    pea->setRow(0);
    // Any value other than zero will do: collecting the pea must reset it.
    user()->wandouCoolDown = 50;
    layer->judgeWanDouDead(pea);
    EXPECT_TRUE(pea->getIsNeedRemove());
    EXPECT_EQ(user()->wandouCoolDown, 0);
}

// The hint waits for five ticks of one second without a move, then starts counting again from
// zero.
TEST_F(HazardTest, TheHintShowsOnTheFifthIdleTickAndReusesItsMove) {
    startWaiting();
    ASSERT_TRUE(layer->hintTimerOn);
    // Line the ticks up from a fresh start.
    layer->tipScheduleControl();
    // Each call switches the timer over, so two calls turn it off and on again and the first tick
    // comes a full second later.
    layer->tipScheduleControl();
    stepSeconds(4.0);
    EXPECT_FALSE(layer->hintMove.has_value());
    stepSeconds(1.0);
    ASSERT_TRUE(layer->hintMove.has_value());
    // A copy, because the next hint could overwrite the stored move and the comparison would then
    // prove nothing.
    const SelectWay first = *layer->hintMove;
    EXPECT_EQ(layer->hintIdleSeconds, 0);
    stepSeconds(5.0);
    EXPECT_EQ(*layer->hintMove, first);

    // Never in the bonus time; the timer does not start then.
    layer->tipScheduleControl();
    // The call before this one switched the timer off. With the bonus time set, the next call
    // would normally switch it on but must leave it off.
    layer->bonusTime = true;
    layer->tipScheduleControl();
    EXPECT_FALSE(layer->hintTimerOn);
    layer->bonusTime = false;
}

}  // namespace
}  // namespace boardtest
