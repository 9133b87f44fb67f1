/*
 * Checks which ground tile, child sprites, rotation and mirroring a board cell gets from the shape
 * of the board around it. A test builds a grid of cells, where 1 is board and -1 is not, asks
 * groundTileAt for a cell through tileAt, and compares rule, offset and children with literal
 * values. Some tests change the grid halfway and ask again, so later checks there depend on the
 * earlier setCell calls. The tests share only constants and helpers, and can run in any order.
 */
#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <ostream>
#include <string_view>

#include "GameCore/SushiBgTiles.h"

namespace eng {
// GoogleTest finds this by argument-dependent lookup, so it has to sit in the namespace of Vec2.
// Failed comparisons then print coordinates.
static void PrintTo(const Vec2& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }
}  // namespace eng

namespace {

using Shape = std::array<int, kBoardCells>;

// Neither the conversion to size_t nor operator[] checks a range, so row and col must lie on the
// board.
void setCell(Shape& cells, int row, int col, int value) {
    cells[static_cast<size_t>(cellIndex({row, col}))] = value;
}

// Rows drawn top first, the last line being row 0; '#' is a board cell. Lines may be
// shorter than the board: the rest is not board.
Shape shapeOf(std::initializer_list<std::string_view> lines) {
    // The first line gets the highest row: with three lines it becomes row 2 and the last becomes
    // row 0. Column 0 is the first character, and any character other than '#' leaves the cell at
    // -1. The drawing must not be larger than the board.
    Shape cells;
    cells.fill(-1);
    int row = static_cast<int>(lines.size()) - 1;
    for (std::string_view line : lines) {
        for (int col = 0; col < static_cast<int>(line.size()); ++col) {
            if (line[static_cast<size_t>(col)] == '#') setCell(cells, row, col, 1);
        }
        --row;
    }
    return cells;
}

Shape fullBoard() {
    Shape cells;
    cells.fill(1);
    return cells;
}

// The check is an EXPECT because an ASSERT cannot be used in a function that returns a value. A
// missing tile is therefore reported and a default one returned, so the caller's own checks still
// run.
GroundTile tileAt(const Shape& cells, int row, int col) {
    const auto t = groundTileAt(cells, row, col);
    EXPECT_TRUE(t.has_value()) << "no tile at " << row << "," << col;
    return t.value_or(GroundTile{});
}

// The expected values of one child sprite. Its position is a fixed offset plus a share of the
// tile's size, so one expectation holds for any tile size.
struct Child {
    std::string_view picture;
    TilePoint position;
    bool anchorLowerLeft;
    float rotation;
    eng::Vec2 scale;
};

// A point with no share of the tile's size, that is, a plain offset.
constexpr TilePoint at(float x, float y) { return {{x, y}, {0, 0}}; }

void expectChildren(const GroundTile& t, std::initializer_list<Child> expected) {
    // The sizes must match before the loop indexes t.children. On a mismatch this leaves only the
    // helper, and the calling test goes on. Children are compared in order, so a swapped pair
    // fails too.
    ASSERT_EQ(t.children.size(), expected.size());
    size_t i = 0;
    for (const Child& e : expected) {
        SCOPED_TRACE(testing::Message() << "child " << i);
        const GroundSprite& c = t.children[i++];
        EXPECT_EQ(c.picture, e.picture);
        EXPECT_EQ(c.position.offset, e.position.offset);
        EXPECT_EQ(c.position.perTileSize, e.position.perTileSize);
        EXPECT_EQ(c.anchorLowerLeft, e.anchorLowerLeft);
        EXPECT_EQ(c.rotation, e.rotation);
        EXPECT_EQ(c.scale, e.scale);
    }
}

// One picture serves all four sides. The top strip is moved up by a full tile height, and the
// right one by a full tile width plus 3. The bottom and left strips share the origin and differ
// only in their rotation of -90.
const Child kTopStrip{"pic_groundn5.png", {{0, 0}, {0, 1}}, true, 0, {1, 1}};
const Child kBottomStrip{"pic_groundn5.png", at(0, 0), true, 0, {1, 1}};
const Child kRightStrip{"pic_groundn5.png", {{3, 0}, {1, 0}}, true, -90, {1, 1}};
const Child kLeftStrip{"pic_groundn5.png", at(0, 0), true, -90, {1, 1}};

TEST(AutotileTest, GroundCellsHoldAPieceOrAVisibleObstacle) {
    EXPECT_TRUE(isGroundCell(true, false, 0));
    EXPECT_TRUE(isGroundCell(true, true, -2));  // a piece counts whatever lies over it
    EXPECT_TRUE(isGroundCell(false, true, 0));  // snow, or the blank left by code 20
    EXPECT_TRUE(isGroundCell(false, true, 4));
    EXPECT_TRUE(isGroundCell(false, true, 23));
    for (int marker : {-2, -3, -4}) EXPECT_FALSE(isGroundCell(false, true, marker)) << marker;
    // With no piece and no obstacle the code 0 does not make ground, although the same code does
    // when an obstacle is present.
    EXPECT_FALSE(isGroundCell(false, false, 0));
}

TEST(AutotileTest, FullBoardGetsInteriorEdgesAndCorners) {
    const Shape cells = fullBoard();
    for (int row = 1; row <= 7; ++row) {
        for (int col = 1; col <= 7; ++col) {
            const GroundTile t = tileAt(cells, row, col);
            ASSERT_EQ(t.rule, GroundRule::interior) << row << "," << col;
            EXPECT_EQ(t.picture, "pic_groundn2.png");
            EXPECT_TRUE(t.children.empty());
        }
    }
    // The corners are left out here because two of their sides are open; they are checked below.
    for (int i = 1; i <= 7; ++i) {
        SCOPED_TRACE(i);
        const GroundTile top = tileAt(cells, 8, i);
        EXPECT_EQ(top.rule, GroundRule::topBottomEdge);
        EXPECT_EQ(top.picture, "pic_groundn2.png");
        expectChildren(top, {kTopStrip});
        expectChildren(tileAt(cells, 0, i), {kBottomStrip});

        const GroundTile left = tileAt(cells, i, 0);
        EXPECT_EQ(left.rule, GroundRule::sideEdge);
        EXPECT_EQ(left.picture, "pic_groundn9.png");
        EXPECT_EQ(left.offsetFromCentre, eng::Vec2(-1, 0));
        expectChildren(left, {kLeftStrip});
        const GroundTile right = tileAt(cells, i, 8);
        EXPECT_EQ(right.offsetFromCentre, eng::Vec2(1, 0));
        expectChildren(right, {kRightStrip});
    }
    // x is the side the corner lies on, -1 for left and 1 for right, and multiplies the expected
    // offsets. The same two pictures are mirrored through the scale: the lower right corner
    // expects x offsets 3 and 5 with scale (-1, -1).
    struct Corner {
        int row, col;
        float x;
        eng::Vec2 scale;
    };
    for (const Corner& c : {Corner{8, 0, -1, {1, 1}}, Corner{8, 8, 1, {-1, 1}},
                            Corner{0, 0, -1, {1, -1}}, Corner{0, 8, 1, {-1, -1}}}) {
        SCOPED_TRACE(testing::Message() << "corner " << c.row << "," << c.col);
        const GroundTile t = tileAt(cells, c.row, c.col);
        EXPECT_EQ(t.rule, GroundRule::outerCorner);
        EXPECT_EQ(t.picture, "");
        EXPECT_EQ(t.offsetFromCentre, eng::Vec2(0, 0));
        expectChildren(t, {{"pic_groundn1.png", at(3 * c.x, 0), false, 0, c.scale},
                           {"pic_ground2.png", at(5 * c.x, 0), false, 0, c.scale}});
    }
}

TEST(AutotileTest, SingleCellIsAFlippedDeadEnd) {
    // The two cells in the board's corners also show that neighbours beyond the grid count as
    // absent, with no wrap to another row.
    for (const twoInt cell : {twoInt{4, 4}, twoInt{0, 0}, twoInt{8, 8}}) {
        SCOPED_TRACE(testing::Message() << cell.row << "," << cell.col);
        Shape cells;
        cells.fill(-1);
        setCell(cells, cell.row, cell.col, 1);
        const GroundTile t = tileAt(cells, cell.row, cell.col);
        EXPECT_EQ(t.rule, GroundRule::deadEnd);
        EXPECT_EQ(t.picture, "pic_groundn7.png");
        EXPECT_EQ(t.rotation, 0);
        // With no neighbour at all the tile is flipped and its cap lowered by 3, the same result
        // as for a cell whose only neighbour is below.
        EXPECT_EQ(t.scale, eng::Vec2(1, -1));
        expectChildren(t, {{"pic_groundn8.png", at(0, -3), true, 0, {1, 1}}});
    }
}

TEST(AutotileTest, DeadEndsTurnTowardsTheirOnlyNeighbour) {
    // A horizontal and a vertical bar of three.
    const Shape cells = shapeOf({
        "....#",
        "....#",
        "###.#",
    });
    struct Case {
        int row, col;
        float rotation;
        eng::Vec2 scale;
        float capY;
    };
    const Case cases[] = {
        {0, 0, 90, {1, 1}, 0},    // right only
        {0, 2, -90, {1, 1}, 0},   // left only
        {0, 4, 0, {1, 1}, 0},     // up only
        {2, 4, 0, {1, -1}, -3},   // down only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.col);
        const GroundTile t = tileAt(cells, c.row, c.col);
        EXPECT_EQ(t.rule, GroundRule::deadEnd);
        EXPECT_EQ(t.rotation, c.rotation);
        EXPECT_EQ(t.scale, c.scale);
        expectChildren(t, {{"pic_groundn8.png", at(0, c.capY), true, 0, {1, 1}}});
    }
    // The middles: a strip above and below across, two side strips along.
    const GroundTile across = tileAt(cells, 0, 1);
    EXPECT_EQ(across.rule, GroundRule::topBottomEdge);
    expectChildren(across, {kTopStrip, kBottomStrip});
    const GroundTile corridor = tileAt(cells, 1, 4);
    EXPECT_EQ(corridor.rule, GroundRule::sideEdge);
    // Both sides are open, yet there is one offset: the left side decides it. The right strip
    // still comes first among the children.
    EXPECT_EQ(corridor.offsetFromCentre, eng::Vec2(-1, 0));
    expectChildren(corridor, {kRightStrip, kLeftStrip});
}

TEST(AutotileTest, ThickLShape) {
    const Shape cells = shapeOf({
        "##",
        "##",
        "####",
        "####",
    });
    struct Case {
        int row, col;
        GroundRule rule;
    };
    // (1, 1) is interior although its diagonal (2, 2) is not board, since its four direct
    // neighbours are. (1, 2) lacks the cell above and has board on just one side of that gap, at
    // (2, 1), so it is an edge and not a notch.
    const Case cases[] = {
        {3, 0, GroundRule::outerCorner}, {3, 1, GroundRule::outerCorner},
        {2, 0, GroundRule::sideEdge},    {2, 1, GroundRule::sideEdge},
        {1, 1, GroundRule::interior},    {1, 2, GroundRule::topBottomEdge},
        {1, 3, GroundRule::outerCorner}, {0, 3, GroundRule::outerCorner},
        {0, 0, GroundRule::outerCorner}, {0, 1, GroundRule::topBottomEdge},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tileAt(cells, c.row, c.col).rule, c.rule) << c.row << "," << c.col;
    }
    // The step inside the L: an edge on the right, and one on top.
    EXPECT_EQ(tileAt(cells, 2, 1).offsetFromCentre, eng::Vec2(1, 0));
    expectChildren(tileAt(cells, 2, 1), {kRightStrip});
    expectChildren(tileAt(cells, 1, 2), {kTopStrip});
    expectChildren(tileAt(cells, 3, 1), {{"pic_groundn1.png", at(3, 0), false, 0, {-1, 1}},
                                         {"pic_ground2.png", at(5, 0), false, 0, {-1, 1}}});
    // Every cell outside the L must get no tile, including (2, 2), which touches the shape on two
    // sides.
    for (int row = 0; row < 9; ++row) {
        for (int col = 0; col < 9; ++col) {
            if (cells[static_cast<size_t>(cellIndex({row, col}))] != 1) {
                EXPECT_FALSE(groundTileAt(cells, row, col).has_value()) << row << "," << col;
            }
        }
    }
}

