#pragma once
// The players the server has met since it started. Thread-safe.

#include <map>
#include <mutex>
#include <random>
#include <string>

#include "server/ServerPlayer.h"

class PlayerRegistry {
public:
    PlayerRegistry();

    // The player with this uid; a new player when the uid is empty or unknown, with
    // `created` set.
    ServerPlayer login(const std::string& uid, bool& created);

private:
    std::mutex mutex_;
    std::map<std::string, ServerPlayer> players_;
    // Random uids, so that a game holding a uid from an earlier server run does not
    // find itself logged in as somebody else.
    std::mt19937_64 random_;
};
