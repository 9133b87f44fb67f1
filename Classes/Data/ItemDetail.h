#pragma once
// An inventory entry, or one reward or content line of a shop row, mail, check-in day or chest.

#include <string>

struct ItemDetail {
    std::string name;      // display name from the catalogue
    std::string iconPath;  // inventory entries rebuilt at start-up carry their item id here
    std::string itemId;    // "item_N", "gold" or "diamond"
    int m_Num = 0;
    int IsUsed = 0;        // kept only for the "itemDetail" document
    int usedInBattle = 0;  // reset when a battle starts
    std::string desc;
};
