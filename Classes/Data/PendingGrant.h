#pragma once
// The record an earlier version of the game kept while a purchase was being granted, its
// goods then being saved in two steps:
//   1. the inventory, the shop rows and this record of the purse before and after the grant
//      reached the device in one flush;
//   2. the purse was saved with the common info;
//   3. the record was removed.
// A grant now lands in one save group (SaveGroup), which writes no such record; a start
// still finishes one that a stop left behind: a stored purse equal to "before" takes
// "after" and is saved; one equal to "after" was saved already. Main thread only.

#include <string>

class UserData;

class PendingGrant {
public:
    static constexpr const char* kKey = "pendingGrant";

    // What a grant may change of the saved common info.
    struct Purse {
        int gold = 0;
        int diamonds = 0;
        int maxLove = 0;
        bool addFiveLove = false;
        bool operator==(const Purse&) const = default;
    };

    static Purse purseOf(const UserData& user);
    // At start-up, once the stored common info is read. A record found while the stored
    // common info cannot be read is kept for a later start.
    static void finish();
};
