// The battle layer's run detection, special creation and removal: each chain check marks
// the runs of the board and their specials, lets the obstacles take their hits, and one
// removal pass collects the points, counts the goals and takes the marked pieces away.

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>

#include "Data/NotificationNames.h"
#include "Data/UserData.h"
#include "GameCore/BoardEffects.h"
#include "GameCore/DownObstacle.h"
#include "GameCore/FlyEffectManager.h"
#include "GameCore/MagicSSControl.h"
#include "GameCore/PlayLayer.h"
#include "GameCore/RunScan.h"
#include "GameCore/UpObstacle.h"
#include "engine/actions/Call.h"
#include "engine/actions/Delay.h"
#include "engine/actions/Hide.h"
#include "engine/actions/Sequence.h"
#include "engine/core/Log.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/TextObject.h"
#include "engine/media/SkeletonAnimation.h"

namespace {

// Turns matched runs into points, specials and removals in two stages. checkAndRemoveChain settles
// the points of the previous pass, scans the board and writes its decisions onto the pieces as a
// removal mark, a request type and a score; obstacles, colour bombs and the bonus time then add
// theirs. removeSushi reads those notes cell by cell, counts the goals and starts the removal
// actions, which empty the grid slots when they end. Marking therefore has to be complete before
// the removal pass, and while roundSettled is set, scoring, goal counting and obstacle hits are
// switched off.
constexpr int kRemovedTag = 6666;
constexpr float kIconSeconds = 0.8f;
constexpr int kIconZ = 1;
constexpr float kPieceIconY = 1282;
constexpr float kObstacleIconY = 1250;
constexpr float kIconX0 = 225;
constexpr float kIconPitch = 80;
constexpr float kBonusStepDelay = 0.5f;
constexpr size_t kStraightFive = 5;
// A cascade four makes a line only while no piece of it asks for an area or more.
constexpr int kLargestBeforeCascadeLine = 25;

// The index is the goal's place in the level's condition table, so goal 2 gets its icon at x = 225
// + 2 * 80 = 385.
eng::Vec2 goalSlot(int index, float y) { return {kIconX0 + kIconPitch * static_cast<float>(index), y}; }

// Relies on the order of the DisplayMode values: the line and area modes must stay next to each
// other.
bool isLineOrArea(DisplayMode mode) { return mode >= displayRowLine && mode <= displayArea; }

int sumOfScores(const std::vector<SushiSprite*>& list) {
    int sum = 0;
    for (const SushiSprite* piece : list) sum += piece->getDSScore();
    return sum;
}

// A goal's text as a whole number; empty for any other text.
std::optional<int> wholeNumber(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Both tests are needed: "12a" parses as 12 but stops before the end, while an empty or
    // overflowing text sets the error code.
    if (ec != std::errc{} || ptr != end) return std::nullopt;
    return value;
}

// Every piece of the list shows no score of its own and asks for nothing; the sum of their
// removal values.
int resetRequests(const std::vector<SushiSprite*>& list) {
    for (SushiSprite* piece : list) {
        piece->setIsShowScore(false);
        piece->setRemType(remTypeNone);
    }
    return sumOfScores(list);
}

// The representative carries the points of its whole run, so the score is shown and added once
// instead of once per piece.
void makeRepresentative(SushiSprite* piece, int remType, int score) {
    piece->setRemType(remType);
    piece->setIsShowScore(true);
    piece->setScore(score);
}

}  // namespace

// Replaces whatever the list held with the horizontal run through the piece.
void PlayLayer::getColChain(SushiSprite* piece, std::vector<SushiSprite*>& list) const {
    list = runThrough(grids, piece, RunAxis::horizontal);
}

void PlayLayer::getRowChain(SushiSprite* piece, std::vector<SushiSprite*>& list) const {
    list = runThrough(grids, piece, RunAxis::vertical);
}

// An empty list, or one without requests, gives 0. Callers compare the result with the request
// constants, so the numeric order of those constants is also their rank.
int PlayLayer::judgeBigRemType(std::vector<SushiSprite*> list) {
    int largest = 0;
    for (const SushiSprite* piece : list) largest = std::max(largest, piece->getRemType());
    return largest;
}

