#pragma once
// One boss.

#include <string>
#include <vector>

struct enemyInfo {
    int hp = 0;
    int desc = 0;  // kind 1-4: description layout, skill text and description row
    std::string name;
    std::string picStr;   // base name of its animation and pictures
    std::string skillId;  // 16-25 as text
    std::vector<int> SkillTable;  // [0] rounds between casts, [1] amount placed on the board
};
