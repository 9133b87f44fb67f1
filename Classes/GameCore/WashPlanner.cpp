/*
 * Looks for a new arrangement of the board's pieces that has no run and at least one move.
 * planWash exchanges movable pieces, breaks the runs that arise and has the result judged,
 * starting each attempt from the original tables. When the attempts are used up it repaints plain
 * colours in a pattern, and if that fails too the board is kept. A move value of 0 or more marks a
 * piece that may be moved; move, color and code travel together while wall stays with the cell.
 * The pattern tests are a first filter, and the WashChecks functions decide.
 */
#include "GameCore/WashPlanner.h"

#include <algorithm>
#include <utility>

#include "GameCore/AI.h"
#include "GameCore/BoardGeometry.h"
#include "GameCore/RunScan.h"
#include "engine/core/Log.h"

namespace {

size_t idx(int row, int col) { return static_cast<size_t>(row * kBoardCols + col); }
size_t idx(twoInt cell) { return idx(cell.row, cell.col); }

void exchange(WashTables& t, size_t a, size_t b) {
    std::swap(t.move[a], t.move[b]);
    std::swap(t.color[a], t.color[b]);
    std::swap(t.code[a], t.code[b]);
}

int sign(int v) { return (v > 0) - (v < 0); }

// The movable cells, column by column from column 0, each column from row 0.
std::vector<size_t> movableCells(const WashTables& t) {
    std::vector<size_t> cells;
    for (int col = 0; col < kBoardCols; ++col) {
        for (int row = 0; row < kBoardRows; ++row) {
            if (t.move[idx(row, col)] >= 0) cells.push_back(idx(row, col));
        }
    }
    return cells;
}

// Cells come column by column, so the first pass trades the left part of the board with the right
// part. The second trades the first of each four with one of the other three: a draw of 0 modulo 3
// picks offset 3, and 2 picks offset 1. With 11 cells there are five pairs and two groups, and the
// last cell is left alone.
void exchangePasses(WashTables& t, const WashDraw& draw) {
    const std::vector<size_t> p = movableCells(t);
    const size_t half = p.size() / 2;
    for (size_t i = 0; i < half; ++i) exchange(t, p[i], p[half + i]);
    for (size_t i = 0; i < p.size() / 4; ++i) exchange(t, p[4 * i], p[4 * i + 3 - draw() % 3]);
}

bool accepted(const WashTables& t, const WashChecks& checks) {
    WashPath path;
    if (!washStraightPattern(t) && !washChainPattern(t, path)) return false;
    return !checks.hasRun(t.code) && checks.hasMove(t.code);
}

bool acceptedAsIs(const WashTables& t, const WashChecks& checks) {
    return !checks.hasRun(t.code) && checks.hasMove(t.code);
}

// A movable piece whose code is a plain colour, which the fallback may repaint.
bool repaintable(const WashTables& t, size_t k) { return t.move[k] >= 0 && t.code[k] >= 0 && t.code[k] < 6; }

// A plain colour has the same number in all three tables, so they are set together.
void paint(WashTables& t, size_t k, int colour) { t.move[k] = t.color[k] = t.code[k] = colour; }

// The fallback: each shift of the pattern, first as it stands, then with one cell
// repainted, in cell order, until run detection sees no run and the finder a move.
bool plantFallback(WashTables& t, const std::vector<int>& colours, const WashChecks& checks) {
    const auto n = static_cast<int>(colours.size());
    if (n == 0) return false;
    const int rowStep = n >= 3 ? 2 : 1;  // (col + 2 row) mod n has no run of three for n >= 3
    const WashTables original = t;
    for (int shift = 0; shift < n; ++shift) {
        t = original;
        for (size_t k = 0; k < t.code.size(); ++k) {
            if (!repaintable(t, k)) continue;
            const twoInt cell = cellOfIndex(static_cast<int>(k));
            // With five colours, column 2 of row 1 at shift 0 takes entry (2 + 2) mod 5 = 4. Cells
            // that may not be repainted keep their codes and can still form a run with the
            // pattern, so the result has to be checked.
            paint(t, k, colours[static_cast<size_t>((cell.col + rowStep * cell.row + shift) % n)]);
        }
        if (acceptedAsIs(t, checks)) return true;
        for (size_t k = 0; k < t.code.size(); ++k) {
            if (!repaintable(t, k)) continue;
            const int own = t.code[k];
            for (const int colour : colours) {
                if (colour == own) continue;
                paint(t, k, colour);
                WashPath path;
                // The pattern tests come first, which spares a board scan and a finder run for
                // candidates they reject.
                if ((washStraightPattern(t) || washChainPattern(t, path)) && acceptedAsIs(t, checks)) return true;
            }
            // Restored before the next cell is tried, so that one cell at most departs from the
            // pattern.
            paint(t, k, own);
        }
    }
    t = original;
    return false;
}

}  // namespace

