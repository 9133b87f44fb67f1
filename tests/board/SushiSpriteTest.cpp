/*
 * Checks one piece from its code to its removal: picture or skeleton, scores, sounds, spawning,
 * blasts, hint, score label and the flights of the bonus time. Each test places pieces through the
 * board fixture and reads the outcome from the piece, its children, the effect layer, the log, the
 * played sounds or the posted notifications. Random draws are scripted where a result depends on
 * them, and frames are stepped by hand at 60 per second, so timings are tested to the exact frame.
 * Cases that share the effect layer or the random script clear it between runs.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "BoardFixture.h"
#include "Data/NotificationNames.h"
#include "engine/actions/Call.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/Sprite.h"
#include "engine/media/TrackEntry.h"
#include "engine/ui/Find.h"
#include "engine/ui/TextBMFont.h"
#include "support/NotificationRecorder.h"

namespace {

using boardtest::at;
using boardtest::skeletonName;
using boardtest::skeletonsOf;

// Adds access to the score label, which is found by the prefix of its name because the number
// after it depends on the colour.
class SushiSpriteTest : public boardtest::BoardFixture {
protected:
    // The score label on the effect layer: its file's root is named after the file.
    eng::Node* scoreLabel() const {
        // Returns the first match, so a test that shows several labels has to empty the effect
        // layer in between.
        for (eng::Node* child : effects->getChildren()) {
            if (child->getName().starts_with("SH_")) return child;
        }
        return nullptr;
    }

    static std::string labelText(eng::Node* label) {
        // A missing text node gives a readable value to compare instead of a null to follow.
        auto* text = eng::ui::find<eng::ui::TextBMFont>(label, "fnt_SH");
        return text ? text->getString() : "<none>";
    }
};

TEST_F(SushiSpriteTest, CellSizeIsThePlainPiecePictureWidth) {
    // Other expectations here build on this width: a look centred on the piece sits at 78 / 2 =
    // 39.
    EXPECT_FLOAT_EQ(SushiSprite::getContentWidth(), 78);
}

// ---- codes and display modes ----

TEST_F(SushiSpriteTest, CodesGiveTheirPictureIndexModeScoresAndLook) {
    struct Case {
        int code;
        int imgIndex;
        DisplayMode mode;
        // The two scores are separate values: they agree for colours, specials and the bomb, but a
        // coin has 100 and 10, a pea 0 and 10, an egg 200 and 10.
        int meScore, score;
        float scoreSize;
        std::string picture;   // empty: no picture of its own
        std::string skeleton;  // the look's skeleton, or empty
        int zOrder;
    };
    // For specials the tens digit less one is the colour and the units digit the kind: 43 is
    // colour 3 as a row line, 62 colour 5 as a column line, 14 colour 0 as an area special.
    const Case cases[] = {
        {0, 0, displayNormal, 10, 10, 1.0f, "stone1_1.png", "", 0},
        {5, 5, displayNormal, 10, 10, 1.0f, "stone6_1.png", "", 0},
        {6, 6, displayColourBomb, 300, 300, 2.5f, "", "jingzhihuasezhu", 0},
        {7, 7, displayCoin, 100, 10, 1.0f, "yinbi.png", "", 0},
        {8, 8, displayPea, 0, 10, 1.0f, "", "xiaogou", 0},
        {9, 9, displayEgg, 200, 10, 1.0f, "jidan.png", "", 0},
        {12, 0, displayColumnLine, 200, 200, 1.5f, "", "gongnengzhu_1", 2},
        {13, 0, displayRowLine, 200, 200, 1.5f, "", "gongnengzhu_1", 2},
        {14, 0, displayArea, 240, 240, 2.0f, "", "baozhazhu_1", 0},
        {43, 3, displayRowLine, 200, 200, 1.5f, "", "gongnengzhu_4", 2},
        {44, 3, displayArea, 240, 240, 2.0f, "", "baozhazhu_4", 0},
        {62, 5, displayColumnLine, 200, 200, 1.5f, "", "gongnengzhu_6", 2},
        {63, 5, displayRowLine, 200, 200, 1.5f, "", "gongnengzhu_6", 2},
        // Codes that leave the plain colour-2 piece as it is.
        {-1, 2, displayNormal, 10, 10, 1.0f, "stone3_1.png", "", 0},
        {-2, 2, displayNormal, 10, 10, 1.0f, "stone3_1.png", "", 0},
        {-7, 2, displayNormal, 10, 10, 1.0f, "stone3_1.png", "", 0},
        {10, 2, displayNormal, 10, 10, 1.0f, "stone3_1.png", "", 0},
        {45, 2, displayNormal, 10, 10, 1.0f, "stone3_1.png", "", 0},
        {65, 2, displayNormal, 10, 10, 1.0f, "stone3_1.png", "", 0},
        {72, 2, displayNormal, 10, 10, 1.0f, "stone3_1.png", "", 0},
        {112, 2, displayNormal, 10, 10, 1.0f, "stone3_1.png", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Starting from a plain piece of colour 2 makes an ignored code visible: index, picture
        // and scores all stay those of colour 2.
        SushiSprite* piece = placePiece(4, 4, 2);
        piece->setImgIndex(c.code);
        EXPECT_EQ(piece->getImgIndex(), c.imgIndex);
        EXPECT_EQ(piece->getDisplayMode(), c.mode);
        EXPECT_EQ(piece->getMeScore(), c.meScore);
        EXPECT_EQ(piece->getScore(), c.score);
        EXPECT_FLOAT_EQ(piece->getScoreSize(), c.scoreSize);
        EXPECT_EQ(piece->getPicture(), c.picture);
        EXPECT_EQ(piece->getLocalZOrder(), c.zOrder);
        const auto skeletons = skeletonsOf(piece);
        if (c.skeleton.empty()) {
            EXPECT_TRUE(skeletons.empty());
            // Without a skeleton the piece itself carries the 0.95 scale; otherwise the skeleton
            // does.
            EXPECT_FLOAT_EQ(piece->getScaleX(), 0.95f);
            continue;
        }
        ASSERT_FALSE(skeletons.empty());
        // The look comes first among the skeletons, and a line special's arrow second.
        eng::SkeletonAnimation* look = skeletons.front();
        EXPECT_EQ(skeletonName(look), c.skeleton);
        EXPECT_FLOAT_EQ(look->getScaleX(), 0.95f);
        EXPECT_EQ(look->getPosition(), eng::Vec2(39, 39)) << "centred on a w x w piece";
        ASSERT_NE(look->getCurrent(0), nullptr);
        EXPECT_EQ(look->getCurrent(0)->getAnimationName(), "animation");
        EXPECT_TRUE(look->getCurrent(0)->getLoop());
        // A piece drawn by a skeleton has no picture of its own, yet it must keep the full cell
        // size its look is centred on.
        EXPECT_EQ(piece->getContentSize(), eng::Size(78, 78));
        const bool line = c.mode == displayRowLine || c.mode == displayColumnLine;
        ASSERT_EQ(skeletons.size(), line ? 2u : 1u);
        if (line) {
            eng::SkeletonAnimation* arrow = skeletons[1];
            EXPECT_EQ(skeletonName(arrow), "jiantou");
            EXPECT_FLOAT_EQ(arrow->getScaleX(), 0.65f);
            const bool column = c.mode == displayColumnLine;
            // One arrow skeleton serves both directions: it lies flat for a row and is turned by
            // 90 for a column, each with its own offset from the centre.
            EXPECT_EQ(arrow->getRotation(), column ? 90 : 0);
            EXPECT_EQ(arrow->getPosition(), column ? eng::Vec2(44, 41) : eng::Vec2(35.5f, 39));
        }
    }
}

TEST_F(SushiSpriteTest, LineOrAreaModeOnAPieceWithoutColourKeepsItsLook) {
    SushiSprite* coin = placePiece(0, 0, pieceCoin);
    // Setting the mode directly changes the mode and the scores, but there is no line look for a
    // coin, so its picture stays and no child is added.
    coin->setDisplayMode(displayRowLine);
    EXPECT_EQ(coin->getDisplayMode(), displayRowLine);
    EXPECT_EQ(coin->getMeScore(), 200);
    EXPECT_EQ(coin->getPicture(), "yinbi.png");
    EXPECT_EQ(coin->getChildrenCount(), 0u);

    SushiSprite* bomb = placePiece(0, 1, pieceColourBomb);
    bomb->setDisplayMode(displayArea);
    const auto skeletons = skeletonsOf(bomb);
    ASSERT_EQ(skeletons.size(), 1u);
    EXPECT_EQ(skeletonName(skeletons[0]), "jingzhihuasezhu");
    // The message names the mode and the picture index: area is 3 and the colour bomb 6.
    EXPECT_TRUE(logged("no look of mode 3 for picture index 6"));
}

TEST_F(SushiSpriteTest, CoinAndEggDropAFormerSpecialsSkeleton) {
    for (int code : {pieceCoin, pieceEgg}) {
        SCOPED_TRACE(code);
        SushiSprite* piece = placePiece(2, 2, 13);
        // The look and the arrow: both have to go when the code changes.
        ASSERT_EQ(skeletonsOf(piece).size(), 2u);
        piece->setImgIndex(code);
        EXPECT_EQ(piece->getChildrenCount(), 0u);
        EXPECT_EQ(piece->getPicture(), code == pieceCoin ? "yinbi.png" : "jidan.png");
    }
}

TEST_F(SushiSpriteTest, PlainModeRestoresThePictureButKeepsASpecialsScores) {
    SushiSprite* piece = placePiece(1, 1, 24);  // area special of colour 1
    // Adds the hint child too, so the count of 0 below covers the hint as well as the look.
    piece->tipEffect();
    piece->setDisplayMode(displayNormal);
    EXPECT_EQ(piece->getChildrenCount(), 0u);
    EXPECT_EQ(piece->getPicture(), "stone2_1.png");
    // Only the look returns to plain. A caller who wants plain scores as well cannot rely on the
    // mode change.
    EXPECT_EQ(piece->getMeScore(), 240);
    EXPECT_EQ(piece->getScore(), 240);
    EXPECT_FLOAT_EQ(piece->getScoreSize(), 2.0f);

    piece->setImgIndex(15);  // no special: only the children go
    // Set to show that the next setImgIndex clears it, even with a code like 99 that changes
    // nothing else here. The flag therefore has to be set after the code.
    piece->setIgnoreCheck(true);
    piece->setImgIndex(99);
    EXPECT_FALSE(piece->getIgnoreCheck());
    EXPECT_EQ(piece->getDisplayMode(), displayNormal);
}

TEST_F(SushiSpriteTest, CellByIndexAndPictureByIndex) {
    SushiSprite* piece = placePiece(0, 0, 14);  // area special of colour 0
    EXPECT_EQ(piece->getCellIndex(), 0);
    // Cells count row by row over 9 columns: 80 = 8 * 9 + 8, and 23 further down = 2 * 9 + 5.
    piece->SetSushiSpriteCell(80);
    EXPECT_EQ(piece->getRow(), 8);
    EXPECT_EQ(piece->getCol(), 8);
    EXPECT_EQ(piece->getCellVec().x, 8);
    EXPECT_EQ(piece->getCellVec().y, 8);
    piece->SetSushiSpriteCell(23);
    EXPECT_EQ(piece->getRow(), 2);
    EXPECT_EQ(piece->getCol(), 5);
    EXPECT_EQ(piece->getCellIndex(), 23);
    // The first index on either side of the valid range 0 to 80. Each is logged and leaves the
    // piece at cell 23.
    for (int k : {-1, 81}) {
        piece->SetSushiSpriteCell(k);
        EXPECT_EQ(piece->getCellIndex(), 23) << k;
        EXPECT_TRUE(logged("cell " + std::to_string(k) + " is outside the board")) << k;
    }

    // The picture of its index, whatever the mode shows; the mode stays.
    piece->updateIMG();
    // Picture and mode can differ from here on: the piece shows plain colour 0 while it still
    // counts as an area special.
    EXPECT_EQ(piece->getPicture(), "stone1_1.png");
    EXPECT_EQ(piece->getDisplayMode(), displayArea);
    EXPECT_EQ(specialPieceCode(5, specialKindRow), 63);
    EXPECT_EQ(6 + SushiSprite::colourOffset, 5);  // the tens digit 6 of code 63 is colour 5
}

TEST_F(SushiSpriteTest, CrossAndUnknownModesOnlyStoreTheMode) {
    SushiSprite* piece = placePiece(1, 1, 13);
    // Neither this mode nor the unknown one below touches the look or the scores, so a cross made
    // from a row line keeps its two skeletons and its 200.
    piece->setDisplayMode(displayCross);
    EXPECT_EQ(piece->getDisplayMode(), displayCross);
    EXPECT_EQ(skeletonsOf(piece).size(), 2u);
    piece->setDisplayMode(static_cast<DisplayMode>(42));
    EXPECT_EQ(static_cast<int>(piece->getDisplayMode()), 42);
    EXPECT_EQ(piece->getMeScore(), 200);
}

TEST_F(SushiSpriteTest, RemovalValueAddsTheIceOfTheCellReadFromTheRegistry) {
    SushiSprite* piece = placePiece(3, 3, 14);
    EXPECT_EQ(piece->getDSScore(), 240);
    placeIce(3, 3, 1);
    // The ice adds 200 to the piece's own 240.
    EXPECT_EQ(piece->getDSScore(), 440);
    // The ice is still in the fixture's grid; only the registry is emptied. This shows that the
    // piece looks the ice up there and holds no link to it.
    MagicSSData::getInstance()->clear();
    EXPECT_EQ(piece->getDSScore(), 240) << "no board registered: no ice";
}

TEST_F(SushiSpriteTest, RemovalSoundByModeAndComboCount) {
    struct Case {
        int code;
        int n;
        std::optional<std::string> sound;
    };
    // For plain pieces count 3 plays sound 4, while 9 is held at the last sound, 6, and -1 is
    // raised to the first. An absent sound means that nothing may be played.
    const Case cases[] = {
        {0, 3, "remove4.MP3"},           {0, 9, "remove6.MP3"},
        {0, -1, "remove1.MP3"},          {13, 0, "superremove.MP3"},
        {12, 0, "superremove.MP3"},      {pieceColourBomb, 0, "fivestarsremove.MP3"},
        {piecePea, 0, "dog.MP3"},        {14, 0, std::nullopt},
        {pieceCoin, 0, std::nullopt},    {pieceEgg, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Earlier sounds would otherwise be counted with this case.
        eng::AudioEngine::instance().clearCalls();
        placePiece(0, 0, c.code)->remAudioShow(c.n);
        const auto played = playedEffects();
        if (c.sound) {
            EXPECT_EQ(played, std::vector<std::string>{*c.sound});
        } else {
            EXPECT_TRUE(played.empty());
        }
    }
    // The cross is reached only through its mode, so it does not fit the table of codes.
    SushiSprite* cross = placePiece(0, 0, 13);
    cross->setDisplayMode(displayCross);
    eng::AudioEngine::instance().clearCalls();
    cross->remAudioShow(0);
    EXPECT_EQ(playedEffects(), std::vector<std::string>{"superremove.MP3"});
}

// ---- spawning ----

TEST_F(SushiSpriteTest, NewPieceTakesTheDrawnEntryOfTheSpawnList) {
    setLevel({"2", "4"}, {});
    // Draws wrap around the list of two: 1 picks the second entry, code 4, and 2 picks the first,
    // code 2.
    script({1, 2});
    SushiSprite* a = SushiSprite::create(5, 6);
    SushiSprite* b = SushiSprite::create(0, 0);
    EXPECT_EQ(a->getImgIndex(), 4);
    EXPECT_EQ(b->getImgIndex(), 2);
    EXPECT_EQ(a->getPicture(), "stone5_1.png");
    EXPECT_EQ(a->getRow(), 5);
    EXPECT_EQ(a->getCol(), 6);
    EXPECT_EQ(a->getDisplayMode(), displayNormal);
    EXPECT_EQ(a->getMeScore(), 10);
    EXPECT_EQ(a->getScore(), 10);
    EXPECT_FLOAT_EQ(a->getScoreSize(), 1.0f);
    // Row and column are set by create, but this pair stays at -1 until SetSushiSpriteCell fills
    // it.
    EXPECT_EQ(a->getCellVec().x, -1);
    EXPECT_EQ(a->getCellVec().y, -1);
    EXPECT_EQ(a->getFadeInThere(), eng::Vec2(-1, -1));
}

TEST_F(SushiSpriteTest, SpawnWithoutAUsableListFallsBackToTheSixColours) {
    struct Case {
        const char* name;
        bool hasLevel;
        std::vector<std::string> list;
        uint32_t draw;
        int colour;
        const char* logLine;
    };
    // The fallback colour is the draw modulo 6: 11 gives 5, 9 gives 3, 8 gives 2, 7 gives 1 and 6
    // gives 0.
    const Case cases[] = {
        {"empty list", true, {}, 11, 5, "spawn list empty"},
        {"no level", false, {}, 9, 3, "no level configuration"},
        {"not a number", true, {"x"}, 8, 2, "is not a piece code"},
        {"out of range", true, {"12"}, 7, 1, "is not a piece code"},
        {"negative", true, {"-1"}, 6, 0, "is not a piece code"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.hasLevel) {
            setLevel(c.list, {});
        } else {
            user()->curLevelConfig.reset();
        }
        // A new capture for each case, so the count of one proves that the fallback is logged
        // exactly once per piece.
        testsupport::LogCapture capture;
        script({c.draw});
        SushiSprite* piece = SushiSprite::create(0, 0);
        EXPECT_EQ(piece->getImgIndex(), c.colour);
        EXPECT_EQ(capture.count(c.logLine), 1u);
    }
}

// A level with a pea goal of target 3 starts with the cool-down at 121.
TEST_F(SushiSpriteTest, PeasComeAfterTheCoolDownUntilTheTargetIsReached) {
    setLevel({"0", "1"}, {{"3", "10"}, {"8", "3"}});
    // The first 121 pieces use up the cool-down and the next one is a pea. It then restarts at 40,
    // so peas come 41 pieces apart: 122, 163, 204.
    user()->wandouCoolDown = 121;
    user()->dropWandouNum = 0;
    std::vector<int> peaAt;
    // Runs far past the third pea; a fourth would have come at piece 245.
    for (int i = 1; i <= 400; ++i) {
        if (SushiSprite::create(0, 0)->getImgIndex() == piecePea) peaAt.push_back(i);
    }
    EXPECT_EQ(peaAt, (std::vector<int>{122, 163, 204}));
    EXPECT_EQ(user()->dropWandouNum, 3);
    EXPECT_EQ(user()->wandouCoolDown, 40) << "the cool-down no longer counts once the target is met";
}

TEST_F(SushiSpriteTest, APeaIsAPeaAndDrawsNoColour) {
    setLevel({"0"}, {{"8", "1"}});
    user()->wandouCoolDown = 0;
    // The draw is offered but must still be there afterwards, since a pea is decided before any
    // colour is drawn.
    script({5});
    SushiSprite* pea = SushiSprite::create(2, 3);
    EXPECT_EQ(eng::Random::instance().scriptedRemaining(), 1u);
    EXPECT_EQ(pea->getImgIndex(), piecePea);
    EXPECT_EQ(pea->getDisplayMode(), displayPea);
    EXPECT_EQ(pea->getMeScore(), 0);
    EXPECT_EQ(pea->getPicture(), "");
    const auto skeletons = skeletonsOf(pea);
    ASSERT_EQ(skeletons.size(), 1u);
    EXPECT_EQ(skeletonName(skeletons[0]), "xiaogou");
}

TEST_F(SushiSpriteTest, NoPeaGoalNoPeasAndTheCountersStayAlone) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> goals;
    };
    const Case cases[] = {
        {"no pea goal", {{"0", "20"}, {"23", "5"}}},
        {"target not a number", {{"8", "many"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setLevel({"1"}, c.goals);
        // With no cool-down left, a pea would come at once if either goal list counted as a pea
        // goal.
        user()->wandouCoolDown = 0;
        user()->dropWandouNum = 0;
        for (int i = 0; i < 50; ++i) EXPECT_EQ(SushiSprite::create(0, 0)->getImgIndex(), 1);
        EXPECT_EQ(user()->wandouCoolDown, 0);
        EXPECT_EQ(user()->dropWandouNum, 0);
    }
    user()->curLevelConfig.reset();
    // Called without a level, the check has to answer false rather than read the missing
    // configuration.
    EXPECT_FALSE(SushiSprite::dropWandou());
}

// ---- effects ----

TEST_F(SushiSpriteTest, LineBlastsStretchTowardTheFarSideOfTheBoard) {
    struct Case {
        int row, col;
        int code;
        eng::Vec2 scale;
        float rotation;
    };
    // A row blast is scaled in x by column / 4 and a column blast in y by row / 4: column 8 gives
    // 2 and row 2 gives 0.5.
    const Case cases[] = {
        {3, 0, 13, {0, 1}, 0},  {3, 4, 13, {1, 1}, 0},   {3, 8, 13, {2, 1}, 0},
        {2, 6, 12, {1, 0.5f}, 90}, {4, 6, 12, {1, 1}, 90}, {8, 6, 12, {1, 2}, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.col);
        effects->removeAllChildren();
        SushiSprite* piece = placePiece(c.row, c.col, c.code);
        piece->explodeAction(effects, 0);
        const auto blasts = skeletonsOf(effects);
        ASSERT_EQ(blasts.size(), 1u);
        eng::SkeletonAnimation* blast = blasts[0];
        EXPECT_EQ(skeletonName(blast), "hengshuxiaochu");
        EXPECT_EQ(blast->getScaleX(), c.scale.x);
        EXPECT_EQ(blast->getScaleY(), c.scale.y);
        EXPECT_EQ(blast->getRotation(), c.rotation);
        EXPECT_EQ(blast->getPosition(), piece->getPosition());
        EXPECT_EQ(blast->getLocalZOrder(), 2);
        EXPECT_EQ(blast->getBlendFunc(), eng::BlendFunc::additive());
        ASSERT_NE(blast->getCurrent(0), nullptr);
        // A looping animation would have no end, and the effect's removal is timed from that end.
        EXPECT_FALSE(blast->getCurrent(0)->getLoop());
    }
}

TEST_F(SushiSpriteTest, BlastEffectByMode) {
    struct Case {
        int code;
        std::optional<DisplayMode> mode;
        int n;
        std::vector<std::string> effects;
    };
    const Case cases[] = {
        {14, {}, 0, {"nengliangzhubaozha"}},
        {13, displayCross, 0, {"hengshuxiaochu", "hengshuxiaochu"}},
        {0, {}, 0, {}},
        {pieceCoin, {}, 0, {}},
        {piecePea, {}, 0, {}},
        {pieceEgg, {}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        effects->removeAllChildren();
        SushiSprite* piece = placePiece(5, 5, c.code);
        // The mode is set after the code, because a cross has no code in this table.
        if (c.mode) piece->setDisplayMode(*c.mode);
        piece->explodeAction(effects, c.n);
        EXPECT_EQ(effectNames(), c.effects);
    }
    effects->removeAllChildren();
    // Row 5 and column 2 differ so that the two blasts can be told apart: 2 / 4 = 0.5 for the row
    // blast and 5 / 4 = 1.25 for the column blast.
    SushiSprite* cross = placePiece(5, 2, 13);
    cross->setDisplayMode(displayCross);
    cross->explodeAction(effects, 0);
    const auto lines = skeletonsOf(effects);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]->getRotation(), 0) << "the row blast first";
    EXPECT_EQ(lines[0]->getScaleX(), 0.5f);
    EXPECT_EQ(lines[1]->getRotation(), 90);
    EXPECT_EQ(lines[1]->getScaleY(), 1.25f);
}

TEST_F(SushiSpriteTest, ColourBombWaveAfterAFifthOfASecondForKindsZeroAndOne) {
    for (int n : {0, 1, 2, -1}) {
        SCOPED_TRACE(n);
        effects->removeAllChildren();
        SushiSprite* bomb = placePiece(4, 4, pieceColourBomb);
        bomb->explodeAction(effects, n);
        // A fifth of a second is 12 frames: nothing may show after 11, and the wave comes with the
        // next one.
        step(11);
        EXPECT_TRUE(effectNames().empty());
        step(1);
        EXPECT_EQ(effectNames(), n == 0 || n == 1 ? std::vector<std::string>{"shifanghuasezhu_add"}
                                                  : std::vector<std::string>{});
    }
}

TEST_F(SushiSpriteTest, EffectsRemoveThemselvesAFewFramesAfterTheirAnimation) {
    // "hengshuxiaochu" lasts 0.5 s: it ends on frame 30 and goes 0.05 s (3 frames) later.
    placePiece(0, 4, 13)->explodeAction(effects, 0);
    ASSERT_EQ(effectNames().size(), 1u);
    // Frame 32 is the last on which the effect exists: 30 frames of animation plus 3 of delay
    // remove it on frame 33.
    step(32);
    EXPECT_EQ(effectNames().size(), 1u);
    step(1);
    EXPECT_TRUE(effectNames().empty());
}

TEST_F(SushiSpriteTest, LandingBounceForColourPiecesOnly) {
    SushiSprite* piece = placePiece(2, 2, 1);
    const eng::Vec2 rest = piece->getPosition();
    piece->dropAction(nullptr);
    step(6);
    // The squash multiplies the resting scale of 0.95 by 1.2 in width and 0.7 in height.
    EXPECT_FLOAT_EQ(piece->getScaleX(), 1.14f);
    EXPECT_FLOAT_EQ(piece->getScaleY(), 0.665f);
    EXPECT_EQ(piece->getPosition(), rest);
    // The bounce has three parts of 6 frames: squash, hop to 15 above the resting place with the
    // scale restored, and fall back. Piece and position are as before after 18 frames.
    step(6);
    EXPECT_FLOAT_EQ(piece->getScaleX(), 0.95f);
    EXPECT_FLOAT_EQ(piece->getPositionY(), rest.y + 15);
    step(6);
    EXPECT_FLOAT_EQ(piece->getPositionY(), rest.y);
    EXPECT_EQ(piece->getNumberOfRunningActions(), 0u);

    for (int code : {pieceColourBomb, pieceCoin, piecePea, pieceEgg}) {
        SushiSprite* other = placePiece(3, 3, code);
        other->dropAction(nullptr);
        // Only the absence of a running action is tested, so these pieces keep whatever scale and
        // place they had.
        EXPECT_EQ(other->getNumberOfRunningActions(), 0u) << code;
    }
}

TEST_F(SushiSpriteTest, HintPulseIsOneChildThatTwoPulsesAndStops) {
    SushiSprite* piece = placePiece(2, 2, 3);
    piece->tipEffect();
    // The second call must not add another child, or a repeated hint would stack pulses that one
    // TipStop might not clear.
    piece->tipEffect();
    ASSERT_EQ(piece->getChildrenCount(), 1u);
    auto* pulse = dynamic_cast<eng::Sprite*>(piece->getChildByTag(SushiSprite::kTipTag));
    ASSERT_NE(pulse, nullptr);
    EXPECT_EQ(pulse->getPicture(), "stone4_1.png");
    EXPECT_EQ(pulse->getPosition(), eng::Vec2(39, 39));
    // Each pulse takes 1.6 seconds and peaks at 1.2 halfway. Another 2.4 seconds make 3.2 in
    // total, the end of the second pulse.
    stepSeconds(0.8);
    EXPECT_FLOAT_EQ(pulse->getScaleX(), 1.2f);
    stepSeconds(2.4);
    EXPECT_NEAR(pulse->getScaleX(), 1.0f, 1e-5);
    // The pulse has stopped, but its child stays on the piece until TipStop removes it.
    EXPECT_EQ(pulse->getNumberOfRunningActions(), 0u);
    piece->TipStop();
    EXPECT_EQ(piece->getChildrenCount(), 0u);
    // Stopping a piece that has no hint must be allowed.
    piece->TipStop();
}

TEST_F(SushiSpriteTest, ScoreLabelRisesFadesAndGoes) {
    SushiSprite* piece = placePiece(1, 2, 2);
    // A score of zero shows no label at all.
    piece->showScore(0, -1);
    EXPECT_EQ(scoreLabel(), nullptr);

    piece->showScore(150, -1);
    eng::Node* label = scoreLabel();
    ASSERT_NE(label, nullptr);
    // A colour of -1 means the piece's own, here 2.
    EXPECT_EQ(label->getName(), "SH_2");
    EXPECT_EQ(labelText(label), "150");
    EXPECT_EQ(label->getPosition(), piece->getPosition());
    stepSeconds(1.0);
    EXPECT_FLOAT_EQ(label->getPositionY(), piece->getPositionY() + 32);
    // The rise is done after one second while the label is still opaque, so the fade falls into
    // the remaining half second.
    EXPECT_EQ(label->getOpacity(), 255);
    // Brings the label to frame 89, the last one it lives; it goes on frame 90, at 1.5 seconds.
    step(89 - 60);
    ASSERT_EQ(scoreLabel(), label);
    step(1);
    EXPECT_EQ(scoreLabel(), nullptr);
}

TEST_F(SushiSpriteTest, ScoreLabelColour) {
    struct Case {
        const char* name;
        int code;
        int colour;
        std::vector<uint32_t> draws;
        const char* file;
        // Tells whether the colour was drawn: 1 means the scripted draw was left alone, 0 that it
        // was used.
        size_t drawsLeft;
    };
    // Drawn colours are the draw modulo 6: 9 gives 3, 10 gives 4, 11 gives 5 and 6 gives 0. The
    // coin draws even though a valid colour 2 is passed in.
    const Case cases[] = {
        {"own colour", 4, -1, {9}, "SH_4", 1},
        {"given colour", 4, 1, {9}, "SH_1", 1},
        {"colour past 5", 4, 6, {9}, "SH_3", 0},
        {"a special keeps its colour", 53, -1, {9}, "SH_4", 1},
        {"colour bomb", pieceColourBomb, -1, {10}, "SH_4", 0},
        {"coin", pieceCoin, 2, {11}, "SH_5", 0},
        {"egg", pieceEgg, -1, {6}, "SH_0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        effects->removeAllChildren();
        SushiSprite* piece = placePiece(0, 0, c.code);
        // Scripted only after the piece exists, because creating one can take a draw for its spawn
        // code.
        script(c.draws);
        piece->showScore(10, c.colour);
        ASSERT_NE(scoreLabel(), nullptr);
        EXPECT_EQ(scoreLabel()->getName(), c.file);
        EXPECT_EQ(eng::Random::instance().scriptedRemaining(), c.drawsLeft);
        // Drops a draw that was not used, so the next piece is not created from it.
        script({});
    }
}

TEST_F(SushiSpriteTest, ScoreLabelWithoutAnEffectLayerIsSkipped) {
    SushiSprite* piece = placePiece(0, 0, 1);
    // The label finds its layer through the registry, so emptying that is enough to leave it
    // without one, although the fixture's layer still exists.
    MagicSSData::getInstance()->clear();
    piece->showScore(100, -1);
    EXPECT_TRUE(logged("no effect layer"));
    EXPECT_EQ(scoreLabel(), nullptr);
}

// ---- flights and the bonus time ----

TEST_F(SushiSpriteTest, FlightFollowUpRunsAfterTheWaitAndTheFlight) {
    struct Case {
        float n, extraDelay;
        int frame;  // of the follow-up
    };
    // The flight takes 24 frames, each unit of n adds a wait of 24, and the extra delay counts 60
    // per second: n = 1 with 0.1 gives 24 + 24 + 6 = 54.
    const Case cases[] = {{0, 0, 24}, {2, 0, 72}, {0, 1.5f, 114}, {1, 0.1f, 54}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        SushiSprite* piece = placePiece(0, 0, 1);
        // Stays -1 if the follow-up does not run, which cannot be mistaken for a frame.
        int calledAt = -1;
        const int64_t start = director().getFrameCount();
        // The call writes to locals of this pass of the loop by reference, so it has to run before
        // the pass ends.
        piece->flyChange(c.n, eng::Vec2(0, 0), true, eng::Call::create([&] {
                             calledAt = static_cast<int>(director().getFrameCount() - start);
                         }),
                         false, c.extraDelay);
        // Five frames more than expected, so a late call is reported with its real frame instead
        // of as missing.
        step(c.frame + 5);
        EXPECT_EQ(calledAt, c.frame);
    }
    SushiSprite* piece = placePiece(0, 0, 1);
    // Without a follow-up the flight must still finish: 30 frames cover its 24 and leave no action
    // running.
    piece->flyChange(0, eng::Vec2(0, 0), false, nullptr, true, 0);
    step(30);
    EXPECT_EQ(piece->getNumberOfRunningActions(), 0u);
}

TEST_F(SushiSpriteTest, BonusStepTurnsThePieceIntoASpecialAndReportsOneMove) {
    testsupport::NotificationRecorder posts({Notify::testloadingBar, Notify::step});
    SushiSprite* piece = placePiece(3, 3, 2);
    // A leftover amount, to show that the bonus step replaces the pending score: the result below
    // is 2700 and not 2715.
    user()->pendingScore = 15;
    piece->endFlyChange(2, eng::Vec2(375, 1200));
    script({4});  // 1 + 4 % 3: a column line

    // A value of 2 waits 2 * 24 = 48 frames, and the sound marks the start of the flight. The
    // change comes 24 frames later, on frame 72.
    step(47);
    EXPECT_TRUE(playedEffects().empty());
    step(1);
    EXPECT_EQ(playedEffects(), std::vector<std::string>{"skill.MP3"});
    step(23);
    EXPECT_TRUE(posts.posts().empty());
    EXPECT_EQ(piece->getDisplayMode(), displayNormal);
    step(1);
    // The order matters to this check: the score text goes out first, then the step, which carries
    // no object.
    ASSERT_EQ(posts.names(), (std::vector<std::string>{Notify::testloadingBar, Notify::step}));
    EXPECT_EQ(posts.posts()[0].text, "2700");
    EXPECT_FALSE(posts.posts()[1].hasObject);
    EXPECT_EQ(user()->pendingScore, 2700);
    EXPECT_EQ(piece->getDisplayMode(), displayColumnLine);
    // Only the mode changes; the piece keeps colour 2, which also gives the label its name.
    EXPECT_EQ(piece->getImgIndex(), 2);
    ASSERT_NE(scoreLabel(), nullptr);
    EXPECT_EQ(scoreLabel()->getName(), "SH_2");
    EXPECT_EQ(labelText(scoreLabel()), "2700");
}

}  // namespace
