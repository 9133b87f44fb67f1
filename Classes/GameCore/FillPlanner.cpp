/*
 * Plays a fill through on a copy of the board and records what happened as steps. fillBoardOf
 * takes the snapshot, and planFill runs one Planner over it twice, from opposite sides. The
 * Planner changes the model with every step it records, so each later decision sees the earlier
 * ones, and the steps are only valid when applied in the recorded order. Claims mark cells that
 * others may no longer fall through or take pieces from, and the changes counter tells a pass
 * whether waiting still makes sense.
 */
#include "GameCore/FillPlanner.h"

#include "GameCore/BoardGeometry.h"
#include "GameCore/SushiSprite.h"
#include "GameCore/UpObstacle.h"
#include "engine/core/Log.h"

namespace {

bool isFurBall(UpObstacleMode mode) { return mode == upObstacleFurBallSmall || mode == upObstacleFurBallBig; }

class Planner {
public:
    explicit Planner(FillBoard& board) : board(board) {}

    // One pass, repeated until it neither waits nor claims; false when the bound stopped it.
    bool runPass(bool leftToRight) {
        // Starts false, so the first repetition may always wait; a wait turns into a claim only
        // after a whole repetition without a step or a new claim.
        bool stalled = false;
        for (int repetition = 0; repetition < kFillRepetitionBound; ++repetition) {
            const int changesBefore = changes;
            bool repeat = false;
            for (int n = 0; n < kBoardCols; ++n) {
                if (fillColumn(leftToRight ? n : kBoardCols - 1 - n, stalled)) repeat = true;
            }
            if (!repeat) return true;
            // Waiting again on a board nothing changed on would wait for ever: the next
            // repetition claims the cells that wait.
            stalled = changes == changesBefore;
        }
        eng::log("fill: a pass repeated %d times; the fill ends here", kFillRepetitionBound);
        return false;
    }

    std::vector<FillStep> steps;

private:
    // True when a cell waits or claims: the rest of the column is left for the repetition.
    bool fillColumn(int col, bool stalled) {
        // Bottom up, so that a cell emptied by a move is met later in the same walk and refilled
        // from above.
        for (int row = 0; row < kBoardRows; ++row) {
            // A claim does not exclude the cell here: it is still tried, while a pass gap is
            // skipped because pieces only cross it.
            if (piece(row, col) || !enterable(row, col)) continue;
            if (openToTop(board, row, col)) {
                // openToTop lets fur balls through but newPiece refuses a cell that has one, so an
                // open column can still yield nothing.
                if (!newPiece(row, col)) claimQuietly(row, col);
                continue;
            }
            bool deferred = false;
            bool claimed = false;
            // The source can be several rows up. With cells (2, 2) and (3, 2) empty and a free
            // piece in (4, 2), select climbs past row 3 and the recorded move is 38 to 20.
            const int found = select(row + 1, col, deferred, claimed);
            if (found >= 0) {
                moveInto(found, index(row, col));
            } else if (!deferred && !claimed) {
                claimQuietly(row, col);
            }
            if (deferred && stalled) {
                deferred = false;
                // claim answers false for a cell already claimed, so the walk then goes on up the
                // column instead of asking for yet another repetition.
                claimed = claim(row, col);
            }
            if (deferred || claimed) return true;
        }
        return false;
    }

