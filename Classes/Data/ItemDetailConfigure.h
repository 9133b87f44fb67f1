#pragma once
// One row of the item catalogue.

#include <string>

struct ItemDetailConfigure {
    std::string itemId;  // "item_1".."item_18", "diamond" or "gold"
    std::string itemName;
    std::string itemDesc;
    std::string itemPic;
};
