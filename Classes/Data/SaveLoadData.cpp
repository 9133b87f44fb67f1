/*
 * Turns the configuration and progress held in UserData into texts and puts them in the key-value
 * store. RequestData does the converting, reading the same lists whose sizes are taken here, so
 * the lists must be filled before a save. Setting a key changes only the store; the closing
 * SaveGroup::flush() writes the file, or leaves that to an open group. A key that must land
 * together with database rows has to be accepted by SaveGroup::isSavedKey, as CheckPointState and
 * the shop keys are.
 */
#include "Data/SaveLoadData.h"

#include "Data/SaveGroup.h"
#include "Data/UserData.h"
#include "Network/RequestData.h"
#include "engine/io/KeyValueStore.h"
#include "engine/core/Log.h"

namespace {

eng::KeyValueStore& store() { return eng::KeyValueStore::instance(); }

// `count` documents under keyFormat numbered from `first`, the count under countKey.
template <class Writer>
void storeNumbered(const char* countKey, const char* keyFormat, int first, int count, Writer&& document) {
    // Only the count shrinks with the list: going from 5 rows to 3 leaves the keys of the last two
    // in the store, so a reader must stop at the count.
    store().setInt(countKey, count);
    for (int i = 0; i < count; ++i) store().setString(eng::formatText(keyFormat, first + i), document(i));
}

// An empty text counts as nothing to save: the stored value stays as it was and no flush is asked
// for.
void storeIfWritten(const char* key, const std::string& text) {
    if (text.empty()) return;
    store().setString(key, text);
    SaveGroup::flush();
}

// Numbers rows from 0, so it fits only lists stored with `first` 0: a count of 3 blanks 0, 1 and
// 2. It must run before the list is written, because that replaces the old count. A missing count
// blanks nothing.
void blankStoredRows(const char* countKey, const char* keyFormat) {
    const int count = store().getInt(countKey, 0);
    for (int i = 0; i < count; ++i) store().setString(eng::formatText(keyFormat, i), "");
}

RequestData* documents() { return RequestData::getInstance(); }

int sizeOf(const auto& list) { return static_cast<int>(list.size()); }

}  // namespace

SaveLoadData* SaveLoadData::getInstance() {
    static SaveLoadData instance;
    return &instance;
}

void SaveLoadData::SaveCheckPointStateJson() {
    documents()->ConvertCheckpointStateListToJson();
    // Read from UserData after the conversion, whose return value is not used here, so the two
    // steps must keep this order.
    store().setString("CheckPointState", UserData::getInstance()->checkPointJson);
    SaveGroup::flush();
}

void SaveLoadData::SaveEnemyInfoJson() {
    storeNumbered("EnemyNum", "EnemyConfig%d", 1, sizeOf(UserData::getInstance()->enemyInfoList),
                  [](int i) { return documents()->ConvertEnemyConfigUintToJson(i); });
    SaveGroup::flush();
}

void SaveLoadData::saveItemConfigInfoToJson() {
    // With 12 items, ItemConfig1 to ItemConfig12 take positions 0 to 11, and the two fixed keys
    // below ask for positions 12 and 13.
    const int count = sizeOf(UserData::getInstance()->itemConfigList);
    storeNumbered("ItemConfigureNum", "ItemConfig%d", 1, count,
                  [](int i) { return documents()->ConvertItemConfigUnitToJson(i); });
    // Positions past the list: always empty texts.
    store().setString("diamond", documents()->ConvertItemConfigUnitToJson(count));
    store().setString("gold", documents()->ConvertItemConfigUnitToJson(count + 1));
    SaveGroup::flush();
}

void SaveLoadData::SaveBattleBeadInfoToJson() {
    storeNumbered("battleBeadNum", "battleBead%d", 1, sizeOf(UserData::getInstance()->battleBeadList),
                  [](int i) { return documents()->ConvertbattleBeamUnitToJson(i); });
    SaveGroup::flush();
}

void SaveLoadData::SaveConversationJson() {
    documents()->ConvertConverInfoToJson();
    store().setString("ConversationInfo", UserData::getInstance()->conversationJson);
    SaveGroup::flush();
}

void SaveLoadData::SaveEnemyDesListToJson() { storeIfWritten("EnemyDes", documents()->ConvertEnemyDesListToJson()); }

void SaveLoadData::saveleadCharLevelToJson() {
    storeIfWritten("LeadCharLevel", documents()->ConvertLeadCharLevelToJson(0));
}

void SaveLoadData::saveDiamondShopIfToJson() { storeIfWritten("diamondShopId", documents()->convertDiamondShopId()); }

void SaveLoadData::saveGoldShopIfToJson() { storeIfWritten("goldShopId", documents()->convertGoldShopId()); }

void SaveLoadData::savePropShopIfToJson() { storeIfWritten("propShopId", documents()->convertItemShopId()); }

void SaveLoadData::savePackageShopIfToJson() {
    storeNumbered("packageShopNum", "packageShopId%d", 0, sizeOf(UserData::getInstance()->packageShopList),
                  [](int i) { return documents()->convertpackageShopId(i); });
    SaveGroup::flush();
}

void SaveLoadData::saveSpecialShopIfToJson() {
    storeNumbered("specialShopNum", "specialShopId%d", 0, sizeOf(UserData::getInstance()->specialShopList),
                  [](int i) { return documents()->convertSpecialShopId(i); });
    SaveGroup::flush();
}

void SaveLoadData::clearpackageShopIfToJson() {
    blankStoredRows("packageShopNum", "packageShopId%d");
    savePackageShopIfToJson();
}

void SaveLoadData::clearSpecialShopIfToJson() {
    blankStoredRows("specialShopNum", "specialShopId%d");
    saveSpecialShopIfToJson();
}

void SaveLoadData::saveUIDData(const std::string& uid) { store().setString("uuid", uid); }

std::string SaveLoadData::GetUIDData() { return store().getString("uuid"); }

void SaveLoadData::SaveLevelConfigJson(const std::string& key, const std::string& text) {
    store().setString(key, text);
}

void SaveLoadData::saveNotificationState() {
    // Without a flush of its own, the setting waits in the store for a later one.
    store().setBool("isNotification", UserData::getInstance()->isNotification);
}
