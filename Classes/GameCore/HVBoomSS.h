#pragma once
// Cross blast of two combined lines: the firing piece's column, then its row. The piece's
// own cell is visited in both passes, so an obstacle there takes two hits.

#include "GameCore/MagicSS.h"

class HVBoomSS : public MagicSS {
public:
    using MagicSS::boomFunction;
    std::vector<SushiSprite*> boomFunction(SushiSprite* piece) override;

    static std::vector<twoInt> sweptCells(int row, int col);
};
