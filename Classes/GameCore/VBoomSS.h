#pragma once
// Column line blast: the firing piece's column, bottom to top.

#include "GameCore/MagicSS.h"

class VBoomSS : public MagicSS {
public:
    using MagicSS::boomFunction;
    std::vector<SushiSprite*> boomFunction(SushiSprite* piece) override;

    static std::vector<twoInt> sweptCells(int row, int col);
};
