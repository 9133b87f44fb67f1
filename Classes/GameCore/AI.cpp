/*
 * Finds moves by looking for pairs of like pieces that need one more, then for neighbours that
 * could be swapped in. A rebuild points board and shown at the caller's data, clears the old
 * moves, collects special swaps, then row pairs, then column pairs, filters the list and drops
 * both pointers. The private helpers read the grids through those pointers, so they work only
 * during a rebuild. The finished moves stay in ways until the next rebuild, and the best move is
 * picked from there without touching the board.
 */
#include "GameCore/AI.h"

#include <algorithm>
#include <cstdlib>

#include "GameCore/BoardGeometry.h"
#include "GameCore/MagicSSData.h"
#include "GameCore/SushiSprite.h"
#include "GameCore/UpObstacle.h"

namespace {

// Steps by angle 0, 90, 180, 270: down, right, up, left.
constexpr twoInt kSteps[] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}};
// The special swaps look right, left, up, then down.
constexpr twoInt kSwapSteps[] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};

twoInt operator+(twoInt a, twoInt b) { return {a.row + b.row, a.col + b.col}; }

bool isColourCode(int imgIndex) { return imgIndex >= pieceColour0 && imgIndex <= pieceColour5; }

}  // namespace

// Created on the first call and never deleted, so the pointer stays valid until the program ends.
AI* AI::getInstance() {
    static AI* instance = new AI();
    return instance;
}

// Needs no rebuild: it reads the grids it is given and the pieces' own codes, not the shown ones.
// A cell without a piece or obstacle keeps the defaults of CellLook, which is how empty cells
// compare equal.
AI::BoardLook AI::lookOf(const BoardGrids& board) {
    BoardLook look;
    for (size_t k = 0; k < look.size(); ++k) {
        CellLook& cell = look[k];
        if (const SushiSprite* piece = board.pieces[k]) {
            cell.imgIndex = piece->getImgIndex();
            cell.mode = piece->getDisplayMode();
            cell.skipped = piece->getIgnoreCheck();
        }
        if (const UpObstacle* up = board.upObstacles[k]) cell.over = up->getDisplayMode();
        cell.upperEdge = board.middleObstacles[k][edgeSlotUpper] != nullptr;
        cell.leftEdge = board.middleObstacles[k][edgeSlotLeft] != nullptr;
    }
    return look;
}

bool AI::ISOutTable(twoInt cell) { return !isInsideBoard(cell); }

// True for the same cell and its four side neighbours. A diagonal such as (3,4) and (4,5) gives dr
// = 1 and dc = 1 and is refused.
bool AI::ISNear(twoInt a, twoInt b) {
    const int dr = std::abs(a.row - b.row);
    const int dc = std::abs(a.col - b.col);
    return dr <= 1 && dc <= 1 && !(dr == 1 && dc == 1);
}

SushiSprite* AI::getTargetSP(twoInt cell) const {
    if (ISOutTable(cell)) return nullptr;
    return board->pieces[static_cast<size_t>(cellIndex(cell))];
}

namespace {

// Empty means "judge the piece as it is": no arrangement was given, the code is negative, or the
// code has no form. The cell must be on the board, as it is used as an index directly.
std::optional<PieceForm> shownForm(const std::array<int, kBoardCells>* shown, twoInt cell) {
    if (!shown) return std::nullopt;
    const int code = (*shown)[static_cast<size_t>(cellIndex(cell))];
    return code >= 0 ? pieceFormOfCode(code) : std::nullopt;
}

}  // namespace

// The piece is looked up first, which also keeps shownForm from indexing off the board. A line or
// area special yields its colour here, so it joins runs of that colour.
int AI::codeAt(twoInt cell) const {
    const SushiSprite* piece = getTargetSP(cell);
    if (!piece) return -1;
    const std::optional<PieceForm> form = shownForm(shown, cell);
    return form ? form->imgIndex : piece->getImgIndex();
}

// Unlike codeAt, this needs a cell on the board that holds a piece.
DisplayMode AI::modeAt(twoInt cell) const {
    const std::optional<PieceForm> form = shownForm(shown, cell);
    return form ? form->mode : getTargetSP(cell)->getDisplayMode();
}

bool AI::isLocked(twoInt cell) const { return MagicSSData::judgeZAOnSS(*board, cell.row, cell.col); }

// The code is compared first: for a code of 0 or more, a match proves that there is a piece, which
// stopsRuns then dereferences.
bool AI::isRunMember(twoInt cell, int code) const { return codeAt(cell) == code && !stopsRuns(cell); }

bool AI::stopsRuns(twoInt cell) const {
    const SushiSprite* piece = getTargetSP(cell);
    return piece->getIgnoreCheck() || MagicSSData::judgeZACanSwap(*board, cell.row, cell.col);
}