// The returned functions keep a pointer to grids, which must outlive them.
WashChecks washChecksOf(const BoardGrids& grids) {
    const BoardGrids* board = &grids;
    WashChecks checks;
    checks.hasRun = [board](const WashTable& codes) {
        const BoardRuns runs = scanBoardRuns(*board, &codes);
        for (int k = 0; k < kBoardCells; ++k) {
            if (runs.length(k, RunAxis::horizontal) >= kShortestRun || runs.length(k, RunAxis::vertical) >= kShortestRun) {
                return true;
            }
        }
        return false;
    };
    checks.hasMove = [board](const WashTable& codes) {
        // The finder is the shared AI instance, so a check leaves it holding the ways of the codes
        // just tried.
        AI* finder = AI::getInstance();
        finder->createTwoConnectArray(*board, &codes);
        return !finder->getWays().empty();
    };
    return checks;
}

// Makes a single draw among the cells with a colour. A target that cannot move or has the same
// colour, the piece itself included, is refused, and the caller draws again.
bool washSwapRandom(WashTables& t, int v, const WashDraw& draw) {
    std::vector<size_t> pieces;
    for (size_t k = 0; k < t.color.size(); ++k) {
        if (t.color[k] != -1) pieces.push_back(k);
    }
    if (pieces.empty()) return false;
    const size_t target = pieces[draw() % pieces.size()];
    const auto self = static_cast<size_t>(v);
    if (t.move[target] < 0 || t.color[target] == t.color[self]) return false;
    exchange(t, self, target);
    return true;
}

// True means that no triple is left whose third cell can move; a run that ends on a fixed cell is
// left for hasRun to find.
bool washBreakRuns(WashTables& t, const WashDraw& draw) {
    // A triple counts when its three colours are equal pieces and its third cell moves.
    auto triple = [&t](size_t a, size_t b, size_t c) {
        return t.color[a] != -1 && t.color[a] == t.color[b] && t.color[a] == t.color[c] && t.move[c] >= 0;
    };
    // The scan begins anew after each exchange, since the exchanged pieces may form a run
    // elsewhere. Of four equal movable pieces in columns 0 to 3, the one in column 2 is exchanged
    // first.
    for (int breaks = 0; breaks < kWashRunBreaks; ++breaks) {
        int third = -1;
        for (int row = 0; row < kBoardRows && third < 0; ++row) {
            for (int col = 0; col < kBoardCols && third < 0; ++col) {
                if (col + 2 < kBoardCols && triple(idx(row, col), idx(row, col + 1), idx(row, col + 2))) {
                    third = static_cast<int>(idx(row, col + 2));
                } else if (row + 2 < kBoardRows && triple(idx(row, col), idx(row + 1, col), idx(row + 2, col))) {
                    third = static_cast<int>(idx(row + 2, col));
                }
            }
        }
        if (third < 0) return true;
        bool exchanged = false;
        for (int tries = 0; tries < kWashDrawsPerExchange && !exchanged; ++tries) exchanged = washSwapRandom(t, third, draw);
        if (!exchanged) return false;
    }
    return false;
}

// A wall value of 1 closes a cell's side toward the next row, 2 its side toward the previous
// column, and 3 both. A step between (2,4) and (3,4) therefore reads cell (2,4), and one between
// (2,4) and (2,5) reads cell (2,5). A diagonal step counts as open.
bool washSlideWalled(const WashTables& t, twoInt from, twoInt to) {
    if (from.col == to.col && from.row != to.row) {
        const int w = t.wall[idx(std::min(from.row, to.row), from.col)];
        return w == 1 || w == 3;
    }
    if (from.row == to.row && from.col != to.col) {
        const int w = t.wall[idx(from.row, std::max(from.col, to.col))];
        return w == 2 || w == 3;
    }
    return false;
}

// Finds two equal neighbours and a third equal piece beyond a gap on the same line. For columns 3
// and 4 it looks at column 1, which would slide to 2, and at column 6, which would slide to 5.
// What fills the gap is not examined here; hasMove settles that.
bool washStraightPattern(const WashTables& t) {
    auto has = [&t](int row, int col, int v) { return isInsideBoard(row, col) && t.move[idx(row, col)] == v; };
    for (int r = 0; r < kBoardRows; ++r) {
        for (int c = 0; c < kBoardCols; ++c) {
            const int v = t.move[idx(r, c)];
            if (v < 0) continue;
            if (has(r, c + 1, v)) {
                if (has(r, c - 2, v) && !washSlideWalled(t, {r, c - 2}, {r, c - 1})) return true;
                if (has(r, c + 3, v) && !washSlideWalled(t, {r, c + 3}, {r, c + 2})) return true;
            }
            if (has(r + 1, c, v)) {
                if (has(r + 3, c, v) && !washSlideWalled(t, {r + 3, c}, {r + 2, c})) return true;
                if (has(r - 2, c, v) && !washSlideWalled(t, {r - 2, c}, {r - 1, c})) return true;
            }
        }
    }
    return false;
}

