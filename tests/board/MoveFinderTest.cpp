/*
 * Pins down the exact moves the finder lists for small hand-drawn boards, with their scores and
 * order. Each case is turned into pieces, obstacles and walls by build(), createTwoConnectArray()
 * scans the grids, and getWays() is compared with the expected list. createSelectWayOnce() then
 * picks from the list of the latest scan, so the scan has to come first. A last test clears the
 * registry to show that the finder works from the grids it is handed.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "BoardFixture.h"
#include "GameCore/AI.h"

// gtest finds this by argument-dependent lookup, which would not look inside the unnamed namespace
// below, so it has to stay out here. A failing comparison then prints a move as (0,2)->(1,2) 3
// instead of raw bytes.
inline void PrintTo(const SelectWay& w, std::ostream* os) {
    *os << "(" << w.cellA.row << "," << w.cellA.col << ")->(" << w.cellB.row << "," << w.cellB.col << ") " << w.score;
}

namespace {

using Ways = std::vector<SelectWay>;

struct Up {
    int row, col, code;
};
// The slot says which edge of the cell is closed; build() gives each wall code 0 whichever slot it
// is in.
struct Wall {
    int row, col;
    EdgeSlot slot;
};

struct Case {
    const char* name;
    // Rows from the top (row 8) down. '.' no piece, '0'-'5' plain, 'B' colour bomb, 'C' coin,
    // 'P' pea, 'E' egg, 'h' 'v' 'a' row line, column line and area of colour 0, 'H' 'V' 'A'
    // the same of colour 1. Rows not given are empty.
    std::vector<std::string> rows;
    std::vector<Up> ups;
    std::vector<Wall> walls;
    // The expected moves in the order the finder lists them, cellA being the piece that moves and
    // cellB its target. The same move may appear twice with different scores, and both entries
    // must be given.
    Ways ways;
};

// In the two-digit codes the tens digit is the colour plus one and the last digit the kind, so 'h'
// is 13 for colour 0 and 'H' is 23 for colour 1. The default branch is meant for '0' to '5' only;
// '.' would come out as -2, so build() skips it before calling.
int codeOf(char c) {
    switch (c) {
    case 'B': return pieceColourBomb;
    case 'C': return pieceCoin;
    case 'P': return piecePea;
    case 'E': return pieceEgg;
    case 'h': return 13;
    case 'v': return 12;
    case 'a': return 14;
    case 'H': return 23;
    case 'V': return 22;
    case 'A': return 24;
    default: return c - '0';
    }
}

class MoveFinderTest : public boardtest::BoardFixture {
protected:
    void build(const Case& c) {
        grids = BoardGrids{};
        for (size_t i = 0; i < c.rows.size(); ++i) {
            // The first string is the top row, so index 7 becomes row 1 and index 8 row 0. A case
            // may give fewer than nine strings but not more, since a tenth would give row -1, and
            // each string needs nine characters because all nine columns are read.
            const int row = 8 - static_cast<int>(i);
            for (int col = 0; col < 9; ++col) {
                const char ch = c.rows[i][static_cast<size_t>(col)];
                if (ch != '.') placePiece(row, col, codeOf(ch));
            }
        }
        for (const Up& up : c.ups) placeUp(up.row, up.col, up.code);
        for (const Wall& wall : c.walls) placeEdge(wall.row, wall.col, wall.slot, 0);
    }

    // The finder is a singleton that keeps its list between calls, so getWays() reflects the most
    // recent scan, whichever case or test ran it.
    static AI* finder() { return AI::getInstance(); }
};

TEST_F(MoveFinderTest, MovesAndScoresOfHandMadeBoards) {
    // Rows below the ones shown are empty; every row string is nine cells.
    const std::string e = ".........";
    // In "run of three from below", row 1 reads 0 0 1 and a 0 stands at (0,2); moving it up to
    // (1,2) makes three in a row, hence score 3. In "L shape", moving (4,6) into (4,5) completes
    // both columns 3 to 5 of row 4 and rows 2 to 4 of column 5, hence 5. Swaps that fire without a
    // run score 2: a bomb beside a plain piece is listed once, with the bomb moving, while two
    // specials are listed in both directions.
    const Case cases[] = {
        {"empty board", {}, {}, {}, {}},
        {"no two alike", {e, e, e, e, e, e, e, e, "0.1.2.3.4"}, {}, {}, {}},
        {"run of three from below", {e, e, e, e, e, e, e, "001......", "..0......"}, {}, {}, {{{0, 2}, {1, 2}, 3}}},
        {"one apart, filled from above", {e, e, e, e, e, e, ".0.......", "010......"}, {}, {}, {{{2, 1}, {1, 1}, 3}}},
        {"run of four from the side",
         {e, e, e, e, "..10010..", ".....0..."},
         {},
         {},
         {{{3, 5}, {4, 5}, 4}, {{3, 5}, {4, 5}, 3}}},
        {"L shape", {e, e, e, e, "..10010..", ".....0...", ".....0..."}, {}, {},
         {{{4, 6}, {4, 5}, 5}, {{3, 5}, {4, 5}, 3}, {{4, 6}, {4, 5}, 3}}},
        {"three around the target",
         {e, e, e, ".....0...", "...0010..", ".....0..."},
         {},
         {},
         {{{4, 6}, {4, 5}, 5}, {{3, 5}, {4, 5}, 3}, {{4, 6}, {4, 5}, 3}}},
        {"line special next to a coin", {e, e, e, e, e, e, e, e, "hC......."}, {}, {}, {}},
        {"line special next to a bomb", {e, e, e, e, e, e, e, e, "hB......."}, {}, {},
         {{{0, 0}, {0, 1}, 2}, {{0, 1}, {0, 0}, 2}}},
        {"two specials", {e, e, e, e, e, e, e, "V........", "a........"}, {}, {},
         {{{0, 0}, {1, 0}, 2}, {{1, 0}, {0, 0}, 2}}},
        {"bomb next to a plain piece", {e, e, e, e, e, e, e, e, "B0......."}, {}, {}, {{{0, 0}, {0, 1}, 2}}},
        {"bomb next to a coin", {e, e, e, e, e, e, e, e, "BC......."}, {}, {}, {}},
        {"line special next to a plain piece", {e, e, e, e, e, e, e, e, "h0......."}, {}, {}, {}},
        {"empty target", {e, e, e, e, e, e, e, "00.......", "..0......"}, {}, {}, {}},
        {"target under a cart", {e, e, e, e, e, e, e, "001......", "..0......"}, {{1, 2, 10}}, {}, {}},
        {"mover under a snow cover", {e, e, e, e, e, e, e, "001......", "..0......"}, {{0, 2, 3}}, {}, {}},
        {"wall between mover and target",
         {e, e, e, e, e, e, e, "001......", "..0......"},
         {},
         {{0, 2, edgeSlotUpper}},
         {}},
        {"the pair itself under a cart", {e, e, e, e, e, e, e, "001......", "..0......"}, {{1, 0, 10}}, {},
         {{{0, 2}, {1, 2}, 3}}},
        {"two bombs stacked and a third beside the target",
         {e, e, e, e, e, e, "1B.......", "B........", "B........"},
         {},
         {},
         {{{0, 0}, {1, 0}, 2}, {{1, 0}, {2, 0}, 2}, {{1, 0}, {0, 0}, 2}, {{2, 1}, {2, 0}, 2}, {{2, 1}, {2, 0}, 3}}},
        {"two bombs side by side",
         {e, e, e, e, e, e, e, "..B......", "BB1......"},
         {},
         {},
         {{{0, 0}, {0, 1}, 2}, {{0, 1}, {0, 2}, 2}, {{0, 1}, {0, 0}, 2}, {{1, 2}, {0, 2}, 2}}},
        {"two bombs stacked below a coin",
         {e, e, e, e, e, e, "CB.......", "B........", "B........"},
         {},
         {},
         {{{0, 0}, {1, 0}, 2}, {{1, 0}, {0, 0}, 2}}},
        {"row pairs before column pairs, lower rows first",
         {e, e, "445......", "..4......", e, e, ".......23", "........2", "........2"},
         {},
         {},
         {{{5, 2}, {6, 2}, 3}, {{2, 7}, {2, 8}, 3}}},
        // A run stops at a piece under a small fur ball, so it pairs with nothing.
        {"pair piece under a small fur ball", {e, e, e, e, e, e, e, "001......", "..0......"}, {{1, 1, 8}}, {}, {}},
        // The walled piece below the target hides no other mover.
        {"a walled mover hides no other",
         {e, e, e, ".....0...", "...001...", ".....0..."},
         {{4, 4, 10}},
         {{3, 5, edgeSlotUpper}},
         {{{5, 5}, {4, 5}, 3}}},
        // A piece that cannot move still counts in the run it stands in; it is only never
        // the mover.
        {"locked side piece in an L",
         {e, e, e, e, "..10010..", ".....0...", ".....0..."},
         {{3, 5, 10}},
         {},
         {{{4, 6}, {4, 5}, 5}, {{4, 6}, {4, 5}, 3}}},
        {"locked in-line piece: the side piece makes four",
         {e, e, e, e, "..10010..", ".....0..."},
         {{4, 6, 10}},
         {},
         {{{3, 5}, {4, 5}, 4}, {{3, 5}, {4, 5}, 3}}},
        {"walled in-line piece: the side piece makes four",
         {e, e, e, e, "..10010..", ".....0..."},
         {},
         {{4, 6, edgeSlotLeft}},
         {{{3, 5}, {4, 5}, 4}, {{3, 5}, {4, 5}, 3}}},
        {"locked side piece, no L: the in-line piece makes three",
         {e, e, e, e, "..10010..", ".....0..."},
         {{3, 5, 3}},
         {},
         {{{4, 6}, {4, 5}, 3}}},
        {"three around the target, one side locked",
         {e, e, e, ".....0...", "...0010..", ".....0..."},
         {{3, 5, 3}},
         {},
         {{{4, 6}, {4, 5}, 5}, {{5, 5}, {4, 5}, 3}, {{4, 6}, {4, 5}, 3}}},
        {"three around the target, the in-line one locked",
         {e, e, e, ".....0...", "...0010..", ".....0..."},
         {{4, 6, 10}},
         {},
         {{{3, 5}, {4, 5}, 4}, {{3, 5}, {4, 5}, 3}, {{4, 4}, {4, 5}, 3}}},
        // A piece under a small fur ball stops a run, so it makes no L either.
        {"side piece beyond under a small fur ball",
         {e, e, e, e, "..10010..", ".....0...", ".....0..."},
         {{2, 5, 8}},
         {},
         {{{3, 5}, {4, 5}, 4}, {{3, 5}, {4, 5}, 3}}},
        // The coin gives way to the piece that completes the run.
        {"coin in the target cell", {e, e, e, e, e, e, e, "00C......", "..0......"}, {}, {}, {{{0, 2}, {1, 2}, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build(c);
        finder()->createTwoConnectArray(grids);
        // Vector equality compares order and repeats too, so a change in the scan order fails here
        // even if the set of moves stays the same.
        EXPECT_EQ(finder()->getWays(), c.ways);
        const std::optional<SelectWay> best = finder()->createSelectWayOnce();
        ASSERT_EQ(best.has_value(), !c.ways.empty());
        // A case without moves stops here, because front() on its empty list below would be
        // undefined.
        if (!best) continue;
        const SelectWay* expected = &c.ways.front();
        for (const SelectWay& way : c.ways) {
            // The strict comparison keeps the earliest of equal scores. With "two specials", both
            // 2, the first entry stays; in the case with a third bomb beside the target, scores 2,
            // 2, 2, 2, 3 select the last.
            if (way.score > expected->score) expected = &way;
        }
        EXPECT_EQ(*best, *expected) << "the first of the highest scores";
        const SushiSprite* mover = grids.pieces[boardtest::at(best->cellA.row, best->cellA.col)];
        // The stage colour is the picture index of the piece that moves, looked up at cellA, not
        // that of the piece it changes places with.
        EXPECT_EQ(best->getStageColor(grids.pieces), mover->getImgIndex());
    }
    // With no piece at cellA there is no picture index to return, and -1 stands for that.
    EXPECT_EQ((SelectWay{{0, 0}, {0, 1}, 3}).getStageColor(BoardGrids{}.pieces), -1);
}

TEST_F(MoveFinderTest, ARebuildReadsOnlyTheGridsItIsHanded) {
    placePiece(1, 0, 0);
    placePiece(1, 1, 0);
    placePiece(1, 2, 1);
    placePiece(0, 2, 0);
    // The copy holds pointers to the same pieces but has slots of its own, so later changes to the
    // fixture's grids do not reach it.
    BoardGrids handMade = grids;
    // With nothing registered, the move found below can only come from the grids passed in.
    MagicSSData::getInstance()->clear();
    finder()->createTwoConnectArray(handMade);
    EXPECT_EQ(finder()->getWays(), (Ways{{{0, 2}, {1, 2}, 3}}));

    // The lock rules read the handed grids too.
    UpObstacle* cart = placeUp(0, 2, 10);
    // placeUp() fills the fixture's grids, not the copy, so the cart has to be entered by hand. It
    // covers (0,2), the only piece that could complete the run.
    handMade.upObstacles[boardtest::at(0, 2)] = cart;
    finder()->createTwoConnectArray(handMade);
    // An empty list also shows that a scan replaces the earlier result: the move found before the
    // cart was added must not linger, nor be offered as the best one.
    EXPECT_TRUE(finder()->getWays().empty());
    EXPECT_FALSE(finder()->createSelectWayOnce().has_value());
}

}  // namespace
