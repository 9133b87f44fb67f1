/*
 * Blasts the cells around the piece's own row and column; a null piece reaches nothing.
 */
#include "GameCore/aroundBoomSS.h"

#include "GameCore/SushiSprite.h"

std::vector<SushiSprite*> aroundBoomSS::boomFunction(SushiSprite* piece) {
    if (!piece) return {};
    piece->setIsNeedRemove(true);
    return sweep(sweptCells(piece->getRow(), piece->getCol()), {piece});
}
