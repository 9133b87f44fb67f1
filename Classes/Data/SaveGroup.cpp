#include "Data/SaveGroup.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <optional>
#include <string_view>
#include <vector>

#include "Data/LoadingSaveData.h"
#include "Data/PendingGrant.h"
#include "Data/SQLManager.h"
#include "Data/UserData.h"
#include "engine/core/Log.h"
#include "engine/io/KeyValueStore.h"

namespace {

eng::KeyValueStore& store() { return eng::KeyValueStore::instance(); }

constexpr int kHeroKeys = 3;

std::optional<int> decimal(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    // Only the savers' own spelling: no sign, no leading zero.
    if (text[0] == '-' || text[0] == '+' || (text.size() > 1 && text[0] == '0')) return std::nullopt;
    return value;
}

// `prefix` followed by a number from `low` to `high`.
bool numbered(std::string_view key, std::string_view prefix, int low, int high) {
    if (!key.starts_with(prefix)) return false;
    const std::optional<int> n = decimal(key.substr(prefix.size()));
    return n && *n >= low && *n <= high;
}

// The player's saves write these keys of the settings file, and only these go into a
// journal. Any other key is written by the file's own flushes.
std::vector<std::string> journalKeys() {
    std::vector<std::string> keys = store().unsavedKeys();
    std::erase_if(keys, [](const std::string& key) { return !SaveGroup::isSavedKey(key); });
    return keys;
}

int nextSerial(int serial) { return serial >= 1 && serial < INT_MAX ? serial + 1 : 1; }

}  // namespace

// The outermost group's hold on the database: everything the savers write joins it.
struct SaveGroup::Outer {
    SQLManager::Session session;
    SQLManager::Transaction transaction;
};

bool SaveGroup::isSavedKey(const std::string& key) {
    static const std::set<std::string, std::less<>> kNames = {
        kSerialKey,    "CheckPointState", "LeadCharLevel",  "packageShopNum", "specialShopNum",
        "propShopId",  "goldShopId",      "diamondShopId",  PendingGrant::kKey,
        "retiredShopRows",
    };
    if (kNames.contains(key)) return true;
    return UserData::isInventoryItem(key) || numbered(key, "LeadChar", 1, kHeroKeys) ||
           numbered(key, "packageShopId", 0, INT_MAX) || numbered(key, "specialShopId", 0, INT_MAX);
}

SaveGroup::SaveGroup() {
    if (depth_++ == 0) outer_ = std::make_unique<Outer>();
}

SaveGroup::~SaveGroup() { close(); }

bool SaveGroup::close() {
    if (closed_) return landed_;
    closed_ = true;
    if (outer_) landed_ = landOuter();
    --depth_;
    return landed_;
}

bool SaveGroup::landOuter() {
    // Still open: the rows written anew from memory join this group.
    if (owed_) LoadingSaveData::getInstance()->saveCommonInfo();

    bool landed = outer_->transaction.isActive();
    std::vector<std::string> keys = journalKeys();
    if (landed && !keys.empty()) {
        const int serial = nextSerial(store().getInt(kSerialKey, 0));
        store().setInt(kSerialKey, serial);
        if (!std::binary_search(keys.begin(), keys.end(), std::string(kSerialKey))) {
            keys.insert(std::upper_bound(keys.begin(), keys.end(), std::string(kSerialKey)), kSerialKey);
        }
        landed = SQLManager::getInstance()->writeSaveJournal(serial, store().changesText(keys));
    }
    landed = landed && outer_->transaction.commit();
    outer_.reset();  // an uncommitted transaction rolls back here

    if (landed) {
        owed_ = false;
        held_.clear();
        store().flush();  // a failure is logged by the store; the journal stands in for it
        return true;
    }
    if (!owed_) eng::log("save: a change of the player did not land; it is kept in memory and saved at the next save");
    owed_ = true;
    held_.insert(keys.begin(), keys.end());
    held_.insert(kSerialKey);
    store().flush(held_);
    return false;
}

void SaveGroup::flush() {
    if (isOpen()) return;
    if (owed_) {
        SaveGroup retry;
        return;
    }
    store().flush();
}

void SaveGroup::recover() {
    // This process's own groups are in memory already; an owed one is newer than the row.
    if (owed_ || isOpen()) return;
    SQLManager::Session session;
    if (!session.isOpen()) {
        eng::log("save journal: the database cannot be opened; the settings file is left as it is");
        return;
    }
    SQLManager& db = *SQLManager::getInstance();
    std::string serialText;
    std::string changes;
    if (!db.readSaveJournal(serialText, changes)) return;
    const std::optional<int> serial = decimal(serialText);
    std::string error = "serial \"" + serialText + "\" is not a number";
    if (serial && store().getInt(kSerialKey, 0) == *serial) return;  // the file holds it already
    if (serial && store().applyChanges(changes, isSavedKey, &error)) {
        store().setInt(kSerialKey, *serial);
        eng::log("save journal %d: the settings file had not taken the last save; taken now", *serial);
        store().flush();
        return;
    }
    eng::log("save journal: %s; dropped", error.c_str());
    db.deleteSaveJournal();
}

void SaveGroup::resetForTests() {
    depth_ = 0;
    owed_ = false;
    held_.clear();
}