int washSumOfSquare(twoInt a, twoInt b, twoInt c) {
    auto d = [](twoInt p, twoInt q) { return (p.row - q.row) * (p.row - q.row) + (p.col - q.col) * (p.col - q.col); };
    return d(a, b) + d(a, c) + d(b, c);
}

// For (0,0), (0,1) and (1,2) the first two share row 0, so (1,2) slides to (0,2). When no pair
// shares a line, no wall is reported.
bool washTripleWalled(const WashTables& t, twoInt a, twoInt b, twoInt c) {
    // The first pair sharing a line stays; the third cell slides one step onto it.
    const std::array<std::array<twoInt, 3>, 3> pairs{{{a, b, c}, {a, c, b}, {b, c, a}}};
    for (const auto& [p, q, other] : pairs) {
        if (p.col == q.col) return washSlideWalled(t, other, {other.row, other.col + sign(p.col - other.col)});
        if (p.row == q.row) return washSlideWalled(t, other, {other.row + sign(p.row - other.row), other.col});
    }
    return false;
}

bool washCheckPath(const WashTables& t, const WashPath& path, int row, int col, int direction, int code) {
    const int r = row + kSearchDirRow[static_cast<size_t>(direction)];
    const int c = col + kSearchDirCol[static_cast<size_t>(direction)];
    return isInsideBoard(r, c) && t.move[idx(r, c)] == code && !path.visited[idx(r, c)];
}

void washSearchPath(const WashTables& t, WashPath& path, int row, int col, int code) {
    for (int direction = 0; direction < 8 && !path.found; ++direction) {
        if (!washCheckPath(t, path, row, col, direction, code)) continue;
        const twoInt next{row + kSearchDirRow[static_cast<size_t>(direction)],
                          col + kSearchDirCol[static_cast<size_t>(direction)]};
        path.cells.push_back(next);
        path.visited[idx(next)] = 1;
        if (path.cells.size() == 3) {
            const int sum = washSumOfSquare(path.cells[0], path.cells[1], path.cells[2]);
            // The sum tells shapes apart: the corner (0,0), (0,1), (1,0) gives 4 and is rejected,
            // the pair with a diagonal third (0,0), (0,1), (1,2) gives 8 and passes, and a
            // diagonal line of three gives 12 and is rejected.
            if (sum > 4 && sum <= 11 && !washTripleWalled(t, path.cells[0], path.cells[1], path.cells[2])) {
                path.found = true;
            }
        } else {
            washSearchPath(t, path, next.row, next.col, code);
        }
    }
}

bool washChainPattern(const WashTables& t, WashPath& path) {
    for (int r = 0; r < kBoardRows; ++r) {
        for (int c = 0; c < kBoardCols; ++c) {
            const int v = t.move[idx(r, c)];
            if (v < 0) continue;
            path.cells.clear();
            path.visited.fill(0);
            washSearchPath(t, path, r, c, v);
            if (path.found) {
                // Lowered so that the path can be used again: a raised flag would end the next
                // search before its first step.
                path.found = false;
                return true;
            }
        }
    }
    return false;
}

WashOutcome planWash(WashTables& tables, const std::vector<int>& spawnColours, const WashDraw& draw,
                     const WashChecks& checks) {
    const WashTables original = tables;
    WashOutcome outcome;
    for (outcome.attempts = 1; outcome.attempts <= kWashAttempts; ++outcome.attempts) {
        tables = original;
        exchangePasses(tables, draw);
        if (washBreakRuns(tables, draw) && accepted(tables, checks)) {
            outcome.result = WashResult::arranged;
            return outcome;
        }
    }
    // The loop leaves the count one above the limit.
    outcome.attempts = kWashAttempts;
    tables = original;
    std::vector<int> colours;
    for (const int c : spawnColours) {
        // Keeps plain colours once each: {3, 3, 7, 0} becomes {3, 0}. A repeated colour could put
        // equal pieces side by side in the pattern.
        if (c >= 0 && c < 6 && std::find(colours.begin(), colours.end(), c) == colours.end()) colours.push_back(c);
    }
    if (plantFallback(tables, colours, checks)) {
        eng::log("reshuffle: no arrangement in %d attempts; the pieces were repainted around one move", kWashAttempts);
        outcome.result = WashResult::fallback;
        return outcome;
    }
    eng::log("reshuffle: no arrangement with a move exists; the board is kept");
    tables = original;
    // The move and color tables keep their original values, while each code becomes -1, which
    // SushiSprite::setImgIndex ignores.
    for (int& code : tables.code) code = -1;
    outcome.result = WashResult::kept;
    return outcome;
}
