/*
 * Builds requests the way the protocol does and compares the finished texts, so the order of the
 * members counts as well as their values. The player's uid and stamina time and the fixed clock
 * are the inputs; createOther() writes the envelope from them and changeJsonSTR() turns the
 * document into text.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>

#include "Data/ParseData.h"
#include "Data/UserData.h"
#include "engine/core/WallClock.h"
#include "support/GameTest.h"

namespace {

class ParseDataTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        user = UserData::getInstance();
    }
    // A request as the protocol builds it: the envelope first, then its own members.
    static std::string request(int level) {
        // createOther() has to run before "dungeon_id" is added, since the expected texts begin
        // with the uid.
        ParseData* envelope = ParseData::getInstance();
        rapidjson::Document document;
        document.SetObject();
        envelope->createOther(document, document.GetAllocator());
        document.AddMember("dungeon_id", level, document.GetAllocator());
        return envelope->changeJsonSTR(document);
    }

    UserData* user = nullptr;
};

TEST_F(ParseDataTest, EveryRequestStartsWithTheUidAndTheSecondsAsTexts) {
    // The timestamp is the later of the clock and loveTime: with loveTime 3600 seconds ahead,
    // loveTime is sent; with it 10 seconds behind, the clock is. The quote in the uid has to come
    // out escaped. 4102444800 is above 2147483647, so a signed 32-bit value could not hold it.
    const struct {
        const char* name;
        std::string uid;
        int64_t clock;
        int64_t loveTime;
        std::string expected;
    } cases[] = {
        {"before the player id is known", "", kStartTime, 0,
         R"({"uid":"","timestamp":")" + std::to_string(kStartTime) + R"(","dungeon_id":3})"},
        {"the player id", "u\"42", kStartTime, kStartTime - 10,
         R"({"uid":"u\"42","timestamp":")" + std::to_string(kStartTime) + R"(","dungeon_id":3})"},
        {"a clock earlier than the stamina period start", "u", kStartTime, kStartTime + 3600,
         R"({"uid":"u","timestamp":")" + std::to_string(kStartTime + 3600) + R"(","dungeon_id":3})"},
        {"seconds past 32 bits", "u", 4'102'444'800, 0, R"({"uid":"u","timestamp":"4102444800","dungeon_id":3})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        user->uid = c.uid;
        user->loveTime = c.loveTime;
        eng::WallClock::instance().setFixed(c.clock);
        EXPECT_EQ(request(3), c.expected);
    }
    EXPECT_TRUE(logged("sendData________________{\"uid\""));
}

TEST_F(ParseDataTest, RequestsInTheSameSecondShareTheirTimestamp) {
    user->uid = "u";
    const std::string first = request(1);
    const std::string second = request(1);
    EXPECT_EQ(first, second);
    // One second is the smallest step that shows in the text.
    eng::WallClock::instance().advance(1);
    EXPECT_NE(request(1), first);
}

TEST_F(ParseDataTest, OnlyAnObjectGetsTheEnvelope) {
    ParseData* envelope = ParseData::getInstance();
    rapidjson::Document empty;  // null: becomes the request object
    envelope->createOther(empty, empty.GetAllocator());
    ASSERT_TRUE(empty.IsObject());
    EXPECT_TRUE(empty.HasMember("timestamp"));

    // An array cannot take members, so it must come back unchanged and the refusal be logged.
    rapidjson::Document list;
    list.SetArray();
    envelope->createOther(list, list.GetAllocator());
    EXPECT_TRUE(list.IsArray());
    EXPECT_EQ(list.Size(), 0u);
    EXPECT_TRUE(logged("not a JSON object"));
}

// A missing file reads as an empty text, and a text cut off in the middle is reported in the log.
TEST_F(ParseDataTest, TheUnusedHelpersReadFilesAndCheckTexts) {
    ParseData* data = ParseData::getInstance();
    writableDir().write("card.json", R"({"a":1})");
    EXPECT_EQ(data->getJson(writableDir() / "card.json"), R"({"a":1})");
    EXPECT_EQ(data->getJson("missing.json"), "");
    EXPECT_TRUE(logged("getJson: no file \"missing.json\""));
    data->parseCardData(R"({"a":)");
    EXPECT_TRUE(logged("parseCardData: not a JSON text"));
}

}  // namespace
