// The battle layer's gravity, portals and refill: the fill planner decides every move on a
// model of the board; the layer applies the moves to its grids in the planner's order and
// animates them once every cell is accounted for.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "GameCore/FillPlanner.h"
#include "GameCore/PlayLayer.h"
#include "GameCore/UpObstacle.h"
#include "engine/actions/Call.h"
#include "engine/actions/Delay.h"
#include "engine/actions/EaseIn.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Sequence.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"

namespace {

// Turns a fill plan into board changes and then into motion. fillVacancies applies the planned
// steps to the piece and obstacle grids at once, so the grids hold the final layout before
// anything has moved on screen. Each piece also carries a cursor, its cellVec with x as column and
// y as row, which still shows where the piece is drawn. ssFillAction walks these cursors to their
// cells tick by tick and queues one delayed action per step. A cursor of (-1, -1) marks a new
// piece or egg that has not started its drop, so it must survive until the animation reads it.
constexpr CellPoint kAbove{-1, -1};
// Rows above its cell a new piece jumps to before it steps down.
constexpr int kEntryRows = 5;
// The animation walks every cursor down by one row or less a tick; this many ticks is more
// than any fill needs.
constexpr int kTickBound = 4 * kBoardRows + 2 * kEntryRows;

bool same(CellPoint a, CellPoint b) { return a.x == b.x && a.y == b.y; }
bool isFurBall(const UpObstacle* up) {
    return up && (up->getDisplayMode() == upObstacleFurBallSmall || up->getDisplayMode() == upObstacleFurBallBig);
}
bool runsActions(const eng::Node* node) { return node && node->getNumberOfRunningActions() > 0; }
float windowHeight() { return static_cast<float>(eng::Director::instance().getWinSize().height); }

}  // namespace