void PlayLayer::checkAndRemoveChain() {
    UserData* user = UserData::getInstance();
    eng::NotificationCenter& centre = eng::NotificationCenter::instance();
    // pendingScore was filled by scoreShow in an earlier removal pass, so the combo grows one
    // check after the pieces were taken. Points arriving in a settled round do not raise it.
    const bool scored = user->pendingScore >= 1 && !roundSettled;
    if (scored) ++comboCount;
    if (scored && !bonusTime) centre.post(Notify::cmd_onecomboover);
    centre.post(Notify::cmd_refushcondition);
    if (user->pendingScore >= 1 && (comboCount >= 1 || bonusTime)) {
        // The points are multiplied by the combo only here: 90 pending points at combo 2 post
        // "180". Clearing them afterwards keeps the next check from posting them again.
        centre.post(Notify::testloadingBar, eng::TextObject::create(std::to_string(comboCount * user->pendingScore)));
        user->pendingScore = 0;
    }

    // A combination swap may leave no run on the board. Passing its flag on as boardBusy keeps the
    // frame loop from settling the round in this same frame.
    boardBusy = comboSwapPending;
    comboSwapPending = false;

    // The stop rule of a run reads nothing that marking changes, so one scan serves the
    // whole cell loop.
    const BoardRuns runs = scanBoardRuns(grids);
    MagicSSControl* control = MagicSSControl::getInstance();
    for (int k = 0; k < kBoardCells; ++k) {
        SushiSprite* piece = pieces[static_cast<size_t>(k)];
        if (!piece) continue;
        const size_t hLength = runs.length(k, RunAxis::horizontal);
        const size_t vLength = runs.length(k, RunAxis::vertical);
        // The longer of the two runs decides, so a cell is visited when either direction reaches
        // the shortest length. Each cell of a run comes through here, and the later visits must
        // not score the run again.
        if (std::max(hLength, vLength) < kShortestRun) continue;
        boardBusy = true;
        const std::vector<SushiSprite*> h = runOfCell(grids, runs, k, RunAxis::horizontal);
        const std::vector<SushiSprite*> v = runOfCell(grids, runs, k, RunAxis::vertical);
        // On equal lengths the vertical run is the main one and the horizontal one becomes the run
        // across.
        const std::vector<SushiSprite*>& run = h.size() > v.size() ? h : v;
        const std::vector<SushiSprite*>& across = h.size() > v.size() ? v : h;
        const bool crossing = h.size() >= kShortestRun && v.size() >= kShortestRun;

        if (crossing) {
            // A crossing outranks a straight five through it, whichever cell the scan met first:
            // a five's later cells skip their visit once its pieces ask for an area or more, so
            // the crossing marks both runs itself.
            if (judgeBigRemType(v) > remTypeMakeColourBomb || judgeBigRemType(h) > remTypeMakeColourBomb) continue;
            const int sum = resetRequests(v) + resetRequests(h);
            // The crossing piece was summed in both runs, so its value comes off once: two runs of
            // three at 30 points each give 90 + 90 - 30 = 150.
            makeRepresentative(piece, remTypeMakeArea, sum - piece->getDSScore());
        } else if (v.size() >= kStraightFive || h.size() >= kStraightFive) {
            const std::vector<SushiSprite*>& straight = v.size() >= kStraightFive ? v : h;
            // Already chosen: its bomb, or the area of a crossing through it.
            if (judgeBigRemType(straight) >= remTypeMakeArea) continue;
            const int sum = resetRequests(straight);
            int rows = 0;
            int cols = 0;
            // The average of rows and columns finds the middle cell. Five pieces in row 3, columns
            // 2 to 6, give 15 / 5 = 3 and 20 / 5 = 4; for an even length the integer division
            // picks the lower of the two middle cells.
            for (const SushiSprite* p : straight) {
                rows += p->getRow();
                cols += p->getCol();
            }
            const auto n = static_cast<int>(straight.size());
            if (SushiSprite* middle = pieces[static_cast<size_t>(cellIndex({rows / n, cols / n}))]) {
                makeRepresentative(middle, remTypeMakeColourBomb, sum);
            }
        }

        int total = 0;
        bool scoreTaken = false;
        // A request within the run means its points already sit on a representative. Otherwise the
        // loop adds up the values and stops at a piece that already shows a score, which is how
        // later visits to a plain run of three are recognised.
        if (judgeBigRemType(run) > 0) {
            scoreTaken = true;
        } else {
            for (const SushiSprite* p : run) {
                if (p->getIsShowScore()) {
                    scoreTaken = true;
                    break;
                }
                total += p->getDSScore();
            }
        }
        bool touched = false;
        for (size_t i = 0; i < run.size(); ++i) {
            SushiSprite* q = run[i];
            // Only the two pieces of the player's swap count as touched. removeSushi forgets the
            // pair once a piece leaves, so runs formed by falling pieces are treated as untouched.
            const bool swapped = q == touchedPiece.get() || q == swapTarget.get();
            if (swapped) touched = true;
            // In a run of three the second piece carries the points: three pieces worth 30 put 90
            // on index 1, and scoreTaken stops index 2 from doing the same.
            if (run.size() == 3 && !scoreTaken && i != 0) {
                q->setScore(total);
                q->setIsShowScore(true);
                scoreTaken = true;
            }
            // A four made by a swap turns the swapped piece into a line special along the
            // direction of the swap. The request test keeps a later visit from writing a new score
            // over it.
            if (run.size() == 4 && q->getRemType() < remTypeMakeColumn && swapped) {
                makeRepresentative(q, swapIsVertical ? remTypeMakeColumn : remTypeMakeRow, total);
            }
            // The piece that will become a special is marked as well; removeSushi takes that mark
            // off again when it carries out the request.
            control->markRemove(q, nullptr);
        }
        if (crossing) {
            for (SushiSprite* q : across) {
                // The crossing piece belongs to both runs and was already marked with the main
                // one.
                if (q != piece) control->markRemove(q, nullptr);
            }
        }

        if (!touched && run.size() == 4 && judgeBigRemType(run) < kLargestBeforeCascadeLine) {
            bool tagged = false;
            // The tag left by the first visit stops the run's other cells from choosing again, and
            // a piece already waiting to transform blocks the choice too.
            for (const SushiSprite* p : run) tagged = tagged || p->getFourRunTagged() || p->getExplode() >= 1;
            if (!tagged) {
                SushiSprite* last = run.back();
                last->setFourRunTagged(true);
                if (!last->getIsShowScore()) {
                    last->setScore(total);
                    last->setIsShowScore(true);
                }
                // The line is set across the run: a run along one row asks for a column line, a
                // vertical run for a row line.
                last->setRemType(last->getRow() == run.front()->getRow() ? remTypeMakeColumn : remTypeMakeRow);
            }
        }
    }

    // These steps come after the marking loop and before removeSushi, because that pass acts on
    // the marks present at that moment. When a colour bomb fires, the check ends early and the
    // marks stay on the board for a later one.
    judgeCoinDead();
    markObstacleRemove();
    maoqiu1Dead();
    if (removeFiveSS()) return;
    endScoreAndShow();
    removeSushi();
}

