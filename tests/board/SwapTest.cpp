// The battle's frame loop, touch and swap, driven by drags on a waiting board.

#include "Data/NotificationNames.h"
#include "board/BattleFixture.h"
#include "engine/input/EventDispatcher.h"
#include "support/NotificationRecorder.h"

namespace boardtest {
namespace {

using testsupport::NotificationRecorder;

constexpr const char* kNoRunSound = "falseselect.MP3";
// One leg of a swap lasts 0.2 s, which is 12 frames. A swap that stands takes one leg; a bounce
// takes two, 24 frames or 0.4 s.
const int64_t kSwapFrames = eng::Director::framesFor(0.2);

// Adds a count by sound name to the battle fixture. The tests tell a bounce from a refusal by this
// count, since both leave the pieces in their old cells.
class SwapTest : public BattleFixture {
protected:
    // Each comparison adds 0 or 1. The result covers everything in the list of played effects, so
    // a test that cares about one drag compares the counts before and after it.
    int soundsPlayed(const std::string& name) const {
        int n = 0;
        for (const std::string& played : playedEffects()) n += played == name;
        return n;
    }
};

// Picks the checks for a case. Sound, step posts and roundSettled right after the drag are 0, 0,
// true for refused; 1, 0, true for bounced; and 0, 1, false for swapped.
enum class Outcome {
    refused,  // nothing moves
    bounced,  // there and back, with the sound
    swapped,  // the two pieces trade cells
};

// One drag with the board it is made on. Changes are listed per table, and empty lists leave the
// plain board as it is.
struct SwapCase {
    const char* name;
    // Cells changed on the plain board, as (row, column, code).
    std::vector<std::tuple<int, int, std::string>> pieces, ups, edges;
    // Both are (row, column). The target may lie one cell outside the board, but only in cases
    // expected to be refused.
    twoInt from, to;
    Outcome outcome;
};

// Row 0 of the plain board reads 0 1 2 3 4 0 1 2 3, row 1 reads 2 3 4 0 1 2 3 4 0.
// Colour 5 appears nowhere else, so three of them make the only run.
const std::vector<std::tuple<int, int, std::string>> kRunBelow = {{0, 0, "5"}, {0, 1, "5"}, {1, 2, "5"}};

// The board is 9 by 9, with rows and columns 0 to 8 and row 8 at the top. With kRunBelow, dragging
// (1, 2) to (0, 2) makes row 0 begin 5 5 5, so the refused cases using it show that a cover or a
// wall outranks a run. The later cases separate special pieces that swap without a run from those
// that still need one.
const std::vector<SwapCase> kSwapCases = {
    {"up off the top row", {}, {}, {}, {8, 4}, {9, 4}, Outcome::refused},
    {"down off row 0", {}, {}, {}, {0, 4}, {-1, 4}, Outcome::refused},
    {"left off column 0", {}, {}, {}, {4, 0}, {4, -1}, Outcome::refused},
    {"right off column 8", {}, {}, {}, {4, 8}, {4, 9}, Outcome::refused},
    {"piece under a cart", kRunBelow, {{1, 2, "10"}}, {}, {1, 2}, {0, 2}, Outcome::refused},
    {"piece under a fur ball", kRunBelow, {{0, 2, "9"}}, {}, {1, 2}, {0, 2}, Outcome::refused},
    {"piece under a snow cover", kRunBelow, {{0, 2, "3"}}, {}, {1, 2}, {0, 2}, Outcome::refused},
    {"wall between the cells, run or not", kRunBelow, {}, {{0, 2, "0,."}}, {1, 2}, {0, 2}, Outcome::refused},
    {"no run", {}, {}, {}, {0, 0}, {0, 1}, Outcome::bounced},
    {"run of three", kRunBelow, {}, {}, {1, 2}, {0, 2}, Outcome::swapped},
    {"colour bomb with a coin", {{0, 0, "6"}, {0, 1, "7"}}, {}, {}, {0, 0}, {0, 1}, Outcome::bounced},
    {"colour bomb with a plain piece", {{0, 0, "6"}}, {}, {}, {0, 0}, {0, 1}, Outcome::swapped},
    {"row line with column line, no run", {{0, 0, "13"}, {0, 1, "22"}}, {}, {}, {0, 0}, {0, 1}, Outcome::swapped},
    {"line with a plain piece, no run", {{0, 0, "13"}}, {}, {}, {0, 0}, {0, 1}, Outcome::bounced},
    {"line with a plain piece making a run", {{0, 0, "5"}, {0, 1, "5"}, {1, 2, "63"}}, {}, {}, {1, 2}, {0, 2},
     Outcome::swapped},
};

// Every case builds fresh tables and starts a new board, so neither cell changes nor moved pieces
// carry over to the next one.
TEST_F(SwapTest, SwapOutcomes) {
    for (const SwapCase& c : kSwapCases) {
        SCOPED_TRACE(c.name);
        BattleTables tables;
        for (const auto& [row, col, code] : c.pieces) tables.pieces = withCell(tables.pieces, row, col, code);
        for (const auto& [row, col, code] : c.ups) tables.ups = withCell(tables.ups, row, col, code);
        for (const auto& [row, col, code] : c.edges) tables.edges = withCell(tables.edges, row, col, code);
        startWaiting(tables);
        SushiSprite* a = pieceAt(c.from.row, c.from.col);
        // The bounds check keeps pieceAt away from cells such as (9, 4) or (4, -1). A null b is
        // harmless later, because only the bounced and swapped branches use it and their targets
        // are on the board.
        SushiSprite* b = isInsideBoard(c.to) ? pieceAt(c.to.row, c.to.col) : nullptr;
        ASSERT_NE(a, nullptr);
        const eng::Vec2 pa = a->getPosition();
        const eng::Vec2 pb = b ? b->getPosition() : eng::Vec2();
        // Taken after the board has started and before the drag, so the difference below belongs
        // to this drag alone.
        const int soundsBefore = soundsPlayed(kNoRunSound);
        NotificationRecorder posts({Notify::step});

        dragCells(c.from, c.to);

        EXPECT_EQ(soundsPlayed(kNoRunSound) - soundsBefore, c.outcome == Outcome::bounced ? 1 : 0);
        EXPECT_EQ(posts.count(Notify::step), c.outcome == Outcome::swapped ? 1u : 0u);
        // An accepted swap opens a round that the frame loop must close later. A refusal or a
        // bounce leaves the round settled.
        EXPECT_EQ(layer->roundSettled, c.outcome != Outcome::swapped);
        // A combination may start effects of its own on the pieces besides the move.
        if (c.outcome == Outcome::refused) {
            EXPECT_EQ(a->getNumberOfRunningActions(), 0u);
        } else {
            EXPECT_GE(a->getNumberOfRunningActions(), 1u);
        }
        switch (c.outcome) {
        case Outcome::refused:
            EXPECT_EQ(pieceAt(c.from.row, c.from.col), a);
            // This holds for the sideways drags off columns 0 and 8 too: a refused drag must not
            // leave its own direction in the flag.
            EXPECT_TRUE(layer->swapIsVertical);
            // 25 frames, one more than a whole bounce would take, so a late move would have had
            // its time.
            step(kSwapFrames * 2 + 1);
            EXPECT_EQ(a->getPosition(), pa);
            EXPECT_TRUE(waiting());
            break;
        case Outcome::bounced:
            EXPECT_EQ(pieceAt(c.from.row, c.from.col), a);
            EXPECT_EQ(pieceAt(c.to.row, c.to.col), b);
            // The grid keeps the old cells during the whole bounce; only the sprites travel. After
            // 12 frames a stands where b was, and after 24 both are back.
            step(kSwapFrames);
            EXPECT_EQ(a->getPosition(), pb);
            step(kSwapFrames);
            EXPECT_EQ(a->getPosition(), pa);
            EXPECT_EQ(b->getPosition(), pb);
            EXPECT_TRUE(runUntil([this] { return waiting(); }, 2));
            break;
        case Outcome::swapped:
            // The grid slots and the piece's own row and column change before the sprites arrive,
            // so they are checked ahead of the 12 frames of movement.
            EXPECT_EQ(pieceAt(c.to.row, c.to.col), a);
            EXPECT_EQ(pieceAt(c.from.row, c.from.col), b);
            EXPECT_EQ(a->getRow(), c.to.row);
            EXPECT_EQ(a->getCol(), c.to.col);
            // The cell vector is (column, row), the reverse of twoInt: after (1, 2) to (0, 2) it
            // reads x = 2, y = 0.
            EXPECT_EQ(a->getCellVec().x, c.to.col);
            EXPECT_EQ(a->getCellVec().y, c.to.row);
            // Stops exactly at the end of the move. Both sprites must still exist here, even in a
            // run that is about to be removed.
            step(kSwapFrames);
            EXPECT_EQ(a->getPosition(), pb);
            EXPECT_EQ(b->getPosition(), pa);
            break;
        }
    }
}

TEST_F(SwapTest, TouchesWhileTheBoardMovesAreIgnored) {
    BattleTables tables;
    for (const auto& [row, col, code] : kRunBelow) tables.pieces = withCell(tables.pieces, row, col, code);
    startWaiting(tables);
    NotificationRecorder posts({Notify::step});
    dragCells({0, 4}, {0, 5});  // a bounce: both pieces move for 0.4 s
    ASSERT_EQ(soundsPlayed(kNoRunSound), 1);
    // Half of the 24 frame bounce: the pieces have changed places on screen and are about to
    // return. The next drag would post a step on a waiting board, so a count of 0 shows it was
    // ignored.
    step(kSwapFrames);
    dragCells({1, 2}, {0, 2});  // would make the run
    EXPECT_EQ(posts.count(Notify::step), 0u);
    EXPECT_EQ(soundsPlayed(kNoRunSound), 1);
}

TEST_F(SwapTest, OneDragRetriesAfterABounce) {
    startWaiting();
    auto& events = director().getEventDispatcher();
    const eng::Vec2 start = cellCentreOf(0, 0);
    events.touchBegan(0, start);
    events.touchMoved(0, cellCentreOf(0, 1));
    ASSERT_EQ(soundsPlayed(kNoRunSound), 1);
    // The bounce must keep the touched piece, or the later move of the same finger would have
    // nothing to swap.
    EXPECT_NE(layer->touchedPiece, nullptr);
    ASSERT_TRUE(runUntil([this] { return waiting(); }, 60));
    // The finger is still down: a further move swaps again.
    events.touchMoved(0, cellCentreOf(1, 0));
    EXPECT_EQ(soundsPlayed(kNoRunSound), 2);
    events.touchEnded(0, cellCentreOf(1, 0));
}

// A drag may only move the touched piece while the grid still holds it in the touched cell. Two
// ways of breaking that are tried, an emptied slot and a slot holding another piece.
TEST_F(SwapTest, APieceThatLeftTheGridIsNotSwapped) {
    BattleTables tables;
    for (const auto& [row, col, code] : kRunBelow) tables.pieces = withCell(tables.pieces, row, col, code);
    startWaiting(tables);
    auto& events = director().getEventDispatcher();
    NotificationRecorder posts({Notify::step});
    events.touchBegan(0, cellCentreOf(1, 2));
    SushiSprite* touched = pieceAt(1, 2);
    ASSERT_EQ(layer->touchedPiece, touched);
    // A hazard takes the piece off the board between the touch and the drag.
    layer->pieces[at(1, 2)] = nullptr;
    // From here on the pointer is only compared, never followed, since removal may have released
    // the sprite.
    touched->removeFromParent();
    step();
    events.touchMoved(0, cellCentreOf(0, 2));
    events.touchEnded(0, cellCentreOf(0, 2));
    EXPECT_EQ(posts.count(Notify::step), 0u);
    // Compared with the old piece rather than with null, because the frame just run may have put a
    // new piece in the slot.
    EXPECT_NE(layer->pieces[at(1, 2)], touched);
    EXPECT_EQ(pieceAt(0, 2)->getNumberOfRunningActions(), 0u);
    EXPECT_TRUE(layer->roundSettled);

    // The same once another piece has taken its slot.
    startWaiting(tables);
    events.touchBegan(1, cellCentreOf(1, 2));
    SushiSprite* moved = pieceAt(1, 2);
    // Only the grid pointers trade places. The sprite's own row and column still say (1, 2), so
    // the grid has to be consulted to notice the change.
    std::swap(layer->pieces[at(1, 2)], layer->pieces[at(1, 3)]);
    events.touchMoved(1, cellCentreOf(0, 2));
    EXPECT_EQ(posts.count(Notify::step), 0u);
    EXPECT_EQ(moved->getNumberOfRunningActions(), 0u);
}

TEST_F(SwapTest, DragOntoAnEmptyCellDoesNothing) {
    BattleTables tables;
    // The dot leaves cell (4, 5) without a piece, so the drag has a target on the board but no
    // partner.
    tables.pieces = withCell(tables.pieces, 4, 5, ".");
    startWaiting(tables);
    dragCells({4, 4}, {4, 5});
    EXPECT_EQ(pieceAt(4, 4)->getNumberOfRunningActions(), 0u);
    EXPECT_TRUE(layer->touchAllowed);
    EXPECT_EQ(soundsPlayed(kNoRunSound), 0);
}

// ---- the frame loop ----

TEST_F(SwapTest, PhasesStartOnTheFirstFrameAtRestAfterAMove) {
    BattleTables tables;
    for (const auto& [row, col, code] : kRunBelow) tables.pieces = withCell(tables.pieces, row, col, code);
    startBattle(tables);
    NotificationRecorder posts({Notify::cmd_oneroundover, Notify::cmd_refushcondition});
    // Idle frames check the board every frame and never close a round before the first move.
    ASSERT_TRUE(runUntil([this] { return waiting(); }));
    posts.clear();
    step(300);
    EXPECT_EQ(posts.count(Notify::cmd_oneroundover), 0u);
    EXPECT_EQ(posts.count(Notify::cmd_refushcondition), 300u);

    posts.clear();
    SushiSprite* a = pieceAt(1, 2);
    dragCells({1, 2}, {0, 2});
    // The 0.2 s move ticks in the next 12 frames; then the run goes and the board refills.
    step(kSwapFrames);
    EXPECT_EQ(a->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(posts.count(Notify::cmd_oneroundover), 0u);
    EXPECT_FALSE(layer->roundSettled);
    // Set if the board is seen at rest while no round has been closed. The test is made before the
    // closing condition on each pass, so a round closed even one frame late is caught.
    bool restedBefore = false;
    ASSERT_TRUE(runUntil([&] {
        if (posts.count(Notify::cmd_oneroundover) == 0 && layer->judgeCanTouchMove() && !layer->boardBusy &&
            !layer->refillPending) {
            restedBefore = true;
        }
        return posts.count(Notify::cmd_oneroundover) == 1;
    }));
    EXPECT_FALSE(restedBefore) << "a frame at rest passed without closing the round";
    EXPECT_TRUE(layer->roundSettled);
    EXPECT_FALSE(layer->phasesRunning);
    // A second of further idle frames must not close the same round again.
    step(60);
    EXPECT_EQ(posts.count(Notify::cmd_oneroundover), 1u);
    EXPECT_TRUE(waiting());
}

TEST_F(SwapTest, AnItemRoundClosesWithoutTellingTheTopPanel) {
    startWaiting();
    NotificationRecorder posts({Notify::cmd_oneroundover});
    // Sets up by hand an item round that is ready to close, so a single frame is enough to settle
    // it without a swap.
    layer->itemRound = true;
    layer->roundSettled = false;
    layer->boardBusy = true;
    step();
    EXPECT_TRUE(layer->roundSettled);
    EXPECT_EQ(posts.count(Notify::cmd_oneroundover), 0u);
    EXPECT_TRUE(layer->isUpdateScheduled());
}

TEST_F(SwapTest, NoTouchDuringTheBonusTime) {
    startWaiting();
    layer->bonusTime = true;
    // The flag alone does not block touches; the frame loop has to run once to withdraw
    // touchAllowed.
    step();
    EXPECT_FALSE(layer->touchAllowed);
    NotificationRecorder posts({Notify::step});
    // On a waiting board this drag bounces with the sound, so silence shows that it never reached
    // the swap check.
    dragCells({0, 0}, {0, 1});
    EXPECT_EQ(posts.count(Notify::step), 0u);
    EXPECT_EQ(soundsPlayed(kNoRunSound), 0);
}

}  // namespace
}  // namespace boardtest