// Works in a fixed order: plan, apply the steps, store the claims, start the egg and fur ball
// drops, then run ssFillAction if no cell is unexplained. Steps must be applied in plan order,
// because a move may start from a cell that an earlier step filled or end in one that an earlier
// step emptied.
void PlayLayer::fillVacancies(bool refill) {
    if (refill) swapIsVertical = true;
    const FillPlan plan = planFill(fillBoardOf(grids, virObcArr));
    for (const FillStep& step : plan.steps) {
        const twoInt from = cellOfIndex(step.from);
        const twoInt to = cellOfIndex(step.to);
        switch (step.kind) {
        case FillStep::newPiece:
            // A failed creation is only logged and the loop goes on. A later move of that piece
            // then finds its source cell empty and is logged and skipped as well.
            if (!createNewDropSushi(from.row, from.col)) eng::log("fill: no new piece for %d,%d", from.row, from.col);
            break;
        case FillStep::egg:
            if (!createAndDropEgg(from.row, from.col, upObstacles[static_cast<size_t>(step.from)])) {
                eng::log("fill: no egg from %d,%d", from.row, from.col);
            }
            break;
        case FillStep::move: {
            SushiSprite* piece = pieces[static_cast<size_t>(step.from)];
            // Moving onto an occupied cell would drop the piece there from the grid, so both ends
            // are checked before anything changes.
            if (!piece || pieces[static_cast<size_t>(step.to)]) {
                eng::log("fill: no move from %d,%d to %d,%d on this board", from.row, from.col, to.row, to.col);
                break;
            }
            boardBusy = true;
            // A piece already on the board records the cell it leaves, which is where its
            // animation starts. A piece created in this fill keeps the "above" cursor through its
            // moves, since that is how the later passes recognise it.
            if (!same(piece->getCellVec(), kAbove)) piece->setCellVec(toCellPoint(from));
            if (step.furBallRides && upObstacles[static_cast<size_t>(step.from)]) {
                // This is a reference to the source slot, so the target slot has to be written
                // before the reference is set to null.
                UpObstacle*& rider = upObstacles[static_cast<size_t>(step.from)];
                rider->setCellVec(toCellPoint(from));
                rider->setRow(to.row);
                rider->setCol(to.col);
                upObstacles[static_cast<size_t>(step.to)] = rider;
                rider = nullptr;
            }
            pieces[static_cast<size_t>(step.to)] = piece;
            pieces[static_cast<size_t>(step.from)] = nullptr;
            piece->setRow(to.row);
            piece->setCol(to.col);
            break;
        }
        }
    }
    // The old marks were input to the planner, so they can be replaced only after planning. The
    // completeness check below reads the new ones.
    for (size_t k = 0; k < virObcArr.size(); ++k) virObcArr[k] = plan.claims[k] ? 1 : 0;

    // Eggs drop from their nest in one move; fur balls follow the pieces they ride.
    const float w = SushiSprite::getContentWidth();
    const float winH = windowHeight();
    for (int k = 0; k < kBoardCells; ++k) {
        SushiSprite* piece = pieces[static_cast<size_t>(k)];
        const twoInt cell = cellOfIndex(k);
        // A cursor equal to the cell means that the piece did not move in this fill.
        if (!piece || same(piece->getCellVec(), toCellPoint(cell))) continue;
        const eng::Vec2 to = positionOfItem(cell.row, cell.col);
        if (same(piece->getCellVec(), kAbove)) {
            // Other new pieces are left for ssFillAction, which brings them in from above. Only
            // eggs are handled here, and setting their cursor on their cell keeps ssFillAction
            // from moving them a second time.
            if (piece->getDisplayMode() != displayEgg) continue;
            piece->setCellVec(toCellPoint(cell));
            // The fall time depends on the landing row alone, not on where the nest is: lower rows
            // give longer falls.
            const auto seconds = static_cast<float>(kBoardRows - cell.row) * w / winH * 1.2f;
            piece->runAction(eng::Sequence::create(
                {eng::Delay::create(0.1f), eng::EaseIn::create(eng::MoveTo::create(seconds, to), 1.0f),
                 eng::Call::create([this, piece] { piece->dropAction(effectLayer); })}));
            continue;
        }
        UpObstacle* up = upObstacles[static_cast<size_t>(k)];
        if (!isFurBall(up)) continue;
        // The piece's cursor is read but not changed, because ssFillAction still needs it as the
        // start of the piece's own walk.
        const CellPoint origin = piece->getCellVec();
        up->setCellVec(toCellPoint(cell));
        const eng::Vec2 from = positionOfItem(origin.y, origin.x);
        // A sideways shift delays the ball, a straight fall does not. With pieces 70 high and a
        // window of 1200, one column gives 72 / 1200 = 0.06 s of waiting, and a drop of 140 then
        // takes 140 / 1200 * 1.2 = 0.14 s.
        const float wait = static_cast<float>(std::abs(origin.x - cell.col)) * (piece->getContentSize().height + 2) / winH;
        const float seconds = (from.y - to.y) / winH * 1.2f;
        up->runAction(eng::Sequence::create(
            {eng::Delay::create(wait), eng::EaseIn::create(eng::MoveTo::create(seconds, to), 1.0f)}));
    }

    // A cell with no piece, no obstacle and no claim stops the method before the pieces are
    // animated. The egg and fur ball actions above are already running by then.
    for (size_t k = 0; k < pieces.size(); ++k) {
        if (!pieces[k] && !upObstacles[k] && !virObcArr[k]) return;
    }
    ssFillAction();
}

// Returns null, with the grid unchanged, when the cell is off the board, covered or occupied. The
// cover test is skipped while the board is being built.
SushiSprite* PlayLayer::createNewDropSushi(int row, int col) {
    if (!isInsideBoard(row, col)) return nullptr;
    const auto k = static_cast<size_t>(cellIndex({row, col}));
    if (!buildingBoard && coveredForNewPieces(row, col)) return nullptr;
    if (pieces[k]) {
        eng::log("fill: cell %d,%d holds a piece; no new piece", row, col);
        return nullptr;
    }
    boardBusy = true;
    SushiSprite* piece = SushiSprite::create(row, col);
    const float w = SushiSprite::getContentWidth();
    // judgeEndFillPoint has to run before the piece is stored in the grid, because it looks for an
    // empty cell and would otherwise find this piece in its own way.
    piece->setPosition(judgeEndFillPoint(row, col, piece->getPosition()) +
                       eng::Vec2(0, static_cast<float>(boardRows - row) * w));
    piece->setCellVec(kAbove);
    pieces[k] = piece;
    boardLayer->addChild(piece, 0);
    return piece;
}