// The two cells are not interchangeable: moving is the piece that makes the run or fires the
// special, other is the one that gives way.
bool AI::canSwap(twoInt moving, twoInt other, bool runMove) const {
    const SushiSprite* a = getTargetSP(moving);
    const SushiSprite* b = getTargetSP(other);
    if (!a || !b || isLocked(moving) || isLocked(other)) return false;
    if (MagicSSData::judgeMidObcOfTwoSS(*board, a, b)) return false;
    // Modes above 4, such as a coin or an egg, can give way but cannot be the mover.
    if (modeAt(moving) > displayColourBomb) return false;
    // A coin, pea or egg may give way to a piece that completes a run; a special swap or a
    // colour bomb needs a partner it combines with.
    return modeAt(other) <= displayColourBomb || (runMove && isColourCode(codeAt(moving)));
}

void AI::ReleaseALLSelectWay() { ways.clear(); }

// The target cells of a pair are checked only for being on the board, so an empty one is dropped
// here. The same swap may be listed twice with different scores, once from a row pair and once
// from a column pair; the search for the best move then takes the higher.
void AI::createSelectWay(twoInt moving, twoInt other, int score) {
    if (!getTargetSP(moving) || !getTargetSP(other)) return;
    ways.push_back({moving, other, score});
}

// The helpers dereference board, so it is set before the scans and stays set through the final
// check. Both pointers are dropped at the end because the grids belong to the caller.
void AI::createTwoConnectArray(const BoardGrids& grids, const std::array<int, kBoardCells>* shownCodes) {
    board = &grids;
    shown = shownCodes;
    ReleaseALLSelectWay();
    createSpecialSwaps();
    createPairs(true);
    createPairs(false);
    CheckALLSelectWay();
    board = nullptr;
    shown = nullptr;
}

// Each special is tried as the mover, so two specials side by side give two moves, one from each
// end. A bomb beside a plain piece gives one, from the bomb.
void AI::createSpecialSwaps() {
    for (int k = 0; k < kBoardCells; ++k) {
        const twoInt cell = cellOfIndex(k);
        const SushiSprite* piece = getTargetSP(cell);
        if (!piece || isLocked(cell)) continue;
        const DisplayMode mode = modeAt(cell);
        const bool lineOrArea = mode >= displayRowLine && mode <= displayArea;
        if (!lineOrArea && mode != displayColourBomb) continue;
        for (const twoInt step : kSwapSteps) {
            const twoInt next = cell + step;
            const SushiSprite* other = getTargetSP(next);
            if (!other || isLocked(next) || MagicSSData::judgeMidObcOfTwoSS(*board, piece, other)) continue;
            // A line or area special combines with another special or a bomb; a bomb with anything.
            if (lineOrArea && modeAt(next) <= displayNormal) continue;
            // A coin, pea or egg can still get this far as the partner; CheckALLSelectWay drops
            // it, since canSwap takes such a partner only for a run move.
            createSelectWay(cell, next, kSpecialSwapScore);
        }
    }
}

// Looks only forward from each cell, so a pair is found once per direction. With colour 2 at
// columns 3 and 4, the run can be completed at column 2 or 5 (kind 0); with colour 2 at columns 3
// and 5, only at column 4 (kind 1).
void AI::createPairs(bool isRowPair) {
    const twoInt along = isRowPair ? twoInt{0, 1} : twoInt{1, 0};
    for (int k = 0; k < kBoardCells; ++k) {
        const twoInt cell = cellOfIndex(k);
        if (!getTargetSP(cell)) continue;
        const int code = codeAt(cell);
        // Only the row scan passes over the pieces without a colour.
        if (isRowPair && code >= pieceColourBomb && code <= pieceEgg) continue;
        const twoInt next = cell + along;
        if (ISOutTable(next)) continue;
        // Needed for the gap case too: the piece in the middle is the one that gives way.
        if (!getTargetSP(next)) continue;
        const bool runThrough = !stopsRuns(cell);
        if (runThrough && codeAt(next) == code && !stopsRuns(next)) {
            SelectP pair(0);
            pair.colour = code;
            pair.cellA = cell;
            pair.cellB = next;
            createSelectP(std::move(pair), isRowPair);
        }
        const twoInt beyond = next + along;
        if (runThrough && !ISOutTable(beyond) && codeAt(beyond) == code && !stopsRuns(beyond)) {
            SelectP pair(1);
            pair.colour = code;
            pair.cellA = cell;
            pair.cellB = beyond;
            pair.targets.push_back(next);
            createCanRemoveSS(pair);
        }
    }
}

