/*
 * Runs GameServer in the test process and talks to it over loopback HTTP, as the game would.
 * Helpers build a JSON request, sign it with the shared salt and form-encode it; the fixture posts
 * the body and parses the reply. One group of tests checks the shape and the playability of the
 * demo configuration, another the rules for chests, sign-in, names and mail on a clock the test
 * sets. The rest covers refused requests, fault controls, start-up and the player store. Tests of
 * the fixture begin with a server of their own, so players and faults do not carry over from one
 * to the next.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <rapidjson/writer.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "server/GameServer.h"
#include "server/PlayerStore.h"
#include "server/SignedForm.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using rapidjson::Value;

// Twelve letters and digits. The start-up test shows the server refusing a salt of eleven
// characters, and one of twelve that ends in a punctuation mark.
constexpr const char* kSalt = "Ab12Cd34Ef56";
constexpr const char* kLogin = "/api/login/login";
const std::string kDemoDir = std::string(BULAMO_ASSET_DIR) + "/demo";

// The game's form encoding: letters, digits and "-_.~" kept, space as "+", other bytes %XX.
std::string formEncode(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Bytes are taken as unsigned char because std::isalnum is undefined for negative values and
    // the shift below must give an index from 0 to 15. The UTF-8 byte 0xE6, for instance, becomes
    // "%E6".
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else if (c == ' ') {
            out.push_back('+');
        } else {
            out += {'%', hex[c >> 4], hex[c & 15]};
        }
    }
    return out;
}

// The signature covers the plain JSON, not its encoded form, so the server has to decode "data"
// before it can compare. The salt is a parameter so that a test can sign with a wrong one.
std::string signedBody(const std::string& json, const std::string& salt = kSalt) {
    return "data=" + formEncode(json) + "&captcha=" + SignedForm::signature(json, salt);
}

std::string loginJson(const std::string& uid, long long version, const std::string& platform = "IOS") {
    return R"({"uid":")" + uid + R"(","timestamp":"1700000000","last_update_time":)" +
           std::to_string(version) + R"(,"platform":")" + platform + R"("})";
}

// Writes a value without added white space and with its members in their stored order. The store
// test compares such texts, so two equal objects with their members in another order would count
// as different there.
std::string toText(const Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

// Returns a document even when the text cannot be parsed: it is then null and HasParseError() is
// true. An empty text ends the same way, which login() and playerPost() use when no reply came.
rapidjson::Document parse(const std::string& text) {
    rapidjson::Document document;
    document.Parse(text);
    return document;
}

// Int takes only whole numbers that fit a 32-bit int, while Number also takes fractions. A price
// such as 0.5 therefore passes as Number and fails as Int.
enum class Json { Int, Number, Text, Bool, Object, Array };

::testing::AssertionResult has(const Value& object, const char* name, Json type) {
    // This comes first because FindMember may be called on an object only. A null document from a
    // failed parse thus gives a readable failure instead of an assertion inside rapidjson.
    if (!object.IsObject()) {
        return ::testing::AssertionFailure() << "not an object, looking for \"" << name << "\"";
    }
    // FindMember reports a missing name through MemberEnd(), whereas indexing with [] requires
    // that the member exists. Tests therefore call has() before they index.
    auto found = object.FindMember(name);
    if (found == object.MemberEnd()) {
        return ::testing::AssertionFailure() << "no member \"" << name << "\"";
    }
    const Value& v = found->value;
    bool ok = type == Json::Int      ? v.IsInt()
              : type == Json::Number ? v.IsNumber()
              : type == Json::Text   ? v.IsString()
              : type == Json::Bool   ? v.IsBool()
              : type == Json::Object ? v.IsObject()
                                     : v.IsArray();
    if (!ok) {
        return ::testing::AssertionFailure() << "member \"" << name << "\" has the wrong type";
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult intArray(const Value& v, size_t size) {
    // The type is tested before the size, since Size() is defined for arrays alone.
    if (!v.IsArray() || v.Size() != size) {
        return ::testing::AssertionFailure() << "not an array of " << size;
    }
    for (const Value& e : v.GetArray()) {
        if (!e.IsInt()) {
            return ::testing::AssertionFailure() << "an element is not an int";
        }
    }
    return ::testing::AssertionSuccess();
}

// Sections keyed by 1-based positions: the count, after checking that the keys are "1".."n".
int positions(const Value& section) {
    // With n members and the keys "1" to "n" all present there is no room for another key. For the
    // keys "1" and "3", n is 2 and position 2 is reported missing. The failure is not fatal, so n
    // is returned either way.
    int n = static_cast<int>(section.MemberCount());
    for (int p = 1; p <= n; ++p) {
        EXPECT_TRUE(section.HasMember(std::to_string(p).c_str())) << "position " << p << " missing";
    }
    return n;
}

// Repeated numbers collapse into one, so the result answers which codes occur, not how often.
// GetInt() needs int elements, so a test of the array's shape belongs before this call.
std::set<int> intsOf(const Value& array) {
    std::set<int> out;
    for (const Value& v : array.GetArray()) {
        out.insert(v.GetInt());
    }
    return out;
}

// Owns the server under test and the helpers that speak its protocol. GoogleTest builds a new
// fixture for each test, and a test may call startServer() again to swap in a server with other
// options.
class GameServerTest : public ::testing::Test {
protected:
    // The third option is the port. With 0 the server takes a free one, which port() then reports
    // and post() connects to. No store is named here, so the players last only as long as this
    // server.
    void SetUp() override { startServer(GameServer::Options{kSalt, kDemoDir, 0, {}}); }

    // The assignment destroys the previous server before start() runs on the new one. A failed
    // ASSERT leaves just this function: called from SetUp it keeps the test body from running, but
    // called from a test body it lets the test go on.
    void startServer(GameServer::Options options) {
        server_ = std::make_unique<GameServer>(std::move(options));
        ASSERT_TRUE(server_->start());
        ASSERT_GT(server_->port(), 0);
    }

    // Each call opens a client of its own, so a connection that a fault cut does not affect the
    // next request. The result is false when no HTTP reply came, and it must be tested before it
    // is dereferenced.
    httplib::Result post(const std::string& path, const std::string& body) {
        httplib::Client client("127.0.0.1", server_->port());
        client.set_read_timeout(std::chrono::seconds(10));
        return client.Post(path.c_str(), body, "application/x-www-form-urlencoded");
    }

    // The defaults make the server create a player and send the configuration: an empty uid is
    // nobody's, and version 0 is older than any version the server accepts for its data.
    rapidjson::Document login(const std::string& uid = "", long long version = 0) {
        auto result = post(kLogin, signedBody(loginJson(uid, version)));
        EXPECT_TRUE(result);
        return parse(result ? result->body : "");
    }

    // A player's request as the game signs it: "uid", "timestamp" and `members` (JSON
    // members with a leading comma). `uid` is JSON text, so it may hold escapes.
    rapidjson::Document playerPost(const std::string& path, const std::string& uid, const std::string& members = "") {
        // `members` goes between the timestamp and the closing brace, hence its leading comma. The
        // uid 1 with ,"box_id":"7" gives {"uid":"1","timestamp":"1700000000","box_id":"7"}.
        auto result = post(path, signedBody(R"({"uid":")" + uid + R"(","timestamp":"1700000000")" + members + "}"));
        EXPECT_TRUE(result);
        return parse(result ? result->body : "");
    }
    // A new player's uid.
    std::string newPlayer() { return login()["data"]["user_info"]["uid"].GetString(); }

    // The "update_configs" of a first login.
    rapidjson::Document configs() {
        rapidjson::Document reply = login();
        rapidjson::Document out;
        // The section is copied deeply into the allocator of `out`, because `reply` and the memory
        // its values live in are gone once this function returns.
        out.CopyFrom(reply["data"]["update_configs"], out.GetAllocator());
        return out;
    }

    std::unique_ptr<GameServer> server_;
};

// --- the login reply -----------------------------------------------------------------

TEST_F(GameServerTest, SignedLoginGetsAccountAndEverySection) {
    // A platform text with a space, the unreserved marks and UTF-8 only verifies when the
    // server decodes the form exactly as the game encodes it.
    auto result = post(kLogin, signedBody(loginJson("", 0, "IOS 测试~-_.")));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    rapidjson::Document reply = parse(result->body);
    ASSERT_TRUE(reply.IsObject()) << result->body;

    EXPECT_TRUE(has(reply, "error_code", Json::Int));
    EXPECT_EQ(reply["error_code"].GetInt(), 0);
    // A reply without "error_msg" is a success. outcome() in the rules fixture depends on this: it
    // takes the presence of that member as a refusal.
    EXPECT_FALSE(reply.HasMember("error_msg"));
    // Containers are checked with ASSERT and leaves with EXPECT: the next line indexes into the
    // container, so going on without it would break the test, while a wrong leaf can be reported
    // together with others.
    ASSERT_TRUE(has(reply, "update_userInfo", Json::Object));
    ASSERT_TRUE(has(reply["update_userInfo"], "flags", Json::Object));
    EXPECT_TRUE(has(reply["update_userInfo"]["flags"], "new_mail_num", Json::Int));

    ASSERT_TRUE(has(reply, "data", Json::Object));
    const Value& data = reply["data"];
    ASSERT_TRUE(has(data, "last_update_time", Json::Int));
    // Zero has to stay free to mean a game without any configuration, which is what login() sends
    // by default. The start-up test shows that the server refuses demo data of version 0.
    EXPECT_GE(data["last_update_time"].GetInt(), 1);
    EXPECT_TRUE(has(data, "show_sign", Json::Bool));

    ASSERT_TRUE(has(data, "user_info", Json::Object));
    const Value& user = data["user_info"];
    for (const char* name : {"account", "uid", "password", "roleName"}) {
        ASSERT_TRUE(has(user, name, Json::Text));
        EXPECT_GT(user[name].GetStringLength(), 0u) << name;
    }
    EXPECT_TRUE(has(user, "updateTime", Json::Int));

    ASSERT_TRUE(has(data, "update_configs", Json::Object));
    const Value& configs = data["update_configs"];
    for (const char* section : {"userlv_config", "conquer_term_config", "enemy_config", "item_config",
                                "conquer_config", "conversation_config", "enemydesc_config", "shop_config"}) {
        EXPECT_TRUE(has(configs, section, Json::Object));
    }
    // The eight names above are present, so a count of eight also proves that no other section is
    // sent.
    EXPECT_EQ(configs.MemberCount(), 8u);
}

TEST_F(GameServerTest, HeroesHaveTheirLevelRows) {
    rapidjson::Document c = configs();
    const Value& heroes = c["userlv_config"];
    EXPECT_EQ(heroes.MemberCount(), 3u);
    // Heroes are keyed from "0", unlike their level rows, which positions() requires to start at
    // "1".
    for (int h = 0; h < 3; ++h) {
        std::string key = std::to_string(h);
        ASSERT_TRUE(has(heroes, key.c_str(), Json::Object));
        const Value& rows = heroes[key.c_str()];
        int n = positions(rows);
        // Two rows are the least for which both sides of the price rule below are met: one level
        // with a price and a top level without.
        ASSERT_GE(n, 2) << "hero " << h;
        for (int lv = 1; lv <= n; ++lv) {
            SCOPED_TRACE("hero " + key + " level " + std::to_string(lv));
            const Value& row = rows[std::to_string(lv).c_str()];
            ASSERT_TRUE(has(row, "skill", Json::Text));
            int skill = std::atoi(row["skill"].GetString());
            // Hero 0 has the skills 1 to 5, hero 1 those from 6 to 10 and hero 2 those from 11 to
            // 15. A text that is no number becomes 0 in atoi and fails the lower bound.
            EXPECT_GE(skill, 5 * h + 1);  // each hero keeps to its own five skills
            EXPECT_LE(skill, 5 * h + 5);
            // The space at the end belongs to the member's name. The lookup compares whole names,
            // so trimming it here would make the member count as missing. "recommand " and
            // "PassTalbe " are to be read in the same way.
            EXPECT_TRUE(has(row, "fight_power ", Json::Int));
            EXPECT_TRUE(has(row, "addition_score_pct", Json::Number));
            EXPECT_TRUE(has(row, "addition_gold_pct", Json::Number));
            EXPECT_TRUE(has(row, "skill_desc", Json::Text));
            EXPECT_TRUE(has(row, "lead_conquer", Json::Int));
            // Comparing the two conditions tests both directions: with five rows, levels 1 to 4
            // must have the price and level 5 must not.
            EXPECT_EQ(row.HasMember("lvup_need_gold"), lv < n) << "only the top level has no price";
            if (lv < n) {
                EXPECT_TRUE(has(row, "lvup_need_gold", Json::Int));
            }
            ASSERT_TRUE(has(row, "skill_param", Json::Array));
            ASSERT_TRUE(intArray(row["skill_param"], 2));
            EXPECT_GE(row["skill_param"][0].GetInt(), 1) << "combos needed fill the ring";
        }
    }
}

TEST_F(GameServerTest, LevelsAndBoardsMatchOneToOne) {
    rapidjson::Document c = configs();
    const Value& levels = c["conquer_term_config"];
    const Value& boards = c["conquer_config"];
    int bossCount = static_cast<int>(c["enemy_config"].MemberCount());
    int n = positions(levels);
    EXPECT_GE(n, 12);
    // Both sections have the keys "1" to "n" with the same n, so each level finds its board under
    // its own key. The loop below, and later tests that look a board up by the level's name, rely
    // on that.
    EXPECT_EQ(positions(boards), n);

    for (int p = 1; p <= n; ++p) {
        SCOPED_TRACE("level " + std::to_string(p));
        const Value& level = levels[std::to_string(p).c_str()];
        EXPECT_TRUE(has(level, "step", Json::Int));
        ASSERT_TRUE(has(level, "recommand ", Json::Text));
        EXPECT_TRUE(std::set<std::string>({"0", "1", "2"}).count(level["recommand "].GetString()));
        EXPECT_TRUE(has(level, "open", Json::Text));
        EXPECT_TRUE(has(level, "GoldNum", Json::Int));
        EXPECT_TRUE(has(level, "DiamondNum", Json::Int));
        EXPECT_TRUE(has(level, "picture", Json::Text));
        EXPECT_TRUE(has(level, "autoBossAni", Json::Int));
        // A level without this member has no boss. When it is there it counts from 0, so with
        // eight bosses the values 0 to 7 are accepted, and value 7 means the row keyed "8".
        if (level.HasMember("enemyId")) {
            ASSERT_TRUE(has(level, "enemyId", Json::Text));
            int e = std::atoi(level["enemyId"].GetString());
            EXPECT_TRUE(e >= 0 && e < bossCount) << "boss " << e;
        }

        ASSERT_TRUE(has(level, "ScoreTable", Json::Array));
        const Value& scores = level["ScoreTable"];
        ASSERT_TRUE(intArray(scores, 3));
        // The three scores must rise strictly from above zero. With 100, 100, 200 the first two
        // would be reached at the same moment, and the row is refused.
        EXPECT_TRUE(0 < scores[0].GetInt() && scores[0].GetInt() < scores[1].GetInt() &&
                    scores[1].GetInt() < scores[2].GetInt());

        ASSERT_TRUE(has(level, "PassTalbe ", Json::Array));
        const Value& goals = level["PassTalbe "];
        EXPECT_TRUE(goals.Size() >= 1 && goals.Size() <= 4) << "the goal banner shows up to four";
        // A goal is a pair: the code of what to collect, then the amount. An amount of 0 would be
        // met before the first move, so at least 1 is asked.
        for (const Value& goal : goals.GetArray()) {
            ASSERT_TRUE(intArray(goal, 2));
            EXPECT_GE(goal[1].GetInt(), 1);
        }

        ASSERT_TRUE(has(level, "TypeTable", Json::Array));
        ASSERT_GT(level["TypeTable"].Size(), 0u);
        // The table may repeat a colour, so it is reduced to its distinct codes first. The size
        // was asserted just above because an empty table would pass this loop without a single
        // comparison.
        for (int colour : intsOf(level["TypeTable"])) {
            EXPECT_TRUE(colour >= 0 && colour <= 5) << "spawn code " << colour;
        }

        const Value& board = boards[std::to_string(p).c_str()];
        // A board has 81 cells in each table, and later tests walk them as 0 to 80 with one index
        // across the tables. A shorter table would make them read past its end.
        for (const char* table : {"TableTable", "UpTable", "DownTable"}) {
            ASSERT_TRUE(has(board, table, Json::Array));
            EXPECT_TRUE(intArray(board[table], 81)) << table;
        }
        ASSERT_TRUE(has(board, "MidTable", Json::Array));
        ASSERT_EQ(board["MidTable"].Size(), 81u);
        // Here a cell is a pair of codes rather than a single one. coverageOf() reads both parts
        // without looking at the size again.
        for (const Value& cell : board["MidTable"].GetArray()) {
            EXPECT_TRUE(intArray(cell, 2));
        }
    }
}

TEST_F(GameServerTest, BossesAndTheirDescriptions) {
    rapidjson::Document c = configs();
    const Value& bosses = c["enemy_config"];
    int n = positions(bosses);
    ASSERT_GE(n, 4);
    for (int p = 1; p <= n; ++p) {
        SCOPED_TRACE("boss " + std::to_string(p));
        const Value& boss = bosses[std::to_string(p).c_str()];
        ASSERT_TRUE(has(boss, "hp", Json::Int));
        EXPECT_GT(boss["hp"].GetInt(), 0);
        EXPECT_TRUE(has(boss, "name", Json::Text));
        EXPECT_TRUE(has(boss, "picture", Json::Text));
        ASSERT_TRUE(has(boss, "desc", Json::Text));
        ASSERT_TRUE(has(boss, "skill", Json::Text));
        ASSERT_TRUE(has(boss, "skill_param", Json::Array));
        ASSERT_TRUE(intArray(boss["skill_param"], 2));
        EXPECT_GE(boss["skill_param"][0].GetInt(), 1) << "rounds that fill the anger bar";

        // The description's skill text is chosen by kind, so the skill must be the kind's.
        int kind = std::atoi(boss["desc"].GetString());
        int skill = std::atoi(boss["skill"].GetString());
        // The row is picked by kind - 1: kind 1 allows the skills 24 and 25, kind 4 those from 16
        // to 18. The range test on `kind` has to be fatal, since a kind of 0 would index in front
        // of the array.
        const std::pair<int, int> skillsOfKind[] = {{24, 25}, {21, 23}, {19, 20}, {16, 18}};
        ASSERT_TRUE(kind >= 1 && kind <= 4) << "kind " << kind;
        EXPECT_GE(skill, skillsOfKind[kind - 1].first);
        EXPECT_LE(skill, skillsOfKind[kind - 1].second);
    }

    const Value& descriptions = c["enemydesc_config"];
    // The number is fixed at four because the kinds accepted above run from 1 to 4. A fifth row
    // would belong to no boss, and a missing one would leave a kind without its text.
    EXPECT_EQ(positions(descriptions), 4) << "one description row per boss kind";
    for (const auto& row : descriptions.GetObject()) {
        ASSERT_TRUE(row.value.IsString());
        EXPECT_GT(row.value.GetStringLength(), 0u);
    }
}

TEST_F(GameServerTest, ItemCatalogueHoldsTheEighteenItemsGoldAndDiamonds) {
    rapidjson::Document c = configs();
    const Value& items = c["item_config"];
    // Twenty names in the end: the two currencies and item_1 to item_18. Comparing whole sets
    // reports an absent name as well as an additional one.
    std::set<std::string> expected = {"gold", "diamond"};
    for (int i = 1; i <= 18; ++i) {
        expected.insert("item_" + std::to_string(i));
    }
    std::set<std::string> names;
    for (const auto& row : items.GetObject()) {
        names.insert(row.name.GetString());
        SCOPED_TRACE(row.name.GetString());
        for (const char* member : {"name", "desc", "picture"}) {
            EXPECT_TRUE(has(row.value, member, Json::Text));
        }
    }
    // The game reads "item_1".."item_<count - 2>": any other member would hide an item.
    EXPECT_EQ(names, expected);
}

TEST_F(GameServerTest, StoryDialogueHasShortConversations) {
    rapidjson::Document c = configs();
    const Value& conversations = c["conversation_config"];
    int levels = static_cast<int>(c["conquer_term_config"].MemberCount());
    EXPECT_GE(conversations.MemberCount(), 2u);
    EXPECT_LE(conversations.MemberCount(), 3u);
    for (const auto& conversation : conversations.GetObject()) {
        SCOPED_TRACE(std::string("conversation ") + conversation.name.GetString());
        // The key of a conversation is the number of the level it belongs to. Conversations are
        // sparse, with two or three for the whole game, so their keys are held against the level
        // range and not passed to positions().
        int level = std::atoi(conversation.name.GetString());
        EXPECT_TRUE(level >= 1 && level <= levels) << "ids are level numbers";
        int lines = positions(conversation.value);
        EXPECT_GE(lines, 2);
        for (const auto& line : conversation.value.GetObject()) {
            // A line is three texts in a fixed order: the side, the speaker and the words. The
            // size and the types are asserted first because the conversions below read all three
            // places.
            ASSERT_TRUE(line.value.IsArray() && line.value.Size() == 3);
            for (const Value& part : line.value.GetArray()) {
                ASSERT_TRUE(part.IsString());
            }
            int side = std::atoi(line.value[0].GetString());
            int speaker = std::atoi(line.value[1].GetString());
            EXPECT_TRUE(side == 0 || side == 1);
            // The speaker numbers have a gap: 0 to 6 and 11 to 14 are taken, while 7 to 10 are
            // refused.
            EXPECT_TRUE((speaker >= 0 && speaker <= 6) || (speaker >= 11 && speaker <= 14)) << speaker;
            EXPECT_GT(line.value[2].GetStringLength(), 0u);
        }
    }
}

// Award contents in the game's order: gold, diamonds, then the items.
std::vector<std::string> awardContents(const Value& award) {
    // The order comes from this function and not from the order of members in the JSON. A row of
    // the diamond list that also gave gold would therefore yield "gold" first and fail the
    // caller's look at the front element.
    std::vector<std::string> out;
    EXPECT_TRUE(award.IsObject());
    if (award.HasMember("gold")) {
        EXPECT_TRUE(award["gold"].IsInt());
        out.push_back("gold");
    }
    if (award.HasMember("diamond")) {
        EXPECT_TRUE(award["diamond"].IsInt());
        out.push_back("diamond");
    }
    if (award.HasMember("item")) {
        EXPECT_TRUE(award["item"].IsArray());
        for (const Value& item : award["item"].GetArray()) {
            EXPECT_TRUE(item.IsArray() && item.Size() == 2 && item[0].IsString() && item[1].IsInt());
            std::string id = item[0].GetString();
            // The offset 5 skips "item_". The minimum keeps the pointer inside a shorter id: for
            // "abc" it is 3, the end of the text, so atoi gives 0 and the range below refuses it.
            int number = std::atoi(id.c_str() + std::min<size_t>(5, id.size()));
            // rfind with position 0 is a test for the prefix, so "my_item_3" does not pass.
            EXPECT_TRUE(id.rfind("item_", 0) == 0 && number >= 1 && number <= 18) << id;
            out.push_back(id);
        }
    }
    return out;
}

TEST_F(GameServerTest, ShopHasEveryListWithItsMembers) {
    rapidjson::Document c = configs();
    const Value& shop = c["shop_config"];
    struct Member {
        const char* name;
        Json type;
    };
    struct List {
        const char* name;
        std::vector<Member> members;
        int minimumRows;
    };
    // One table drives the checks for the five lists: the members a row needs with their types,
    // and the least number of rows. A new shop list needs an entry here and a new count below.
    const List lists[] = {
        {"package",
         {{"tag", Json::Int},
          {"cost_CNY", Json::Number},
          {"forever_limit_cnt", Json::Number},
          {"cost_diamond", Json::Int},
          {"gold", Json::Number},
          {"name", Json::Text},
          {"desc", Json::Text},
          {"icon", Json::Text},
          {"origin_cost", Json::Int},
          {"shopid", Json::Text}},
         1},
        {"item",
         {{"forever_limit_cnt", Json::Int},
          {"icon", Json::Text},
          {"cost_diamond", Json::Int},
          {"cost_CNY", Json::Number},
          {"shopid", Json::Text}},
         1},
        {"gold", {{"cost_CNY", Json::Number}, {"tag", Json::Int}, {"shopid", Json::Text}}, 1},
        {"diamond", {{"cost_CNY", Json::Number}, {"tag", Json::Int}, {"shopid", Json::Text}}, 1},
        // Row 2 is the gift package popup's.
        {"special", {{"cost_CNY", Json::Number}, {"tag", Json::Int}, {"shopid", Json::Text}}, 2},
    };
    EXPECT_EQ(shop.MemberCount(), 5u);
    for (const List& list : lists) {
        SCOPED_TRACE(list.name);
        ASSERT_TRUE(has(shop, list.name, Json::Object));
        const Value& rows = shop[list.name];
        int n = positions(rows);
        EXPECT_GE(n, list.minimumRows);
        for (int p = 1; p <= n; ++p) {
            SCOPED_TRACE("row " + std::to_string(p));
            const Value& row = rows[std::to_string(p).c_str()];
            for (const Member& member : list.members) {
                EXPECT_TRUE(has(row, member.name, member.type));
            }
            // This one is fatal, unlike the members above, since awardContents() looks members up
            // in the value and needs an object for that.
            ASSERT_TRUE(has(row, "award", Json::Object));
            std::vector<std::string> contents = awardContents(row["award"]);
            ASSERT_FALSE(contents.empty());
            // The name becomes a std::string because == between two C strings would compare their
            // addresses.
            std::string name = list.name;
            if (name == "package") {
                EXPECT_GE(contents.size(), 3u) << "a package row shows three contents";
            } else if (name == "gold" || name == "diamond") {
                EXPECT_EQ(contents.front(), name) << "the first award is what the row sells";
            } else if (name == "item") {
                EXPECT_EQ(contents.front().rfind("item_", 0), 0u);
                // One price above zero is enough, in either currency. A row with 0 diamonds and a
                // price of 6.0 passes; a row with zero for both does not.
                EXPECT_TRUE(row["cost_diamond"].GetInt() > 0 || row["cost_CNY"].GetDouble() > 0) << "priced";
            }
        }
    }
}

// --- what the demo levels exercise ---------------------------------------------------

struct Coverage {
    // The distinct codes found over the demo levels. `goals` holds the codes without their
    // amounts, and `bossKinds` the kinds of bosses that some level names, so a boss row no level
    // uses adds nothing.
    std::set<int> pieces, over, ice, edges, goals, bossKinds;
};

// Collects the codes by walking the levels and looking up each one's board and boss. It trusts the
// shapes that the tests above assert, and it indexes without looking, so data that fails those
// tests can stop this one as well.
Coverage coverageOf(const Value& configs) {
    Coverage c;
    const Value& levels = configs["conquer_term_config"];
    const Value& boards = configs["conquer_config"];
    const Value& bosses = configs["enemy_config"];
    for (const auto& level : levels.GetObject()) {
        const Value& board = boards[level.name];
        for (int code : intsOf(board["TableTable"])) {
            c.pieces.insert(code);
        }
        for (int code : intsOf(board["UpTable"])) {
            c.over.insert(code);
        }
        for (int code : intsOf(board["DownTable"])) {
            c.ice.insert(code);
        }
        for (const Value& cell : board["MidTable"].GetArray()) {
            // Both halves of a cell go into the same set. A code is therefore covered whichever
            // half it stands in.
            c.edges.insert(cell[0].GetInt());
            c.edges.insert(cell[1].GetInt());
        }
        for (const Value& goal : level.value["PassTalbe "].GetArray()) {
            c.goals.insert(goal[0].GetInt());
        }
        if (level.value.HasMember("enemyId")) {
            // The level counts bosses from 0 and the section's keys from 1: enemyId "2" leads to
            // the row "3", whose "desc" is the kind.
            int position = std::atoi(level.value["enemyId"].GetString());
            c.bossKinds.insert(std::atoi(bosses[std::to_string(position + 1).c_str()]["desc"].GetString()));
        }
    }
    return c;
}

TEST_F(GameServerTest, DemoLevelsCoverEveryBoardKind) {
    rapidjson::Document configs = this->configs();
    Coverage c = coverageOf(configs);
    auto any = [](const std::set<int>& s, auto predicate) {
        return std::any_of(s.begin(), s.end(), predicate);
    };
    auto code = [](const std::set<int>& s, int value) { return s.count(value) == 1; };
    auto special = [&](int kind) {
        // A special piece has its colour in the tens and its kind in the last digit. Kind 2
        // matches 12, 22 and so on up to 62. The bounds keep out plain codes such as 2, which have
        // the same last digit.
        return any(c.pieces, [kind](int v) { return v >= 12 && v <= 64 && v % 10 == kind; });
    };
    // The conditions are all worked out before the loop reads them, and the loop uses EXPECT, so
    // one run names every kind the levels lack instead of stopping at the first.
    const std::pair<const char*, bool> kinds[] = {
        {"over-cell pea exit marker (-4)", code(c.over, -4)},
        {"over-cell pass-through gap (-3)", code(c.over, -3)},
        {"over-cell hole (-2)", code(c.over, -2)},
        {"snow, one layer (0)", code(c.over, 0)},
        {"snow, two layers (1)", code(c.over, 1)},
        {"snow, three layers (2)", code(c.over, 2)},
        {"snow cover (3)", code(c.over, 3)},
        {"snow block (4)", code(c.over, 4)},
        {"nest (21 and up)", any(c.over, [](int v) { return v >= 21; })},
        {"egg obstacle (6)", code(c.over, 6)},
        {"venom (7)", code(c.over, 7)},
        {"small fur ball (8)", code(c.over, 8)},
        {"big fur ball (9)", code(c.over, 9)},
        {"cart (10)", code(c.over, 10)},
        {"ice, one layer (0)", code(c.ice, 0)},
        {"ice, two layers (1)", code(c.ice, 1)},
        {"ice, three layers (2)", code(c.ice, 2)},
        {"top wall (0)", code(c.edges, 0)},
        {"left wall (1)", code(c.edges, 1)},
        {"portal (2)", code(c.edges, 2)},
        {"pre-placed column special", special(2)},
        {"pre-placed row special", special(3)},
        {"pre-placed area special", special(4)},
        {"pre-placed colour bomb", code(c.pieces, 6)},
        {"coin pieces", code(c.pieces, 7)},
        {"pea pieces", code(c.pieces, 8)},
        {"egg pieces", code(c.pieces, 9)},
        {"goal: collect a colour", any(c.goals, [](int v) { return v >= 0 && v <= 5; })},
        {"goal: colour bombs (6)", code(c.goals, 6)},
        {"goal: coins (7)", code(c.goals, 7)},
        {"goal: peas (8)", code(c.goals, 8)},
        {"goal: eggs (9)", code(c.goals, 9)},
        {"goal: snow (20)", code(c.goals, 20)},
        {"goal: snow covers and blocks (23)", code(c.goals, 23)},
        {"goal: nests (25)", code(c.goals, 25)},
        {"goal: egg obstacles (26)", code(c.goals, 26)},
        {"goal: venom (27)", code(c.goals, 27)},
        {"goal: small fur balls (28)", code(c.goals, 28)},
        {"goal: big fur balls (29)", code(c.goals, 29)},
        {"goal: carts (30)", code(c.goals, 30)},
        {"goal: ice (40)", code(c.goals, 40)},
        {"goal: defeat the boss (50)", code(c.goals, 50)},
        {"boss kind 1", code(c.bossKinds, 1)},
        {"boss kind 2", code(c.bossKinds, 2)},
        {"boss kind 3", code(c.bossKinds, 3)},
        {"boss kind 4", code(c.bossKinds, 4)},
    };
    for (const auto& [name, present] : kinds) {
        EXPECT_TRUE(present) << "no demo level has " << name;
    }
}

// What a battle can count toward a goal: the elements of the board that count the goal's code
// when they go, and whether the battle makes more of them without end (new pieces of the spawn
// colours, runs of five, venom spreading, the boss's skill).
struct Supply {
    // `count` is how much the starting board yields toward one goal. It is a limit only while
    // `endless` is false; otherwise the caller ignores it.
    int count = 0;
    bool endless = false;
};

// A removed over-cell obstacle counts 20 plus its code at removal: snow of every thickness
// steps down to 0 (20), a snow block to a cover (23); a nest counts 25.
int removalGoalOfUpCode(int code) {
    if (code >= 0 && code <= 2) return 20;
    if (code == 3 || code == 4) return 23;
    if (code >= 21) return 25;
    // Codes 6 to 10 give the goals 26 to 30, so venom, 7, counts for goal 27. What remains, such
    // as the negative markers, 5, or 11 to 20, gives -1, which no goal equals.
    return code >= 6 && code <= 10 ? 20 + code : -1;
}

// Estimates what a battle can deliver for one goal code from the level's spawn colours, the
// starting board and the boss's skill. It walks the 81 cells once for the count, then decides
// whether the supply goes on without end.
Supply supplyOf(int goal, const Value& level, const Value& board, const Value& bosses) {
    Supply supply;
    const std::set<int> spawn = intsOf(level["TypeTable"]);
    const bool boss = level.HasMember("enemyId");
    // Stays 0 without a boss. Since no list passed to bossCasts contains 0, such a level gets no
    // supply from a boss skill.
    int bossSkill = 0;
    if (boss) {
        // The same step from a position counted from 0 to a key counted from 1 as in coverageOf().
        const std::string position = std::to_string(std::atoi(level["enemyId"].GetString()) + 1);
        bossSkill = std::atoi(bosses[position.c_str()]["skill"].GetString());
    }
    auto bossCasts = [&](std::initializer_list<int> ids) {
        return std::find(ids.begin(), ids.end(), bossSkill) != ids.end();
    };
    for (int k = 0; k < 81; ++k) {
        const int piece = board["TableTable"][k].GetInt();
        const int up = board["UpTable"][k].GetInt();
        const int ice = board["DownTable"][k].GetInt();
        // Code 12 gives 12 / 10 - 1 = 0 and code 64 gives 5. Codes below 12 stand for themselves,
        // so a colour bomb stays 6 and an empty cell stays -1, which matches no goal.
        const int colour = piece >= 12 ? piece / 10 - 1 : piece;  // a special shows its colour
        if (goal <= 9 && colour == goal) ++supply.count;
        // A nest's code holds its eggs above 20: 23 adds 3 toward the egg goal. The nest itself
        // counts once for goal 25, through the removal rule below.
        if (goal == 9 && up >= 21) supply.count += up - 20;  // a nest's eggs
        // A big fur ball is counted here once toward goal 28, and the removal rule counts the same
        // cell for goal 29. The two goals never share one call, so nothing is added twice.
        if (goal == 28 && up == 9) ++supply.count;           // a big fur ball leaves small ones
        if (goal >= 20 && goal < 40 && removalGoalOfUpCode(up) == goal) ++supply.count;
        // An ice cell counts once, however many layers it has. The result may thus be lower than
        // what the layers could give, but the caller's comparison stays on the strict side.
        if (goal == 40 && ice >= 0) ++supply.count;
    }
    // With spawn colours 0, 1 and 3, goal 3 is endless while goal 4 has just the pieces on the
    // board. Snow, ice and nests are in none of these terms, so for them the board has to hold the
    // full amount. Goal 27 needs venom to begin with or a boss that casts it, and goal 50 needs a
    // boss.
    supply.endless = (goal <= 9 && spawn.count(goal) == 1) ||
                     (goal == 6 && !spawn.empty()) ||                         // runs of five
                     goal == 8 ||                                             // the pea rule
                     (goal == 27 && (supply.count > 0 || bossCasts({19, 20}))) ||  // venom spreads
                     (goal == 28 && bossCasts({21, 22})) || (goal == 29 && bossCasts({23})) ||
                     (goal == 30 && bossCasts({16, 17, 18})) || (goal == 50 && boss);
    return supply;
}

TEST_F(GameServerTest, EveryGoalCanBeReachedOnItsBoard) {
    rapidjson::Document configs = this->configs();
    const Value& levels = configs["conquer_term_config"];
    for (const auto& level : levels.GetObject()) {
        SCOPED_TRACE(std::string("level ") + level.name.GetString());
        const Value& board = configs["conquer_config"][level.name];
        for (const Value& goal : level.value["PassTalbe "].GetArray()) {
            const int code = goal[0].GetInt();
            const int target = goal[1].GetInt();
            const Supply supply = supplyOf(code, level.value, board, configs["enemy_config"]);
            // Two checks with one cause each: this one fails when the level cannot produce the
            // code at all, the next also when it produces too little. Nine eggs asked with six on
            // the board fails the second alone.
            EXPECT_TRUE(supply.endless || supply.count > 0) << "goal " << code << " is no code this level can produce";
            EXPECT_TRUE(supply.endless || supply.count >= target)
                << "goal " << code << " asks " << target << " and the board holds " << supply.count;
        }

        // Covers and fur balls sit over a piece; every other over-cell code stands alone.
        for (int k = 0; k < 81; ++k) {
            int up = board["UpTable"][k].GetInt();
            int piece = board["TableTable"][k].GetInt();
            bool covering = up == 3 || up == 8 || up == 9 || up == 10;
            if (up != -1) {
                // The equality works both ways. A cover, 3, over an empty cell fails, and so does
                // a snow block, 4, in a cell that has a piece. Cells with -1 have no over-cell
                // element and are left out.
                EXPECT_EQ(piece != -1, covering) << "cell " << k << " over-cell " << up << " piece " << piece;
            }
            if (board["DownTable"][k].GetInt() != -1) {
                EXPECT_NE(piece, -1) << "ice at cell " << k << " has no piece to break it";
            }
        }
    }
}

// The battle panel takes the boss at position enemyId counting from 0 and the boss
// description the one before it; the demo bosses come in identical pairs so that both
// readings meet the same boss.
TEST_F(GameServerTest, BothBossCountingsMeetTheSameBoss) {
    rapidjson::Document configs = this->configs();
    const Value& bosses = configs["enemy_config"];
    for (const auto& level : configs["conquer_term_config"].GetObject()) {
        if (!level.value.HasMember("enemyId")) {
            continue;
        }
        SCOPED_TRACE(std::string("level ") + level.name.GetString());
        int e = std::atoi(level.value["enemyId"].GetString());
        // For enemyId "3" the two readings are the rows "4" and "3". An enemyId of 0 would ask for
        // a row "0", which a section counted from 1 does not have, so a boss level has to use 1 or
        // more.
        std::string fromZero = std::to_string(e + 1);
        std::string fromOne = std::to_string(e);
        ASSERT_TRUE(bosses.HasMember(fromZero.c_str()));
        ASSERT_TRUE(bosses.HasMember(fromOne.c_str()));
        // rapidjson compares objects by their members and not by their order, so the pair may list
        // its members differently and still match.
        EXPECT_TRUE(bosses[fromZero.c_str()] == bosses[fromOne.c_str()]);
    }
}

// --- players and configuration versions -------------------------------------------

TEST_F(GameServerTest, KnownPlayerKeepsTheAccountAndUpToDateGameGetsNoConfiguration) {
    rapidjson::Document first = login();
    // A reference into `first`, which therefore has to stay alive until the last comparison.
    const Value& user = first["data"]["user_info"];
    std::string uid = user["uid"].GetString();
    int version = first["data"]["last_update_time"].GetInt();

    // Sending back the very version the server named stands for a game that is up to date. The
    // account is still in the reply; the configuration alone is left out.
    rapidjson::Document again = login(uid, version);
    ASSERT_TRUE(again.IsObject());
    EXPECT_TRUE(again["data"]["user_info"] == user);
    EXPECT_FALSE(again["data"].HasMember("update_configs"));
    EXPECT_EQ(again["data"]["last_update_time"].GetInt(), version);

    // One below the current version is the closest older one. It cannot drop below 0, since the
    // version is at least 1.
    rapidjson::Document stale = login(uid, version - 1);
    EXPECT_TRUE(stale["data"].HasMember("update_configs")) << "an older version gets the configuration";
    EXPECT_EQ(std::string(stale["data"]["user_info"]["uid"].GetString()), uid);
}

TEST_F(GameServerTest, UnknownUidGetsANewPlayer) {
    std::string first = login()["data"]["user_info"]["uid"].GetString();
    std::string second = login()["data"]["user_info"]["uid"].GetString();
    // An unknown uid is not an error at login: the server answers with a new player of another
    // uid. Requests for a player's data are stricter, as the next test shows.
    std::string stranger = login("not-a-player")["data"]["user_info"]["uid"].GetString();
    EXPECT_NE(first, second);
    EXPECT_NE(stranger, "not-a-player");
    EXPECT_NE(stranger, first);
    EXPECT_NE(stranger, second);
    // The whole text names the player: a uid cut short at a NUL is another uid.
    std::string cut = login(first + "\\u0000x")["data"]["user_info"]["uid"].GetString();
    EXPECT_NE(cut, first);
}

TEST_F(GameServerTest, PlayerRequestsNeedTheWholeUidOfAKnownPlayer) {
    const std::string uid = newPlayer();
    struct Case {
        const char* name;
        std::string uid;
        int code;
    };
    // The longer texts begin with the valid uid, so a comparison by prefix, or one that ends at a
    // NUL, would accept them. All three refusals carry the same code.
    const Case cases[] = {
        {"the player", uid, 0},
        {"the uid and a NUL", uid + "\\u0000x", GameServer::kUnknownPlayer},
        {"the uid and more", uid + "0", GameServer::kUnknownPlayer},
        {"empty", "", GameServer::kUnknownPlayer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rapidjson::Document reply = playerPost("/api/sign/info", c.uid);
        ASSERT_TRUE(has(reply, "error_code", Json::Int));
        EXPECT_EQ(reply["error_code"].GetInt(), c.code);
        // "data" has to be there exactly when the request succeeded; a refusal that still carried
        // data would fail here.
        EXPECT_EQ(reply.HasMember("data"), c.code == 0);
    }
}

// --- the meta-game rules ----------------------------------------------------------

// The server on a clock of its own, with one player.
class GameServerRulesTest : public GameServerTest {
protected:
    // 2026-12-27 12:00 UTC.
    static constexpr int64_t kDay27 = 1'798'372'800;

    // Takes the place of the base SetUp and does not call it, so one server is started, already on
    // the test's clock. The player is made last because that needs the server to be answering.
    void SetUp() override {
        GameServer::Options options{kSalt, kDemoDir, 0, {}};
        options.clock = [this] { return clock_.load(); };
        startServer(std::move(options));
        uid_ = newPlayer();
    }

    rapidjson::Document ask(const std::string& path, const std::string& members = "") {
        return playerPost(path, uid_, members);
    }
    // "ok", or the refusal's text.
    std::string outcome(const std::string& path, const std::string& members = "") {
        rapidjson::Document reply = ask(path, members);
        // "error_msg" is looked at first, so a refusal is reported as its text even if other
        // members came with it. A test can then compare one string for success and refusal alike.
        if (reply.HasMember("error_msg")) return reply["error_msg"].GetString();
        return reply.HasMember("data") ? "ok" : "no reply";
    }
    // Builds the extra members for playerPost(), hence the leading comma. All three counts are
    // always sent, so a report cannot leave one of them as it was.
    static std::string keyReport(int gold, int silver, int scrolls) {
        return R"(,"boxkeys":{"goldkey_num":)" + std::to_string(gold) + R"(,"silverkey_num":)" +
               std::to_string(silver) + R"(,"scroll_num":)" + std::to_string(scrolls) + "}";
    }
    // A report replaces the server's counts instead of adding to them: in the test of the int
    // bound, a report of 0 and 0 after very large counts leaves no key.
    void reportKeys(int gold, int silver, int scrolls) {
        ASSERT_EQ(outcome("/api/charactor/refresh", keyReport(gold, silver, scrolls)), "ok");
    }
    // The chest number travels as a text, which the server insists on. In the tests, chests 7 to 9
    // take gold keys, 5 is the centre, and the others take silver.
    std::string open(int box) { return outcome("/api/box/open_box", R"(,"box_id":")" + std::to_string(box) + R"(")"); }
    // The slots 1-9 as the list gives them, "1" opened.
    std::string slots() {
        rapidjson::Document reply = ask("/api/box/info");
        // A missing list gives a text that no row of digits can equal, so the caller's comparison
        // fails and shows why.
        if (!has(reply, "data", Json::Object) || !has(reply["data"], "boxes", Json::Object)) return "no list";
        std::string out;
        for (const auto& slot : reply["data"]["boxes"].GetObject()) out += std::to_string(slot.value.GetInt());
        return out;
    }

    // Atomic because the server reads it while handling requests on its own thread, and the test
    // moves it between requests.
    std::atomic<int64_t> clock_{kDay27};
    std::string uid_;
};

TEST_F(GameServerRulesTest, AnOuterChestNeedsAKeyOfItsKindAndTheCentreRenewsTheSet) {
    // Asking for the list also starts the countdown of the set, so it happens before anything that
    // depends on the remaining time.
    ASSERT_EQ(slots(), "000000000");
    struct Step {
        const char* name;
        std::function<std::string()> act;
        std::string outcome;
    };
    // The actions are stored as functions because each depends on the keys and chests left by
    // those before it. Calling them while the table is built would be too early: the loop runs
    // them one by one in this order.
    const Step steps[] = {
        {"silver chest, no key reported", [&] { return open(1); }, "您的银钥匙不足"},
        {"gold chest, no key reported", [&] { return open(7); }, "您的金钥匙不足"},
        {"keys reported: 1 gold, 5 silver", [&] { reportKeys(1, 5, 0); return std::string("ok"); }, "ok"},
        {"gold chest", [&] { return open(7); }, "ok"},
        {"second gold chest: the key is spent", [&] { return open(8); }, "您的金钥匙不足"},
        {"a silver chest does not take a gold key", [&] { return open(1); }, "ok"},
        {"the centre before the others", [&] { return open(5); }, "请先打开其他宝箱"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        EXPECT_EQ(step.act(), step.outcome);
    }
    // The set still has four silver and two gold chests closed besides the centre, so these keys
    // are used up exactly by the six openings that follow.
    reportKeys(2, 4, 0);
    for (int box : {2, 3, 4, 6, 8, 9}) EXPECT_EQ(open(box), "ok") << box;
    // No silver key is left at this point, so the answer also shows that an opened chest is
    // recognised before the keys are counted.
    EXPECT_EQ(open(1), "宝箱已打开");
    EXPECT_EQ(slots(), "111101111");
    // The centre's gold key counts: it opens a gold chest of the renewed set.
    EXPECT_EQ(open(5), "ok");
    EXPECT_EQ(slots(), "000000000");
    // The clock has not moved since the centre was opened, so the new set shows the whole hour.
    EXPECT_EQ(ask("/api/box/info")["data"]["refresh_time_remain"].GetInt(), 3600);
    // All reported gold keys are spent, so the one that opens this chest comes from the centre.
    // The refusal of the next gold chest shows that it was a single key.
    EXPECT_EQ(open(9), "ok");
    EXPECT_EQ(open(7), "您的金钥匙不足");
}

TEST_F(GameServerRulesTest, TheRenewalNeedsTheCountdownOrAScroll) {
    ASSERT_EQ(slots(), "000000000");  // the countdown starts with the first list
    reportKeys(0, 1, 0);
    ASSERT_EQ(open(1), "ok");
    const struct {
        // Times count from the first list and not from the previous case. The scroll renews the
        // set at 10 seconds, so its hour is over at 3610 and the last case, at 3620, needs no
        // scroll.
        const char* name;
        int64_t later;  // seconds after the first list
        int scrolls;    // reported before the renewal; -1 none
        std::string outcome;
    } cases[] = {
        {"countdown runs, no scroll", 10, -1, "刷新冷却时间未到"},
        {"countdown runs, a scroll", 10, 1, "ok"},
        {"the scroll is spent", 20, -1, "刷新冷却时间未到"},
        {"countdown over: free", 20 + 3600, -1, "ok"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clock_ = kDay27 + c.later;
        // The cases with -1 must not report at all. A report sets the scroll count itself and
        // would hide whether the server had spent the scroll.
        if (c.scrolls >= 0) reportKeys(0, 0, c.scrolls);
        EXPECT_EQ(outcome("/api/box/refresh_boxes"), c.outcome);
    }
}

TEST_F(GameServerRulesTest, TheCalendarSaysWhetherTodayIsSigned) {
    // An optional keeps a missing flag apart from one that is false: nullopt equals neither true
    // nor false, so either comparison below fails.
    const auto offered = [&]() -> std::optional<bool> {
        rapidjson::Document reply = ask("/api/sign/info");
        const Value& data = reply["data"];
        if (!has(data, "show_sign", Json::Bool)) return std::nullopt;
        return data["show_sign"].GetBool();
    };
    EXPECT_EQ(offered(), true);
    ASSERT_EQ(outcome("/api/sign/signin"), "ok");
    EXPECT_EQ(offered(), false);
    EXPECT_FALSE(login(uid_)["data"]["show_sign"].GetBool());
    // A day later to the second, at noon again. The player is the same, so what changes the answer
    // is the date and not a new account.
    clock_ = kDay27 + 24 * 3600;
    EXPECT_EQ(offered(), true);
    EXPECT_TRUE(login(uid_)["data"]["show_sign"].GetBool());
}

TEST_F(GameServerRulesTest, NamesThatAreNotUtf8AreRefusedAndNeverEchoed) {
    const std::string before = login(uid_)["data"]["user_info"]["roleName"].GetString();
    // Each an invalid sequence; the JSON text carries the bytes as they are.
    for (const char* name : {"\xff", "ab\xc3", "\xc0\xaf", "\xed\xa0\x80", "\xf8\x88\x80\x80\x80"}) {
        SCOPED_TRACE(name);
        // In order: a byte that UTF-8 never uses, a lead byte without its follower, an overlong
        // form of "/", an encoded surrogate, and a five-byte sequence. formEncode() carries them
        // as %XX, so they reach the server unchanged.
        EXPECT_EQ(outcome("/api/charactor/rename", R"(,"new_name":")" + std::string(name) + R"(")"), "昵称中有非法字符");
    }
    // Compared after all the refusals, so a name that was refused and stored all the same would
    // show here.
    EXPECT_EQ(login(uid_)["data"]["user_info"]["roleName"].GetString(), before);
    EXPECT_EQ(outcome("/api/charactor/rename", R"(,"new_name":"布拉莫迷")"), "ok");
    EXPECT_EQ(std::string(login(uid_)["data"]["user_info"]["roleName"].GetString()), "布拉莫迷");
}

TEST_F(GameServerRulesTest, TheKeyReportTakesCountsUpToTheIntBound) {
    constexpr int kMax = std::numeric_limits<int>::max();
    // The values are chosen so that adding the two counts in an int misleads: the largest int plus
    // 1 does not fit, and -1 + 1 is 0 although there is a silver key. The last case shows that the
    // flag can be false.
    const struct {
        const char* name;
        int gold;
        int silver;
        bool canOpen;
    } cases[] = {
        {"gold at the bound and a silver key", kMax, 1, true},
        {"a gold key and silver at the bound", 1, kMax, true},
        {"both at the bound", kMax, kMax, true},
        {"a silver key beside a gold count below zero", -1, 1, true},
        {"no key", 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rapidjson::Document reply = ask("/api/charactor/refresh", keyReport(c.gold, c.silver, 0));
        ASSERT_TRUE(has(reply, "data", Json::Object));
        ASSERT_TRUE(has(reply["data"], "can_open_box", Json::Bool));
        EXPECT_EQ(reply["data"]["can_open_box"].GetBool(), c.canOpen);
    }
    // The counts at the bound are the server's: a key of each kind is there to spend.
    reportKeys(kMax, 1, 0);
    EXPECT_EQ(open(7), "ok");
    EXPECT_EQ(open(1), "ok");
    EXPECT_EQ(open(2), "您的银钥匙不足");
}

TEST_F(GameServerRulesTest, AChestIsNamedByTheWholeTextOfItsSlot) {
    // Five silver keys make sure that a refusal below comes from the chest's name and not from a
    // lack of keys.
    reportKeys(0, 5, 0);
    // Most of these read as 2 in a lenient conversion: one that stops at a NUL, skips blanks, or
    // takes a sign or a leading zero. 4294967298 is 2 to the power of 32 plus 2, which cut down to
    // 32 bits is also 2.
    const struct {
        const char* name;
        std::string boxId;  // JSON
    } refused[] = {
        {"a NUL and more", R"("2\u0000x")"}, {"a NUL at the end", R"("2\u0000")"}, {"a leading zero", R"("02")"},
        {"a sign", R"("+2")"},            {"a blank before", R"(" 2")"},      {"a blank after", R"("2 ")"},
        {"past the slots", R"("10")"},    {"past the int range", R"("4294967298")"},
        {"empty", R"("")"},               {"a number, not a text", "2"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        rapidjson::Document reply = ask("/api/box/open_box", R"(,"box_id":)" + c.boxId);
        ASSERT_TRUE(has(reply, "error_code", Json::Int));
        EXPECT_EQ(reply["error_code"].GetInt(), GameServer::kMalformedRequest);
    }
    // No refusal may have opened a chest. The plain "2" then works, which shows that the slot had
    // been free to open all along.
    EXPECT_EQ(slots(), "000000000");
    EXPECT_EQ(open(2), "ok");
    EXPECT_EQ(slots(), "010000000");
}

// The progress upload as the game builds it: "info" is the level-score document as a text.
std::string progressUpload(const std::string& uid, int levels) {
    // Two writers make two layers. The score document is finished first and then written into the
    // request as a string, which escapes its quotes, so a reader has to parse twice to reach the
    // scores.
    rapidjson::StringBuffer document;
    rapidjson::Writer<rapidjson::StringBuffer> scores(document);
    scores.StartObject();
    scores.Key("info");
    scores.StartObject();
    scores.Key("levelScore");
    scores.StartArray();
    for (int level = 1; level <= levels; ++level) {
        scores.StartObject();
        for (const auto& [name, value] : {std::pair{"level", level}, {"score", 100000 + level}, {"star", 3}, {"state", 2}}) {
            // The scores differ from level to level, 100007 for level 7, so a score stored under
            // the wrong level would be noticed.
            scores.Key(name);
            scores.Int(value);
        }
        scores.EndObject();
    }
    scores.EndArray();
    scores.Key("headIndex");
    scores.Int(2);
    scores.EndObject();
    scores.EndObject();

    rapidjson::StringBuffer request;
    rapidjson::Writer<rapidjson::StringBuffer> writer(request);
    writer.StartObject();
    writer.Key("uid");
    writer.String(uid.c_str());
    writer.Key("timestamp");
    writer.String("1700000000");
    writer.Key("info");
    writer.String(document.GetString(), static_cast<rapidjson::SizeType>(document.GetSize()));
    writer.EndObject();
    return std::string(request.GetString(), request.GetSize());
}

TEST_F(GameServerRulesTest, AProgressUploadOfTwentyKilobytesIsStored) {
    // More levels than the game's 125, whose upload is some 14 KB.
    constexpr int kLevels = 200;
    const std::string body = signedBody(progressUpload(uid_, kLevels));
    // Keeps the test true to its name: should the upload become shorter, this fails instead of
    // letting a small body pass as a large one.
    ASSERT_GT(body.size(), 20u * 1024);
    auto result = post("/api/dungeon/update", body);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    rapidjson::Document reply = parse(result->body);
    ASSERT_TRUE(has(reply, "error_code", Json::Int)) << result->body;
    EXPECT_EQ(reply["error_code"].GetInt(), 0);

    // Searches the level's ranking for the player's own row. It returns 0 when there is none,
    // which cannot be mistaken for an uploaded score, as those start at 100001.
    const auto ownScore = [&](int level) {
        rapidjson::Document ranking = ask("/api/dungeon/score_rank_info", R"(,"dungeon_id":)" + std::to_string(level));
        for (const Value& row : ranking["data"]["tops"].GetArray()) {
            if (row["uid"].GetString() == uid_) return row["score"].GetInt();
        }
        return 0;
    };
    // The first and the last level together show that the long text arrived whole and was not cut
    // at some size.
    EXPECT_EQ(ownScore(1), 100001);
    EXPECT_EQ(ownScore(kLevels), 100000 + kLevels);
}

// --- refused requests and paths ----------------------------------------------------

TEST_F(GameServerTest, RefusedRequestsGetAnErrorEnvelopeWithoutData) {
    const std::string json = loginJson("", 0);
    const std::string signature = SignedForm::signature(json, kSalt);
    std::string upper = signature;
    // The signature contains hexadecimal letters, and the comparison is by exact text, so the same
    // digits in capitals have to be refused.
    std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
    struct Case {
        const char* name;
        std::string body;
        int code;
    };
    // The first five have a readable form with a wrong or absent signature. Of the malformed ones,
    // the JSON cases are signed correctly, so what refuses them is their content and not the
    // signature.
    const Case cases[] = {
        {"signed with another salt", signedBody(json, "Zz98Yy76Xx54"), GameServer::kBadSignature},
        {"no captcha", "data=" + formEncode(json), GameServer::kBadSignature},
        {"empty captcha", "data=" + formEncode(json) + "&captcha=", GameServer::kBadSignature},
        {"upper-case signature", "data=" + formEncode(json) + "&captcha=" + upper, GameServer::kBadSignature},
        {"signature of other data", "data=" + formEncode(loginJson("", 1)) + "&captcha=" + signature,
         GameServer::kBadSignature},
        {"no data", "captcha=" + signature, GameServer::kMalformedRequest},
        {"empty body", "", GameServer::kMalformedRequest},
        {"broken escape", "data=%7B%2&captcha=" + signature, GameServer::kMalformedRequest},
        {"data twice", signedBody(json) + "&data=x", GameServer::kMalformedRequest},
        {"signed text that is not JSON", signedBody("{\"uid\":"), GameServer::kMalformedRequest},
        {"signed JSON that is not an object", signedBody("[1,2]"), GameServer::kMalformedRequest},
        {"uid that is not a text", signedBody(R"({"uid":7,"last_update_time":0})"),
         GameServer::kMalformedRequest},
        {"version that is not an int", signedBody(R"({"uid":"","last_update_time":"0"})"),
         GameServer::kMalformedRequest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto result = post(kLogin, c.body);
        ASSERT_TRUE(result);
        // A refusal of this kind is still HTTP 200: the game learns of it from "error_code" in the
        // body.
        EXPECT_EQ(result->status, 200);
        rapidjson::Document reply = parse(result->body);
        ASSERT_TRUE(has(reply, "error_msg", Json::Text)) << result->body;
        EXPECT_GT(reply["error_msg"].GetStringLength(), 0u);
        ASSERT_TRUE(has(reply, "error_code", Json::Int));
        EXPECT_EQ(reply["error_code"].GetInt(), c.code);
        EXPECT_FALSE(reply.HasMember("data"));
    }
}

TEST_F(GameServerTest, ABodyPastTheLimitIsRefusedWithJsonAndALogLine) {
    const std::string login = signedBody(loginJson("", 0)) + "&pad=";
    // Fills the "pad" field so that the body is exactly `size` bytes long, which lets the test hit
    // the limit and one byte past it. `size` must not be smaller than the login itself.
    const auto padded = [&](size_t size) { return login + std::string(size - login.size(), 'x'); };
    auto atTheLimit = post(kLogin, padded(GameServer::kMaxBodyBytes));
    ASSERT_TRUE(atTheLimit);
    EXPECT_EQ(atTheLimit->status, 200);
    EXPECT_TRUE(parse(atTheLimit->body).HasMember("data")) << "a body at the limit is served";

    const std::string past = padded(GameServer::kMaxBodyBytes + 1);
    // With a declared length the server can refuse before it reads the body. A chunked body names
    // no length, so the excess shows only while reading. Both have to end in the same reply.
    const std::pair<const char*, std::function<httplib::Result()>> cases[] = {
        {"its length declared", [&] { return post(kLogin, past); }},
        {"sent in chunks",
         [&] {
             // post() hands over a finished string and so declares its length. Passing a provider
             // without a length makes the library send chunks instead.
             httplib::Client client("127.0.0.1", server_->port());
             client.set_read_timeout(std::chrono::seconds(10));
             constexpr size_t kChunk = 64 * 1024;
             return client.Post(
                 kLogin,
                 [&](size_t offset, httplib::DataSink& sink) {
                     // The provider is called again with the offset reached so far. done() ends
                     // the body; the writes before it are of 64 KB, the last one of whatever is
                     // left.
                     if (offset >= past.size()) {
                         sink.done();
                         return true;
                     }
                     return sink.write(past.data() + offset, std::min(kChunk, past.size() - offset));
                 },
                 "application/x-www-form-urlencoded");
         }},
    };
    for (const auto& [name, send] : cases) {
        SCOPED_TRACE(name);
        ::testing::internal::CaptureStderr();
        httplib::Result result = send();
        // The capture ends before the first ASSERT. One that failed earlier would return with
        // stderr still captured.
        const std::string log = ::testing::internal::GetCapturedStderr();
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 413);
        rapidjson::Document reply = parse(result->body);
        ASSERT_TRUE(has(reply, "error_code", Json::Int)) << result->body;
        EXPECT_EQ(reply["error_code"].GetInt(), GameServer::kBodyTooLarge);
        EXPECT_TRUE(has(reply, "error_msg", Json::Text));
        EXPECT_FALSE(reply.HasMember("data"));
        EXPECT_NE(log.find("POST /api/login/login -> 413 "), std::string::npos) << log;
    }
}

// Sends `request` on a connection of its own and closes the sending side, as a client that
// stops half way does; returns once the server has closed the connection, its handling done.
void sendAndStop(int port, const std::string& request) {
    // A plain socket is used because an HTTP client would send a length that matches its body, and
    // the caller needs one that does not.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(::send(fd, request.data(), request.size(), 0), static_cast<ssize_t>(request.size()));
    ::shutdown(fd, SHUT_WR);
    char buffer[4096];
    // The answer is thrown away. The loop ends when recv gives 0 for a closed connection, or a
    // negative value on an error.
    while (::recv(fd, buffer, sizeof buffer, 0) > 0) {
    }
    ::close(fd);
}

TEST_F(GameServerTest, ABodyCutShortOfItsLengthIsNotCarriedOut) {
    const std::string uid = newPlayer();
    // Whole up to the cut: a signed sign-in and a field of padding.
    const std::string body = signedBody(R"({"uid":")" + uid + R"(","timestamp":"1700000000"})") + "&pad=x";
    // The length promises 100 bytes more than are sent. What does arrive is a complete, correctly
    // signed sign-in, so nothing but the length tells the server that the request was cut.
    const std::string head = "POST /api/sign/signin HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                             "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                             std::to_string(body.size() + 100) + "\r\n\r\n";
    ::testing::internal::CaptureStderr();
    sendAndStop(server_->port(), head + body);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("POST /api/sign/signin -> 400 "), std::string::npos) << log;
    // The sign-in is allowed once a day, so its success now proves that the cut one was not
    // counted.
    EXPECT_FALSE(playerPost("/api/sign/signin", uid).HasMember("error_msg")) << "the cut request signed nobody in";
}

TEST_F(GameServerTest, EndpointIsFoundByTheEndOfThePath) {
    struct Case {
        const char* path;
        int status;
    };
    // The match has to begin at a slash: "/xapi/login/login" ends in "api/login/login" but not in
    // "/api/login/login". Paths that go on after the endpoint are unknown too, apart from a single
    // slash at the end.
    const Case cases[] = {
        {"/api/login/login", 200},  {"/game/v1/api/login/login", 200},  // a base URL with a path of its own
        {"//api/login/login", 200},  // an endpoint given with a leading slash
        {"/xapi/login/login", 404}, {"/api/login/logout", 404},        {"/api/login/login/more", 404},
        {"/api/login/login/", 200},  // a trailing slash is ignored
        {"/admin/get_conquer_config", 404},  // administration paths only with the admin option
    };
    const std::string body = signedBody(loginJson("", 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto result = post(c.path, body);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, c.status);
        rapidjson::Document reply = parse(result->body);
        ASSERT_TRUE(reply.IsObject());
        if (c.status == 200) {
            EXPECT_TRUE(reply.HasMember("data"));
        } else {
            EXPECT_TRUE(has(reply, "error_msg", Json::Text));
            // An unknown path is both a 404 and an envelope with its own code, so the game can
            // read the error in the same way as other refusals.
            EXPECT_EQ(reply["error_code"].GetInt(), GameServer::kUnknownEndpoint);
        }
    }

    httplib::Client client("127.0.0.1", server_->port());
    // The requests are sent while this table is built, one after the other on one client. The loop
    // below only looks at their results.
    const std::pair<const char*, httplib::Result> others[] = {
        {"GET", client.Get(kLogin)},
        {"PUT", client.Put(kLogin, body, "application/x-www-form-urlencoded")},
        {"DELETE", client.Delete(kLogin)},
        {"PATCH", client.Patch(kLogin, body, "application/x-www-form-urlencoded")},
        {"OPTIONS", client.Options(kLogin)},
    };
    for (const auto& [method, result] : others) {
        SCOPED_TRACE(method);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 405);
        rapidjson::Document reply = parse(result->body);
        EXPECT_TRUE(has(reply, "error_msg", Json::Text));
        ASSERT_TRUE(has(reply, "error_code", Json::Int));
        EXPECT_EQ(reply["error_code"].GetInt(), GameServer::kMethodNotAllowed);
    }
}

// --- fault controls --------------------------------------------------------------

enum class Seen { Reply, Http500, NoReply, NotJson, SignatureRefused };

// The order matters. Without a reply there is no status to read, and a reply with status 500 is
// classed before its body is parsed. A body that parses but is neither data nor a signature
// refusal is put with NotJson, so it cannot pass for a good reply.
Seen seen(const httplib::Result& result) {
    if (!result) {
        return Seen::NoReply;
    }
    if (result->status == 500) {
        return Seen::Http500;
    }
    rapidjson::Document reply = parse(result->body);
    if (reply.HasParseError()) {
        return Seen::NotJson;
    }
    if (reply.HasMember("error_code") && reply["error_code"].GetInt() == GameServer::kBadSignature) {
        return Seen::SignatureRefused;
    }
    return reply.HasMember("data") ? Seen::Reply : Seen::NotJson;
}

TEST_F(GameServerTest, EachFaultSpoilsOnlyTheRequestsItIsSetFor) {
    const std::pair<Fault, Seen> cases[] = {
        {Fault::Fail, Seen::Http500},
        {Fault::Drop, Seen::NoReply},
        {Fault::Garble, Seen::NotJson},
        {Fault::WrongSignature, Seen::SignatureRefused},
        {Fault::DropReply, Seen::NoReply},
    };
    const std::string body = signedBody(loginJson("", 0));
    for (const auto& [fault, expected] : cases) {
        SCOPED_TRACE(static_cast<int>(fault));
        // Set for two requests: both are spoiled and the third is served. That also leaves no
        // fault behind for the next row. Drop and DropReply look the same from here; the next test
        // tells them apart.
        server_->setFault(fault, 2);
        EXPECT_EQ(seen(post(kLogin, body)), expected);
        EXPECT_EQ(seen(post(kLogin, body)), expected);
        EXPECT_EQ(seen(post(kLogin, body)), Seen::Reply);
    }
}

TEST_F(GameServerTest, OnlyTheFaultsAfterProcessingCarryTheRequestOut) {
    const std::pair<Fault, bool> cases[] = {
        {Fault::Drop, false}, {Fault::Fail, false}, {Fault::WrongSignature, false},
        {Fault::Garble, true}, {Fault::DropReply, true},
    };
    for (const auto& [fault, carriedOut] : cases) {
        SCOPED_TRACE(static_cast<int>(fault));
        // The player is made before the fault is set, because making one is a request too and
        // would use up the single fault.
        const std::string uid = newPlayer();
        server_->setFault(fault, 1);
        // The result is left unread, since the fault spoils it. Whether the server acted is found
        // out by the second sign-in, which is refused only if the first was carried out.
        post("/api/sign/signin", signedBody(R"({"uid":")" + uid + R"("})"));
        rapidjson::Document again = playerPost("/api/sign/signin", uid);
        EXPECT_EQ(again.HasMember("error_msg"), carriedOut) << "a second sign-in the same day is refused";
    }
}

TEST_F(GameServerTest, FaultForAllRequestsLastsUntilCleared) {
    const std::string body = signedBody(loginJson("", 0));
    // Without a count the fault has no end, so it still holds for the third request. Setting it
    // with a count of 0 removes that fault alone.
    server_->setFault(Fault::Garble);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(seen(post(kLogin, body)), Seen::NotJson);
    }
    server_->setFault(Fault::Garble, 0);
    EXPECT_EQ(seen(post(kLogin, body)), Seen::Reply);

    server_->setFault(Fault::Fail);
    // Two faults are set at once. The drop is used up by the first request, after which the
    // lasting failure shows again, so one did not replace the other.
    server_->setFault(Fault::Drop, 1);
    EXPECT_EQ(seen(post(kLogin, body)), Seen::NoReply) << "a drop hides any other fault";
    EXPECT_EQ(seen(post(kLogin, body)), Seen::Http500);
    server_->clearFaults();
    EXPECT_EQ(seen(post(kLogin, body)), Seen::Reply);
}

TEST_F(GameServerTest, FaultsGivenInTheOptionsStartWithTheFirstRequest) {
    GameServer::Options options{kSalt, kDemoDir, 0, {}};
    options.faults.set(Fault::Fail, 1);
    // Takes the place of the server from SetUp, which had no faults. Nothing may be sent in
    // between, since the first request is the one to fail.
    startServer(std::move(options));
    const std::string body = signedBody(loginJson("", 0));
    EXPECT_EQ(seen(post(kLogin, body)), Seen::Http500);
    EXPECT_EQ(seen(post(kLogin, body)), Seen::Reply);
}

TEST_F(GameServerTest, DelayHoldsTheReplyBack) {
    const auto delay = std::chrono::milliseconds(150);
    server_->setDelay(delay, 1);
    auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ(seen(post(kLogin, signedBody(loginJson("", 0)))), Seen::Reply);
    // Only a lower bound is tested, so a slow machine cannot make this fail.
    EXPECT_GE(std::chrono::steady_clock::now() - begin, delay);
}

TEST_F(GameServerTest, StopCutsAPendingDelayShort) {
    server_->setDelay(std::chrono::seconds(30));
    // The port is read before the thread starts, because stop() sets it to 0. The reply is
    // ignored: it may be missing, as the server stops while the request waits.
    std::thread request([this, port = server_->port()] {
        httplib::Client client("127.0.0.1", port);
        client.Post(kLogin, signedBody(loginJson("", 0)), "application/x-www-form-urlencoded");
    });
    // Gives the request time to arrive and begin its delay. Without the pause, stop() might find
    // nothing pending.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    auto begin = std::chrono::steady_clock::now();
    server_->stop();
    // Ten seconds is far from the 30 of the delay and leaves room for a slow machine. It has to be
    // an EXPECT: leaving the test before join() would destroy a running thread object, which ends
    // the process.
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(10));
    request.join();
    server_->stop();  // a second stop, and the destructor's, do nothing
    EXPECT_EQ(server_->port(), 0);
}

// --- start-up ----------------------------------------------------------------------

// A copy of the demo data that a test may spoil.
class TempDataDir {
public:
    TempDataDir() {
        static int count = 0;
        // The process id and the counter give several objects, and test runs side by side, folders
        // of their own. A folder left by an earlier process with the same id is removed first.
        path_ = fs::temp_directory_path() /
                ("gameserver-test-" + std::to_string(::getpid()) + "-" + std::to_string(count++));
        fs::remove_all(path_);
        // Without the recursive option this creates the folder and copies the files directly in
        // it, not what subfolders hold.
        fs::copy(kDemoDir, path_);
    }
    // The folder goes with the object, so it has to outlive the start of a server that reads from
    // it.
    ~TempDataDir() { fs::remove_all(path_); }
    void write(const std::string& file, const std::string& text) const {
        // Replaces the whole file. The stream is a temporary, so it is flushed and closed at the
        // end of the statement, before a server reads the file.
        std::ofstream(path_ / file) << text;
    }
    void remove(const std::string& file) const { fs::remove(path_ / file); }
    std::string path() const { return path_.string(); }

private:
    fs::path path_;
};

TEST(GameServerStartTest, RefusesUnusableOptions) {
    TempDataDir broken;
    broken.write("levels.json", R"({"1": {"step": )");
    TempDataDir notObject;
    notObject.write("shop.json", "[]");
    TempDataDir versionZero;
    versionZero.write("version.json", R"({"last_update_time": 0})");
    TempDataDir missing;
    missing.remove("dialogue.json");

    // This server is kept running through the loop so that its port is taken when the "port in
    // use" case tries it.
    GameServer running(GameServer::Options{kSalt, kDemoDir, 0, {}});
    ASSERT_TRUE(running.start());
    TempDataDir notDatabase;
    notDatabase.write("players.db", std::string(4096, 'x'));
    const auto storeAt = [](const std::string& path) {
        GameServer::Options options{kSalt, kDemoDir, 0, {}};
        options.storePath = path;
        return options;
    };

    struct Case {
        const char* name;
        GameServer::Options options;
    };
    // Each case spoils one option and leaves the others usable, so the refusal can be put down to
    // that one. The folders prepared above live until the test ends.
    Case cases[] = {
        {"no salt", {"", kDemoDir, 0, {}}},
        {"short salt", {"Ab12Cd34Ef5", kDemoDir, 0, {}}},
        {"salt with punctuation", {"Ab12Cd34Ef5!", kDemoDir, 0, {}}},
        {"no data directory", {kSalt, kDemoDir + "/nowhere", 0, {}}},
        {"broken JSON file", {kSalt, broken.path(), 0, {}}},
        {"section that is not an object", {kSalt, notObject.path(), 0, {}}},
        {"version 0", {kSalt, versionZero.path(), 0, {}}},
        {"missing section file", {kSalt, missing.path(), 0, {}}},
        {"port in use", {kSalt, kDemoDir, running.port(), {}}},
        {"store that is not a database", storeAt(notDatabase.path() + "/players.db")},
        {"store in a folder that does not exist", storeAt(kDemoDir + "/nowhere/players.db")},
        {"store that is a folder", storeAt(kDemoDir)},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The options are moved out of the table, which is why the loop takes the cases by
        // non-const reference.
        GameServer server(std::move(c.options));
        EXPECT_FALSE(server.start());
        // After a failed start the port has to read 0, as it does after stop().
        EXPECT_EQ(server.port(), 0);
    }
}

TEST_F(GameServerTest, TakingEveryMailSumsItsAwardsUpToTheIntBound) {
    TempDataDir rich;
    rich.write("mails.json", R"({"mails": [)"
                             R"({"sender": "a", "title": "t", "content": "c", "create_time": "d", "type": "1",)"
                             R"( "award": {"gold": 2147483647, "diamond": 1}},)"
                             R"({"sender": "a", "title": "t", "content": "c", "create_time": "d", "type": "1",)"
                             R"( "award": {"gold": 2147483647, "diamond": 2147483647}}]})");
    startServer(GameServer::Options{kSalt, rich.path(), 0, {}});
    rapidjson::Document reply = playerPost("/api/mail/receive_all", newPlayer());
    ASSERT_TRUE(has(reply, "data", Json::Object)) << toText(reply);
    // Both sums pass the largest int: gold is twice 2147483647, and diamonds are 1 + 2147483647.
    // Each has to stay at 2147483647 instead of wrapping to a negative number.
    const Value& award = reply["data"]["award"];
    EXPECT_EQ(award["gold"].GetInt(), std::numeric_limits<int>::max());
    EXPECT_EQ(award["diamond"].GetInt(), std::numeric_limits<int>::max());
}

TEST_F(GameServerRulesTest, AStoredRenewalPastTheIntRangeCountsDownNoLess) {
    testsupport::TempDir dir;
    GameServer::Options options{kSalt, kDemoDir, 0, {}};
    options.clock = [this] { return clock_.load(); };
    options.storePath = dir / "players.db";
    // The player is written into the store directly, because no request could bring about a
    // renewal this far away.
    ServerPlayer player;
    player.uid = "123456789";
    player.account = "guest123456789";
    player.password = "0badcafe";
    player.roleName = "玩家6789";
    // Five seconds past a multiple of 2^32: an int would keep the five.
    player.chestRefreshAt = clock_.load() + (int64_t{1} << 32) + 5;
    {
        // The inner scope closes the store before the server opens the same file.
        PlayerStore store;
        std::string error;
        ASSERT_TRUE(store.open(options.storePath, error)) << error;
        ASSERT_TRUE(store.save(player, error)) << error;
    }
    startServer(options);
    // The requests from here on are those of the stored player. The one that SetUp made belonged
    // to the server just replaced.
    uid_ = player.uid;
    rapidjson::Document list = ask("/api/box/info");
    ASSERT_TRUE(has(list, "data", Json::Object)) << toText(list);
    // The remaining time is 2 to the power of 32 plus 5, or 4294967301 seconds, since the clock
    // stands still. It does not fit an int and has to be reported as the largest one.
    EXPECT_EQ(list["data"]["refresh_time_remain"].GetInt(), std::numeric_limits<int>::max());
}

TEST_F(GameServerRulesTest, AStoreKeepsThePlayersAcrossARestart) {
    testsupport::TempDir dir;
    GameServer::Options options{kSalt, kDemoDir, 0, {}};
    options.clock = [this] { return clock_.load(); };
    options.storePath = dir / "players.db";
    startServer(options);
    uid_ = newPlayer();
    // Taken before the rename. The later comparison with `renamed` shows that the rename did
    // change the account, so finding the new text after the restart means something.
    const std::string account = toText(login(uid_)["data"]["user_info"]);
    reportKeys(1, 2, 3);
    ASSERT_EQ(open(1), "ok");
    ASSERT_EQ(outcome("/api/sign/signin"), "ok");
    ASSERT_EQ(outcome("/api/mail/receive", R"(,"mail_index":0)"), "ok");
    ASSERT_EQ(outcome("/api/charactor/rename", R"(,"new_name":"布拉莫迷")"), "ok");
    // "info" is a text that holds JSON, so the quotes of the inner document carry backslashes. The
    // raw string keeps them as typed.
    const std::string scores = R"({\"info\":{\"levelScore\":[{\"level\":2,\"score\":9000}],\"headIndex\":2}})";
    ASSERT_EQ(outcome("/api/dungeon/update", R"(,"info":")" + scores + R"(")"), "ok");
    const std::string renamed = toText(login(uid_)["data"]["user_info"]);

    // Another server on the same file: the same player, as the last one left it.
    server_->stop();
    // The options are copied into each call, so the same store path and clock serve the second
    // server. The first one was stopped before it, which ends its use of the file.
    startServer(options);
    EXPECT_EQ(toText(login(uid_)["data"]["user_info"]), renamed);
    EXPECT_NE(renamed, account);
    EXPECT_FALSE(login(uid_)["data"]["show_sign"].GetBool());
    // The clock has not moved, so it is still the day of the sign-in before the restart.
    EXPECT_EQ(outcome("/api/sign/signin"), "今天已经签到过了");
    EXPECT_EQ(slots(), "100000000");
    // Two silver keys were reported and one was spent before the restart. Exactly one is left:
    // this chest opens and the next is refused.
    EXPECT_EQ(open(2), "ok");  // the second silver key
    EXPECT_EQ(open(3), "您的银钥匙不足");
    rapidjson::Document mails = ask("/api/mail/info");
    // One of three mails was received before the restart, so two are new and one is old. The flag
    // in the envelope has to agree with the list.
    EXPECT_EQ(mails["data"]["new_mails"].Size(), 2u);
    EXPECT_EQ(mails["data"]["old_mails"].Size(), 1u);
    EXPECT_EQ(mails["update_userInfo"]["flags"]["new_mail_num"].GetInt(), 2);
    rapidjson::Document ranking = ask("/api/dungeon/score_rank_info", R"(,"dungeon_id":2)");
    std::string own;
    for (const Value& row : ranking["data"]["tops"].GetArray()) {
        if (row["uid"].GetString() == uid_) own = toText(row);
    }
    // The row is compared as text, so the order of its members counts as well as their values. It
    // brings together the new name, the head and the score from the upload.
    EXPECT_EQ(own, R"({"uid":")" + uid_ + R"(","userName":"布拉莫迷","headIndex":2,"score":9000})");
    // A new player still gets a uid of their own.
    EXPECT_NE(newPlayer(), uid_);

    // Without the store the next server knows nobody.
    server_->stop();
    options.storePath.clear();
    startServer(options);
    // With the path cleared the players are not read from the file. The uid is unknown, and the
    // login answers with a new player.
    EXPECT_NE(std::string(login(uid_)["data"]["user_info"]["uid"].GetString()), uid_);
}

TEST(GameServerStartTest, ServesAgainAfterStopAndRefusesASecondStart) {
    GameServer server(GameServer::Options{kSalt, kDemoDir, 0, {}});
    ASSERT_TRUE(server.start());
    // The refused second start must leave the running server as it was, and the stop() and start()
    // after it have to work normally.
    EXPECT_FALSE(server.start()) << "already running";
    server.stop();
    ASSERT_TRUE(server.start());
    // The port is asked for after the second start, since a free port is chosen anew and may
    // differ from the first.
    httplib::Client client("127.0.0.1", server.port());
    auto result = client.Post(kLogin, signedBody(loginJson("", 0)), "application/x-www-form-urlencoded");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
}

}  // namespace