// The egg starts in the nest's own cell, so that cell holds both a piece and an obstacle until a
// move step takes the egg away. The nest loses one life per egg, and only after the checks have
// passed, so a refused egg costs nothing.
SushiSprite* PlayLayer::createAndDropEgg(int row, int col, UpObstacle* nest) {
    if (!nest || !isInsideBoard(row, col)) return nullptr;
    const auto k = static_cast<size_t>(cellIndex({row, col}));
    if (pieces[k]) {
        eng::log("fill: the nest at %d,%d holds a piece; no egg laid", row, col);
        return nullptr;
    }
    boardBusy = true;
    nest->setLife(nest->getLife() - 1);
    // An egg is no pea: it never takes one of the level's peas.
    SushiSprite* egg = SushiSprite::createColour(row, col);
    egg->setDisplayMode(displayEgg);
    egg->setIsNeedRemove(false);
    egg->setPosition(positionOfItem(row, col));
    egg->setCellVec(kAbove);
    pieces[k] = egg;
    boardLayer->addChild(egg, 0);
    nest->judgeEggGetFly();
    return egg;
}

// A column is closed to new pieces when its top cell holds an obstacle other than a pass gap. In
// the target cell itself any obstacle counts, pass gaps included.
bool PlayLayer::coveredForNewPieces(int row, int col) const {
    const UpObstacle* top = upObstacles[static_cast<size_t>(cellIndex({kBoardRows - 1, col}))];
    return (top && top->getImgIndex() != upObstaclePassGap) || upObstacles[static_cast<size_t>(cellIndex({row, col}))];
}

// Looks down from the cell through pass gaps and decides at the first cell that is not one. With
// gaps in rows 5 and 4 and row 3 empty, a call for row 5 gives the position of row 3. If row 3 is
// taken, or the gaps reach the bottom, the caller's point comes back.
eng::Vec2 PlayLayer::judgeEndFillPoint(int row, int col, eng::Vec2 point) const {
    if (buildingBoard) return positionOfItem(row, col);
    for (int r = row; r >= 0; --r) {
        const auto k = static_cast<size_t>(cellIndex({r, col}));
        const UpObstacle* up = upObstacles[k];
        if (up && up->getImgIndex() == upObstaclePassGap) continue;
        return !pieces[k] && !up ? positionOfItem(r, col) : point;
    }
    return point;
}

