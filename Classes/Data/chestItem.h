#pragma once
// One chest slot.

struct chestItem {
    int pos = 0;     // 1-9
    int opened = 0;  // the server's value; 0 closed, 1 opened
};
