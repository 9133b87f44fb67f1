#pragma once
// Plays one battle headless on the fixed-step clock: puts a level in hand the way the
// level-start popup does, replaces the scene with the battle, and then, each time the
// board waits for a move, asks the move finder for a move by its strategy and drags it as
// a finger would. Popups that need a tap are tapped away; the extra-moves offer is left to
// run out. Records every round the board closes and the end screen. The caller has logged
// in, so the level configuration is installed. Main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class PlayLayer;

namespace battleplayer {

enum class Strategy { best, weakest };

// Frames are counted from the frame the battle scene entered, so runs compare whatever the
// login before them took.
struct RoundRecord {
    int64_t frame = 0;
    uint64_t digest = 0;  // of the four grids: codes, modes, lives, cells
    int score = 0;
    int movesLeft = 0;
    bool operator==(const RoundRecord&) const = default;
};

struct BattleResult {
    std::vector<RoundRecord> rounds;
    // "BalanceLayer" (won), "balanceFailureLayer" (lost), or empty when none showed.
    std::string endScreen;
    int64_t endFrame = 0;
    int movesMade = 0;
    // Frames from a move to the board waiting again, the most of any move.
    int64_t longestMoveFrames = 0;
    std::string error;
    bool won() const { return endScreen == "BalanceLayer"; }
};

// Frames a move may take until the board waits again: a reshuffle, a skill, the bonus
// time and the boss's death included.
inline constexpr int64_t kMaxFramesPerMove = 60 * 60;

class BattlePlayer {
public:
    // Level n in hand and its battle on screen; false, with the reason, when the installed
    // configuration has no such level.
    bool start(int level, std::string& error);
    // Plays until an end screen shows or `maxFrames` have run.
    BattleResult play(Strategy strategy, int64_t maxFrames = 60 * 60 * 30);

    // The running battle, or null.
    static PlayLayer* battle();
    // The name of the end screen on the running scene, or empty.
    static std::string endScreen();
    // A digest of the battle's four grids.
    static uint64_t digest(const PlayLayer& battle);
    // Called each time the board waits for a move, before the move is made.
    std::function<void(PlayLayer&)> onWaiting;
    // Called for each round record as it is taken.
    std::function<void(const RoundRecord&)> onRound;

private:
    int64_t startFrame_ = 0;  // the frame the battle scene entered
};

}  // namespace battleplayer