    // The piece that fills the cell below (r, c), as the cell index it stands in now; -1 for none.
    int select(int r, int c, bool& deferred, bool& claimed) {
        if (!isInsideBoard(r, c)) return -1;
        claimed = false;
        // In a recursive call this is the row just below r, not the row fillColumn is filling, so
        // a claim made there falls on a cell further up and closes that way for the next
        // repetition.
        const int t = r - 1;  // the row of the cell being filled, in column c
        const int lc = c - 1;
        const int rc = c + 1;
        const FillCell& s = board[static_cast<size_t>(index(r, c))];
        // The egg is put into the nest's own cell and its index returned, so the caller's move
        // follows at once and the plan holds an egg step, then a move step.
        if (s.hasUp && s.upMode == upObstacleNest && !s.upMarked) return layEgg(r, c);
        if (!s.piece && enterable(r, c) && !marked(r, c) && !wallUp(t, c)) {
            deferred = false;
            return select(r + 1, c, deferred, claimed);
        }
        if (s.hasUp && s.gap) {
            deferred = false;
            return select(r + 1, c, deferred, claimed);
        }
        if (s.piece && !wallUp(t, c)) {
            // A locked piece cannot drop, so the cell is fed from the sides of row r instead: an
            // existing piece on the left, a new one on the left, then the same on the right.
            if (!fallLocked(r, c)) return index(r, c);
            if (takeable(r, lc)) return index(r, lc);
            if (openToTop(board, r, lc)) {
                if (gapMode(r, lc) && !marked(t, c)) return claimAndAnswer(t, c, claimed);
                // The new piece is registered beside the blocked column and then slides in, which
                // gives a newPiece step followed by a move from that same cell.
                return newPiece(r, lc) ? index(r, lc) : -1;
            }
            if (takeable(r, rc)) return index(r, rc);
            if (openToTop(board, r, rc)) {
                if (gapMode(r, rc) && !marked(t, c)) return claimAndAnswer(t, c, claimed);
                return newPiece(r, rc) ? index(r, rc) : -1;
            }
            // Both upper neighbours are empty but could still be filled later in this pass, so the
            // cell waits. In an edge column one neighbour is off the board, enterable is false
            // there, and the cell is claimed instead.
            if (!piece(r, lc) && !piece(r, rc) && enterable(r, lc) && enterable(r, rc) && !marked(r, lc) &&
                !marked(r, rc)) {
                deferred = true;
            } else {
                claimed = claim(t, c) || claimed;
            }
            return -1;
        }
        // Walled off or blocked straight up: only pieces beside may slide in.
        if (takeable(r, lc) && !wallLeft(t, c) && !wallLeft(t, lc)) return index(r, lc);
        if (openToTop(board, r, lc) && gapMode(r, lc) && gapMode(r, rc) && !marked(t, c)) {
            return claimAndAnswer(t, c, claimed);
        }
        // A cell stores only its upper and left edges, so the wall on the right of (t, c) is the
        // left edge of (t, rc).
        if (takeable(r, rc) && !wallLeft(t, rc)) return index(r, rc);
        if (openToTop(board, r, rc) && gapMode(r, rc) && !marked(t, c)) return claimAndAnswer(t, c, claimed);
        if (!piece(r, lc) && !piece(r, rc) && enterable(r, lc) && noUp(r, rc) && !marked(r, lc) && !marked(r, rc)) {
            deferred = true;
        } else {
            claimed = claim(t, c) || claimed;
        }
        return -1;
    }

    int claimAndAnswer(int row, int col, bool& claimed) {
        // Callers have checked that the cell is unmarked, so the claim is new and reporting it
        // cannot repeat the pass for nothing.
        claim(row, col);
        claimed = true;
        return -1;
    }

    // Marks the cell; true when the mark is new.
    bool claim(int row, int col) {
        FillCell& cell = board[static_cast<size_t>(index(row, col))];
        if (cell.claimed) return false;
        cell.claimed = true;
        ++changes;
        return true;
    }

    // A cell nothing reaches is settled for this fill, so it holds back no animation; the
    // pass goes on, as it would for a cell left empty.
    void claimQuietly(int row, int col) { board[static_cast<size_t>(index(row, col))].claimed = true; }

    bool newPiece(int row, int col) {
        const FillCell& top = board[static_cast<size_t>(index(kBoardRows - 1, col))];
        // The top cell of the column is the entrance: an obstacle there other than a gap shuts it,
        // even a fur ball that openToTop accepts.
        if ((top.hasUp && !top.gap) || board[static_cast<size_t>(index(row, col))].hasUp) return false;
        board[static_cast<size_t>(index(row, col))].piece = true;
        steps.push_back({FillStep::newPiece, index(row, col), index(row, col), false});
        ++changes;
        return true;
    }

    int layEgg(int row, int col) {
        FillCell& nest = board[static_cast<size_t>(index(row, col))];
        if (nest.piece) {
            // The egg would push that piece off the grid while it stays on the board.
            eng::log("fill: the nest at %d,%d holds a piece; no egg laid", row, col);
            return -1;
        }
        nest.piece = true;
        // A nest with one life left drops to 0 and is marked, and select then takes no more eggs
        // from it; with two left it stays usable.
        if (--nest.nestLife < 1) {
            nest.nestLife = 0;
            nest.upMarked = true;
        }
        steps.push_back({FillStep::egg, index(row, col), index(row, col), false});
        ++changes;
        return index(row, col);
    }

