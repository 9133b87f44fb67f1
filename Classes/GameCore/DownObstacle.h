#pragma once
// Ice under the piece of a cell, one to three layers. It loses a layer each time the piece
// on it is removed and goes with its last layer; its points reach the score through the
// removal value of the piece on it, not when it is hit.

#include "GameCore/BoardCodes.h"
#include "engine/core/Sprite.h"

namespace eng {
class Action;
}

class DownObstacle : public eng::Sprite {
public:
    // Ice for the cell with no code and no picture yet. Never null.
    static DownObstacle* create(int row, int col);

    virtual int getRow() const { return row; }
    virtual void setRow(int r) { row = r; }
    virtual int getCol() const { return col; }
    virtual void setCol(int c) { col = c; }
    virtual int getMeScore() const { return meScore; }
    virtual void setMeScore(int s) { meScore = s; }
    virtual int getLife() const { return life; }
    virtual void setLife(int l) { life = l; }
    virtual DownObstacleMode getDisplayMode() const { return displayMode; }
    virtual bool getIsNeedRemove() const { return isNeedRemove; }
    virtual void setIsNeedRemove(bool b) { isNeedRemove = b; }

    // Any code but -1 is stored and becomes the mode; codes other than 0-2 show nothing.
    void setImgIndex(int code);
    int getImgIndex() const { return imgIndex; }
    void setDisplayMode(DownObstacleMode mode);

    // The own-cell rule, once per chain check, for ice 0-2.
    void markRemove();
    // One hit when the piece on the ice is being removed (a removal type alone is not).
    void midJUdge();
    // One hit per orthogonal neighbour whose piece is being removed or has a removal type.
    void aroundJudge();
    // Counts one toward the first goal of the level whose code is the mode + 40; true.
    // The battle counts its goals itself.
    bool judgeCondition();
    // One hit: a layer less, or marked for removal with the last one.
    void judgeRemoveOrChange();
    void remEffectShow();
    void remAudioShow();
    // After the flight of the n-th light dot to the ice, `then` runs on it.
    void flyChange(float n, eng::Vec2 from, bool red, eng::Action* then, bool straight, float extraDelay);

    static constexpr int kZOrder = -10;

protected:
    DownObstacle() = default;
    ~DownObstacle() override = default;

private:
    bool isIce() const { return iceLife(displayMode).has_value(); }

    int row = 0;
    int col = 0;
    int meScore = kIceScore;
    int life = 0;
    DownObstacleMode displayMode = downObstacleNone;
    bool isNeedRemove = false;
    int imgIndex = 0;
};
