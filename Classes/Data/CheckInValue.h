#pragma once
// One day of the monthly check-in calendar.

#include <algorithm>
#include <vector>

#include "Data/ItemDetail.h"

struct CheckInValue {
    int day = 0;           // day of the month
    int pictureType = -1;  // chest look of a day with several rewards: 0 silver, 1 gold, 2 black
    std::vector<ItemDetail> awards;
};

inline bool checkInDayLess(const CheckInValue& a, const CheckInValue& b) {
    return a.day < b.day;
}

// A copy sorted by day; entries of one day keep no defined order.
inline std::vector<CheckInValue> sortShopByID(std::vector<CheckInValue> list) {
    std::sort(list.begin(), list.end(), checkInDayLess);
    return list;
}
