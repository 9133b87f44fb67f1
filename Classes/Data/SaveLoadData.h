#pragma once
// Writes the server's configuration and the level progress into the key-value store as
// the documents that LoadingSaveData reads back at the next start-up.
//
// Bosses, catalogue rows and board layouts are numbered from 1 ("EnemyConfig1" holds
// list position 0), package and special-offer rows from 0; each numbered list keeps its
// size under a count key. Every writer flushes once its keys are set (SaveGroup::flush: inside
// a save group, with the group).
// Main thread only.

#include <string>

class SaveLoadData {
public:
    static SaveLoadData* getInstance();
    virtual ~SaveLoadData() = default;

    void SaveCheckPointStateJson();
    void SaveEnemyInfoJson();
    void saveItemConfigInfoToJson();
    void SaveBattleBeadInfoToJson();
    void SaveConversationJson();
    void SaveEnemyDesListToJson();
    void saveleadCharLevelToJson();

    void saveDiamondShopIfToJson();
    void saveGoldShopIfToJson();
    void savePropShopIfToJson();
    void savePackageShopIfToJson();
    void saveSpecialShopIfToJson();
    // Blank every row key of the stored count, then write the list: a shorter list leaves
    // no row of the longer one behind its count.
    void clearpackageShopIfToJson();
    void clearSpecialShopIfToJson();

    // These set keys without flushing; nothing calls the first three.
    void saveUIDData(const std::string& uid);
    std::string GetUIDData();
    void SaveLevelConfigJson(const std::string& key, const std::string& text);
    void saveNotificationState();
    // Do nothing; nothing calls them.
    void loadConfigVersion() {}
    void UpdateConfigJson() {}

private:
    SaveLoadData() = default;
};