// Fires at most one colour bomb per check and returns true if it did. The search gives up at the
// first piece, in cell order, that is marked or still asks for a special, so such pieces are dealt
// with before a bomb behind them.
bool PlayLayer::removeFiveSS() {
    for (SushiSprite* piece : pieces) {
        if (!piece) continue;
        const int remType = piece->getRemType();
        if (piece->getIsNeedRemove() || (remType >= 1 && remType <= remTypeMakeColourBomb)) return false;
        if (piece->getDisplayMode() != displayColourBomb) continue;
        if (remType == remTypeBombArmed) {
            // The bomb's hits are marked but not yet removed; this flag sends the frame loop
            // through a refill step before its next chain check.
            refillPending = true;
            copyOtherShow(piece);
            piece->setIsShowScore(true);
            return true;
        }
        // A higher request is lowered to the armed one, so this bomb can fire in a later check but
        // not in the current one.
        if (remType > remTypeBombArmed) piece->setRemType(remTypeBombArmed);
    }
    return false;
}

void PlayLayer::copyOtherShow(SushiSprite* piece) {
    if (!piece || piece->getIsNeedRemove()) return;
    MagicSSControl::getInstance()->markRemove(piece, nullptr);
    // Clearing the request disarms the bomb, so the next check does not fire it a second time.
    piece->setRemType(remTypeNone);
}

void PlayLayer::markObstacleRemove() {
    if (roundSettled) return;
    for (size_t k = 0; k < pieces.size(); ++k) {
        if (UpObstacle* up = upObstacles[k]) {
            // An obstacle over the cell shields the ice below it, even when it is already marked
            // itself: the ice is reached only where the upper slot is empty.
            if (!up->getIsNeedRemove()) up->markRemove();
        } else if (DownObstacle* ice = downObstacles[k]; ice && !ice->getIsNeedRemove()) {
            ice->markRemove();
        }
    }
}

