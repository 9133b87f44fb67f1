// The battle layer's gravity, portals and refill.

#include "GameCore/PlayLayer.h"
#include "GameCore/UpObstacle.h"

// Holds small helpers for falling pieces: a guarded table of marked cells, the choice of end
// point, and the test for an open column above a cell; the vacancy fill itself does nothing.
void PlayLayer::fillVacancies(bool) {}

void PlayLayer::initVirObcArr() { virObcArr.fill(0); }

void PlayLayer::setVirObcArr(int index) {
    if (isCellIndex(index)) virObcArr[static_cast<size_t>(index)] = 1;
}

int PlayLayer::getVirObcArr(int index) const { return isCellIndex(index) ? virObcArr[static_cast<size_t>(index)] : 0; }

eng::Vec2 PlayLayer::judgeEndFillPoint(int row, int col, eng::Vec2 point) const {
    return buildingBoard ? positionOfItem(row, col) : point;
}

// Scans from the cell itself to the last row; x is the column and y the row. A piece or any
// obstacle other than the three listed modes blocks it. A column off the board gives false.
bool PlayLayer::judgeIsTop(CellPoint cell) const {
    if (cell.x < 0 || cell.x >= kBoardCols) return false;
    for (int row = cell.y; row < kBoardRows; ++row) {
        const auto k = static_cast<size_t>(cellIndex({row, cell.x}));
        if (pieces[k]) return false;
        const UpObstacle* up = upObstacles[k];
        if (!up) continue;
        const int mode = up->getDisplayMode();
        if (mode != upObstaclePassGap && mode != upObstacleFurBallSmall && mode != upObstacleFurBallBig) return false;
    }
    return true;
}
