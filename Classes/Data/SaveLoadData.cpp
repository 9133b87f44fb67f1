/*
 * Turns the player's and the server's lists in UserData into texts through RequestData and sets
 * them in the key-value store. Most writers collect the keys they set and end in flushed(), which
 * goes through SaveGroup and then asks the store which keys are still unsaved. Numbered lists
 * share storeNumbered, and single documents that may be empty share storeIfWritten. The plain
 * setters at the end set a key and leave the flush to others.
 */
#include "Data/SaveLoadData.h"

#include <algorithm>

#include "Data/SaveGroup.h"
#include "Data/UserData.h"
#include "Network/RequestData.h"
#include "engine/io/KeyValueStore.h"
#include "engine/core/Log.h"

namespace {

using Keys = std::vector<std::string>;

eng::KeyValueStore& store() { return eng::KeyValueStore::instance(); }

// `count` documents under keyFormat numbered from `first`, the count under countKey; the
// keys it set.
template <class Writer>
Keys storeNumbered(const char* countKey, const char* keyFormat, int first, int count, Writer&& document) {
    // The count key is among the returned keys, so a list counts as landed only together with its
    // size. With three bosses and `first` 1, EnemyNum holds 3 and the positions 0 to 2 go under
    // EnemyConfig1 to EnemyConfig3.
    Keys keys{countKey};
    store().setInt(countKey, count);
    for (int i = 0; i < count; ++i) {
        keys.push_back(eng::formatText(keyFormat, first + i));
        store().setString(keys.back(), document(i));
    }
    return keys;
}

// An empty text leaves the key's stored value as it was and answers true without a flush.
bool storeIfWritten(const char* key, const std::string& text) {
    if (text.empty()) return true;
    store().setString(key, text);
    return SaveLoadData::flushed({key});
}

// Reads the count of the last stored list, so it must run before storeNumbered puts the new count
// in its place. Row numbers start at 0 here, as in the package and special lists.
Keys blankStoredRows(const char* countKey, const char* keyFormat) {
    Keys keys;
    const int count = store().getInt(countKey, 0);
    for (int i = 0; i < count; ++i) {
        keys.push_back(eng::formatText(keyFormat, i));
        store().setString(keys.back(), "");
    }
    return keys;
}

RequestData* documents() { return RequestData::getInstance(); }

int sizeOf(const auto& list) { return static_cast<int>(list.size()); }

// The rows that left the package and special lists, beside whichever of them is written.
void addRetiredRows(Keys& keys) {
    // An empty text means there is nothing to add, and the key then stays out of the landing check
    // too.
    const std::string text = documents()->convertRetiredShopRows();
    if (text.empty()) return;
    store().setString(SaveLoadData::kRetiredShopRowsKey, text);
    keys.emplace_back(SaveLoadData::kRetiredShopRowsKey);
}

}  // namespace

// The unsaved keys are read after the flush, since it may write them, hold them or leave them
// waiting. The binary search relies on unsavedKeys() being in sorted order.
bool SaveLoadData::flushed(const std::vector<std::string>& keys) {
    SaveGroup::flush();
    const std::vector<std::string> unsaved = store().unsavedKeys();
    return std::none_of(keys.begin(), keys.end(),
                        [&](const std::string& key) { return std::binary_search(unsaved.begin(), unsaved.end(), key); });
}

SaveLoadData* SaveLoadData::getInstance() {
    static SaveLoadData instance;
    return &instance;
}

bool SaveLoadData::SaveCheckPointStateJson() {
    documents()->ConvertCheckpointStateListToJson();
    store().setString("CheckPointState", UserData::getInstance()->checkPointJson);
    return flushed({"CheckPointState"});
}

bool SaveLoadData::SaveEnemyInfoJson() {
    return flushed(storeNumbered("EnemyNum", "EnemyConfig%d", 1, sizeOf(UserData::getInstance()->enemyInfoList),
                                 [](int i) { return documents()->ConvertEnemyConfigUintToJson(i); }));
}

