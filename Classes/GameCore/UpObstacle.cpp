/*
 * Runs the obstacles that lie over board cells, from code to look and from hit to removal mark.
 * setImgIndex turns a code into a mode, and setDisplayMode loads that mode's life, points and
 * picture. In a chain check markRemove picks the hit rule, and both rules end in
 * judgeRemoveOrChange, which spends life, pays points into UserData and either lowers the code by
 * one or raises isNeedRemove. Neighbours, pieces and the grid are reached through MagicSSData.
 */
#include "GameCore/UpObstacle.h"

#include <string>

#include "Data/AudioManager.h"
#include "Data/UserData.h"
#include "GameCore/BoardEffects.h"
#include "GameCore/BoardSounds.h"
#include "GameCore/MagicSSData.h"
#include "GameCore/SushiSprite.h"
#include "GameCore/boardPictureTable.h"
#include "engine/core/Log.h"
#include "engine/actions/RotateTo.h"
#include "engine/actions/Sequence.h"
#include "engine/ui/Find.h"
#include "engine/ui/ScreenLoader.h"
#include "engine/ui/Text.h"

namespace {

constexpr const char* kNestScreen = "Node.csb";
constexpr const char* kNestCounter = "Text_1";
constexpr const char* kVenomSkeleton = "jingzhiguodong";
constexpr const char* kSnowBurst = "xuecengzhakai";
constexpr const char* kSingleBurst = "dangexiaochu-1";
const eng::Vec2 kNestCounterOffset{-40, -40};
constexpr float kLookScale = 0.95f;

}  // namespace

// Life starts at 0 without a mode, so a hit before setImgIndex brings life to -1 and has no other
// effect.
UpObstacle* UpObstacle::create(int row, int col) {
    auto* obstacle = new UpObstacle();
    obstacle->row = row;
    obstacle->col = col;
    obstacle->init();
    obstacle->autorelease();
    return obstacle;
}

void UpObstacle::setImgIndex(int code) {
    const std::optional<UpObstacleMode> mode = upObstacleModeOfCode(code);
    if (!mode) return;
    // Stored first, because the picture and the egg count are taken from it.
    imgIndex = code;
    setDisplayMode(*mode);
}

void UpObstacle::setDisplayMode(UpObstacleMode mode) {
    displayMode = mode;
    // These markers leave with an empty picture and keep the life, points and z-order they had.
    if (mode == upObstacleDropExit || mode == upObstaclePassGap || mode == upObstacleBlocked) {
        setPicture("");
        return;
    }
    if (mode < upObstacleSnow1 || mode > upObstacleCart) return;

    const UpObstacleRule rule = upObstacleRule(mode, imgIndex);
    // A life given by the rule replaces the one counted down by hits, so stepping to a lower code
    // can restart the count.
    if (rule.life) life = *rule.life;
    if (rule.meScore) meScore = *rule.meScore;
    setLocalZOrder(kZOrder);
    switch (mode) {
    case upObstacleSnow1:
    case upObstacleSnow2:
    case upObstacleSnow3:
    case upObstacleFurBallSmall:
    case upObstacleFurBallBig:
        removeAllChildren();
        setPicture(std::string(upObstaclePictures[imgIndex]));
        break;
    case upObstacleNest:
        // The children are left in place so that an existing counter can be reused. The egg count
        // is the code's distance from kNestCodeBase: three above it shows 3.
        setPicture("");
        showNestCounter(imgIndex - kNestCodeBase);
        break;
    case upObstacleVenom: {
        removeAllChildren();
        setPicture("");
        const float w = SushiSprite::getContentWidth();
        setContentSize(eng::Size(w, w));
        addLoopingLook(kVenomSkeleton, this, kLookScale);
        break;
    }
    default: setPicture(std::string(upObstaclePictures[imgIndex])); break;
    }
}

void UpObstacle::showNestCounter(int eggs) {
    // One counter per nest: a nest whose egg count changes keeps the one it shows.
    if (!counterNode || counterNode->getParent() != this) {
        counterNode = eng::ui::ScreenLoader::createNode(kNestScreen);
        counterLabel = nullptr;
        if (!counterNode) return;
        counterNode->setPosition(kNestCounterOffset);
        addChild(counterNode.get());
        counterLabel = eng::ui::find<eng::ui::Text>(counterNode.get(), kNestCounter);
    }
    if (counterLabel) counterLabel->setString(std::to_string(eggs));
}

void UpObstacle::markRemove() {
    switch (upObstacleRule(displayMode, imgIndex).hitBy) {
    case ObstacleHit::neighbourRemoval: aroundJudge(); break;
    case ObstacleHit::ownCellRemoval: midJUdge(); break;
    case ObstacleHit::never: break;
    }
}

