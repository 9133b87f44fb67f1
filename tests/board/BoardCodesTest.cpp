/*
 * Checks the lookup functions that turn board numbers into cells, screen positions, piece forms,
 * obstacle rules, sounds, picture names and spawned colours. No scene is needed: most tests walk a
 * table of cases, call one function per entry and compare the result, with a trace that names the
 * failing entry. Values without a meaning must give std::nullopt, an empty name or a cell outside
 * the board. The piece, obstacle and picture tests share one numbering, so a changed code range
 * usually touches several tables here.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "GameCore/BoardCodes.h"
#include "GameCore/BoardGeometry.h"
#include "GameCore/BoardSounds.h"
#include "GameCore/boardPictureTable.h"
#include "engine/core/Log.h"

namespace {

// (row, column) and (x = column, y = row) must not mix silently.
static_assert(!std::is_convertible_v<CellPoint, twoInt>);
// Both directions are closed, so code has to go through toCellPoint() or toCell(), which swap the
// two numbers on purpose.
static_assert(!std::is_convertible_v<twoInt, CellPoint>);
// The size is fixed at compile time; the range test below reaches the same 64 by adding up the
// named ranges.
static_assert(boardPictureTable.size() == 64);

// Collects log lines for as long as it lives and then puts the former sink back. The sink holds a
// pointer to this object, so it must not be copied or moved while it is installed.
class LogCapture {
public:
    LogCapture() {
        // Installing the new sink returns the one it replaces, which the destructor needs to
        // restore it.
        previous_ = eng::setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() { eng::setLogSink(previous_); }
    std::vector<std::string> lines;

private:
    eng::LogSink previous_;
};

// ---- cell numbering and geometry ----

TEST(BoardGeometryTest, NumbersCellsRowByRowFromTheBottomLeft) {
    struct Case {
        int k;
        int row;
        int col;
    };
    // The index is 9 times the row plus the column: 40 is 4 * 9 + 4, and 8 to 9 is the step from
    // the end of row 0 to the start of row 1.
    for (const Case c : {Case{0, 0, 0}, Case{8, 0, 8}, Case{9, 1, 0}, Case{40, 4, 4},
                         Case{72, 8, 0}, Case{80, 8, 8}}) {
        SCOPED_TRACE(c.k);
        const twoInt cell = cellOfIndex(c.k);
        EXPECT_EQ(cell.row, c.row);
        EXPECT_EQ(cell.col, c.col);
        EXPECT_EQ(cellIndex({c.row, c.col}), c.k);
    }
    // The samples above fix the direction of the numbering; this loop shows that the two functions
    // are inverses on the whole board. ASSERT stops at the first wrong cell.
    for (int k = 0; k < kBoardCells; ++k) ASSERT_EQ(cellIndex(cellOfIndex(k)), k);
}

TEST(BoardGeometryTest, IndexOutsideTheBoardGivesNoCell) {
    // Which cell comes back for a bad index is left open; it must merely fail isInsideBoard(), so
    // callers can test the cell instead of the index.
    for (int k : {-1, -9, 81, 1000}) {
        SCOPED_TRACE(k);
        EXPECT_FALSE(isCellIndex(k));
        EXPECT_FALSE(isInsideBoard(cellOfIndex(k)));
    }
    EXPECT_FALSE(isInsideBoard(9, 0));
    EXPECT_FALSE(isInsideBoard(0, -1));
    EXPECT_TRUE(isInsideBoard(8, 8));
}

TEST(BoardGeometryTest, PointCellsHoldColumnAsX) {
    // Row and column differ here, because a cell on the diagonal would hide a missing swap.
    const CellPoint p = toCellPoint({2, 7});
    EXPECT_EQ(p.x, 7);
    EXPECT_EQ(p.y, 2);
    const twoInt back = toCell(p);
    EXPECT_EQ(back.row, 2);
    EXPECT_EQ(back.col, 7);
}

TEST(BoardGeometryTest, PlacesCellsOnTheDesignScreen) {
    // A cell of 76 has a pitch of 78, so neighbours are 2 apart. The centre of (2, 5) is x = 25 +
    // 5 * 78 + 38 = 453 and y = 157 + 2 * 78 + 38 = 351.
    const float w = 76;
    EXPECT_EQ(boardOrigin(w), eng::Vec2(25, 157));
    EXPECT_EQ(cellPitch(w), 78);
    struct Case {
        int row;
        int col;
        eng::Vec2 centre;
    };
    // (2, 5) sits further right than up: the column gives x.
    for (const Case& c : {Case{0, 0, {63, 195}}, Case{8, 8, {687, 819}}, Case{2, 5, {453, 351}}}) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.col);
        EXPECT_EQ(cellCentre({c.row, c.col}, w), c.centre);
    }
}

TEST(BoardGeometryTest, FollowsCellSizeAndScreenSize) {
    // The side margins are equal: nine pitches of 78 less one gap of 2 make 700, and half of 720 -
    // 700 is 10.
    EXPECT_EQ(boardOrigin(76, {720, 1280}), eng::Vec2(10, 130));
    EXPECT_EQ(cellCentre({1, 1}, 76, {720, 1280}), eng::Vec2(10 + 78 + 38, 130 + 78 + 38));
    // A fractional cell size: both ways to a centre give the same floats, and the centre
    // adds to the origin rounded to float (from the unrounded origin y would be 0x1.131998p+8).
    const float w = 75.3f;
    const eng::Vec2 origin = boardOrigin(w);
    // The hexadecimal literals state the expected floats exactly, about 65.8 and 275.1. A rounding
    // difference in the last digits is what this line is there to catch.
    EXPECT_EQ(cellCentre({1, 0}, w), eng::Vec2(0x1.07333p+6f, 0x1.13199ap+8f));
    // One overload takes an origin worked out beforehand, the other works it out itself. Code may
    // mix the two only as long as they agree to the last bit.
    for (int k = 0; k < kBoardCells; ++k) {
        ASSERT_EQ(cellCentre(origin, cellOfIndex(k), w), cellCentre(cellOfIndex(k), w));
    }
}

// ---- pieces ----

TEST(BoardCodesTest, DecodesPieceCodes) {
    struct Case {
        int code;
        std::optional<PieceForm> form;
    };
    // A one-digit code is its own image index. In a two-digit code the tens digit less one is the
    // colour and the units digit the kind: 2 column, 3 row, 4 area. So 43 is colour 3 as a row
    // line, while 10, 11, 15, 45 and 65 have no valid kind.
    const Case cases[] = {
        {-3, std::nullopt},
        {pieceRandom, std::nullopt},
        {pieceNone, std::nullopt},
        {0, PieceForm{0, displayNormal}},
        {5, PieceForm{5, displayNormal}},
        {pieceColourBomb, PieceForm{6, displayColourBomb}},
        {pieceCoin, PieceForm{7, displayCoin}},
        {piecePea, PieceForm{8, displayPea}},
        {pieceEgg, PieceForm{9, displayEgg}},
        {10, std::nullopt},
        {11, std::nullopt},
        {12, PieceForm{0, displayColumnLine}},
        {13, PieceForm{0, displayRowLine}},
        {14, PieceForm{0, displayArea}},
        {15, std::nullopt},
        {43, PieceForm{3, displayRowLine}},
        {44, PieceForm{3, displayArea}},
        {45, std::nullopt},
        {62, PieceForm{5, displayColumnLine}},
        {63, PieceForm{5, displayRowLine}},
        {64, PieceForm{5, displayArea}},
        {65, std::nullopt},
        {72, std::nullopt},   // no colour 6
        {112, std::nullopt},  // three digits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const auto form = pieceFormOfCode(c.code);
        // Stops the test when one side is empty and the other is not, since reading an empty
        // optional below would be undefined. Entries that are empty on both sides are finished
        // here.
        ASSERT_EQ(form.has_value(), c.form.has_value());
        if (!form) continue;
        EXPECT_EQ(form->imgIndex, c.form->imgIndex);
        EXPECT_EQ(form->mode, c.form->mode);
    }
    // The way back from colour and kind to code: (3 + 1) * 10 + 3 = 43.
    EXPECT_EQ(specialPieceCode(3, specialKindRow), 43);
    EXPECT_EQ(specialPieceCode(0, specialKindColumn), 12);
    EXPECT_EQ(specialPieceCode(5, specialKindArea), 64);
}

TEST(BoardCodesTest, DisplayModesSetScoresAndLook) {
    struct Case {
        int mode;
        int imgIndex;
        std::optional<int> meScore, score;
        std::optional<float> scoreSize;
        std::optional<int> newImgIndex;
        PieceLook look;
        std::string_view name;
    };
    using enum PieceLook;
    // An empty optional means that the mode gives no value for that field, which differs from 0:
    // the pea has a meScore of 0, the cross has none. Look names count from 1, so image index 2 as
    // a row line is gongnengzhu_3. Modes 9 and -1 give no values and leave the look unchanged.
    const Case cases[] = {
        {displayNormal, 2, {}, {}, {}, {}, picture, "stone3_1.png"},
        {displayRowLine, 2, 200, 200, 1.5f, {}, skeleton, "gongnengzhu_3"},
        {displayColumnLine, 5, 200, 200, 1.5f, {}, skeleton, "gongnengzhu_6"},
        {displayArea, 0, 240, 240, 2.0f, {}, skeleton, "baozhazhu_1"},
        {displayColourBomb, 3, 300, 300, 2.5f, 6, skeleton, "jingzhihuasezhu"},
        {displayCross, 1, {}, {}, {}, {}, unchanged, ""},
        {displayCoin, 0, 100, {}, {}, 7, picture, "yinbi.png"},
        {displayPea, 0, 0, {}, {}, 8, skeleton, "xiaogou"},
        {displayEgg, 0, 200, {}, {}, 9, picture, "jidan.png"},
        {9, 0, {}, {}, {}, {}, unchanged, ""},
        {-1, 0, {}, {}, {}, {}, unchanged, ""},
        // Specials of a non-colour piece have no skeleton, nor a plain piece of no picture.
        {displayRowLine, 7, 200, 200, 1.5f, {}, skeleton, ""},
        {displayArea, 9, 240, 240, 2.0f, {}, skeleton, ""},
        {displayNormal, 10, {}, {}, {}, {}, picture, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " imgIndex " << c.imgIndex);
        const DisplayModeRule rule = displayModeRule(static_cast<DisplayMode>(c.mode), c.imgIndex);
        EXPECT_EQ(rule.meScore, c.meScore);
        EXPECT_EQ(rule.score, c.score);
        EXPECT_EQ(rule.scoreSize, c.scoreSize);
        EXPECT_EQ(rule.imgIndex, c.newImgIndex);
        EXPECT_EQ(rule.look, c.look);
        EXPECT_EQ(rule.lookName, c.name);
    }
}

// ---- obstacles ----

TEST(BoardCodesTest, OverCellCodesGiveModes) {
    struct Case {
        int code;
        std::optional<int> mode;
    };
    // Codes from 0 to 19 and from -5 to -2 are their own mode. The nest is the exception: its
    // codes 21 to 29 share one mode, so the code has to be kept beside the mode. Both -1 and 20
    // give no mode.
    const Case cases[] = {
        {-5, -5}, {-4, -4}, {-3, -3}, {-2, -2}, {-1, std::nullopt}, {0, 0}, {4, 4}, {10, 10},
        {11, 11}, {19, 19}, {20, std::nullopt}, {21, upObstacleNest}, {29, upObstacleNest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const auto mode = upObstacleModeOfCode(c.code);
        ASSERT_EQ(mode.has_value(), c.mode.has_value());
        if (mode) {
            EXPECT_EQ(*mode, *c.mode);
        }
    }
}

TEST(BoardCodesTest, OverCellModesGiveLifePointsAndHits) {
    struct Case {
        UpObstacleMode mode;
        int code;
        std::optional<int> life, meScore;
        ObstacleHit hitBy;
        bool blasts;
    };
    using enum ObstacleHit;
    // Life comes from the mode and the code together: snow of code 2 has 3 lives and a nest of
    // code 23 has 23 - 20 = 3. The two hit columns are independent: the snow block is hit by a
    // removal beside it but not by blasts, the snow cover by a removal in its own cell and by
    // blasts. The last entry shows that the mode decides, as code 0 alone would be snow.
    const Case cases[] = {
        {upObstacleSnow1, 0, 1, 100, neighbourRemoval, true},
        {upObstacleSnow3, 2, 3, 100, neighbourRemoval, true},
        {upObstacleSnowCover, 3, 1, 1000, ownCellRemoval, true},
        {upObstacleSnowBlock, 4, 2, 400, neighbourRemoval, false},
        {upObstacleNest, 23, 3, 400, never, false},
        {upObstacleEgg, 6, 1, {}, neighbourRemoval, false},
        {upObstacleVenom, 7, 1, 100, neighbourRemoval, true},
        {upObstacleFurBallSmall, 8, 1, 200, neighbourRemoval, true},
        {upObstacleFurBallBig, 9, 1, 400, ownCellRemoval, false},
        {upObstacleCart, 10, 1, 100, ownCellRemoval, false},
        {upObstacleBlocked, -2, {}, {}, never, false},
        {upObstacleDropExit, -4, {}, {}, never, false},
        {static_cast<UpObstacleMode>(15), 15, {}, {}, never, false},
        {upObstacleNoMode, 0, {}, {}, never, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const UpObstacleRule rule = upObstacleRule(c.mode, c.code);
        EXPECT_EQ(rule.life, c.life);
        EXPECT_EQ(rule.meScore, c.meScore);
        EXPECT_EQ(rule.hitBy, c.hitBy);
        EXPECT_EQ(rule.hitByBlasts, c.blasts);
    }
}

TEST(BoardCodesTest, IceAndEdgeCodes) {
    EXPECT_EQ(iceLife(downObstacleIce1), 1);
    EXPECT_EQ(iceLife(downObstacleIce3), 3);
    EXPECT_EQ(iceLife(downObstacleNone), std::nullopt);
    // A value beyond the ice layers has no life, rather than one counted on from the layer before.
    EXPECT_EQ(iceLife(static_cast<DownObstacleMode>(3)), std::nullopt);

    struct Case {
        int code;
        std::optional<int> mode;
    };
    // Edge codes follow the over-cell codes in leaving out -1 and 20, with 0 and 19 as the lowest
    // and highest of the run between them.
    for (const Case& c : {Case{-2, -2}, Case{-1, std::nullopt}, Case{0, 0}, Case{2, 2},
                          Case{3, 3}, Case{19, 19}, Case{20, std::nullopt}}) {
        SCOPED_TRACE(c.code);
        const auto mode = middleObstacleModeOfCode(c.code);
        ASSERT_EQ(mode.has_value(), c.mode.has_value());
        if (mode) {
            EXPECT_EQ(*mode, *c.mode);
        }
    }
}

TEST(BoardCodesTest, RemovedOverCellObstaclesCountTheirGoal) {
    // The goal number is the code plus 20, as 3 gives 23 and 10 gives 30. Nests are folded
    // together: 21 and 24 both count for goal 25, whatever life they started with.
    EXPECT_EQ(removedUpObstacleGoal(upObstacleSnow1, 0), 20);
    EXPECT_EQ(removedUpObstacleGoal(upObstacleSnowCover, 3), 23);
    EXPECT_EQ(removedUpObstacleGoal(upObstacleNest, 21), 25);
    EXPECT_EQ(removedUpObstacleGoal(upObstacleNest, 24), 25);
    EXPECT_EQ(removedUpObstacleGoal(upObstacleCart, 10), 30);
}

// ---- sounds ----

TEST(BoardCodesTest, RemovalSounds) {
    struct Case {
        int mode;
        int n;
        std::string_view sound;
    };
    // For a plain piece the number picks one of six sounds, counted from 1 and held within the
    // range: 3 gives remove4.MP3, -1 falls back to the first and 9 to the last. An empty name
    // stands for no sound, also for the unknown mode 12.
    const Case pieces[] = {
        {displayNormal, -1, "remove1.MP3"}, {displayNormal, 0, "remove1.MP3"},
        {displayNormal, 3, "remove4.MP3"},  {displayNormal, 5, "remove6.MP3"},
        {displayNormal, 9, "remove6.MP3"},  {displayRowLine, 0, "superremove.MP3"},
        {displayColumnLine, 0, "superremove.MP3"}, {displayCross, 0, "superremove.MP3"},
        {displayColourBomb, 0, "fivestarsremove.MP3"}, {displayPea, 0, "dog.MP3"},
        {displayArea, 0, ""}, {displayCoin, 0, ""}, {displayEgg, 0, ""}, {12, 0, ""},
    };
    for (const Case& c : pieces) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " n " << c.n);
        EXPECT_EQ(pieceRemoveSound(static_cast<DisplayMode>(c.mode), c.n), c.sound);
    }
    EXPECT_EQ(upObstacleRemoveSound(upObstacleSnowCover), "bingkuaipo.MP3");
    EXPECT_EQ(upObstacleRemoveSound(upObstacleSnowBlock), "bingkuaipo.MP3");
    EXPECT_EQ(upObstacleRemoveSound(upObstacleCart), "gouwuchepo.MP3");
    // Some obstacles have no removal sound, and the empty name is the expected answer for them.
    EXPECT_EQ(upObstacleRemoveSound(upObstacleSnow1), "");
    EXPECT_EQ(upObstacleRemoveSound(upObstacleNest), "");
    EXPECT_EQ(iceRemoveSound(downObstacleIce1), "bingkuaipo.MP3");
    EXPECT_EQ(iceRemoveSound(downObstacleIce3), "bingkuaipo.MP3");
    EXPECT_EQ(iceRemoveSound(static_cast<DownObstacleMode>(5)), "");
}

// ---- pictures ----

TEST(BoardPictureTableTest, NamedRangesStartAndEndOnTheirEntries) {
    struct Case {
        PictureRange range;
        std::string_view first, last;
    };
    // The entries must stay in table order, because the loop below compares the base of each range
    // with the end of the one before.
    const Case cases[] = {
        {piecePictures, "stone1_1.png", "jidan.png"},
        {columnSpecialPictures, "stone1_3.png", "stone6_3.png"},
        {rowSpecialPictures, "stone1_2.png", "stone6_2.png"},
        {areaSpecialPictures, "stone1_4.png", "stone6_4.png"},
        {lineSpecialSpines, "gongnengzhu_1", "gongnengzhu_6"},
        {areaSpecialSpines, "baozhazhu_1", "baozhazhu_6"},
        {levelButtonPictures, "pic_img1.png", "pic_img4.png"},
        {icePictures, "bing1.png", "bing3.png"},
        {iceGoalIcons, "bing3.png", "bing3.png"},
        {upObstaclePictures, "xue1.png", "mofateng.png"},
        {edgePictures, "shensuo0.png", "chuansongmen.png"},
    };
    int next = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        EXPECT_EQ(c.range.base, next);  // the ranges tile the table without gaps
        next = c.range.base + c.range.count;
        EXPECT_EQ(c.range[0], c.first);
        EXPECT_EQ(c.range[c.range.count - 1], c.last);
        // An index past the end gives an empty name although the table goes on there with the next
        // range. Without that check a bad index would show a picture from a neighbouring group.
        EXPECT_EQ(c.range[c.range.count], "");
        EXPECT_EQ(c.range[-1], "");
    }
    EXPECT_EQ(next, 64);
    EXPECT_EQ(piecePictures[6], "stone6.png");
    EXPECT_EQ(piecePictures[8], "wandoujia.png");
    EXPECT_EQ(upObstaclePictures[5], "jiwo.png");
    EXPECT_EQ(boardPicture(-1), "");
    EXPECT_EQ(boardPicture(64), "");
    // Image indexes 6 to 9 belong to the bomb, coin, pea and egg, which have no line or area
    // skeleton. The empty skeleton names in the display mode table above rest on this.
    for (int i = 6; i <= 9; ++i) {
        EXPECT_EQ(lineSpecialSpines[i], "") << i;
        EXPECT_EQ(areaSpecialSpines[i], "") << i;
    }
}

TEST(BoardPictureTableTest, GoalIcons) {
    struct Case {
        int goal;
        std::string_view boss;
        std::string icon;
    };
    // Goals 0 to 9 show pieces and 20 to 33 obstacles and edges, with gaps at 10 to 19 and 34 to
    // 39. The three ice goals 40 to 42 share one icon, and 43 starts again at xue1.png. From 50 to
    // 59 the icon is the boss name plus _fight.png, so without a boss name there is none.
    const Case cases[] = {
        {0, "", "stone1_1.png"},  {6, "", "stone6.png"},     {9, "", "jidan.png"},
        {10, "", ""},             {15, "", ""},              {19, "", ""},
        {20, "", "xue1.png"},     {23, "", "xue4.png"},      {25, "", "jiwo.png"},
        {30, "", "mofateng.png"}, {31, "", "shensuo0.png"},  {33, "", "chuansongmen.png"},
        {34, "", ""},             {39, "", ""},              {40, "", "bing3.png"},
        {41, "", "bing3.png"},    {42, "", "bing3.png"},     {43, "", "xue1.png"},
        {49, "", "jidan.png"},    {50, "boss3", "boss3_fight.png"},
        {59, "boss3", "boss3_fight.png"}, {50, "", ""},      {60, "boss3", ""},
        {-1, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.goal);
        EXPECT_EQ(goalIconName(c.goal, c.boss), c.icon);
    }
}

TEST(BoardPictureTableTest, FlyingPictures) {
    struct Case {
        int code;
        std::string_view file;
        std::string picture;
    };
    // Up to 39 the codes agree with the goal icons, but here each ice layer keeps its own picture.
    // From 46 the obstacles follow again, so 59 lies 13 after xue1.png just as 33 lies 13 after
    // 20. Code 202 ignores the file, 203 returns it as given, and 204 gives nothing even with a
    // file.
    const Case cases[] = {
        {0, "", "stone1_1.png"},     {9, "", "jidan.png"},
        {-1, "", ""},                {10, "", ""},
        {19, "", ""},                {20, "", "xue1.png"},
        {33, "", "chuansongmen.png"}, {34, "", ""},
        {39, "", ""},                {40, "", "bing1.png"},
        {41, "", "bing2.png"},       {42, "", "bing3.png"},
        {45, "", "bing3.png"},       {46, "", "xue1.png"},
        {59, "", "chuansongmen.png"}, {60, "", ""},
        {199, "", ""},               {200, "", "hongguangdian.png"},
        {201, "", "languangdian.png"}, {202, "gift.png", "icon_jinbi.png"},
        {203, "gift.png", "gift.png"}, {203, "", ""},
        {204, "gift.png", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(flyingPictureName(c.code, c.file), c.picture);
    }
}

// ---- spawning ----

TEST(BoardCodesTest, SpawnTakesTheDrawnEntry) {
    // The draw is reduced by the list size: 5 % 3 = 2 takes the third entry, "5". The largest draw
    // is a multiple of 3 and takes entry 0; read as a signed -1 it would point before the list.
    const std::vector<std::string> list{"0", "3", "5"};
    LogCapture log;
    EXPECT_EQ(spawnColour(list, 0), 0);
    EXPECT_EQ(spawnColour(list, 1), 3);
    EXPECT_EQ(spawnColour(list, 5), 5);
    EXPECT_EQ(spawnColour(list, 0xFFFFFFFFu), 0);  // the draw is unsigned
    EXPECT_EQ(spawnColour({"9"}, 7), 9);
    // An entry that can be used leaves no log line, so a line in the log always means that the
    // fallback was taken.
    EXPECT_TRUE(log.lines.empty());
}

TEST(BoardCodesTest, SpawnFallsBackToTheSixColours) {
    struct Case {
        std::vector<std::string> list;
        uint32_t draw;
    };
    // An entry counts only if it is a single digit with nothing around it; "10", "-1" and "3 " are
    // refused. The fallback uses the same draw again: in the last case 9 % 2 = 1 picks "7a", which
    // is refused, and the colour is 9 % 6 = 3, not the valid "2" beside it.
    const Case cases[] = {
        {{}, 0}, {{}, 13}, {{"x"}, 4}, {{""}, 5}, {{"10"}, 2}, {{"-1"}, 3}, {{"3 "}, 1},
        {{"2", "7a"}, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "draw " << c.draw);
        // Created anew for each case, so the count below covers one call. A fallback logs exactly
        // one line, also for an empty list.
        LogCapture log;
        EXPECT_EQ(spawnColour(c.list, c.draw), static_cast<int>(c.draw % 6));
        EXPECT_EQ(log.lines.size(), 1u);
    }
}

}  // namespace