TEST(AutotileTest, CornerStripShortensWhereTheBoardStepsBelow) {
    // A staircase: each step's outer corner has board diagonally below it and nothing
    // one cell further out.
    Shape cells = shapeOf({
        "..##",
        ".##.",
        "##..",
    });
    // For (2, 2) the diagonal cell is (1, 1) and the one further out is (1, 0), still empty here.
    // For (1, 1) the further cell would be in column -1, which must count as empty and not as the
    // end of another row.
    for (const twoInt cell : {twoInt{1, 1}, twoInt{2, 2}}) {
        SCOPED_TRACE(testing::Message() << cell.row << "," << cell.col);
        const GroundTile nw = tileAt(cells, cell.row, cell.col);
        EXPECT_EQ(nw.rule, GroundRule::outerCorner);
        expectChildren(nw, {{"pic_groundn1.png", at(-3, 0), false, 0, {1, 1}},
                            {"pic_ground1.png", at(-2, 2), false, 0, {1, 1}}});
    }
    // Mirrored: a south-east corner with board up and to the right.
    const GroundTile se = tileAt(cells, 1, 2);
    EXPECT_EQ(se.rule, GroundRule::outerCorner);
    // The short strip is not a plain mirror image of the other corner's: it stands at (5, 0),
    // where the upper left corner has (-2, 2).
    expectChildren(se, {{"pic_groundn1.png", at(3, 0), false, 0, {-1, -1}},
                        {"pic_ground1.png", at(5, 0), false, 0, {-1, -1}}});
    // Board two cells out below the corner: the long strip again.
    setCell(cells, 1, 0, 1);
    expectChildren(tileAt(cells, 2, 2), {{"pic_groundn1.png", at(-3, 0), false, 0, {1, 1}},
                                         {"pic_ground2.png", at(-5, 0), false, 0, {1, 1}}});
}

