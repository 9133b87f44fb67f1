#pragma once
// One reward of an opened chest.

#include <string>

struct openChestItem {
    std::string itemId;  // "gold", "diamond" or "item_N"
    int count = 0;
};
