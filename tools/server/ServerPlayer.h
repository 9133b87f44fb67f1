#pragma once
// One player account as the server keeps it: in memory, and in the store when there is one.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct ServerPlayer {
    static constexpr int kChests = 9;

    // A mail is one of the demo mails; it stays new until its attachment is taken.
    struct Mail {
        int demoIndex = 0;
        bool isNew = true;

        bool operator==(const Mail&) const = default;
    };

    std::string uid;
    std::string account;
    std::string password;
    std::string roleName;

    // Check-in: the month (year × 12 + month) the signed days belong to, and those days.
    int signMonth = -1;
    std::vector<int> signedDays;

    std::vector<Mail> mails;

    std::array<bool, kChests> chestOpened{};
    int64_t chestRefreshAt = 0;  // seconds since the epoch; 0 before the first look

    // The keys and vault reset scrolls the game last reported ("api/charactor/refresh"),
    // with what the server granted since added and what it spent taken.
    int goldKeys = 0;
    int silverKeys = 0;
    int scrolls = 0;

    // Best score by level, and the portrait, as the last progress upload gave them.
    std::map<int, int> scores;
    int headIndex = 0;

    bool operator==(const ServerPlayer&) const = default;

    int newMailCount() const {
        int count = 0;
        for (const Mail& mail : mails) count += mail.isNew ? 1 : 0;
        return count;
    }
};
