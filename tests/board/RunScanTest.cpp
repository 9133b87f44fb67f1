// The run walk through one piece and what a swap makes of two pieces, on hand-placed boards.

#include <random>

#include "GameCore/RunScan.h"
#include "board/BoardFixture.h"

namespace boardtest {
namespace {

// Checks how a run is walked from one piece, what a swap counts as, and whether the scan of the
// whole board agrees with the walk from each cell. The tests fill the fixture's grids by hand or
// from a fixed random sequence, then compare cell lists, swap kinds or piece pointers. Lists are
// compared in order, so the order of the walk is part of what is tested: the starting piece, then
// the lower side outward, then the upper side. The grids are shared by the cases of a test, so
// they are emptied before each new arrangement.
class RunScanTest : public BoardFixture {
protected:
    // Row 4 holds codes from column 0; -1 leaves the cell empty.
    void placeRow(int row, const std::vector<int>& codes) {
        for (size_t col = 0; col < codes.size(); ++col) {
            // A -1 only skips the cell, so whatever an earlier arrangement left there stays.
            if (codes[col] != -1) placePiece(row, static_cast<int>(col), codes[col]);
        }
    }
    std::vector<twoInt> run(int row, int col, RunAxis axis) {
        // An empty cell hands a null piece to the walk, which answers with an empty run.
        return cellsOf(runThrough(grids, grids.pieces[at(row, col)], axis));
    }
};

TEST_F(RunScanTest, WalksThePieceThenTheLowerSideThenTheUpperSide) {
    // Code 1 fills columns 1 to 4 between a 2 and a 3. The 1 in column 6 lies behind the 3 and
    // must stay out of the run.
    placeRow(4, {2, 1, 1, 1, 1, 3, 1});
    EXPECT_EQ(run(4, 3, RunAxis::horizontal), (std::vector<twoInt>{{4, 3}, {4, 2}, {4, 1}, {4, 4}}));
    for (int row : {2, 3, 5}) placePiece(row, 3, 1);
    EXPECT_EQ(run(4, 3, RunAxis::vertical), (std::vector<twoInt>{{4, 3}, {3, 3}, {2, 3}, {5, 3}}));
}

TEST_F(RunScanTest, StopRules) {
    struct Case {
        const char* name;
        // Kept as a function and run inside the loop, because pieces placed while the table is
        // built would be wiped by the clearing before each case.
        std::function<void()> arrange;
        std::vector<twoInt> expected;  // the walk from (4, 2) along the row
    };
    const std::vector<Case> cases = {
        {"an empty cell stops the walk", [this] { placeRow(4, {1, -1, 1, 1}); },
         {{4, 2}, {4, 3}}},
        {"a piece skipped by run detection stops it",
         [this] {
             // The flag on (4, 3) cuts only the upper side; the lower side is still walked to
             // column 0.
             placeRow(4, {1, 1, 1, 1});
             grids.pieces[at(4, 3)]->setIgnoreCheck(true);
         },
         {{4, 2}, {4, 1}, {4, 0}}},
        {"a small fur ball over a neighbour stops it",
         [this] {
             // The ball on (4, 1) also shuts out (4, 0), which carries none: the walk does not
             // resume behind a stop.
             placeRow(4, {1, 1, 1, 1});
             placeUp(4, 1, upObstacleFurBallSmall);
         },
         {{4, 2}, {4, 3}}},
        {"the starting piece is not tested against the fur ball",
         [this] {
             placeRow(4, {1, 1, 1});
             placeUp(4, 2, upObstacleFurBallSmall);
         },
         {{4, 2}, {4, 1}, {4, 0}}},
        {"a wall between cells does not stop it",
         [this] {
             placeRow(4, {1, 1, 1});
             placeEdge(4, 2, edgeSlotLeft, middleObstacleWallLeft);
         },
         {{4, 2}, {4, 1}, {4, 0}}},
        {"a special of the same picture joins", [this] { placeRow(4, {1, 1, 1, specialPieceCode(1, specialKindRow)}); },
         {{4, 2}, {4, 1}, {4, 0}, {4, 3}}},
        {"a colour bomb starts no run", [this] { placeRow(4, {6, 6, 6}); }, {}},
        {"a coin starts no run", [this] { placeRow(4, {7, 7, 7}); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (auto& slot : grids.pieces) slot = nullptr;
        for (auto& slot : grids.upObstacles) slot = nullptr;
        // Each cell has two edge slots, and both must be emptied or the wall of one case would
        // reach the next.
        for (auto& pair : grids.middleObstacles) pair = {nullptr, nullptr};
        c.arrange();
        EXPECT_EQ(run(4, 2, RunAxis::horizontal), c.expected);
    }
    EXPECT_TRUE(runThrough(grids, nullptr, RunAxis::vertical).empty());
}

TEST_F(RunScanTest, WhatASwapMakes) {
    // The three specials have different colours, so none of the results can come from matching
    // pictures.
    const int rowLine = specialPieceCode(0, specialKindRow);
    const int columnLine = specialPieceCode(1, specialKindColumn);
    const int area = specialPieceCode(2, specialKindArea);
    struct Case {
        int a, b;
        SwapKind expected;
    };
    // Two pieces side by side on an empty board: only modes decide, no run can form.
    const std::vector<Case> cases = {
        {pieceColourBomb, 0, SwapKind::colourBombCombination},
        {0, pieceColourBomb, SwapKind::colourBombCombination},
        {pieceColourBomb, area, SwapKind::colourBombCombination},
        {pieceColourBomb, pieceColourBomb, SwapKind::colourBombCombination},
        {pieceColourBomb, pieceCoin, SwapKind::noRun},
        {pieceColourBomb, piecePea, SwapKind::noRun},
        {pieceColourBomb, pieceEgg, SwapKind::noRun},
        {rowLine, columnLine, SwapKind::specialCombination},
        {rowLine, area, SwapKind::specialCombination},
        {rowLine, 1, SwapKind::noRun},
        {0, 1, SwapKind::noRun},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " with " << c.b);
        for (auto& slot : grids.pieces) slot = nullptr;
        SushiSprite* a = placePiece(0, 0, c.a);
        SushiSprite* b = placePiece(0, 1, c.b);
        EXPECT_EQ(judgeSwap(grids, a, b), c.expected);
    }
    // A run on either side counts.
    for (auto& slot : grids.pieces) slot = nullptr;
    // The board is judged as it stands: the 3 at (4, 5) already has 3s above it in rows 5 and 6,
    // while the 2 at (4, 4) matches nothing. Exchanging the two first would leave no run.
    SushiSprite* a = placePiece(4, 4, 2);
    SushiSprite* b = placePiece(4, 5, 3);
    placePiece(5, 5, 3);
    placePiece(6, 5, 3);
    EXPECT_EQ(judgeSwap(grids, a, b), SwapKind::run);
}

}  // namespace
}  // namespace boardtest

namespace boardtest {
namespace {

// Random boards dense in runs and in everything that stops a walk: few colours, the pieces
// of picture index 6-9, empty cells, pieces run detection skips and fur balls.
TEST_F(RunScanTest, TheWholeBoardScanEqualsBothWalksFromEveryCell) {
    // A fixed seed gives the same 200 boards on each run, so the board and cell in a failure
    // message can be found again.
    std::mt19937 random(20261227);
    for (int board = 0; board < 200; ++board) {
        grids = {};
        eng::Layer* layer = eng::Layer::create();
        scene()->addChild(layer);
        for (int k = 0; k < kBoardCells; ++k) {
            const twoInt cell = cellOfIndex(k);
            const uint32_t roll = random() % 100;
            if (roll < 8) continue;
            // Of 100 rolls, 0 to 7 leave the cell empty, 8 to 13 give a code from 6 to 9, and the
            // other 86 give one of three colours.
            const int code = roll < 14 ? 6 + static_cast<int>(random() % 4) : static_cast<int>(random() % 3);
            SushiSprite* piece = SushiSprite::create(cell.row, cell.col);
            piece->setImgIndex(code);
            // Must follow setImgIndex, which clears this flag.
            piece->setIgnoreCheck(random() % 20 == 0);
            layer->addChild(piece);
            grids.pieces[static_cast<size_t>(k)] = piece;
            if (random() % 12 == 0) {
                UpObstacle* up = UpObstacle::create(cell.row, cell.col);
                up->setImgIndex(random() % 2 ? upObstacleFurBallSmall : upObstacleFurBallBig);
                layer->addChild(up);
                grids.upObstacles[static_cast<size_t>(k)] = up;
            }
        }
        const BoardRuns runs = scanBoardRuns(grids);
        for (int k = 0; k < kBoardCells; ++k) {
            for (const RunAxis axis : {RunAxis::horizontal, RunAxis::vertical}) {
                const std::vector<SushiSprite*> walked = runThrough(grids, grids.pieces[static_cast<size_t>(k)], axis);
                ASSERT_EQ(runs.length(k, axis), walked.size()) << "board " << board << " cell " << k;
                // Compares the pieces themselves, in order; equal lengths alone would also pass
                // for a run shifted by a cell.
                ASSERT_EQ(runOfCell(grids, runs, k, axis), walked) << "board " << board << " cell " << k;
            }
        }
        layer->removeFromParent();
    }
    // The last board's pointers would otherwise outlive the layer that held its pieces.
    grids = {};
}

}  // namespace
}  // namespace boardtest
