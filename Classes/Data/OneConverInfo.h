#pragma once
// One line of a story conversation. Free-standing so that its readers need not include
// UserData, which aliases it as UserData::OneConverInfo.

#include <string>

struct OneConverInfo {
    int lineId = 0;
    int side = 0;     // 0 the left panel speaks, anything else the right one
    int speaker = 0;  // 0-6, or 11-14 for the same speakers on the other panel background
    std::string text;
};
