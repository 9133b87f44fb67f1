#pragma once
// One friend.

#include <string>

struct FriendValue {
    std::string uid;
    std::string name;
    std::string spareText;
    int level = 0;
    int score = 0;
    bool spareFlagA = false;
    bool spareFlagB = false;
};
