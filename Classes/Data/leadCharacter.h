#pragma once
// One playable hero.

#include <vector>

#include "Data/leadCharInfo1.h"
#include "Data/leadCharacterInfo.h"

struct leadCharacter {
    std::vector<leadCharacterInfo> lcInfoTable;  // row k-1 for hero level k
    leadCharInfo1 curInfo;
};
