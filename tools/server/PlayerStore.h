#pragma once
// The players kept in a SQLite file, so that a server started again knows them: accounts,
// check-ins, mail, chests and keys, and level scores. A save replaces one player's rows in
// one transaction, so the file never holds half a change. Not thread-safe: the registry
// calls it under its lock.

#include <string>
#include <vector>

#include "server/ServerPlayer.h"

struct sqlite3;

class PlayerStore {
public:
    PlayerStore() = default;
    ~PlayerStore();
    PlayerStore(const PlayerStore&) = delete;
    PlayerStore& operator=(const PlayerStore&) = delete;

    // Opens the file, creating it and its tables when missing. False, with the reason in
    // `error`, when it is not a store this server can use.
    bool open(const std::string& path, std::string& error);

    // Every player stored. A row that names no stored player or holds a value out of its
    // range (a mail past the `mailCount` demo mails, a chest slot past 9, a day past 31) is
    // left out with a line in `problems`. False, with the reason, when the file cannot be read.
    bool load(size_t mailCount, std::vector<ServerPlayer>& players, std::vector<std::string>& problems,
              std::string& error);

    // Replaces what the store holds of this player. False, with the reason, when nothing was kept.
    bool save(const ServerPlayer& player, std::string& error);

private:
    bool exec(const char* sql, std::string& error);

    sqlite3* db_ = nullptr;
};
