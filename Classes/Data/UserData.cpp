/*
 * Holds the player's state in one scene-graph node and keeps its rules: stamina that refills with
 * time, gold and items within bounds, and the lists of heroes, levels, shop rows and bosses. A
 * one-second schedule drives updateTime, while catchUpStamina makes up for time in which the clock
 * did not run. Both work from loveTime, the start of the current refill period, and loveTick, the
 * seconds spent in it. Saving and sound go out through hooks, which may be unset. Levels and board
 * layouts are numbered from 1, while list positions start at 0.
 */
#include "Data/UserData.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/WallClock.h"

namespace {

constexpr const char* kClockKey = "updateTime";
// updateTime adds one to loveTick per call and compares it with a number of seconds, so this
// interval has to stay at one second.
constexpr float kClockInterval = 1.0f;

// The whole text as a decimal int; nothing for anything else.
bool parseDecimal(std::string_view text, int& value) {
    // On false, `value` may still have changed: "12x" leaves 12 in it. Callers must set their own
    // fallback. A leading minus is accepted, a leading plus or space is not.
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

// The number after "item_"; short ids (server awards can be) and other tails read 0.
int itemNumber(const std::string& itemId) {
    // Just the length of the prefix is used, not its letters; isInventoryItem checks those itself.
    constexpr size_t kPrefix = 5;
    int value = 0;
    if (itemId.size() <= kPrefix || !parseDecimal(std::string_view(itemId).substr(kPrefix), value)) {
        return 0;
    }
    return value;
}

}  // namespace

UserData* UserData::instance_ = nullptr;

UserData::Hooks& UserData::hooks() {
    static Hooks installed;
    return installed;
}

UserData::UserData() {
    tableTable.fill(-1);
    downTable.fill(-1);
    upTable.fill(-1);
}

UserData* UserData::getInstance() {
    // The pointer is set before init() runs, so a call to getInstance() from within init() finds
    // this object instead of making a second one.
    if (!instance_) {
        // The creator's reference is the one that keeps the player alive between scenes.
        instance_ = new UserData();
        instance_->init();
    }
    return instance_;
}

void UserData::resetForTests() {
    if (!instance_) return;
    UserData* old = instance_;
    instance_ = nullptr;
    old->removeFromParent(true);
    old->release();
}

bool UserData::init() {
    scheduleClock();
    return true;
}

void UserData::scheduleClock() {
    schedule([this](float dt) { updateTime(dt); }, kClockInterval, kClockKey);
}

void UserData::saveCommonInfo() const {
    // Without an installed hook nothing is saved and nothing is reported.
    if (hooks().saveCommonInfo) hooks().saveCommonInfo();
}

void UserData::saveItemDetail() const {
    if (hooks().saveItemDetail) hooks().saveItemDetail();
}

// ---- clock ----

void UserData::initUpdateTime(eng::Node* node) {
    if (!node) {
        eng::log("UserData::initUpdateTime: no node; the stamina clock stays where it is");
        return;
    }
    // The node leaves its old parent before it joins the new one, and the clock is scheduled again
    // after the move. The creator's reference keeps the object alive in between.
    removeFromParent(true);
    node->addChild(this);
    scheduleClock();
}

void UserData::updateTime(float) {
    // At full stamina loveTime follows the clock, so time spent full does not count towards a
    // later refill.
    if (isLoveFull()) {
        loveCountDown = 0;
        ConvertCountDownToString();
        getLocationTime();
        loveTime = nowTime;
        return;
    }
    ++loveTick;
    // Seconds until stamina is full, not until the next point. With 2 points missing and 10
    // seconds gone in the period, it is 2 * kLoveSeconds - 10.
    loveCountDown = (maxLoveNum - loveNum) * kLoveSeconds - loveTick;
    ConvertCountDownToString();
    if (loveTick >= kLoveSeconds) {
        ++loveNum;
        loveTick = 0;
        // Moves on by exactly one period, in step with the point just given, so that
        // catchUpStamina does not count the same seconds again.
        loveTime += kLoveSeconds;
        saveCommonInfo();
    }
}

void UserData::getLocationTime() {
    // A device clock set back behind loveTime reads as loveTime, which keeps the elapsed time in
    // catchUpStamina from going negative.
    nowTime = std::max(eng::WallClock::instance().now(), loveTime);
}

void UserData::ConvertCountDownToString() {
    // 3725 seconds give "01:02:05".
    const int hours = loveCountDown / 3600;
    const int minutes = loveCountDown % 3600 / 60;
    const int seconds = loveCountDown % 60;
    loveCountDownText = eng::formatText("%02d:%02d:%02d", hours, minutes, seconds);
}

void UserData::catchUpStamina() {
    getLocationTime();
    if (isLoveFull()) {
        loveTime = nowTime;
        return;
    }
    const int64_t elapsed = nowTime - loveTime;
    // Computed in 64 bits and compared first, so the narrowing to int below happens just for an
    // elapsed time shorter than the whole refill.
    const int64_t need = int64_t{maxLoveNum - loveNum} * kLoveSeconds;
    if (elapsed < need) {
        // With 3 points missing and two and a half periods elapsed, 2 points are added, loveTick
        // takes the half period, and loveTime moves on by two periods.
        const int points = static_cast<int>(elapsed / kLoveSeconds);
        loveTick = static_cast<int>(elapsed % kLoveSeconds);
        loveTime += int64_t{points} * kLoveSeconds;
        // Comes last because addLoveNum saves: loveTime and loveTick must already match the new
        // points. It saves even when `points` is 0.
        addLoveNum(points);
    } else {
        loveNum = maxLoveNum;
        loveTick = 0;
        loveTime = nowTime;
        saveCommonInfo();
    }
}

// ---- stamina ----

void UserData::restartPeriodIfLeftFull(bool wasFull) {
    // Call this after the change, with the fullness from before it. Only a step from full to not
    // full starts a period at the current time; spending again during a running period must not
    // lose the seconds already gathered.
    if (!wasFull || isLoveFull()) return;
    getLocationTime();
    loveTime = nowTime;
    loveTick = 0;
}

void UserData::setLoveNum(int n) {
    const bool wasFull = isLoveFull();
    // The number is taken as given, without bounds, and nothing is saved here.
    loveNum = n;
    restartPeriodIfLeftFull(wasFull);
}

void UserData::reduceLoveNum(int n) {
    const bool wasFull = isLoveFull();
    loveNum -= n;
    if (loveNum < 1) loveNum = 0;
    restartPeriodIfLeftFull(wasFull);
}

void UserData::addLoveNum(int n) {
    // A single point makes no sound; two or more at once do.
    if (n > 1 && hooks().playSound) hooks().playSound(kAddLoveSound);
    const bool wasFull = isLoveFull();
    loveNum += n;
    if (loveNum < 1) loveNum = 0;
    if (loveNum > maxLoveNum) loveNum = maxLoveNum;
    restartPeriodIfLeftFull(wasFull);
    saveCommonInfo();
}

void UserData::setmaxLoveNum(int n) {
    const bool wasFull = isLoveFull();
    // Raising the limit of a full player leaves them short of full, so a refill period begins now.
    // The current stamina is not cut when the limit drops.
    maxLoveNum = n;
    restartPeriodIfLeftFull(wasFull);
}

void UserData::addMaxLoveNum(int n) { setmaxLoveNum(maxLoveNum + n); }

int UserData::boundedSum(int current, int64_t change, const std::string& what) {
    // Added in 64 bits because an int sum could overflow before it was checked. INT_MAX plus 1
    // stays at INT_MAX, and 3 with a change of -5 gives 0.
    const int64_t sum = int64_t{current} + change;
    if (sum > INT_MAX) {
        eng::log("%s: %d %+lld is past the int range; held at %d", what.c_str(), current,
                 static_cast<long long>(change), INT_MAX);
        return INT_MAX;
    }
    if (sum < 0) {
        eng::log("%s: %d %+lld would go below 0; held at 0", what.c_str(), current, static_cast<long long>(change));
        return 0;
    }
    return static_cast<int>(sum);
}

void UserData::takeUnconfirmedGold(int n) {
    const int before = goldNum;
    reduceGoldNum(n);
    // Counts what actually left the purse rather than `n`, so the two amounts still add up if
    // reduceGoldNum takes less than asked.
    unconfirmedGold += before - goldNum;
}

void UserData::returnUnconfirmedGold(int n) {
    // No more comes back than is held, and a negative `n` returns nothing. With 30 unconfirmed, a
    // call with 50 gives back 30.
    const int held = std::clamp(n, 0, unconfirmedGold);
    addGoldNum(held);
    unconfirmedGold -= held;
}

int UserData::savedGoldNum() const {
    // Unconfirmed gold is saved as if still in the purse: 100 gold with 30 taken leaves 70 in
    // goldNum and 30 unconfirmed, and 100 is saved.
    return static_cast<int>(std::min<int64_t>(INT_MAX, int64_t{goldNum} + unconfirmedGold));
}

void UserData::setSavedGoldNum(int n) {
    // The reverse of savedGoldNum. With 30 unconfirmed, a saved 100 gives 70 in the purse; a saved
    // 20 lowers the unconfirmed part to 20 and leaves the purse at 0.
    unconfirmedGold = std::clamp(unconfirmedGold, 0, std::max(n, 0));
    goldNum = n - unconfirmedGold;
}

// ---- inventory ----

bool UserData::isInventoryItem(const std::string& id) {
    const int n = itemNumber(id);
    // The number read back must be the whole tail: "item_05" and "item_+5" are no items.
    return id.starts_with("item_") && n >= 1 && n <= kInventoryItems && id == "item_" + std::to_string(n);
}

bool UserData::isGrantable(const std::string& id, int count, const char* where) {
    // Zero and negative counts are refused along with unknown ids, and each refusal is logged with
    // the caller's `where`.
    if ((id == "gold" || id == "diamond" || isInventoryItem(id)) && count >= 1) return true;
    eng::log("%s: \"%s\" %d: not granted", where, id.c_str(), count);
    return false;
}

// The pointer leads into itemDetailList, and updateItemDetailList adds, erases and sorts there, so
// don't keep it across such a call.
ItemDetail* UserData::getItemDetailByName(const std::string& id) {
    const auto it = std::find_if(itemDetailList.begin(), itemDetailList.end(),
                                 [&](const ItemDetail& item) { return item.itemId == id; });
    return it == itemDetailList.end() ? nullptr : &*it;
}

ItemDetailConfigure* UserData::getItemDetailFromConfig(const std::string& id) {
    const auto it = std::find_if(itemConfigList.begin(), itemConfigList.end(),
                                 [&](const ItemDetailConfigure& row) { return row.itemId == id; });
    return it == itemConfigList.end() ? nullptr : &*it;
}

// The kind is chosen by the text found in `name`, with "item" tested first. A negative count takes
// away. A name of no known kind changes no amount, yet the list is still tidied and saved.
void UserData::updateItemDetailList(const std::string& name, int count, bool save) {
    bool currencyChanged = false;
    if (name.find("item") != std::string::npos) {
        if (ItemDetail* entry = getItemDetailByName(name)) {
            entry->m_Num = boundedSum(entry->m_Num, count, name);
        } else {
            ItemDetail added;
            added.itemId = name;
            // Taking from an item the player does not have gives an entry of 0, which the clean-up
            // below removes again.
            added.m_Num = boundedSum(0, count, name);
            if (const ItemDetailConfigure* row = getItemDetailFromConfig(name)) {
                added.name = row->itemName;
                added.desc = row->itemDesc;
            }
            itemDetailList.push_back(std::move(added));
        }
    } else if (name.find("diamond") != std::string::npos) {
        addDiamondNum(count);
        currencyChanged = true;
    } else if (name.find("gold") != std::string::npos) {
        addGoldNum(count);
        currencyChanged = true;
    }
    std::erase_if(itemDetailList, [](const ItemDetail& item) { return item.m_Num == 0; });
    // Ids whose number reads 0 compare equal, and the stable sort keeps them in their present
    // order.
    std::stable_sort(itemDetailList.begin(), itemDetailList.end(), sortItemDetail);
    // With `save` false the caller has to save, both the items and any changed currency.
    if (!save) return;
    saveItemDetail();
    if (currencyChanged) saveCommonInfo();
}

bool UserData::sortItemDetail(const ItemDetail& a, const ItemDetail& b) {
    // Compares numbers, not texts, so "item_2" comes before "item_10".
    return itemNumber(a.itemId) < itemNumber(b.itemId);
}

// ---- heroes, levels, shop ----

void UserData::getCurSelectLeadCharInfo() {
    if (curSelectLeadIndex < 0 || static_cast<size_t>(curSelectLeadIndex) >= leadCharList.size()) return;
    const leadCharacter& hero = leadCharList[static_cast<size_t>(curSelectLeadIndex)];
    const int level = hero.curInfo.curLevel;
    // Levels count from 1, so level 1 is table row 0. An index or level out of range leaves the
    // previous selection in place.
    if (level < 1 || static_cast<size_t>(level) > hero.lcInfoTable.size()) return;
    curSelectLeadCharInfo = hero.lcInfoTable[static_cast<size_t>(level - 1)];
}

// Swapping with an empty vector also gives back the memory, which clear() would keep.
void UserData::clearCpStateList() { std::vector<checkpointState>().swap(cpStateList); }

// Changes no order. The first level after a cleared one (state above 2) is put to state 2 if it is
// lower, and the walk ends there: 3, 3, 0, 0 becomes 3, 3, 2, 0. If that level already has state
// 2, the walk looks for the next cleared one, so 3, 2, 0 stays as it is.
void UserData::sortCpStateList() {
    bool afterCleared = false;
    for (checkpointState& level : cpStateList) {
        if (level.state > 2) {
            afterCleared = true;
        } else if (afterCleared) {
            if (level.state != 2) {
                level.state = 2;
                return;
            }
            afterCleared = false;
        }
    }
}

bool UserData::judgeIsNeedTalk(int level) const {
    // The level indexes cpStateList below, so one outside the list needs no talk.
    if (level < 1 || static_cast<size_t>(level) > cpStateList.size()) return false;
    const auto talk = std::find_if(converInfoList.begin(), converInfoList.end(),
                                   [&](const ConverInfo& info) { return info.id == level; });
    return talk != converInfoList.end() && !cpStateList[static_cast<size_t>(level - 1)].isfirst;
}

bool UserData::packageRowSpent(const StoreValue& row) {
    // A limit of 0 means no limit, so such a row is never spent.
    return row.forever_linit_cnt > 0 && row.purchase_num >= row.forever_linit_cnt;
}

bool UserData::specialRowSpent(const StoreValue& row) { return row.purchase_num >= 1; }

void UserData::retireShopRow(const std::string& list, const StoreValue& row) {
    // A row without an id cannot be told again in a new list.
    if (!row.shopid.empty()) retiredShopRows[{list, row.shopid}] = row.purchase_num;
}

void UserData::updatepackageVector() {
    const auto it = std::find_if(packageShopList.begin(), packageShopList.end(), packageRowSpent);
    if (it == packageShopList.end()) return;
    // Must come before the erase, after which `it` no longer refers to this row. One call removes
    // at most one row, the first spent one.
    retireShopRow("package", *it);
    packageShopList.erase(it);
}

void UserData::updateSpecialVector() {
    // The test also records the row it removes. That works because erase_if applies it exactly
    // once to each row.
    std::erase_if(specialShopList, [this](const StoreValue& row) {
        if (!specialRowSpent(row)) return false;
        retireShopRow("special", row);
        return true;
    });
}

void UserData::setServerNow(int64_t t) {
    serverNow = t;
    // The server's time minus the device's: a server time of 1000 at a device time of 940 gives
    // 60, to be added to the device clock.
    serverTimeOffset = t - eng::WallClock::instance().now();
}

void UserData::updateCpState(const checkpointState& state, int level) {
    if (level < 1 || static_cast<size_t>(level) > cpStateList.size()) return;
    cpStateList[static_cast<size_t>(level - 1)] = state;
}

void UserData::clearlevelConItemList() { levelConItemList.clear(); }

void UserData::getbattleBeadFromListByIndex(int n) {
    // `n` counts from 1. A number outside the list leaves the four tables as they were, unlike an
    // empty entry, which resets them below.
    if (n < 1 || static_cast<size_t>(n) > battleBeadList.size()) return;
    if (const battleBead* layout = battleBeadList[static_cast<size_t>(n - 1)].get()) {
        tableTable = layout->TableTable;
        downTable = layout->DownTable;
        upTable = layout->UpTable;
        midTable = layout->MidTable;
        return;
    }
    tableTable.fill(-2);
    downTable.fill(-1);
    upTable.fill(-1);
    midTable.fill(midcell{});
}

const enemyInfo* UserData::bossOfLevel(const levelConfigureItem& level) const {
    if (level.enemyId.empty()) return nullptr;
    // A text that is not a decimal number reads as 0, as every number of a level's
    // configuration does; one too large for an int lies past the list.
    const std::string& id = level.enemyId;
    int index = 0;
    const auto [end, ec] = std::from_chars(id.data(), id.data() + id.size(), index);
    // The check of `end` limits this to texts made up wholly of a number. Digits too many for an
    // int with a letter after them fall to the next branch and read as 0.
    if (ec == std::errc::result_out_of_range && end == id.data() + id.size()) {
        index = -1;
    } else if (ec != std::errc() || end != id.data() + id.size()) {
        eng::log("level %s: boss \"%s\" is not a number; read as 0", level.level.c_str(), id.c_str());
        index = 0;
    }
    // The number is the list position itself, counted from 0: in a list of 3, "2" is the last boss
    // and "3" means none. Negative numbers end here too.
    if (index < 0 || static_cast<size_t>(index) >= enemyInfoList.size()) {
        eng::log("level %s: boss \"%s\" is not in the boss list (%zu); playing without boss",
                 level.level.c_str(), level.enemyId.c_str(), enemyInfoList.size());
        return nullptr;
    }
    return &enemyInfoList[static_cast<size_t>(index)];
}

ConditionItem* UserData::firstGoalOfCode(int code) {
    if (!curLevelConfig) return nullptr;
    for (ConditionItem& goal : curLevelConfig->ConditionTable) {
        int value = 0;
        // Resets what a partly read text such as "12x" left behind. A goal whose text is no number
        // therefore matches code 0.
        if (!parseDecimal(goal.condition, value)) value = 0;
        if (value == code) return &goal;
    }
    return nullptr;
}

void UserData::askRankingOf(int level) {
    // Asking for the same level again keeps the rows already there; another level empties the
    // list, so that its rows are not mixed with the old ones.
    if (level == rankLevel) return;
    rankList.clear();
    rankLevel = level;
}

const enemyInfo* UserData::bossOfCurrentLevel() const {
    // Without a current level there is no boss, the same null as for a level that names none.
    return curLevelConfig ? bossOfLevel(*curLevelConfig) : nullptr;
}
