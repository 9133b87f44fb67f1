#pragma once
// Runs through one piece and what a swap of two pieces makes of them: pure functions over
// the board grids, so the swap, run detection and the tests share one walk.
//
// A run list holds the piece itself, then its neighbours on the lower side by distance
// (left for a horizontal run, down for a vertical one), then those on the upper side. A
// walk stops before a cell without a piece, a piece of another picture index, a piece that
// run detection skips (ignoreCheck) or a piece under a small fur ball. The starting piece
// is not tested against the fur ball, and walls between cells do not stop a run.

#include <vector>

#include "GameCore/BoardCodes.h"
#include "GameCore/BoardGrids.h"

enum class RunAxis {
    horizontal,  // along the piece's row
    vertical,    // along the piece's column
};

// Empty for a null piece and for a colour bomb, coin, pea or egg (picture index 6-9),
// which belong to no run. The piece's own row and column give the start cell.
std::vector<SushiSprite*> runThrough(const BoardGrids& grids, SushiSprite* piece, RunAxis axis);

// A run counts from three pieces.
inline constexpr size_t kShortestRun = 3;

enum class SwapKind {
    colourBombCombination,  // a colour bomb with anything of display mode 0-4
    specialCombination,     // two line or area specials
    run,                    // either piece stands in a run of three or more
    noRun,
};

// What a swap of a and b makes, judged on grids that already show the swap (both pieces in
// their new slots, with their new rows and columns).
SwapKind judgeSwap(const BoardGrids& swapped, SushiSprite* a, SushiSprite* b);
