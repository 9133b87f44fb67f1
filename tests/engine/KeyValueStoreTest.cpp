/*
 * Exercises the key-value store against real files in a temporary directory. Typed values go in
 * through the setters and stay in memory; flush writes them to UserDefault.json, and dropping the
 * singleton makes the next access load that file again, which is how a test stands in for a
 * restart. The same cycle is used to check conversions, held and unsaved keys, and a write that is
 * cut short. Other tests plant a file by hand before the first access and check what the load
 * accepts, what it sets aside as damaged and what it logs. The store and the file utilities are
 * process-wide, so the fixture resets both around a test.
 */
#include "engine/io/KeyValueStore.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <limits>
#include <set>
#include <string>
#include <variant>

#include "ServiceTestSupport.h"
#include "engine/io/DiskFaults.h"
#include "engine/io/FileUtils.h"
#include "engine/core/Log.h"

using eng::FileUtils;
using eng::KeyValueStore;
using servicetest::LogCapture;
using servicetest::TempDir;

namespace {

// Asks for the instance at each call instead of keeping a reference, so the tests can go on using
// it across a reset.
KeyValueStore& store() { return KeyValueStore::instance(); }

class KeyValueStoreTest : public ::testing::Test {
protected:
    // The order matters: resetting the file utilities drops the writable path, so the path is set
    // last. The store reads nothing until its first access, which leaves a test free to plant its
    // own file beforehand.
    void SetUp() override {
        eng::setAssertionsThrow(true);
        FileUtils::reset();
        KeyValueStore::reset();
        ASSERT_TRUE(FileUtils::instance().setWritablePath(tmp / "writable"));
    }
    void TearDown() override {
        // Comes first so that a test which left early, before its own disarm, does not hand an
        // armed fault to the next one.
        eng::DiskFaults::disarm();
        KeyValueStore::reset();
        FileUtils::reset();
    }

    // A new process: the next access reads the file again.
    static void reload() { KeyValueStore::reset(); }

    // Outlives TearDown, since members are destroyed after it, so the directory is still there
    // while the store is reset.
    TempDir tmp;
};

using Typed = std::variant<bool, int, float, double, std::string>;

// The five alternatives are distinct types, so exactly one of these conditions holds and one
// setter runs.
void setTyped(const std::string& key, const Typed& value) {
    if (auto* b = std::get_if<bool>(&value)) store().setBool(key, *b);
    if (auto* i = std::get_if<int>(&value)) store().setInt(key, *i);
    if (auto* f = std::get_if<float>(&value)) store().setFloat(key, *f);
    if (auto* d = std::get_if<double>(&value)) store().setDouble(key, *d);
    if (auto* s = std::get_if<std::string>(&value)) store().setString(key, *s);
}

// Bit for bit; any NaN matches any NaN.
void expectTyped(const std::string& key, const Typed& value) {
    SCOPED_TRACE("key " + key);
    // A fatal failure here leaves this helper but not the calling test, so the remaining keys are
    // still checked.
    ASSERT_TRUE(store().has(key));
    if (auto* b = std::get_if<bool>(&value)) {
        // The default passed is the opposite of the expected value, so a getter that falls back
        // cannot pass by luck. The int check below does the same: it expects 0 with default 1, and
        // anything else with default 0.
        EXPECT_EQ(store().getBool(key, !*b), *b);
    }
    if (auto* i = std::get_if<int>(&value)) {
        EXPECT_EQ(store().getInt(key, *i == 0 ? 1 : 0), *i);
    }
    if (auto* f = std::get_if<float>(&value)) {
        const float got = store().getFloat(key, 12345.0f);
        // NaN compares unequal even to itself, so it needs its own check.
        if (std::isnan(*f)) {
            EXPECT_TRUE(std::isnan(got));
        } else {
            // Comparing the bits tells -0.0f from 0.0f, which == treats as equal: 0x80000000
            // against 0.
            EXPECT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(*f)) << got << " vs " << *f;
        }
    }
    if (auto* d = std::get_if<double>(&value)) {
        const double got = store().getDouble(key, 12345.0);
        if (std::isnan(*d)) {
            EXPECT_TRUE(std::isnan(got));
        } else {
            EXPECT_EQ(std::bit_cast<uint64_t>(got), std::bit_cast<uint64_t>(*d)) << got << " vs " << *d;
        }
    }
    if (auto* s = std::get_if<std::string>(&value)) {
        EXPECT_EQ(store().getString(key, "default"), *s);
    }
}

