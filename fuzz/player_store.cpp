// The local game server's store as a start reads it back: the input is SQL run on a new
// store file (its tables made), as a damaged or hand-edited file may hold anything in
// them. Whatever a load keeps must save and load back the same.

#include "FuzzSupport.h"

#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "server/PlayerStore.h"

namespace {

// The demo mails a store may name.
constexpr size_t kMails = 3;
// Statements of the input stop after this many virtual machine steps.
constexpr int kStepBudget = 200000;

// Rows may change; the schema and anything outside the file may not (no ATTACH, no
// VACUUM INTO, no PRAGMA).
int rowsOnly(void*, int action, const char*, const char*, const char*, const char*) {
    switch (action) {
        case SQLITE_INSERT:
        case SQLITE_UPDATE:
        case SQLITE_DELETE:
        case SQLITE_READ:
        case SQLITE_SELECT:
        case SQLITE_FUNCTION:
        case SQLITE_RECURSIVE:
        case SQLITE_TRANSACTION:
        case SQLITE_SAVEPOINT: return SQLITE_OK;
        default: return SQLITE_DENY;
    }
}

void runInput(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_set_authorizer(db, &rowsOnly, nullptr);
        int steps = 0;
        sqlite3_progress_handler(db, 100, [](void* count) -> int { return ++*static_cast<int*>(count) > kStepBudget / 100; },
                                 &steps);
        sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The server's own, no engine: only the file starts anew.
    const std::filesystem::path folder = fuzz::writableDir();
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "players.db").string();
    std::filesystem::remove(path);
    std::filesystem::remove(path + "-journal");
    std::string error;
    {
        PlayerStore store;
        if (!store.open(path, error)) fuzz::fail("a new store does not open: " + error);
    }
    runInput(path, std::string(fuzz::bytesOf(data, size)));

    PlayerStore store;
    std::vector<ServerPlayer> players;
    std::vector<std::string> problems;
    if (!store.open(path, error) || !store.load(kMails, players, problems, error)) return 0;
    for (const ServerPlayer& player : players) {
        if (!store.save(player, error)) fuzz::fail("a loaded player does not save: " + error);
    }
    std::vector<ServerPlayer> again;
    if (!store.load(kMails, again, problems, error)) fuzz::fail("a saved store does not load: " + error);
    if (again != players) fuzz::fail("the players saved do not load back the same");
    for (const ServerPlayer& player : again) {
        for (const ServerPlayer::Mail& mail : player.mails) {
            if (mail.demoIndex < 0 || static_cast<size_t>(mail.demoIndex) >= kMails) fuzz::fail("a mail past the demo mails");
        }
        for (int day : player.signedDays) {
            if (day < 1 || day > 31) fuzz::fail("a signed day past the month");
        }
    }
    return 0;
}
