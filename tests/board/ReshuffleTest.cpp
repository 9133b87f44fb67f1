// The reshuffle: a property over many seeded boards on the tables alone, and the item
// reshuffle held until the board waits for a move.

#include <sstream>

#include "Data/NotificationNames.h"
#include "GameCore/AI.h"
#include "GameCore/RunScan.h"
#include "GameCore/WashPlanner.h"
#include "board/BattleFixture.h"
#include "engine/core/NotificationCenter.h"
#include "support/NotificationRecorder.h"

namespace boardtest {
namespace {

using testsupport::NotificationRecorder;

// Works on two levels. The first test starts no battle itself: it fills the fixture's grids at
// random, mirrors them cell by cell into a WashTables and lets planWash rewrite that copy. The
// other tests run a battle frame by frame until it waits for a move, then look at what the
// reshuffle left on the layer. Two of them ask the shared AI finder for moves, and there
// createTwoConnectArray comes before getWays so that the answer belongs to the present board.
class ReshuffleTest : public BattleFixture {};

// The colour count runs from 1 to 6, ten seeds each: seed 6 gives one colour, seed 5 gives six. A
// board of few colours may have no arrangement free of runs, so a kept board is a valid outcome.
TEST_F(ReshuffleTest, EveryBoardEndsInItsBoundRunFreeWithAMoveWherePossible) {
    int planted = 0;
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // The grids hold plain pointers, so they are emptied before the nodes of the previous seed
        // leave the board.
        for (SushiSprite*& p : grids.pieces) p = nullptr;
        for (UpObstacle*& u : grids.upObstacles) u = nullptr;
        for (auto& e : grids.middleObstacles) e = {nullptr, nullptr};
        board->removeAllChildren();
        eng::Random::instance().seed(seed);
        const int nColours = 1 + static_cast<int>(seed % 6);
        std::vector<int> colours;
        for (int c = 0; c < nColours; ++c) colours.push_back(c);
        WashTables t;
        for (int k = 0; k < kBoardCells; ++k) {
            const twoInt cell = cellOfIndex(k);
            // One draw picks the kind: 0 to 3 a coin, 4 to 6 a pea, 7 to 9 an egg, 10 and 11 a
            // colour bomb, 12 to 14 a row line, 15 to 96 a plain piece of the drawn colour.
            const uint32_t r = eng::arc4random() % 100;
            int code = static_cast<int>(eng::arc4random() % static_cast<uint32_t>(nColours));
            if (r < 4) code = pieceCoin;
            else if (r < 7) code = piecePea;
            else if (r < 10) code = pieceEgg;
            else if (r < 12) code = pieceColourBomb;
            else if (r < 15) code = specialPieceCode(code, specialKindRow);
            if (r >= 97) continue;  // an empty cell
            SushiSprite* p = placePiece(cell.row, cell.col, code);
            const uint32_t u = eng::arc4random() % 100;
            if (u < 4) placeUp(cell.row, cell.col, upObstacleFurBallSmall);
            else if (u < 8) placeUp(cell.row, cell.col, upObstacleCart);
            if (eng::arc4random() % 12 == 0) placeEdge(cell.row, cell.col, edgeSlotUpper, 0);
            if (eng::arc4random() % 12 == 0) placeEdge(cell.row, cell.col, edgeSlotLeft, 1);
            // Asked only after the obstacles are placed, since a lock on the cell makes its piece
            // a fixed one.
            const bool locked = MagicSSData::judgeZAOnSS(grids, cell.row, cell.col);
            const bool movable = !locked && p->getDisplayMode() != displayPea && p->getDisplayMode() != displayEgg;
            const auto i = static_cast<size_t>(k);
            // A fixed piece has -1 in move and code but keeps its colour in color, so the planner
            // can still tell what lies there.
            t.move[i] = movable ? p->getImgIndex() : -1;
            t.color[i] = p->getImgIndex();
            t.code[i] = movable ? (p->getDisplayMode() == displayRowLine ? specialPieceCode(p->getImgIndex(), specialKindRow)
                                                                            : p->getImgIndex())
                                : -1;
        }
        // A loop of its own, because the one above leaves an empty cell early and wall needs a
        // value there too: 1 for an upper edge, 2 for a left one, 3 for both, -1 for none.
        for (int k = 0; k < kBoardCells; ++k) {
            const auto i = static_cast<size_t>(k);
            const bool up = grids.middleObstacles[i][edgeSlotUpper], left = grids.middleObstacles[i][edgeSlotLeft];
            t.wall[i] = up && left ? 3 : up ? 1 : left ? 2 : -1;
        }
        // planWash writes into t, so the untouched copy is what the result is compared with.
        const WashTables before = t;
        const WashChecks checks = washChecksOf(grids);
        // The planner draws from the generator seeded above, so a seed fixes both the board and
        // its plan, and a failing seed can be repeated alone.
        const WashOutcome outcome = planWash(t, colours, [] { return eng::arc4random(); }, checks);
        EXPECT_LE(outcome.attempts, kWashAttempts);
        for (size_t k = 0; k < t.code.size(); ++k) {
            // Wherever nothing could move before, the code must still be -1 afterwards; a colour
            // there would mean that the planner filled a fixed or empty cell.
            EXPECT_TRUE(before.move[k] >= 0 || t.code[k] == -1) << "a fixed piece changed at " << k;
        }
        // Kept means that the plan gave up on a new arrangement, so the moves must be exactly the
        // old ones, and the run and move checks below do not apply.
        if (outcome.result == WashResult::kept) {
            EXPECT_EQ(t.move, before.move);
            continue;
        }
        ++planted;
        EXPECT_FALSE(checks.hasRun(t.code));
        EXPECT_TRUE(checks.hasMove(t.code));
    }
    // At least 31 of the 60 boards must get a new arrangement; otherwise a planner that keeps
    // nearly everything would pass.
    EXPECT_GT(planted, 30);
}

TEST_F(ReshuffleTest, ANoMoveBoardIsReshuffledKeepingFixedPiecesAndTheRoundGoesOnOnce) {
    BattleTables tables;
    // The fixture's one move taken away; a pea, an egg and a carted piece stay.
    tables.pieces = withCell(withCell(tables.pieces, 7, 6, "4"), 8, 8, "4");
    tables.pieces = withCell(withCell(tables.pieces, 2, 2, "8"), 3, 3, "9");
    tables.ups = withCell(tables.ups, 5, 5, "10");
    startBattle(tables);
    // Read before the first frame is run, while the piece still has the colour it was loaded with.
    const int carted = pieceAt(5, 5)->getImgIndex();
    // Up to 20 s at 60 frames a second, as the reshuffle has to finish before the board can wait.
    ASSERT_TRUE(runUntil([this] { return waiting(); }, 1200));
    AI::getInstance()->createTwoConnectArray(layer->grids);
    EXPECT_FALSE(AI::getInstance()->getWays().empty());
    EXPECT_EQ(pieceAt(2, 2)->getDisplayMode(), displayPea);
    EXPECT_EQ(pieceAt(3, 3)->getDisplayMode(), displayEgg);
    EXPECT_EQ(pieceAt(5, 5)->getImgIndex(), carted);
}

TEST_F(ReshuffleTest, ABoardThatLosesItsLastMoveWhileWaitingIsReshuffled) {
    BattleTables tables;
    // The fixture's one move taken away; the only move left swaps two row lines.
    tables.pieces = withCell(withCell(tables.pieces, 7, 6, "0"), 8, 8, "4");
    tables.pieces = withCell(withCell(tables.pieces, 0, 0, "13"), 0, 1, "23");
    startWaiting(tables);
    stepSeconds(0.5);
    AI* finder = AI::getInstance();
    finder->createTwoConnectArray(layer->grids);
    ASSERT_EQ(finder->getWays().size(), 2u) << "the pair, either way round";
    // A boss turns one of them back outside any round; its flight lands before the board
    // gets its callback back.
    eng::NotificationCenter::instance().post(Notify::enemySkillId, eng::TextObject::create("24"));
    stepSeconds(0.45);
    finder->createTwoConnectArray(layer->grids);
    // Without this check a move left over from before the skill could pass for the work of the
    // reshuffle.
    ASSERT_TRUE(finder->getWays().empty()) << "the skill took the last move";
    ASSERT_TRUE(runUntil([&] {
        // Scanned again on each frame, because the pieces change while the wait runs. Waiting
        // alone is not enough: the board may rest without a move before the reshuffle begins.
        finder->createTwoConnectArray(layer->grids);
        return waiting() && !finder->getWays().empty();
    }, 600)) << "no reshuffle within 10 s";
}

TEST_F(ReshuffleTest, TheItemReshuffleWaitsForTheBoard) {
    struct Case {
        const char* name;
        bool duringText;
    };
    for (const Case c : {Case{"during a combo text", true}, Case{"mid-cascade", false}}) {
        SCOPED_TRACE(c.name);
        startWaiting();
        NotificationRecorder posts({Notify::cmd_oneroundover});
        if (c.duringText) {
            // Three scoring steps open a combo text, so the request below arrives while the
            // round's phases are still running.
            layer->comboCount = 3;
            layer->roundPhase = 0;
            layer->phasesRunning = true;
            layer->roundSettled = true;
            layer->overRoundNextShow();
        } else {
            // A run removed by a move in progress.
            layer->roundSettled = false;
            // Three equal pieces side by side make a run, and the single step lets the board begin
            // on it before the request is posted.
            for (int col = 2; col <= 4; ++col) pieceAt(4, col)->setImgIndex(5);
            step();
        }
        eng::NotificationCenter::instance().post(Notify::washBoard);
        ASSERT_TRUE(runUntil([this] { return waiting(); }, 1200));
        // The board may rest a little before the held request is taken up, so the test waits for
        // the hold to clear and then for the reshuffle itself to play out.
        ASSERT_TRUE(runUntil([this] { return layer->washHeld == 0; }, 60));
        stepSeconds(3.5);
        ASSERT_TRUE(runUntil([this] { return waiting(); }, 600));
        // The one round end belongs to the round that was interrupted; the item reshuffle must not
        // add a second.
        EXPECT_EQ(posts.count(Notify::cmd_oneroundover), 1u);
        // Looks at the layer's children and not at the grid, so a hidden or removed piece that the
        // grid no longer knows is found too. Children of other types pass, as the cast gives null.
        for (const eng::Node* child : layer->boardLayer->getChildren()) {
            const auto* piece = dynamic_cast<const SushiSprite*>(child);
            EXPECT_TRUE(!piece || (piece->isVisible() && !piece->getIsNeedRemove()));
        }
        const BoardRuns runs = scanBoardRuns(layer->grids);
        for (int k = 0; k < kBoardCells; ++k) EXPECT_LT(runs.length(k, RunAxis::horizontal), 3u);
    }
}

}  // namespace
}  // namespace boardtest
