/*
 * Answers questions about the board by reading its grids at the time of the call. Reads go through
 * cellOf(), which turns a missing board or an outside cell into an empty value, so the helpers
 * above it need few checks of their own. Member queries pass the registered grids to these helpers
 * and the static ones pass the caller's, so both follow the same rules. Until registerBoard() has
 * been called, the member queries find nothing.
 */
#include "GameCore/MagicSSData.h"

#include "GameCore/BoardGeometry.h"
#include "GameCore/SushiSprite.h"
#include "GameCore/UpObstacle.h"

namespace {

// The pointer to member selects the grid, and the result is that grid's own element type: a null
// pointer for a piece or obstacle grid, an empty pair for the edge grid.
template <class Grid>
auto cellOf(const BoardGrids* grids, Grid BoardGrids::*grid, int row, int col)
    -> typename Grid::value_type {
    if (!grids || !isInsideBoard(row, col)) return {};
    return (grids->*grid)[static_cast<size_t>(cellIndex({row, col}))];
}

// The mode of the obstacle over a cell that also holds a piece; -1 (no mode) otherwise.
int modeOverPiece(const BoardGrids* grids, int row, int col) {
    const UpObstacle* up = cellOf(grids, &BoardGrids::upObstacles, row, col);
    if (!up || !cellOf(grids, &BoardGrids::pieces, row, col)) return upObstacleNoMode;
    return up->getDisplayMode();
}

bool isLockingMode(int mode) {
    switch (mode) {
    case upObstacleFurBallSmall:
    case upObstacleFurBallBig:
    case upObstacleCart:
    case upObstacleSnowCover: return true;
    default: return false;
    }
}

bool hasEdge(const BoardGrids* grids, int row, int col, EdgeSlot slot) {
    return cellOf(grids, &BoardGrids::middleObstacles, row, col)[static_cast<size_t>(slot)] != nullptr;
}

// A wall is looked up in one cell only: the upper slot of the lower cell or the left slot of the
// right-hand cell. Between (3, 4) and (4, 4) that is the upper slot of (3, 4); between (4, 4) and
// (4, 5) it is the left slot of (4, 5). Pieces that share neither row nor column have no wall
// between them.
bool wallBetween(const BoardGrids* grids, const SushiSprite* a, const SushiSprite* b) {
    if (!a || !b) return true;
    if (a->getCol() == b->getCol()) {
        const SushiSprite* lower = a->getRow() < b->getRow() ? a : b;
        if (hasEdge(grids, lower->getRow(), lower->getCol(), edgeSlotUpper)) return true;
    }
    if (a->getRow() == b->getRow()) {
        const SushiSprite* right = a->getCol() > b->getCol() ? a : b;
        return hasEdge(grids, right->getRow(), right->getCol(), edgeSlotLeft);
    }
    return false;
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
    // The slot is used as an index into the pair, so other values are turned away first.
    if (slot != edgeSlotUpper && slot != edgeSlotLeft) return nullptr;
    const auto pair = cellOf(grids_, &BoardGrids::middleObstacles, row, col);
    return pair[static_cast<size_t>(slot)];
}

bool MagicSSData::judgeSSInZA(int row, int col) const {
    // The board checks are needed here because upObstacleAt() also answers null for an outside
    // cell, which would otherwise pass as free.
    return grids_ && isInsideBoard(row, col) && !upObstacleAt(row, col);
}

bool MagicSSData::judgeSSInZANOMove(int row, int col) const {
    if (judgeSSInZA(row, col)) return true;
    const UpObstacle* up = upObstacleAt(row, col);
    if (!up) return false;
    // Reads the mode directly and not through modeOverPiece(), which reports no mode when the cell
    // holds no piece, as a cell about to be entered may not.
    const int mode = up->getDisplayMode();
    return mode == upObstacleFurBallSmall || mode == upObstacleFurBallBig;
}

bool MagicSSData::judgeSScanGo(int row, int col) const {
    const UpObstacle* up = upObstacleAt(row, col);
    // Tests the image index, where the neighbouring queries test the display mode.
    return up && up->getImgIndex() == upObstaclePassGap;
}

bool MagicSSData::judgeZACanSwap(int row, int col) const {
    return modeOverPiece(grids_, row, col) == upObstacleFurBallSmall;
}

bool MagicSSData::judgeZAOnSS(int row, int col) const { return isLockingMode(modeOverPiece(grids_, row, col)); }

bool MagicSSData::judgeZAOnSSNOMove(int row, int col) const {
    const int mode = modeOverPiece(grids_, row, col);
    // A subset of judgeZAOnSS(): fur balls are left out, so a piece under one cannot be swapped
    // but can fall.
    return mode == upObstacleCart || mode == upObstacleSnowCover;
}

bool MagicSSData::judgeMidObcOfTwoSS(const SushiSprite* a, const SushiSprite* b) const {
    return wallBetween(grids_, a, b);
}

bool MagicSSData::judgeMidObcOfLeft(int row, int col) const { return hasEdge(grids_, row, col, edgeSlotLeft); }

bool MagicSSData::judgeMidObcOfUp(int row, int col) const { return hasEdge(grids_, row, col, edgeSlotUpper); }

int MagicSSData::removingNeighbours(int row, int col) const {
    static constexpr twoInt kSteps[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};  // below, above, left, right
    int count = 0;
    for (const twoInt step : kSteps) {
        const SushiSprite* piece = pieceAt(row + step.row, col + step.col);
        // Neighbours off the board come back null and are not counted. A piece that is both marked
        // and carries a removal type counts once; a marked piece above and an armed bomb to the
        // left give 2.
        if (piece && (piece->getIsNeedRemove() || piece->getRemType() > 0)) ++count;
    }
    return count;
}

bool MagicSSData::judgeZACanSwap(const BoardGrids& grids, int row, int col) {
    return modeOverPiece(&grids, row, col) == upObstacleFurBallSmall;
}

bool MagicSSData::judgeZAOnSS(const BoardGrids& grids, int row, int col) {
    return isLockingMode(modeOverPiece(&grids, row, col));
}

bool MagicSSData::judgeMidObcOfTwoSS(const BoardGrids& grids, const SushiSprite* a, const SushiSprite* b) {
    return wallBetween(&grids, a, b);
}
