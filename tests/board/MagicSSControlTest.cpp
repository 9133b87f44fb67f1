/*
 * Checks which pieces are marked, armed and scored when special pieces fire, alone through
 * markRemove or as a swapped pair through twoBoomRemove. Both calls work on the shared board grids
 * and set marks on the pieces; a reached special fires in turn, while a reached colour bomb is
 * armed for later. A fired colour bomb also stops the play timer with one post and sends a second
 * one carrying the seconds until it resumes. What a bomb reaches is handled a frame or more
 * afterwards, so those tests step before they look.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "BoardFixture.h"
#include "Data/NotificationNames.h"
#include "GameCore/MagicSSControl.h"
#include "GameCore/boardPictureTable.h"
#include "support/NotificationRecorder.h"

namespace {

using boardtest::at;

// In the codes of specials the last digit gives the kind: 2 is a column line, 3 a row line and 4
// an area piece. Base points are 10 for a plain piece, 200 for a line, 240 for an area piece, 300
// for a colour bomb and 100 for a coin.
class MagicSSControlTest : public boardtest::BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        // Built after the base set-up and destroyed before the base tear-down, so the recorder
        // lives strictly inside the fixture's own lifetime.
        pauses.emplace(std::vector<std::string>{Notify::cmd_stopplaytimer});
    }

    void TearDown() override {
        pauses.reset();
        BoardFixture::TearDown();
    }

    static MagicSSControl* control() { return MagicSSControl::getInstance(); }

    // Plain pieces of code(row, col) in every empty cell; pieceNone leaves it empty.
    void fill(const std::function<int(int, int)>& code) {
        for (int k = 0; k < kBoardCells; ++k) {
            const twoInt cell = cellOfIndex(k);
            const int c = code(cell.row, cell.col);
            // Filled cells are skipped, so specials placed beforehand survive a later fill.
            if (!grids.pieces[static_cast<size_t>(k)] && c != pieceNone) placePiece(cell.row, cell.col, c);
        }
    }

    // Vertical neighbours differ by 1 and horizontal ones by 2, modulo 6, so no two adjacent plain
    // pieces share a colour. Cell (1, 3), for example, gets (1 + 6) % 6 = 1.
    void fillPlain() { fill([](int row, int col) { return (row + 2 * col) % 6; }); }

    // The cell must hold a piece, as the pointer is not tested here.
    bool marked(int row, int col) const { return grids.pieces[at(row, col)]->getIsNeedRemove(); }

    // The cells whose pieces are marked for removal, in index order.
    std::vector<twoInt> markedCells() const {
        std::vector<twoInt> out;
        for (int k = 0; k < kBoardCells; ++k) {
            if (grids.pieces[static_cast<size_t>(k)] && grids.pieces[static_cast<size_t>(k)]->getIsNeedRemove()) {
                out.push_back(cellOfIndex(k));
            }
        }
        return out;
    }

    // The resume texts of the colour-bomb pause.
    std::vector<std::string> resumeTexts() const {
        std::vector<std::string> texts;
        for (const auto& post : pauses->posts()) {
            // The post that begins a pause has no object, so it is left out. An object without
            // text appears as a question mark and fails the comparison instead of vanishing.
            if (post.hasObject) texts.push_back(post.text.value_or("?"));
        }
        return texts;
    }

    std::optional<testsupport::NotificationRecorder> pauses;
};

// ---- firing one special ----

TEST_F(MagicSSControlTest, RefusesAMarkedIgnoredTransformingOrPeaPieceOrPartner) {
    struct Case {
        const char* name;
        std::function<void(SushiSprite*)> prepare;
        bool onPartner;
    };
    // Either piece being unfit stops the whole call, even when the colour bomb itself could fire.
    const Case cases[] = {
        {"marked", [](SushiSprite* p) { p->setIsNeedRemove(true); }, false},
        {"ignored", [](SushiSprite* p) { p->setIgnoreCheck(true); }, false},
        {"transforming", [](SushiSprite* p) { p->setExplode(explodeToArea); }, false},
        {"pea", [](SushiSprite* p) { p->setDisplayMode(displayPea); }, false},
        {"marked partner", [](SushiSprite* p) { p->setIsNeedRemove(true); }, true},
        {"transforming partner", [](SushiSprite* p) { p->setExplode(explodeToColourBomb); }, true},
        {"pea partner", [](SushiSprite* p) { p->setDisplayMode(displayPea); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh grid for each case, so that marks and modes from the case before do not carry
        // over.
        grids = BoardGrids{};
        fillPlain();
        SushiSprite* piece = placePiece(4, 4, pieceColourBomb);
        SushiSprite* partner = placePiece(4, 5, 2);
        c.prepare(c.onPartner ? partner : piece);
        // In the first case the piece is marked before the call, so the check is that the flag did
        // not change, not that it is false.
        const bool wasMarked = piece->getIsNeedRemove();
        control()->markRemove(piece, partner);
        EXPECT_EQ(piece->getIsNeedRemove(), wasMarked);
        EXPECT_FALSE(marked(0, 0));
        // A colour bomb that fires always posts its pause, so an empty recorder shows that it did
        // not begin.
        EXPECT_TRUE(pauses->posts().empty());
    }
}

TEST_F(MagicSSControlTest, APlainPieceIsOnlyMarked) {
    fillPlain();
    SushiSprite* piece = grids.pieces[at(3, 3)];
    control()->markRemove(piece, nullptr);
    EXPECT_EQ(markedCells(), (std::vector<twoInt>{{3, 3}}));
    EXPECT_EQ(piece->getScore(), 10);
    EXPECT_FALSE(piece->getIsShowScore());
}

// The line collects the points of all the pieces it reaches and shows the sum itself. A plain
// piece gives 10 * 3 / 2 = 15, and each product is cut to a whole number before it is added.
TEST_F(MagicSSControlTest, ALineScoresEachPieceItTakesByItsMultiplierTruncatedStepByStep) {
    SushiSprite* line = placePiece(3, 0, 13);
    for (int col = 1; col < 9; ++col) placePiece(3, col, 1);
    placeIce(3, 4, 0);
    // Two pieces of 7 points tell the two ways of rounding apart: 10 + 10 when each is truncated,
    // 21 when the sum is.
    grids.pieces[at(3, 7)]->setMeScore(7);
    grids.pieces[at(3, 8)]->setMeScore(7);
    grids.pieces[at(3, 2)]->setIsShowScore(true);
    placePiece(4, 0, 1);

    control()->markRemove(line, nullptr);
    // 0 + five plain pieces at 15, one on ice at 315, then 10.5 -> 10 twice (not 21).
    EXPECT_EQ(line->getScore(), 5 * 15 + 315 + 10 + 10);
    EXPECT_TRUE(line->getIsShowScore());
    for (int col = 0; col < 9; ++col) EXPECT_TRUE(marked(3, col)) << col;
    EXPECT_FALSE(grids.pieces[at(3, 2)]->getIsShowScore()) << "a reached piece shows no score of its own";
    EXPECT_FALSE(marked(4, 0));

    // A line that already shows a score starts from its own points.
    SushiSprite* again = placePiece(5, 0, 13);
    again->setIsShowScore(true);
    placePiece(5, 1, 1);
    control()->markRemove(again, nullptr);
    EXPECT_EQ(again->getScore(), 200 + 15);
}

// The row line reaches the column line at (4, 6), which reaches the area piece at (1, 6) and the
// bomb at (7, 6). Each special keeps its own score for what it was first to take.
TEST_F(MagicSSControlTest, TheChainFiresEachReachedSpecialOnceAndArmsReachedBombs) {
    fillPlain();
    SushiSprite* row = placePiece(4, 0, 13);
    SushiSprite* column = placePiece(4, 6, 12);
    SushiSprite* bomb = placePiece(7, 6, pieceColourBomb);
    SushiSprite* area = placePiece(1, 6, 14);

    control()->markRemove(row, nullptr);
    for (int col = 0; col < 9; ++col) EXPECT_TRUE(marked(4, col)) << "row " << col;
    for (int r = 0; r < 9; ++r) {
        // Row 7 holds the bomb, which is armed rather than marked and is checked on its own below.
        if (r != 7) {
            EXPECT_TRUE(marked(r, 6)) << "column " << r;
        }
    }
    for (const twoInt cell : MagicSS::GetAllExplodeID(1, 6)) EXPECT_TRUE(marked(cell.row, cell.col));
    EXPECT_FALSE(marked(0, 0));
    EXPECT_FALSE(marked(8, 8));

    EXPECT_FALSE(bomb->getIsNeedRemove()) << "a bomb waits for the colour-bomb pass";
    EXPECT_EQ(bomb->getRemType(), remTypeBombArmed);
    EXPECT_TRUE(pauses->posts().empty());

    // The row took eight pieces, the column line among them at its own 200.
    EXPECT_EQ(row->getScore(), 7 * 15 + 300);
    // The column line started from nothing: seven plain pieces, the area special and the bomb.
    EXPECT_TRUE(column->getIsShowScore());
    // Six plain pieces give 90, the area piece 360 and the bomb 450, which makes 900. The piece at
    // (4, 6) is the line itself and does not count.
    EXPECT_EQ(column->getScore(), 6 * 15 + 240 * 3 / 2 + 300 * 3 / 2);
    EXPECT_TRUE(area->getIsShowScore());
    // The pieces of column 6 inside the blast were already marked by the column line and are not
    // scored a second time.
    EXPECT_EQ(area->getScore(), 10 * 20) << "ten unmarked plain pieces at twice their points";
}

// ---- two swapped specials ----

TEST_F(MagicSSControlTest, CombinationOfTwoSwappedSpecials) {
    enum Kind { none, cross, areaLine, areaArea, bomb };
    struct Case {
        int a, b;  // piece codes, at (4, 4) and (4, 5) of a board of plain pieces
        Kind kind;
        // The text of the resume post, or nothing where the pair must not pause the timer.
        std::optional<std::string> resume;
        size_t marked;      // pieces marked one frame later...
        int plainOfColour;  // ...plus every other plain piece of this colour (-1: none)
    };
    const Case cases[] = {
        {13, 23, cross, {}, 25, -1},      // row 4, columns 4 and 5
        {13, 12, cross, {}, 25, -1},
        {22, 12, cross, {}, 25, -1},
        {14, 12, areaLine, {}, 27, -1},   // columns 3-5
        {13, 24, areaLine, {}, 27, -1},   // rows 3-5 around the area piece at (4, 5)
        {14, 34, areaArea, {}, 45, -1},   // rows and columns 3-5
        {pieceColourBomb, 2, bomb, "2.000000", 2, 2},
        {1, pieceColourBomb, bomb, "2.000000", 2, 1},
        {pieceColourBomb, 13, bomb, "2.000000", 2, -1},  // handled after the dots
        {14, pieceColourBomb, bomb, "2.000000", 2, -1},
        {pieceColourBomb, pieceColourBomb, bomb, "1.500000", 81, -1},
        {pieceColourBomb, pieceCoin, bomb, "0.000000", 2, -1},
        {pieceEgg, pieceColourBomb, bomb, "0.000000", 2, -1},
        {13, 2, none, {}, 0, -1},
        {14, 1, none, {}, 0, -1},
        {13, pieceCoin, none, {}, 0, -1},
        {pieceCoin, pieceEgg, none, {}, 0, -1},
        {3, 4, none, {}, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " + " << c.b);
        grids = BoardGrids{};
        pauses->clear();
        fillPlain();
        SushiSprite* a = placePiece(4, 4, c.a);
        SushiSprite* b = placePiece(4, 5, c.b);
        const DisplayMode modeA = a->getDisplayMode();
        const DisplayMode modeB = b->getDisplayMode();
        // For a bomb with a plain piece of colour 2, the filled board has 14 other pieces of that
        // colour, so 2 + 14 = 16 are expected. A colour of -1 matches no piece and adds nothing.
        size_t expected = c.marked;
        for (const SushiSprite* piece : grids.pieces) {
            expected += piece != a && piece != b && piece->getImgIndex() == c.plainOfColour;
        }

        control()->twoBoomRemove(a, b);
        step();  // a bomb handles what it reached on the next frame at the earliest
        const bool fired = c.kind != none;
        EXPECT_EQ(a->getIsNeedRemove(), fired);
        EXPECT_EQ(b->getIsNeedRemove(), fired);
        // Two lines turn into crosses, whichever directions they had. Every other pair keeps its
        // display modes.
        EXPECT_EQ(a->getDisplayMode(), c.kind == cross ? displayCross : modeA);
        EXPECT_EQ(b->getDisplayMode(), c.kind == cross ? displayCross : modeB);
        EXPECT_EQ(resumeTexts(), c.resume ? std::vector<std::string>{*c.resume} : std::vector<std::string>{});
        EXPECT_EQ(markedCells().size(), expected);
    }
}

// Near the edge the two crosses overlap and are cut off. Row 0 with columns 0 and 1 has 9 + 8 + 8
// = 25 cells, and 24 are marked because the bomb is left for later.
TEST_F(MagicSSControlTest, LinePlusLineAtTheEdgeReachesTheUnionOfTwoCrossesOnce) {
    fillPlain();
    SushiSprite* a = placePiece(0, 0, 13);
    SushiSprite* b = placePiece(0, 1, 12);
    SushiSprite* bomb = placePiece(5, 1, pieceColourBomb);

    control()->twoBoomRemove(a, b);
    std::vector<twoInt> expected;
    for (int k = 0; k < kBoardCells; ++k) {
        const twoInt cell = cellOfIndex(k);
        // Collected in index order, the same order markedCells uses, so the two lists can be
        // compared directly.
        if ((cell.row == 0 || cell.col <= 1) && !(cell == twoInt{5, 1})) expected.push_back(cell);
    }
    EXPECT_EQ(markedCells(), expected);
    EXPECT_EQ(bomb->getRemType(), remTypeBombCombo);
    EXPECT_FALSE(bomb->getIsNeedRemove());
    // 200 + the partner's 200 * 3, then 22 plain pieces and the bomb, each counted once, at 3 times.
    EXPECT_EQ(a->getScore(), 200 + 600 + 22 * 30 + 900);
    EXPECT_TRUE(a->getIsShowScore());
    EXPECT_EQ(b->getDisplayMode(), displayCross);
}

// The pieces in the 3 by 3 ring around the area piece become column lines, and these clear columns
// 3 to 5. Peas, coins and bombs in the ring keep their own kind.
TEST_F(MagicSSControlTest, AreaPlusColumnLineClearsThreeColumnsAndLeavesARingPeaAlone) {
    fillPlain();
    SushiSprite* area = placePiece(4, 4, 14);
    SushiSprite* line = placePiece(4, 5, 32);
    SushiSprite* pea = placePiece(5, 3, piecePea);
    SushiSprite* coin = placePiece(3, 5, pieceCoin);
    SushiSprite* bomb = placePiece(5, 4, pieceColourBomb);
    SushiSprite* ringPiece = grids.pieces[at(3, 3)];

    control()->twoBoomRemove(area, line);
    for (int row = 0; row < 9; ++row) {
        for (int col = 0; col < 9; ++col) {
            const SushiSprite* piece = grids.pieces[at(row, col)];
            // These two lie inside the cleared columns but are not marked, so they are checked
            // separately.
            if (piece == pea || piece == bomb) continue;
            EXPECT_EQ(piece->getIsNeedRemove(), col >= 3 && col <= 5) << row << "," << col;
        }
    }
    EXPECT_EQ(pea->getDisplayMode(), displayPea) << "a pea takes no line";
    EXPECT_FALSE(pea->getIsNeedRemove()) << "and no blast takes it";
    EXPECT_EQ(coin->getDisplayMode(), displayCoin);
    EXPECT_EQ(bomb->getDisplayMode(), displayColourBomb);
    // Several sources can arm the bomb and the later one decides the exact value, so the check
    // accepts any value from armed upwards.
    EXPECT_GE(bomb->getRemType(), remTypeBombArmed) << "armed, by the combination or by a ring line after it";
    EXPECT_FALSE(bomb->getIsNeedRemove());
    // A ring piece became a column line that shows its plain picture.
    EXPECT_EQ(ringPiece->getDisplayMode(), displayColumnLine);
    EXPECT_EQ(ringPiece->getChildrenCount(), 0u);
    // The piece acts as a line but gets neither a line picture nor a child node for it.
    EXPECT_EQ(ringPiece->getPicture(), piecePictures[ringPiece->getImgIndex()]);
    EXPECT_TRUE(area->getIsShowScore());
}

// The ring is around the first piece at (4, 4), so rows 3 to 5 and columns 3 to 5 go, 45 cells in
// all. Here the blast is direct and the ring pieces stay plain.
TEST_F(MagicSSControlTest, AreaPlusAreaClearsTheRowsAndColumnsOfTheRing) {
    fillPlain();
    SushiSprite* a = placePiece(4, 4, 14);
    SushiSprite* b = placePiece(4, 5, 24);

    control()->twoBoomRemove(a, b);
    for (int row = 0; row < 9; ++row) {
        for (int col = 0; col < 9; ++col) {
            const bool inRing = (row >= 3 && row <= 5) || (col >= 3 && col <= 5);
            EXPECT_EQ(marked(row, col), inRing) << row << "," << col;
        }
    }
    // 240 + the partner's 240 * 4, then 43 plain pieces at 3 times.
    EXPECT_EQ(a->getScore(), 240 + 960 + 43 * 30);
    EXPECT_EQ(grids.pieces[at(3, 3)]->getDisplayMode(), displayNormal) << "no ring piece changes";
}

// The swap itself marks and scores the two bombs. The rest of the board follows on the next frame,
// added to the same score of the first bomb.
TEST_F(MagicSSControlTest, TwoBombsCountThePartnerFiveTimesAndHandleEveryPieceNextFrame) {
    fillPlain();
    SushiSprite* a = placePiece(4, 4, pieceColourBomb);
    SushiSprite* b = placePiece(4, 5, pieceColourBomb);
    placePiece(0, 0, piecePea);

    control()->twoBoomRemove(a, b);
    EXPECT_EQ(a->getScore(), 300 + 300 * 5);
    EXPECT_EQ(markedCells(), (std::vector<twoInt>{{4, 4}, {4, 5}})) << "the others are handled later";
    step();
    EXPECT_EQ(markedCells().size(), 80u) << "all but the pea";
    // 81 cells without the two bombs and the pea leave 78 plain pieces at 30 each, so the score
    // ends at 1800 + 2340 = 4140.
    EXPECT_EQ(a->getScore(), 1800 + 78 * 30);
    EXPECT_EQ(resumeTexts(), std::vector<std::string>{"1.500000"});
}

// Code 43 is a row line of colour 3, so the five pieces of code 3 are turned into lines first and
// fired together afterwards. The handling has to wait for the last change, or they would go as
// plain pieces.
TEST_F(MagicSSControlTest, BombPlusRowLineHandlesItsColourWhenTheDotsHaveMadeThemSpecials) {
    SushiSprite* bomb = placePiece(4, 4, pieceColourBomb);
    SushiSprite* line = placePiece(4, 5, 43);
    const std::vector<twoInt> colourCells{{0, 0}, {1, 7}, {2, 3}, {6, 1}, {8, 8}};
    for (const twoInt cell : colourCells) placePiece(cell.row, cell.col, 3);
    placePiece(0, 1, 1);
    placePiece(8, 0, 2);

    control()->twoBoomRemove(bomb, line);
    EXPECT_EQ(bomb->getScore(), 300 + 200 * 2);
    // Stops at frame 113, one before the pieces change at 1.9 s. The scripted draws are set only
    // now, so nothing earlier can use them up.
    step(113);
    script({0, 0, 0, 0, 0});  // every one a row line
    step(1);
    for (const twoInt cell : colourCells) {
        EXPECT_EQ(grids.pieces[at(cell.row, cell.col)]->getDisplayMode(), displayRowLine);
    }
    // With the 114 frames before, this reaches frame 137, and 2.3 s is frame 138. Nothing may be
    // marked on this frame and everything on the next.
    step(23);  // (5 * 0.2 + 1.0) * 0.4 + 1.5 = 2.3 s after the swap
    for (const twoInt cell : colourCells) EXPECT_FALSE(marked(cell.row, cell.col));
    step(1);
    for (const twoInt cell : colourCells) EXPECT_TRUE(marked(cell.row, cell.col));
    EXPECT_TRUE(marked(0, 1)) << "the row line from (0, 0) fired through the chain";
    // Reached by the row line that came from the piece at (8, 8).
    EXPECT_TRUE(marked(8, 0));
    // The delayed handling runs as an action on the bomb, so nothing may be left running once it
    // is done.
    EXPECT_EQ(bomb->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(resumeTexts(), std::vector<std::string>{"2.000000"});
}

// The colour pieces are handled long after the swap, and one may be gone by then. Its cell must be
// looked at again at that time, for a pointer kept from the swap could point to a destroyed piece.
TEST_F(MagicSSControlTest, TheDelayedHandlingPassesOverAPieceTakenOffItsCell) {
    SushiSprite* bomb = placePiece(4, 4, pieceColourBomb);
    SushiSprite* line = placePiece(4, 5, 43);
    placePiece(0, 0, 3);
    placePiece(8, 8, 3);
    SushiSprite* taken = placePiece(2, 2, 3);
    placePiece(2, 7, 1);  // would go with the row of the taken piece

    control()->twoBoomRemove(bomb, line);
    step(113);
    script({0, 0, 0});  // the three become row lines at 1.9 s
    // Three pieces give (3 * 0.2 + 1.0) * 0.4 + 1.5 = 2.14 s, and frame 120 is 2.0 s. The piece
    // therefore goes after it became a line and before it would have fired.
    step(7);            // the handling comes at 2.14 s
    // An item takes one off the board during the pause; nothing else holds it.
    grids.pieces[at(2, 2)] = nullptr;
    taken->removeFromParent(true);
    // Ends at frame 140, past the handling on frame 129.
    step(20);
    EXPECT_TRUE(marked(0, 0));
    EXPECT_TRUE(marked(8, 8));
    EXPECT_FALSE(marked(2, 7)) << "the piece taken off fired nothing";
    // Each of the two lines left counts 200 * 3 = 600, for 1900 in all; the missing one adds
    // nothing.
    EXPECT_EQ(bomb->getScore(), 300 + 400 + 2 * 600);
}

// A coin has no colour for the bomb to collect. Both pieces go, the partner counts double, and the
// pause ends with no wait.
TEST_F(MagicSSControlTest, BombPlusCoinMarksBothAndResumesAtOnce) {
    fillPlain();
    SushiSprite* bomb = placePiece(4, 4, pieceColourBomb);
    SushiSprite* coin = placePiece(4, 5, pieceCoin);
    control()->twoBoomRemove(bomb, coin);
    step();
    EXPECT_EQ(markedCells(), (std::vector<twoInt>{{4, 4}, {4, 5}}));
    ASSERT_EQ(pauses->posts().size(), 2u);
    EXPECT_FALSE(pauses->posts()[0].hasObject);
    EXPECT_EQ(pauses->posts()[1].text, "0.000000");
    EXPECT_EQ(bomb->getScore(), 300 + 100 * 2);
}

// Without a partner and without plain pieces the bomb finds nothing to take, and other specials
// and coins do not serve instead. The resume post must still follow the pause, or the play timer
// would stay stopped.
TEST_F(MagicSSControlTest, ALoneBombOnABoardWithoutPlainPiecesLeavesThePauseBalanced) {
    SushiSprite* bomb = placePiece(4, 4, pieceColourBomb);
    placePiece(2, 2, 13);
    placePiece(6, 6, pieceCoin);
    control()->markRemove(bomb, nullptr);
    EXPECT_TRUE(bomb->getIsNeedRemove());
    EXPECT_FALSE(grids.pieces[at(2, 2)]->getIsNeedRemove());
    EXPECT_EQ(pauses->posts().size(), 2u);
    EXPECT_EQ(resumeTexts(), std::vector<std::string>{"0.000000"});
}

}  // namespace
