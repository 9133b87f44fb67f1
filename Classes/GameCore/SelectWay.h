#pragma once
// One possible move: the piece in cellA moves into cellB and the piece there takes its
// place. It holds cells, not pieces, so a move kept past the finder's next rebuild (the
// hint keeps one) never points at a piece that has gone; read the pieces from the grid
// when the move is used.

#include "Data/twoInt.h"
#include "GameCore/BoardGrids.h"

struct SelectWay {
    twoInt cellA;  // the piece that moves: for a special swap, the special or colour bomb
    twoInt cellB;  // the piece it trades places with
    int score;     // 2 special swap; 3 run of three; 4 run of four; 5 L or T shape
    bool operator==(const SelectWay&) const = default;

    // The code of the moving piece; -1 when the cell holds none.
    int getStageColor(const PieceGrid& pieces) const;
};
