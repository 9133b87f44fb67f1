#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "BoardFixture.h"
#include "GameCore/SushiBg.h"
#include "engine/core/Sprite.h"

namespace eng {
static void PrintTo(const Vec2& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }
}  // namespace eng

namespace {

using boardtest::at;

// With the 78-unit cell on the 750 x 1334 screen the board's origin is (16, 148) and the
// cells are 80 apart: the centre of cell (r, c) is (55 + 80c, 187 + 80r).
eng::Vec2 cellAt(int row, int col) { return {55.0f + 80 * col, 187.0f + 80 * row}; }

struct Part {
    std::string picture;
    eng::Vec2 position;
    eng::Vec2 anchor;
    float rotation;
    eng::Vec2 scale;
};

const eng::Vec2 kLowerLeft{0, 0};
const eng::Vec2 kCentre{0.5f, 0.5f};

struct Tile {
    std::string picture;
    eng::Vec2 position;
    float rotation;
    eng::Vec2 scale;
    std::vector<Part> parts;
};

class SushiBgTest : public boardtest::BoardFixture {
protected:
    // Rows drawn top first, the last line being row 0: '#' a piece, 's' snow alone, 'g' a
    // pass gap alone, 'x' the invisible obstacle of code 20 alone; anything else is empty.
    SushiBg* build(std::initializer_list<std::string_view> lines) {
        int row = static_cast<int>(lines.size()) - 1;
        for (std::string_view line : lines) {
            for (int col = 0; col < static_cast<int>(line.size()); ++col) {
                switch (line[static_cast<size_t>(col)]) {
                case '#': placePiece(row, col); break;
                case 's': placeUp(row, col, 0); break;
                case 'g': placeUp(row, col, -3); break;
                case 'x': placeUp(row, col, 20); break;
                default: break;
                }
            }
            --row;
        }
        SushiBg* bg = SushiBg::create(grids.pieces, grids.upObstacles);
        EXPECT_NE(bg, nullptr);
        if (bg) scene()->addChild(bg);
        return bg;
    }

    // The tile drawn at a cell: the layer's children come in cell order.
    static const eng::Sprite* tileAt(const SushiBg* bg, int row, int col) {
        int index = 0;
        for (size_t k = 0; k < at(row, col); ++k) index += bg->getCells()[k] == SushiBg::kBoardCell;
        if (bg->getCells()[at(row, col)] != SushiBg::kBoardCell) return nullptr;
        return dynamic_cast<const eng::Sprite*>(bg->getChildren().at(static_cast<size_t>(index)));
    }

    static void expectTile(const SushiBg* bg, int row, int col, const Tile& expected) {
        SCOPED_TRACE(testing::Message() << "cell " << row << "," << col);
        const eng::Sprite* tile = tileAt(bg, row, col);
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->getPicture(), expected.picture);
        EXPECT_EQ(tile->getPosition(), expected.position);
        EXPECT_EQ(tile->getRotation(), expected.rotation);
        EXPECT_EQ(tile->getScaleX(), expected.scale.x);
        EXPECT_EQ(tile->getScaleY(), expected.scale.y);
        ASSERT_EQ(tile->getChildrenCount(), expected.parts.size());
        for (size_t i = 0; i < expected.parts.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "part " << i);
            const auto* part = dynamic_cast<const eng::Sprite*>(tile->getChildren()[i]);
            ASSERT_NE(part, nullptr);
            const Part& e = expected.parts[i];
            EXPECT_EQ(part->getPicture(), e.picture);
            EXPECT_EQ(part->getPosition(), e.position);
            EXPECT_EQ(part->getAnchorPoint(), e.anchor);
            EXPECT_EQ(part->getRotation(), e.rotation);
            EXPECT_EQ(part->getScaleX(), e.scale.x);
            EXPECT_EQ(part->getScaleY(), e.scale.y);
        }
    }
};

const eng::Vec2 kOne{1, 1};

TEST_F(SushiBgTest, BoardCellsHoldAPieceOrAVisibleObstacle) {
    SushiBg* bg = build({
        "#sgx",
    });
    ASSERT_NE(bg, nullptr);
    const auto& cells = bg->getCells();
    EXPECT_EQ(cells[at(0, 0)], SushiBg::kBoardCell);
    EXPECT_EQ(cells[at(0, 1)], SushiBg::kBoardCell) << "snow alone";
    EXPECT_EQ(cells[at(0, 2)], SushiBg::kNotBoard) << "a pass gap alone";
    EXPECT_EQ(cells[at(0, 3)], SushiBg::kBoardCell) << "the code-20 obstacle keeps code 0";
    EXPECT_EQ(cells[at(0, 4)], SushiBg::kNotBoard);
    EXPECT_EQ(bg->getChildrenCount(), 3u);

    placeUp(5, 5, -2);
    placePiece(5, 5);
    bg->setCellArray(grids.pieces, grids.upObstacles);
    EXPECT_EQ(bg->getCells()[at(5, 5)], SushiBg::kBoardCell) << "a piece over a hole counts";
}

