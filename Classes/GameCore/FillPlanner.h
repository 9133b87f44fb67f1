#pragma once
// Gravity and refill decided on a model of the board, with no node touched: which piece
// falls into which empty cell (straight, or diagonally from the upper left, then the upper
// right), where a nest lays an egg and where a new piece enters from above. The answer is
// the ordered list of steps; the battle layer applies them in that order, so new pieces
// draw their colours in the order the fill meets them.
//
// Cells are (row, column), row 0 at the bottom; a cell index is row * 9 + column.

#include <array>
#include <vector>

#include "GameCore/BoardCodes.h"
#include "GameCore/BoardGrids.h"

// What the fill sees of one cell.
struct FillCell {
    bool piece = false;
    bool hasUp = false;  // an over-cell obstacle stands in the cell
    UpObstacleMode upMode = upObstacleNoMode;
    bool gap = false;       // the obstacle is a pass gap: pieces fall through the cell
    bool upMarked = false;  // the obstacle is marked for removal
    int nestLife = 0;
    bool wallUp = false;    // an edge on the cell's upper edge
    bool wallLeft = false;  // an edge on the cell's left edge
    bool claimed = false;   // counts as blocked for the rest of the fill
};

using FillBoard = std::array<FillCell, kBoardCells>;

struct FillStep {
    enum Kind {
        move,      // the piece in `from` goes to `to`
        newPiece,  // a new piece enters, registered in `from`
        egg,       // the nest in `from` lays an egg into its own cell
    };
    Kind kind = move;
    int from = 0;
    int to = 0;
    bool furBallRides = false;  // a move takes the fur ball over `from` along
};

struct FillPlan {
    std::vector<FillStep> steps;
    // Claims of the second pass, which stand until the frame loop clears them.
    std::array<bool, kBoardCells> claims{};
    // A pass stopped at its repetition bound.
    bool capped = false;
};

// The model of the live board; `claims` are the marks already set in this frame.
FillBoard fillBoardOf(const BoardGrids& grids, const std::array<int, kBoardCells>& claims);

// The cell and every cell above it let a new piece in from the top: empty cells without an
// over-cell obstacle, or with a pass gap or a fur ball. A column off the board is not.
bool openToTop(const FillBoard& board, int row, int col);

// Both passes of one fill: columns 0 to 8, then 8 to 0, each repeated while a cell waits or
// a new claim is made; claims are cleared between the passes. A cell the fill finds
// nothing for is claimed, and a wait that recurs with nothing changed becomes a claim, so
// every pass ends.
FillPlan planFill(FillBoard board);

// Repetitions of one pass before the fill gives up with a log line.
inline constexpr int kFillRepetitionBound = 4 * kBoardCells;
