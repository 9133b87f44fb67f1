#pragma once
// The player's state for the whole run: identity, currencies, stamina with its
// one-second regeneration clock, progress, the server's configuration lists, the
// inventory, and the flags screens leave for each other. Fields are public and read
// and written directly by every screen; only the operations below have behaviour.
//
// A node only so that it can carry the stamina timer, which runs while a screen has
// attached the object (initUpdateTime). Created on first use and never destroyed.
// Main thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Data/BoardSize.h"
#include "Data/CheckInValue.h"
#include "Data/ConverInfo.h"
#include "Data/EmailValue.h"
#include "Data/EnemyDes.h"
#include "Data/FriendValue.h"
#include "Data/ItemDetail.h"
#include "Data/ItemDetailConfigure.h"
#include "Data/OneConverInfo.h"
#include "Data/StoreValue.h"
#include "Data/battleBead.h"
#include "Data/checkpointState.h"
#include "Data/chestItem.h"
#include "Data/enemyInfo.h"
#include "Data/leadCharacter.h"
#include "Data/leadCharacterInfo.h"
#include "Data/levelConfigureItem.h"
#include "Data/midcell.h"
#include "Data/openChestItem.h"
#include "Data/rankUnit.h"
#include "engine/core/Node.h"

class UserData : public eng::Node {
public:
    using ConverInfo = ::ConverInfo;
    using OneConverInfo = ::OneConverInfo;

    // What the player state needs from the persistence and audio classes. Those
    // depend on the player state, not the other way round, so each installs its own
    // functions here at start-up; an empty function does nothing. Process-wide, so a
    // fresh player (resetForTests) keeps them.
    struct Hooks {
        std::function<void()> saveCommonInfo;
        std::function<void()> saveItemDetail;
        std::function<void(const std::string& file)> playSound;
    };

    static constexpr int kLoveSeconds = 300;  // one stamina point
    static constexpr const char* kAddLoveSound = "addheart.MP3";

    static UserData* getInstance();
    // Drops the instance so that the next getInstance() builds a fresh player.
    static void resetForTests();

    bool init() override;
    static Hooks& hooks();

    // ---- clock ----
    // Moves the object under `node` and restarts the one-second stamina clock there.
    void initUpdateTime(eng::Node* node);
    void updateTime(float dt);
    // nowTime := the wall clock, never earlier than loveTime.
    void getLocationTime();
    void ConvertCountDownToString();
    // Credits the whole regeneration periods that passed since loveTime (the app was
    // closed or no screen ran the clock). Saves when it changed stamina.
    void catchUpStamina();

    // ---- currencies and stamina ----
    // Adding and taking are held to 0..INT_MAX (logged when held): the amounts come from the
    // server, and a purse never goes below 0.
    int getGoldNum() const { return goldNum; }
    void setGoldNum(int n) { goldNum = n; }
    void addGoldNum(int n) { goldNum = boundedSum(goldNum, n, "gold"); }
    void reduceGoldNum(int n) { goldNum = boundedSum(goldNum, -int64_t{n}, "gold"); }
    int getDiamondNum() const { return diamondNum; }
    void setDiamondNum(int n) { diamondNum = n; }
    void addDiamondNum(int n) { diamondNum = boundedSum(diamondNum, n, "diamond"); }
    void reduceDiamondNum(int n) { diamondNum = boundedSum(diamondNum, -int64_t{n}, "diamond"); }
    // current + change held to 0..INT_MAX; a sum that leaves the range is logged, naming `what`.
    static int boundedSum(int current, int64_t change, const std::string& what);
    // Gold taken for a purchase that nothing has confirmed yet (the level-start popup's
    // items before its start button): goldNum shows it spent, every save stores the purse
    // with it. Taking takes at most the purse; returning gives back at most what is held.
    void takeUnconfirmedGold(int n);
    void returnUnconfirmedGold(int n);
    void confirmUnconfirmedGold() { unconfirmedGold = 0; }
    // The purse as saves store it, and as it is read back: an unconfirmed charge held in
    // memory stays taken from what is read.
    int savedGoldNum() const;
    void setSavedGoldNum(int n);