TEST_F(SushiBgTest, SingleCellIsADeadEndFlippedDown) {
    grids = BoardGrids{};
    placePiece(4, 4);
    SushiBg* bg = SushiBg::create(grids.pieces, grids.upObstacles);
    ASSERT_EQ(bg->getChildrenCount(), 1u);
    EXPECT_EQ(bg->positionOfItem(4, 4), cellAt(4, 4));
    expectTile(bg, 4, 4, {"pic_groundn7.png", cellAt(4, 4), 0, {1, -1},
                          {{"pic_groundn8.png", {0, -3}, kLowerLeft, 0, kOne}}});
}

TEST_F(SushiBgTest, LShapeGetsEndsACornerAndEdges) {
    SushiBg* bg = build({
        "#",
        "#",
        "###",
    });
    ASSERT_EQ(bg->getChildrenCount(), 5u);
    // Top of the upright: its only neighbour is below.
    expectTile(bg, 2, 0, {"pic_groundn7.png", cellAt(2, 0), 0, {1, -1},
                          {{"pic_groundn8.png", {0, -3}, kLowerLeft, 0, kOne}}});
    // A one-cell-wide upright: both side strips, shifted one unit left.
    expectTile(bg, 1, 0, {"pic_groundn9.png", cellAt(1, 0) - eng::Vec2(1, 0), 0, kOne,
                          {{"pic_groundn5.png", {83, 0}, kLowerLeft, -90, kOne},
                           {"pic_groundn5.png", {0, 0}, kLowerLeft, -90, kOne}}});
    // The bend: the south-west outer corner.
    expectTile(bg, 0, 0, {"", cellAt(0, 0), 0, kOne,
                          {{"pic_groundn1.png", {-3, 0}, kCentre, 0, {1, -1}},
                           {"pic_ground2.png", {-5, 0}, kCentre, 0, {1, -1}}}});
    // Inside the foot: strips above and below.
    expectTile(bg, 0, 1, {"pic_groundn2.png", cellAt(0, 1), 0, kOne,
                          {{"pic_groundn5.png", {0, 80}, kLowerLeft, 0, kOne},
                           {"pic_groundn5.png", {0, 0}, kLowerLeft, 0, kOne}}});
    // End of the foot: its only neighbour is on the left.
    expectTile(bg, 0, 2, {"pic_groundn7.png", cellAt(0, 2), -90, kOne,
                          {{"pic_groundn8.png", {0, 0}, kLowerLeft, 0, kOne}}});
}

TEST_F(SushiBgTest, RingAroundAHoleGetsNotchesOnTheInside) {
    SushiBg* bg = build({
        "...###",
        "...#.#",
        "...###",
        "",
        "",
        "",
    });
    ASSERT_EQ(bg->getChildrenCount(), 8u);
    EXPECT_EQ(bg->getCells()[at(4, 4)], SushiBg::kNotBoard);
    // Top middle: the hole below it.
    expectTile(bg, 5, 4, {"pic_groundn2.png", cellAt(5, 4), 0, kOne,
                          {{"pic_groundn6.png", {7, 0}, kLowerLeft, 0, kOne}}});
    // Bottom middle: the hole above it.
    expectTile(bg, 3, 4, {"pic_groundn2.png", cellAt(3, 4), 0, kOne,
                          {{"pic_groundn6.png", {7, 80}, kLowerLeft, 0, kOne}}});
    // Middle left: the hole to its right; middle right: to its left.
    expectTile(bg, 4, 3, {"pic_groundn2.png", cellAt(4, 3), 0, kOne,
                          {{"pic_groundn6.png", {80, 7}, kLowerLeft, -90, kOne}}});
    expectTile(bg, 4, 5, {"pic_groundn2.png", cellAt(4, 5), 0, kOne,
                          {{"pic_groundn6.png", {0, 7}, kLowerLeft, -90, kOne}}});
    // The top-left corner: one corner sprite and its strip.
    expectTile(bg, 5, 3, {"", cellAt(5, 3), 0, kOne,
                          {{"pic_groundn1.png", {-3, 0}, kCentre, 0, kOne},
                           {"pic_ground2.png", {-5, 0}, kCentre, 0, kOne}}});
    expectTile(bg, 3, 5, {"", cellAt(3, 5), 0, kOne,
                          {{"pic_groundn1.png", {3, 0}, kCentre, 0, {-1, -1}},
                           {"pic_ground2.png", {5, 0}, kCentre, 0, {-1, -1}}}});
}

