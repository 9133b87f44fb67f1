// Items on a waiting board: the item comes as the item bar posts it, the board is tapped
// as a finger taps it, and the board, the inventory and the completion posts are read
// once the board waits again.

#include <algorithm>
#include <functional>
#include <tuple>

#include "Data/NotificationNames.h"
#include "board/BattleFixture.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/TextObject.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/TouchListener.h"
#include "engine/ui/Text.h"
#include "support/NotificationRecorder.h"

namespace boardtest {
namespace {

using testsupport::NotificationRecorder;

// The sound useSounds() looks for among the played effects, matched by its exact name.
constexpr const char* kUseSound = "useitem.MP3";
// How many of each item a test starts with. Unused items are checked against this number itself,
// so SetUp has to grant the same one.
constexpr int kStock = 5;
// Left of column 0, inside the band the overlay lets through: no piece, no cell.
const eng::Vec2 kOffBoard{5, 400};
// Below the band: the overlay swallows it.
const eng::Vec2 kOutsideBand{375, 40};

// Puts a stock of items in the inventory and posts and taps the way a player's input arrives. A
// test brings up a board with startWaiting, calls useItem, taps cells, then either settles or
// reads the layer at once, depending on whether the state it wants lasts only until the chain
// check.
class BoardItemsTest : public BattleFixture {
protected:
    // The base set-up runs first, because the stock goes to the user it prepares. item_4 is
    // granted as well, so its refusal in BadItemsUseNothing cannot come from an empty stock.
    void SetUp() override {
        BattleFixture::SetUp();
        for (int n = 3; n <= 15; ++n) user()->updateItemDetailList("item_" + std::to_string(n), kStock, false);
    }

    // An item with no inventory entry counts as 0, so callers can subtract stocks without a null
    // check.
    static int stock(const std::string& id) {
        const ItemDetail* item = user()->getItemDetailByName(id);
        return item ? item->m_Num : 0;
    }

    // The tests read the layer right after this call without running a frame, so they rely on the
    // post being handled before it returns.
    static void useItem(const std::string& id) {
        eng::NotificationCenter::instance().post(Notify::cmd_itemusefunc, eng::TextObject::create(id));
    }

    void tapCell(int row, int col) { tap(cellCentreOf(row, col)); }