TEST_F(KeyValueStoreTest, ValuesRoundTripExactlyInMemoryAndThroughTheFile) {
    using F = std::numeric_limits<float>;
    using D = std::numeric_limits<double>;
    // Picks the values a text format tends to lose: the extremes and smallest denormals, negative
    // zero, the non-finite numbers, control characters, bytes that are not UTF-8, and an empty
    // key. The text with a NUL needs its length given, 6 + 1 + 5 = 12, or it would end at
    // "before".
    const std::vector<std::pair<std::string, Typed>> cases = {
        {"backgroundmusic", true},
        {"GameTips", false},
        {"zero", 0},
        {"minusOne", -1},
        {"intMax", std::numeric_limits<int>::max()},
        {"intMin", std::numeric_limits<int>::min()},
        {"floatTenth", 0.1f},
        {"floatNegativeZero", -0.0f},
        {"floatDenormal", F::denorm_min()},
        {"floatMax", F::max()},
        {"floatLowest", F::lowest()},
        {"floatInfinity", F::infinity()},
        {"floatNaN", F::quiet_NaN()},
        {"doubleTenth", 0.1},
        {"doubleThird", 1.0 / 3.0},
        {"doubleNegativeZero", -0.0},
        {"doubleDenormal", D::denorm_min()},
        {"doubleMax", D::max()},
        {"doubleMinusInfinity", -D::infinity()},
        {"doubleNaN", D::quiet_NaN()},
        {"doubleLarge", 123456789.123456789e200},
        {"empty", std::string()},
        {"chinese", std::string("越界 玩家昵称")},
        {"quotes", std::string("\"quoted\" \\ back / slash 'single'")},
        {"lines", std::string("one\ntwo\r\nthree\tfour")},
        {"control", std::string("\x01\x02\x1f\x7f")},
        {"nul", std::string("before\0after", 12)},
        {"notUtf8", std::string("\xff\xfe\xc3")},
        {"document", std::string(R"({"info":{"object":3,"list":[{"id":"item_1","n":"金币"}],"s":"a\"b"}})")},
        {"long", std::string(100000, 'z')},
        {"", std::string("empty key")},
        {"键 \"with\" quotes\n", 7},
    };
    // Everything is set before anything is read, so a key that overwrote another would show up.
    for (const auto& [key, value] : cases) setTyped(key, value);
    for (const auto& [key, value] : cases) expectTyped(key, value);

    ASSERT_TRUE(store().flush());
    reload();
    for (const auto& [key, value] : cases) expectTyped(key, value);
}

// The two states differ only through has() and a non-empty default: without a default, an absent
// key and an empty text both read as "". The difference has to survive the file in both
// directions, including a removal.
TEST_F(KeyValueStoreTest, AbsentIsDistinctFromAnEmptyText) {
    EXPECT_FALSE(store().has("roleName"));
    EXPECT_EQ(store().getString("roleName", "fallback"), "fallback");
    EXPECT_EQ(store().getString("roleName"), "");

    store().setString("roleName", "");
    EXPECT_TRUE(store().has("roleName"));
    EXPECT_EQ(store().getString("roleName", "fallback"), "");
    ASSERT_TRUE(store().flush());
    reload();
    EXPECT_TRUE(store().has("roleName"));
    EXPECT_EQ(store().getString("roleName", "fallback"), "");

    store().remove("roleName");
    EXPECT_FALSE(store().has("roleName"));
    ASSERT_TRUE(store().flush());
    reload();
    EXPECT_FALSE(store().has("roleName"));
}

