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
    std::optional<SQLManager::Transaction> transaction;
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

bool SaveGroup::follows(int later, int earlier) {
    if (later < 1) return false;
    if (earlier < 1) return true;
    constexpr int64_t kCircle = INT_MAX;
    const int64_t ahead = ((int64_t{later} - earlier) % kCircle + kCircle) % kCircle;
    return ahead > 0 && ahead <= kCircle / 2;
}

SaveGroup::SaveGroup() {
    if (depth_++ > 0) return;
    outer_ = std::make_unique<Outer>();
    // In the group's session, before its caller changes anything and before it takes a
    // serial; what this reads is not the group's own change.
    LoadingSaveData::getInstance()->finishStartupRead();
    changeMark_ = store().changeMark();
    outer_->transaction.emplace();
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

    SQLManager& db = *SQLManager::getInstance();
    bool landed = outer_->transaction->isActive();
    std::vector<std::string> keys = journalKeys();
    // The serial of the last group that landed, as the settings file takes it.
    const bool hadSerial = store().has(kSerialKey);
    const int fileSerial = store().getInt(kSerialKey, 0);
    if (landed && !keys.empty()) {
        // A journal the settings file has not taken is applied first, never replaced.
        std::string serial;
        std::string changes;
        const bool found = db.readSaveJournal(serial, changes);
        landed = found ? serial == std::to_string(fileSerial) : !db.failed();
        if (found && !landed) {
            eng::log("save journal %s: not in the settings file (serial %d); it is checked again at the next save",
                     serial.c_str(), fileSerial);
            journalUnchecked_ = true;
        }
    }
    if (landed && !keys.empty()) {
        store().setInt(kSerialKey, nextSerial(fileSerial));
        if (!std::binary_search(keys.begin(), keys.end(), std::string(kSerialKey))) {
            keys.insert(std::upper_bound(keys.begin(), keys.end(), std::string(kSerialKey)), kSerialKey);
        }
        landed = db.writeSaveJournal(store().getInt(kSerialKey, 0), store().changesText(keys));
    }
    landed = landed && outer_->transaction->commit();
    outer_.reset();  // an uncommitted transaction rolls back here

    if (landed) {
        owed_ = false;
        held_.clear();
        store().flush();  // a failure is logged by the store; the journal stands in for it
        return true;
    }
    if (hadSerial) {
        store().setInt(kSerialKey, fileSerial);
    } else {
        store().remove(kSerialKey);
    }
    if (!owed_) eng::log("save: a change of the player did not land; it is kept in memory and saved at the next save");
    owed_ = true;
    // Only what this group changed waits with the owed ones: a change saved before it
    // opened (a flush that tried to land them) is written as it is.
    for (const std::string& key : store().keysChangedSince(changeMark_)) {
        if (isSavedKey(key)) held_.insert(key);
    }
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

SaveGroup::Journal SaveGroup::recover() {
    SQLManager::Session session;
    SQLManager& db = *SQLManager::getInstance();
    const auto unread = [](const char* why) {
        eng::log("save journal: %s; the settings file is left as it is", why);
        journalUnchecked_ = true;
        return Journal::Unread;
    };
    if (!session.isOpen()) return unread("the database cannot be opened");
    std::string serialText;
    std::string changes;
    const bool found = db.readSaveJournal(serialText, changes);
    if (db.failed()) return unread("the database cannot be read");
    journalUnchecked_ = false;
    if (!found) return Journal::Held;
    const std::optional<int> serial = decimal(serialText);
    const int fileSerial = store().getInt(kSerialKey, 0);
    if (serial && *serial == fileSerial) return Journal::Held;  // the file holds it already
    std::string error = "serial \"" + serialText + "\" is not a number";
    if (serial && !follows(*serial, fileSerial)) {
        error = eng::formatText("serial %d does not follow the settings file's %d", *serial, fileSerial);
    } else if (serial && store().applyChanges(changes, isSavedKey, &error)) {
        store().setInt(kSerialKey, *serial);
        eng::log("save journal %d: the settings file had not taken the last save; taken now", *serial);
        store().flush(held_);
        return Journal::Applied;
    }
    eng::log("save journal: %s; dropped", error.c_str());
    db.deleteSaveJournal();
    return Journal::Held;
}

void SaveGroup::resetForTests() {
    depth_ = 0;
    owed_ = false;
    journalUnchecked_ = false;
    held_.clear();
}