TEST_F(SushiBgTest, NotchInTheTopEdge) {
    SushiBg* bg = build({
        "##.##",
        "#####",
        "#####",
    });
    ASSERT_EQ(bg->getChildrenCount(), 14u);
    expectTile(bg, 1, 2, {"pic_groundn2.png", cellAt(1, 2), 0, kOne,
                          {{"pic_groundn6.png", {7, 80}, kLowerLeft, 0, kOne}}});
    // Beside the notch the top row ends: a north-east corner.
    expectTile(bg, 2, 1, {"", cellAt(2, 1), 0, kOne,
                          {{"pic_groundn1.png", {3, 0}, kCentre, 0, {-1, 1}},
                           {"pic_ground2.png", {5, 0}, kCentre, 0, {-1, 1}}}});
    expectTile(bg, 1, 1, {"pic_groundn2.png", cellAt(1, 1), 0, kOne, {}});
}

// The rules one by one: a cell may fit several, and the layer takes the first in its order
// (the notch at (1, 2) before the top edge it also is).
TEST_F(SushiBgTest, EachRuleAnswersTheCellsItFitsAndOnlyTheSideEdgePlacesItself) {
    SushiBg* bg = build({
        "##.##",
        "#####",
        "#####",
    });
    using Rule = eng::Sprite* (SushiBg::*)(int, int) const;
    struct Case {
        const char* name;
        Rule rule;
        int row, col;
        const char* picture;  // null: no tile
        const char* child;    // the first child's picture, or null for none
    };
    const Case cases[] = {
        {"interior", &SushiBg::judgePic0, 1, 1, "pic_groundn2.png", nullptr},
        {"interior under the notch", &SushiBg::judgePic0, 1, 2, nullptr, nullptr},
        {"dead end", &SushiBg::judgePic4, 1, 1, nullptr, nullptr},
        {"outer corner", &SushiBg::judgePic1, 0, 0, "", "pic_groundn1.png"},
        {"notch", &SushiBg::judgePic5, 1, 2, "pic_groundn2.png", "pic_groundn6.png"},
        {"top edge at the notch", &SushiBg::judgePic2, 1, 2, "pic_groundn2.png", "pic_groundn5.png"},
        {"side edge", &SushiBg::judgePic3, 1, 0, "pic_groundn9.png", "pic_groundn5.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const eng::Sprite* tile = (bg->*c.rule)(c.row, c.col);
        if (!c.picture) {
            EXPECT_EQ(tile, nullptr);
            continue;
        }
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->getPicture(), c.picture);
        if (c.child) {
            ASSERT_FALSE(tile->getChildren().empty());
            EXPECT_EQ(dynamic_cast<const eng::Sprite*>(tile->getChildren()[0])->getPicture(), c.child);
        } else {
            EXPECT_TRUE(tile->getChildren().empty());
        }
        const bool placesItself = c.rule == &SushiBg::judgePic3;
        EXPECT_EQ(tile->getPosition(), placesItself ? cellAt(c.row, c.col) - eng::Vec2(1, 0) : eng::Vec2(0, 0));
    }
    for (Rule rule : {&SushiBg::judgePic0, &SushiBg::judgePic1, &SushiBg::judgePic2, &SushiBg::judgePic3,
                      &SushiBg::judgePic4, &SushiBg::judgePic5}) {
        EXPECT_EQ((bg->*rule)(2, 2), nullptr) << "the hole is no board cell";
    }
    expectTile(bg, 1, 2, {"pic_groundn2.png", cellAt(1, 2), 0, kOne,
                          {{"pic_groundn6.png", {7, 80}, kLowerLeft, 0, kOne}}});
}

TEST_F(SushiBgTest, BuiltOnceFromTheGridsAsTheyStand) {
    SushiBg* bg = build({"##"});
    ASSERT_EQ(bg->getChildrenCount(), 2u);
    placePiece(0, 2);
    EXPECT_EQ(bg->getChildrenCount(), 2u);
    EXPECT_EQ(bg->getCells()[at(0, 2)], SushiBg::kNotBoard);
}

}  // namespace