// Simulates the whole fall now and lets delays spread it over time. Each tick tries straight steps
// first, diagonal steps only if nothing went straight, and the entry of new pieces only if nothing
// moved at all. The loop ends at the first tick in which none of the three applies.
void PlayLayer::ssFillAction() {
    for (const SushiSprite* piece : pieces) {
        if (piece && piece->getCellVec().y == -1) eng::log("NULL sushi is %d,%d", piece->getCol(), piece->getRow());
    }
    // Length of one tick. With a width of 70 and a window of 1200 it is 72 / 1200 + 0.02 = 0.08 s,
    // so a step of tick 3 starts after 0.24 s.
    const float stepSeconds = (SushiSprite::getContentWidth() + 2) / windowHeight() + 0.02f;
    std::vector<SushiSprite*> moved;
    float delay = 0;
    auto stepTo = [&](SushiSprite* piece, CellPoint next) {
        piece->setCellVec(next);
        piece->runAction(eng::Sequence::create(
            {eng::Delay::create(delay),
             eng::EaseIn::create(eng::MoveTo::create(stepSeconds, positionOfItem(next.y, next.x)), 1.0f)}));
        // On the step that reaches the piece's own cell, a second sequence is timed to the end of
        // that move. It plays the landing and then checks whether a pea has come to rest on an
        // exit.
        if (next.x == piece->getCol() && next.y == piece->getRow()) {
            piece->runAction(eng::Sequence::create({eng::Delay::create(delay + stepSeconds), eng::Call::create([this, piece] {
                                                        piece->dropAction(effectLayer);
                                                        judgeWanDouDead(piece);
                                                    })}));
        }
        canShowDropSS(piece, moved);
    };
    // A piece still on its way: its cursor is not on its cell.
    auto travelling = [](const SushiSprite* piece) {
        return piece && !same(piece->getCellVec(), {piece->getCol(), piece->getRow()});
    };
    int tick = 0;
    for (;; ++tick) {
        if (tick == kTickBound) {
            eng::log("fill: the animation stopped after %d steps", kTickBound);
            break;
        }
        delay = static_cast<float>(tick) * stepSeconds;
        bool stepped = false;
        for (int k = 0; k < kBoardCells; ++k) {
            SushiSprite* piece = pieces[static_cast<size_t>(k)];
            // An egg laid in this fill drops from its nest in one move (its cursor is on its
            // cell already); an egg that falls in a later fill steps down with the others.
            if (!travelling(piece)) continue;
            const twoInt cell = cellOfIndex(k);
            const CellPoint cursor = piece->getCellVec();
            // Leaves out pieces not yet entered (y is -1) as well as cursors on the bottom row or
            // already level with their cell, since a step would take them too low.
            if (cursor.y <= 0 || cursor.y == cell.row) continue;
            bool down = cursor.x == cell.col;
            // A piece bound for another column keeps falling straight while the cell under its
            // target is still unsettled: its piece is travelling, or it is empty and has no
            // obstacle. One row above the target it must stop this, because the last row is needed
            // for the sideways step.
            if (!down && cursor.y - 1 != cell.row && cell.row >= 1) {
                const auto below = static_cast<size_t>(cellIndex({cell.row - 1, cell.col}));
                down = pieces[below] ? travelling(pieces[below]) : !upObstacles[below];
            }
            if (down) {
                stepTo(piece, {cursor.x, cursor.y - 1});
                stepped = true;
            }
        }
        if (!stepped) {
            for (int k = 0; k < kBoardCells; ++k) {
                SushiSprite* piece = pieces[static_cast<size_t>(k)];
                if (!travelling(piece)) continue;
                const twoInt cell = cellOfIndex(k);
                const CellPoint cursor = piece->getCellVec();
                if (cursor.y <= 0 || cursor.y == cell.row || cursor.x == cell.col) continue;
                // One column and one row together. A cursor at column 3, row 6 bound for column 4,
                // row 4 may first fall straight to row 5, then this step takes it to column 4, row
                // 4.
                stepTo(piece, {cursor.x > cell.col ? cursor.x - 1 : cursor.x + 1, cursor.y - 1});
                stepped = true;
            }
        }
        // New pieces wait until those already on the board have no step left, then all enter in
        // the same tick. One meant for row 2 is placed at row 7 and needs five straight steps.
        if (!stepped) {
            for (int k = 0; k < kBoardCells; ++k) {
                SushiSprite* piece = pieces[static_cast<size_t>(k)];
                if (!piece || piece->getDisplayMode() == displayEgg || piece->getCellVec().y != -1) continue;
                const twoInt cell = cellOfIndex(k);
                piece->setCellVec({cell.col, cell.row + kEntryRows});
                piece->setPosition(positionOfItem(cell.row + kEntryRows, cell.col));
                eng::log(" strcol0 sushi %d,%d", cell.col, cell.row);
                stepped = true;
            }
        }
        if (!stepped) break;
    }
    // The final snap to exact positions is queued one tick after the last delay. It is tested here
    // and again when it fires, since a touch or swap may begin in between and its pieces must not
    // be pulled back.
    if (touchedPiece || swapTarget) return;
    runAction(eng::Sequence::create({eng::Delay::create(delay + stepSeconds), eng::Call::create([this] {
                                         if (touchedPiece || swapTarget) return;
                                         for (SushiSprite* piece : pieces) {
                                             // A piece with a running action is skipped, as
                                             // setting its position would clash with its move.
                                             if (piece && !runsActions(piece)) {
                                                 piece->setPosition(positionOfItem(piece->getRow(), piece->getCol()));
                                             }
                                         }
                                     })}));
}

