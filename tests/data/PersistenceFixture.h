/*
 * Turns a save and load cycle into plain value comparisons. fillSample() fills a player with data,
 * and the fields(), row and board() helpers copy the members to compare into nested tuples, which
 * stay valid after PersistenceTest::restart() has dropped the player they came from. A round trip
 * is therefore: fill, save, take the views, restart(), loadAll(), then take the views again from
 * the new user pointer and compare. SideConnection opens the same SQLite file beside the game, so
 * it sees committed data only and competes with the game for locks.
 */
#pragma once
// Shared by the persistence tests: a fresh player with the real save hooks, a restart
// that drops everything not on the device, a sample player whose values are the awkward
// ones (quotes, NUL bytes, UTF-8, amounts past six digits, fractions), field views that
// compare records by what the documents keep, and a side connection to the database file.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <array>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "Data/LoadingSaveData.h"
#include "Data/SQLManager.h"
#include "Data/UserData.h"
#include "engine/io/KeyValueStore.h"
#include "engine/core/WallClock.h"
#include "support/GameTest.h"

namespace persistence {

// ---- what each document keeps of a record ----

template <class T, class F>
auto mapAll(const std::vector<T>& list, F view) {
    // front() stands inside decltype and is never evaluated, so an empty list is allowed and gives
    // an empty result.
    std::vector<decltype(view(list.front()))> out;
    for (const T& item : list) out.push_back(view(item));
    return out;
}

inline auto fields(const checkpointState& c) {
    return std::tuple(c.level, c.state, c.starNum, c.score, c.step, c.time, c.isfirst);
}
// progress and isDone stay out of the tuple, as isBought does for purchaseItem below, so levels
// that differ only in play state compare equal. sampleLevel() sets them to 7 and true, and a
// loaded level without those values still matches.
inline auto fields(const ConditionItem& g) { return std::tuple(g.condition, g.conditionNum); }
inline auto fields(const purchaseItem& p) { return std::tuple(p.purchase, p.purchaseCost); }
inline auto fields(const levelConfigureItem& l) {
    return std::tuple(l.level, l.step, l.recommand, l.open, l.enemyId, l.picture, l.autoBossAni, l.ScoreTable,
                      mapAll(l.ConditionTable, [](const ConditionItem& g) { return fields(g); }),
                      mapAll(l.PurchaseTable, [](const purchaseItem& p) { return fields(p); }), l.TypeTable, l.goldNum,
                      l.diamondNum);
}
inline auto fields(const enemyInfo& e) { return std::tuple(e.hp, e.desc, e.name, e.picStr, e.skillId, e.SkillTable); }
inline auto fields(const EnemyDes& d) { return std::tuple(d.index, d.Des); }
inline auto fields(const ItemDetailConfigure& r) { return std::tuple(r.itemId, r.itemName, r.itemDesc, r.itemPic); }
inline auto fields(const ItemDetail& i) { return std::tuple(i.itemId, i.m_Num, i.name, i.desc); }
inline auto fields(const leadCharacterInfo& r) {
    return std::tuple(r.leadType, r.level, r.AttackPow, r.levelRestriciton, r.fractionAdd, r.goldAdd, r.ConsumeGold,
                      r.skillId, r.skillTable);
}
inline auto fields(const leadCharacter& h) {
    return std::tuple(h.curInfo.curLevel, h.curInfo.name,
                      mapAll(h.lcInfoTable, [](const leadCharacterInfo& r) { return fields(r); }));
}
inline auto contents(const StoreValue& s) {
    return mapAll(s.dict, [](const ItemDetail& i) { return std::tuple(i.itemId, i.m_Num); });
}
// The members each shop section writes.
inline auto plainRow(const StoreValue& s) {
    return std::tuple(s.goodName, s.goodsID, s.tag, s.cost_CNY, s.shopid, contents(s));
}
inline auto itemRow(const StoreValue& s) {
    // The row views nest: packageRow() holds itemRow(), which holds plainRow(). A member added to
    // plainRow() is therefore compared in all three.
    return std::tuple(plainRow(s), s.forever_linit_cnt, s.icon, s.cost_diamond);
}
inline auto packageRow(const StoreValue& s) {
    return std::tuple(itemRow(s), s.gold, s.name, s.desc, s.purchase_num, s.origin_cost);
}
inline auto fields(const OneConverInfo& l) { return std::tuple(l.lineId, l.side, l.speaker, l.text); }
inline auto fields(const ConverInfo& c) {
    return std::tuple(c.id, mapAll(c.lines, [](const OneConverInfo& l) { return fields(l); }));
}
inline auto board(const std::array<int, kBoardCells>& table, const std::array<int, kBoardCells>& down,
                  const std::array<int, kBoardCells>& up, const std::array<midcell, kBoardCells>& mid) {
    // Cell i becomes two ints, upEdge at 2i and leftEdge at 2i + 1, so cell 3 is found at 6 and 7
    // and the 81 cells give 162 entries.
    std::vector<int> edges;
    for (const midcell& cell : mid) {
        edges.push_back(cell.upEdge);
        edges.push_back(cell.leftEdge);
    }
    return std::tuple(table, down, up, edges);
}
inline auto fields(const battleBead& b) { return board(b.TableTable, b.DownTable, b.UpTable, b.MidTable); }
// Has the same shape as the battleBead view, so the board in play can be compared directly with a
// stored layout.
inline auto currentBoard(const UserData& u) { return board(u.tableTable, u.downTable, u.upTable, u.midTable); }

template <class T>
std::string view(const T& value) {
    return ::testing::PrintToString(value);
}

// ---- a player with something in every list ----

inline const std::string kAwkward = std::string("quote \" apostrophe ' back\\slash\nnul ") + '\0' + " 布拉莫";

inline levelConfigureItemPtr sampleLevel(int n) {
    auto level = std::make_shared<levelConfigureItem>();
    level->level = std::to_string(n);
    level->step = "20";
    level->recommand = std::to_string(n % 3);
    level->open = n == 1 ? "1" : "0";
    // Gives "0", "" and "2" for n = 1, 2, 3. The empty reference means a level without boss, so
    // level 2 shows whether empty text is kept apart from "0".
    level->enemyId = n == 2 ? "" : std::to_string(n - 1);
    level->picture = "bg_" + std::to_string(n);
    level->autoBossAni = n % 2;
    level->ScoreTable = {1000 * n, 5000 * n, 12'345'678};
    level->ConditionTable = {{"1", "30", 7, true}, {"50", "1", 0, false}};
    level->PurchaseTable = {{"item_13", "300", true}, {"item_14", "450", false}};
    level->TypeTable = {"0", "1", "2", "3"};
    level->goldNum = "100";
    level->diamondNum = std::to_string(n);
    return level;
}

inline battleBeadPtr sampleLayout(int seed) {
    auto layout = std::make_shared<battleBead>();
    for (int i = 0; i < kBoardCells; ++i) {
        // For seeds from 0 up, the modulo and the offset keep TableTable in -2..9, DownTable and
        // both edges in -1..2, and UpTable in -1..28. With seed 1, cell 1 gets (7 + 1) % 12 - 2 =
        // 6 here. Another seed shifts the pattern, so layouts of different levels cannot be
        // mistaken for each other.
        layout->TableTable[static_cast<size_t>(i)] = (i * 7 + seed) % 12 - 2;
        layout->DownTable[static_cast<size_t>(i)] = (i + seed) % 4 - 1;
        layout->UpTable[static_cast<size_t>(i)] = (i * 3 + seed) % 30 - 1;
        layout->MidTable[static_cast<size_t>(i)] = midcell{(i + seed) % 4 - 1, (i * 5 + seed) % 4 - 1};
    }
    return layout;
}

inline StoreValue sampleShopRow(const std::string& section, int n) {
    StoreValue row;
    row.goodName = section;
    row.goodsID = std::to_string(n);
    row.tag = n % 3;
    row.forever_linit_cnt = 2;
    row.purchase_num = 1;
    // Row 1 has a whole price, row 2 has 0.1, which binary floating point cannot hold exactly, and
    // later rows have seven digits, which a float still holds exactly but six-digit formatting
    // rounds.
    row.cost_CNY = n == 1 ? 6.0f : (n == 2 ? 0.1f : 1234567.0f);
    row.shopid = "com.game." + section + std::to_string(n);
    row.cost_diamond = 60 * n;
    row.gold = n == 1 ? 2'500'000.0f : 0.5f;
    row.origin_cost = 98;
    row.desc = kAwkward;
    row.name = section + " " + std::to_string(n);
    row.icon = section + ".png";
    ItemDetail gold;
    gold.itemId = "gold";
    gold.m_Num = 1'000'000;
    ItemDetail item;
    item.itemId = "item_5";
    item.m_Num = 3;
    row.dict = {gold, item};
    return row;
}

// Expects a fresh player. Levels, layouts and heroes are appended while most other lists are
// assigned, so a second call on the same player would leave six entries in cpStateList where
// expectSampleLoaded() wants three.
inline void fillSample(UserData& u) {
    u.account = "player@example";
    // The NUL in kAwkward sits before the last word, so code that passes the text on as a C string
    // without its length loses that word.
    u.roleName = kAwkward;
    u.loveNum = 25;
    u.maxLoveNum = 35;
    // Printed as a floating value with the default six digits, this would become 1.23457e+06 and
    // read back as 1,234,570. The gold below has ten digits and still fits a signed 32-bit int,
    // whose limit is 2,147,483,647.
    u.diamondNum = 1'234'567;
    u.goldNum = 2'000'000'000;
    u.headportraitIndex = 2;
    u.loveTick = 40;
    // Lies 40 behind the clock's current reading, the same amount as loveTick, so it must be taken
    // from the clock at fill time and not be a constant.
    u.loveTime = eng::WallClock::instance().now() - 40;
    u.lastUpdateTime = 1'700'000'000;
    u.addTowStep = 1;
    u.addFiveLove = true;
    // Stored on its own: the level stars below add up to 3 + 3 + 0 = 6, so a total recomputed from
    // the list would differ from this 7.
    u.totalStarNum = 7;
    u.curLevel = 3;

    for (int n = 1; n <= 3; ++n) {
        checkpointState level;
        level.level = n;
        // Level 3 is the odd one, with another state and neither stars nor score, so zeros make
        // the trip too. Levels 1 and 2 score 9,876,543 and 19,753,086.
        level.state = n == 3 ? 2 : 4;
        level.starNum = n == 3 ? 0 : 3;
        level.score = n == 3 ? 0 : 9'876'543 * n;
        level.step = 20 + n;
        level.time = 60 * n;
        level.isfirst = n != 2;
        u.cpStateList.push_back(level);
        u.levelConItemList.push_back(sampleLevel(n));
        u.battleBeadList.push_back(sampleLayout(n));
    }

    u.enemyInfoList = {{12'000'000, 1, "Boss \"One\"", "boss1", "16", {3, 2}},
                       {500, 4, kAwkward, "boss2", "25", {}},
                       {800, 2, "三号", "boss3", "19", {5, 1, 9}}};
    u.enemyDesList = {{1, "It's big"}, {2, kAwkward}};
    u.itemConfigList = {{"item_3", "Hammer", "Breaks one piece", "item_3.png"},
                        {"item_9", "Bomb", kAwkward, "item_9.png"},
                        {"item_18", "Scroll", "Renews the chests", "item_18.png"}};
    // Added in the order 9, 3, 18, which is neither numeric order (3, 9, 18) nor text order (18,
    // 3, 9), so a reordered list can be told from the original.
    u.updateItemDetailList("item_9", 2, false);
    u.updateItemDetailList("item_3", 5, false);
    u.updateItemDetailList("item_18", 1'000'000, false);

    for (int k = 0; k < 3; ++k) {
        leadCharacter hero;
        hero.curInfo.curLevel = k + 1;
        hero.curInfo.name = k == 1 ? kAwkward : "hero" + std::to_string(k);
        for (int level = 1; level <= 2; ++level) {
            leadCharacterInfo row;
            row.leadType = k;
            row.level = level;
            row.AttackPow = 100 * level + k;
            row.levelRestriciton = 10 * level;
            // These need more than short formatting: six significant digits would cut
            // 12.345678901234 to 12.3457, and six fixed decimals would turn the 1e-7 below into
            // 0.000000.
            row.fractionAdd = level == 1 ? 12.345678901234 : 5.0;
            row.goldAdd = level == 1 ? 1e-7 : 0.1;
            row.ConsumeGold = 3'000'000 * level;
            // Gives 2 and 3 for the first hero, 7 and 8 for the second, 12 and 13 for the third,
            // so no two rows share an id.
            row.skillId = 1 + k * 5 + level;
            row.skillTable = {level, k, 42};
            hero.lcInfoTable.push_back(row);
        }
        u.leadCharList.push_back(hero);
    }

    u.propShopList = {sampleShopRow("item", 1), sampleShopRow("item", 2)};
    u.diamondShopList = {sampleShopRow("diamond", 1), sampleShopRow("diamond", 3)};
    u.goldShopList = {sampleShopRow("gold", 2)};
    u.packageShopList = {sampleShopRow("package", 1), sampleShopRow("package", 2), sampleShopRow("package", 3)};
    u.specialShopList = {sampleShopRow("special", 1)};

    ConverInfo first;
    first.id = 1;
    first.lines = {{1, 0, 3, "Hello"}, {2, 1, 12, kAwkward}};
    ConverInfo fifth;
    // The ids jump from 1 to 5, so an id cannot stand in for a position in the list.
    fifth.id = 5;
    fifth.lines = {{1, 0, 0, "…"}};
    u.converInfoList = {first, fifth};
}

// The lists and gold of the sample player, after it was saved and loaded again.
inline void expectSampleLoaded(const UserData& u) {
    // Counts and gold only; the values inside the records need the field views. The checks are
    // non-fatal, so one run reports every list that came back with the wrong size.
    EXPECT_EQ(u.cpStateList.size(), 3u);
    EXPECT_EQ(u.levelConItemList.size(), 3u);
    EXPECT_EQ(u.enemyInfoList.size(), 3u);
    EXPECT_EQ(u.itemConfigList.size(), 3u);
    EXPECT_EQ(u.itemDetailList.size(), 3u);
    EXPECT_EQ(u.leadCharList.size(), 3u);
    EXPECT_EQ(u.propShopList.size(), 2u);
    EXPECT_EQ(u.converInfoList.size(), 2u);
    EXPECT_EQ(u.goldNum, 2'000'000'000);
}

// ---- fixture ----

class PersistenceTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        // The base set-up is not run by itself once SetUp() is overridden. It comes first so that
        // the hooks and the player are set up on top of it.
        GameTest::SetUp();
        LoadingSaveData::installHooks();
        user = UserData::getInstance();
    }
    // The process ends and starts again: what was not flushed or committed is gone.
    void restart() {
        // Nothing is loaded here: call loadAll() afterwards to fill the new player. The user
        // member is fetched again at the end so that it does not keep pointing at the player from
        // before; pointers a test took earlier must be renewed as well.
        eng::KeyValueStore::reset();
        UserData::resetForTests();
        user = UserData::getInstance();
    }

