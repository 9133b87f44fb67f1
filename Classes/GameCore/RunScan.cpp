/*
 * Finds stretches of equal pieces on the board, either by walking outward from one piece or by
 * scanning the whole grid once and storing each cell's reach on both sides. Both ways put the same
 * test to a neighbour, so runOfCell can rebuild runThrough's list from a scan. judgeSwap looks at
 * display modes first and falls back on the walk. The grids are only read.
 */
#include "GameCore/RunScan.h"

#include "GameCore/BoardGeometry.h"
#include "GameCore/MagicSSData.h"
#include "GameCore/SushiSprite.h"

namespace {

// Indexes the grid unchecked, so the cell must be on the board; runThrough tests isInsideBoard
// first.
bool joinsRun(const BoardGrids& grids, int row, int col, int imgIndex) {
    const SushiSprite* next = grids.pieces[static_cast<size_t>(cellIndex({row, col}))];
    return next && next->getImgIndex() == imgIndex && !next->getIgnoreCheck() &&
           !MagicSSData::judgeZACanSwap(grids, row, col);
}

bool isLineOrArea(DisplayMode mode) { return mode >= displayRowLine && mode <= displayArea; }

}  // namespace

std::vector<SushiSprite*> runThrough(const BoardGrids& grids, SushiSprite* piece, RunAxis axis) {
    std::vector<SushiSprite*> run;
    if (!piece) return run;
    const int imgIndex = piece->getImgIndex();
    if (imgIndex >= pieceColourBomb && imgIndex <= pieceEgg) return run;
    run.push_back(piece);
    const int dr = axis == RunAxis::vertical ? 1 : 0;
    const int dc = axis == RunAxis::horizontal ? 1 : 0;
    // Lower side first, the order runOfCell also builds. One of dr and dc is 0, so a walk changes
    // only the row or only the column.
    for (const int dir : {-1, 1}) {
        for (int r = piece->getRow() + dir * dr, c = piece->getCol() + dir * dc;
             isInsideBoard(r, c) && joinsRun(grids, r, c, imgIndex); r += dir * dr, c += dir * dc) {
            run.push_back(grids.pieces[static_cast<size_t>(cellIndex({r, c}))]);
        }
    }
    return run;
}

namespace {

bool belongsToRuns(const SushiSprite* piece) {
    return piece && (piece->getImgIndex() < pieceColourBomb || piece->getImgIndex() > pieceEgg);
}

}  // namespace

// inRuns separates an empty run from a lone piece, as both have reach 0: the lone piece gives 0 +
// 0 + 1 = 1.
size_t BoardRuns::length(int k, RunAxis axis) const {
    const auto i = static_cast<size_t>(k);
    if (!inRuns[i]) return 0;
    const Reach reach = (axis == RunAxis::horizontal ? horizontal : vertical)[i];
    return reach.lower + reach.upper + 1u;
}

// A code unknown to pieceFormOfCode falls back to the piece's own index, so piece must not be
// null.
int shownImgIndex(const SushiSprite* piece, int shownCode) {
    if (shownCode >= 0) {
        if (const std::optional<PieceForm> form = pieceFormOfCode(shownCode)) return form->imgIndex;
    }
    return piece->getImgIndex();
}

