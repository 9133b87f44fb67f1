// The board editor on a live board: brushes, the eraser, drawing tables and the battle's
// board, the random pieces of an apply, and an apply inside a running battle.

#include "Data/BoardSize.h"

#if BULAMO_ADMIN

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Data/NotificationNames.h"
#include "Data/TipsLayer.h"
#include "GameCore/PlayLayer.h"
#include "Tools/ZzTestLayer.h"
#include "UI/ScreenFactory.h"
#include "board/BattleFixture.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Find.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"

namespace {

using boardtest::at;
using boardtest::BattleFixture;

constexpr int kCell = 40;

// A picture a cell button shows: its name and z-order, by tag (-1: untagged).
struct Shown {
    int tag;
    std::string picture;
    int z;
    bool operator==(const Shown&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Shown; a
// failed comparison then lists tag, picture and z-order instead of raw bytes.
void PrintTo(const Shown& shown, std::ostream* os) {
    *os << "{tag " << shown.tag << ", \"" << shown.picture << "\", z " << shown.z << "}";
}

// Opens the editor on the battle fixture's scene and drives it through its buttons. A test first
// picks a brush with choose() or the eraser with command(), then clicks cells with paint(), and
// reads the outcome twice: from the editor's tables and from the pictures that shown() collects.
class BoardEditorTest : public BattleFixture {
protected:
    // The scene takes the editor as a child, and the plain pointer kept here lets the helpers
    // reach it. A test in which the editor leaves the scene has to reset the pointer itself.
    ZzTestLayer* openEditor() {
        editor = ZzTestLayer::create();
        EXPECT_NE(editor, nullptr);
        scene()->addChild(editor, PlayLayer::kToolZ);
        return editor;
    }

    eng::ui::Button* palette(int t) const {
        return eng::ui::find<eng::ui::Button>(editor, "Button_" + std::to_string(t));
    }
    void choose(int t) const { ASSERT_TRUE(palette(t)->performClick()); }
    void paint(int cell) const { ASSERT_TRUE(editor->cellButton(cell)->performClick()); }
    void command(const char* name) const {
        ASSERT_TRUE(eng::ui::find<eng::ui::Button>(editor, name)->performClick());
    }
    // The egg count is text in a field inside the nest's own palette button. Type it before
    // choosing that button, since the choice is what turns the text into a brush.
    void typeEggs(const std::string& text) const {
        eng::ui::find<eng::ui::TextField>(palette(kNestPalette), "TextField_1")->setString(text);
    }

    // Lists the pictures in the order of the button's children, and the comparisons in the tests
    // depend on that order. A child that is no sprite appears as "?", which matches no expected
    // picture.
    std::vector<Shown> shown(int cell) const {
        std::vector<Shown> pictures;
        for (eng::Node* child : editor->cellButton(cell)->getChildren()) {
            const auto* sprite = dynamic_cast<eng::Sprite*>(child);
            pictures.push_back({child->getTag(), sprite ? sprite->getPicture() : "?", child->getLocalZOrder()});
        }
        return pictures;
    }

    ZzTestLayer* editor = nullptr;
};

// ---- brushes ----

TEST_F(BoardEditorTest, EachBrushSetsItsLayerCodeAndPicture) {
    struct Case {
        int brush;
        EditorLayer layer;
        int code;  // the layer's entry afterwards; -1 where the brush changes no table
        Shown picture;
    };
    // In these rows an ice code is the brush less 40 and an over-cell code from brush 50 to 65 the
    // brush less 50, while 67 to 69 are marks with codes below -1. The specials start at brush 6
    // in groups of six colours: 14 is 8 past the start, so group 1 and colour 2, which gives (2 +
    // 1) * 10 + 3 = 33. Brush 53 draws with the over-cell tag 2 but at z 0, beneath a piece's 1.
    const Case cases[] = {
        {0, editorPiece, 0, {1, "stone1_1.png", 1}},
        {5, editorPiece, 5, {1, "stone6_1.png", 1}},
        {6, editorPiece, 12, {1, "stone1_3.png", 1}},
        {14, editorPiece, 33, {1, "stone3_2.png", 1}},
        {23, editorPiece, 64, {1, "stone6_4.png", 1}},
        {24, editorPiece, 6, {1, "stone6.png", 1}},
        {27, editorPiece, 9, {1, "jidan.png", 1}},
        {30, editorPiece, -1, {1, "", 1}},
        {40, editorIce, 0, {0, "bing1.png", 0}},
        {42, editorIce, 2, {0, "bing3.png", 0}},
        {43, editorIce, 3, {0, "bing3.png", 0}},
        {45, editorIce, 5, {0, "bing3.png", 0}},
        {46, editorIce, 6, {0, "xue1.png", 0}},
        {49, editorIce, 9, {0, "xue4.png", 0}},
        {50, editorUp, 0, {2, "xue1.png", 2}},
        {53, editorUp, 3, {2, "xue4.png", 0}},
        {60, editorUp, 10, {2, "mofateng.png", 2}},
        {61, editorUp, 11, {2, "shensuo0.png", 2}},
        {63, editorUp, 13, {2, "chuansongmen.png", 2}},
        {64, editorUp, 14, {2, "", 2}},
        {65, editorUp, 15, {2, "", 2}},
        {67, editorUp, -4, {2, "dropMark.png", 2}},
        {68, editorUp, -2, {2, "mark.png", 2}},
        {69, editorUp, -3, {2, "noMark.png", 2}},
        {70, editorUpperEdge, 0, {3, "shensuo0.png", 3}},
        {71, editorLeftEdge, 1, {4, "shensuo.png", 3}},
        {72, editorPiece, -1, {-1, "chuansongmen.png", 3}},
        {73, editorPiece, -1, {-1, "", 3}},
        {74, editorPiece, -1, {-1, "", 3}},
    };
    openEditor();
    for (const Case& c : cases) {
        SCOPED_TRACE("brush " + std::to_string(c.brush));
        choose(kClearBoardPalette);
        // Clearing the board leaves untagged pictures such as that of brush 72 in place, so the
        // button is emptied by hand; otherwise one case's picture would show up in the next.
        editor->cellButton(kCell)->removeAllChildren();
        choose(c.brush);
        EXPECT_EQ(editor->brush(), c.brush);
        paint(kCell);
        EXPECT_EQ(layerEntry(editor->tables(), c.layer, kCell), c.code);
        EXPECT_EQ(shown(kCell), (std::vector<Shown>{c.picture}));
        // A brush writes one table entry at most. Where the code is -1 the brush has to leave
        // every layer at -1, and the layer named in the row is just the one checked above.
        for (int other = 0; other < kEditorLayers; ++other) {
            if (other != c.layer) {
                EXPECT_EQ(layerEntry(editor->tables(), static_cast<EditorLayer>(other), kCell), -1);
            }
        }
    }
}

// Choosing the nest turns the egg text into a brush of 75 plus the eggs, and painting it writes 20
// plus the eggs: "3" gives brush 78 and code 23. An empty field counts as one egg, so brush 76 and
// code 21. Text that is not a whole number from 1 to 9 is refused with a message.
TEST_F(BoardEditorTest, TheNestBrushTakesOneToNineEggsAndKeepsTheBrushOtherwise) {
    openEditor();
    struct Case {
        const char* typed;
        int brush;  // -1: the brush stays the eraser
    };
    for (const Case c : {Case{"", 76}, Case{"3", 78}, Case{"9", 84}, Case{"-30", -1}, Case{"0", -1}, Case{"10", -1},
                         Case{"abc", -1}, Case{"3x", -1}, Case{"99999999999999999999", -1}}) {
        SCOPED_TRACE(c.typed);
        // Starting from the eraser makes a refusal visible: a brush left from the case before
        // could pass for this one's result.
        command("btn_ZK");
        typeEggs(c.typed);
        choose(kNestPalette);
        EXPECT_EQ(editor->brush(), c.brush);
    }
    EXPECT_TRUE(logged("a nest holds 1 to 9 eggs"));
    // Each refusal is shown as well: "-30", "0", "10", "abc", "3x" and the overlong number.
    std::vector<std::string> refusals;
    for (eng::Node* child : scene()->getChildren()) {
        if (auto* tip = dynamic_cast<TipsLayer*>(child)) refusals.push_back(tip->messageText->getString());
    }
    ASSERT_EQ(refusals.size(), 6u);
    EXPECT_EQ(refusals[2], "a nest holds 1 to 9 eggs, not \"10\"; the brush stays");

    typeEggs("");
    choose(kNestPalette);
    paint(kCell);
    EXPECT_EQ(editor->tables().UpTable[kCell], 21);
    EXPECT_EQ(shown(kCell), (std::vector<Shown>{{2, "jiwo.png", 2}}));
    typeEggs("3");
    choose(kNestPalette);
    paint(kCell);
    EXPECT_EQ(editor->tables().UpTable[kCell], 23);
    EXPECT_EQ(shown(kCell).size(), 1u);  // the nest replaced the nest
}

// Six brushes share one cell, then the eraser takes the layers off by falling tag: left wall 4,
// upper wall 3, snow 2, piece 1, ice 0. The picture of brush 72 has no tag and belongs to no
// table, so neither erasing nor clearing removes it.
TEST_F(BoardEditorTest, TheEraserTakesTheTopLayerFirstAndClearingKeepsTheBrush) {
    openEditor();
    for (int brush : {40, 2, 50, 70, 71, 72}) {  // ice, piece, snow, both walls, a portal picture
        choose(brush);
        paint(kCell);
    }
    command("btn_ZK");
    EXPECT_EQ(editor->brush(), kEraserBrush);
    const std::vector<std::vector<int>> left = {{0, 1, 2, 3}, {0, 1, 2}, {0, 1}, {0}, {}};
    for (const std::vector<int>& tags : left) {
        paint(kCell);
        std::vector<int> seen;
        for (const Shown& picture : shown(kCell)) {
            if (picture.tag != -1) seen.push_back(picture.tag);
        }
        EXPECT_EQ(seen, tags);
    }
    EXPECT_EQ(shown(kCell), (std::vector<Shown>{{-1, "chuansongmen.png", 3}}));  // the eraser leaves it
    const battleBead empty;
    EXPECT_EQ(editor->tables().TableTable, empty.TableTable);
    EXPECT_EQ(editor->tables().DownTable, empty.DownTable);
    EXPECT_EQ(editor->tables().UpTable, empty.UpTable);
    EXPECT_EQ(editor->tables().MidTable, empty.MidTable);
    paint(kCell);  // nothing left on a layer: ignored
    EXPECT_EQ(shown(kCell).size(), 1u);

    // Clearing takes every layer of every cell and keeps the brush; the untagged picture stays.
    choose(14);
    paint(0);
    paint(80);
    choose(kClearBoardPalette);
    EXPECT_EQ(editor->brush(), 14);
    EXPECT_TRUE(shown(0).empty());
    EXPECT_TRUE(shown(80).empty());
    EXPECT_EQ(editor->tables().TableTable[80], -1);
    EXPECT_EQ(shown(kCell).size(), 1u);

    // Pictures of codes without one are still a layer the eraser finds.
    for (int brush : {30, 45, 64}) {
        choose(brush);
        paint(1);
    }
    command("btn_ZK");
    for (size_t left_ = 3; left_ > 0; --left_) {
        EXPECT_EQ(shown(1).size(), left_);
        paint(1);
    }
    EXPECT_TRUE(shown(1).empty());
}

// A mark goes further than the eraser or clearing: it also removes the untagged picture of brush
// 72. What remains is one picture and one code in UpTable, with the other layers back at -1.
TEST_F(BoardEditorTest, AMarkClearsEveryLayerOfItsCell) {
    openEditor();
    for (int brush : {3, 41, 71, 70, 72}) {
        choose(brush);
        paint(kCell);
    }
    choose(67);
    paint(kCell);
    EXPECT_EQ(shown(kCell), (std::vector<Shown>{{2, "dropMark.png", 2}}));
    EXPECT_EQ(editor->tables().UpTable[kCell], -4);
    EXPECT_EQ(editor->tables().TableTable[kCell], -1);
    EXPECT_EQ(editor->tables().DownTable[kCell], -1);
    EXPECT_EQ(editor->tables().MidTable[kCell], (midcell{-1, -1}));
}

// ---- tables ----

TEST_F(BoardEditorTest, TheLiveBoardBecomesTheTablesItWasBuiltFrom) {
    // Each placement has its expected entry below. Specials are written as (colour + 1) * 10 plus
    // the kind, 2 for a column, 3 for a row, 4 for an area: colour 1 with a column gives 22.
    placePiece(0, 0, 3);
    placePiece(0, 1, specialPieceCode(0, specialKindRow));
    placePiece(0, 2, specialPieceCode(1, specialKindColumn));
    placePiece(0, 3, specialPieceCode(2, specialKindArea));
    placePiece(0, 4, pieceColourBomb);
    placePiece(0, 5, pieceCoin);
    placePiece(0, 6, piecePea);
    placePiece(0, 7, pieceEgg);
    SushiSprite* cross = placePiece(0, 8, 4);
    // A cross has no code of its own in the tables, so it comes back as the plain piece 4.
    cross->setDisplayMode(displayCross);
    // The table takes 20 plus the nest's life rather than the code it was placed with: two left
    // gives 22.
    placeUp(1, 0, kNestCodeBase + 3)->setLife(2);  // a nest with two eggs left
    placeUp(1, 1, upObstacleCart);
    placePiece(1, 1, 0);
    placeUp(1, 2, upObstacleBlocked);
    placeIce(2, 0, 1);
    placePiece(2, 0, 5);
    // Both slots of a cell share one MidTable entry, upper first: the two walls give {0, 1}, and
    // the portal in the upper slot alone gives {2, -1}.
    placeEdge(3, 3, edgeSlotUpper, middleObstacleWallTop);
    placeEdge(3, 3, edgeSlotLeft, middleObstacleWallLeft);
    placeEdge(3, 4, edgeSlotUpper, middleObstaclePortal);

    openEditor();
    choose(2);
    paint(80);  // an old drawing goes
    const BoardGrids& live = *MagicSSData::getInstance()->getGrids();
    editor->setCellArray0(live.downObstacles, live.pieces, live.upObstacles, live.middleObstacles);

    // Everything not set here stays empty, so the array comparisons also prove that no other cell
    // was filled and that cell 80 was emptied.
    battleBead expected;
    expected.TableTable[at(0, 0)] = 3;
    expected.TableTable[at(0, 1)] = 13;
    expected.TableTable[at(0, 2)] = 22;
    expected.TableTable[at(0, 3)] = 34;
    expected.TableTable[at(0, 4)] = 6;
    expected.TableTable[at(0, 5)] = 7;
    expected.TableTable[at(0, 6)] = 8;
    expected.TableTable[at(0, 7)] = 9;
    expected.TableTable[at(0, 8)] = 4;
    expected.UpTable[at(1, 0)] = 22;
    expected.UpTable[at(1, 1)] = upObstacleCart;
    expected.TableTable[at(1, 1)] = 0;
    expected.UpTable[at(1, 2)] = -2;
    expected.DownTable[at(2, 0)] = 1;
    expected.TableTable[at(2, 0)] = 5;
    expected.MidTable[at(3, 3)] = {0, 1};
    expected.MidTable[at(3, 4)] = {2, -1};
    EXPECT_EQ(editor->tables().TableTable, expected.TableTable);
    EXPECT_EQ(editor->tables().DownTable, expected.DownTable);
    EXPECT_EQ(editor->tables().UpTable, expected.UpTable);
    EXPECT_EQ(editor->tables().MidTable, expected.MidTable);

    EXPECT_EQ(shown(at(0, 1)), (std::vector<Shown>{{1, "stone1_2.png", 1}}));
    EXPECT_EQ(shown(at(0, 3)), (std::vector<Shown>{{1, "stone3_4.png", 1}}));
    EXPECT_EQ(shown(at(1, 0)), (std::vector<Shown>{{2, "jiwo.png", 2}}));
    EXPECT_EQ(shown(at(1, 2)), (std::vector<Shown>{{2, "mark.png", 2}}));
    EXPECT_EQ(shown(at(2, 0)), (std::vector<Shown>{{0, "bing2.png", 0}, {1, "stone6_1.png", 1}}));
    EXPECT_EQ(shown(at(3, 3)), (std::vector<Shown>{{3, "shensuo0.png", 3}, {4, "shensuo.png", 3}}));
    EXPECT_EQ(shown(at(3, 4)), (std::vector<Shown>{{3, "chuansongmen.png", 3}}));
    EXPECT_TRUE(shown(80).empty());
}

// btn_HY loads the tables from the player's data. The drawing before it covers all four tables of
// one cell, so entries of -1 have to overwrite what is there and not be skipped.
TEST_F(BoardEditorTest, AReloadTakesEveryEntryAndDrawsCodesWithoutAPictureEmpty) {
    openEditor();
    for (int brush : {0, 40, 50, 70}) {
        choose(brush);
        paint(kCell);
    }
    UserData* player = user();
    player->tableTable.fill(-1);
    player->downTable.fill(-1);
    player->upTable.fill(-1);
    player->midTable.fill(midcell{-1, -1});
    player->tableTable[0] = -2;  // a random piece is no piece in the editor
    player->tableTable[1] = 15;  // a two-digit code of no special
    player->downTable[2] = 7;
    player->upTable[3] = 12;
    player->midTable[4] = {5, 1};
    command("btn_HY");

    // After the reload the cell shows nothing, and nothing of its old codes is left.
    EXPECT_TRUE(shown(kCell).empty());
    EXPECT_EQ(editor->tables().TableTable[kCell], -1);
    EXPECT_EQ(editor->tables().DownTable[kCell], -1);
    EXPECT_EQ(editor->tables().UpTable[kCell], -1);
    EXPECT_EQ(editor->tables().MidTable[kCell], (midcell{-1, -1}));
    EXPECT_EQ(editor->tables().TableTable[0], -1);
    EXPECT_TRUE(shown(0).empty());
    EXPECT_EQ(editor->tables().TableTable[1], 15);
    EXPECT_EQ(shown(1), (std::vector<Shown>{{1, "", 1}}));
    EXPECT_EQ(shown(2), (std::vector<Shown>{{0, "", 0}}));
    EXPECT_EQ(shown(3), (std::vector<Shown>{{2, "", 2}}));
    EXPECT_EQ(shown(4), (std::vector<Shown>{{3, "", 3}, {4, "shensuo.png", 3}}));
    // The eraser and clearing find them.
    command("btn_ZK");
    paint(1);
    EXPECT_EQ(editor->tables().TableTable[1], -1);
    choose(kClearBoardPalette);
    EXPECT_TRUE(shown(4).empty());
    EXPECT_EQ(editor->tables().MidTable[4], (midcell{-1, -1}));
}

// pieceTable() gives the pieces to play: -2, a random piece, where a cell has none and its
// over-cell is empty, a cart or a cover, and -1 where a hole or snow fills the cell. A painted
// piece is kept, as the 1 under the fur ball shows.
TEST_F(BoardEditorTest, RandomPiecesFillTheAppliedTablesOnly) {
    openEditor();
    choose(60);  // a cart on cell 10, with no piece beneath
    paint(10);
    choose(53);  // a snow cover on cell 11
    paint(11);
    choose(68);  // a hole on cell 12
    paint(12);
    choose(51);  // snow on cell 13
    paint(13);
    choose(1);  // a piece under a fur ball on cell 14
    paint(14);
    choose(58);
    paint(14);

    const std::array<int, kBoardCells> played = editor->pieceTable();
    EXPECT_EQ(played[10], -2);
    EXPECT_EQ(played[11], -2);
    EXPECT_EQ(played[12], -1);
    EXPECT_EQ(played[13], -1);
    EXPECT_EQ(played[14], 1);
    EXPECT_EQ(played[0], -2);  // an empty cell
    EXPECT_EQ(editor->tables().TableTable[10], -1);
    EXPECT_EQ(editor->tables().TableTable[0], -1);

    // A mark painted after an apply stands on an empty cell, not on a random piece.
    choose(68);
    paint(10);
    EXPECT_EQ(editor->pieceTable()[10], -1);
}

// ---- in a battle ----

TEST_F(BoardEditorTest, ApplyRebuildsTheBattleFromThePaintingAndTheEditorGoes) {
    startWaiting();
    layer->createTestLayer();
    editor = nullptr;
    for (eng::Node* child : layer->getChildren()) {
        if (auto* found = dynamic_cast<ZzTestLayer*>(child)) editor = found;
    }
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->getLocalZOrder(), PlayLayer::kToolZ);
    // It opens with the battle's board.
    EXPECT_EQ(editor->tables().TableTable[at(0, 0)], layer->pieces[at(0, 0)]->getImgIndex());

    choose(14);
    paint(at(4, 4));
    choose(41);
    paint(at(4, 4));
    choose(60);
    paint(at(8, 8));
    // The eraser works from the top: the first click takes the cart, the second the piece below
    // it. The cart is then painted again on a bare cell, which makes the apply put a random piece
    // there.
    command("btn_ZK");
    paint(at(8, 8));  // the cart stays; its piece goes
    paint(at(8, 8));
    choose(60);
    paint(at(8, 8));
    clickWidget("Button_OK");

    EXPECT_EQ(editor->getParent(), nullptr) << "still shown";
    editor = nullptr;
    for (eng::Node* child : layer->getChildren()) EXPECT_EQ(dynamic_cast<ZzTestLayer*>(child), nullptr);
    ASSERT_NE(layer->pieces[at(4, 4)], nullptr);
    // Brush 14 wrote code 33: the last digit 3 is the row special and 33 / 10 - 1 is colour 2.
    // Brush 41 wrote ice code 1.
    EXPECT_EQ(layer->pieces[at(4, 4)]->getDisplayMode(), displayRowLine);
    EXPECT_EQ(layer->pieces[at(4, 4)]->getImgIndex(), 2);
    ASSERT_NE(layer->downObstacles[at(4, 4)], nullptr);
    EXPECT_EQ(layer->downObstacles[at(4, 4)]->getImgIndex(), 1);
    ASSERT_NE(layer->upObstacles[at(8, 8)], nullptr);
    ASSERT_NE(layer->pieces[at(8, 8)], nullptr);  // a random piece under the cart
    step(60);
}

// Registering an empty builder leaves the names without a screen. Both create calls then have to
// return without adding a child, and the one for ZzTestLayer is checked in the log.
TEST_F(BoardEditorTest, TheBattleOpensTheToolsOnlyThroughTheFactory) {
    startWaiting();
    ScreenFactory::instance().registerScreen("ZzTestLayer", nullptr);
    ScreenFactory::instance().registerScreen("GKTestLayer", nullptr);
    const size_t children = layer->getChildrenCount();
    layer->createTestLayer();
    layer->createCGKLayer();
    EXPECT_EQ(layer->getChildrenCount(), children);
    EXPECT_TRUE(logged("screen not built yet: ZzTestLayer"));
}

}  // namespace

#endif
