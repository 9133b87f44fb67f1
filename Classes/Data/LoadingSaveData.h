#pragma once
// Reads the saved documents back into UserData at start-up, and saves the documents kept
// in the SQLite file and the inventory and hero keys.
//
// Every document goes through PareJson, which dispatches on "info"."object". A member of
// the wrong JSON type reads as absent; numbers are taken whether written as integers or
// not. A loader that finds nothing stored leaves its part of UserData as it was (those
// that replace a list leave it empty); a damaged document is logged and skipped, and in
// the lists where a record's position is its identity (bosses, levels, heroes) it keeps
// its place as a default record so that the records after it are not shifted.
// Main thread only.

#include <rapidjson/document.h>

#include <string>

class LoadingSaveData {
public:
    static LoadingSaveData* getInstance();
    virtual ~LoadingSaveData() = default;

    // Points UserData's save hooks (common info, inventory) at this class.
    static void installHooks();

    // ---- documents ----
    void PareJson(const std::string& text);
    // Each takes the "info" object of its kind; true when it found its payload.
    bool PareCommonInfo1Json(const rapidjson::Value& info);
    // Also given the login reply's user-info object.
    bool PareCommonInfoJson(const rapidjson::Value& info);
    bool PareCheckpointStateJson(const rapidjson::Value& info);
    bool PareLevelConfigureJson(const rapidjson::Value& info);
    bool PareLevelConfigureListJson(const rapidjson::Value& info);
    bool ParebattleBeadToJson(const rapidjson::Value& info);
    bool PareEnemy1InfoJson(const rapidjson::Value& info);
    bool PareEnemyInfoJson(const rapidjson::Value& info);
    bool pareEnemyDesListJson(const rapidjson::Value& info);
    bool PareItemConfigure1Json(const rapidjson::Value& info);
    bool PareItemConfigureJson(const rapidjson::Value& info);
    bool PareItemDetailListJson(const rapidjson::Value& info);
    bool PareLeadChar1ToJson(const rapidjson::Value& info);
    bool PareLeadCharToJson(const rapidjson::Value& info);
    bool PareLeadCharLevelToJson(const rapidjson::Value& info);
    bool PareItemShopIdJson(const rapidjson::Value& info);
    bool PareDiamondShopIdJson(const rapidjson::Value& info);
    bool PareGoldShopIdJson(const rapidjson::Value& info);
    bool ParePackageShopIdJson(const rapidjson::Value& info);
    bool PareSpecialShopIdJson(const rapidjson::Value& info);
    // UserData::retiredShopRows, added to.
    bool PareRetiredShopRowsJson(const rapidjson::Value& info);
    bool PareConversationJson(const rapidjson::Value& info);

    // ---- start-up loaders ----
    // The database is opened waiting longer for a lock than in play (SQLManager).
    // First finishes a save that the settings file had not taken (SaveGroup::recover). A
    // journal, common info or progress row that cannot be read (as opposed to missing or
    // damaged) marks UserData::storedCommonInfoUnreadable, which keeps saveCommonInfo off
    // the rows. Then finishes a purchase that an earlier version left half saved
    // (PendingGrant).
    void getCommonInfo();
    // Level rows that cannot be read mark UserData::storedLevelsUnreadable.
    void getLevelConfigure();
    void getCheckpointStateJson();
    void getItemConfigureJson();
    void getEnemyDesListJson();
    void getLeadCharItem();
    void getLeadCharLevelItem();
    void getEnemyInfoJson();
    void getItemDetail();
    void getShopInfoJson();
    void getNotificationState();
    void getConversationJson();
    // Every start-up loader above in the loading screen's order, the story dialogue last;
    // for the host program and tools that load the saved state in one go.
    void loadSavedState();
    // The layout of one level into the current-board tables; posts "cmd_inittablearray". A
    // level without a readable stored layout gets an empty board (-1 everywhere), logged.
    void getBattleBeadItemJson(int level);
    // Whether the Level table holds a row for each of the "LevelNum" levels, one at least:
    // the stored configuration version stands for levels that are there.
    bool holdsLevelRows();
    // Reads what the start-up could not read of the database, once it opens; the opening
    // of every save group calls it, before the group changes anything or takes a serial.
    // The journal first; then the common rows, onto which what memory changed since the
    // failed read is carried (the currencies and stamina by the amount they moved, other
    // members as memory has them); then the settings keys the loaders read before the
    // journal reached them; then the level rows, unless memory holds levels by then.
    void finishStartupRead();

    // Read keys no saver writes; nothing calls them.
    void getItemDetailListJson();
    void getLeadCharToJson();
    void getLevelConfigureJson();
    // Do nothing; nothing calls them.
    void getbattleBeadListJson() {}
    void getCommonInfoJson() {}

    // ---- savers ----
    // Each save of the SQLite rows is one transaction: a failure keeps the old rows (false).
    // The common info is saved in a save group (SaveGroup), or joins the one open: false
    // when that group did not land.
    bool saveCommonInfo();
    // False also while "LevelNum" waits for a later flush of the settings file.
    bool saveLevelConfigure();
    // The key-value savers flush through SaveGroup::flush: at once, or with the open group;
    // the heroes' save answers whether the file holds them (SaveLoadData::flushed).
    void saveItemDetail();
    bool saveLeadCharItem();
    // Each hero's level in table Lead; nothing calls them.
    void saveLeadCharLevel();
    void getLeadCharLevel();

private:
    LoadingSaveData() = default;

    // Parses and dispatches; with `kind`, a document of any other kind is refused. True
    // when the document was read.
    bool readDocument(const std::string& text, const char* kind, const std::string& where);
    void readCommonRows();
};
