// The battle layer's hint, no-move check and reshuffle. The reshuffle's table work is
// WashPlanner's; the layer fills the tables, applies the codes and animates.

#include <string>

#include "Data/CREATE_EFFECT_SPINE.h"
#include "Data/UserData.h"
#include "GameCore/AI.h"
#include "GameCore/BoardCodes.h"
#include "GameCore/MagicSSData.h"
#include "GameCore/MiddleObstacle.h"
#include "GameCore/PlayLayer.h"
#include "engine/actions/Call.h"
#include "engine/actions/Delay.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/core/Random.h"
#include "engine/media/SkeletonAnimation.h"

namespace {

// Drives three linked jobs on the board: showing an idle player a move, checking that a move
// exists, and reshuffling when none does or an item asks for it. A one-second timer adds up idle
// time until tipLogic shows a kept or newly found move. checkTableISOverLink either sends the
// round on to phase 2 or starts a reshuffle that does so later. Reshuffles held by washAllPan wait
// in a counter until whileWaiting takes one. A reshuffle copies the board into tables, lets the
// planner change them, and gives the resulting codes back to pieces that stay in their own cells.
constexpr const char* kHintKey = "tipLogic";
constexpr float kHintTick = 1.0f;
constexpr float kHintIdle = 4.0f;
// Longer than the 1.5 seconds a piece needs to fly in, wait and fly back, and equal to the life of
// the wash effect, so the round does not go on over moving pieces.
constexpr float kRoundGoesOn = 2.0f;
constexpr float kItemHold = 3.0f;
constexpr float kFlyHalf = 0.5f;
constexpr const char* kWashEffect = "chongxizhupan";

const WashDraw kDraw = [] { return eng::arc4random(); };

// Peas, eggs and pieces for which judgeZAOnSS is true stay as they are. The table filling and the
// animation share this test, so a piece left out of the plan is not made to fly either.
bool movableForWash(const PlayLayer& layer, const SushiSprite* piece) {
    if (!piece || layer.judgeZAOnSS(piece)) return false;
    const DisplayMode mode = piece->getDisplayMode();
    return mode != displayPea && mode != displayEgg;
}

// The level-table code that gives a piece its look again.
int tableCodeOf(const SushiSprite* piece) {
    const int colour = piece->getImgIndex();
    switch (piece->getDisplayMode()) {
    case displayRowLine: return specialPieceCode(colour, specialKindRow);
    case displayColumnLine: return specialPieceCode(colour, specialKindColumn);
    case displayArea: return specialPieceCode(colour, specialKindArea);
    default: return colour;
    }
}

}  // namespace

// ---- hint ----

void PlayLayer::tipScheduleControl() {
    if (hintTimerOn) {
        unschedule(kHintKey);
        hintTimerOn = false;
        return;
    }
    if (bonusTime || battleOver) return;
    hintMove.reset();
    schedule([this](float seconds) { tipLogic(seconds); }, kHintTick, kHintKey);
    hintTimerOn = true;
}

void PlayLayer::tipLogic(float seconds) {
    hintIdleSeconds += seconds;
    // The limit must be passed, not just reached: with ticks of exactly one second, the fourth
    // gives 4.0 and returns, and the fifth shows the hint.
    if (bonusTime || battleOver || hintIdleSeconds <= kHintIdle) return;
    auto pieceOf = [this](twoInt cell) { return pieces[static_cast<size_t>(cellIndex(cell))]; };
    auto show = [&pieceOf](const SelectWay& way) {
        SushiSprite* a = pieceOf(way.cellA);
        SushiSprite* b = pieceOf(way.cellB);
        if (!a || !b) return false;
        b->tipEffect();
        a->tipEffect();
        return true;
    };
    // A move already found is shown again without a new search, and the idle count starts over, so
    // the hint repeats at the same pace.
    if (hintMove && show(*hintMove)) {
        hintIdleSeconds = 0;
        return;
    }
    // None kept, or one of its pieces has gone since: a new one.
    tipStopLogic();
    AI* finder = AI::getInstance();
    finder->createTwoConnectArray(grids);
    // Must follow tipStopLogic, which clears hintMove. An empty result means no move was found;
    // nothing is shown and the next idle period searches again.
    hintMove = finder->createSelectWayOnce();
    if (hintMove) show(*hintMove);
}

