/*
 * Reads the moving piece's picture index from the grid passed in, checking bounds before it
 * indexes.
 */
#include "GameCore/SelectWay.h"

#include "GameCore/BoardGeometry.h"
#include "GameCore/SushiSprite.h"

int SelectWay::getStageColor(const PieceGrid& pieces) const {
    if (!isInsideBoard(cellA)) return -1;
    const SushiSprite* piece = pieces[static_cast<size_t>(cellIndex(cellA))];
    return piece ? piece->getImgIndex() : -1;
}
