#pragma once
// A board cell as (row, column).

struct twoInt {
    int row = 0;
    int col = 0;
    bool operator==(const twoInt&) const = default;
};
