#pragma once
// One item offered before a level; its picture is the id followed by ".png".

#include <string>

struct purchaseItem {
    std::string purchase;      // item id, e.g. "item_13"
    std::string purchaseCost;  // gold price
    bool isBought = false;     // applied by the battle at its start
};
