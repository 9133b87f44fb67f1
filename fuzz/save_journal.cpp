// The save journal in the database, as a stop between a group's commit and its settings-file
// flush leaves it, as an older copy of the database brings it, or as damage makes it: the
// serial on the first line, the changes after. A start applies it whole or drops it: never a
// key that no save of the player writes, the row gone or matching the settings file
// afterwards, and a second start changes nothing.

#include <sqlite3.h>

#include <climits>
#include <map>
#include <string>

#include "Data/LoadingSaveData.h"
#include "Data/SQLManager.h"
#include "Data/SaveGroup.h"
#include "Data/UserData.h"
#include "FuzzSupport.h"
#include "engine/io/KeyValueStore.h"

namespace {

eng::KeyValueStore& store() { return eng::KeyValueStore::instance(); }

// The last serial before the wrap: a journal of the game's first serial follows it.
constexpr int kFileSerial = INT_MAX;

void restart() {
    eng::KeyValueStore::reset();
    SQLManager::getInstance()->closeDataBase();
    UserData::resetForTests();
    LoadingSaveData::getInstance()->loadSavedState();
}

// The settings file's keys that no journal may change, with their values as text.
std::map<std::string, std::string> otherKeys() {
    std::map<std::string, std::string> out;
    for (const std::string& key : store().keysWithPrefix("")) {
        if (!SaveGroup::isSavedKey(key)) out[key] = store().getString(key);
    }
    return out;
}

std::string settingsText() {
    std::map<std::string, std::string> all;
    for (const std::string& key : store().keysWithPrefix("")) all[key] = store().getString(key);
    std::string text;
    for (const auto& [key, value] : all) text += key + "=" + value + "\n";
    return text;
}

void putJournal(std::string_view serial, std::string_view changes) {
    sqlite3* db = nullptr;
    const std::string path = fuzz::writableDir() + "/" + SQLManager::kFileName;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) fuzz::fail("cannot open the database");
    sqlite3_exec(db, "create table if not exists SaveJournal(ID integer primary key,Serial integer,Changes text)",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "insert or replace into SaveJournal(ID,Serial,Changes) values(1,?,?)", -1, &insert, nullptr);
    sqlite3_bind_text64(insert, 1, serial.data(), serial.size(), SQLITE_STATIC, SQLITE_UTF8);
    sqlite3_bind_text64(insert, 2, changes.data(), changes.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (sqlite3_step(insert) != SQLITE_DONE) fuzz::fail(std::string("cannot write the journal: ") + sqlite3_errmsg(db));
    sqlite3_finalize(insert);
    sqlite3_close(db);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::freshState({.persistence = true});
    UserData* user = UserData::getInstance();
    user->goldNum = 120;
    user->updateItemDetailList("item_5", 2, false);
    fuzz::saveEverything();
    store().setBool("GameSound", false);
    // The journal's serial may be older than the file's, the same or newer.
    store().setInt(SaveGroup::kSerialKey, kFileSerial);
    store().flush();

    const std::string_view input = fuzz::bytesOf(data, size);
    const size_t newline = input.find('\n');
    putJournal(input.substr(0, newline), newline == std::string_view::npos ? "" : input.substr(newline + 1));
    const std::map<std::string, std::string> before = otherKeys();

    restart();
    if (otherKeys() != before) fuzz::fail("a journal changed a key that no save of the player writes");
    {
        std::string serial;
        std::string changes;
        SQLManager::Session session;
        if (SQLManager::getInstance()->readSaveJournal(serial, changes) &&
            serial != std::to_string(store().getInt(SaveGroup::kSerialKey, 0))) {
            fuzz::fail("the journal outlived a start that neither applied nor dropped it");
        }
    }
    const std::string once = settingsText();
    restart();
    if (settingsText() != once) fuzz::fail("a second start changed the settings file");
    return 0;
}