void PlayLayer::tipStopLogic() {
    hintIdleSeconds = 0;
    for (SushiSprite* piece : pieces) {
        if (piece) piece->TipStop();
    }
    hintMove.reset();
}

// ---- no-move check ----

bool PlayLayer::checkTableISOverLink() {
    AI* finder = AI::getInstance();
    finder->createTwoConnectArray(grids);
    hintMove.reset();
    if (!finder->getWays().empty()) {
        if (phasesRunning) {
            roundPhase = 2;
            overRoundNextShow();
        }
        return false;
    }
    WashingUpAllSushiSprite(nullptr);
    return true;
}

void PlayLayer::whileWaiting() {
    // One held reshuffle is taken per call. Updates stop for three seconds, longer than the
    // animation, and resume only if the battle has not ended meanwhile; two held items therefore
    // run one after the other.
    if (washHeld > 0) {
        --washHeld;
        unscheduleUpdate();
        reshuffle(false);
        runAction(eng::Sequence::create({eng::Delay::create(kItemHold), eng::Call::create([this] {
                                             if (!battleOver) scheduleUpdate();
                                         })}));
        return;
    }
    // Whatever changed the board since the finder last judged it here (runs that went
    // unscored, venom and fur balls after the round's own check, a skill or an item while
    // input is open), it is asked again.
    AI::BoardLook look = AI::lookOf(grids);
    // An unchanged board was already judged, so the search is not repeated on every call while the
    // board rests.
    if (restBoardAsked == look) return;
    restBoardAsked = look;
    AI* finder = AI::getInstance();
    finder->createTwoConnectArray(grids);
    if (finder->getWays().empty()) checkTableISOverLink();
}

// ---- reshuffle ----

void PlayLayer::WashingUpAllSushiSprite(eng::Ref*) { reshuffle(true); }

// Only counts the request; whileWaiting carries it out once the board is at rest.
void PlayLayer::washAllPan(eng::Ref*) {
    if (battleOver) return;
    ++washHeld;
}

void PlayLayer::fillWashTables() {
    for (int col = 0; col < kBoardCols; ++col) {
        for (int row = 0; row < kBoardRows; ++row) {
            const auto k = static_cast<size_t>(cellIndex({row, col}));
            const SushiSprite* piece = pieces[k];
            const bool movable = movableForWash(*this, piece);
            // -1 marks a cell whose piece must not move. The colour table still records such a
            // piece's colour, so the planner can tell a fixed piece from an empty cell, which is
            // -1 in both.
            washMoveTable[k] = movable ? piece->getImgIndex() : -1;
            washColorTable[k] = piece ? piece->getImgIndex() : -1;
            washCodeTable[k] = movable ? tableCodeOf(piece) : -1;
            const bool upper = middleObstacles[k][edgeSlotUpper] != nullptr;
            const bool left = middleObstacles[k][edgeSlotLeft] != nullptr;
            // The wall code is 1 for an upper edge, 2 for a left edge, 3 for both and -1 for none.
            // Both must be tested first, or a cell with two walls would be stored as 1.
            washWallTable[k] = upper && left ? 3 : upper ? 1 : left ? 2 : -1;
        }
    }
}

