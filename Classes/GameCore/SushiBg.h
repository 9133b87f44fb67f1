#pragma once
// The ground under the board: one tile per board cell, chosen from the cell's neighbours so
// that the board's outline gets edges, corners, notches and dead ends (the rules live in
// SushiBgTiles.h). Built once from the grids as they stand; it does not follow later
// changes. The battle layer uses it as the stencil of the board's clipping node and as a
// visible child of it.

#include <array>

#include "GameCore/BoardGrids.h"
#include "GameCore/SushiBgTiles.h"
#include "engine/core/Layer.h"
#include "engine/core/Types.h"

namespace eng {
class Sprite;
}

class SushiBg : public eng::Layer {
public:
    static constexpr int kBoardCell = 1;
    static constexpr int kNotBoard = -1;

    // Null when the layer cannot be initialised.
    static SushiBg* create(const PieceGrid& pieces, const UpObstacleGrid& ups);
    using eng::Layer::init;
    virtual bool init(const PieceGrid& pieces, const UpObstacleGrid& ups);

    // A board cell holds a piece, or no piece but an over-cell obstacle of code 0 or more.
    void setCellArray(const PieceGrid& pieces, const UpObstacleGrid& ups);
    // Asks the tile rules in the order judgePic0, 4, 1, 5, 3, 2 for every cell and adds the
    // first tile, placed at the cell centre unless the rule placed it itself.
    void createBgLayer();

    // The tile rules: each answers a new tile for a board cell it fits, else null.
    eng::Sprite* judgePic0(int row, int col) const;  // interior
    eng::Sprite* judgePic1(int row, int col) const;  // outer corners
    eng::Sprite* judgePic2(int row, int col) const;  // top and bottom edges
    eng::Sprite* judgePic3(int row, int col) const;  // left and right edges; placed already
    eng::Sprite* judgePic4(int row, int col) const;  // dead end
    eng::Sprite* judgePic5(int row, int col) const;  // notches
    // Centre of a cell on the engine's window.
    eng::Vec2 positionOfItem(int row, int col) const;

    // Per cell index: kBoardCell or kNotBoard.
    const std::array<int, kBoardCells>& getCells() const { return cells; }

protected:
    SushiBg() = default;
    ~SushiBg() override = default;

private:
    eng::Sprite* tileNode(const std::optional<GroundTile>& tile) const;

    std::array<int, kBoardCells> cells{};
};
