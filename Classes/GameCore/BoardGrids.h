#pragma once
// The live board: four parallel 81-cell grids in cell-index order (row * 9 + column, row 0
// at the bottom). The battle layer owns the struct; the nodes belong to the scene graph and
// a null entry means nothing is there. Registered with MagicSSData for the life of a battle.

#include <array>

#include "Data/BoardSize.h"

class SushiSprite;
class UpObstacle;
class DownObstacle;
class MiddleObstacle;

// The two edge slots of a cell. The upper edge is shared with the cell above (k + 9), the
// left edge with the cell to the left (k - 1), so every inner edge has exactly one slot.
enum EdgeSlot : int {
    edgeSlotUpper = 0,
    edgeSlotLeft = 1,
};

using PieceGrid = std::array<SushiSprite*, kBoardCells>;
using UpObstacleGrid = std::array<UpObstacle*, kBoardCells>;
using DownObstacleGrid = std::array<DownObstacle*, kBoardCells>;
using MiddleObstacleGrid = std::array<std::array<MiddleObstacle*, 2>, kBoardCells>;

struct BoardGrids {
    PieceGrid pieces{};
    UpObstacleGrid upObstacles{};
    DownObstacleGrid downObstacles{};
    MiddleObstacleGrid middleObstacles{};
};
