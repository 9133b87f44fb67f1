#pragma once
// Cell numbering and screen geometry of the 9 x 9 battle board.
//
// Row 0 is the bottom row, column 0 the left column; the grid index k = row * 9 + column
// grows left to right, then upwards. A cell given as (row, column) is a twoInt; a cell
// given as a 2-D point is a CellPoint (x = column, y = row). The two are distinct types
// and only the explicit conversions below turn one into the other.

#include "Data/BoardSize.h"
#include "Data/twoInt.h"
#include "engine/core/Types.h"

// The screen the board is laid out on, in design units.
inline constexpr eng::Size kDesignScreenSize{750, 1334};

struct CellPoint {
    int x;  // column
    int y;  // row
};

// Answered for an index outside 0-80; lies outside the board.
inline constexpr twoInt kNoCell{-1, -1};

constexpr bool isInsideBoard(int row, int col) {
    return row >= 0 && row < kBoardRows && col >= 0 && col < kBoardCols;
}
constexpr bool isInsideBoard(twoInt cell) { return isInsideBoard(cell.row, cell.col); }
constexpr bool isCellIndex(int k) { return k >= 0 && k < kBoardCells; }

// Only meaningful for a cell inside the board.
constexpr int cellIndex(twoInt cell) { return cell.row * kBoardCols + cell.col; }
constexpr twoInt cellOfIndex(int k) {
    return isCellIndex(k) ? twoInt{k / kBoardCols, k % kBoardCols} : kNoCell;
}

constexpr CellPoint toCellPoint(twoInt cell) { return {cell.col, cell.row}; }
constexpr twoInt toCell(CellPoint point) { return {point.y, point.x}; }

// Cells are drawn cellSize wide with a 2-unit gap, so centres are cellSize + 2 apart.
constexpr float cellPitch(float cellSize) { return cellSize + 2; }

// Lower-left corner of cell (0, 0). cellSize is the width of the plain piece picture.
eng::Vec2 boardOrigin(float cellSize, eng::Size screen = kDesignScreenSize);

// Centre of a cell, from an origin the caller keeps or from the screen size.
eng::Vec2 cellCentre(eng::Vec2 origin, twoInt cell, float cellSize);
eng::Vec2 cellCentre(twoInt cell, float cellSize, eng::Size screen = kDesignScreenSize);
