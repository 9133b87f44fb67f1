#pragma once
// One level goal. Code and target stay texts, as the server sends them.

#include <string>

struct ConditionItem {
    std::string condition;     // goal code
    std::string conditionNum;  // target count
    int progress = 0;          // reached in the current battle
    bool isDone = false;
};
