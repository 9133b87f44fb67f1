#pragma once
// One pair of same-coded pieces on a line, as the move finder sees it: the two cells, the
// cells a third piece must move into to complete a run, and the pieces of the pair's code
// next to each of those targets.

#include <vector>

#include "Data/twoInt.h"

class SelectP {
public:
    // 0: the two pieces are neighbours; 1: one cell lies between them.
    explicit SelectP(int kind) : kind(kind) {}

    // On the pair's line: in the row of both cells, or in the column of both.
    bool ISThreeINLine(twoInt v) const { return ISHeng(v) || ISShu(v); }
    bool ISHeng(twoInt v) const { return v.row == cellA.row && v.row == cellB.row; }
    bool ISShu(twoInt v) const { return v.col == cellA.col && v.col == cellB.col; }

    int colour = -1;
    int kind;
    twoInt cellA;  // the lower or left cell
    twoInt cellB;  // the upper or right cell
    std::vector<twoInt> targets;
    std::vector<twoInt> candidates0;  // next to the first target
    std::vector<twoInt> candidates1;  // next to the second
};
