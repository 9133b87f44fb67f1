#pragma once
// The registry through which board elements reach the live board without a pointer to
// the battle layer: the board grids and the layer that receives blast and score effects.
// Nothing is owned. The battle layer registers its board when it sets up and clears the
// registry when it goes, so nothing reads the grids of a scene that is gone; readers ask
// the registry at call time instead of keeping copies.
//
// Every cell read is bounds-checked: a cell off the board, or any cell while no board is
// registered, holds nothing, and every rule query answers false for it.
// Main thread only.

#include "GameCore/BoardGrids.h"

namespace eng {
class Node;
}

class MagicSSData {
public:
    static MagicSSData* getInstance();

    // A later battle's registration replaces the earlier one.
    void registerBoard(BoardGrids* grids, eng::Node* effectLayer);
    void clear();

    BoardGrids* getGrids() const { return grids_; }
    eng::Node* getEffectLayer() const { return effectLayer_; }

    SushiSprite* pieceAt(int row, int col) const;
    UpObstacle* upObstacleAt(int row, int col) const;
    DownObstacle* downObstacleAt(int row, int col) const;
    MiddleObstacle* middleObstacleAt(int row, int col, EdgeSlot slot) const;

    // ---- rule queries (cells as row, column) ----
    // No over-cell obstacle. False off the board, like every query: a caller that asks
    // whether a cell beside the board is free (column 8's right-hand neighbour) decides
    // the edge itself.
    bool judgeSSInZA(int row, int col) const;
    // No over-cell obstacle, or a fur ball: a falling piece may enter.
    bool judgeSSInZANOMove(int row, int col) const;
    // A pass gap: pieces fall through the cell.
    bool judgeSScanGo(int row, int col) const;
    // A piece under a small fur ball: a run stops at it.
    bool judgeZACanSwap(int row, int col) const;
    // A piece under a fur ball, a cart or a snow cover: it cannot be swapped.
    bool judgeZAOnSS(int row, int col) const;
    // A piece under a cart or a snow cover: it cannot fall.
    bool judgeZAOnSSNOMove(int row, int col) const;
    // A wall stands between two neighbouring pieces, or either is missing. Any edge
    // obstacle blocks, whatever its code.
    bool judgeMidObcOfTwoSS(const SushiSprite* a, const SushiSprite* b) const;
    bool judgeMidObcOfLeft(int row, int col) const;
    bool judgeMidObcOfUp(int row, int col) const;
    // How many of the four orthogonal neighbours hold a piece that is being removed or
    // carries a removal type: one hit each for an obstacle that takes neighbour hits.
    int removingNeighbours(int row, int col) const;

    // The same rules over a board the caller hands in, for readers that work on grids of
    // their own (the move finder).
    static bool judgeZACanSwap(const BoardGrids& grids, int row, int col);
    static bool judgeZAOnSS(const BoardGrids& grids, int row, int col);
    static bool judgeMidObcOfTwoSS(const BoardGrids& grids, const SushiSprite* a, const SushiSprite* b);

    MagicSSData(const MagicSSData&) = delete;
    MagicSSData& operator=(const MagicSSData&) = delete;

private:
    MagicSSData() = default;

    BoardGrids* grids_ = nullptr;
    eng::Node* effectLayer_ = nullptr;
};
