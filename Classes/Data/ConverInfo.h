#pragma once
// One story conversation. Free-standing so that its readers need not include UserData,
// which aliases it as UserData::ConverInfo.

#include <vector>

#include "Data/OneConverInfo.h"

struct ConverInfo {
    int id = -1;  // the level it belongs to
    std::vector<OneConverInfo> lines;  // in server order
};
