// The battle layer's per-round hazards: venom spreads and fur balls wander at the end of a
// round; every chain check splits destroyed big fur balls, marks coins and eggs beside a
// removal; a pea on an exit is collected.

#include "Data/UserData.h"
#include "GameCore/BoardEffects.h"
#include "GameCore/MagicSSData.h"
#include "GameCore/PlayLayer.h"
#include "GameCore/UpObstacle.h"
#include "engine/actions/Call.h"
#include "engine/actions/Delay.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Sequence.h"
#include "Data/CREATE_EFFECT_SPINE.h"
#include "engine/core/Random.h"
#include "engine/media/SkeletonAnimation.h"

namespace {

// Runs the obstacle behaviour between moves and marks pieces that go because of what lies next to
// them. duyeChangeSS grows one venom and maoqiuRunNing moves the fur balls; each then sets
// roundPhase and calls overRoundNextShow, often from a delayed callback, so the round stalls if
// that call is lost. Both, like the splitting in maoqiu1Dead, take their target cells from
// freeNeighbours. The obstacle grid changes at once while the sprites catch up, so later choices
// already see the new layout. The isMoved flag keeps an obstacle from acting twice and is cleared
// at the end of maoqiuRunNing.
constexpr int kObstacleZ = 1;
constexpr float kVenomTail = 0.1f;
constexpr float kFurBallStep = 0.3f;
const eng::Vec2 kCentreAnchor{0.5f, 0.5f};

// Below, above, left, right.
constexpr twoInt kNeighbourSteps[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};

bool isFurBall(const UpObstacle* up) {
    return up && (up->getDisplayMode() == upObstacleFurBallSmall || up->getDisplayMode() == upObstacleFurBallBig);
}

}  // namespace

// Relies on the order of the display modes: whatever is declared after displayColourBomb counts as
// special. Null gives false, so callers must test for a missing piece themselves.
bool PlayLayer::isNotSSNornal(const SushiSprite* piece) { return piece && piece->getDisplayMode() > displayColourBomb; }

// A cell is free for an obstacle only if it holds an ordinary piece that is not marked for removal
// and no obstacle yet; an empty cell does not qualify. From the corner (0, 0) at most (1, 0) and
// (0, 1) can remain.
std::vector<twoInt> PlayLayer::freeNeighbours(int row, int col) const {
    std::vector<twoInt> cells;
    for (const twoInt step : kNeighbourSteps) {
        const twoInt cell{row + step.row, col + step.col};
        if (!isInsideBoard(cell)) continue;
        const auto k = static_cast<size_t>(cellIndex(cell));
        const SushiSprite* piece = pieces[k];
        if (piece && !piece->getIsNeedRemove() && !isNotSSNornal(piece) && !upObstacles[k]) cells.push_back(cell);
    }
    return cells;
}

