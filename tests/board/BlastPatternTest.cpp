/*
 * Fires the row, column, cross, area and colour bomb patterns on a hand-built board and checks
 * which pieces they return, in what order, and what they do to obstacles and the pending score. A
 * test places its pieces, calls boomFunction() or a static cell list, then reads the grids, the
 * posted pauses, the played sounds and the effect layer. The board and effect layer reach the
 * patterns through the shared MagicSSData. Colour bomb effects are delayed, so those tests go on
 * stepping frames after the call; 90 steps make 1.5 s.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "BoardFixture.h"
#include "Data/NotificationNames.h"
#include "GameCore/HBoomSS.h"
#include "GameCore/HVBoomSS.h"
#include "GameCore/VBoomSS.h"
#include "GameCore/aroundBoomSS.h"
#include "GameCore/copyBoomSS.h"
#include "support/NotificationRecorder.h"

namespace {

using boardtest::at;
using boardtest::cellsOf;

using Cells = std::vector<twoInt>;

class BlastPatternTest : public boardtest::BoardFixture {
protected:
    // The base fixture is set up first, and the recorder is removed before the base is torn down,
    // so recording stays inside the lifetime of the base fixture. Posts made during the base
    // set-up are not recorded.
    void SetUp() override {
        BoardFixture::SetUp();
        pauses.emplace(std::vector<std::string>{Notify::cmd_stopplaytimer});
    }

    void TearDown() override {
        pauses.reset();
        BoardFixture::TearDown();
    }

    // Places a piece of code(row, col) in every cell that has none; pieceNone leaves it empty.
    void fill(const std::function<int(int, int)>& code) {
        // Occupied cells are left alone, so special pieces can be placed before filling. Tests
        // that fill first rely on placePiece() to replace what is there. The code function is
        // called for occupied cells too and must accept every cell.
        for (int k = 0; k < kBoardCells; ++k) {
            const twoInt cell = cellOfIndex(k);
            const int c = code(cell.row, cell.col);
            if (!grids.pieces[static_cast<size_t>(k)] && c != pieceNone) placePiece(cell.row, cell.col, c);
        }
    }

    // Counts by name over the whole effect list, so two equal skeletons count as 2. A test can
    // thus tell one blast from two.
    size_t effectsNamed(const std::string& name) const {
        const std::vector<std::string> names = effectNames();
        return static_cast<size_t>(std::count(names.begin(), names.end(), name));
    }

    // Every piece of the board in index order, but the spared ones and the peas.
    std::vector<SushiSprite*> everyPieceBut(std::initializer_list<const SushiSprite*> spared) const {
        // Marked pieces stay in the result. A test that expects them to be left out must spare
        // them by hand or filter them afterwards.
        std::vector<SushiSprite*> out;
        for (SushiSprite* piece : grids.pieces) {
            if (!piece || piece->getDisplayMode() == displayPea) continue;
            if (std::find(spared.begin(), spared.end(), piece) == spared.end()) out.push_back(piece);
        }
        return out;
    }

    // Light dots in flight on the effect layer.
    size_t dotsInFlight() const {
        // Dots are told from other children by their picture name. The cast gives null for a child
        // that is not a sprite, and the && then adds 0 for it.
        size_t n = 0;
        for (const eng::Node* child : effects->getChildren()) {
            const auto* sprite = dynamic_cast<const eng::Sprite*>(child);
            n += sprite && sprite->getPicture() == "hongguangdian.png";
        }
        return n;
    }

    // Optional because the recorder must start in SetUp() and end in TearDown(), not with the
    // fixture's constructor and destructor.
    std::optional<testsupport::NotificationRecorder> pauses;

    // The pause texts posted, "" for a post without object.
    std::vector<std::string> pauseTexts() const {
        // A post with an object that holds no text gives "?", so it cannot be mistaken for the ""
        // of a post without object.
        std::vector<std::string> texts;
        for (const auto& post : pauses->posts()) texts.push_back(post.hasObject ? post.text.value_or("?") : "");
        return texts;
    }
};

// ---- cell lists ----

TEST_F(BlastPatternTest, AreaAndRingCellsInTheirOrderInsideTheBoard) {
    struct Case {
        twoInt centre;
        Cells area;
        Cells ring;
    };
    // The area is made of the cells at most two steps away, rows and columns added, without the
    // centre. They come column by column from one left of the centre, rows rising, and the column
    // two to the left comes last: for (4, 4) the list ends with (4, 2). Cells off the board are
    // dropped, so (1, 7) keeps 10 of 12. The ring is the eight neighbours in the same column
    // order.
    const Case cases[] = {
        {{0, 0}, {{1, 0}, {2, 0}, {0, 1}, {1, 1}, {0, 2}}, {{1, 0}, {0, 1}, {1, 1}}},
        {{4, 4},
         {{3, 3}, {4, 3}, {5, 3}, {2, 4}, {3, 4}, {5, 4}, {6, 4}, {3, 5}, {4, 5}, {5, 5}, {4, 6}, {4, 2}},
         {{3, 3}, {4, 3}, {5, 3}, {3, 4}, {5, 4}, {3, 5}, {4, 5}, {5, 5}}},
        {{8, 8}, {{7, 7}, {8, 7}, {6, 8}, {7, 8}, {8, 6}}, {{7, 7}, {8, 7}, {7, 8}}},
        {{1, 7},
         {{0, 6}, {1, 6}, {2, 6}, {0, 7}, {2, 7}, {3, 7}, {0, 8}, {1, 8}, {2, 8}, {1, 5}},
         {{0, 6}, {1, 6}, {2, 6}, {0, 7}, {2, 7}, {0, 8}, {1, 8}, {2, 8}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.centre));
        EXPECT_EQ(MagicSS::GetAllExplodeID(c.centre.row, c.centre.col), c.area);
        EXPECT_EQ(aroundBoomSS::sweptCells(c.centre.row, c.centre.col), c.area);
        EXPECT_EQ(MagicSS::Get33ExplodeID(c.centre.row, c.centre.col), c.ring);
    }
}

TEST_F(BlastPatternTest, LinesSweepTheirRowOrColumnAndTheCrossVisitsItsOwnCellTwice) {
    const Cells row = HBoomSS::sweptCells(3, 5);
    const Cells column = VBoomSS::sweptCells(3, 5);
    ASSERT_EQ(row.size(), 9u);
    ASSERT_EQ(column.size(), 9u);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(row[static_cast<size_t>(i)], (twoInt{3, i}));
        EXPECT_EQ(column[static_cast<size_t>(i)], (twoInt{i, 5}));
    }
    // The cross is the column followed by the row, 18 entries. Cell (3, 5) stands at position 3 of
    // the column and again at position 5 of the row. The repeat matters because obstacles are hit
    // once per visit.
    Cells cross = column;
    cross.insert(cross.end(), row.begin(), row.end());
    EXPECT_EQ(HVBoomSS::sweptCells(3, 5), cross);
    EXPECT_EQ(std::count(cross.begin(), cross.end(), twoInt{3, 5}), 2);
}

// ---- what a sweep reaches ----

TEST_F(BlastPatternTest, RowBlastSkipsThePeaTheMarkedPieceTheEmptyCellAndItself) {
    placePiece(2, 0, 1);
    placePiece(2, 1, piecePea);
    placeRemoving(2, 2);
    placePiece(2, 4, pieceCoin);
    placePiece(2, 5, pieceEgg);
    placePiece(2, 6, 12);
    SushiSprite* firing = placePiece(2, 7, 13);
    placePiece(2, 8, pieceColourBomb);
    placePiece(3, 0, 1);  // another row

    // Of row 2, column 1 is the pea, 2 the marked piece, 3 is empty and 7 is firing. The coin, the
    // egg, the column special and the colour bomb are reached like a plain piece.
    const Cells expected{{2, 0}, {2, 4}, {2, 5}, {2, 6}, {2, 8}};
    // The firing piece is left out because it is passed in the exclusion list. boomFunction() must
    // come to the same result by itself.
    EXPECT_EQ(cellsOf(MagicSS::piecesReached(grids.pieces, HBoomSS::sweptCells(2, 7), {firing})), expected);
    EXPECT_EQ(cellsOf(HBoomSS().boomFunction(firing)), expected);
    EXPECT_FALSE(firing->getIsNeedRemove()) << "the line pattern leaves marking to the firing logic";
}

TEST_F(BlastPatternTest, BlastsHitSnowCoverVenomAndTheSmallFurBallOnce) {
    struct Case {
        int code;
        bool hit;
        int points;        // added to the pending score
        int codeAfter;     // the obstacle's code after the blast
        bool removed;      // marked for removal
    };
    // Points are due for each hit, not for the removal: code 1 scores 100 and becomes code 0
    // without being marked. Codes 4, 21, 6, 9 and 10 are untouched by blasts and keep their life
    // and code.
    const Case cases[] = {
        {0, true, 100, 0, true},    {1, true, 100, 0, false},  {2, true, 100, 1, false},
        {3, true, 1000, 3, true},   {7, true, 100, 7, true},   {8, true, 200, 8, true},
        {4, false, 0, 4, false},    {21, false, 0, 21, false}, {6, false, 0, 6, false},
        {9, false, 0, 9, false},    {10, false, 0, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // The grids and the score would otherwise carry over from one case to the next: an earlier
        // piece in row 0 would be reached again and the points would add up.
        grids = BoardGrids{};
        user()->pendingScore = 0;
        SushiSprite* firing = placePiece(0, 0, 13);
        UpObstacle* up = placeUp(0, 5, c.code);
        SushiSprite* under = placePiece(0, 5, 2);
        const int lifeBefore = up->getLife();

        const auto reached = HBoomSS().boomFunction(firing);
        EXPECT_EQ(up->getLife(), c.hit ? lifeBefore - 1 : lifeBefore);
        EXPECT_EQ(user()->pendingScore, c.points);
        EXPECT_EQ(up->getImgIndex(), c.codeAfter);
        EXPECT_EQ(up->getIsNeedRemove(), c.removed);
        // The obstacle does not shield its cell. A case with hit false still returns the piece, so
        // collecting pieces and hitting obstacles are separate results of one sweep.
        EXPECT_EQ(reached, std::vector<SushiSprite*>{under}) << "the piece under the obstacle is reached either way";
    }
}

TEST_F(BlastPatternTest, TheCrossHitsAnObstacleInTheFiringCellTwice) {
    struct Case {
        const char* pattern;
        std::function<std::vector<SushiSprite*>(SushiSprite*)> fire;
        int hits;
    };
    // Snow of code 2 starts with 3 lives. The row or column leaves life 2, code 1 and 100 points;
    // the cross visits the cell twice and leaves life 1, code 0 and 200 points. The firing piece
    // itself is not reached, yet the obstacle over it is hit.
    const Case cases[] = {
        {"row", [](SushiSprite* p) { return HBoomSS().boomFunction(p); }, 1},
        {"column", [](SushiSprite* p) { return VBoomSS().boomFunction(p); }, 1},
        {"cross", [](SushiSprite* p) { return HVBoomSS().boomFunction(p); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        grids = BoardGrids{};
        user()->pendingScore = 0;
        UpObstacle* snow = placeUp(4, 4, 2);
        SushiSprite* firing = placePiece(4, 4, 13);
        c.fire(firing);
        EXPECT_EQ(snow->getLife(), 3 - c.hits);
        EXPECT_EQ(snow->getImgIndex(), 2 - c.hits);
        EXPECT_EQ(user()->pendingScore, 100 * c.hits);
    }
}

TEST_F(BlastPatternTest, AreaMarksItsPieceAndReachesTwoStepsInOrder) {
    fill([](int row, int col) { return (row + col) % 6; });
    SushiSprite* firing = placePiece(0, 0, 14);
    // Venom at (0, 2) is two steps from the firing corner, so it shows that the outer cells of the
    // area hit obstacles as well.
    UpObstacle* venom = placeUp(0, 2, 7);

    const auto reached = aroundBoomSS().boomFunction(firing);
    EXPECT_EQ(cellsOf(reached), (Cells{{1, 0}, {2, 0}, {0, 1}, {1, 1}, {0, 2}}));
    // Unlike the row pattern, the area pattern marks its own piece. The pieces it returns are
    // still unmarked, and marking them is left to the caller.
    EXPECT_TRUE(firing->getIsNeedRemove());
    EXPECT_TRUE(venom->getIsNeedRemove());
    for (const SushiSprite* piece : reached) EXPECT_FALSE(piece->getIsNeedRemove());
}

TEST_F(BlastPatternTest, TheBaseRegistersTheBoardAndReachesNothing) {
    SushiSprite* piece = placePiece(4, 4, 13);
    MagicSS base;
    EXPECT_TRUE(base.boomFunction(piece).empty());
    EXPECT_TRUE(base.boomFunction(piece, nullptr).empty());

    // A second grid at another address shows that setTable() and setEffectLayer() each replace
    // their own pointer and leave the other as it was. The pointer refers to a local, and clear()
    // below drops it before the test ends.
    BoardGrids other;
    base.setTable(&other);
    EXPECT_EQ(MagicSSData::getInstance()->getGrids(), &other);
    EXPECT_EQ(MagicSSData::getInstance()->getEffectLayer(), effects) << "the layer stays";
    base.setEffectLayer(board);
    EXPECT_EQ(MagicSSData::getInstance()->getGrids(), &other) << "the grids stay";
    EXPECT_EQ(MagicSSData::getInstance()->getEffectLayer(), board);

    MagicSSData::getInstance()->clear();
    EXPECT_TRUE(HBoomSS().boomFunction(piece).empty()) << "no board, nothing reached";
    // With no board registered the colour bomb returns early, before it posts a pause. A pause
    // without its resume would show up in the recorder here.
    EXPECT_TRUE(copyBoomSS().boomFunction(placePiece(0, 0, pieceColourBomb), piece).empty());
    EXPECT_TRUE(pauses->posts().empty());
}

// ---- the colour bomb ----

TEST_F(BlastPatternTest, TwoBombsTakeEveryPieceButThemselvesAndThePeas) {
    SushiSprite* a = placePiece(4, 4, pieceColourBomb);
    SushiSprite* b = placePiece(4, 5, pieceColourBomb);
    placePiece(7, 1, piecePea);
    placeRemoving(2, 2);
    UpObstacle* snow = placeUp(0, 0, 1);
    UpObstacle* furBall = placeUp(8, 8, 8);
    UpObstacle* block = placeUp(8, 0, 4);
    // Nothing under the snow and the block.
    fill([](int row, int col) { return col == 0 && (row == 0 || row == 8) ? pieceNone : (row * 2 + col) % 6; });

    // The marked piece at (2, 2) must be spared by name, as everyPieceBut() drops peas but not
    // marked pieces. That leaves 75 of 81 cells: two are empty and two hold the bombs, one the pea
    // and one the marked piece.
    std::vector<SushiSprite*> expected = everyPieceBut({a, b, grids.pieces[at(2, 2)]});
    const auto reached = copyBoomSS().boomFunction(a, b);
    EXPECT_EQ(reached, expected);
    EXPECT_EQ(snow->getImgIndex(), 0) << "one hit";
    EXPECT_TRUE(furBall->getIsNeedRemove());
    EXPECT_EQ(block->getLife(), 2);
    // The first post has no object; the second carries a number of seconds as text with six
    // decimals. Two bombs give 1.5, while a bomb that sends dots gives 2.
    EXPECT_EQ(pauseTexts(), (std::vector<std::string>{"", "1.500000"}));
    EXPECT_EQ(playedEffects(), std::vector<std::string>{"fivestarsremove.MP3"});

    // Twelve steps are 0.2 s, enough for the blast skeletons to be on the layer. Two bombs send no
    // dots, so the count stays at 0.
    step(12);
    EXPECT_EQ(effectsNamed("shifanghuasezhu_add"), 2u) << "both bombs blast";
    EXPECT_EQ(dotsInFlight(), 0u);
}

TEST_F(BlastPatternTest, BombWithAPlainPartnerSendsADotToEveryPieceOfItsColour) {
    // The manager is given the same layer that dotsInFlight() reads, so the dots it adds can be
    // counted there.
    FlyEffectManager::getInstance()->initUpdate(effects);
    fill([](int row, int col) { return (row + 2 * col) % 6 == 2 ? 2 : 3; });
    SushiSprite* bomb = placePiece(4, 4, pieceColourBomb);
    SushiSprite* partner = placePiece(4, 5, 2);
    placePiece(6, 6, 34);  // an area special of colour 2
    SushiSprite* markedTwo = placePiece(1, 0, 2);
    markedTwo->setIsNeedRemove(true);
    placePiece(5, 5, piecePea);
    UpObstacle* snow = placeUp(6, 6, 1);

    std::vector<SushiSprite*> expected;
    // The colour is compared by image index, so the area special of colour 2 at (6, 6) belongs to
    // the result although it is not a plain piece. The fill gives 15 pieces of colour 2, the
    // partner among them, and the special makes 16.
    for (SushiSprite* piece : everyPieceBut({bomb, markedTwo})) {
        if (piece->getImgIndex() == 2 && !piece->getIsNeedRemove()) expected.push_back(piece);
    }
    // Guards against an empty or tiny expectation, with which the comparisons below would prove
    // little.
    ASSERT_GT(expected.size(), 5u);
    const auto reached = copyBoomSS().boomFunction(bomb, partner);
    EXPECT_EQ(reached, expected);
    EXPECT_TRUE(std::find(reached.begin(), reached.end(), partner) != reached.end())
        << "an unmarked partner is its own colour";
    EXPECT_EQ(cellsOf(copyBoomSS::piecesOfColour(grids.pieces, 2, bomb)), cellsOf(expected));
    EXPECT_EQ(snow->getLife(), 2) << "no obstacle is hit";
    EXPECT_EQ(pauseTexts(), (std::vector<std::string>{"", "2.000000"}));

    // Frame 89 is the last one without dots and frame 90 the first with them, which pins the delay
    // to a single frame. After 24 more, at frame 114, the dots have arrived and are gone.
    step(89);
    EXPECT_EQ(dotsInFlight(), 0u);
    step(1);
    EXPECT_EQ(dotsInFlight(), expected.size()) << "the dots set off 1.5 s after the firing";
    const eng::Vec2 from = cellCentre({4, 4}, SushiSprite::getContentWidth());
    for (eng::Sprite* dot : FlyEffectManager::getInstance()->getFlyingSprites()) EXPECT_EQ(dot->getPosition(), from);
    step(24);
    EXPECT_EQ(dotsInFlight(), 0u);
    // A plain partner changes no piece into a special: no row lines appear, and the area special
    // at (6, 6) keeps its mode.
    for (const SushiSprite* piece : reached) EXPECT_NE(piece->getDisplayMode(), displayRowLine);
    EXPECT_EQ(grids.pieces[at(6, 6)]->getDisplayMode(), displayArea);
}

TEST_F(BlastPatternTest, BombWithALinePartnerTurnsItsColourIntoSpecialsWhenTheDotsArrive) {
    SushiSprite* bomb = placePiece(4, 4, pieceColourBomb);
    SushiSprite* partner = placePiece(4, 5, 43);  // a row line of colour 3
    placePiece(0, 0, 3);
    placePiece(8, 8, 3);
    placePiece(2, 6, 1);
    placePiece(7, 3, pieceCoin);

    const auto reached = copyBoomSS().boomFunction(bomb, partner);
    EXPECT_EQ(cellsOf(reached), (Cells{{0, 0}, {4, 5}, {8, 8}}));
    EXPECT_EQ(pauseTexts(), (std::vector<std::string>{"", "2.000000"}));

    step(12);
    EXPECT_EQ(effectsNamed("shifanghuasezhu_add"), 1u);
    // Together with the 12 steps above this makes 113 frames, one short of the arrival.
    step(101);
    // The draws are scripted right before the frame that uses them. They are taken in the order of
    // the reached pieces: 2 gives an area, 0 a row line and 1 a column line. The partner at (4, 5)
    // already was a row line, so its draw leaves it looking the same.
    script({2, 0, 1});
    EXPECT_EQ(reached[0]->getDisplayMode(), displayNormal);
    step(1);  // 1.9 s
    EXPECT_EQ(reached[0]->getDisplayMode(), displayArea);
    EXPECT_EQ(reached[1]->getDisplayMode(), displayRowLine);
    EXPECT_EQ(reached[2]->getDisplayMode(), displayColumnLine);
    EXPECT_EQ(grids.pieces[at(2, 6)]->getDisplayMode(), displayNormal);
}

TEST_F(BlastPatternTest, BombWithACrossCoinPeaOrEggPartnerReachesNothingButResumes) {
    for (int mode : {displayCross, displayCoin, displayPea, displayEgg}) {
        SCOPED_TRACE(mode);
        grids = BoardGrids{};
        // The recorder keeps adding posts, so without this the second mode would see four texts
        // instead of two.
        pauses->clear();
        // The whole board has the partner's colour, so an empty result cannot come from a lack of
        // matching pieces.
        fill([](int, int) { return 1; });
        SushiSprite* bomb = placePiece(4, 4, pieceColourBomb);
        SushiSprite* partner = placePiece(4, 5, 1);
        partner->setDisplayMode(static_cast<DisplayMode>(mode));
        EXPECT_TRUE(copyBoomSS().boomFunction(bomb, partner).empty());
        EXPECT_EQ(pauseTexts(), (std::vector<std::string>{"", "0.000000"}));
    }
}

TEST_F(BlastPatternTest, WithoutABombThePatternOnlySoundsItsPiece) {
    // The first piece decides the sound: a plain one gives remove1.MP3, not the superremove.MP3 of
    // its row line partner.
    SushiSprite* piece = placePiece(4, 4, 0);
    SushiSprite* partner = placePiece(4, 5, 13);
    fill([](int, int) { return 0; });
    EXPECT_TRUE(copyBoomSS().boomFunction(piece, partner).empty());
    EXPECT_TRUE(pauses->posts().empty());
    EXPECT_EQ(playedEffects(), std::vector<std::string>{"remove1.MP3"});
}

TEST_F(BlastPatternTest, ALoneBombDrawsItsPartnerAmongThePlainPiecesMarkedOnesIncluded) {
    SushiSprite* bomb = placePiece(4, 4, pieceColourBomb);
    SushiSprite* first = placePiece(1, 1, 4);
    SushiSprite* marked = placePiece(2, 2, 4);
    marked->setIsNeedRemove(true);
    SushiSprite* last = placePiece(7, 7, 4);
    placePiece(3, 3, 13);  // specials and collectibles are not drawn
    placePiece(5, 5, pieceCoin);
    placePiece(6, 6, 24);

    EXPECT_EQ(copyBoomSS::plainPieces(grids.pieces), (std::vector<SushiSprite*>{first, marked, last}));
    // A single draw picks both the partner and the colour. Index 1 is the marked piece, so colour
    // 4 is collected, but the marked piece itself is left out of the result.
    script({4});  // 4 % 3: the marked piece
    const auto reached = copyBoomSS().boomFunction(bomb, nullptr);
    EXPECT_EQ(eng::Random::instance().scriptedRemaining(), 0u);
    EXPECT_EQ(reached, (std::vector<SushiSprite*>{first, last})) << "a drawn partner is collected unless marked";
    EXPECT_EQ(pauseTexts(), (std::vector<std::string>{"", "2.000000"}));
}

TEST_F(BlastPatternTest, ALoneBombWithoutAPlainPieceReachesNothingAndStillResumes) {
    // Besides the bomb the board holds a row line, a coin, a pea and a second bomb, none of which
    // can be drawn. The bomb still plays its sound and posts the resume with delay 0.
    SushiSprite* bomb = placePiece(4, 4, pieceColourBomb);
    placePiece(0, 0, 13);
    placePiece(0, 1, pieceCoin);
    placePiece(0, 2, piecePea);
    placePiece(0, 3, pieceColourBomb);

    EXPECT_TRUE(copyBoomSS().boomFunction(bomb, nullptr).empty());
    EXPECT_EQ(pauseTexts(), (std::vector<std::string>{"", "0.000000"})) << "the pause is balanced";
    EXPECT_TRUE(logged("no plain piece"));
    EXPECT_EQ(playedEffects(), std::vector<std::string>{"fivestarsremove.MP3"});
}

}  // namespace
