// The battle layer's frame loop, touch and swap: a drag from a piece onto a neighbour
// swaps them; the frame loop drives the board until it rests and then starts the round
// phases.

#include <utility>

#include "Data/AudioManager.h"
#include "Data/NotificationNames.h"
#include "GameCore/MagicSSControl.h"
#include "GameCore/MagicSSData.h"
#include "GameCore/PlayLayer.h"
#include "GameCore/RunScan.h"
#include "GameCore/SushiSprite.h"
#include "GameCore/DownObstacle.h"
#include "GameCore/UpObstacle.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Sequence.h"
#include "engine/core/NotificationCenter.h"
#include "engine/input/Touch.h"

namespace {

constexpr const char* kNoRunSound = "falseselect.MP3";
// One leg of the slide: an accepted swap takes 0.2 s, and a swap without a run goes there and back
// in 0.4 s.
constexpr float kSwapSeconds = 0.2f;

bool runsActions(const eng::Node* node) { return node && node->getNumberOfRunningActions() > 0; }

}  // namespace

// The piece must not be null: runsActions accepts null, but the removal tests after it dereference
// the piece, so callers check the slot first.
bool PlayLayer::isAtRest(const SushiSprite* piece) {
    return !runsActions(piece) && piece->getRemType() < 1 && !piece->getIsNeedRemove();
}

bool PlayLayer::isAtRest(const UpObstacle* obstacle) {
    return !runsActions(obstacle) && !obstacle->getIsNeedRemove();
}

// Looks at pieces only; an obstacle that is moving or marked for removal does not count here,
// while update tests both before it settles a round.
bool PlayLayer::judgeCanTouchMove() const {
    if (!touchAllowed) return false;
    for (const SushiSprite* piece : pieces) {
        if (piece && !isAtRest(piece)) return false;
    }
    return true;
}

bool PlayLayer::waitsForMove() const {
    return isUpdateScheduled() && roundSettled && !phasesRunning && judgeCanTouchMove() && !goalsMet && !bonusTime &&
           !itemWaitingTap && !battleOver;
}

bool PlayLayer::onTouchBegan(eng::Touch* touch, eng::Event*) {
    touchedPiece.reset();
    swapTarget.reset();
    // With touch allowed but a piece still unsettled, the touch is accepted without a touched
    // piece, so onTouchMoved finds none and does nothing.
    if (!judgeCanTouchMove()) return touchAllowed;
    if (hintTimerOn) tipScheduleControl();
    const eng::Vec2 location = touch->getLocation();
    touchedPiece = sushiOfPoint(&location);
    if (itemWaitingTap) {
        itemTapPoint = location;
        itemFunc(pendingItemName.get());
        return false;
    }
    return touchAllowed;
}

void PlayLayer::onTouchMoved(eng::Touch* touch, eng::Event*) {
    if (!judgeCanTouchMove() || itemWaitingTap || !touchedPiece || !touchAllowed) return;
    const SushiSprite* from = touchedPiece.get();
    const int r = from->getRow();
    const int c = from->getCol();
    const eng::Vec2 p = from->getPosition();
    const eng::Size size = from->getContentSize();
    const float w = size.width;
    const float h = size.height;
    struct Direction {
        eng::Vec2 origin;
        twoInt target;
        bool vertical;
    };
    // One piece-sized rectangle per orthogonal neighbour. For an 80 by 80 piece centred at (100,
    // 100), the upper one spans (60, 140) to (140, 220) and the left one (-20, 60) to (60, 140). A
    // finger inside the piece's own area or a diagonal neighbour's matches none, so no swap is
    // tried yet.
    const Direction directions[] = {
        {{p.x - w / 2, p.y + h / 2}, {r + 1, c}, true},
        {{p.x - w / 2, p.y - 3 * h / 2}, {r - 1, c}, true},
        {{p.x - 3 * w / 2, p.y - h / 2}, {r, c - 1}, false},
        {{p.x + w / 2, p.y - h / 2}, {r, c + 1}, false},
    };
    const eng::Vec2 location = touch->getLocation();
    for (const Direction& direction : directions) {
        if (!eng::Rect(direction.origin, size).containsPoint(location)) continue;
        if (isInsideBoard(direction.target)) {
            swapTarget = pieces[static_cast<size_t>(cellIndex(direction.target))];
            // An empty slot on the board ends the move before swapSushi, so input stays open and
            // the hint is left alone.
            if (!swapTarget) return;
        } else {
            swapTarget.reset();  // off the board: the swap refuses it
        }
        swapIsVertical = direction.vertical;
        swapSushi();
        return;
    }
}

bool PlayLayer::judgeZAOnSS(const SushiSprite* piece) const {
    return piece && MagicSSData::judgeZAOnSS(grids, piece->getRow(), piece->getCol());
}

namespace {

// The piece still stands in the slot of its own row and column.
bool inOwnSlot(const PieceGrid& pieces, const SushiSprite* piece) {
    // The touched piece was picked when the touch began; its reference keeps it alive, but it may
    // have left the grid since. The bounds test comes first so that a bad cell never indexes the
    // array.
    const twoInt cell{piece->getRow(), piece->getCol()};
    return isInsideBoard(cell) && pieces[static_cast<size_t>(cellIndex(cell))] == piece;
}

void exchange(PieceGrid& pieces, SushiSprite* a, SushiSprite* b) {
    // The slots are found through the rows and columns, so they must trade before those change. A
    // second call with the same pieces undoes the first, which swapSushi uses to take a swap back.
    std::swap(pieces[static_cast<size_t>(cellIndex({a->getRow(), a->getCol()}))],
              pieces[static_cast<size_t>(cellIndex({b->getRow(), b->getCol()}))]);
    const int row = a->getRow();
    const int col = a->getCol();
    a->setRow(b->getRow());
    a->setCol(b->getCol());
    b->setRow(row);
    b->setCol(col);
}

}  // namespace

