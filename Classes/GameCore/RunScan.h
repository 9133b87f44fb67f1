#pragma once
// Runs through one piece and what a swap of two pieces makes of them: pure functions over
// the board grids, so the swap, run detection and the tests share one walk.
//
// A run list holds the piece itself, then its neighbours on the lower side by distance
// (left for a horizontal run, down for a vertical one), then those on the upper side. A
// walk stops before a cell without a piece, a piece of another picture index, a piece that
// run detection skips (ignoreCheck) or a piece under a small fur ball. The starting piece
// is not tested against the fur ball, and walls between cells do not stop a run.

#include <array>
#include <cstdint>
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

// The walk's answers for every cell at once, from one pass over each row and column: how
// far the run through the cell's piece reaches on each side. A cell without a piece, or with
// a piece of picture index 6-9, reaches nothing and has length 0.
struct BoardRuns {
    struct Reach {
        uint8_t lower = 0;  // left for a horizontal run, down for a vertical one
        uint8_t upper = 0;  // right, up
    };
    std::array<Reach, kBoardCells> horizontal{};
    std::array<Reach, kBoardCells> vertical{};
    std::array<bool, kBoardCells> inRuns{};  // a piece of picture index 0-5, or a special code

    // Pieces in the run list through the cell: 0 where the walk answers an empty list.
    size_t length(int k, RunAxis axis) const;
};

// `shown`, when given, holds a piece code per cell that stands for the piece's own there (-1:
// the piece as it is): the reshuffle judges an arrangement before it applies it.
BoardRuns scanBoardRuns(const BoardGrids& grids, const std::array<int, kBoardCells>* shown = nullptr);

// The picture index a piece shows under a table code of `shown` (-1: its own).
int shownImgIndex(const SushiSprite* piece, int shownCode);

// The run list of a cell from a scan of the same grids: equal to runThrough of its piece.
std::vector<SushiSprite*> runOfCell(const BoardGrids& grids, const BoardRuns& runs, int k, RunAxis axis);

enum class SwapKind {
    colourBombCombination,  // a colour bomb with anything of display mode 0-4
    specialCombination,     // two line or area specials
    run,                    // either piece stands in a run of three or more
    noRun,
};

// What a swap of a and b makes, judged on grids that already show the swap (both pieces in
// their new slots, with their new rows and columns).
SwapKind judgeSwap(const BoardGrids& swapped, SushiSprite* a, SushiSprite* b);
