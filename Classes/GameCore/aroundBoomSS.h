#pragma once
// Area blast: the 12 cells within two steps of the firing piece, which is marked for
// removal first.

#include "GameCore/MagicSS.h"

class aroundBoomSS : public MagicSS {
public:
    using MagicSS::boomFunction;
    std::vector<SushiSprite*> boomFunction(SushiSprite* piece) override;

    static std::vector<twoInt> sweptCells(int row, int col) { return GetAllExplodeID(row, col); }
};
