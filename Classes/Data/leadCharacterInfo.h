#pragma once
// One level row of a hero.

#include <string>
#include <vector>

struct leadCharacterInfo {
    int leadType = 0;
    int level = 0;
    int AttackPow = 0;
    int levelRestriciton = 0;  // level the player must have reached
    double fractionAdd = 0;    // score bonus, percent
    double goldAdd = 0;        // gold bonus, percent
    int ConsumeGold = 0;       // gold to the next level
    int skillId = 0;           // 1-15
    std::string skillDes;
    std::vector<int> skillTable;
};
