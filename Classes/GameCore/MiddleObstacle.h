#pragma once
// A wall or portal on the edge between two cells. Only its presence matters to the rules
// (MagicSSData answers them): any edge obstacle in a slot blocks that edge, whatever its
// code. It takes no hits and never moves.

#include "GameCore/BoardCodes.h"
#include "engine/core/Sprite.h"

class MiddleObstacle : public eng::Sprite {
public:
    // An edge node of the cell with no picture yet. Never null.
    static MiddleObstacle* create(int row, int col);

    virtual int getRow() const { return row; }
    virtual void setRow(int r) { row = r; }
    virtual int getCol() const { return col; }
    virtual void setCol(int c) { col = c; }
    virtual MiddleObstacleMode getDisplayMode() const { return displayMode; }

    // -1 and codes above 19 change nothing; 3-19 are stored and draw nothing.
    void setImgIndex(int code);
    int getImgIndex() const { return imgIndex; }
    void setDisplayMode(MiddleObstacleMode mode);

    static constexpr int kZOrder = 11;

protected:
    MiddleObstacle() = default;
    ~MiddleObstacle() override = default;

private:
    int row = 0;
    int col = 0;
    MiddleObstacleMode displayMode = middleObstacleNone;
    int imgIndex = 0;
};
