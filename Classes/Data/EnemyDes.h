#pragma once
// One row of boss description text.

#include <string>

struct EnemyDes {
    int index = 0;  // 1-based
    std::string Des;
};