// Two removed neighbours cost two lives in one check. Hits beyond the last life have no effect:
// from life 1, three hits pay once.
void UpObstacle::aroundJudge() {
    // A hit never changes a neighbour's marks, so counting first gives the same hits.
    for (int hits = MagicSSData::getInstance()->removingNeighbours(row, col); hits > 0; --hits) {
        judgeRemoveOrChange();
    }
}

bool UpObstacle::judgeCondition() {
    const int code = goalUpObstacle + static_cast<int>(displayMode);
    if (ConditionItem* goal = UserData::getInstance()->firstGoalOfCode(code)) ++goal->progress;
    return true;
}

void UpObstacle::midJUdge() {
    SushiSprite* piece = MagicSSData::getInstance()->pieceAt(row, col);
    if (!piece || !(piece->getIsNeedRemove() || piece->getRemType() > 0)) return;
    // Clearing the mark is what keeps the piece; its removal type is left as it was.
    piece->setIsNeedRemove(false);
    judgeRemoveOrChange();
}

void UpObstacle::judgeRemoveOrChange() {
    --life;
    if (life < 0) return;
    // Paid before remEffectShow, which may step plain snow down and load the lower code's meScore.
    UserData::getInstance()->pendingScore += meScore;
    remEffectShow();
    if (displayMode == upObstacleSnowBlock) {
        setImgIndex(imgIndex - 1);
        judgeSnow1();
    } else if (displayMode >= upObstacleSnowCover) {
        if (life >= 1) {
            setImgIndex(imgIndex - 1);  // a nest hit by an item shows one egg fewer
        } else {
            isNeedRemove = true;
        }
    }
}

void UpObstacle::shake() {
    // Ends a shake still running so that rotations do not overlap; other actions of the obstacle,
    // such as a flight, end with it.
    stopAllActions();
    runAction(eng::Sequence::create(
        {eng::RotateTo::create(0.1f, 10), eng::RotateTo::create(0.1f, -10), eng::RotateTo::create(0.1f, 0)}));
}

// Besides playing effects, this changes the state of plain snow, and it expects life to be lowered
// already. With 2 lives left the snow takes the next lower code; with 0 it is marked for removal.
void UpObstacle::remEffectShow() {
    eng::Node* layer = MagicSSData::getInstance()->getEffectLayer();
    if (displayMode == upObstacleSnowCover || displayMode == upObstacleSnowBlock) {
        playBoardEffect(kSnowBurst, layer, false, getPosition());
        return;
    }
    if (displayMode >= upObstacleSnow1 && displayMode <= upObstacleSnow3) {
        if (life < 1 && !isNeedRemove) {
            // Spent snow counts as the thinnest snow, whatever it started as.
            displayMode = upObstacleSnow1;
            isNeedRemove = true;
        }
        if (life >= 1) setImgIndex(imgIndex - 1);
        shake();
    }
    if (displayMode > upObstacleSnowBlock) playBoardEffect(kSingleBurst, layer, false, getPosition());
}

void UpObstacle::remAudioShow() {
    const std::string_view sound = upObstacleRemoveSound(displayMode);
    if (!sound.empty()) AudioManager::getInstance()->PlaySound(std::string(sound), false);
}

// The caller lowers life first. A life of 2 shows 2, while 0 or -1 shows 0 and marks the nest for
// removal.
void UpObstacle::judgeEggGetFly() {
    if (life < 1) life = 0;
    if (counterLabel) counterLabel->setString(std::to_string(life));
    if (life == 0 && !isNeedRemove) isNeedRemove = true;
}

void UpObstacle::judgeSnow1() {
    BoardGrids* grids = MagicSSData::getInstance()->getGrids();
    if (!grids || !isInsideBoard(row, col)) {
        eng::log("UpObstacle: no board cell at %d,%d for the piece under the snow", row, col);
        return;
    }
    SushiSprite*& slot = grids->pieces[static_cast<size_t>(cellIndex({row, col}))];
    // A piece already there stays: the cover now lies over it.
    if (slot) return;
    if (!getParent()) {
        eng::log("UpObstacle: not on a board layer; no piece under the snow at %d,%d", row, col);
        return;
    }
    // Created only after the tests above, since SushiSprite::create advances the pea counters even
    // for a piece that is not used.
    SushiSprite* piece = SushiSprite::create(row, col);
    piece->setPosition(getPosition());
    piece->setRow(row);
    piece->setCol(col);
    // The piece starts in its own cell; the default (-1, -1) would declare it as entering from
    // above.
    piece->setCellVec(toCellPoint({row, col}));
    getParent()->addChild(piece);
    slot = piece;
}

void UpObstacle::flyChange(float n, eng::Vec2 from, bool red, eng::Action* then, bool straight, float extraDelay) {
    runAction(flightSequence(this, n, from, red, straight, extraDelay, then));
}
