/*
 * Feeds each cell of the firing piece's row to the shared sweep, sparing the piece itself; a null
 * piece reaches nothing.
 */
#include "GameCore/HBoomSS.h"

#include "GameCore/SushiSprite.h"

std::vector<SushiSprite*> HBoomSS::boomFunction(SushiSprite* piece) {
    if (!piece) return {};
    return sweep(sweptCells(piece->getRow(), piece->getCol()), {piece});
}

std::vector<twoInt> HBoomSS::sweptCells(int row, int) {
    std::vector<twoInt> cells;
    for (int c = 0; c < kBoardCols; ++c) cells.push_back({row, c});
    return cells;
}
