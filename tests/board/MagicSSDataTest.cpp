/*
 * Checks the yes/no rule queries of the board registry, a singleton that answers from whichever
 * grids are registered with it. The tests put pieces, over-cell obstacles, edge obstacles and ice
 * on the board through the fixture, then ask about a cell or a pair of pieces through registry().
 * Case tables cover the rules on the board, and further tests cover cells outside it, a cleared
 * registry and a second board registered in place of the first. The cases of a table share the
 * fixture's grids, so each one starts by resetting them.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "BoardFixture.h"

namespace {

using boardtest::at;

class MagicSSDataTest : public boardtest::BoardFixture {
protected:
    static MagicSSData* registry() { return MagicSSData::getInstance(); }

    // answersAt() fills this by position, so the members must keep the order of its initialiser.
    // They are all bool, so swapping two would still compile and mix up the answers.
    struct Answers {
        bool inZA, inZANoMove, canGo, canSwap, onSS, onSSNoMove;
    };

    static Answers answersAt(int row, int col) {
        const MagicSSData* r = registry();
        return {r->judgeSSInZA(row, col),    r->judgeSSInZANOMove(row, col), r->judgeSScanGo(row, col),
                r->judgeZACanSwap(row, col), r->judgeZAOnSS(row, col),       r->judgeZAOnSSNOMove(row, col)};
    }
};

TEST_F(MagicSSDataTest, RuleQueriesByObstacleAndPiece) {
    struct Case {
        std::optional<int> code;  // the over-cell code, none for no obstacle
        bool piece;
        bool inZA, inZANoMove, canGo, canSwap, onSS, onSSNoMove;
    };
    // The last six values follow the order of Answers. Code 8 over a piece gives inZANoMove,
    // canSwap and onSS; code 9 differs from it in canSwap alone, and code 10 loses inZANoMove as
    // well but gains onSSNoMove. Without a piece, 8 and 9 keep only inZANoMove.
    const Case cases[] = {
        {{}, false, true, true, false, false, false, false},
        {{}, true, true, true, false, false, false, false},
        {8, true, false, true, false, true, true, false},
        {8, false, false, true, false, false, false, false},
        {9, true, false, true, false, false, true, false},
        {9, false, false, true, false, false, false, false},
        {10, true, false, false, false, false, true, true},
        {10, false, false, false, false, false, false, false},
        {3, true, false, false, false, false, true, true},
        {23, false, false, false, false, false, false, false},
        {-3, false, false, false, true, false, false, false},
        {-2, false, false, false, false, false, false, false},
        {0, false, false, false, false, false, false, false},
        {20, true, false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.code ? std::to_string(*c.code) : "none") << (c.piece ? " over a piece" : ""));
        // Without the reset, an obstacle or piece from the row before would still stand at (4,4)
        // in rows that place none.
        grids = BoardGrids{};
        // This asks whether a code is given, not whether it is nonzero, so the row with code 0
        // does place an obstacle.
        if (c.code) placeUp(4, 4, *c.code);
        if (c.piece) placePiece(4, 4);
        const Answers got = answersAt(4, 4);
        EXPECT_EQ(got.inZA, c.inZA);
        EXPECT_EQ(got.inZANoMove, c.inZANoMove);
        EXPECT_EQ(got.canGo, c.canGo);
        EXPECT_EQ(got.canSwap, c.canSwap);
        EXPECT_EQ(got.onSS, c.onSS);
        EXPECT_EQ(got.onSSNoMove, c.onSSNoMove);
    }
}

TEST_F(MagicSSDataTest, OffTheBoardNothingIsThere) {
    // Row 0 is filled so that a query that clamps its cell into the board gets caught: (-1,0),
    // (0,9) or (-100,4) would then land on a filled cell and give something other than false or
    // null.
    for (int i = 0; i < kBoardCols; ++i) {
        placeUp(0, i, 8);
        placePiece(0, i);
        placeEdge(0, i, edgeSlotUpper, 0);
        placeEdge(0, i, edgeSlotLeft, 1);
        placeIce(0, i, 0);
    }
    const twoInt outside[] = {{-1, 0}, {0, -1}, {0, 9}, {9, 0}, {-1, -1}, {9, 9}, {-100, 4}, {4, 1000}};
    for (const twoInt cell : outside) {
        SCOPED_TRACE(testing::Message() << cell.row << "," << cell.col);
        const Answers got = answersAt(cell.row, cell.col);
        EXPECT_FALSE(got.inZA || got.inZANoMove || got.canGo || got.canSwap || got.onSS || got.onSSNoMove);
        EXPECT_FALSE(registry()->judgeMidObcOfUp(cell.row, cell.col));
        EXPECT_FALSE(registry()->judgeMidObcOfLeft(cell.row, cell.col));
        EXPECT_EQ(registry()->pieceAt(cell.row, cell.col), nullptr);
        EXPECT_EQ(registry()->upObstacleAt(cell.row, cell.col), nullptr);
        EXPECT_EQ(registry()->downObstacleAt(cell.row, cell.col), nullptr);
    }
    // Cell (0,0) holds both an upper and a left edge obstacle here, so null can only come from the
    // slot value itself being refused.
    EXPECT_EQ(registry()->middleObstacleAt(0, 0, static_cast<EdgeSlot>(2)), nullptr);
    EXPECT_EQ(registry()->middleObstacleAt(0, 0, static_cast<EdgeSlot>(-1)), nullptr);
}

TEST_F(MagicSSDataTest, ClearedRegistryHoldsNothing) {
    SushiSprite* a = placePiece(3, 3);
    SushiSprite* b = placePiece(3, 4);
    placeUp(3, 3, 10);
    placeEdge(3, 4, edgeSlotLeft, 1);
    // The left edge of (3,4) lies between the two pieces. Asserting the wall first gives meaning
    // to the false answer for the same pair after clear().
    ASSERT_TRUE(registry()->judgeMidObcOfTwoSS(a, b));
    registry()->clear();
    EXPECT_EQ(registry()->getGrids(), nullptr);
    EXPECT_EQ(registry()->getEffectLayer(), nullptr);
    EXPECT_EQ(registry()->pieceAt(3, 3), nullptr);
    // This is not the answer for an empty cell: on a registered board a cell with neither obstacle
    // nor piece gives true for inZA and inZANoMove, while without grids all six are false.
    const Answers got = answersAt(3, 3);
    EXPECT_FALSE(got.inZA || got.inZANoMove || got.canGo || got.canSwap || got.onSS || got.onSSNoMove);
    EXPECT_FALSE(registry()->judgeMidObcOfTwoSS(a, b));
    EXPECT_FALSE(registry()->judgeMidObcOfLeft(3, 4));
    EXPECT_TRUE(registry()->judgeMidObcOfTwoSS(a, nullptr)) << "a missing piece still refuses";
}

TEST_F(MagicSSDataTest, ReadersSeeTheBoardRegisteredAtCallTime) {
    SushiSprite* piece = placePiece(1, 1);
    placeIce(1, 1, 0);
    EXPECT_EQ(piece->getDSScore(), 210);

    BoardGrids other;
    eng::Layer* otherEffects = eng::Layer::create();
    registry()->registerBoard(&other, otherEffects);
    // The same piece scored 210 while the board with ice under it was registered, so the score
    // depends on the current registration and not on something kept at placement.
    EXPECT_EQ(piece->getDSScore(), 10);
    EXPECT_EQ(registry()->pieceAt(1, 1), nullptr);
    EXPECT_EQ(registry()->getEffectLayer(), otherEffects);
    // The registry was given the address of a local, so the fixture's grids go back in before that
    // local leaves scope.
    registry()->registerBoard(&grids, effects);
    EXPECT_EQ(registry()->pieceAt(1, 1), piece);
}

TEST_F(MagicSSDataTest, WallsBetweenTwoPieces) {
    struct Case {
        const char* name;
        twoInt a, b;
        twoInt wallCell;
        EdgeSlot slot;
        int code;
        bool blocked;
    };
    // A wall belongs to one cell, as its upper or left edge, and rows count upwards. Between (2,2)
    // and (3,2) it is therefore the upper edge of (2,2), and between (2,2) and (2,3) the left edge
    // of (2,3); the same slot on the other cell of the pair blocks nothing.
    const Case cases[] = {
        {"lower cell's upper edge", {2, 2}, {3, 2}, {2, 2}, edgeSlotUpper, 0, true},
        {"the same, pieces given the other way", {3, 2}, {2, 2}, {2, 2}, edgeSlotUpper, 0, true},
        {"upper cell's upper edge", {2, 2}, {3, 2}, {3, 2}, edgeSlotUpper, 0, false},
        {"lower cell's left edge", {2, 2}, {3, 2}, {2, 2}, edgeSlotLeft, 1, false},
        {"right cell's left edge", {2, 2}, {2, 3}, {2, 3}, edgeSlotLeft, 1, true},
        {"the same, pieces given the other way", {2, 3}, {2, 2}, {2, 3}, edgeSlotLeft, 1, true},
        {"left cell's left edge", {2, 2}, {2, 3}, {2, 2}, edgeSlotLeft, 1, false},
        {"a portal blocks", {2, 2}, {2, 3}, {2, 3}, edgeSlotLeft, 2, true},
        {"a code without picture blocks", {2, 2}, {3, 2}, {2, 2}, edgeSlotUpper, 7, true},
        {"slot, not code, decides", {2, 2}, {2, 3}, {2, 3}, edgeSlotLeft, 0, true},
        {"not in line", {2, 2}, {3, 3}, {3, 3}, edgeSlotLeft, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grids = BoardGrids{};
        SushiSprite* a = placePiece(c.a.row, c.a.col);
        SushiSprite* b = placePiece(c.b.row, c.b.col);
        // Checked before the wall goes up, so that a true answer afterwards can only be due to the
        // wall.
        EXPECT_FALSE(registry()->judgeMidObcOfTwoSS(a, b));
        placeEdge(c.wallCell.row, c.wallCell.col, c.slot, c.code);
        EXPECT_EQ(registry()->judgeMidObcOfTwoSS(a, b), c.blocked);
    }
    SushiSprite* lone = placePiece(0, 0);
    EXPECT_TRUE(registry()->judgeMidObcOfTwoSS(lone, nullptr));
    EXPECT_TRUE(registry()->judgeMidObcOfTwoSS(nullptr, lone));
}

TEST_F(MagicSSDataTest, EdgeSlotsOfTheOuterBorder) {
    placeEdge(8, 4, edgeSlotUpper, 0);
    placeEdge(4, 0, edgeSlotLeft, 1);
    EXPECT_TRUE(registry()->judgeMidObcOfUp(8, 4));
    EXPECT_TRUE(registry()->judgeMidObcOfLeft(4, 0));
    // The two placed edges are asked for again through the other slot, which shows that the upper
    // and left edges of a cell are kept apart.
    EXPECT_FALSE(registry()->judgeMidObcOfUp(4, 0));
    EXPECT_FALSE(registry()->judgeMidObcOfLeft(8, 4));
}

}  // namespace
