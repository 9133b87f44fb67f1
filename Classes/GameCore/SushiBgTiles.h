#pragma once
// Ground tiles under the board: which tile each board cell gets from the shape of the
// board around it, so the outline shows edges, corners, notches and dead ends. The
// background layer turns each answer into sprites; nothing here touches the scene.
//
// The shape is given per grid index: 1 is a board cell, anything else is not. Cells
// outside the 9 x 9 board count as not board. Up is row + 1.

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "GameCore/BoardGeometry.h"
#include "engine/core/Types.h"

using GroundShape = std::span<const int, kBoardCells>;

// A cell is ground when it holds a piece, or no piece but an over-cell obstacle of code
// 0 or more; holes, gaps and exit markers (codes -2 to -4) alone are not.
bool isGroundCell(bool hasPiece, bool hasUpObstacle, int upObstacleCode);

// A point in a tile's own space: offset plus multiples of the tile's content size, as
// some children sit on the tile's far edge and the picture sizes are the caller's.
struct TilePoint {
    eng::Vec2 offset;
    eng::Vec2 perTileSize;  // (widths, heights)
    constexpr eng::Vec2 resolve(eng::Size tile) const {
        return {offset.x + perTileSize.x * tile.width, offset.y + perTileSize.y * tile.height};
    }
};

struct GroundSprite {
    std::string_view picture;
    TilePoint position;
    bool anchorLowerLeft = false;  // else the default centre anchor
    float rotation = 0;            // degrees
    eng::Vec2 scale{1, 1};
};

enum class GroundRule { interior, deadEnd, outerCorner, notch, sideEdge, topBottomEdge };

struct GroundTile {
    GroundRule rule;
    std::string_view picture;  // empty: a bare sprite that only holds its children
    eng::Vec2 offsetFromCentre;  // the tile goes to the cell centre plus this
    float rotation = 0;
    eng::Vec2 scale{1, 1};
    std::vector<GroundSprite> children;
};

// The single rules, each empty for a cell it does not fit and for any cell that is not
// board. The background asks them in groundTileAt's order and takes the first answer.
std::optional<GroundTile> interiorTile(GroundShape cells, int row, int col);
std::optional<GroundTile> deadEndTile(GroundShape cells, int row, int col);
std::optional<GroundTile> outerCornerTile(GroundShape cells, int row, int col);
std::optional<GroundTile> notchTile(GroundShape cells, int row, int col);
std::optional<GroundTile> sideEdgeTile(GroundShape cells, int row, int col);
std::optional<GroundTile> topBottomEdgeTile(GroundShape cells, int row, int col);

// The tile of a cell: interior, dead end, outer corner, notch, side edge, top/bottom
// edge, first that fits. Empty for a cell that is not board.
std::optional<GroundTile> groundTileAt(GroundShape cells, int row, int col);
