#include "GameCore/RunScan.h"

#include "GameCore/BoardGeometry.h"
#include "GameCore/MagicSSData.h"
#include "GameCore/SushiSprite.h"

namespace {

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
    for (const int dir : {-1, 1}) {
        for (int r = piece->getRow() + dir * dr, c = piece->getCol() + dir * dc;
             isInsideBoard(r, c) && joinsRun(grids, r, c, imgIndex); r += dir * dr, c += dir * dc) {
            run.push_back(grids.pieces[static_cast<size_t>(cellIndex({r, c}))]);
        }
    }
    return run;
}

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