bool SaveLoadData::saveItemConfigInfoToJson() {
    const int count = sizeOf(UserData::getInstance()->itemConfigList);
    Keys keys = storeNumbered("ItemConfigureNum", "ItemConfig%d", 1, count,
                              [](int i) { return documents()->ConvertItemConfigUnitToJson(i); });
    // Positions past the list: always empty texts.
    store().setString("diamond", documents()->ConvertItemConfigUnitToJson(count));
    store().setString("gold", documents()->ConvertItemConfigUnitToJson(count + 1));
    // Both extra keys join the landing check, so the answer covers them as well as the rows.
    keys.insert(keys.end(), {"diamond", "gold"});
    return flushed(keys);
}

bool SaveLoadData::SaveBattleBeadInfoToJson() {
    return flushed(storeNumbered("battleBeadNum", "battleBead%d", 1, sizeOf(UserData::getInstance()->battleBeadList),
                                 [](int i) { return documents()->ConvertbattleBeamUnitToJson(i); }));
}

bool SaveLoadData::SaveConversationJson() {
    documents()->ConvertConverInfoToJson();
    store().setString("ConversationInfo", UserData::getInstance()->conversationJson);
    return flushed({"ConversationInfo"});
}

bool SaveLoadData::SaveEnemyDesListToJson() {
    return storeIfWritten("EnemyDes", documents()->ConvertEnemyDesListToJson());
}

bool SaveLoadData::saveleadCharLevelToJson() {
    return storeIfWritten("LeadCharLevel", documents()->ConvertLeadCharLevelToJson(0));
}

bool SaveLoadData::saveDiamondShopIfToJson() {
    return storeIfWritten("diamondShopId", documents()->convertDiamondShopId());
}

bool SaveLoadData::saveGoldShopIfToJson() { return storeIfWritten("goldShopId", documents()->convertGoldShopId()); }

bool SaveLoadData::savePropShopIfToJson() { return storeIfWritten("propShopId", documents()->convertItemShopId()); }

bool SaveLoadData::savePackageShopIfToJson() {
    Keys keys = storeNumbered("packageShopNum", "packageShopId%d", 0, sizeOf(UserData::getInstance()->packageShopList),
                              [](int i) { return documents()->convertpackageShopId(i); });
    addRetiredRows(keys);
    return flushed(keys);
}

bool SaveLoadData::saveSpecialShopIfToJson() {
    Keys keys = storeNumbered("specialShopNum", "specialShopId%d", 0, sizeOf(UserData::getInstance()->specialShopList),
                              [](int i) { return documents()->convertSpecialShopId(i); });
    addRetiredRows(keys);
    return flushed(keys);
}

bool SaveLoadData::clearpackageShopIfToJson() {
    // With 5 stored rows and a new list of 3, rows 0 to 4 are blanked, rows 0 to 2 are written
    // again, and rows 3 and 4 stay empty beside a count of 3.
    const Keys blanked = blankStoredRows("packageShopNum", "packageShopId%d");
    // The list's own check covers just the keys it wrote, so the blanked rows past its end are
    // asked about separately. When the first part answers false the second is skipped, but the
    // blanks are already set in the store.
    return savePackageShopIfToJson() && flushed(blanked);
}

bool SaveLoadData::clearSpecialShopIfToJson() {
    const Keys blanked = blankStoredRows("specialShopNum", "specialShopId%d");
    return saveSpecialShopIfToJson() && flushed(blanked);
}

// Sets the key without a flush, so it reaches the settings file with a later one.
void SaveLoadData::saveUIDData(const std::string& uid) { store().setString("uuid", uid); }

std::string SaveLoadData::GetUIDData() { return store().getString("uuid"); }

void SaveLoadData::SaveLevelConfigJson(const std::string& key, const std::string& text) {
    store().setString(key, text);
}

void SaveLoadData::saveNotificationState() {
    store().setBool("isNotification", UserData::getInstance()->isNotification);
}
