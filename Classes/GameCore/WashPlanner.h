#pragma once
// The reshuffle decided on four tables, with no node touched: the movable pieces trade
// places in two passes, runs of three are broken, and the arrangement is accepted only
// when run detection finds no run on it and the move finder lists a move. Every loop has
// a bound; past the bounds a fallback recolours the movable plain pieces in a fixed
// pattern and plants one move, and when even that finds nothing the board is kept.
//
// Tables are indexed row * 9 + column, row 0 at the bottom. Exchanging two cells always
// exchanges their move, colour and code entries together.

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "Data/BoardSize.h"
#include "Data/twoInt.h"
#include "GameCore/BoardGrids.h"

using WashTable = std::array<int, kBoardCells>;

struct WashTables {
    WashTable move{};   // piece code of a movable piece, -1 otherwise
    WashTable color{};  // piece code of any piece, -1 for none
    WashTable code{};   // level-table code a movable piece takes, -1 for a piece that stays
    WashTable wall{};   // 3 both edges, 1 upper edge, 2 left edge, -1 none
};

// The judges of an arrangement: `codes` holds a level-table code per cell, -1 for the piece
// as it stands.
struct WashChecks {
    std::function<bool(const WashTable& codes)> hasRun;
    std::function<bool(const WashTable& codes)> hasMove;
};

// Run detection and the move finder on the live grids, the codes shown in place of the
// pieces' own.
WashChecks washChecksOf(const BoardGrids& grids);

using WashDraw = std::function<uint32_t()>;

// The chain search's state.
struct WashPath {
    std::vector<twoInt> cells;
    std::array<int, kBoardCells> visited{};
    bool found = false;
};

inline constexpr std::array<int, 8> kSearchDirRow{1, 1, 1, 0, -1, -1, -1, 0};
inline constexpr std::array<int, 8> kSearchDirCol{1, 0, -1, -1, -1, 0, 1, 1};

// ---- the steps, as the layer's members name them ----
// One draw of an exchange partner for cell v; true when it exchanged.
bool washSwapRandom(WashTables& tables, int v, const WashDraw& draw);
// Breaks every run of three whose third cell is movable; false when a bound stopped it.
bool washBreakRuns(WashTables& tables, const WashDraw& draw);
bool washStraightPattern(const WashTables& tables);
bool washChainPattern(const WashTables& tables, WashPath& path);
bool washCheckPath(const WashTables& tables, const WashPath& path, int row, int col, int direction, int code);
void washSearchPath(const WashTables& tables, WashPath& path, int row, int col, int code);
int washSumOfSquare(twoInt a, twoInt b, twoInt c);
// The completing slide of a chain triple crosses a wall.
bool washTripleWalled(const WashTables& tables, twoInt a, twoInt b, twoInt c);
// A slide between two orthogonal neighbours crosses a wall.
bool washSlideWalled(const WashTables& tables, twoInt from, twoInt to);

enum class WashResult {
    arranged,  // an attempt was accepted
    fallback,  // the attempts ran out; the fallback pattern with a planted move
    kept,      // nothing could be arranged; the tables are as they came
};

struct WashOutcome {
    WashResult result = WashResult::kept;
    int attempts = 0;
};

inline constexpr int kWashAttempts = 12;
inline constexpr int kWashDrawsPerExchange = 4 * kBoardCells;
inline constexpr int kWashRunBreaks = 2 * kBoardCells;

// The whole reshuffle. `spawnColours` are the level's spawn codes 0-5 the fallback paints
// with. On return `tables.code` holds the codes to apply (-1: leave the piece).
WashOutcome planWash(WashTables& tables, const std::vector<int>& spawnColours, const WashDraw& draw,
                     const WashChecks& checks);
