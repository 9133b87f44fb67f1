// Damaged bytes on the device never stop the game from starting: every start-up loader reads
// a damaged document as absent (or the whole file is set aside), and the player that starts
// from there saves and is loaded back at the next start.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <ostream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Data/LoadingSaveData.h"
#include "Data/SQLManager.h"
#include "Data/SaveLoadData.h"
#include "PersistenceFixture.h"

namespace {

using persistence::SideConnection;

namespace fs = std::filesystem;

// The exponent takes the value to about 1.8e-337, below the smallest double (about 4.9e-324). The
// text is still valid JSON, so a reader has to accept it and end at 0.
constexpr const char* kLongTinyNumber = "0.000184467440737095516151E-333";
// Nesting depth of the deep texts. A parser that calls itself once per level would need 300,000
// nested calls, which is what these texts try out.
constexpr size_t kDeep = 300'000;

// Reserves the final size first, so the appends do not reallocate: `{"a":` is 5 bytes, and 300,000
// of them make 1,500,000.
std::string repeat(const std::string& piece, size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (size_t i = 0; i < times; ++i) out += piece;
    return out;
}

// A damaged text for the place that holds a document of `kind`.
struct DamagedText {
    // Printed by PrintTo and, with all but letters and digits dropped, used as the test's name, so
    // two rows must differ in their letters or digits.
    const char* name;
    // Texts that are not built around a document ignore `kind`; the others put it in "object", so
    // the document names the kind its place expects and the damage lies in the rest.
    std::function<std::string(const std::string& kind)> make;
    // Whether the text is still a JSON document; the others are logged as not JSON.
    bool parses;
};

// Puts `value` in unquoted and twice, so the result is JSON only if `value` is: ("CommonInfo1",
// "NaN") gives {"info":{"object":"CommonInfo1","love":NaN,"gold":NaN}}.
std::string documentWith(const std::string& kind, const std::string& value) {
    return R"({"info":{"object":")" + kind + R"(","love":)" + value + R"(,"gold":)" + value + "}}";
}

// The list is built on the first call, which the instantiation below makes, so it does not depend
// on the order in which globals are initialised. The balanced brackets are well-formed JSON but
// are expected to be refused for their depth. The cut at 40 bytes falls before the closing braces
// for each kind in use: with "CheckPoint" the text ends in "love":[1.
const std::vector<DamagedText>& damagedTexts() {
    static const std::vector<DamagedText> texts = {
        {"a long number with a large negative exponent", [](const std::string&) { return kLongTinyNumber; }, true},
        {"that number as a member", [](const std::string& kind) { return documentWith(kind, kLongTinyNumber); },
         true},
        {"NaN", [](const std::string&) { return "NaN"; }, false},
        {"-Infinity", [](const std::string&) { return "-Infinity"; }, false},
        {"NaNE42", [](const std::string&) { return "NaNE42"; }, false},
        {"NaN as a member", [](const std::string& kind) { return documentWith(kind, "NaN"); }, false},
        {"deep open brackets", [](const std::string&) { return repeat("[", kDeep); }, false},
        {"deep open objects", [](const std::string&) { return repeat(R"({"a":)", kDeep); }, false},
        {"deep balanced brackets inside a document",
         [](const std::string& kind) { return documentWith(kind, repeat("[", kDeep) + repeat("]", kDeep)); }, false},
        {"truncated", [](const std::string& kind) { return documentWith(kind, "[1,2").substr(0, 40); }, false},
        {"trailing bytes", [](const std::string& kind) { return documentWith(kind, "1") + " garbage"; }, false},
    };
    return texts;
}

// Shared steps of the damage tests: run the whole start-up on whatever is stored, then show that a
// new player can still be saved and loaded, or empty the device for the next case.
class DamagedSavesTest : public persistence::PersistenceTest {
protected:
    static LoadingSaveData* loader() { return LoadingSaveData::getInstance(); }
    static SaveLoadData* saver() { return SaveLoadData::getInstance(); }

    // Every loader of the start-up, the layout of level 1 and the readers nothing calls.
    void startGame() {
        loadAll();
        // Level 1 matches the keys battleBead1 and Level row 1 that the tests damage.
        loader()->getBattleBeadItemJson(1);
        loader()->getItemDetailListJson();
        loader()->getLeadCharToJson();
        loader()->getLevelConfigureJson();
    }

