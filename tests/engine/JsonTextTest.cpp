// The JSON entry point for outside text: damaged bytes fail with a reason and never crash,
// numbers come out typed as the library types them and read back what was written bit for
// bit, and every reader of asset files refuses a damaged file with a log line.
#include "engine/io/JsonText.h"

#include <gtest/gtest.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/io/FileUtils.h"
#include "engine/media/Pictures.h"
#include "engine/media/SkeletonAnimation.h"
#include "engine/media/VideoPlayer.h"
#include "engine/ui/ScreenLoader.h"
#include "support/GameTest.h"

using eng::JsonText;

namespace {

// The value is about 1.8e-337, below the smallest denormal double (about 4.9e-324), so the nearest
// double is zero. Its digits without the leading zeros, 184467440737095516151, also exceed what 64
// bits hold.
constexpr const char* kLongTinyNumber = "0.000184467440737095516151E-333";

// Joins the copies without a separator; zero times gives an empty text.
std::string repeat(const std::string& piece, size_t times) {
    std::string out;
    for (size_t i = 0; i < times; ++i) out += piece;
    return out;
}

// Builds balanced arrays with an empty one innermost: a depth of 2 gives "[[]]". The depth passed
// is therefore exactly the number of levels open at once, which the cases at kMaxDepth and one
// past it depend on.
std::string nested(size_t depth) { return repeat("[", depth) + repeat("]", depth); }

TEST(JsonTextTest, DamagedTextFailsWithAReasonAndLeavesANullDocument) {
    using Specials = JsonText::Specials;
    // The problem is searched for inside the message, so a case can leave out the byte offset
    // where it doesn't matter. The case of 300 zeros makes 1e300 times 1e9, or 1e309, past the
    // largest double of about 1.8e308, although the digits alone would fit. The NUL case passes
    // its length of 7, because a plain C string would end at the NUL; counted from zero, that byte
    // is at offset 3.
    const struct {
        const char* name;
        std::string text;
        Specials specials;
        const char* problem;  // null: parses
    } cases[] = {
        {"a long number with a large negative exponent", kLongTinyNumber, Specials::Refused, nullptr},
        {"that number as a member", std::string(R"({"v":)") + kLongTinyNumber + "}", Specials::Refused, nullptr},
        {"that number among the specials", kLongTinyNumber, Specials::NanAndInfinity, nullptr},
        {"a number too big for a double", "[1e400]", Specials::Refused, "Number too big"},
        {"four hundred digits", repeat("9", 400), Specials::Refused, "Number too big"},
        {"three hundred digits times a billion", "[1" + repeat("0", 300) + "e9]", Specials::Refused,
         "number too big for a double at byte"},
        {"NaN refused", "NaN", Specials::Refused, "Invalid value."},
        {"Infinity refused as a member", R"({"v":Infinity})", Specials::Refused, "Invalid value."},
        {"NaNE42", "NaNE42", Specials::NanAndInfinity, "invalid number at byte"},
        {"NaN with a fraction", "[NaN.5]", Specials::NanAndInfinity, "invalid number"},
        {"Infinity with an exponent", "-Infinitye5", Specials::NanAndInfinity, "invalid number"},
        {"half a NaN", "Na", Specials::NanAndInfinity, "Invalid value."},
        {"nesting at the bound", nested(JsonText::kMaxDepth), Specials::Refused, nullptr},
        {"nesting one past the bound", nested(JsonText::kMaxDepth + 1), Specials::Refused,
         "nesting deeper than 512 at byte"},
        {"deep open brackets", repeat("[", 300'000), Specials::Refused, "nesting deeper than 512"},
        {"deep open objects", repeat(R"({"a":)", 300'000), Specials::Refused, "nesting deeper than 512"},
        {"deep balanced nesting in a member", R"({"v":)" + nested(300'000) + "}", Specials::NanAndInfinity,
         "nesting deeper than 512"},
        {"truncated", R"({"info":{"object":"CheckPoint","v":[1,2)", Specials::Refused, "at byte"},
        {"trailing bytes", R"({"v":1} x)", Specials::Refused, "The document root must not be followed by other values."},
        {"empty", "", Specials::Refused, "The document is empty."},
        {"a NUL byte", std::string("[1,\0 2]", 7), Specials::Refused, "at byte 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rapidjson::Document document;
        // A new document is null already, so without this the IsNull() check below would pass even
        // if a failed parse left the document untouched.
        document.SetObject();
        // If a failure wrote no reason, this text would stay and match none of the expected
        // problems.
        std::string error = "unset";
        const bool parsed = JsonText::parse(c.text, document, &error, c.specials);
        // For the texts that parse, only the success is checked here; the values they give are
        // compared in the tests of numbers and specials below.
        if (!c.problem) {
            EXPECT_TRUE(parsed) << error;
            continue;
        }
        EXPECT_FALSE(parsed);
        EXPECT_TRUE(document.IsNull());
        EXPECT_NE(error.find(c.problem), std::string::npos) << "error: " << error;
    }
}

// What the callers test with IsInt(), IsUint64(), IsDouble() ... is what the library's own
// parse gives; only out-of-range texts differ (nearest double, zero, or a failure).
TEST(JsonTextTest, NumbersAreTypedAsTheLibraryTypesThem) {
    // The integers stand on both sides of each type's edge: 2147483647 is the last int, 2147483648
    // needs an unsigned or a 64-bit type, and 18446744073709551615 is the last uint64. The last
    // three texts are the largest double, the smallest denormal and the smallest normal double.
    const char* texts[] = {
        "0", "-0", "7", "-7", "2147483647", "2147483648", "-2147483648", "-2147483649", "4294967295", "4294967296",
        "9223372036854775807", "9223372036854775808", "-9223372036854775808", "18446744073709551615", "0.0", "-0.0",
        "1.5", "-12.5", "1e2", "1E+2", "25e-1", "0.1", "123456789012345678", "3.141592653589793",
        "1.7976931348623157e308", "4.9e-324", "2.2250738585072014e-308",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        rapidjson::Document ours;
        rapidjson::Document library;
        ASSERT_TRUE(JsonText::parse(text, ours));
        // The full precision flag makes the library round to the nearest double. Its default
        // conversion is quicker but can be off in the last bits, which would break the bit
        // comparison below.
        library.Parse<rapidjson::kParseFullPrecisionFlag>(text);
        ASSERT_FALSE(library.HasParseError());
        EXPECT_EQ(ours.IsInt(), library.IsInt());
        EXPECT_EQ(ours.IsUint(), library.IsUint());
        EXPECT_EQ(ours.IsInt64(), library.IsInt64());
        EXPECT_EQ(ours.IsUint64(), library.IsUint64());
        EXPECT_EQ(ours.IsDouble(), library.IsDouble());
        // GetDouble() also converts integers, so one comparison serves all the texts. Comparing
        // bits tells -0.0 from 0.0, which == does not.
        EXPECT_EQ(std::bit_cast<uint64_t>(ours.GetDouble()), std::bit_cast<uint64_t>(library.GetDouble()));
    }

    // The first two texts are one past the largest uint64 and one below the smallest int64, so
    // they become doubles: -9223372036854775809 rounds to -9223372036854775808.0. The tiny ones
    // become zero and keep their sign, and the last has an exponent that itself doesn't fit in 64
    // bits.
    const struct {
        const char* text;
        double value;
    } outOfRange[] = {
        {"18446744073709551616", 18446744073709551616.0},
        {"-9223372036854775809", -9223372036854775808.0},
        {"123456789012345678901234567890", 1.2345678901234568e29},
        {kLongTinyNumber, 0.0},
        {"-1e-400", -0.0},
        {"0.0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000001",
         0.0},
        {"1e-99999999999999999999", 0.0},
    };
    for (const auto& c : outOfRange) {
        SCOPED_TRACE(c.text);
        rapidjson::Document document;
        ASSERT_TRUE(JsonText::parse(c.text, document));
        ASSERT_TRUE(document.IsDouble());
        // The bits must match because -1e-400 is expected to give -0.0, which would compare equal
        // to 0.0.
        EXPECT_EQ(std::bit_cast<uint64_t>(document.GetDouble()), std::bit_cast<uint64_t>(c.value));
    }
    // Leading zeros don't rescue a large exponent: 0.00001e400 is 1e395, still far beyond the
    // largest double. The third exponent is too long for a 64-bit integer and must not wrap round
    // to a small one.
    for (const char* tooBig : {"1e309", "-1e400", "1e99999999999999999999", "0.00001e400"}) {
        rapidjson::Document document;
        EXPECT_FALSE(JsonText::parse(tooBig, document)) << tooBig;
    }
}

TEST(JsonTextTest, SpecialsAreTheWrittenTokensOnly) {
    using Limits = std::numeric_limits<double>;
    // The short and long spellings of infinity are both taken, with or without a minus, and give
    // the same value.
    const struct {
        const char* text;
        double value;
    } accepted[] = {{"NaN", Limits::quiet_NaN()},        {"-NaN", Limits::quiet_NaN()},
                    {"Infinity", Limits::infinity()},    {"Inf", Limits::infinity()},
                    {"-Infinity", -Limits::infinity()}, {"-Inf", -Limits::infinity()}};
    for (const auto& c : accepted) {
        SCOPED_TRACE(c.text);
        rapidjson::Document document;
        ASSERT_TRUE(JsonText::parse(c.text, document, nullptr, JsonText::Specials::NanAndInfinity));
        ASSERT_TRUE(document.IsDouble());
        // NaN is unequal even to itself, so EXPECT_EQ would fail on a correct result. The sign of
        // a NaN is not checked.
        if (std::isnan(c.value)) {
            EXPECT_TRUE(std::isnan(document.GetDouble()));
        } else {
            EXPECT_EQ(document.GetDouble(), c.value);
        }
    }
    // These are near misses of the accepted tokens: lower case, a leading plus, a cut-off word,
    // and a digit, fraction or exponent after a complete token.
    for (const char* refused : {"nan", "inf", "NaN0", "Inf.0", "InfinityE1", "Infinit", "+Infinity", "-NaNe-1"}) {
        rapidjson::Document document;
        EXPECT_FALSE(JsonText::parse(refused, document, nullptr, JsonText::Specials::NanAndInfinity)) << refused;
    }
}

// The game's writers write doubles in their shortest round-trip form; reading must give the
// very bits back, floats (written as the double they widen to) included.
TEST(JsonTextTest, WrittenNumbersReadBackBitForBit) {
    // A fixed seed gives the same numbers at each run, so a mismatch can be reproduced.
    std::mt19937_64 bits(20261227);
    // These are edge values such as the smallest denormal and the largest finite double.
    // 9007199254740993.0 is 2^53 + 1, which no double holds, so the literal is already rounded to
    // 9007199254740992 before it is written. In the same way 16777217.0f below becomes 16777216.
    std::vector<double> doubles = {0.1, 1.0 / 3.0, -0.0, 5e-324, 2.2250738585072009e-308, 1.7976931348623157e308,
                                   123456789.123456789e200, 9007199254740993.0};
    std::vector<float> floats = {0.1f, -0.0f, 1e-45f, 3.4028235e38f, 16777217.0f};
    for (int i = 0; i < 20'000; ++i) {
        // Random bit patterns spread over the whole range of exponents, which evenly drawn values
        // would not. NaN and infinity are dropped because the writer, with its default flags,
        // refuses to write them.
        const double d = std::bit_cast<double>(bits());
        if (std::isfinite(d)) doubles.push_back(d);
        const float f = std::bit_cast<float>(static_cast<uint32_t>(bits()));
        if (std::isfinite(f)) floats.push_back(f);
    }
    // The floats go in last, so they form the end of the list; the check of the floats below finds
    // them by that position.
    for (float f : floats) doubles.push_back(static_cast<double>(f));

    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartArray();
    for (double d : doubles) writer.Double(d);
    // These four integers and the unsigned one after them follow the doubles in the array, which
    // makes the five extra elements expected below.
    for (int64_t i : {int64_t{0}, int64_t{-1}, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()}) {
        writer.Int64(i);
    }
    writer.Uint64(std::numeric_limits<uint64_t>::max());
    writer.EndArray();

    rapidjson::Document document;
    ASSERT_TRUE(JsonText::parse(std::string_view(buffer.GetString(), buffer.GetSize()), document));
    // A wrong size ends the test here, since the loops below index the array by the sizes of the
    // lists.
    ASSERT_EQ(document.Size(), doubles.size() + 5);
    // Counting gives one failure at the end instead of possibly thousands of lines.
    size_t mismatches = 0;
    for (size_t i = 0; i < doubles.size(); ++i) {
        if (std::bit_cast<uint64_t>(document[static_cast<rapidjson::SizeType>(i)].GetDouble()) !=
            std::bit_cast<uint64_t>(doubles[i])) {
            ++mismatches;
        }
    }
    EXPECT_EQ(mismatches, 0u);
    for (size_t i = 0; i < floats.size(); ++i) {
        // The offset is where the floats begin among the doubles: with 10 doubles of which the
        // last 3 came from floats, float 0 is element 7.
        const auto& read = document[static_cast<rapidjson::SizeType>(doubles.size() - floats.size() + i)];
        EXPECT_EQ(std::bit_cast<uint32_t>(static_cast<float>(read.GetDouble())), std::bit_cast<uint32_t>(floats[i]));
    }
    // The index of the first integer, 0. The smallest int64 is two further on, the largest three,
    // and the largest uint64 four.
    const auto tail = static_cast<rapidjson::SizeType>(doubles.size());
    EXPECT_EQ(document[tail + 2].GetInt64(), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(document[tail + 3].GetInt64(), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(document[tail + 4].GetUint64(), std::numeric_limits<uint64_t>::max());
}

// ---- the readers of asset files ----

class JsonReadersTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        eng::Pictures::reset();
        // Points the asset root at a directory below the writable one, so that a test supplies the
        // asset tree itself through asset().
        eng::FileUtils::instance().setAssetRoot(writableDir() / "assets");
    }
    void TearDown() override {
        eng::Pictures::reset();
        GameTest::TearDown();
    }
    // The name is relative to the asset root; the "assets/" prefix has to agree with the root set
    // in SetUp().
    void asset(const std::string& name, const std::string& text) const { writableDir().write("assets/" + name, text); }
};

TEST_F(JsonReadersTest, EveryAssetReaderRefusesDamagedJsonWithALogLine) {
    // The balanced objects are well-formed JSON and are refused for their depth alone; the other
    // three texts are malformed as well.
    const struct {
        const char* name;
        std::string text;
    } damaged[] = {
        {"deep open brackets", repeat("[", 300'000)},
        {"deep balanced objects", repeat(R"({"a":)", 300'000) + "1" + repeat("}", 300'000)},
        {"NaNE42", "NaNE42"},
        {"truncated", R"({"root": {"kind": "Node", "children": [)"},
    };
    for (const auto& d : damaged) {
        SCOPED_TRACE(d.name);
        // Pictures is reset in each round so that sizeOf() below has to read the manifest written
        // in this round, not answer from an earlier one.
        eng::Pictures::reset();
        asset("screen.csb", d.text);
        asset("skeleton.json", d.text);
        // The atlas and the clip exist so that the readers are not turned away by an absent file
        // before they come to the damaged JSON.
        asset("skeleton.atlas", "atlas");
        asset("pictures.json", d.text);
        asset("videos.json", d.text);
        asset("clip.mp4", "");

        EXPECT_EQ(eng::ui::ScreenLoader::createNode("screen.csb"), nullptr);
        EXPECT_TRUE(logged("screen file screen.csb: not JSON"));
        EXPECT_EQ(eng::SkeletonAnimation::create(writableDir() / "assets/skeleton.json",
                                                 writableDir() / "assets/skeleton.atlas"),
                  nullptr);
        EXPECT_TRUE(logged("bad skeleton"));
        // A damaged manifest doesn't make the size query fail: the caller gets the placeholder
        // size.
        EXPECT_EQ(eng::Pictures::instance().sizeOf("stone.png"), eng::Pictures::kPlaceholderSize);
        EXPECT_TRUE(logged("damaged picture manifest"));
        // The player is given only the clip's name and finds videos.json by itself. It is put in
        // the scene and stepped before the check, so a start that was only delayed would show too.
        eng::VideoPlayer* video = eng::VideoPlayer::create();
        scene()->addChild(video);
        video->setFileName("clip.mp4");
        video->play();
        step(2);
        EXPECT_FALSE(video->isPlaying());
        EXPECT_TRUE(logged("bad video manifest"));
        // Takes this round's player out of the scene before the next round adds its own.
        video->removeFromParent();
    }
}

}  // namespace