void PlayLayer::endScoreAndShow() {
    if (!bonusTime) return;
    bool fired = false;
    for (SushiSprite* piece : pieces) {
        if (piece && piece->getDisplayMode() == displayColourBomb) {
            // The round is reopened because scoreShow, judgeCondition and markObstacleRemove do
            // nothing while it counts as settled.
            roundSettled = false;
            // One bomb is armed per check and the other specials wait. removeSushi leaves the
            // armed request in place, so removeFiveSS finds it in the following check.
            piece->setRemType(remTypeBombArmed);
            fired = true;
            break;
        }
    }
    if (!fired) {
        MagicSSControl* control = MagicSSControl::getInstance();
        for (SushiSprite* piece : pieces) {
            if (!piece) continue;
            const DisplayMode mode = piece->getDisplayMode();
            if (mode < displayRowLine || mode > displayColourBomb) continue;
            const bool wasMarked = piece->getIsNeedRemove();
            control->markRemove(piece, nullptr);
            // Only a special that took the mark keeps the bonus waiting; one that refuses
            // would hold the level open for ever.
            if (!wasMarked && piece->getIsNeedRemove()) {
                roundSettled = false;
                fired = true;
            }
        }
    }
    markObstacleRemove();
    // Reached when no special is left to fire and no refill is due. The flag goes up before the
    // delay starts, so checks running during that half second do not schedule the step again.
    if (!fired && !bonusStepShown && !refillPending) {
        bonusStepShown = true;
        runAction(eng::Sequence::create(
            {eng::Delay::create(kBonusStepDelay), eng::Call::create([this] { endGameStepShow(); })}));
    }
}

// Within a cell the order matters: points first, then the goal, the change into a special, the
// obstacles and finally the removal. Each step uses values that a later one overwrites.
void PlayLayer::removeSushi() {
    eng::Node* layer = effectLayer;
    for (size_t k = 0; k < pieces.size(); ++k) {
        SushiSprite* piece = pieces[k];
        UpObstacle* up = upObstacles[k];
        DownObstacle* ice = downObstacles[k];
        if (piece) {
            // Held: the goal icon, the transformation and the removal all reach it below.
            const eng::RefPtr<SushiSprite> held(piece);
            // The score has to be read before initSSScore resets it to the piece's own value and
            // drops the show flag.
            scoreShow(piece);
            initSSScore(piece);
            // A piece that becomes a special counts for its goal just like one that leaves. This
            // must run before the change, since a new colour bomb takes another image index.
            if (piece->getIsNeedRemove() || piece->getRemType() >= 1) {
                const int i = judgeCondition(piece->getImgIndex());
                if (i >= 0) {
                    FlyEffectManager::getInstance()->createImgFlyEffect(layer, piece->getImgIndex(), piece->getPosition(),
                                                                        goalSlot(i, kPieceIconY), kIconSeconds, kIconZ,
                                                                        "");
                }
            }
            const int remType = piece->getRemType();
            if (remType > 0) {
                // A line or area special that is about to become something else goes off first,
                // while its old mode is still set.
                if (isLineOrArea(piece->getDisplayMode())) piece->explodeAction(layer, 0);
                switch (remType) {
                case remTypeMakeColumn:
                    // Taking the mark off is what keeps the piece on the board; the removal test
                    // further down then passes it by.
                    piece->setIsNeedRemove(false);
                    piece->setDisplayMode(displayColumnLine);
                    break;
                case remTypeMakeRow:
                    piece->setIsNeedRemove(false);
                    piece->setDisplayMode(displayRowLine);
                    break;
                case remTypeMakeArea:
                    piece->setIsNeedRemove(false);
                    piece->setExplode(explodeToArea);
                    break;
                case remTypeMakeColourBomb:
                    piece->setIsNeedRemove(false);
                    piece->setExplode(explodeToColourBomb);
                    break;
                default: break;
                }
                // Finished requests are cleared, while an armed bomb keeps its request for
                // removeFiveSS.
                if (remType < remTypeBombArmed) piece->setRemType(remTypeNone);
            }
            // Handles the area and colour bomb requests set just above as well as a value the
            // piece already carried into this pass.
            if (piece->getExplode() != explodeNone) {
                piece->setIsNeedRemove(false);
                if (piece->getExplode() == explodeToArea) {
                    piece->setDisplayMode(displayArea);
                } else {
                    piece->setImgIndex(pieceColourBomb);
                    piece->setDisplayMode(displayColourBomb);
                }
                piece->setExplode(explodeNone);
            }
        }
        if (up && up->getIsNeedRemove()) {
            if (up->getDisplayMode() == upObstacleVenom) venomHitThisRound = true;
            up->remAudioShow();
            explodeUpObc(up);
        }
        if (ice && ice->getIsNeedRemove()) {
            ice->remAudioShow();
            explodeDownObc(ice);
        }
        // The mark is read again here because a change into a special may have cleared it since
        // the start of the cell.
        if (piece && piece->getIsNeedRemove()) {
            refillPending = true;
            const DisplayMode mode = piece->getDisplayMode();
            if (isLineOrArea(mode) || mode == displayCross) piece->explodeAction(layer, 0);
            explodeSushi(piece, 0);
            touchedPiece.reset();
            swapTarget.reset();
        }
    }
}

