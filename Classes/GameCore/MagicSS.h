#pragma once
// A special piece's blast: the base of the patterns that compute which pieces a firing
// reaches. A pattern hits the over-cell obstacles a blast can damage and returns the
// pieces it reaches in its visiting order; it removes nothing (MagicSSControl marks and
// scores). One pattern object is made per firing and keeps the board of that moment.
//
// The cell lists and the reach of a sweep are pure functions over the grids, so they can
// be asked without firing anything. Main thread only.

#include <initializer_list>
#include <vector>

#include "Data/twoInt.h"
#include "GameCore/BoardGrids.h"
#include "engine/core/Types.h"

namespace eng {
class Node;
}

class MagicSS {
public:
    // Takes the board registered with MagicSSData; a pattern without one reaches nothing.
    MagicSS();
    virtual ~MagicSS() = default;

    // Register the battle's grids and effect layer with MagicSSData.
    virtual void setTable(BoardGrids* grids);
    virtual void setEffectLayer(eng::Node* layer);
    // The base patterns reach nothing.
    virtual std::vector<SushiSprite*> boomFunction(SushiSprite* piece);
    virtual std::vector<SushiSprite*> boomFunction(SushiSprite* piece, SushiSprite* partner);

    // The 12 cells within two steps of a cell (Manhattan distance 1 or 2), on the board.
    static std::vector<twoInt> GetAllExplodeID(int row, int col);
    // The 8 cells around a cell, on the board.
    static std::vector<twoInt> Get33ExplodeID(int row, int col);
    // Every cell, in index order.
    static const std::vector<twoInt>& allCells();
    // A pea, which no blast takes.
    static bool isNotSSNornal(const SushiSprite* piece);
    // The centre of the piece's cell on the current screen.
    static eng::Vec2 positionOfItem(const SushiSprite* piece);

    // The pieces a sweep over `cells` takes, in visiting order and each once: every piece
    // but the spared ones, the peas and those already marked for removal.
    static std::vector<SushiSprite*> piecesReached(const PieceGrid& pieces, const std::vector<twoInt>& cells,
                                                   std::initializer_list<const SushiSprite*> spared);

protected:
    // Visits the cells in order: an obstacle that blasts damage takes one hit per visit, so
    // a cell visited twice is hit twice. Then answers the pieces reached.
    std::vector<SushiSprite*> sweep(const std::vector<twoInt>& cells, std::initializer_list<const SushiSprite*> spared);

    BoardGrids* grids = nullptr;
};