// Hints stop first because the kept move refers to pieces about to change. The tables must be
// filled before planning, and the animation then reads the planned codes from them. continuesRound
// is false for an item's reshuffle, which must not push the round phases on.
void PlayLayer::reshuffle(bool continuesRound) {
    tipStopLogic();
    fillWashTables();
    std::vector<int> colours;
    for (const std::string& text : UserData::getInstance()->curLevelConfig->TypeTable) {
        // Entries that do not parse, and codes from kColourCount up, are left out, so only colours
        // are offered to the planner.
        if (const std::optional<int> code = parseSpawnCode(text); code && *code < kColourCount) colours.push_back(*code);
    }
    const WashOutcome outcome = planWash(washTables, colours, kDraw, washChecksOf(grids));
    // Tested when it runs, not when it is made: the battle may end during the two-second wait.
    auto goOn = [this, continuesRound] {
        if (continuesRound && phasesRunning && !battleOver) {
            roundPhase = 2;
            overRoundNextShow();
        }
    };
    if (outcome.result == WashResult::kept) {
        runAction(eng::Call::create(goOn));
        return;
    }
    SushiSpriteMoveAction();
    runAction(eng::Sequence::create({eng::Delay::create(kRoundGoesOn), eng::Call::create(goOn)}));
}

// This and the following wrappers run the planner's single steps on the layer's own tables, so
// they judge what fillWashTables last stored there, not the live pieces. The chain search and its
// path check share washPath.
bool PlayLayer::refeshTable() { return washBreakRuns(washTables, kDraw); }

bool PlayLayer::PlayswapRan(int cell) { return washSwapRandom(washTables, cell, kDraw); }

bool PlayLayer::IntervalJudgement() { return washStraightPattern(washTables); }

bool PlayLayer::LineJudgement() { return washChainPattern(washTables, washPath); }

void PlayLayer::SearchPath(int row, int col, int code) { washSearchPath(washTables, washPath, row, col, code); }

bool PlayLayer::CheckPath(int row, int col, int direction, int code) {
    return washCheckPath(washTables, washPath, row, col, direction, code);
}

int PlayLayer::SumOfSquare(twoInt a, twoInt b, twoInt c) { return washSumOfSquare(a, b, c); }

bool PlayLayer::ropeJudgement(twoInt a, twoInt b, twoInt c) { return washTripleWalled(washTables, a, b, c); }

void PlayLayer::SushiSpriteMoveAction() {
    const eng::Vec2 centre = positionOfItem(4, 4);
    eng::SkeletonAnimation* effect = CREATE_EFFECT_SPINE(kWashEffect, effectLayer, true, {0.5f, 0.5f});
    if (effect && effect->setAnimation(0, "animation", false)) {
        effect->setPosition(centre);
        effect->setScale(1.5f);
        // The callbacks outlive this method, so they hold a counted reference to the effect until
        // the last one removes it.
        const eng::RefPtr<eng::SkeletonAnimation> held(effect);
        runAction(eng::Sequence::create({eng::Delay::create(0.5f), eng::Call::create([held] {
                                             held->setAnimation(0, "animation2", false);
                                         }),
                                         eng::Delay::create(1.0f), eng::Delay::create(0.5f),
                                         eng::Call::create([held] { held->removeFromParent(true); })}));
    } else if (effect) {
        effect->removeFromParent(true);
    }
    for (size_t k = 0; k < pieces.size(); ++k) {
        SushiSprite* piece = pieces[k];
        if (!piece) continue;
        // The new code is applied before the flight starts, so each piece changes its look in
        // place. A code of -1 leaves a fixed piece untouched.
        if (washCodeTable[k] >= 0) piece->setImgIndex(washCodeTable[k]);
        if (!movableForWash(*this, piece)) continue;
        // The piece returns to where it started, since only codes are shuffled, not cells. Its
        // running actions are stopped so that they cannot compete with the flight.
        const eng::Vec2 home = piece->getPosition();
        piece->stopAllActions();
        piece->runAction(eng::Sequence::create(
            {eng::Spawn::create({eng::MoveTo::create(kFlyHalf, centre), eng::FadeOut::create(kFlyHalf),
                                 eng::ScaleTo::create(kFlyHalf, 0.2f)}),
             eng::Delay::create(kFlyHalf),
             eng::Spawn::create({eng::MoveTo::create(kFlyHalf, home), eng::FadeIn::create(kFlyHalf),
                                 eng::ScaleTo::create(kFlyHalf, 1.0f)})}));
    }
}