void PlayLayer::scoreShow(SushiSprite* piece) {
    // The points only collect here; the next checkAndRemoveChain multiplies them by the combo and
    // posts them.
    if (roundSettled || !piece->getIsShowScore()) return;
    UserData::getInstance()->pendingScore += piece->getScore();
    piece->showScore(piece->getScore(), -1);
}

void PlayLayer::initSSScore(SushiSprite* piece) {
    piece->setScore(piece->getDSScore());
    piece->setIsShowScore(false);
}

// Counts as well as looks up: a match raises the goal's progress by one and returns its index for
// the icon, so call it once per removed element. The result is -1 when nothing was counted.
int PlayLayer::judgeCondition(int code) {
    if (roundSettled) return -1;
    const levelConfigureItemPtr& level = UserData::getInstance()->curLevelConfig;
    if (!level) return -1;
    std::vector<ConditionItem>& goals = level->ConditionTable;
    for (size_t i = 0; i < goals.size(); ++i) {
        ConditionItem& goal = goals[i];
        // A goal text that is no whole number gives an empty optional, which equals no code, so
        // that goal is skipped.
        if (wholeNumber(goal.condition) != code) continue;
        const std::optional<int> target = wholeNumber(goal.conditionNum);
        if (!target || *target < 1) {
            if (!badGoalLogged) {
                eng::log("goal %s: target \"%s\" is no positive number; nothing counted", goal.condition.c_str(),
                         goal.conditionNum.c_str());
                badGoalLogged = true;
            }
            return -1;
        }
        // With a target of 5, progress 4 becomes 5 and returns the index; the next matching piece
        // gets -1 and sends no icon.
        if (goal.progress >= *target) return -1;
        goal.progress = std::min(goal.progress + 1, *target);
        return static_cast<int>(i);
    }
    return -1;
}

void PlayLayer::explodeSushi(SushiSprite* piece, float delay) {
    // Taken off the board over the next frames: until then the frame loop waits for it.
    boardBusy = true;
    const eng::RefPtr<eng::Node> layer(effectLayer);
    auto effect = [this, piece, layer] {
        const int img = piece->getImgIndex();
        int number = 0;
        // The burst names start at 1 while the colour codes start one lower, so code 3 plays
        // "dangexiaochu-4". Codes outside the colours and the egg have no burst or sound, but the
        // piece is still removed.
        if (img >= pieceColour0 && img <= pieceColour5) number = img + 1;
        if (img == pieceEgg) number = 1;
        if (number == 0) return;
        piece->remAudioShow(comboCount);
        if (eng::SkeletonAnimation* burst =
                playBoardEffect(eng::formatText("dangexiaochu-%d", number), layer.get(), false, piece->getPosition())) {
            burst->setLocalZOrder(1);
        }
    };
    // The piece is hidden at once but keeps its grid slot until the last step, so the cell does
    // not look empty while the burst starts.
    piece->runAction(eng::Sequence::create({eng::Hide::create(), eng::Delay::create(delay), eng::Call::create(effect),
                                            eng::Delay::create(0.1f),
                                            eng::Call::create([this, piece] { actionEndCallback(piece); })}));
}

