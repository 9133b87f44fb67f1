#pragma once
// One ranking row.

#include <string>

struct rankUnit {
    rankUnit() = default;
    rankUnit(const rankUnit&) = default;
    rankUnit(rankUnit&&) noexcept = default;
    rankUnit& operator=(const rankUnit&) = default;
    rankUnit& operator=(rankUnit&&) noexcept = default;
    virtual ~rankUnit() = default;

    int rank = 0;  // 1..n
    int headIndex = 0;
    std::string userName;
    std::string uid;  // equal to the player's uid on the player's own row
    int score = 0;
};
