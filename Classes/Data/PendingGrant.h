#pragma once
// A purchase being granted lands exactly once, although its goods are saved in two places
// (the key-value store holds the inventory and shop rows, the database the purse):
//   1. the inventory, the shop rows and this record of the purse before and after the grant
//      reach the device in one flush;
//   2. the purse is saved with the common info;
//   3. the record is removed and flushed.
// A start that finds the record finishes the grant: a stored purse equal to "before" takes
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
    // Step 1's record; set, not flushed: the batch it belongs to flushes it.
    static void record(const Purse& before, const Purse& after);
    // Step 3.
    static void clear();
    // At start-up, once the stored common info is read. A record found while the stored
    // common info cannot be read is kept for a later start.
    static void finish();
};
