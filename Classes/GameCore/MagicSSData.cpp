#include "GameCore/MagicSSData.h"

#include "GameCore/BoardGeometry.h"
#include "GameCore/SushiSprite.h"
#include "GameCore/UpObstacle.h"

namespace {

template <class Grid>
auto cellOf(const BoardGrids* grids, Grid BoardGrids::*grid, int row, int col)
    -> typename Grid::value_type {
    if (!grids || !isInsideBoard(row, col)) return {};
    return (grids->*grid)[static_cast<size_t>(cellIndex({row, col}))];
}

}  // namespace

MagicSSData* MagicSSData::getInstance() {
    static MagicSSData* instance = new MagicSSData();
    return instance;
}

void MagicSSData::registerBoard(BoardGrids* grids, eng::Node* effectLayer) {
    grids_ = grids;
    effectLayer_ = effectLayer;
}

void MagicSSData::clear() {
    grids_ = nullptr;
    effectLayer_ = nullptr;
}

SushiSprite* MagicSSData::pieceAt(int row, int col) const {
    return cellOf(grids_, &BoardGrids::pieces, row, col);
}

UpObstacle* MagicSSData::upObstacleAt(int row, int col) const {
    return cellOf(grids_, &BoardGrids::upObstacles, row, col);
}

DownObstacle* MagicSSData::downObstacleAt(int row, int col) const {
    return cellOf(grids_, &BoardGrids::downObstacles, row, col);
}

MiddleObstacle* MagicSSData::middleObstacleAt(int row, int col, EdgeSlot slot) const {
    if (slot != edgeSlotUpper && slot != edgeSlotLeft) return nullptr;
    const auto pair = cellOf(grids_, &BoardGrids::middleObstacles, row, col);
    return pair[static_cast<size_t>(slot)];
}

bool MagicSSData::judgeSSInZA(int row, int col) const {
    return grids_ && isInsideBoard(row, col) && !upObstacleAt(row, col);
}

bool MagicSSData::judgeSSInZANOMove(int row, int col) const {
    if (judgeSSInZA(row, col)) return true;
    const UpObstacle* up = upObstacleAt(row, col);
    if (!up) return false;
    const int mode = up->getDisplayMode();
    return mode == upObstacleFurBallSmall || mode == upObstacleFurBallBig;
}

bool MagicSSData::judgeSScanGo(int row, int col) const {
    const UpObstacle* up = upObstacleAt(row, col);
    return up && up->getImgIndex() == upObstaclePassGap;
}

int MagicSSData::modeOverPiece(int row, int col) const {
    const UpObstacle* up = upObstacleAt(row, col);
    if (!up || !pieceAt(row, col)) return upObstacleNoMode;
    return up->getDisplayMode();
}

bool MagicSSData::judgeZACanSwap(int row, int col) const {
    return modeOverPiece(row, col) == upObstacleFurBallSmall;
}

bool MagicSSData::judgeZAOnSS(int row, int col) const {
    switch (modeOverPiece(row, col)) {
    case upObstacleFurBallSmall:
    case upObstacleFurBallBig:
    case upObstacleCart:
    case upObstacleSnowCover: return true;
    default: return false;
    }
}

bool MagicSSData::judgeZAOnSSNOMove(int row, int col) const {
    const int mode = modeOverPiece(row, col);
    return mode == upObstacleCart || mode == upObstacleSnowCover;
}

bool MagicSSData::judgeMidObcOfTwoSS(const SushiSprite* a, const SushiSprite* b) const {
    if (!a || !b) return true;
    if (a->getCol() == b->getCol()) {
        const SushiSprite* lower = a->getRow() < b->getRow() ? a : b;
        if (judgeMidObcOfUp(lower->getRow(), lower->getCol())) return true;
    }
    if (a->getRow() == b->getRow()) {
        const SushiSprite* right = a->getCol() > b->getCol() ? a : b;
        return judgeMidObcOfLeft(right->getRow(), right->getCol());
    }
    return false;
}

bool MagicSSData::judgeMidObcOfLeft(int row, int col) const {
    return middleObstacleAt(row, col, edgeSlotLeft) != nullptr;
}

bool MagicSSData::judgeMidObcOfUp(int row, int col) const {
    return middleObstacleAt(row, col, edgeSlotUpper) != nullptr;
}