TEST_F(KeyValueStoreTest, KeysWithAPrefixComeInByteOrderAndAfterAReload) {
    // Inserted out of order on purpose. By bytes "EnemyConfig10" precedes "EnemyConfig2", because
    // '1' sorts before '2', and a key equal to the prefix counts as a match.
    for (const char* key : {"EnemyConfig10", "EnemyConfig2", "EnemyNum", "EnemyConfig", "Enemy", "item_1"}) {
        store().setString(key, "x");
    }
    const std::vector<std::string> expected{"EnemyConfig", "EnemyConfig10", "EnemyConfig2"};
    EXPECT_EQ(store().keysWithPrefix("EnemyConfig"), expected);
    // In key order the next entry after this prefix is "EnemyNum", so a search that took the first
    // key not below the prefix without comparing it would return a wrong match.
    EXPECT_TRUE(store().keysWithPrefix("EnemyConfig3").empty());
    ASSERT_TRUE(store().flush());
    reload();
    EXPECT_EQ(store().keysWithPrefix("EnemyConfig"), expected);
}

TEST_F(KeyValueStoreTest, GettersOfAnotherTypeConvertOrFallBackToTheDefault) {
    store().setInt("i", 42);
    EXPECT_EQ(store().getString("i"), "42");
    EXPECT_EQ(store().getDouble("i"), 42.0);
    EXPECT_EQ(store().getFloat("i"), 42.0f);
    EXPECT_TRUE(store().getBool("i"));
    store().setInt("zero", 0);
    // The default is true, so false can come only from the stored 0.
    EXPECT_FALSE(store().getBool("zero", true));
    store().setInt("negative", -5);
    EXPECT_EQ(store().getString("negative"), "-5");

    store().setBool("b", true);
    EXPECT_EQ(store().getInt("b"), 1);
    EXPECT_EQ(store().getString("b"), "true");

    store().setDouble("d", 2.75);
    // The fraction is cut off, not rounded: 2.75 gives 2.
    EXPECT_EQ(store().getInt("d"), 2);
    EXPECT_EQ(store().getString("d"), "2.75");
    store().setDouble("huge", 1e300);
    // 1e300 fits neither an int nor a float, so both getters give the default instead of a clamped
    // or undefined result.
    EXPECT_EQ(store().getInt("huge", -3), -3);
    EXPECT_EQ(store().getFloat("huge", -3.0f), -3.0f);
    store().setDouble("nan", std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(store().getInt("nan", -3), -3);

    store().setFloat("f", 0.1f);
    // The text is the shortest one for the float itself. Widened to a double first, 0.1f would
    // print as 0.10000000149011612, which is the value the next check expects from getDouble.
    EXPECT_EQ(store().getString("f"), "0.1");
    EXPECT_EQ(store().getDouble("f"), static_cast<double>(0.1f));

    struct TextCase {
        const char* text;
        int asInt;
        double asDouble;
        bool asBool;
    };
    // Only a whole decimal number is a number: an optional minus, digits, and for a fraction
    // a point between digits. Defaults are -1, -1.5 and true, so a fallback shows.
    const std::vector<TextCase> texts = {
        {"123", 123, 123.0, true},
        {"-7", -7, -7.0, true},
        {"0", 0, 0.0, false},
        {"-0", 0, 0.0, false},
        {"007", 7, 7.0, true},
        {"3.75", 3, 3.75, true},
        {"-12.5", -12, -12.5, true},
        {"99999999999", -1, 99999999999.0, true},
        {"99999999999999999999", -1, 1e20, true},
        {"1e3", -1, -1.5, true},
        {"1E3", -1, -1.5, true},
        {"inf", -1, -1.5, true},
        {"-Infinity", -1, -1.5, true},
        {"nan", -1, -1.5, true},
        {"NaN", -1, -1.5, true},
        {"0x10", -1, -1.5, true},
        {"+5", -1, -1.5, true},
        {"5.", -1, -1.5, true},
        {".5", -1, -1.5, true},
        {"-", -1, -1.5, true},
        {"--1", -1, -1.5, true},
        {"1.2.3", -1, -1.5, true},
        {"abc", -1, -1.5, true},
        {"12abc", -1, -1.5, true},
        {" 12", -1, -1.5, true},
        {"12 ", -1, -1.5, true},
        {"", -1, -1.5, true},
        {"false", -1, -1.5, false},
    };
    // Each getter decides for itself. "99999999999" exceeds the int maximum of 2147483647 and
    // falls back to -1 there, yet reads fully as a double. "-12.5" as an int is cut toward zero to
    // -12. As a bool, a number is false when it is zero, and the word "false" is understood as
    // well; the other texts show the default, true.
    for (const TextCase& c : texts) {
        SCOPED_TRACE(c.text);
        store().setString("s", c.text);
        EXPECT_EQ(store().getInt("s", -1), c.asInt);
        EXPECT_EQ(store().getDouble("s", -1.5), c.asDouble);
        EXPECT_EQ(store().getFloat("s", -1.5f), static_cast<float>(c.asDouble));
        EXPECT_EQ(store().getBool("s", true), c.asBool);
    }
}

TEST_F(KeyValueStoreTest, WritesStayInMemoryUntilFlushed) {
    EXPECT_EQ(store().filePath(), FileUtils::instance().getWritablePath() + "UserDefault.json");
    store().setInt("gold", 10);
    EXPECT_FALSE(tmp.exists("writable/UserDefault.json"));
    // Dropping the store does not flush it, so the 10 is lost and no file appears.
    reload();
    EXPECT_FALSE(store().has("gold"));

    store().setInt("gold", 20);
    ASSERT_TRUE(store().flush());
    EXPECT_TRUE(tmp.exists("writable/UserDefault.json"));
    store().setInt("gold", 30);
    reload();
    // The 30 was set after the flush and is gone; the file still holds 20.
    EXPECT_EQ(store().getInt("gold"), 20);
}

TEST_F(KeyValueStoreTest, AKillBetweenWriteAndRenameKeepsTheLastFlushedValues) {
    store().setInt("gold", 100);
    store().setString("CheckPointState", R"({"info":{"object":1}})");
    ASSERT_TRUE(store().flush());

    store().setInt("gold", 200);
    store().remove("CheckPointState");
    // The new contents are written elsewhere and take the real name only by the rename, so
    // stopping there leaves the previous file whole.
    eng::DiskFaults::arm(eng::DiskFaults::Mode::Kill, 3);  // the rename
    EXPECT_FALSE(store().flush());
    eng::DiskFaults::disarm();

    reload();
    // Created before the first access, because that access is what loads the file and would log
    // any damage.
    LogCapture logs;
    EXPECT_EQ(store().getInt("gold"), 100);
    EXPECT_EQ(store().getString("CheckPointState"), R"({"info":{"object":1}})");
    EXPECT_EQ(logs.count("damaged"), 0u);
}

TEST_F(KeyValueStoreTest, UnsavedChangesTravelAsTextAndApplyWholeOrNotAtAll) {
    store().setInt("gold", 1);
    store().setString("gone", "x");
    ASSERT_TRUE(store().flush());
    EXPECT_TRUE(store().unsavedKeys().empty());

    store().setInt("gold", 7);
    store().setBool("on", true);
    store().setFloat("ratio", 0.1f);
    store().setDouble("t", -0.0);
    // Four characters: a, NUL, a quote and b. The length is explicit because the NUL would
    // otherwise end the text.
    store().setString("name", std::string("a\0\"b", 4));
    store().remove("gone");
    store().remove("never there");
    const std::vector<std::string> keys = store().unsavedKeys();
    // Keys come sorted, not in the order they were changed. A removal counts as a change, but
    // removing a key that was not there does not.
    EXPECT_EQ(keys, (std::vector<std::string>{"gold", "gone", "name", "on", "ratio", "t"}));
    const std::string text = store().changesText(keys);

    // Another installation with the old file takes them.
    reload();
    // Shows that the old file was loaded without the pending changes, so what follows can come
    // only from the text.
    ASSERT_EQ(store().getString("gone"), "x");
    const auto any = [](const std::string&) { return true; };
    ASSERT_TRUE(store().applyChanges(text, any));
    EXPECT_EQ(store().getInt("gold"), 7);
    EXPECT_TRUE(store().getBool("on"));
    EXPECT_EQ(store().getFloat("ratio"), 0.1f);
    EXPECT_TRUE(std::signbit(store().getDouble("t")));
    EXPECT_EQ(store().getString("name"), std::string("a\0\"b", 4));
    EXPECT_FALSE(store().has("gone"));

    // A refused key or a bad value anywhere applies nothing.
    const std::string error = [&] {
        std::string why;
        // In both calls "gold" is acceptable and a second key is not, so applying entries while
        // still checking them would leave gold at 9. The check for 7 at the end of the test rules
        // that out. The message kept is that of the second call.
        EXPECT_FALSE(store().applyChanges(R"({"gold":{"int":9},"item":{"int":"9"}})", any, &why));
        EXPECT_FALSE(store().applyChanges(R"({"gold":{"int":9},"other":{"int":9}})",
                                          [](const std::string& key) { return key == "gold"; }, &why));
        return why;
    }();
    EXPECT_EQ(error, "key \"other\" is not accepted");
    // Valid JSON that is not an object is refused as well as text that does not parse.
    EXPECT_FALSE(store().applyChanges("[]", any));
    EXPECT_FALSE(store().applyChanges("{", any));
    EXPECT_EQ(store().getInt("gold"), 7);
}

TEST_F(KeyValueStoreTest, HeldKeysKeepTheirFileValuesUntilAFlushWithoutThem) {
    store().setInt("gold", 1);
    store().setInt("keys", 1);
    store().setInt("gone", 1);
    ASSERT_TRUE(store().flush());

    store().setInt("gold", 2);
    store().setInt("keys", 2);
    store().remove("gone");
    store().setInt("added", 2);
    store().setInt("music", 0);
    const std::set<std::string> held{"gold", "gone", "added", "not changed"};
    // Writes "keys" and "music" and leaves out the changes to the held keys. For those the file
    // keeps its old state: gold stays 1, gone is still present and added is absent. A held key
    // without a change has no effect.
    ASSERT_TRUE(store().flush(held));
    EXPECT_EQ(store().getInt("gold"), 2);  // memory keeps the new values
    EXPECT_EQ(store().unsavedKeys(), (std::vector<std::string>{"added", "gold", "gone"}));
    reload();
    EXPECT_EQ(store().getInt("gold"), 1);
    EXPECT_EQ(store().getInt("keys"), 2);
    EXPECT_EQ(store().getInt("gone"), 1);
    EXPECT_FALSE(store().has("added"));
    EXPECT_EQ(store().getInt("music", -1), 0);

    // The reload threw away the pending changes, so they are made again. The flush without held
    // keys must then write them although another flush has just succeeded.
    store().setInt("gold", 3);
    store().remove("gone");
    ASSERT_TRUE(store().flush(held));
    ASSERT_TRUE(store().flush());
    reload();
    EXPECT_EQ(store().getInt("gold"), 3);
    EXPECT_FALSE(store().has("gone"));
    EXPECT_TRUE(store().unsavedKeys().empty());
}

TEST_F(KeyValueStoreTest, KeysChangedSinceAMarkAreThoseSetOrRemovedAfterItFlushedOrNot) {
    store().setInt("before", 1);
    store().setInt("same", 1);
    store().setInt("gone", 1);
    // "before" was set earlier than the mark and is still listed below, because it changes again
    // afterwards. The flush in between does not clear the record, unlike that of the unsaved keys,
    // and the result is sorted by key: "before" changed last but comes second.
    const uint64_t mark = store().changeMark();
    store().setInt("same", 1);  // no change
    store().setInt("after", 2);
    store().remove("gone");
    store().remove("never there");
    ASSERT_TRUE(store().flush());
    store().setInt("before", 3);
    EXPECT_EQ(store().keysChangedSince(mark), (std::vector<std::string>{"after", "before", "gone"}));
    EXPECT_TRUE(store().keysChangedSince(store().changeMark()).empty());
}

TEST_F(KeyValueStoreTest, ADamagedFileIsSetAsideAndTheStoreStartsEmpty) {
    store().setInt("gold", 5);
    store().setString("doc", std::string(200, 'x'));
    ASSERT_TRUE(store().flush());
    const std::string good = tmp.read("writable/UserDefault.json");

    // One bad entry condemns the whole file: the float out of range sits beside a valid gold, and
    // gold still reads as the default. The long number is rejected here because it stands alone
    // and is not an object; as a double value it is accepted. The 300,000 brackets would exhaust
    // the stack of a parser that recursed without a limit.
    const std::vector<std::pair<const char*, std::string>> damaged = {
        {"not JSON", "not json at all"},
        {"empty file", ""},
        {"truncated", good.substr(0, good.size() / 2)},
        {"trailing bytes", good + "garbage"},
        {"array", "[1, 2]"},
        {"untyped value", R"({"gold": 5})"},
        {"wrong value type", R"({"gold": {"int": "5"}})"},
        {"fraction as int", R"({"gold": {"int": 5.5}})"},
        {"unknown type", R"({"gold": {"long": 5}})"},
        {"two types", R"({"gold": {"int": 5, "bool": true}})"},
        {"float out of range", R"({"gold": {"int": 5}, "f": {"float": 1e300}})"},
        {"a long number with a large negative exponent", "0.000184467440737095516151E-333"},
        {"NaNE42", "NaNE42"},
        {"NaN with a fraction", R"({"gold": {"int": 5}, "t": {"double": NaN.5}})"},
        {"Infinity with an exponent", R"({"gold": {"int": 5}, "t": {"double": Infinity1e5}})"},
        {"NaN for an int", R"({"gold": {"int": NaN}})"},
        {"deep open brackets", std::string(300'000, '[')},
        {"deep balanced brackets as a value",
         R"({"gold": {"int": 5}, "t": {"string": )" + std::string(300'000, '[') + std::string(300'000, ']') + "}}"},
    };
    for (const auto& [what, content] : damaged) {
        SCOPED_TRACE(what);
        // Clears the copy set aside in the previous round. With that name taken, the next damaged
        // file would go to "UserDefault.json.damaged.1" and the check of its content would fail.
        std::filesystem::remove_all(tmp / "writable");
        tmp.write("writable/UserDefault.json", content);
        reload();

        LogCapture logs;
        EXPECT_EQ(store().getInt("gold", -1), -1);
        EXPECT_EQ(logs.count("damaged"), 1u);
        EXPECT_EQ(tmp.read("writable/UserDefault.json.damaged"), content);
        EXPECT_FALSE(tmp.exists("writable/UserDefault.json"));

        // The store carries on with a fresh file and leaves the damaged one alone.
        store().setInt("gold", 7);
        ASSERT_TRUE(store().flush());
        reload();
        EXPECT_EQ(store().getInt("gold"), 7);
        EXPECT_EQ(tmp.read("writable/UserDefault.json.damaged"), content);
    }
}

// Numbers the store did not write itself, of any length or exponent, read as the nearest
// value of their type; only a number no double can hold makes the file damaged.
TEST_F(KeyValueStoreTest, ForeignNumbersReadAsTheirNearestValue) {
    // No reload is needed, since nothing has accessed the store yet in this test.
    tmp.write("writable/UserDefault.json",
              R"({"tiny": {"double": 0.000184467440737095516151E-333}, "minusTiny": {"double": -1e-400},)"
              R"( "long": {"double": 3.14159265358979323846264338327950288419716939937510582097494459},)"
              R"( "denormal": {"float": 1e-45}, "minusInf": {"double": -Infinity}, "nan": {"float": NaN},)"
              R"( "int64": {"int": -9223372036854775808}})");
    LogCapture logs;
    // Too small for a double, the number becomes zero and keeps its sign, which only the bits
    // show. The default of -1 would reveal a fallback.
    EXPECT_EQ(std::bit_cast<uint64_t>(store().getDouble("tiny", -1)), std::bit_cast<uint64_t>(0.0));
    EXPECT_EQ(std::bit_cast<uint64_t>(store().getDouble("minusTiny", -1)), std::bit_cast<uint64_t>(-0.0));
    EXPECT_EQ(store().getDouble("long"), 3.141592653589793);
    // The smallest float is about 1.4e-45, and 1e-45 is nearer to it than to zero.
    EXPECT_EQ(store().getFloat("denormal"), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(store().getDouble("minusInf"), -std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(store().getFloat("nan")));
    // Wider than the int that getInt returns, the number is kept in full and comes out unchanged
    // as text.
    EXPECT_EQ(store().getString("int64"), "-9223372036854775808");
    EXPECT_EQ(logs.count("damaged"), 0u);

    tmp.write("writable/UserDefault.json", R"({"huge": {"double": 1e400}})");
    reload();
    // The largest double is about 1.8e308, so 1e400 has no nearest finite value. The same log
    // capture spans both files, going from no report to one.
    EXPECT_EQ(store().getDouble("huge", -1), -1);
    EXPECT_EQ(logs.count("damaged"), 1u);
}

TEST_F(KeyValueStoreTest, ASecondDamagedFileDoesNotReplaceTheFirst) {
    tmp.write("writable/UserDefault.json", "first");
    // The access is what loads the file and moves it aside; without it the second write would
    // simply replace the first.
    EXPECT_FALSE(store().has("x"));
    reload();
    tmp.write("writable/UserDefault.json", "second");
    EXPECT_FALSE(store().has("x"));
    EXPECT_EQ(tmp.read("writable/UserDefault.json.damaged"), "first");
    EXPECT_EQ(tmp.read("writable/UserDefault.json.damaged.1"), "second");
}

TEST_F(KeyValueStoreTest, FlushFailuresAreReportedAndLoseNothing) {
    {
        SCOPED_TRACE("writable directory removed after start");
        // Set while the directory still exists, so the store has loaded normally and only the
        // write fails.
        store().setInt("gold", 9);
        std::filesystem::remove_all(tmp / "writable");
        LogCapture logs;
        EXPECT_FALSE(store().flush());
        EXPECT_EQ(logs.count("cannot write"), 1u);
        EXPECT_EQ(store().getInt("gold"), 9);
        // The values are still pending: the next flush that can write saves them.
        std::filesystem::create_directories(tmp / "writable");
        EXPECT_TRUE(store().flush());
        reload();
        EXPECT_EQ(store().getInt("gold"), 9);
    }
    {
        SCOPED_TRACE("no writable path");
        // Leaves the file utilities without a writable path. The store then works in memory alone,
        // and the message is logged twice over the accesses and the flush.
        FileUtils::reset();
        reload();
        LogCapture logs;
        store().setBool("GameSound", false);
        EXPECT_FALSE(store().getBool("GameSound", true));
        EXPECT_FALSE(store().flush());
        EXPECT_EQ(logs.count("no writable path"), 2u);
        EXPECT_EQ(store().filePath(), "");
    }
    {
        SCOPED_TRACE("the file cannot be read");
        ASSERT_TRUE(FileUtils::instance().setWritablePath(tmp / "other"));
        // Makes a directory where the store expects its file, so it exists but cannot be read.
        // Unlike a damaged file it is neither moved aside nor replaced, and the flush fails
        // instead of writing over contents the store has not seen.
        tmp.write("other/UserDefault.json/keep.txt", "kept");
        reload();
        LogCapture logs;
        store().setInt("gold", 1);
        EXPECT_FALSE(store().flush());
        EXPECT_EQ(logs.count("left untouched"), 2u);
        EXPECT_EQ(tmp.read("other/UserDefault.json/keep.txt"), "kept");
    }
}

}  // namespace
