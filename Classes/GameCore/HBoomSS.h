#pragma once
// Row line blast: the firing piece's row, left to right.

#include "GameCore/MagicSS.h"

class HBoomSS : public MagicSS {
public:
    using MagicSS::boomFunction;
    std::vector<SushiSprite*> boomFunction(SushiSprite* piece) override;

    static std::vector<twoInt> sweptCells(int row, int col);
};
