#pragma once
// One level's configuration. Numbers stay texts, as the server sends them.

#include <memory>
#include <string>
#include <vector>

#include "Data/ConditionItem.h"
#include "Data/purchaseItem.h"

struct levelConfigureItem {
    levelConfigureItem() = default;
    levelConfigureItem(const levelConfigureItem&) = default;
    levelConfigureItem(levelConfigureItem&&) noexcept = default;
    levelConfigureItem& operator=(const levelConfigureItem&) = default;
    levelConfigureItem& operator=(levelConfigureItem&&) noexcept = default;
    virtual ~levelConfigureItem() = default;

    std::string level;
    std::string step;
    std::string recommand;
    std::string open;
    std::string enemyId;  // 0-based position in the boss list; empty for a level without boss
    std::string picture;
    int autoBossAni = 0;
    std::vector<int> ScoreTable;  // one-, two- and three-star scores; the last is the score bar's maximum
    std::vector<ConditionItem> ConditionTable;
    std::vector<purchaseItem> PurchaseTable;
    std::vector<std::string> TypeTable;  // piece codes that may spawn
    std::string goldNum;
    std::string diamondNum;
    float enemyHpRatio = 0;  // boss health left / maximum, reported after a lost battle
};

// Shared so that a battle's configuration outlives a login reply that replaces the list.
using levelConfigureItemPtr = std::shared_ptr<levelConfigureItem>;