TEST(AutotileTest, RingAroundAHoleGetsNotches) {
    Shape cells = fullBoard();
    setCell(cells, 4, 4, -1);
    // Each rule is called directly, so each must reject a cell that is not board by itself,
    // whatever order groundTileAt tries them in.
    for (auto rule : {interiorTile, deadEndTile, outerCornerTile, notchTile, sideEdgeTile,
                      topBottomEdgeTile}) {
        EXPECT_FALSE(rule(cells, 4, 4).has_value());  // the hole itself gets nothing
    }
    struct Case {
        int row, col;
        TilePoint position;
        float rotation;
    };
    // In all four cases one neighbour is missing and the cells on both sides of that gap are
    // board, which sets a notch apart from an edge.
    const Case cases[] = {
        {3, 4, {{7, 0}, {0, 1}}, 0},    // below the hole: N
        {5, 4, at(7, 0), 0},            // above: S
        {4, 5, at(0, 7), -90},          // right of it: W
        {4, 3, {{0, 7}, {1, 0}}, -90},  // left of it: E
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.col);
        const GroundTile t = tileAt(cells, c.row, c.col);
        EXPECT_EQ(t.rule, GroundRule::notch);
        EXPECT_EQ(t.picture, "pic_groundn2.png");
        expectChildren(t, {{"pic_groundn6.png", c.position, true, c.rotation, {1, 1}}});
    }
    EXPECT_EQ(tileAt(cells, 3, 3).rule, GroundRule::interior);  // diagonal to the hole
    // Width and height differ so that mixed-up axes would show: x is 0 + 1 * 70 = 70, and y is 7 +
    // 0 * 80 = 7.
    EXPECT_EQ(cases[3].position.resolve({70, 80}), eng::Vec2(70, 7));
}

