/*
 * Plays a battle by looking at the running scene once a frame and sending the touches a finger
 * would. start() prepares the level and notes the frame the battle entered; play() then loops, and
 * each pass either ends the run or advances one frame, so the frame limit bounds it. Rounds are
 * recorded from a notification that arrives while those frames run, each with a digest of the
 * board, which lets two runs be compared round by round.
 */
#include "player/BattlePlayer.h"

#include <algorithm>
#include <optional>
#include <typeinfo>

#include "Data/NotificationNames.h"
#include "Data/UserData.h"
#include "GameCore/AI.h"
#include "GameCore/DownObstacle.h"
#include "GameCore/MagicSSData.h"
#include "GameCore/MiddleObstacle.h"
#include "GameCore/PlayLayer.h"
#include "GameCore/SushiSprite.h"
#include "GameCore/UpObstacle.h"
#include "UI/BalanceLayer.h"
#include "UI/EnemyDescTips.h"
#include "UI/StartBattleLayer.h"
#include "UI/balanceFailureLayer.h"
#include "UI/battleUpNode.h"
#include "engine/core/Director.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/Scene.h"
#include "engine/input/EventDispatcher.h"
#include "engine/io/KeyValueStore.h"
#include "engine/ui/Widget.h"

namespace battleplayer {
namespace {

// One id for all four events of a drag, which is what joins them into a single touch.
constexpr int kTouchId = 7;

// 64-bit FNV-1a over the eight bytes of each number, lowest first. Taking the bytes by shifts
// makes the result independent of the machine's byte order: -100 goes in as 0x9c and then seven
// times 0xff.
class Fnv {
public:
    void add(int64_t value) {
        for (int i = 0; i < 8; ++i) {
            hash_ ^= static_cast<uint64_t>(value >> (8 * i)) & 0xff;
            hash_ *= 1099511628211ULL;
        }
    }
    uint64_t value() const { return hash_; }

private:
    uint64_t hash_ = 14695981039346656037ULL;
};

// What the player looks for on the running scene, found in one walk a frame.
struct SceneView {
    PlayLayer* battle = nullptr;
    EnemyDescTips* tips = nullptr;
    const char* endScreen = "";
};

SceneView viewScene() {
    SceneView view;
    eng::Scene* scene = eng::Director::instance().getRunningScene();
    if (!scene) return view;
    bool won = false;
    bool lost = false;
    // The screens are of these exact classes: comparing the type is enough, and it is asked
    // of every child every frame.
    for (eng::Node* child : scene->getChildren()) {
        const std::type_info& type = typeid(*child);
        if (type == typeid(PlayLayer)) view.battle = static_cast<PlayLayer*>(child);
        if (type == typeid(EnemyDescTips)) view.tips = static_cast<EnemyDescTips*>(child);
        won = won || type == typeid(BalanceLayer);
        lost = lost || type == typeid(balanceFailureLayer);
    }
    // A win takes precedence should both screens be present.
    view.endScreen = won ? "BalanceLayer" : lost ? "balanceFailureLayer" : "";
    return view;
}

// Taps the centre of a widget as a finger would.
bool tapWidget(eng::Node* root, const std::string& name) {
    // False when the root is null, the name is not found, the node is no widget or it is hidden.
    // The caller then carries on with its frame as if there were nothing to tap.
    auto* widget = root ? dynamic_cast<eng::ui::Widget*>(root->findDescendant(name)) : nullptr;
    if (!widget || !widget->isVisibleInTree()) return false;
    const eng::Size size = widget->getContentSize();
    eng::Director::instance().getEventDispatcher().tap(
        widget->convertToWorldSpace(eng::Vec2(size.width / 2, size.height / 2)));
    return true;
}

RoundRecord recordNow(const PlayLayer& layer, int64_t startFrame) {
    RoundRecord record;
    record.frame = eng::Director::instance().getFrameCount() - startFrame;
    record.digest = BattlePlayer::digest(layer);
    // Without a running panel the score and the moves left stay 0.
    if (const battleUpNode* panel = battleUpNode::running()) {
        record.score = panel->scoreNum;
        record.movesLeft = panel->stepNum;
    }
    return record;
}

}  // namespace

PlayLayer* BattlePlayer::battle() { return viewScene().battle; }

std::string BattlePlayer::endScreen() { return viewScene().endScreen; }

// Depends on the order of the adds: changing it, or adding a field, changes every digest, so
// values kept from earlier runs no longer match.
uint64_t BattlePlayer::digest(const PlayLayer& battle) {
    Fnv fnv;
    const BoardGrids& grids = battle.grids;
    // One index serves all four grids, so each needs at least as many cells as `pieces`.
    for (size_t k = 0; k < grids.pieces.size(); ++k) {
        const SushiSprite* piece = grids.pieces[k];
        // An empty cell still adds a number; otherwise a piece moving between two cells could
        // leave the same sequence.
        fnv.add(piece ? piece->getImgIndex() : -100);
        if (piece) {
            fnv.add(piece->getDisplayMode());
            // The piece's own idea of its cell, row 2 and column 4 giving 22, goes in beside its
            // place in the grid, so a piece whose row and column disagree with its slot shows up
            // too.
            fnv.add(piece->getRow() * 9 + piece->getCol());
        }
        const UpObstacle* up = grids.upObstacles[k];
        fnv.add(up ? up->getImgIndex() : -100);
        if (up) {
            fnv.add(up->getDisplayMode());
            fnv.add(up->getLife());
            fnv.add(up->getRow() * 9 + up->getCol());
        }
        const DownObstacle* ice = grids.downObstacles[k];
        fnv.add(ice ? ice->getImgIndex() : -100);
        if (ice) fnv.add(ice->getLife());
        for (const MiddleObstacle* edge : grids.middleObstacles[k]) fnv.add(edge ? edge->getImgIndex() : -100);
    }
    return fnv.value();
}

bool BattlePlayer::start(int level, std::string& error) {
    UserData* user = UserData::getInstance();
    eng::KeyValueStore& store = eng::KeyValueStore::instance();
    // The tutorial overlays of levels 1 and 4 wait for taps no player here gives.
    store.setBool("newBie1", true);
    store.setBool("newBie4", true);
    // initData() takes no argument, so the level has to be in hand before it is called.
    user->setcurLevel(level);
    if (!StartBattleLayer::initData()) {
        error = "no level " + std::to_string(level) + " in the installed configuration";
        return false;
    }
    // A missing key reads as 0, which refuses every level. With 14 layouts, level 14 passes and 15
    // is refused.
    const int layouts = store.getInt("battleBeadNum", 0);
    if (level > layouts) {
        error = "no board layout for level " + std::to_string(level) + " (" + std::to_string(layouts) + " installed)";
        return false;
    }
    user->getbattleBeadFromListByIndex(level);
    eng::Director::instance().replaceScene(PlayLayer::createScene());
    eng::Director::instance().step(1);  // the new scene enters
    // Taken after the step, so frame 0 is the same point of every battle however long the login
    // took.
    startFrame_ = eng::Director::instance().getFrameCount();
    if (!battle()) {
        error = "the battle scene did not build";
        return false;
    }
    return true;
}

BattleResult BattlePlayer::play(Strategy strategy, int64_t maxFrames) {
    BattleResult result;
    eng::Director& director = eng::Director::instance();
    eng::NotificationCenter& centre = eng::NotificationCenter::instance();
    // The callback writes to the local `result`, so the observer must be gone before this function
    // returns. The loop is therefore left only by break, which leads to the removal below.
    centre.addObserver(this, Notify::cmd_oneroundover, [this, &result](eng::Ref*) {
        if (PlayLayer* layer = battle()) {
            result.rounds.push_back(recordNow(*layer, startFrame_));
            if (onRound) onRound(result.rounds.back());
        }
    });
    // The limit counts from this call, while recorded frames count from the battle's entry.
    const int64_t last = director.getFrameCount() + maxFrames;
    int64_t moveFrame = -1;
    while (director.getFrameCount() < last) {
        const SceneView view = viewScene();
        // Asked before the battle is looked for, so a finished game counts as an end even if its
        // battle layer has gone.
        if (*view.endScreen) {
            result.endScreen = view.endScreen;
            break;
        }
        PlayLayer* layer = view.battle;
        if (!layer) {
            result.error = "no battle on the running scene";
            break;
        }
        if (view.tips && tapWidget(view.tips, "btn_FH")) {
            director.step(1);
            continue;
        }
        const battleUpNode* panel = battleUpNode::running();
        // With no moves left the loop only lets frames pass, until more moves or an end screen
        // come.
        const bool panelOpen = panel && !panel->battleOver && panel->stepNum > 0;
        if (!panelOpen || !layer->waitsForMove()) {
            director.step(1);
            continue;
        }
        // A move made at frame 500 with the board waiting again at 740 took 240 frames. A pass
        // that finds no move leaves `moveFrame` alone, so the reshuffle counts towards the move
        // before it.
        if (moveFrame >= 0) {
            result.longestMoveFrames = std::max(result.longestMoveFrames, director.getFrameCount() - moveFrame);
        }
        // Runs before the finder reads the grids, so a change the callback makes to the board is
        // taken into account. It runs again on each waiting frame that has no move.
        if (onWaiting) onWaiting(*layer);
        AI* finder = AI::getInstance();
        // Has to come before either strategy asks for a move, since it hands the finder the
        // current board.
        finder->createTwoConnectArray(layer->grids);
        std::optional<SelectWay> move;
        if (strategy == Strategy::best) {
            move = finder->createSelectWayOnce();
        } else {
            for (const SelectWay& way : finder->getWays()) {
                // Strictly less, so the first of equals stays: scores 30, 10, 10 pick the second
                // way.
                if (!move || way.score < move->score) move = way;
            }
        }
        if (!move) {
            director.step(1);  // the no-move check reshuffles
            continue;
        }
        eng::EventDispatcher& events = director.getEventDispatcher();
        const eng::Vec2 from = layer->positionOfItem(move->cellA.row, move->cellA.col);
        const eng::Vec2 to = layer->positionOfItem(move->cellB.row, move->cellB.col);
        events.touchBegan(kTouchId, from);
        // The halfway point makes this a drag and not a jump: from x 100 to 180 it passes 140. No
        // frame runs between the four events.
        events.touchMoved(kTouchId, (from + to) / 2);
        events.touchMoved(kTouchId, to);
        events.touchEnded(kTouchId, to);
        ++result.movesMade;
        moveFrame = director.getFrameCount();
        director.step(1);
    }
    centre.removeAllObservers(this);
    result.endFrame = director.getFrameCount() - startFrame_;
    // Leaves exactly one of `endScreen` and `error` filled.
    if (result.endScreen.empty() && result.error.empty()) result.error = "no end screen within the frames";
    return result;
}

}  // namespace battleplayer
