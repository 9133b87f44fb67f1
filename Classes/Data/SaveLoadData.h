#pragma once
// Writes the server's configuration and the level progress into the key-value store as
// the documents that LoadingSaveData reads back at the next start-up.
//
// Bosses, catalogue rows and board layouts are numbered from 1 ("EnemyConfig1" holds
// list position 0), package and special-offer rows from 0; each numbered list keeps its
// size under a count key. Every writer flushes once its keys are set (SaveGroup::flush: inside
// a save group, with the group) and answers whether they landed: true once the settings file
// holds every key it set, false while one waits for a later flush (the disk refused it, an
// owed save holds it back, or the open group has not landed yet).
// Main thread only.

#include <string>
#include <vector>

class SaveLoadData {
public:
    static constexpr const char* kRetiredShopRowsKey = "retiredShopRows";

    static SaveLoadData* getInstance();
    virtual ~SaveLoadData() = default;

    bool SaveCheckPointStateJson();
    bool SaveEnemyInfoJson();
    bool saveItemConfigInfoToJson();
    bool SaveBattleBeadInfoToJson();
    bool SaveConversationJson();
    // An empty list writes nothing and has landed.
    bool SaveEnemyDesListToJson();
    bool saveleadCharLevelToJson();

    // An empty list writes nothing and has landed.
    bool saveDiamondShopIfToJson();
    bool saveGoldShopIfToJson();
    bool savePropShopIfToJson();
    // The package and special rows also write the rows that left those lists for good
    // (UserData::retiredShopRows, under "retiredShopRows"), once there are any.
    bool savePackageShopIfToJson();
    bool saveSpecialShopIfToJson();
    // Blank every row key of the stored count, then write the list: a shorter list leaves
    // no row of the longer one behind its count.
    bool clearpackageShopIfToJson();
    bool clearSpecialShopIfToJson();

    // Flushes as the writers do and answers whether the settings file holds each of `keys`
    // as set; for the savers of other classes.
    static bool flushed(const std::vector<std::string>& keys);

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