    void moveInto(int from, int to) {
        FillCell& source = board[static_cast<size_t>(from)];
        FillCell& target = board[static_cast<size_t>(to)];
        // Only a fur ball travels with its piece; other obstacles keep their cell. All its fields
        // must move together, or the source would still look occupied.
        bool rides = source.hasUp && isFurBall(source.upMode);
        if (rides && target.hasUp) {
            // Two fur balls would share a slot: the rider stays behind, over an empty cell.
            eng::log("fill: a fur ball at %d,%d stays; the cell below holds one already", from / kBoardCols,
                     from % kBoardCols);
            rides = false;
        }
        if (rides) {
            target.hasUp = true;
            target.upMode = source.upMode;
            target.gap = source.gap;
            target.upMarked = source.upMarked;
            target.nestLife = source.nestLife;
            source.hasUp = false;
            source.upMode = upObstacleNoMode;
            source.gap = false;
            source.upMarked = false;
            source.nestLife = 0;
        }
        source.piece = false;
        target.piece = true;
        steps.push_back({FillStep::move, from, to, rides});
        ++changes;
    }

    static int index(int row, int col) { return cellIndex({row, col}); }
    const FillCell* cell(int row, int col) const {
        return isInsideBoard(row, col) ? &board[static_cast<size_t>(index(row, col))] : nullptr;
    }
    bool piece(int row, int col) const { return cell(row, col) && cell(row, col)->piece; }
    bool marked(int row, int col) const { return cell(row, col) && cell(row, col)->claimed; }
    bool noUp(int row, int col) const { return cell(row, col) && !cell(row, col)->hasUp; }
    bool enterable(int row, int col) const {
        return cell(row, col) && (!cell(row, col)->hasUp || isFurBall(cell(row, col)->upMode));
    }
    bool gapMode(int row, int col) const {
        return cell(row, col) && cell(row, col)->hasUp && cell(row, col)->upMode == upObstaclePassGap;
    }
    bool wallUp(int row, int col) const { return cell(row, col) && cell(row, col)->wallUp; }
    bool wallLeft(int row, int col) const { return cell(row, col) && cell(row, col)->wallLeft; }
    // A cart or a snow cover holds the piece under it in place.
    bool fallLocked(int row, int col) const {
        const FillCell* c = cell(row, col);
        return c && c->piece && c->hasUp && (c->upMode == upObstacleCart || c->upMode == upObstacleSnowCover);
    }
    // A piece that may be taken diagonally.
    bool takeable(int row, int col) const { return piece(row, col) && enterable(row, col) && !marked(row, col); }

    FillBoard& board;
    int changes = 0;
};

}  // namespace

FillBoard fillBoardOf(const BoardGrids& grids, const std::array<int, kBoardCells>& claims) {
    FillBoard board;
    for (size_t k = 0; k < board.size(); ++k) {
        FillCell& cell = board[k];
        cell.piece = grids.pieces[k] != nullptr;
        if (const UpObstacle* up = grids.upObstacles[k]) {
            cell.hasUp = true;
            cell.upMode = up->getDisplayMode();
            // Kept next to upMode because both are read: select's straight climb and newPiece use
            // gap, while gapMode and openToTop use upMode.
            cell.gap = up->getImgIndex() == upObstaclePassGap;
            cell.upMarked = up->getIsNeedRemove();
            cell.nestLife = up->getLife();
        }
        cell.wallUp = grids.middleObstacles[k][edgeSlotUpper] != nullptr;
        cell.wallLeft = grids.middleObstacles[k][edgeSlotLeft] != nullptr;
        cell.claimed = claims[k] != 0;
    }
    return board;
}

// Claims are not looked at, so a claimed cell does not close a column to new pieces.
bool openToTop(const FillBoard& board, int row, int col) {
    if (col < 0 || col >= kBoardCols) return false;
    for (int r = std::max(row, 0); r < kBoardRows; ++r) {
        const FillCell& cell = board[static_cast<size_t>(cellIndex({r, col}))];
        if (cell.piece) return false;
        if (cell.hasUp && cell.upMode != upObstaclePassGap && !isFurBall(cell.upMode)) return false;
    }
    return true;
}

// The board comes by value, so the caller's model stays untouched while the Planner works on this
// copy by reference.
FillPlan planFill(FillBoard board) {
    FillPlan plan;
    Planner planner(board);
    bool complete = planner.runPass(true);
    // This also drops the marks that came in with the board, so the claims returned are purely
    // those of the second pass.
    for (FillCell& cell : board) cell.claimed = false;
    // runPass stands first in the condition on purpose: the other way round, a capped first pass
    // would skip the second one.
    complete = planner.runPass(false) && complete;
    plan.steps = std::move(planner.steps);
    plan.capped = !complete;
    for (size_t k = 0; k < board.size(); ++k) plan.claims[k] = board[k].claimed;
    return plan;
}