void PlayLayer::canShowDropSS(SushiSprite* piece, std::vector<SushiSprite*>& list) {
    if (std::find(list.begin(), list.end(), piece) == list.end()) list.push_back(piece);
}

// Only x decides, because y is replaced by that of the first stored centre. The result is the
// first column whose square contains the point, or -1 when none does or no centres are stored.
int PlayLayer::judgeColOfPoint(eng::Vec2 point) const {
    if (allSushiVec.empty()) return -1;
    point.y = allSushiVec.front().y;
    const float w = SushiSprite::getContentWidth();
    for (int i = 0; i < kBoardCols && static_cast<size_t>(i) < allSushiVec.size(); ++i) {
        const eng::Vec2 c = allSushiVec[static_cast<size_t>(i)];
        if (eng::Rect(c.x - w / 2, c.y - w / 2, w, w).containsPoint(point)) return i;
    }
    return -1;
}

// Compares cursors, not grid cells, so it tells whether another piece is at present drawn one row
// below this one.
bool PlayLayer::judgeLastPoint(const SushiSprite* piece) const {
    if (!piece) return false;
    const CellPoint own = piece->getCellVec();
    for (const SushiSprite* other : pieces) {
        if (other && other->getCellVec().x == own.x && other->getCellVec().y == own.y - 1) return true;
    }
    return false;
}

// Recurses before creating, so a column fills from the bottom up. Called for row 3 with row 1
// occupied, it stops at row 1, then fills row 2 and row 3. An edge in a cell's upper slot ends the
// descent too.
void PlayLayer::createfillSushi(twoInt cell) {
    if (!isInsideBoard(cell) || pieces[static_cast<size_t>(cellIndex(cell))] ||
        middleObstacles[static_cast<size_t>(cellIndex(cell))][edgeSlotUpper]) {
        return;
    }
    if (cell.row > 0) createfillSushi({cell.row - 1, cell.col});
    if (buildingBoard) {
        createAndDropSushi(cell.row, cell.col);
    } else {
        createNewDropSushi(cell.row, cell.col);
    }
}

SushiSprite* PlayLayer::createAndDropSushi(int row, int col) {
    if (!isInsideBoard(row, col)) return nullptr;
    const auto k = static_cast<size_t>(cellIndex({row, col}));
    if (coveredForNewPieces(row, col) || pieces[k]) return nullptr;
    SushiSprite* piece = SushiSprite::create(row, col);
    const eng::Vec2 landing = judgeEndFillPoint(row, col, positionOfItem(row, col));
    const float height = windowHeight() / 2;
    piece->setPosition(landing + eng::Vec2(0, height));
    piece->setCellVec(toCellPoint({row, col}));
    pieces[k] = piece;
    boardLayer->addChild(piece, 0);
    piece->runAction(eng::Sequence::create({eng::EaseIn::create(eng::MoveTo::create(height / windowHeight(), landing), 1.0f),
                                            eng::Call::create([this, piece] { piece->dropAction(effectLayer); })}));
    return piece;
}

// The cell stores x as column and y as row, while openToTop takes the row first.
bool PlayLayer::judgeIsTop(CellPoint cell) const { return openToTop(fillBoardOf(grids, virObcArr), cell.y, cell.x); }

void PlayLayer::initVirObcArr() { virObcArr.fill(0); }

// An index off the board is ignored here and reads as 0 in getVirObcArr. Marks last until the next
// fillVacancies replaces them all.
void PlayLayer::setVirObcArr(int index) {
    if (isCellIndex(index)) virObcArr[static_cast<size_t>(index)] = 1;
}

int PlayLayer::getVirObcArr(int index) const { return isCellIndex(index) ? virObcArr[static_cast<size_t>(index)] : 0; }
