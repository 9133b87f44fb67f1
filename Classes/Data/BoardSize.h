#pragma once
// The board is always 9x9; cell index = row * kBoardCols + column, row 0 at the bottom.

inline constexpr int kBoardRows = 9;
inline constexpr int kBoardCols = 9;
inline constexpr int kBoardCells = kBoardRows * kBoardCols;
