#pragma once
// The move finder: the swaps of two neighbouring pieces that would do something on a board,
// each with a score (2 fires a special pair, 3, 4 or 5 completes a run, 5 being the L or T
// that makes an area special), and the best of them. The hint shows the best move; the
// no-move check asks whether there is any.
//
// It reads only the grids it is handed, with the board's lock and wall rules, and never
// moves a piece. It lists only moves the swap accepts, and one whenever the swap would
// accept any, so the no-move check neither strands the player nor reshuffles a playable
// board: a piece that a run stops at (a small fur ball over it) forms no pair and joins no
// run; a piece that cannot make the move (locked, walled off, or one that makes no run)
// still counts in the runs it stands in, so a move keeps its full score, but is never the
// mover, so it never hides another that could move; and a coin, pea or egg in the target
// cell gives way to the piece that completes the run there. Main thread only.

#include <array>
#include <optional>
#include <vector>

#include "GameCore/BoardCodes.h"
#include "GameCore/BoardGrids.h"
#include "GameCore/SelectP.h"
#include "GameCore/SelectWay.h"

class AI {
public:
    static AI* getInstance();

    // Rebuilds the moves of the board. `shown`, when given, holds a piece code per cell that
    // the piece there is judged as (-1: as it is), so an arrangement is judged before it is
    // applied; the pieces' own codes are never changed.
    void createTwoConnectArray(const BoardGrids& board, const std::array<int, kBoardCells>* shown = nullptr);
    // The moves of the last rebuild, in the order found.
    const std::vector<SelectWay>& getWays() const { return ways; }
    // The highest-scoring move, the first found among equal scores; none without moves.
    std::optional<SelectWay> createSelectWayOnce() const;

    // What a rebuild reads of a cell: boards that look alike cell by cell have the same moves.
    struct CellLook {
        int imgIndex = -1;  // -1: no piece
        int mode = -1;
        bool skipped = false;  // run detection skips the piece
        int over = -100;       // the over-cell obstacle's display mode; -100: none
        bool upperEdge = false;
        bool leftEdge = false;
        bool operator==(const CellLook&) const = default;
    };
    using BoardLook = std::array<CellLook, kBoardCells>;
    static BoardLook lookOf(const BoardGrids& board);

    static constexpr int kSpecialSwapScore = 2;
    static constexpr int kRunOfThreeScore = 3;
    static constexpr int kRunOfFourScore = 4;
    static constexpr int kCrossingScore = 5;

    AI(const AI&) = delete;
    AI& operator=(const AI&) = delete;

private:
    AI() = default;

    void ReleaseALLSelectWay();
    void createSpecialSwaps();
    void createPairs(bool isRowPair);
    // Fills the targets of a pair and adds its ways.
    void createSelectP(SelectP pair, bool isRowPair);
    void createCanRemoveSS(SelectP& pair);
    void createWay(const std::vector<twoInt>& candidates, const SelectP& pair);
    void createSelectWay(twoInt moving, twoInt other, int score);
    void CheckALLSelectWay();

    // Whether the piece at `moving` may trade places with the one at `other` as the swap
    // allows, and the swap then does something: a run for a run move, a combination for
    // a special swap.
    bool canSwap(twoInt moving, twoInt other, bool runMove) const;
    // A run walk stops at this piece, so it can be in no pair.
    bool stopsRuns(twoInt cell) const;
    // A piece of `code` that a run takes in, movable or not.
    bool isRunMember(twoInt cell, int code) const;
    bool isLocked(twoInt cell) const;
    // The code of the piece at a cell; -1 off the board or without a piece.
    int codeAt(twoInt cell) const;
    // The display mode the piece at a cell is judged with.
    DisplayMode modeAt(twoInt cell) const;

    static bool ISOutTable(twoInt cell);
    static bool ISNear(twoInt a, twoInt b);
    SushiSprite* getTargetSP(twoInt cell) const;

    std::vector<SelectWay> ways;
    const BoardGrids* board = nullptr;  // set during a rebuild only
    const std::array<int, kBoardCells>* shown = nullptr;
};
