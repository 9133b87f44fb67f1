#pragma once
// The board editor's side of the battle board. The battle hands the editor its live grids;
// the editor hands back four level tables: piece, ice and over-cell codes and the edge pairs
// (upper edge, left edge), 81 cells each in cell-index order, with the codes of the level
// tables.

#include <array>

#include "Data/BoardSize.h"
#include "Data/midcell.h"
#include "GameCore/BoardGrids.h"

class BoardTablesSource {
public:
    virtual ~BoardTablesSource() = default;

    virtual void setCellArray0(const DownObstacleGrid& downObstacles, const PieceGrid& pieces,
                               const UpObstacleGrid& upObstacles, const MiddleObstacleGrid& middleObstacles) = 0;

    virtual std::array<int, kBoardCells> pieceTable() const = 0;
    virtual std::array<int, kBoardCells> iceTable() const = 0;
    virtual std::array<int, kBoardCells> upTable() const = 0;
    virtual std::array<midcell, kBoardCells> edgeTable() const = 0;
};