// Takes a null node without effect. A node that is not a piece, or has no cell on the board, is
// only removed from its parent.
void PlayLayer::actionEndCallback(eng::Node* node) {
    if (!node) return;
    const eng::RefPtr<eng::Node> held(node);
    node->setTag(kRemovedTag);
    if (auto* piece = dynamic_cast<SushiSprite*>(node); piece && isInsideBoard(piece->getRow(), piece->getCol())) {
        SushiSprite*& slot = pieces[static_cast<size_t>(cellIndex({piece->getRow(), piece->getCol()}))];
        // The slot is cleared only while it still holds this piece, so a newcomer in the same cell
        // is not lost.
        if (slot == piece) slot = nullptr;
    }
    node->removeFromParent(true);
}

namespace {

// Clears the slot of the element's own cell while it still holds the element.
template <class Element>
void clearOwnSlot(std::array<Element*, kBoardCells>& grid, Element* element) {
    if (!isInsideBoard(element->getRow(), element->getCol())) return;
    Element*& slot = grid[static_cast<size_t>(cellIndex({element->getRow(), element->getCol()}))];
    if (slot == element) slot = nullptr;
}

}  // namespace

void PlayLayer::flyObstacleGoal(int code, eng::Vec2 from, int goalIndex) {
    FlyEffectManager::getInstance()->createImgFlyEffect(effectLayer, code, from, goalSlot(goalIndex, kObstacleIconY),
                                                        kIconSeconds, kIconZ, "");
}

void PlayLayer::explodeUpObc(UpObstacle* obstacle) {
    boardBusy = true;
    const bool nest = obstacle->getDisplayMode() == upObstacleNest;
    const int code = removedUpObstacleGoal(obstacle->getDisplayMode(), obstacle->getImgIndex());
    // The goal is counted now, while the round is still open; only the icon's flight and the
    // removal wait for the action.
    const int i = judgeCondition(code);
    std::vector<eng::Action*> steps;
    if (i >= 0) {
        steps.push_back(eng::Call::create([this, obstacle, code, i] { flyObstacleGoal(code, obstacle->getPosition(), i); }));
    }
    // A counted obstacle leaves after 0.1 seconds because its icon is already flying; an uncounted
    // one stays for 0.3.
    steps.push_back(eng::Delay::create(i >= 0 ? 0.1f : 0.3f));
    steps.push_back(eng::Call::create([this, obstacle, nest] {
        const eng::RefPtr<UpObstacle> held(obstacle);
        if (nest) obstacle->remEffectShow();
        clearOwnSlot(upObstacles, obstacle);
        obstacle->removeFromParent(true);
    }));
    obstacle->runAction(eng::Sequence::create(steps));
}

void PlayLayer::explodeDownObc(DownObstacle* ice) {
    boardBusy = true;
    auto count = [this, ice] {
        // Each ice image has a goal code of its own, offset from goalIce. Unlike the upper
        // obstacle, the ice is counted inside its action, after it has been hidden.
        const int code = goalIce + ice->getImgIndex();
        const int i = judgeCondition(code);
        if (i >= 0) flyObstacleGoal(code, ice->getPosition(), i);
    };
    ice->runAction(eng::Sequence::create({eng::Hide::create(), eng::Call::create(count), eng::Delay::create(0.1f),
                                          eng::Call::create([this, ice] {
                                              const eng::RefPtr<DownObstacle> held(ice);
                                              clearOwnSlot(downObstacles, ice);
                                              ice->removeFromParent(true);
                                          })}));
}

namespace {

void playRotatedEffect(const char* name, eng::Node* layer, eng::Vec2 point, float rotation) {
    if (eng::SkeletonAnimation* effect = playBoardEffect(name, layer, false, point)) {
        effect->setRotation(rotation);
        effect->setLocalZOrder(2);
    }
}

}  // namespace

void PlayLayer::explodeSpecialH(eng::Vec2 point) { playRotatedEffect("hengshuxiaochu", effectLayer, point, 0); }

// The vertical effect is the horizontal animation turned by 90 degrees.
void PlayLayer::explodeSpecialV(eng::Vec2 point) { playRotatedEffect("hengshuxiaochu", effectLayer, point, 90); }

void PlayLayer::explodeCopySS(eng::Vec2 point) { playRotatedEffect("shifanghuasezhu", effectLayer, point, 90); }

void PlayLayer::uObcScoreShow(UpObstacle*) {}