TEST(AutotileTest, NotchInTheOutline) {
    Shape cells = fullBoard();
    setCell(cells, 8, 4, -1);
    const GroundTile bay = tileAt(cells, 7, 4);
    EXPECT_EQ(bay.rule, GroundRule::notch);
    expectChildren(bay, {{"pic_groundn6.png", {{7, 0}, {0, 1}}, true, 0, {1, 1}}});
    // Beside the bay the top row turns a corner down into it.
    EXPECT_EQ(tileAt(cells, 8, 3).rule, GroundRule::outerCorner);
    EXPECT_EQ(tileAt(cells, 8, 5).rule, GroundRule::outerCorner);
    // A bay in the bottom edge: the cell above it is notched from below and the cells
    // beside it turn corners.
    setCell(cells, 0, 4, -1);
    expectChildren(tileAt(cells, 1, 4), {{"pic_groundn6.png", at(7, 0), true, 0, {1, 1}}});
    // The diagonal (1, 4) is board, but so is (1, 5) one cell further out, so the corner keeps the
    // long strip.
    expectChildren(tileAt(cells, 0, 3), {{"pic_groundn1.png", at(3, 0), false, 0, {-1, -1}},
                                         {"pic_ground2.png", at(5, 0), false, 0, {-1, -1}}});
    // Two cells deep: the bay's sides are edges and only its end is a notch.
    setCell(cells, 1, 4, -1);
    // The gap at (1, 4) has board on both sides, at (1, 3) and (1, 5), so (2, 4) is a notch.
    // Beside the bay, (1, 3) has its gap continued downwards by the empty (0, 4), which makes it
    // an edge.
    EXPECT_EQ(tileAt(cells, 2, 4).rule, GroundRule::notch);
    EXPECT_EQ(tileAt(cells, 1, 3).rule, GroundRule::sideEdge);
    EXPECT_EQ(tileAt(cells, 1, 5).rule, GroundRule::sideEdge);
}

}  // namespace
