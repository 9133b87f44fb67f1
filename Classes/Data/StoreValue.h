#pragma once
// One shop row.

#include <string>
#include <vector>

#include "Data/ItemDetail.h"

struct StoreValue {
    std::string goodName;       // section: "package", "item", "gold", "diamond" or "special"
    int tag = -1;               // badge picture 0-2; -1 no badge
    int forever_linit_cnt = 0;  // lifetime limit; 0 no limit
    int purchase_num = 0;
    float cost_CNY = 0;
    std::string shopid;
    int cost_diamond = 0;
    float gold = 0;
    int origin_cost = 0;  // price before the offer
    std::string desc;
    std::string name;
    std::string icon;
    std::string goodsID;  // 1-based row id within the section, in decimal
    std::vector<ItemDetail> dict;
};