// At most one venom grows per call, and none in bonus time or in a round where venom was hit. Each
// path ends in nextPhase exactly once.
void PlayLayer::duyeChangeSS() {
    auto nextPhase = [this] {
        roundPhase = 3;
        overRoundNextShow();
    };
    if (bonusTime || venomHitThisRound) {
        nextPhase();
        return;
    }
    struct Candidate {
        UpObstacle* venom;
        std::vector<twoInt> targets;
    };
    std::vector<Candidate> candidates;
    for (UpObstacle* up : upObstacles) {
        if (!up || up->getDisplayMode() != upObstacleVenom || up->getIsMoved()) continue;
        up->setIsMoved(true);
        std::vector<twoInt> targets = freeNeighbours(up->getRow(), up->getCol());
        // Venoms without a free neighbour are left out, so the random choice below never takes a
        // remainder by zero.
        if (!targets.empty()) candidates.push_back({up, std::move(targets)});
    }
    if (candidates.empty()) {
        nextPhase();
        return;
    }
    // The venom is drawn first, then its target, so cells are not equally likely. If one venom has
    // one target and another has three, the single cell has a chance of 1/2 and each of the others
    // 1/6.
    const Candidate& chosen = candidates[eng::arc4random() % candidates.size()];
    const twoInt target = chosen.targets[eng::arc4random() % chosen.targets.size()];
    UpObstacle* source = chosen.venom;
    const auto k = static_cast<size_t>(cellIndex(target));

    UpObstacle* venom = UpObstacle::create(target.row, target.col);
    venom->setImgIndex(upObstacleVenom);
    venom->setCellVec(toCellPoint(target));
    venom->setPosition(positionOfItem(target.row, target.col));
    // The new venom counts as moved from the start, so it cannot spread before the flags are
    // cleared. It owns its cell in the grid at once but stays hidden until the effect has begun.
    venom->setIsMoved(true);
    venom->setVisible(false);
    upObstacles[k] = venom;
    boardLayer->addChild(venom, kObstacleZ);
    // Taken without firing, scoring or counting: a colour bomb under the venom is lost.
    if (SushiSprite* piece = pieces[k]) actionEndCallback(piece);

    const eng::Vec2 p = source->getPosition();
    // The difference picks the effect and its direction. From (4, 4) to (4, 3), dr is 0 and dc is
    // -1, so the horizontal effect is mirrored; a target below flips the vertical one.
    const int dr = target.row - source->getRow();
    const int dc = target.col - source->getCol();
    const char* name = dr == 0 ? "hengguodong" : "shuguodong";
    eng::Vec2 scale{1, 1};
    eng::Vec2 at = p;
    if (dr == 0 && dc < 0) scale = {-1, 1};
    if (dr == 0 && dc > 0) at = p + eng::Vec2(10, 5);
    if (dr < 0) {
        scale = {1, -1};
        at = p + eng::Vec2(10, -30);
    }
    if (dr > 0) at = p + eng::Vec2(10, 35);
    // These references keep the layer and the new venom alive until the delayed callbacks have
    // used them.
    const eng::RefPtr<eng::Node> layer(effectLayer);
    const eng::RefPtr<UpObstacle> grown(venom);
    // A missing effect skips only the scaling. The sequence still shows the venom and moves the
    // round on.
    source->runAction(eng::Sequence::create({eng::Call::create([layer, name, scale, at] {
                                                 if (eng::SkeletonAnimation* effect =
                                                         playBoardEffect(name, layer.get(), false, at)) {
                                                     effect->setScaleX(scale.x);
                                                     effect->setScaleY(scale.y);
                                                 }
                                             }),
                                             eng::Delay::create(kVenomTail), eng::Call::create([grown, nextPhase] {
                                                 grown->setVisible(true);
                                                 nextPhase();
                                             })}));
}

// Moves each fur ball that has a free neighbour by one cell. The grid is updated inside the loop,
// so two balls cannot choose the same target, and a cell just left may be free for a ball handled
// later.
void PlayLayer::maoqiuRunNing() {
    if (bonusTime) {
        roundPhase = 4;
        overRoundNextShow();
        return;
    }
    int count = 0;
    for (int k = 0; k < kBoardCells; ++k) {
        UpObstacle* ball = upObstacles[static_cast<size_t>(k)];
        // A ball that moved to a higher index comes up again in this loop; the flag stops it from
        // walking twice.
        if (!isFurBall(ball) || ball->getIsMoved()) continue;
        ++count;
        const std::vector<twoInt> targets = freeNeighbours(ball->getRow(), ball->getCol());
        if (targets.empty()) continue;
        const twoInt target = targets[eng::arc4random() % targets.size()];
        const eng::Vec2 to = positionOfItem(target.row, target.col);
        ball->setVisible(false);
        const eng::RefPtr<UpObstacle> held(ball);
        auto land = [held, to] {
            held->setPosition(to);
            held->setVisible(true);
        };
        eng::SkeletonAnimation* walk = CREATE_EFFECT_SPINE("huamaoqiu", effectLayer, true, kCentreAnchor);
        // If the effect or its animation cannot be had, the ball is put on its target straight
        // away, so it does not stay hidden.
        if (walk && walk->setAnimation(0, "animation", false)) {
            walk->setPosition(ball->getPosition());
            walk->runAction(eng::Sequence::create({eng::MoveTo::create(kFurBallStep, to), eng::Call::create([walk, land] {
                                                       land();
                                                       walk->removeFromParent(true);
                                                   })}));
        } else {
            if (walk) walk->removeFromParent(true);
            land();
        }
        upObstacles[static_cast<size_t>(k)] = nullptr;
        upObstacles[static_cast<size_t>(cellIndex(target))] = ball;
        ball->setRow(target.row);
        ball->setCol(target.col);
        ball->setCellVec(toCellPoint(target));
        ball->setIsMoved(true);
    }
    // Cleared only after the loop, and for all obstacles, so the flags set by duyeChangeSS end
    // here too.
    for (UpObstacle* up : upObstacles) {
        if (up) up->setIsMoved(false);
    }
    // The wait grows with the number of balls, although the walks run at the same time. Three
    // balls give 0.9 s, stuck ones included, and with no balls the delay is zero.
    runAction(eng::Sequence::create({eng::Delay::create(static_cast<float>(count) * kFurBallStep), eng::Call::create([this] {
                                         roundPhase = 4;
                                         overRoundNextShow();
                                     })}));
}