    // The loaders in the loading screen's order.
    static void loadAll() { LoadingSaveData::getInstance()->loadSavedState(); }

    static eng::KeyValueStore& store() { return eng::KeyValueStore::instance(); }
    std::string databasePath() const { return writableDir() / SQLManager::kFileName; }

    // Not owned. Null until SetUp() and replaced by restart().
    UserData* user = nullptr;
};

// A second connection to the game's database, as another process would hold it.
class SideConnection {
public:
    explicit SideConnection(const std::string& path) {
        // sqlite3_open() creates a missing database, so a wrong path shows up only when a query
        // finds no table. ADD_FAILURE is used because the ASSERT macros return from the function,
        // which a constructor does not allow.
        if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) ADD_FAILURE() << "side connection: " << sqlite3_errmsg(db_);
    }
    // SQLite usually hands out a handle even when opening fails, and it must be closed too;
    // closing null does nothing. Copies are deleted so that no handle is closed twice.
    ~SideConnection() { sqlite3_close(db_); }
    SideConnection(const SideConnection&) = delete;
    SideConnection& operator=(const SideConnection&) = delete;

    // SQLITE_OK or the error code.
    int exec(const std::string& sql) {
        // SQLite allocates the message, so it is copied and then released with sqlite3_free(),
        // which accepts null. An error does not fail the test, so a caller can expect one.
        // lastError keeps its old text after a success, so look at the returned code first.
        char* message = nullptr;
        const int code = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message);
        if (message) lastError = message;
        sqlite3_free(message);
        return code;
    }
    // The first column of every row, NULL as "<null>".
    std::vector<std::string> column(const std::string& sql) {
        std::vector<std::string> out;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << "side connection: " << sqlite3_errmsg(db_);
            return out;
        }
        while (sqlite3_step(statement) == SQLITE_ROW) {
            // The text is fetched before its byte count, since fetching may convert the value and
            // change its size. Using the count keeps NUL bytes inside the text, and the copy is
            // needed because the pointer ends with the next step.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            out.push_back(text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, 0))) : "<null>");
        }
        // An unfinalized statement would make sqlite3_close() refuse with SQLITE_BUSY and could
        // keep a read lock on the file.
        sqlite3_finalize(statement);
        return out;
    }

    std::string lastError;

private:
    sqlite3* db_ = nullptr;
};

}  // namespace persistence