    // Counts over everything played so far, each match adding 1. A test interested in one tap
    // takes the count before it and compares, as the overlay test does.
    int useSounds() const {
        int n = 0;
        for (const std::string& played : playedEffects()) n += played == kUseSound;
        return n;
    }

public:
    // The check functions in ItemCase are plain lambdas, not members of the fixture, so they need
    // a public way to the log.
    bool wasLogged(const std::string& part) const { return logged(part); }

protected:
    // A failed ASSERT leaves only this function, not its caller: the test goes on and its later
    // checks run on a board that has not settled.
    void settle() { ASSERT_TRUE(runUntil([this] { return waiting(); })) << "the board never waited again"; }
};

// One row of the table run by EachItemOnTheBoard. Rows are filled by position, so a new field
// belongs at the end with a default, as tapOffset has; anywhere else it would shift the values of
// every row.
struct ItemCase {
    const char* name;
    BattleTables tables;
    const char* item;
    // Tapped in order. A negative row stands for a tap at kOffBoard, and an empty list is for an
    // item that acts without a tap.
    std::vector<twoInt> taps;
    // Inventory change, completion posts, still waiting afterwards.
    int used;
    size_t completions;
    // Also decides whether the test settles: when true, the board is read straight after the taps.
    bool stillWaiting;
    // Checks the board once it waits again; gets the pieces as they stood before.
    std::function<void(BoardItemsTest&, PlayLayer&, const PieceGrid& before)> check;
    // Where in its cell a tap lands, from the centre.
    eng::Vec2 tapOffset{0, 0};
};

// Takes the tables by value and returns the changed copy, so calls can be nested to set both
// obstacles and pieces, and a shared table such as kSnowAt44 is never altered.
BattleTables withUps(std::vector<std::tuple<int, int, std::string>> cells, BattleTables tables = {}) {
    for (const auto& [row, col, code] : cells) tables.ups = withCell(tables.ups, row, col, code);
    return tables;
}

BattleTables withPieces(std::vector<std::tuple<int, int, std::string>> cells, BattleTables tables = {}) {
    for (const auto& [row, col, code] : cells) tables.pieces = withCell(tables.pieces, row, col, code);
    return tables;
}

// Compares pointers, not colours: a new piece of the same colour counts as replaced, and so does
// an emptied cell or another piece moved into this one.
bool replaced(const PlayLayer& layer, const PieceGrid& before, int row, int col) {
    return layer.pieces[at(row, col)] != before[at(row, col)];
}

// Snow of three layers at (4, 4).
const BattleTables kSnowAt44 = withUps({{4, 4, "2"}});

std::vector<ItemCase> itemCases() {
    return {
        {"hammer on a piece removes it", {}, "item_3", {{4, 4}}, 1, 1, false,
         [](BoardItemsTest&, PlayLayer& layer, const PieceGrid& before) {
             EXPECT_TRUE(replaced(layer, before, 4, 4));
             EXPECT_FALSE(replaced(layer, before, 4, 3));
         }},
        {"hammer on an obstacle hits only the obstacle", kSnowAt44, "item_3", {{4, 4}}, 1, 1, false,
         [](BoardItemsTest&, PlayLayer& layer, const PieceGrid& before) {
             // The piece under the snow stays the same object. The snow's index goes from 2 to 1,
             // one layer for one blow.
             EXPECT_FALSE(replaced(layer, before, 4, 4));
             ASSERT_NE(layer.upObstacles[at(4, 4)], nullptr);
             EXPECT_EQ(layer.upObstacles[at(4, 4)]->getImgIndex(), 1);
         }},
        {"hammer on a nest, off the cell's centre, hits the nest", withUps({{4, 4, "22"}}, withPieces({{4, 4, "."}})),
         "item_3", {{4, 4}}, 1, 1, false,
         [](BoardItemsTest&, PlayLayer& layer, const PieceGrid&) {
             // The cell holds no piece, so the tap has only the nest to hit, and it lands 20 right
             // of and 15 below the centre. One blow takes the index from 22 to 21.
             ASSERT_NE(layer.upObstacles[at(4, 4)], nullptr);
             EXPECT_EQ(layer.upObstacles[at(4, 4)]->getImgIndex(), 21) << "one egg fewer";
         },
         {20, -15}},
        {"hammer on a piece over an exit marker removes the piece", withUps({{4, 4, "-4"}}), "item_3", {{4, 4}}, 1, 1,
         false,
         [](BoardItemsTest&, PlayLayer& layer, const PieceGrid& before) {
             EXPECT_TRUE(replaced(layer, before, 4, 4));
             ASSERT_NE(layer.upObstacles[at(4, 4)], nullptr);
             EXPECT_EQ(layer.upObstacles[at(4, 4)]->getDisplayMode(), upObstacleDropExit);
         }},
        {"swap trades neighbours without a run, a cart's piece and a wall included",
         [] {
             // withUps sets only the over-cell obstacles, so the wall is added in a lambda called
             // on the spot.
             BattleTables t = withUps({{4, 4, "10"}});
             t.edges = withCell(t.edges, 4, 5, ".,0");  // a wall left of (4, 5)
             return t;
         }(),
         "item_6", {{4, 4}, {4, 5}}, 1, 1, false,
         [](BoardItemsTest&, PlayLayer& layer, const PieceGrid& before) {
             // The grid, each piece's own column and the position on screen must all agree after
             // the trade. The cart belongs to the cell and stays at (4, 4) while the piece it
             // covered leaves.
             SushiSprite* a = layer.pieces[at(4, 5)];
             SushiSprite* b = layer.pieces[at(4, 4)];
             EXPECT_EQ(a, before[at(4, 4)]);
             EXPECT_EQ(b, before[at(4, 5)]);
             EXPECT_EQ(a->getCol(), 5);
             EXPECT_EQ(b->getCol(), 4);
             EXPECT_EQ(a->getPosition(), layer.positionOfItem(4, 5));
             ASSERT_NE(layer.upObstacles[at(4, 4)], nullptr);
             EXPECT_EQ(layer.upObstacles[at(4, 4)]->getDisplayMode(), upObstacleCart);
         }},
        {"swap: a diagonal second piece resets the first choice", {}, "item_6", {{4, 4}, {5, 5}, {5, 5}, {5, 6}}, 1, 1, false,
         [](BoardItemsTest&, PlayLayer& layer, const PieceGrid& before) {
             // The swap that counts is (5, 5) with (5, 6). The piece first chosen at (4, 4) keeps
             // its place, and the four taps use up one item.
             EXPECT_FALSE(replaced(layer, before, 4, 4));
             EXPECT_EQ(layer.pieces[at(5, 6)], before[at(5, 5)]);
         }},
        {"swap: a second tap on no piece ends the wait, nothing used", {}, "item_6", {{4, 4}, {-1, -1}}, 0, 0, false,
         [](BoardItemsTest&, PlayLayer& layer, const PieceGrid& before) {
             // Waiting for a tap and showing the overlay are separate states: here the wait is
             // over while itemUseLayer is still set.
             EXPECT_FALSE(replaced(layer, before, 4, 4));
             EXPECT_NE(layer.itemUseLayer, nullptr) << "the overlay stays until it is closed";
         }},
        {"special on a plain piece", {}, "item_7", {{4, 4}}, 1, 1, false,
         [](BoardItemsTest&, PlayLayer& layer, const PieceGrid&) {
             // Any special from row line to area will do, so the check depends on the order of the
             // DisplayMode values.
             const DisplayMode mode = layer.pieces[at(4, 4)]->getDisplayMode();
             EXPECT_TRUE(mode >= displayRowLine && mode <= displayArea) << mode;
         }},
        {"special on a coin keeps waiting", withPieces({{4, 4, "7"}}), "item_7", {{4, 4}}, 0, 0, true,
         [](BoardItemsTest&, PlayLayer& layer, const PieceGrid&) {
             EXPECT_EQ(layer.pieces[at(4, 4)]->getDisplayMode(), displayCoin);
         }},
        {"special on a colour bomb keeps waiting", withPieces({{4, 4, "6"}}), "item_7", {{4, 4}}, 0, 0, true,
         [](BoardItemsTest&, PlayLayer& layer, const PieceGrid&) {
             EXPECT_EQ(layer.pieces[at(4, 4)]->getDisplayMode(), displayColourBomb);
         }},
        {"colour bomb item", {}, "item_8", {}, 1, 1, false,
         [](BoardItemsTest&, PlayLayer& layer, const PieceGrid&) {
             // Cells may be empty, hence the null test before the mode is read. Exactly one bomb
             // must appear.
             int bombs = 0;
             for (const SushiSprite* p : layer.pieces) bombs += p && p->getDisplayMode() == displayColourBomb;
             EXPECT_EQ(bombs, 1);
         }},
        {"colour bomb item with no plain uncovered piece is kept", withUps({}, [] {
             // A cart on every cell leaves no uncovered piece to turn into a bomb. The empty list
             // given to withUps changes nothing in these tables.
             BattleTables t;
             t.ups = filledRows("10");
             return t;
         }()),
         "item_8", {}, 0, 0, false,
         [](BoardItemsTest& test, PlayLayer& layer, const PieceGrid&) {
             for (const SushiSprite* p : layer.pieces) EXPECT_NE(p->getDisplayMode(), displayColourBomb);
             EXPECT_TRUE(test.wasLogged("item is kept"));
         }},
        {"rows item clears the tapped row and the one above", {}, "item_9", {{3, 2}}, 1, 1, false,
         [](BoardItemsTest&, PlayLayer& layer, const PieceGrid& before) {
             // Rows count upwards, so tapping row 3 clears 3 and 4. Row 2 lies below both and must
             // keep its piece.
             for (int col = 0; col < kBoardCols; ++col) {
                 EXPECT_TRUE(replaced(layer, before, 3, col)) << col;
                 EXPECT_TRUE(replaced(layer, before, 4, col)) << col;
             }
             EXPECT_FALSE(replaced(layer, before, 2, 0));
         }},
        {"rows item on the top row clears only it", {}, "item_9", {{8, 2}}, 1, 1, false,
         [](BoardItemsTest&, PlayLayer& layer, const PieceGrid& before) {
             // Row 8 is the top one and has no row above it, so the item must clear a single row
             // and not take row 7 instead.
             for (int col = 0; col < kBoardCols; ++col) EXPECT_TRUE(replaced(layer, before, 8, col)) << col;
             EXPECT_FALSE(replaced(layer, before, 7, 0));
         }},
        {"rows item off the board keeps waiting", {}, "item_9", {{-1, -1}}, 0, 0, true,
         [](BoardItemsTest&, PlayLayer&, const PieceGrid&) {}},
        {"cross item clears the tapped row and column", {}, "item_10", {{4, 4}}, 1, 1, false,
         [](BoardItemsTest&, PlayLayer& layer, const PieceGrid& before) {
             // One end of the row and one of the column stand for the whole cross; (3, 3) touches
             // neither line.
             EXPECT_TRUE(replaced(layer, before, 4, 0));
             EXPECT_TRUE(replaced(layer, before, 0, 4));
             EXPECT_FALSE(replaced(layer, before, 3, 3));
         }},
    };
}

// Every case gets a new board, but stock is compared as a difference because the cases share one
// inventory: the four hammer cases alone take four of the five held.
TEST_F(BoardItemsTest, EachItemOnTheBoard) {
    for (ItemCase& c : itemCases()) {
        SCOPED_TRACE(c.name);
        startWaiting(c.tables);
        const PieceGrid before = layer->pieces;
        // Held, so that a new piece cannot take a removed one's address and pass for it.
        const std::vector<eng::RefPtr<SushiSprite>> held(before.begin(), before.end());
        const int stockBefore = stock(c.item);
        // Made after the board has started, so only posts from this item are counted.
        NotificationRecorder posts({Notify::cmd_itemusefuncComplete, Notify::cmd_oneroundover});

        useItem(c.item);
        for (const twoInt cell : c.taps) {
            if (cell.row < 0) tap(kOffBoard);
            else tap(cellCentreOf(cell.row, cell.col) + c.tapOffset);
        }
        if (!c.stillWaiting) settle();

        EXPECT_EQ(stockBefore - stock(c.item), c.used);
        EXPECT_EQ(posts.count(Notify::cmd_itemusefuncComplete), c.completions);
        EXPECT_EQ(posts.count(Notify::cmd_oneroundover), 0U) << "an item round is no round of the player";
        for (const testsupport::RecordedPost& post : posts.posts()) {
            // Each completion post must name the item used; the loop checks nothing when no
            // completion is expected.
            if (post.name == Notify::cmd_itemusefuncComplete) {
                EXPECT_EQ(post.text, c.item);
            }
        }
        EXPECT_EQ(layer->itemWaitingTap, c.stillWaiting);
        c.check(*this, *layer, before);
    }
}

TEST_F(BoardItemsTest, TheOverlayShowsTheItemAndSwallowsTapsOutsideTheBoard) {
    startWaiting();
    useItem("item_3");
    ASSERT_NE(layer->itemUseLayer, nullptr);
    EXPECT_EQ(layer->itemUseLayer->getParent(), layer);
    EXPECT_EQ(layer->itemUseLayer->getLocalZOrder(), 14);
    auto* name = dynamic_cast<eng::ui::Text*>(layer->itemUseLayer->findDescendant("Text_Name"));
    ASSERT_NE(name, nullptr);
    const ItemDetailConfigure* row = user()->getItemDetailFromConfig("item_3");
    // Without a configuration row the label must be empty.
    EXPECT_EQ(name->getString(), row ? row->itemName : "");

    // Taken after the item is opened, so only sounds caused by the taps below make a difference.
    const int sounds = useSounds();
    bool layerHeard = false;
    auto* spy = eng::TouchListener::create();
    spy->onTouchBegan = [&](eng::Touch*, eng::Event*) { return layerHeard = true; };
    director().getEventDispatcher().addListener(spy, layer);
    tap(kOutsideBand);
    // Has to be checked before the next tap, which does reach the board and would set the flag.
    EXPECT_FALSE(layerHeard) << "a tap outside the board reached the board";
    EXPECT_EQ(useSounds(), sounds);
    EXPECT_TRUE(layer->itemWaitingTap);

    tap(kOffBoard);  // reaches the board, hits no piece: still waiting, sound again
    EXPECT_EQ(useSounds(), sounds + 1);
    EXPECT_TRUE(layer->itemWaitingTap);
    EXPECT_EQ(stock("item_3"), kStock);
}

TEST_F(BoardItemsTest, TheCrossItemHitsItsCrossingCellTwice) {
    startWaiting(kSnowAt44);
    useItem("item_10");
    tapCell(4, 4);
    // Read before the chain check, whose neighbour removals hit the snow as well.
    ASSERT_NE(layer->upObstacles[at(4, 4)], nullptr);
    // The row and the column each strike the snow once, taking its index from 2 to 0; a single hit
    // would leave 1.
    EXPECT_EQ(layer->upObstacles[at(4, 4)]->getImgIndex(), 0);
    // The pieces are still in their cells here, only marked for removal, which is why this test
    // does not settle first.
    EXPECT_TRUE(pieceAt(4, 0)->getIsNeedRemove());
    EXPECT_TRUE(pieceAt(0, 4)->getIsNeedRemove());
    EXPECT_FALSE(pieceAt(3, 3)->getIsNeedRemove());
}

// Cancels halfway through a swap, with one piece already chosen, so that the first choice has to
// be cleared along with the overlay, the wait and the pending name.
TEST_F(BoardItemsTest, TheCloseButtonCancelsTheWaitingItem) {
    startWaiting();
    NotificationRecorder posts({Notify::cmd_itemusefuncComplete});
    useItem("item_6");
    tapCell(4, 4);
    clickWidget("Button_1");
    EXPECT_EQ(layer->itemUseLayer, nullptr);
    EXPECT_FALSE(layer->itemWaitingTap);
    EXPECT_FALSE(layer->itemFirstPiece.has_value());
    EXPECT_EQ(layer->pendingItemName.get(), nullptr);
    // The next tap is a plain touch again.
    const SushiSprite* piece = pieceAt(4, 5);
    // (4, 5) is next to the piece chosen before the cancel: a first choice left behind would make
    // this tap complete the swap.
    tapCell(4, 5);
    EXPECT_EQ(pieceAt(4, 5), piece);
    EXPECT_EQ(stock("item_6"), kStock);
    EXPECT_EQ(posts.count(Notify::cmd_itemusefuncComplete), 0U);
}

TEST_F(BoardItemsTest, ASecondItemReplacesTheWaitingOneAndWaitsForItsTap) {
    startWaiting(kSnowAt44);
    NotificationRecorder posts({Notify::cmd_itemusefuncComplete});
    useItem("item_3");
    useItem("item_7");
    EXPECT_TRUE(layer->itemWaitingTap);
    EXPECT_EQ(layer->pendingItemName->value(), "item_7");
    EXPECT_EQ(stock("item_3"), kStock);
    EXPECT_EQ(stock("item_7"), kStock);
    EXPECT_TRUE(posts.posts().empty());

    // The tap is beside the snow, not on it, so an index still at 2 shows that the replaced hammer
    // did not strike.
    tapCell(4, 3);
    EXPECT_EQ(stock("item_3"), kStock) << "the replaced item is not used";
    EXPECT_EQ(stock("item_7"), kStock - 1);
    EXPECT_NE(pieceAt(4, 3)->getDisplayMode(), displayNormal);
    EXPECT_EQ(layer->upObstacles[at(4, 4)]->getImgIndex(), 2) << "the hammer never struck";
    // Stops the test here if there is no post, since the next line reads the first one.
    ASSERT_EQ(posts.count(Notify::cmd_itemusefuncComplete), 1U);
    EXPECT_EQ(posts.posts()[0].text, "item_7");
}

TEST_F(BoardItemsTest, BadItemsUseNothing) {
    startWaiting();
    NotificationRecorder posts({Notify::cmd_itemusefuncComplete});
    // An unknown id, an empty one, and an item that is in stock but has no use on the board.
    for (const char* id : {"item_99", "", "item_4"}) {
        SCOPED_TRACE(id);
        useItem(id);
        EXPECT_EQ(layer->itemUseLayer, nullptr);
        EXPECT_FALSE(layer->itemWaitingTap);
    }
    // A post carrying no text at all must be turned down like a bad id.
    eng::NotificationCenter::instance().post(Notify::cmd_itemusefunc);
    EXPECT_EQ(layer->itemUseLayer, nullptr);
    EXPECT_TRUE(logged("is no board item"));
    EXPECT_EQ(useSounds(), 0);
    EXPECT_EQ(stock("item_4"), kStock);
    EXPECT_TRUE(posts.posts().empty());
}

TEST_F(BoardItemsTest, StartItemMakesAnAreaAndARowSpecialOfColouredPiecesOnly) {
    // Only two coloured pieces among coins, peas and eggs: both become specials and the
    // draws end.
    BattleTables tables;
    // The whole board is filled first and single cells are overwritten after; the other order
    // would wipe them out.
    tables.pieces = filledRows("7");
    tables.pieces = withCell(tables.pieces, 8, 0, "8");
    tables.pieces = withCell(tables.pieces, 7, 0, "9");
    tables.pieces = withCell(tables.pieces, 5, 5, "2");
    tables.pieces = withCell(tables.pieces, 3, 3, "4");
    startBattle(tables);
    NotificationRecorder posts({Notify::cmd_itemusefuncComplete});
    levelConfigureItem level;
    // Only the first entry counts, giving the result 1: item_8 is flagged but is not counted, and
    // the second item_15 is not flagged.
    level.PurchaseTable = {{"item_15", "100", true}, {"item_8", "100", true}, {"item_15", "100", false}};
    const int stockBefore = stock("item_15");

    EXPECT_EQ(layer->judgeStartItemUse(level), 1);

    std::vector<DisplayMode> modes = {pieceAt(5, 5)->getDisplayMode(), pieceAt(3, 3)->getDisplayMode()};
    // Which of the two pieces gets which special is left to the draw, so the modes are sorted
    // before comparing; row line comes before area in DisplayMode.
    std::sort(modes.begin(), modes.end());
    EXPECT_EQ(modes, (std::vector<DisplayMode>{displayRowLine, displayArea}));
    EXPECT_EQ(pieceAt(8, 0)->getDisplayMode(), displayPea);
    EXPECT_EQ(pieceAt(7, 0)->getDisplayMode(), displayEgg);
    // A start item is not taken from the inventory here and posts no completion, unlike an item
    // used from the bar.
    EXPECT_EQ(stock("item_15"), stockBefore);
    EXPECT_TRUE(posts.posts().empty());
    EXPECT_FALSE(layer->itemWaitingTap);
}

}  // namespace
}  // namespace boardtest
