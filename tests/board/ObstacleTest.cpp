/*
 * Drives the over-cell obstacles, the ice and the edges one at a time on grids the tests fill by
 * hand, with no battle scene running. A test places an obstacle by its code and then either hits
 * it directly through judgeRemoveOrChange or lets markRemove or aroundJudge find removing pieces
 * in the grids. Life, picture, removal mark, pending score, effect nodes and played sounds are
 * then read back. The grids, the pending score, the effect layer and the audio record are shared
 * by everything inside one test, so loops that expect exact values reset them between rounds.
 * Clearing MagicSSData takes the board and effect layer away from obstacles already placed.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "BoardFixture.h"
#include "engine/ui/Text.h"

namespace {

using boardtest::at;
using boardtest::skeletonName;
using boardtest::skeletonsOf;

class ObstacleTest : public boardtest::BoardFixture {
protected:
    // Puts a text in place of a missing label, so a nest without a counter fails the comparison
    // with a readable value and does not dereference null.
    static std::string counterText(const UpObstacle* nest) {
        return nest->getCounterLabel() ? nest->getCounterLabel()->getString() : "<none>";
    }

    // Each comparison adds 0 or 1 to the count. A nest that drew a new counter without dropping
    // the old one would give 2 here, which the text check alone could not show.
    static size_t counterNodes(const UpObstacle* nest) {
        size_t n = 0;
        for (eng::Node* child : nest->getChildren()) n += child->getName() == "Node";
        return n;
    }
};

// ---- over-cell obstacles ----

TEST_F(ObstacleTest, OverCellCodesGiveModeLifePointsAndLook) {
    struct Case {
        int code;
        int mode;
        int life;
        int meScore;
        std::string picture;
        std::string skeleton;
    };
    // A nest code carries its egg count: 21 gives life 1, and the nest test below uses 23 for life
    // 3. Code 11 is kept as a mode with no life and no look, while -1 and 20 are refused and end
    // without a mode.
    const Case cases[] = {
        {-4, upObstacleDropExit, 0, 0, "", ""},
        {-3, upObstaclePassGap, 0, 0, "", ""},
        {-2, upObstacleBlocked, 0, 0, "", ""},
        {0, upObstacleSnow1, 1, 100, "xue1.png", ""},
        {1, upObstacleSnow2, 2, 100, "xue2.png", ""},
        {2, upObstacleSnow3, 3, 100, "xue3.png", ""},
        {3, upObstacleSnowCover, 1, 1000, "xue4.png", ""},
        {4, upObstacleSnowBlock, 2, 400, "xue5.png", ""},
        {21, upObstacleNest, 1, 400, "", ""},
        {6, upObstacleEgg, 1, 0, "jidan.png", ""},
        {7, upObstacleVenom, 1, 100, "", "jingzhiguodong"},
        {8, upObstacleFurBallSmall, 1, 200, "maoqiu1.png", ""},
        {9, upObstacleFurBallBig, 1, 400, "maoqiu2.png", ""},
        {10, upObstacleCart, 1, 100, "mofateng.png", ""},
        {11, 11, 0, 0, "", ""},
        {-1, upObstacleNoMode, 0, 0, "", ""},
        {20, upObstacleNoMode, 0, 0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        UpObstacle* up = placeUp(4, 4, c.code);
        EXPECT_EQ(up->getDisplayMode(), c.mode);
        // Refused codes leave the index at 0, so index 0 alone does not prove one-layer snow; the
        // mode has to be read too. The other codes, the negative ones included, are stored
        // unchanged.
        EXPECT_EQ(up->getImgIndex(), c.code == -1 || c.code == 20 ? 0 : c.code);
        EXPECT_EQ(up->getLife(), c.life);
        EXPECT_EQ(up->getMeScore(), c.meScore);
        EXPECT_EQ(up->getPicture(), c.picture);
        // This leans on the order of the enumerators: a mode placed between upObstacleSnow1 and
        // upObstacleCart is expected to draw at z 10, and one outside that range at 0.
        const bool shown = c.mode >= upObstacleSnow1 && c.mode <= upObstacleCart;
        EXPECT_EQ(up->getLocalZOrder(), shown ? 10 : 0);
        const auto skeletons = skeletonsOf(up);
        if (c.skeleton.empty()) {
            EXPECT_TRUE(skeletons.empty());
        } else {
            ASSERT_EQ(skeletons.size(), 1u);
            EXPECT_EQ(skeletonName(skeletons[0]), c.skeleton);
            EXPECT_FLOAT_EQ(skeletons[0]->getScaleX(), 0.95f);
            EXPECT_EQ(up->getContentSize(), eng::Size(78, 78));
        }
    }
}

// Code 2 starts with life 3. Three hits pay 100 each and bring life to 0, where the mark is set
// and the thinnest picture stays. A fourth hit still lowers life, to -1, but pays nothing, so the
// score stops at 300.
TEST_F(ObstacleTest, SnowStepsDownHitByHitAndTheSpentHitAddsNothing) {
    UpObstacle* snow = placeUp(4, 4, 2);
    struct Step {
        std::string picture;
        int life;
        int pending;
        bool marked;
    };
    const Step steps[] = {
        {"xue2.png", 2, 100, false},
        {"xue1.png", 1, 200, false},
        {"xue1.png", 0, 300, true},
        {"xue1.png", -1, 300, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.pending);
        snow->judgeRemoveOrChange();
        EXPECT_EQ(snow->getPicture(), s.picture);
        EXPECT_EQ(snow->getLife(), s.life);
        EXPECT_EQ(user()->pendingScore, s.pending);
        EXPECT_EQ(snow->getIsNeedRemove(), s.marked);
        // While the snow stands, mode and image index move together, from 2 to 1 to 0. Once it is
        // marked, the mode must stay at the thinnest snow and not step below it.
        EXPECT_EQ(snow->getDisplayMode(), s.marked ? upObstacleSnow1 : snow->getImgIndex());
    }
    EXPECT_TRUE(effectNames().empty()) << "snow only shakes";
}

// The shake has three legs of six frames each, to 10, to -10 and back to 0. Ending at exactly 0
// with no action left matters because the surviving snow stays on the board and would otherwise
// remain tilted.
TEST_F(ObstacleTest, SnowShakesOnAHit) {
    UpObstacle* snow = placeUp(4, 4, 1);
    snow->judgeRemoveOrChange();
    step(6);
    EXPECT_FLOAT_EQ(snow->getRotation(), 10);
    step(6);
    EXPECT_FLOAT_EQ(snow->getRotation(), -10);
    step(6);
    EXPECT_FLOAT_EQ(snow->getRotation(), 0);
    EXPECT_EQ(snow->getNumberOfRunningActions(), 0u);
}

// Each of the four sides counts as a hit of its own within one markRemove call. From life 3, the
// first three hits pay 300 and set the mark; the fourth finds the snow spent and shows only as
// life -1.
TEST_F(ObstacleTest, FourRemovingNeighboursHitThickSnowThreeTimesInOnePass) {
    UpObstacle* snow = placeUp(4, 4, 2);
    placeRemoving(3, 4);
    placeRemoving(5, 4);
    placeRemoving(4, 3);
    // This neighbour has a removal type but no removal flag, and it still counts. Without it the
    // life would end at 0, not -1.
    placePiece(4, 5)->setRemType(remTypeMakeRow);
    snow->markRemove();
    EXPECT_TRUE(snow->getIsNeedRemove());
    EXPECT_EQ(user()->pendingScore, 300);
    EXPECT_EQ(snow->getLife(), -1);
}

// Which removals hit which obstacle: a removing neighbour, or a removing piece in its cell.
TEST_F(ObstacleTest, HitRulesByMode) {
    // The two flags are independent. Snow, for example, answers to neighbours and not to its own
    // cell, a cover the reverse, and a nest to neither.
    struct Case {
        int code;
        bool hitByNeighbour;
        bool hitByOwnPiece;
    };
    const Case cases[] = {
        {0, true, false},  {3, false, true}, {4, true, false},  {21, false, false},
        {6, true, false},  {7, true, false}, {8, true, false},  {9, false, true},
        {10, false, true}, {-2, false, false}, {11, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        for (bool own : {false, true}) {
            // Fresh grids keep the removing piece of the previous round out of this one. A piece
            // left at (6, 0) would count as a neighbour hit in the own-cell round.
            grids = BoardGrids{};
            user()->pendingScore = 0;
            UpObstacle* up = placeUp(6, 1, c.code);
            const int life = up->getLife();
            SushiSprite* piece = own ? placeRemoving(6, 1) : placeRemoving(6, 0);
            up->markRemove();
            const bool expected = own ? c.hitByOwnPiece : c.hitByNeighbour;
            // A drop in life is compared, not the removal mark, because a hit need not mark: the
            // snow block, code 4, goes from life 2 to 1 and stays. Codes without life start at 0
            // and must remain there.
            EXPECT_EQ(up->getLife() < life, expected) << (own ? "own cell" : "neighbour");
            if (own) {
                // The obstacle takes the hit in the piece's place, so the piece's flag is cleared.
                // When the obstacle's rule ignores its own cell, the flag must survive.
                EXPECT_EQ(piece->getIsNeedRemove(), !c.hitByOwnPiece) << "a hit spares the piece";
            }
        }
    }
}

// The corner (0, 0) has two sides outside the grid, which must be skipped and not indexed. The
// other two sides hold pieces that are not being removed, so life stays at 2.
TEST_F(ObstacleTest, NeighboursOffTheBoardAndRestingPiecesDoNotHit) {
    UpObstacle* snow = placeUp(0, 0, 1);
    placePiece(1, 0);
    placePiece(0, 1);
    snow->markRemove();
    EXPECT_EQ(snow->getLife(), 2);
    // With the registered board gone, even the removing neighbour added next cannot be found, and
    // the pass must end without a hit.
    MagicSSData::getInstance()->clear();
    placeRemoving(1, 0);
    snow->markRemove();
    EXPECT_EQ(snow->getLife(), 2) << "no board registered";
}

// The block is a two-stage obstacle. The first hit pays 400 and turns code 4 into code 3, with the
// life and score of a fresh cover, and fills the empty cell beneath with a piece. The cover then
// pays 1000, for 1400 in total.
TEST_F(ObstacleTest, SnowBlockBecomesACoverOverANewPiece) {
    UpObstacle* block = placeUp(2, 3, 4);
    placeRemoving(2, 2);
    block->markRemove();
    EXPECT_EQ(block->getImgIndex(), 3);
    EXPECT_EQ(block->getDisplayMode(), upObstacleSnowCover);
    EXPECT_EQ(block->getPicture(), "xue4.png");
    EXPECT_EQ(block->getLife(), 1);
    EXPECT_EQ(block->getMeScore(), 1000);
    EXPECT_FALSE(block->getIsNeedRemove());
    EXPECT_EQ(user()->pendingScore, 400);
    EXPECT_EQ(effectNames(), std::vector<std::string>{"xuecengzhakai"});

    SushiSprite* piece = grids.pieces[at(2, 3)];
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->getParent(), board);
    EXPECT_EQ(piece->getPosition(), block->getPosition());
    EXPECT_EQ(piece->getRow(), 2);
    EXPECT_EQ(piece->getCol(), 3);
    // The cell vector holds the column in x and the row in y, the reverse of the (row, column)
    // order used for the grid index.
    EXPECT_EQ(piece->getCellVec().x, 3);
    EXPECT_EQ(piece->getCellVec().y, 2);

    // The next removal of that piece takes the cover and spares the piece.
    piece->setIsNeedRemove(true);
    // The neighbour at (2, 2) is still flagged as removing here, but a cover ignores neighbours.
    // The second hit therefore comes from its own piece alone, and the total is exactly 1400.
    block->markRemove();
    EXPECT_TRUE(block->getIsNeedRemove());
    EXPECT_FALSE(piece->getIsNeedRemove());
    EXPECT_EQ(user()->pendingScore, 1400);
    block->remAudioShow();
    EXPECT_EQ(playedEffects(), std::vector<std::string>{"bingkuaipo.MP3"});
}

// The first neighbour opens the block for 400 and the second takes the new cover for 1000. The
// pass goes on by the block's neighbour rule although the obstacle is already a cover, which in a
// later pass would ignore neighbours.
TEST_F(ObstacleTest, SnowBlockWithTwoRemovingNeighboursLosesItsCoverInTheSamePass) {
    UpObstacle* block = placeUp(2, 3, 4);
    placeRemoving(1, 3);
    placeRemoving(3, 3);
    block->markRemove();
    EXPECT_EQ(block->getDisplayMode(), upObstacleSnowCover);
    EXPECT_TRUE(block->getIsNeedRemove());
    EXPECT_EQ(user()->pendingScore, 1400);
    EXPECT_NE(grids.pieces[at(2, 3)], nullptr);
}

// The block fills its cell when the cell is empty. An unchanged child count shows that no second
// piece was created and left on the board without a grid entry.
TEST_F(ObstacleTest, SnowBlockOverAPieceKeepsThatPiece) {
    UpObstacle* block = placeUp(5, 5, 4);
    SushiSprite* resident = placePiece(5, 5, 3);
    const size_t children = board->getChildrenCount();
    block->judgeRemoveOrChange();
    EXPECT_EQ(block->getDisplayMode(), upObstacleSnowCover);
    EXPECT_EQ(grids.pieces[at(5, 5)], resident);
    EXPECT_EQ(board->getChildrenCount(), children);
}

// Making a piece needs two things, each removed in turn: a parent layer to hold the node and a
// registered board to record it. The two cases log different messages.
TEST_F(ObstacleTest, SnowBlockOffTheSceneOrBoardMakesNoPiece) {
    UpObstacle* loose = UpObstacle::create(1, 1);
    loose->setImgIndex(4);
    loose->judgeRemoveOrChange();
    EXPECT_EQ(grids.pieces[at(1, 1)], nullptr);
    EXPECT_TRUE(logged("not on a board layer"));

    UpObstacle* block = placeUp(1, 2, 4);
    MagicSSData::getInstance()->clear();
    block->judgeRemoveOrChange();
    EXPECT_EQ(grids.pieces[at(1, 2)], nullptr);
    EXPECT_TRUE(logged("no board cell"));
}

// Index and life fall together: code 23 with three eggs becomes 22 with two. The label must follow
// while the number of counter nodes stays at one.
TEST_F(ObstacleTest, NestCountsItsEggsWithOneCounter) {
    UpObstacle* nest = placeUp(3, 3, 23);
    EXPECT_EQ(nest->getLife(), 3);
    EXPECT_EQ(counterText(nest), "3");
    ASSERT_EQ(counterNodes(nest), 1u);
    EXPECT_EQ(nest->getChildByName("Node")->getPosition(), eng::Vec2(-40, -40));

    // Never hit by removals around it or in its cell.
    placeRemoving(2, 3);
    placeRemoving(3, 3);
    nest->markRemove();
    EXPECT_EQ(nest->getLife(), 3);

    // An item's hit: one egg fewer.
    nest->judgeRemoveOrChange();
    EXPECT_EQ(nest->getImgIndex(), 22);
    EXPECT_EQ(nest->getLife(), 2);
    EXPECT_EQ(counterText(nest), "2");
    EXPECT_EQ(counterNodes(nest), 1u);
    EXPECT_EQ(user()->pendingScore, 400);
    EXPECT_EQ(effectNames(), std::vector<std::string>{"dangexiaochu-1"});

    // Eggs laid by the refill.
    nest->setLife(nest->getLife() - 1);
    // Setting the life does not by itself finish the change; this call brings the label and the
    // mark in line with it. A life below zero is raised to 0, so -2 shows as 0 and marks the nest.
    nest->judgeEggGetFly();
    EXPECT_EQ(counterText(nest), "1");
    EXPECT_FALSE(nest->getIsNeedRemove());
    nest->setLife(-2);
    nest->judgeEggGetFly();
    EXPECT_EQ(nest->getLife(), 0);
    EXPECT_EQ(counterText(nest), "0");
    EXPECT_TRUE(nest->getIsNeedRemove());
}

TEST_F(ObstacleTest, NestWithItsLastEggHitIsMarked) {
    UpObstacle* nest = placeUp(3, 3, 21);
    EXPECT_EQ(counterText(nest), "1");
    nest->judgeRemoveOrChange();
    EXPECT_TRUE(nest->getIsNeedRemove());
    // The index stays at 21 for an empty nest. Counting down once more would give 20, a code that
    // yields no mode.
    EXPECT_EQ(nest->getImgIndex(), 21);
}

TEST_F(ObstacleTest, SingleHitObstaclesGoWithTheirHit) {
    struct Case {
        int code;
        int points;
        std::vector<std::string> effects;
        std::vector<std::string> sound;
    };
    const Case cases[] = {
        {3, 1000, {"xuecengzhakai"}, {"bingkuaipo.MP3"}},
        {6, 0, {"dangexiaochu-1"}, {}},
        {7, 100, {"dangexiaochu-1"}, {}},
        {8, 200, {"dangexiaochu-1"}, {}},
        {9, 400, {"dangexiaochu-1"}, {}},
        {10, 100, {"dangexiaochu-1"}, {"gouwuchepo.MP3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // No frames run in this loop, so effect nodes of the previous case would still be alive.
        // The audio record and score also add up and are cleared for the exact comparisons below.
        effects->removeAllChildren();
        eng::AudioEngine::instance().clearCalls();
        user()->pendingScore = 0;
        UpObstacle* up = placeUp(0, 0, c.code);
        up->judgeRemoveOrChange();
        EXPECT_TRUE(up->getIsNeedRemove());
        EXPECT_EQ(up->getImgIndex(), c.code);
        EXPECT_EQ(user()->pendingScore, c.points);
        EXPECT_EQ(effectNames(), c.effects);
        up->remAudioShow();
        EXPECT_EQ(playedEffects(), c.sound);
    }
}

// Sparing a piece clears its removal flag but leaves its removal type, so whoever reads the type
// afterwards still finds remTypeMakeArea.
TEST_F(ObstacleTest, CartOverAPieceInARunSparesThePieceAndKeepsItsRemovalType) {
    UpObstacle* cart = placeUp(2, 2, 10);
    SushiSprite* piece = placeRemoving(2, 2);
    piece->setRemType(remTypeMakeArea);
    cart->markRemove();
    EXPECT_FALSE(piece->getIsNeedRemove());
    EXPECT_EQ(piece->getRemType(), remTypeMakeArea);
    EXPECT_TRUE(cart->getIsNeedRemove());
    EXPECT_EQ(user()->pendingScore, 100);

    // A removal type alone counts as being removed.
    UpObstacle* cover = placeUp(3, 3, 3);
    placePiece(3, 3)->setRemType(remTypeMakeColumn);
    cover->markRemove();
    EXPECT_TRUE(cover->getIsNeedRemove());
}

TEST_F(ObstacleTest, HitEffectsRemoveThemselvesAfterTheirAnimation) {
    // "xuecengzhakai" lasts 0.5 s, "dangexiaochu-1" 0.4 s.
    placeUp(0, 0, 3)->judgeRemoveOrChange();
    placeUp(0, 1, 7)->judgeRemoveOrChange();
    EXPECT_EQ(effectNames(), (std::vector<std::string>{"xuecengzhakai", "dangexiaochu-1"}));
    // Both effects outlive frame 26. The shorter goes in frame 27 and the longer in frame 33, six
    // frames apart, which is the 0.1 s between their lengths at 60 frames a second.
    step(26);
    EXPECT_EQ(effectNames(), (std::vector<std::string>{"xuecengzhakai", "dangexiaochu-1"}));
    step(1);
    EXPECT_EQ(effectNames(), std::vector<std::string>{"xuecengzhakai"});
    step(5);
    EXPECT_EQ(effectNames(), std::vector<std::string>{"xuecengzhakai"});
    step(1);
    EXPECT_TRUE(effectNames().empty());
}

// The effect is optional, while the mark and score are not. A missing effect layer must not stop
// the hit before they are set.
TEST_F(ObstacleTest, HitsWithoutAnEffectLayerStillCount) {
    UpObstacle* venom = placeUp(0, 0, 7);
    MagicSSData::getInstance()->clear();
    venom->judgeRemoveOrChange();
    EXPECT_TRUE(venom->getIsNeedRemove());
    EXPECT_EQ(user()->pendingScore, 100);
}

// ---- ice ----

TEST_F(ObstacleTest, IceCodesGiveLayersAndPicture) {
    struct Case {
        int code;
        int life;
        std::string picture;
        int zOrder;
    };
    // Ice life is the code plus one. Code 5 is stored as it stands but has no life, picture or
    // depth, unlike -1 below, which is refused and falls back to index 0.
    const Case cases[] = {
        {0, 1, "bing1.png", -10}, {1, 2, "bing2.png", -10}, {2, 3, "bing3.png", -10}, {5, 0, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        DownObstacle* ice = placeIce(1, 1, c.code);
        EXPECT_EQ(ice->getImgIndex(), c.code);
        EXPECT_EQ(static_cast<int>(ice->getDisplayMode()), c.code);
        EXPECT_EQ(ice->getLife(), c.life);
        EXPECT_EQ(ice->getMeScore(), 200);
        EXPECT_EQ(ice->getPicture(), c.picture);
        EXPECT_EQ(ice->getLocalZOrder(), c.zOrder);
    }
    DownObstacle* none = placeIce(1, 1, -1);
    EXPECT_EQ(none->getDisplayMode(), downObstacleNone);
    EXPECT_EQ(none->getImgIndex(), 0);
}

// Unlike a cover, ice lets the piece above it go, so each round needs a new piece in the cell. The
// last hit keeps the thinnest picture and sets the mark.
TEST_F(ObstacleTest, ThickIceGoesWithTheThirdRemovalOnIt) {
    DownObstacle* ice = placeIce(4, 4, 2);
    const std::string pictures[] = {"bing2.png", "bing1.png", "bing1.png"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        SushiSprite* piece = placeRemoving(4, 4);
        ice->markRemove();
        EXPECT_EQ(ice->getPicture(), pictures[i]);
        EXPECT_EQ(ice->getIsNeedRemove(), i == 2);
        EXPECT_TRUE(piece->getIsNeedRemove()) << "the piece on the ice still goes";
        EXPECT_EQ(effectNames().size(), static_cast<size_t>(i + 1));
    }
    EXPECT_EQ(ice->getImgIndex(), 0) << "every ice removal counts as goal 40";
    EXPECT_EQ(user()->pendingScore, 0) << "the ice pays through the piece";
    ice->remAudioShow();
    EXPECT_EQ(playedEffects(), std::vector<std::string>{"bingkuaipo.MP3"});
    EXPECT_EQ(effectNames(), (std::vector<std::string>{"bingzhakai", "bingzhakai", "bingzhakai"}));
}

// A removal type without the flag does not break ice from its own cell, although it is enough for
// an over-cell obstacle. An unknown code takes no mark and makes no sound.
TEST_F(ObstacleTest, IceIgnoresARemovalTypeAloneAndUnknownCodes) {
    DownObstacle* ice = placeIce(4, 4, 0);
    placePiece(4, 4)->setRemType(remTypeMakeRow);
    ice->markRemove();
    EXPECT_EQ(ice->getLife(), 1);
    EXPECT_FALSE(ice->getIsNeedRemove());

    DownObstacle* odd = placeIce(5, 5, 7);
    placeRemoving(5, 5);
    odd->markRemove();
    EXPECT_FALSE(odd->getIsNeedRemove());
    odd->remAudioShow();
    EXPECT_TRUE(playedEffects().empty());
}

// Thick ice has life 3. The flagged neighbour and the one with just a removal type cost one each,
// leaving 1, so this check accepts more than the ice's own-cell check does.
TEST_F(ObstacleTest, IceTakesOneHitPerRemovingNeighbour) {
    DownObstacle* ice = placeIce(4, 4, 2);
    placeRemoving(3, 4);
    placePiece(5, 4)->setRemType(remTypeMakeRow);
    placePiece(4, 3);  // resting: no hit
    placeRemoving(4, 4);  // the own cell is not a neighbour
    ice->aroundJudge();
    EXPECT_EQ(ice->getLife(), 1);
    EXPECT_FALSE(ice->getIsNeedRemove());
}

// Obstacles can count a goal of their own kind; the battle counts its goals itself.
TEST_F(ObstacleTest, ObstaclesCountTheFirstGoalOfTheirKind) {
    // Ice looks for goal 40 plus its index and snow for 20 plus its mode. The duplicate 20 shows
    // that counting stops at the first match, and the x entry must be passed over without
    // counting.
    setLevel({"0"}, {{"3", "5"}, {"40", "2"}, {"20", "4"}, {"20", "4"}, {"x", "1"}});
    std::vector<ConditionItem>& goals = user()->curLevelConfig->ConditionTable;
    EXPECT_TRUE(placeIce(1, 1, 0)->judgeCondition());
    EXPECT_TRUE(placeUp(2, 2, 0)->judgeCondition());  // snow: mode 0
    EXPECT_TRUE(placeUp(3, 3, 0)->judgeCondition());
    EXPECT_EQ(goals[1].progress, 1);
    EXPECT_EQ(goals[2].progress, 2);
    EXPECT_EQ(goals[3].progress, 0) << "only the first goal of the code";
    EXPECT_TRUE(placeIce(4, 4, 1)->judgeCondition()) << "no goal 41: nothing counted, still true";
    EXPECT_EQ(goals[0].progress + goals[4].progress, 0);
}

// ---- edges ----

TEST_F(ObstacleTest, EdgeCodesGivePictureOrNothing) {
    struct Case {
        int code;
        int mode;
        int imgIndex;
        std::string picture;
        int zOrder;
    };
    const Case cases[] = {
        {0, middleObstacleWallTop, 0, "shensuo0.png", 11},
        {1, middleObstacleWallLeft, 1, "shensuo.png", 11},
        {2, middleObstaclePortal, 2, "chuansongmen.png", 11},
        {7, 7, 7, "", 0},
        {19, 19, 19, "", 0},
        {-1, middleObstacleNone, 0, "", 0},
        {20, middleObstacleNone, 0, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        MiddleObstacle* edge = placeEdge(3, 3, edgeSlotLeft, c.code);
        EXPECT_EQ(static_cast<int>(edge->getDisplayMode()), c.mode);
        EXPECT_EQ(edge->getImgIndex(), c.imgIndex);
        EXPECT_EQ(edge->getPicture(), c.picture);
        EXPECT_EQ(edge->getLocalZOrder(), c.zOrder);
    }
    MiddleObstacle* wall = placeEdge(3, 3, edgeSlotUpper, 1);
    // A refused index leaves an edge that already has a look untouched; it does not reset it to
    // the empty state.
    wall->setImgIndex(25);
    EXPECT_EQ(wall->getImgIndex(), 1);
    EXPECT_EQ(wall->getPicture(), "shensuo.png");
}

}  // namespace
