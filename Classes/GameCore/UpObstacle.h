#pragma once
// An obstacle over a board cell: snow in three strengths, the snow cover over a piece, the
// snow block, the egg nest with its counter, the egg obstacle, venom, the small and big fur
// balls, the cart, and the invisible markers (pea exit, pass gap, hole). It turns an
// over-cell code into its look, hits and points, decides which removals hit it, and steps
// down hit by hit; the board controller creates, moves and removes it.

#include "GameCore/BoardCodes.h"
#include "GameCore/BoardGeometry.h"
#include "engine/core/Ref.h"
#include "engine/core/Sprite.h"

namespace eng {
class Action;
namespace ui {
class Text;
}
}  // namespace eng

class UpObstacle : public eng::Sprite {
public:
    // An obstacle for the cell with no code and no picture yet. Never null.
    static UpObstacle* create(int row, int col);

    virtual int getRow() const { return row; }
    virtual void setRow(int r) { row = r; }
    virtual int getCol() const { return col; }
    virtual void setCol(int c) { col = c; }
    virtual int getLife() const { return life; }
    virtual void setLife(int l) { life = l; }
    virtual int getMeScore() const { return meScore; }
    virtual void setMeScore(int s) { meScore = s; }
    virtual bool getIsMoved() const { return isMoved; }
    virtual void setIsMoved(bool b) { isMoved = b; }
    virtual UpObstacleMode getDisplayMode() const { return displayMode; }
    virtual bool getIsNeedRemove() const { return isNeedRemove; }
    virtual void setIsNeedRemove(bool b) { isNeedRemove = b; }

    // The cell a fur ball moved to or was created in; (-1, -1) until then.
    CellPoint getCellVec() const { return cellVec; }
    void setCellVec(CellPoint p) { cellVec = p; }

    // Applies an over-cell code; -1 and 20 change nothing.
    void setImgIndex(int code);
    int getImgIndex() const { return imgIndex; }
    void setDisplayMode(UpObstacleMode mode);
    // The nest's egg counter; null for every other obstacle.
    eng::ui::Text* getCounterLabel() const { return counterLabel; }

    // The hit rule of the mode, once per chain check.
    void markRemove();
    // One hit per orthogonal neighbour whose piece is being removed or has a removal type.
    void aroundJudge();
    // One hit when the piece of the own cell is being removed; that piece stays.
    void midJUdge();
    // Counts one toward the first goal of the level whose code is the mode + 20; true.
    // The battle counts its goals itself.
    bool judgeCondition();
    // One hit: life down by one; a hit that leaves life at 0 or more pays meScore and
    // plays its effect, steps snow down, turns a snow block into a cover, or marks the
    // obstacle for removal.
    void judgeRemoveOrChange();
    void remEffectShow();
    void remAudioShow();
    // Refreshes a nest after an egg was laid from it and its life lowered.
    void judgeEggGetFly();
    // Puts a new piece under a snow block that turned into a cover.
    void judgeSnow1();
    // After the flight of the n-th light dot to the obstacle, `then` runs on it.
    void flyChange(float n, eng::Vec2 from, bool red, eng::Action* then, bool straight, float extraDelay);

    static constexpr int kZOrder = 10;

protected:
    UpObstacle() = default;
    ~UpObstacle() override = default;

private:
    void showNestCounter(int eggs);
    void shake();

    int row = 0;
    int col = 0;
    int life = 0;
    int meScore = 0;
    bool isMoved = false;
    UpObstacleMode displayMode = upObstacleNoMode;
    bool isNeedRemove = false;
    CellPoint cellVec{-1, -1};
    int imgIndex = 0;
    eng::ui::Text* counterLabel = nullptr;
    // The counter screen, kept so a nest that changes its egg count reuses it.
    eng::RefPtr<eng::Node> counterNode;
};
