#pragma once
// A hero's current level and name.

#include <string>

struct leadCharInfo1 {
    int curLevel = 0;  // 1-based once loaded
    std::string name;
};
