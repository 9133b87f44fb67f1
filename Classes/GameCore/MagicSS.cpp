/*
 * Turns a list of cells into hits on obstacles and a list of reached pieces. A derived pattern
 * builds its cells and hands them to sweep(), which first hits the obstacles there and then lets
 * piecesReached() pick the pieces. The constructor takes the grids from MagicSSData, so the board
 * has to be registered before a pattern is made.
 */
#include "GameCore/MagicSS.h"

#include <algorithm>

#include "GameCore/BoardGeometry.h"
#include "GameCore/MagicSSData.h"
#include "GameCore/SushiSprite.h"
#include "GameCore/UpObstacle.h"
#include "engine/core/Director.h"

namespace {

std::vector<twoInt> onBoard(std::initializer_list<twoInt> cells) {
    std::vector<twoInt> out;
    for (const twoInt cell : cells) {
        if (isInsideBoard(cell)) out.push_back(cell);
    }
    return out;
}

}  // namespace

MagicSS::MagicSS() : grids(MagicSSData::getInstance()->getGrids()) {}

void MagicSS::setTable(BoardGrids* table) {
    MagicSSData* registry = MagicSSData::getInstance();
    // registerBoard() overwrites both pointers, so the current effect layer is handed back in;
    // otherwise setting the table would drop it.
    registry->registerBoard(table, registry->getEffectLayer());
    grids = table;
}

void MagicSS::setEffectLayer(eng::Node* layer) {
    MagicSSData* registry = MagicSSData::getInstance();
    registry->registerBoard(registry->getGrids(), layer);
}

std::vector<SushiSprite*> MagicSS::boomFunction(SushiSprite*) { return {}; }

std::vector<SushiSprite*> MagicSS::boomFunction(SushiSprite*, SushiSprite*) { return {}; }

// Cells off the board are dropped, so the list can be shorter: for (0, 0) it is (1, 0), (2, 0),
// (0, 1), (1, 1), (0, 2).
std::vector<twoInt> MagicSS::GetAllExplodeID(int row, int col) {
    return onBoard({{row - 1, col - 1},
                    {row, col - 1},
                    {row + 1, col - 1},
                    {row - 2, col},
                    {row - 1, col},
                    {row + 1, col},
                    {row + 2, col},
                    {row - 1, col + 1},
                    {row, col + 1},
                    {row + 1, col + 1},
                    {row, col + 2},
                    {row, col - 2}});
}

std::vector<twoInt> MagicSS::Get33ExplodeID(int row, int col) {
    return onBoard({{row - 1, col - 1},
                    {row, col - 1},
                    {row + 1, col - 1},
                    {row - 1, col},
                    {row + 1, col},
                    {row - 1, col + 1},
                    {row, col + 1},
                    {row + 1, col + 1}});
}

const std::vector<twoInt>& MagicSS::allCells() {
    // Built on the first call and kept, so the returned reference stays valid.
    static const std::vector<twoInt> cells = [] {
        std::vector<twoInt> out;
        for (int k = 0; k < kBoardCells; ++k) out.push_back(cellOfIndex(k));
        return out;
    }();
    return cells;
}

// Null answers false, which lets markRemove() ask about a partner that is not there.
bool MagicSS::isNotSSNornal(const SushiSprite* piece) { return piece && piece->getDisplayMode() == displayPea; }

eng::Vec2 MagicSS::positionOfItem(const SushiSprite* piece) {
    return cellCentre({piece->getRow(), piece->getCol()}, SushiSprite::getContentWidth(),
                      eng::Director::instance().getWinSize());
}

std::vector<SushiSprite*> MagicSS::piecesReached(const PieceGrid& pieces, const std::vector<twoInt>& cells,
                                                 std::initializer_list<const SushiSprite*> spared) {
    std::vector<SushiSprite*> reached;
    for (const twoInt cell : cells) {
        if (!isInsideBoard(cell)) continue;
        SushiSprite* piece = pieces[static_cast<size_t>(cellIndex(cell))];
        // A firing piece is marked before its blast is computed, so skipping marked pieces keeps a
        // chain from coming back to it.
        if (!piece || isNotSSNornal(piece) || piece->getIsNeedRemove()) continue;
        if (std::find(spared.begin(), spared.end(), piece) != spared.end()) continue;
        // The linear search keeps the visiting order, which a set would lose; cross lists do
        // repeat a cell.
        if (std::find(reached.begin(), reached.end(), piece) != reached.end()) continue;
        reached.push_back(piece);
    }
    return reached;
}

std::vector<SushiSprite*> MagicSS::sweep(const std::vector<twoInt>& cells,
                                         std::initializer_list<const SushiSprite*> spared) {
    if (!grids) return {};
    // A hit never changes a piece, so the obstacles may all take theirs before the reach
    // is read.
    for (const twoInt cell : cells) {
        if (!isInsideBoard(cell)) continue;
        // The grid is read again on each visit, so a repeated cell meets whatever the earlier hit
        // left there.
        UpObstacle* up = grids->upObstacles[static_cast<size_t>(cellIndex(cell))];
        if (up && upObstacleRule(up->getDisplayMode(), up->getImgIndex()).hitByBlasts) up->judgeRemoveOrChange();
    }
    return piecesReached(grids->pieces, cells, spared);
}