    // The sample player saved through every saver, then a new process that loads it all.
    void expectAFreshPlayerSavesAndComesBack() {
        // After the reset `user` has to be fetched again; the old pointer belongs to the player
        // before it.
        UserData::resetForTests();
        user = UserData::getInstance();
        persistence::fillSample(*user);
        loader()->saveCommonInfo();
        loader()->saveLevelConfigure();
        loader()->saveLeadCharItem();
        loader()->saveItemDetail();
        saver()->SaveCheckPointStateJson();
        saver()->SaveEnemyInfoJson();
        saver()->saveItemConfigInfoToJson();
        saver()->SaveBattleBeadInfoToJson();
        saver()->SaveEnemyDesListToJson();
        saver()->SaveConversationJson();
        saver()->saveleadCharLevelToJson();
        saver()->savePropShopIfToJson();
        saver()->saveDiamondShopIfToJson();
        saver()->saveGoldShopIfToJson();
        saver()->savePackageShopIfToJson();
        saver()->saveSpecialShopIfToJson();
        store().flush();
        // Taken before restart(), after which `user` stands for a newly started player. Entry 0 is
        // the layout of level 1, the one requested below.
        const auto expectedBoard = persistence::fields(*user->battleBeadList[0]);

        restart();
        loadAll();
        // loadAll() alone does not lay out a board; this call fills the tables that currentBoard()
        // reads.
        loader()->getBattleBeadItemJson(1);
        EXPECT_FALSE(user->storedCommonInfoUnreadable);
        persistence::expectSampleLoaded(*user);
        EXPECT_EQ(user->enemyDesList.size(), 2u);
        EXPECT_EQ(user->packageShopList.size(), 3u);
        EXPECT_EQ(persistence::currentBoard(*user), expectedBoard);
    }