void PlayLayer::swapSushi() {
    tipStopLogic();
    // Set before the checks, so a refused swap also closes input, until an update finds nothing
    // moving. That path leaves roundSettled alone and so starts no round.
    boardBusy = true;
    touchAllowed = false;
    // Held for the length of the swap: firing a combination may take them off the grid.
    const eng::RefPtr<SushiSprite> heldA = touchedPiece;
    const eng::RefPtr<SushiSprite> heldB = swapTarget;
    SushiSprite* a = heldA.get();
    SushiSprite* b = heldB.get();
    if (!a || !b || !inOwnSlot(pieces, a) || !inOwnSlot(pieces, b) || judgeZAOnSS(a) || judgeZAOnSS(b) ||
        MagicSSData::judgeMidObcOfTwoSS(grids, a, b)) {
        swapIsVertical = true;
        return;
    }
    const eng::Vec2 pa = a->getPosition();
    const eng::Vec2 pb = b->getPosition();
    exchange(pieces, a, b);

    // judgeSwap expects grids, rows and columns that already show the swap, hence the exchange
    // before it.
    const SwapKind kind = judgeSwap(grids, a, b);
    if (kind == SwapKind::noRun) {
        if (hintTimerOn) tipScheduleControl();
        AudioManager::getInstance()->PlaySound(kNoRunSound, false);
        // The grid is restored at once, while the sprites still play the slide out and back.
        exchange(pieces, a, b);
        a->runAction(eng::Sequence::create({eng::MoveTo::create(kSwapSeconds, pb), eng::MoveTo::create(kSwapSeconds, pa)}));
        b->runAction(eng::Sequence::create({eng::MoveTo::create(kSwapSeconds, pa), eng::MoveTo::create(kSwapSeconds, pb)}));
        return;
    }

    roundSettled = false;
    itemRound = false;
    // noRun has already returned, so true means one of the two combinations.
    comboSwapPending = kind != SwapKind::run;
    a->runAction(eng::MoveTo::create(kSwapSeconds, pb));
    b->runAction(eng::MoveTo::create(kSwapSeconds, pa));
    // Rows and columns are already exchanged, so each piece records the cell it is heading for.
    a->setCellVec(toCellPoint({a->getRow(), a->getCol()}));
    b->setCellVec(toCellPoint({b->getRow(), b->getCol()}));
    eng::NotificationCenter& centre = eng::NotificationCenter::instance();
    // Every accepted swap posts one step; refused swaps and those without a run post none. The
    // default case is reached only by a plain run.
    switch (kind) {
    case SwapKind::colourBombCombination:
        MagicSSControl::getInstance()->twoBoomRemove(a, b);
        centre.post(Notify::step);
        break;
    case SwapKind::specialCombination:
        centre.post(Notify::step);
        MagicSSControl::getInstance()->twoBoomRemove(a, b);
        break;
    default:
        judgeWanDouDead(a);
        judgeWanDouDead(b);
        centre.post(Notify::step);
        break;
    }
}

void PlayLayer::update(float) {
    if (battleOver) {
        unscheduleUpdate();
        touchAllowed = false;
        return;
    }
    bool stillMoving = false;
    if (boardBusy) {
        boardBusy = false;
        for (int k = 0; k < kBoardCells && !boardBusy; ++k) {
            const auto i = static_cast<size_t>(k);
            if (runsActions(pieces[i]) || runsActions(upObstacles[i]) || runsActions(downObstacles[i])) {
                boardBusy = true;
                stillMoving = true;
            }
        }
    }
    // Flights keep the board busy even when the scan found no moving node, and the flag makes the
    // next frame scan again.
    if (flightsInAir > 0) boardBusy = true;
    // No move once the goals are met, whoever gives the board its callback back before
    // the bonus time: the moves left are the bonus step's.
    touchAllowed = !goalsMet && !bonusTime && !boardBusy;
    if (!boardBusy) {
        if (refillPending) {
            fillVacancies(true);
            refillPending = false;
        } else {
            checkAndRemoveChain();
        }
        // After a refill the flag is clear, so this second fill runs in the same frame; after a
        // chain check it is skipped only if that check asked for a refill.
        if (!refillPending) fillVacancies(false);
        initVirObcArr();
    }
    // Scanned after the chain check and fills, so that marks or actions they leave on the board
    // count in this frame.
    bool atRest = true;
    for (int k = 0; k < kBoardCells && atRest; ++k) {
        const auto i = static_cast<size_t>(k);
        if ((pieces[i] && !isAtRest(pieces[i])) || (upObstacles[i] && !isAtRest(upObstacles[i]))) atRest = false;
    }
    if (!boardBusy && !stillMoving && atRest && touchAllowed && roundSettled && !phasesRunning && !refillPending) {
        whileWaiting();
        return;
    }
    // During bonus time touchAllowed is false, so bonusTime is accepted in its place; otherwise
    // bonus rounds would never settle.
    if (boardBusy || stillMoving || !atRest || !(touchAllowed || bonusTime) || roundSettled) return;
    // Both flags are set before the call, so later frames cannot start the same round's phases
    // again.
    roundSettled = true;
    phasesRunning = true;
    overRoundNextShow();
}