// At the board's edge one end is missing, and the other then becomes target 0. So the index of a
// target does not tell which end it is.
void AI::createSelectP(SelectP pair, bool isRowPair) {
    const twoInt along = isRowPair ? twoInt{0, 1} : twoInt{1, 0};
    const twoInt before{pair.cellA.row - along.row, pair.cellA.col - along.col};
    const twoInt after = pair.cellB + along;
    if (!ISOutTable(before)) pair.targets.push_back(before);
    if (!ISOutTable(after)) pair.targets.push_back(after);
    createCanRemoveSS(pair);
}

// Collects, for each target, the neighbours of the pair's colour; the pair's own two pieces are
// left out, as they are already in the run. Movability is not tested yet, since a locked piece
// still lengthens a run.
void AI::createCanRemoveSS(SelectP& pair) {
    std::vector<twoInt>* lists[] = {&pair.candidates0, &pair.candidates1};
    for (const twoInt step : kSteps) {
        for (size_t i = 0; i < pair.targets.size() && i < 2; ++i) {
            const twoInt target = pair.targets[i];
            const twoInt next = target + step;
            if (ISOutTable(next) || next == pair.cellA || next == pair.cellB) continue;
            if (!isRunMember(next, pair.colour)) continue;
            std::vector<twoInt>& list = *lists[i];
            if (std::find(list.begin(), list.end(), next) == list.end()) list.push_back(next);
        }
    }
    // The two targets of an adjacent pair lie three cells apart, so a candidate of one is never
    // next to the other. Each call therefore adds moves only for its own target.
    createWay(pair.candidates0, pair);
    createWay(pair.candidates1, pair);
}

// Adds at most one move per target, taking the highest score that a movable candidate can reach.
void AI::createWay(const std::vector<twoInt>& candidates, const SelectP& pair) {
    for (const twoInt target : pair.targets) {
        // The candidates next to this target: the one beyond it on the pair's line, and
        // those at its sides. Each counts as a member of the runs it would join; only one
        // that can make the move (not locked, not walled off) is a mover.
        std::optional<twoInt> inLine;
        std::vector<twoInt> sides;
        for (const twoInt candidate : candidates) {
            if (!ISNear(candidate, target)) continue;
            if (pair.kind == 0 && pair.ISThreeINLine(candidate)) {
                inLine = candidate;
            } else {
                sides.push_back(candidate);
            }
        }
        const auto mover = [&](twoInt cell) { return canSwap(cell, target, true); };
        const auto firstMovingSide = [&]() -> std::optional<twoInt> {
            for (const twoInt side : sides) {
                if (mover(side)) return side;
            }
            return std::nullopt;
        };
        const auto add = [&](std::optional<twoInt> moving, int score) {
            if (moving) createSelectWay(*moving, target, score);
        };
        // inLine itself is kept for the tests below: a locked piece there cannot move in, yet it
        // still makes a side piece's run four long.
        const auto movingInLine = inLine && mover(*inLine) ? inLine : std::nullopt;

        if (!inLine) {
            // The pair and one side piece: a run of three.
            add(firstMovingSide(), kRunOfThreeScore);
        } else if (sides.empty()) {
            add(movingInLine, kRunOfThreeScore);
        } else if (sides.size() == 2) {
            // The in-line piece moving in makes a T; a side piece, a run of four with it.
            add(movingInLine ? movingInLine : firstMovingSide(), movingInLine ? kCrossingScore : kRunOfFourScore);
        } else {
            // A piece of the side one's code beyond it: the in-line piece moving in completes
            // the pair's run and one across it, an L. Else the side piece makes a run of four.
            const twoInt side = sides[0];
            // The cell one step further on the same side: target (4,5) and side (5,5) give (6,5).
            // It may lie off the board, where codeAt returns -1 and so matches no colour.
            const twoInt beyond{2 * side.row - target.row, 2 * side.col - target.col};
            const bool crossing = isRunMember(beyond, pair.colour);
            const std::optional<twoInt> movingSide = mover(side) ? std::optional(side) : std::nullopt;
            if (crossing && movingInLine) {
                add(movingInLine, kCrossingScore);
            } else if (movingSide) {
                add(movingSide, kRunOfFourScore);
            } else {
                // Reached when the side piece cannot move and there is no crossing to complete, or
                // when neither can move, in which case add does nothing.
                add(movingInLine, kRunOfThreeScore);
            }
        }
    }
}

// The score tells the two sorts of move apart, so kSpecialSwapScore must stay different from the
// run scores.
void AI::CheckALLSelectWay() {
    std::erase_if(ways, [this](const SelectWay& way) {
        return !canSwap(way.cellA, way.cellB, way.score != kSpecialSwapScore);
    });
}

// The strict comparison keeps the first of equal moves. As 2 is below the run scores, a special
// swap is chosen only when no run can be made.
std::optional<SelectWay> AI::createSelectWayOnce() const {
    std::optional<SelectWay> best;
    for (const SelectWay& way : ways) {
        if (!best || way.score > best->score) best = way;
    }
    return best;
}