BoardRuns scanBoardRuns(const BoardGrids& grids, const std::array<int, kBoardCells>* shown) {
    // Whether a walk passes a cell does not depend on where the walk started.
    std::array<bool, kBoardCells> passable{};
    std::array<int, kBoardCells> img{};
    for (int k = 0; k < kBoardCells; ++k) {
        const SushiSprite* piece = grids.pieces[static_cast<size_t>(k)];
        img[static_cast<size_t>(k)] = piece ? shownImgIndex(piece, shown ? (*shown)[static_cast<size_t>(k)] : -1) : pieceNone;
        passable[static_cast<size_t>(k)] = piece && !piece->getIgnoreCheck() &&
                                           !MagicSSData::judgeZACanSwap(grids, k / kBoardCols, k % kBoardCols);
    }
    // Only the cell being entered must be passable. Of three equal pieces with the middle one
    // blocked, the middle still gets length 3 and the outer two length 1.
    auto passes = [&](int from, int to) {
        return passable[static_cast<size_t>(to)] && img[static_cast<size_t>(to)] == img[static_cast<size_t>(from)];
    };
    BoardRuns runs;
    // The reach on one side of k is the neighbour's reach on that side plus one.
    auto extend = [&](std::array<BoardRuns::Reach, kBoardCells>& reach, uint8_t BoardRuns::Reach::*side, int k,
                      int next) {
        auto& here = reach[static_cast<size_t>(k)];
        if (passes(k, next)) here.*side = static_cast<uint8_t>(reach[static_cast<size_t>(next)].*side + 1);
    };
    // a is the row for horizontal and the column for vertical, which works only on a square board.
    // Each loop direction finishes the neighbour before its reach is read: indexes 3 3 3 5 give
    // lower 0 1 2 0 and upper 2 1 0 0.
    for (int a = 0; a < kBoardRows; ++a) {
        for (int b = 1; b < kBoardCols; ++b) {
            extend(runs.horizontal, &BoardRuns::Reach::lower, a * kBoardCols + b, a * kBoardCols + b - 1);
            extend(runs.vertical, &BoardRuns::Reach::lower, b * kBoardCols + a, (b - 1) * kBoardCols + a);
        }
        for (int b = kBoardCols - 2; b >= 0; --b) {
            extend(runs.horizontal, &BoardRuns::Reach::upper, a * kBoardCols + b, a * kBoardCols + b + 1);
            extend(runs.vertical, &BoardRuns::Reach::upper, b * kBoardCols + a, (b + 1) * kBoardCols + a);
        }
    }
    // Clearing waits until both passes are done, because equal neighbours of index 6-9 also match
    // in passes and have gathered a reach.
    for (int k = 0; k < kBoardCells; ++k) {
        const auto i = static_cast<size_t>(k);
        runs.inRuns[i] = grids.pieces[i] && (img[i] < pieceColourBomb || img[i] > pieceEgg);
        if (!runs.inRuns[i]) {
            runs.horizontal[i] = {};
            runs.vertical[i] = {};
        }
    }
    return runs;
}

// Tests the piece's own index, so runs must come from a scan without shown codes. Horizontally, k
// 40 with lower 2 and upper 1 lists cells 40, 39, 38, 41.
std::vector<SushiSprite*> runOfCell(const BoardGrids& grids, const BoardRuns& runs, int k, RunAxis axis) {
    std::vector<SushiSprite*> run;
    SushiSprite* piece = grids.pieces[static_cast<size_t>(k)];
    if (!belongsToRuns(piece)) return run;
    const BoardRuns::Reach reach = (axis == RunAxis::horizontal ? runs.horizontal : runs.vertical)[static_cast<size_t>(k)];
    const int stride = axis == RunAxis::horizontal ? 1 : kBoardCols;
    run.reserve(reach.lower + reach.upper + 1u);
    run.push_back(piece);
    for (int i = 1; i <= reach.lower; ++i) run.push_back(grids.pieces[static_cast<size_t>(k - i * stride)]);
    for (int i = 1; i <= reach.upper; ++i) run.push_back(grids.pieces[static_cast<size_t>(k + i * stride)]);
    return run;
}

// Neither piece may be null. Special pairs are decided before any run is sought, so a colour bomb
// combination wins even where the swap also lines up three pieces.
SwapKind judgeSwap(const BoardGrids& swapped, SushiSprite* a, SushiSprite* b) {
    const DisplayMode ma = a->getDisplayMode();
    const DisplayMode mb = b->getDisplayMode();
    if ((ma == displayColourBomb && mb < displayCross) || (mb == displayColourBomb && ma < displayCross)) {
        return SwapKind::colourBombCombination;
    }
    if (isLineOrArea(ma) && isLineOrArea(mb)) return SwapKind::specialCombination;
    for (SushiSprite* piece : {a, b}) {
        for (const RunAxis axis : {RunAxis::horizontal, RunAxis::vertical}) {
            if (runThrough(swapped, piece, axis).size() >= kShortestRun) return SwapKind::run;
        }
    }
    return SwapKind::noRun;
}
