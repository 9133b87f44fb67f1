// Gravity and refill on a live battle: eggs from nests, new pieces entering from above,
// fur balls riding the pieces they cover, and the final snap of the animation.

#include "board/BattleFixture.h"

namespace boardtest {
namespace {

class RefillTest : public BattleFixture {
protected:
    // Takes a piece away as a removal pass does and lets the board settle.
    void removeAndSettle(int row, int col) {
        pieceAt(row, col)->setIsNeedRemove(true);
        layer->removeSushi();
        settle();
    }

    // The play has started and the board rests again.
    void settle() {
        step();
        ASSERT_TRUE(runUntil([this] { return waiting(); }));
    }
};

TEST_F(RefillTest, ANestLaysOneEggPerRefillFromItsOwnCentreAndTakesNoPea) {
    BattleTables tables;
    tables.ups = withCell(tables.ups, 6, 4, "23");  // a nest of three eggs over an empty cell
    tables.pieces = withCell(withCell(tables.pieces, 6, 4, "."), 5, 4, ".");
    setLevel({"0", "1", "2", "3", "4"}, {{"8", "5"}});
    startWaiting(tables);
    settle();
    UpObstacle* nest = layer->upObstacles[at(6, 4)];
    ASSERT_NE(nest, nullptr);
    SushiSprite* egg = pieceAt(5, 4);
    ASSERT_NE(egg, nullptr);
    EXPECT_EQ(egg->getDisplayMode(), displayEgg);
    EXPECT_EQ(nest->getLife(), 2);
    EXPECT_EQ(pieceAt(6, 4), nullptr);

    // The pea rule is due, yet the egg takes no pea.
    user()->wandouCoolDown = 0;
    const int peas = user()->dropWandouNum;
    removeAndSettle(5, 4);
    EXPECT_EQ(pieceAt(5, 4)->getDisplayMode(), displayEgg);
    EXPECT_EQ(nest->getLife(), 1);
    EXPECT_EQ(user()->dropWandouNum, peas);
    EXPECT_EQ(pieceAt(5, 4)->getPosition(), cellCentreOf(5, 4));
}

TEST_F(RefillTest, AnEggOnTheBoardFallsStraightWithTheOtherPieces) {
    BattleTables tables;
    tables.pieces = withCell(tables.pieces, 5, 4, "9");
    startWaiting(tables);
    settle();
    SushiSprite* egg = pieceAt(5, 4);
    SushiSprite* above = pieceAt(6, 4);
    ASSERT_EQ(egg->getDisplayMode(), displayEgg);
    pieceAt(4, 4)->setIsNeedRemove(true);
    layer->removeSushi();
    bool eggMoved = false;
    bool aboveMoved = false;
    ASSERT_TRUE(runUntil([&] {
        eggMoved = eggMoved || egg->getNumberOfRunningActions() > 0;
        aboveMoved = aboveMoved || above->getNumberOfRunningActions() > 0;
        return waiting();
    }));
    EXPECT_EQ(pieceAt(4, 4), egg);
    EXPECT_TRUE(aboveMoved);
    EXPECT_TRUE(eggMoved) << "the egg steps down as the piece above it does";
    EXPECT_EQ(egg->getCellVec().x, 4);
    EXPECT_EQ(egg->getCellVec().y, 4) << "the cursor ends on the egg's cell";
    EXPECT_EQ(egg->getPosition(), cellCentreOf(4, 4));
}

TEST_F(RefillTest, ANewPieceForRowZeroJumpsToRowFiveThenStepsDown) {
    BattleTables tables;
    for (int row = 0; row < kBoardRows; ++row) tables.pieces = withCell(tables.pieces, row, 2, ".");
    startBattle(tables);
    ASSERT_TRUE(runUntil([this] { return pieceAt(0, 2) != nullptr; }));
    SushiSprite* newcomer = pieceAt(0, 2);
    EXPECT_EQ(newcomer->getPosition(), cellCentreOf(5, 2));
    EXPECT_TRUE(logged(" strcol0 sushi 2,0"));
    const float cellStep = (SushiSprite::getContentWidth() + 2) / 1334.0f + 0.02f;
    stepSeconds(2 * cellStep + 0.01);
    EXPECT_LT(newcomer->getPositionY(), cellCentreOf(4, 2).y + 1);
    EXPECT_GT(newcomer->getPositionY(), cellCentreOf(2, 2).y - 1);
    ASSERT_TRUE(runUntil([this] { return waiting(); }));
    EXPECT_EQ(pieceAt(0, 2), newcomer);
    EXPECT_EQ(newcomer->getPosition(), cellCentreOf(0, 2));
}

TEST_F(RefillTest, AFurBallRidesThePieceItCoversDown) {
    BattleTables tables;
    tables.ups = withCell(tables.ups, 5, 4, "8");
    startWaiting(tables);
    settle();
    UpObstacle* ball = layer->upObstacles[at(5, 4)];
    SushiSprite* carried = pieceAt(5, 4);
    removeAndSettle(4, 4);
    EXPECT_EQ(pieceAt(4, 4), carried);
    EXPECT_EQ(layer->upObstacles[at(4, 4)], ball);
    EXPECT_EQ(layer->upObstacles[at(5, 4)], nullptr);
    EXPECT_EQ(ball->getRow(), 4);
    EXPECT_EQ(ball->getPosition(), cellCentreOf(4, 4));
}

TEST_F(RefillTest, IdleFramesSnapTheBoardButNotAfterASwapThatRemovedNothing) {
    startWaiting();
    settle();
    EXPECT_GT(layer->getNumberOfRunningActions(), 0u) << "the idle frame's final snap";
    // Row 0 shows 0 1 2 ...: swapping its first two pieces makes no run.
    dragCells({0, 0}, {0, 1});
    ASSERT_NE(layer->touchedPiece, nullptr);
    ASSERT_TRUE(runUntil([this] { return layer->judgeCanTouchMove(); }));
    stepSeconds(0.5);
    EXPECT_EQ(layer->getNumberOfRunningActions(), 0u);
}

TEST_F(RefillTest, AFurBallInAnEmptyTopCellLeavesTheCellBelowClaimedNotStuck) {
    BattleTables tables;
    tables.ups = withCell(tables.ups, 8, 6, "8");
    tables.pieces = withCell(withCell(tables.pieces, 8, 6, "."), 7, 6, ".");
    startBattle(tables);
    // The cell below the ball stays empty, yet the other moves of the board animate.
    ASSERT_TRUE(runUntil([this] { return waiting(); }));
    settle();
    EXPECT_EQ(pieceAt(7, 6), nullptr);
    for (int k = 0; k < kBoardCells; ++k) {
        if (const SushiSprite* piece = layer->pieces[static_cast<size_t>(k)]) {
            EXPECT_EQ(piece->getPosition(), cellCentreOf(k / kBoardCols, k % kBoardCols)) << k;
        }
    }
    removeAndSettle(3, 2);
    EXPECT_NE(pieceAt(3, 2), nullptr);
    EXPECT_EQ(pieceAt(3, 2)->getPosition(), cellCentreOf(3, 2));
}

}  // namespace
}  // namespace boardtest
