/*
 * Turns hits on a cell's ice into a thinner look or a removal mark. midJUdge and aroundJudge read
 * the neighbouring board state through MagicSSData, and their hits all go through
 * judgeRemoveOrChange. The node never takes itself off the board here; it only raises
 * isNeedRemove.
 */
#include "GameCore/DownObstacle.h"

#include <string>

#include "Data/AudioManager.h"
#include "Data/UserData.h"
#include "GameCore/BoardEffects.h"
#include "GameCore/BoardSounds.h"
#include "GameCore/MagicSSData.h"
#include "GameCore/SushiSprite.h"
#include "GameCore/boardPictureTable.h"

namespace {

constexpr const char* kIceBurst = "bingzhakai";

}  // namespace

DownObstacle* DownObstacle::create(int row, int col) {
    auto* ice = new DownObstacle();
    ice->row = row;
    ice->col = col;
    ice->init();
    ice->autorelease();
    return ice;
}

void DownObstacle::setImgIndex(int code) {
    if (code == downObstacleNone) return;
    imgIndex = code;
    setDisplayMode(static_cast<DownObstacleMode>(code));
}

void DownObstacle::setDisplayMode(DownObstacleMode mode) {
    displayMode = mode;
    const std::optional<int> layers = iceLife(mode);
    if (!layers) return;
    meScore = kIceScore;
    setLocalZOrder(kZOrder);
    life = *layers;
    // The picture is looked up by imgIndex, not by mode, which is why setImgIndex stores the code
    // before it calls this method.
    setPicture(std::string(icePictures[imgIndex]));
}

void DownObstacle::markRemove() {
    if (isIce()) midJUdge();
}

void DownObstacle::midJUdge() {
    const SushiSprite* piece = MagicSSData::getInstance()->pieceAt(row, col);
    if (piece && piece->getIsNeedRemove()) judgeRemoveOrChange();
}

void DownObstacle::aroundJudge() {
    for (int hits = MagicSSData::getInstance()->removingNeighbours(row, col); hits > 0; --hits) {
        judgeRemoveOrChange();
    }
}

bool DownObstacle::judgeCondition() {
    const int code = goalIce + static_cast<int>(displayMode);
    if (ConditionItem* goal = UserData::getInstance()->firstGoalOfCode(code)) ++goal->progress;
    return true;
}

void DownObstacle::judgeRemoveOrChange() {
    --life;
    stopAllActions();
    remEffectShow();
    if (life < 1) {
        isNeedRemove = true;
    } else {
        // Going one code down also resets life from iceLife, so the table and not the decrement
        // above has the last word on the layers left.
        setImgIndex(imgIndex - 1);
    }
}

void DownObstacle::remEffectShow() {
    if (!isIce()) return;
    // No remover is passed, so the burst's removal wait runs on the burst itself and does not
    // depend on the ice's own actions.
    playBoardEffect(kIceBurst, MagicSSData::getInstance()->getEffectLayer(), false, getPosition());
}

void DownObstacle::remAudioShow() {
    const std::string_view sound = iceRemoveSound(displayMode);
    if (!sound.empty()) AudioManager::getInstance()->PlaySound(std::string(sound), false);
}

void DownObstacle::flyChange(float n, eng::Vec2 from, bool red, eng::Action* then, bool straight, float extraDelay) {
    runAction(flightSequence(this, n, from, red, straight, extraDelay, then));
}