    int getLoveNum() const { return loveNum; }
    void setLoveNum(int n);
    // Floors at 0.
    void reduceLoveNum(int n);
    // Clamps to 0..maxLoveNum, plays the sound when more than one point is added, saves.
    void addLoveNum(int n);
    int getmaxLoveNum() const { return maxLoveNum; }
    void setmaxLoveNum(int n);
    void addMaxLoveNum(int n);

    int getcurLevel() const { return curLevel; }
    void setcurLevel(int n) { curLevel = n; }
    int getTotalStarNum() const { return totalStarNum; }
    void setTotalStarNum(int n) { totalStarNum = n; }

    // ---- inventory ----
    static constexpr int kInventoryItems = 18;
    // "item_1".."item_18": the items the inventory keeps and the save holds.
    static bool isInventoryItem(const std::string& id);
    // What an award from the server may grant: "gold", "diamond" or an inventory item, 1 or
    // more of it. Anything else is logged, naming `where`, and not granted.
    static bool isGrantable(const std::string& id, int count, const char* where);

    // The live entry (or catalogue row) with this id, or null.
    ItemDetail* getItemDetailByName(const std::string& id);
    ItemDetailConfigure* getItemDetailFromConfig(const std::string& id);
    // Adds `count` (may be negative) of an item, diamonds or gold, each held to 0..INT_MAX;
    // drops entries at 0, keeps the inventory sorted and, with `save`, stores it (and the
    // common info when a currency changed).
    void updateItemDetailList(const std::string& name, int count, bool save);
    // Inventory order: by the number after "item_"; an id without one counts as 0.
    static bool sortItemDetail(const ItemDetail& a, const ItemDetail& b);

    // ---- heroes, levels, shop ----
    void getCurSelectLeadCharInfo();
    void clearCpStateList();
    // Opens the first uncleared level after a cleared one; at most one per call.
    void sortCpStateList();
    bool judgeIsNeedTalk(int level) const;
    // Drop the first package row that reached its lifetime limit, and every special row
    // bought once: they leave their lists for good (retireShopRow).
    void updatepackageVector();
    void updateSpecialVector();
    static bool packageRowSpent(const StoreValue& row);
    static bool specialRowSpent(const StoreValue& row);
    // Keeps the purchase count of a row leaving list `list` for good, by its "shopid".
    void retireShopRow(const std::string& list, const StoreValue& row);
    void setServerNow(int64_t t);
    void updateCpState(const checkpointState& state, int level);
    void clearlevelConItemList();
    // Copies layout n (1-based) into the current-board tables.
    void getbattleBeadFromListByIndex(int n);

    // The level's boss: entry `enemyId` (from 0) of enemyInfoList, a text that is not a
    // number counting as 0; null for none.
    const enemyInfo* bossOfLevel(const levelConfigureItem& level) const;
    const enemyInfo* bossOfCurrentLevel() const;
    // The first goal of the level being played whose code reads as `code` (a code that is
    // not a number reads as 0); null without one.
    ConditionItem* firstGoalOfCode(int code);
    // The ranking of `level` is asked for: rows held of another level are dropped, so no
    // screen shows them as this level's while its reply is awaited or after it failed.
    void askRankingOf(int level);

    // ---- identity and account ----
    std::string account = "0000000000000000";
    std::string password;
    std::string roleName = "0000000000000000";
    std::string uid;
    std::string platform = "IOS";
    int headportraitIndex = 0;
    int lastUpdateTime = 0;

    // ---- currencies and stamina ----
    int goldNum = 0;
    int unconfirmedGold = 0;
    int diamondNum = 0;
    int loveNum = 30;
    int maxLoveNum = 30;
    int loveTick = 0;  // seconds into the current period, 0-299
    int loveCountDown = 0;  // seconds until stamina is full
    std::string loveCountDownText;
    int64_t nowTime = 0;
    // Wall-clock start of the current regeneration period; follows the clock while
    // stamina is full.
    int64_t loveTime = 0;
    bool addFiveLove = false;
    int addTowStep = 0;
    bool isNotification = true;

