/*
 * Fires a column blast by handing the cells of the piece's column, from row 0 up, to sweep; a null
 * piece gives an empty list.
 */
#include "GameCore/VBoomSS.h"

#include "GameCore/SushiSprite.h"

std::vector<SushiSprite*> VBoomSS::boomFunction(SushiSprite* piece) {
    if (!piece) return {};
    return sweep(sweptCells(piece->getRow(), piece->getCol()), {piece});
}

std::vector<twoInt> VBoomSS::sweptCells(int, int col) {
    std::vector<twoInt> cells;
    for (int r = 0; r < kBoardRows; ++r) cells.push_back({r, col});
    return cells;
}
