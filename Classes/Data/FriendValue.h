#pragma once
// One friend, and the order of the friends list.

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

// Best score first; on equal scores the lower level first. A strict weak order.
inline bool compareFriends(const FriendValue& a, const FriendValue& b) {
    if (a.score != b.score) return a.score > b.score;
    return a.level < b.level;
}