    // Removes everything the game keeps on the device.
    void wipeDevice() {
        // The restart comes before the deletion, so anything written while the old process ends is
        // removed as well. The directory itself stays.
        restart();
        for (const auto& entry : fs::directory_iterator(writableDir().path())) fs::remove_all(entry.path());
    }
};

// ---- documents ----

// One row per damaged text, so that CTest runs them apart.
class DamagedDocumentsTest : public DamagedSavesTest, public testing::WithParamInterface<DamagedText> {};

// GoogleTest finds this by the argument's namespace, so it has to stay beside DamagedText. Without
// it a failing row would be printed as raw bytes.
void PrintTo(const DamagedText& damaged, std::ostream* out) { *out << damaged.name; }

// Puts one damaged text in all 23 places at once, starts the game, and counts the complaints: 23
// for a text that is not JSON, 0 for one that parses. A loader that skips its place or reads it
// twice would change the count.
TEST_P(DamagedDocumentsTest, InEveryPlaceAreReadAsAbsentAndTheGameSavesAnew) {
    struct Place {
        const char* key;  // a key of the store, or "Common 1", "Common 2", "Level 1"
        // Goes into the document's "object" member, which tells a loader what it holds.
        const char* kind;
    };
    const Place places[] = {
        {"CheckPointState", "CheckPoint"},         {"EnemyConfig1", "EnemyInfo1"},
        {"ItemConfig1", "itemConfigure1"},         {"diamond", "itemConfigure1"},
        {"gold", "itemConfigure1"},                {"battleBead1", "battleBeadUnit1"},
        {"EnemyDes", "EnemyDesList"},              {"LeadChar1", "leadCharInfo1"},
        {"LeadChar2", "leadCharInfo1"},            {"LeadChar3", "leadCharInfo1"},
        {"LeadCharLevel", "leadCharInfoLevel"},    {"diamondShopId", "DiamondShopId"},
        {"goldShopId", "GoldShopId"},              {"propShopId", "ItemShopId"},
        {"packageShopId0", "PackageShopId"},       {"specialShopId0", "SpecialShopId"},
        {"ConversationInfo", "conversation_config"}, {"ItemDetail", "itemDetail"},
        {"LeadCharInfo", "leadCharInfo"},          {"levelConfigure", "levelConfigure"},
        {"Common 1", "CommonInfo1"},               {"Common 2", "CheckPoint"},
        {"Level 1", "levelConfigure1"},
    };
    const DamagedText& damaged = GetParam();
    {
        wipeDevice();
        // With a count of 1 the numbered lists have one entry to read, the damaged one. At 0 a
        // loader could stop before reaching it.
        for (const char* count : {"EnemyNum", "ItemConfigureNum", "battleBeadNum", "packageShopNum", "specialShopNum",
                                  "LevelNum"}) {
            store().setInt(count, 1);
        }
        // The rows are inserted through SQLManager directly, because the savers write documents of
        // their own. The tables have to exist before the inserts.
        SQLManager& db = *SQLManager::getInstance();
        ASSERT_TRUE(db.createSqlDatebase());
        ASSERT_TRUE(db.createCommonTable());
        ASSERT_TRUE(db.createLevelTable());
        for (const Place& place : places) {
            const std::string text = damaged.make(place.kind);
            const std::string key = place.key;
            // The prefix picks the table and the rest is the row's ID: "Common 2" without its 7
            // leading characters is "2", and "Level 1" without 6 is "1".
            if (key.starts_with("Common ")) {
                ASSERT_TRUE(db.insertCommonData(key.substr(7), text));
            } else if (key.starts_with("Level ")) {
                ASSERT_TRUE(db.insertLevelData(key.substr(6), text));
            } else {
                store().setString(key, text);
            }
        }
        // The database is closed and the store flushed before the restart, so the start-up reads
        // the damage from the device.
        db.closeDataBase();
        ASSERT_TRUE(store().flush());

        restart();
        // Lines logged before the start-up are subtracted, so the setup does not count.
        const size_t before = log().count("not a JSON document");
        startGame();
        EXPECT_FALSE(user->storedCommonInfoUnreadable);
        EXPECT_EQ(log().count("not a JSON document") - before, damaged.parses ? 0u : std::size(places));
        // The values of a new player. They also hold for the tiny number as a member, since as
        // gold it comes to 0.
        EXPECT_TRUE(user->cpStateList.empty());
        EXPECT_EQ(user->maxLoveNum, 30);
        EXPECT_EQ(user->goldNum, 0);

        // The savers write these keys anew; gone first, the damaged texts do not weigh on
        // each of the savers' flushes.
        for (const Place& place : places) store().remove(place.key);
        expectAFreshPlayerSavesAndComesBack();
    }
}

// GoogleTest takes only letters, digits and underscores in the name of a parameter row, so "NaN as
// a member" becomes NaNasamember and "-Infinity" becomes Infinity.
INSTANTIATE_TEST_SUITE_P(DamagedTexts, DamagedDocumentsTest, testing::ValuesIn(damagedTexts()),
                         [](const testing::TestParamInfo<DamagedText>& info) {
                             std::string name;
                             for (const char c : std::string(info.param.name)) {
                                 // The cast matters where char is signed: isalnum is undefined for
                                 // negative values other than EOF.
                                 if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                             }
                             return name;
                         });

// ---- the settings file ----

TEST_F(DamagedSavesTest, ADamagedSettingsFileIsSetAsideAndTheGameStartsFromTheDatabase) {
    const std::string file = writableDir() / eng::KeyValueStore::kFileName;
    const std::string aside = file + eng::KeyValueStore::kDamagedSuffix;
    const struct {
        const char* name;
        std::string content;
        // False for the one row whose content is a well-formed store; there the file stays and the
        // odd number is read as a value. The bare number is valid JSON too, but not an object of
        // entries, so it is set aside.
        bool setAside;
    } files[] = {
        {"a long number with a large negative exponent", kLongTinyNumber, true},
        {"that number as a value", std::string(R"({"LevelNum":{"int":0},"t":{"double":)") + kLongTinyNumber + "}}",
         false},
        {"NaNE42", "NaNE42", true},
        {"NaNE42 as a value", R"({"t":{"double":NaNE42}})", true},
        {"Infinity", "Infinity", true},
        {"deep open brackets", repeat("[", kDeep), true},
        {"deep open objects", repeat(R"({"a":)", kDeep), true},
        {"deep balanced objects as a value",
         R"({"t":{"string":)" + repeat(R"({"a":)", kDeep) + "1" + repeat("}", kDeep) + "}}", true},
    };
    for (const auto& damaged : files) {
        SCOPED_TRACE(damaged.name);
        wipeDevice();
        persistence::fillSample(*user);
        loader()->saveCommonInfo();
        // Written after the save, so the save cannot replace the damaged content.
        writableDir().write(eng::KeyValueStore::kFileName, damaged.content);

        restart();
        startGame();
        // Both values come from the database row saved above; the damaged settings hold neither.
        EXPECT_EQ(user->goldNum, 2'000'000'000);
        EXPECT_EQ(user->cpStateList.size(), 3u);
        if (damaged.setAside) {
            // The suffix is spelled out here, so a change of kDamagedSuffix would show. The
            // content must be kept byte for byte.
            EXPECT_EQ(writableDir().read(std::string(eng::KeyValueStore::kFileName) + ".damaged"), damaged.content);
        } else {
            EXPECT_FALSE(fs::exists(aside));
            // The default of -1 tells the two cases apart: 0 means the entry was found and its
            // number rounded to zero.
            EXPECT_EQ(store().getDouble("t", -1.0), 0.0);
        }
        expectAFreshPlayerSavesAndComesBack();
    }
}

// ---- the database ----

// A file with the database's header whose pages are garbage: it cannot be read and would
// refuse every save, so it is set aside and the game starts a new one.
TEST_F(DamagedSavesTest, AMalformedDatabaseIsSetAsideAndAFreshOneSaves) {
    const std::string damagedName = std::string(SQLManager::kFileName) + SQLManager::kDamagedSuffix;
    const struct {
        const char* name;
        // 100 bytes is the length of SQLite's file header, so the first case spoils the schema
        // page behind it; the second keeps the first 4096 bytes and spoils what follows.
        size_t keep;  // bytes of the good file kept before the garbage
    } cases[] = {
        {"garbage after the header", 100},
        {"garbage after the schema page", 4096},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        wipeDevice();
        persistence::fillSample(*user);
        loader()->saveCommonInfo();
        loader()->saveLevelConfigure();
        std::string bytes = writableDir().read(SQLManager::kFileName);
        // Makes sure that more than 4096 bytes of garbage follow the kept part, so the file must
        // be longer than 4196 or 8192 bytes.
        ASSERT_GT(bytes.size(), c.keep + 4096);
        // The garbage depends on the position alone, so each run writes the same bytes: at 100,
        // 3100 ends in 0x1C and the byte becomes 0xB9.
        for (size_t i = c.keep; i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xA5 ^ (i * 31));
        writableDir().write(SQLManager::kFileName, bytes);

        restart();
        startGame();
        // With the damaged file out of the way the rows count as absent, not unreadable, so saving
        // is not held back.
        EXPECT_FALSE(user->storedCommonInfoUnreadable);
        EXPECT_EQ(user->goldNum, 0);
        EXPECT_EQ(writableDir().read(damagedName), bytes);
        EXPECT_TRUE(logged("is damaged"));

        user->goldNum = 9;
        loader()->saveCommonInfo();
        restart();
        loader()->getCommonInfo();
        EXPECT_EQ(user->goldNum, 9);
        // The second start found a good database; another one set aside would have taken the next
        // free name.
        EXPECT_FALSE(writableDir().exists(damagedName + ".1"));
    }
}

// A lock is a passing state of the file, not damage: nothing is set aside or written over it.
TEST_F(DamagedSavesTest, ALockedDatabaseIsKeptAndNoStatementRunsWithoutAnOpenDatabase) {
    persistence::fillSample(*user);
    loader()->saveCommonInfo();
    loader()->saveLevelConfigure();
    loader()->saveLeadCharLevel();
    // The file's bytes before the lock, compared at the end to show that nothing reached it.
    const std::string stored = writableDir().read(SQLManager::kFileName);
    restart();

    // The restart above lets go of the game's own connection, so the start-up has to open the file
    // while this one holds the exclusive lock.
    SideConnection lock(databasePath());
    ASSERT_EQ(lock.exec("begin exclusive"), SQLITE_OK);
    startGame();
    EXPECT_TRUE(user->storedCommonInfoUnreadable);
    persistence::fillSample(*user);
    // Only lines logged from here on are checked; the start-up under the lock may log what it
    // likes.
    const size_t before = log().lines().size();
    loader()->saveCommonInfo();
    loader()->saveLevelConfigure();
    loader()->saveLeadCharLevel();
    loader()->getLeadCharLevel();
    const std::vector<std::string> lines(log().lines().begin() + static_cast<long>(before), log().lines().end());
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        // No transaction is begun, no statement is tried without a database, and nothing is rolled
        // back: the savers give up before their first statement.
        EXPECT_EQ(line.find("begin immediate"), std::string::npos);
        EXPECT_EQ(line.find("no database open"), std::string::npos);
        EXPECT_EQ(line.find("rollback"), std::string::npos);
    }
    EXPECT_FALSE(writableDir().exists(std::string(SQLManager::kFileName) + SQLManager::kDamagedSuffix));
    // Ends the lock without a change to the file, so the byte comparison below tests the game
    // alone.
    ASSERT_EQ(lock.exec("rollback"), SQLITE_OK);
    EXPECT_EQ(writableDir().read(SQLManager::kFileName), stored);
    EXPECT_FALSE(logged("is damaged"));
}

// SQLite rolls a transaction back itself on some errors; a second rollback would only log
// an error of its own.
TEST_F(DamagedSavesTest, ATransactionSQLiteRolledBackIsNotRolledBackAgain) {
    persistence::fillSample(*user);
    loader()->saveCommonInfo();
    {
        SideConnection side(databasePath());
        // raise(rollback) ends the whole transaction inside the failing insert, so none is left
        // for the game to roll back.
        ASSERT_EQ(side.exec("create trigger undo before insert on Common begin select raise(rollback, 'undo'); end"),
                  SQLITE_OK)
            << side.lastError;
    }
    user->goldNum = 5;
    loader()->saveCommonInfo();
    EXPECT_TRUE(logged("common info not saved"));
    // The quote after the word limits the search to a logged statement that ends in rollback.
    EXPECT_FALSE(logged("rollback\""));
    EXPECT_FALSE(logged("no transaction is active"));
    restart();
    loader()->getCommonInfo();
    EXPECT_EQ(user->goldNum, 2'000'000'000);
}

}  // namespace