    // ---- progress and the level in hand ----
    int curLevel = 1;
    int openLevel = 0;
    int totalStarNum = 0;
    levelConfigureItemPtr curLevelConfig;
    int curSelectLeadIndex = 0;
    leadCharacterInfo curSelectLeadCharInfo;
    int remainStepNum = 0;
    int resultStarNum = 0;
    int resultScore = 0;
    std::array<int, kBoardCells> tableTable;
    std::array<int, kBoardCells> downTable;
    std::array<int, kBoardCells> upTable;
    std::array<midcell, kBoardCells> midTable;
    int pendingScore = 0;
    int dropWandouNum = 0;
    int wandouCoolDown = 121;

    // ---- flags screens leave for each other ----
    bool connectTipShowing = false;
    bool showSign = false;
    bool openLevelDialog = false;
    bool reopenLevelDialog = false;
    bool canOpenBox = false;
    int newMailNum = 0;
    int friendBadgeNum = 0;
    int storeTab = 1;
    int talkLevel = -1;
    bool menuFirstInit = true;
    bool menuBgToggle = false;
    int chestRefreshTime = 0;
    std::string pendingShopKind;
    int pendingShopIndex = 0;

    // ---- the last saved documents ----
    std::string checkPointJson;
    std::string commonInfoJson;
    std::string conversationJson;
    // Set while the stored common info could not be read (the database failed, as opposed
    // to holding nothing): this state is not what was stored, so it must not be saved over it.
    bool storedCommonInfoUnreadable = false;
    // The common info document of memory when that read failed: what memory changes after
    // it is carried onto the stored rows once they are read.
    std::string unreadCommonInfoBase;
    // The same for the level rows; they are read once the database opens, unless memory
    // holds levels by then.
    bool storedLevelsUnreadable = false;

    // ---- lists ----
    std::vector<leadCharacter> leadCharList;
    std::vector<enemyInfo> enemyInfoList;
    std::vector<ItemDetail> itemDetailList;
    std::vector<ItemDetailConfigure> itemConfigList;
    std::vector<checkpointState> cpStateList;  // element level-1
    std::vector<levelConfigureItemPtr> levelConItemList;
    std::vector<battleBeadPtr> battleBeadList;
    // The ranking rows of rankLevel, the level last asked for (0: none asked for yet).
    std::vector<std::unique_ptr<rankUnit>> rankList;
    int rankLevel = 0;
    std::vector<EnemyDes> enemyDesList;
    std::vector<chestItem> chestItemList;
    std::vector<openChestItem> openChestItemList;
    std::vector<StoreValue> packageShopList;
    std::vector<StoreValue> propShopList;
    std::vector<StoreValue> goldShopList;
    std::vector<StoreValue> diamondShopList;
    std::vector<StoreValue> specialShopList;
    // The package and special rows that left their lists for good, by list name and "shopid",
    // with their purchase counts: a new shop list that brings them again takes these counts.
    std::map<std::pair<std::string, std::string>, int> retiredShopRows;
    std::vector<CheckInValue> checkInList;
    // What the last accepted sign-in granted, which its reward popup shows.
    std::vector<ItemDetail> checkInAwardList;
    std::vector<EmailValue> emailList;
    std::vector<FriendValue> friendList;
    std::vector<ConverInfo> converInfoList;

    int64_t serverNow = 0;
    int64_t serverTimeOffset = 0;
    int channelId = 0;

private:
    UserData();
    ~UserData() override = default;

    void scheduleClock();
    bool isLoveFull() const { return loveNum >= maxLoveNum; }
    // Leaving full stamina starts a fresh period now: time spent full earns nothing.
    void restartPeriodIfLeftFull(bool wasFull);
    void saveCommonInfo() const;
    void saveItemDetail() const;

    static UserData* instance_;
};