// Replaces each big fur ball that has no life left with small ones, on its own cell or free
// neighbours. Their slots are filled at once, so the next big ball cannot use the same cells.
void PlayLayer::maoqiu1Dead() {
    if (bonusTime) return;
    for (int k = 0; k < kBoardCells; ++k) {
        UpObstacle* big = upObstacles[static_cast<size_t>(k)];
        if (!big || big->getDisplayMode() != upObstacleFurBallBig || big->getLife() >= 1) continue;
        const twoInt own{big->getRow(), big->getCol()};
        std::vector<twoInt> cells{own};
        for (const twoInt cell : freeNeighbours(own.row, own.col)) cells.push_back(cell);
        // Counted here: the removal pass that counts obstacles never sees it.
        const int code = removedUpObstacleGoal(big->getDisplayMode(), big->getImgIndex());
        // A negative index means that the obstacle is not among the goals. The position is read
        // here, before the ball leaves its parent.
        if (const int i = judgeCondition(code); i >= 0) flyObstacleGoal(code, big->getPosition(), i);
        const eng::RefPtr<UpObstacle> held(big);
        big->removeFromParent(true);
        upObstacles[static_cast<size_t>(k)] = nullptr;
        auto smallBall = [this](twoInt cell) {
            UpObstacle* ball = UpObstacle::create(cell.row, cell.col);
            ball->setCellVec(toCellPoint(cell));
            ball->setImgIndex(upObstacleFurBallSmall);
            ball->setPosition(positionOfItem(cell.row, cell.col));
            upObstacles[static_cast<size_t>(cellIndex(cell))] = ball;
            boardLayer->addChild(ball, kObstacleZ);
        };
        // With no free neighbour only one small ball fits, on the big ball's own cell. Otherwise
        // there are at least two cells, which the two draws below need.
        if (cells.size() == 1) {
            smallBall(own);
            continue;
        }
        for (int i = 0; i < 2; ++i) {
            const size_t pick = eng::arc4random() % cells.size();
            smallBall(cells[pick]);
            // Removing the drawn cell keeps the second ball off the first. With three free
            // neighbours the first draw is from four cells and the second from three.
            cells.erase(cells.begin() + static_cast<std::ptrdiff_t>(pick));
        }
    }
}

// Marks a coin or egg when a piece directly beside it is being removed; diagonals do not count.
// Eggs never set off a neighbour, but a coin marked earlier in this pass does so for cells visited
// after it.
void PlayLayer::judgeCoinDead() {
    for (int k = 0; k < kBoardCells; ++k) {
        SushiSprite* piece = pieces[static_cast<size_t>(k)];
        if (!piece || (piece->getDisplayMode() != displayCoin && piece->getDisplayMode() != displayEgg)) continue;
        const twoInt cell = cellOfIndex(k);
        for (const twoInt step : kNeighbourSteps) {
            const twoInt next{cell.row + step.row, cell.col + step.col};
            if (!isInsideBoard(next)) continue;
            const SushiSprite* other = pieces[static_cast<size_t>(cellIndex(next))];
            if (!other || other->getDisplayMode() == displayEgg) continue;
            if (other->getIsNeedRemove() || other->getRemType() >= 1) {
                piece->setIsNeedRemove(true);
                break;
            }
        }
    }
}

// A pea counts as collected on row 0 or directly above a drop exit. The removal mark is tested
// first and set here, so a second call for the same pea does nothing.
void PlayLayer::judgeWanDouDead(SushiSprite* piece) {
    if (!piece || piece->getDisplayMode() != displayPea || piece->getIsNeedRemove()) return;
    const int row = piece->getRow();
    const int col = piece->getCol();
    // Row 0 has no cell beneath it, so the lookup is skipped there to keep the index on the board.
    const UpObstacle* below = row >= 1 ? upObstacles[static_cast<size_t>(cellIndex({row - 1, col}))] : nullptr;
    if (row != 0 && !(below && below->getDisplayMode() == upObstacleDropExit)) return;
    piece->setIsNeedRemove(true);
    UserData::getInstance()->wandouCoolDown = 0;
    piece->remAudioShow(0);
    // The pea rests for 0.2 s and then slides for 0.2 s, so the motion ends 0.4 s after the call.
    piece->runAction(eng::Sequence::create({eng::Delay::create(0.2f), eng::MoveBy::create(0.2f, {10, -30})}));
}
