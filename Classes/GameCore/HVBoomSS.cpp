/*
 * Joins the column's cells and the row's cells into one list for a single sweep, which spares the
 * firing piece and returns each reached piece once.
 */
#include "GameCore/HVBoomSS.h"

#include "GameCore/HBoomSS.h"
#include "GameCore/SushiSprite.h"
#include "GameCore/VBoomSS.h"

std::vector<SushiSprite*> HVBoomSS::boomFunction(SushiSprite* piece) {
    if (!piece) return {};
    return sweep(sweptCells(piece->getRow(), piece->getCol()), {piece});
}

std::vector<twoInt> HVBoomSS::sweptCells(int row, int col) {
    std::vector<twoInt> cells = VBoomSS::sweptCells(row, col);
    const std::vector<twoInt> across = HBoomSS::sweptCells(row, col);
    cells.insert(cells.end(), across.begin(), across.end());
    return cells;
}
