// XML property lists and the values they hold.
#include "engine/io/PropertyList.h"

#include <gtest/gtest.h>

#include <string>

#include "support/GameTest.h"

using eng::PropertyList;
using eng::Value;
using eng::ValueMap;
using eng::ValueVector;

namespace {

class PropertyListTest : public testsupport::GameTest {
protected:
    std::string assetRoot() const override { return BULAMO_TEST_FIXTURES "/media"; }
};

TEST_F(PropertyListTest, AFileReadAsAListOfMapsGivesTheChannelOfEachElement) {
    const Value root = PropertyList::readFile("res://gs.xml");
    ASSERT_EQ(root.getType(), Value::Type::Vector);
    const ValueVector& elements = root.asValueVector();
    ASSERT_EQ(elements.size(), 2u);
    // Stored as a number here and as text in the second element; asInt reads both, so callers need
    // not know how the file spells it.
    EXPECT_EQ(elements[0]["channel_Id"].asInt(), 1001);
    EXPECT_EQ(elements[0]["name"].asString(), "first");
    // Written as text, the channel still reads as its number.
    EXPECT_EQ(elements[1]["channel_Id"].getType(), Value::Type::String);
    EXPECT_EQ(elements[1]["channel_Id"].asInt(), 2002);
    // A key that is not there gives a null value rather than an error.
    EXPECT_TRUE(elements[1]["name"].isNull());
}

TEST_F(PropertyListTest, EveryKindOfValueIsRead) {
    const Value root = PropertyList::parse(R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<!-- settings -->
<dict>
    <key>text</key><string> a &lt;b&gt; &amp; &quot;c&quot; &apos;d&apos; &#65;&#x4e2d; <![CDATA[<raw & kept>]]> </string>
    <key>empty</key><string/>
    <key>count</key><integer> -42 </integer>
    <key>big</key><integer>9007199254740993</integer>
    <key>ratio</key><real>2.5e-1</real>
    <key>yes</key><true/>
    <key>no</key><false></false>
    <key>when</key><date>2026-12-27T00:00:00Z</date>
    <key>blob</key><data>
        AAEC
        AwQ=
    </data>
    <key>list</key><array><integer>1</integer><array/><dict/><string>x</string></array>
    <key>nested</key><dict><key>inner</key><dict><key>deep</key><real>1</real></dict></dict>
    <key>count</key><integer>7</integer>
</dict>
</plist>)",
                                           "inline");
    ASSERT_EQ(root.getType(), Value::Type::Map);
    // Spaces around the text are kept. Entities are replaced, &#65; is "A", &#x4e2d; becomes the
    // three UTF-8 bytes e4 b8 ad, and the CDATA part is taken as it stands, with its < and &
    // untouched.
    EXPECT_EQ(root["text"].asString(), " a <b> & \"c\" 'd' A\xe4\xb8\xad <raw & kept> ");
    EXPECT_EQ(root["empty"], Value(""));
    // The earlier " -42 " must be readable too, spaces included, since one bad integer would make
    // the whole result null.
    EXPECT_EQ(root["count"], Value(7)) << "a repeated key: the last one wins";
    // This is 2^53 + 1, which a double cannot hold, so an integer must not pass through a double
    // on its way.
    EXPECT_EQ(root["big"].asInt64(), 9007199254740993);
    EXPECT_EQ(root["ratio"], Value(0.25));
    EXPECT_EQ(root["yes"], Value(true));
    EXPECT_EQ(root["no"], Value(false));
    EXPECT_EQ(root["when"], Value("2026-12-27T00:00:00Z"));
    // The data stays base64 text; only the line breaks and the indentation are taken out. The date
    // above is kept as text in the same way.
    EXPECT_EQ(root["blob"], Value("AAECAwQ="));
    EXPECT_EQ(root["list"], Value(ValueVector{1, ValueVector{}, ValueMap{}, "x"}));
    EXPECT_EQ(root["nested"]["inner"]["deep"].asDouble(), 1.0);
    // The text has 12 keys, but "count" occurs twice and takes one place.
    EXPECT_EQ(root.asValueMap().size(), 11u);
}

TEST_F(PropertyListTest, MalformedTextGivesNullAndALogLineWithSourceAndLine) {
    const struct {
        const char* text;
        const char* logPart;
    } cases[] = {
        {"", "no <plist>"},
        {"plain text", "text before <plist>"},
        {"<dict></dict>", "is not <plist>"},
        {"<plist/>", "empty <plist>"},
        {"<plist></plist>", "empty <plist>"},
        {"<plist><dict>", "unterminated <dict>"},
        {"<plist><string>abc</plist>", "</plist> closes <string>"},
        {"<plist><dict><key>a</key></dict></plist>", "without a value"},
        {"<plist><dict><string>a</string></dict></plist>", "expects a <key>"},
        {"<plist><dict>stray<key>a</key><true/></dict></plist>", "text in <dict>"},
        {"<plist><integer>12x</integer></plist>", "bad integer \"12x\""},
        {"<plist><integer>99999999999999999999</integer></plist>", "bad integer"},
        {"<plist><integer></integer></plist>", "bad integer"},
        {"<plist><real>one</real></plist>", "bad real"},
        {"<plist><true>yes</true></plist>", "<true> holds text"},
        {"<plist><key>a</key></plist>", "unexpected <key>"},
        {"<plist><number>1</number></plist>", "unexpected <number>"},
        {"<plist><string>a<b/></string></plist>", "<string> holds an element"},
        {"<plist><string>&nbsp;</string></plist>", "unknown entity"},
        {"<plist><string>&#0;</string></plist>", "bad character reference"},
        {"<plist><string>&#xD800;</string></plist>", "bad character reference"},
        {"<plist><string>a &amp b</string></plist>", "bad character reference"},
        {"<plist><string><![CDATA[open</string></plist>", "unterminated CDATA"},
        {"<plist><!-- open <true/></plist>", "unterminated comment"},
        {"<plist version=\"1.0><true/></plist>", "unterminated attribute"},
        {"<plist><true/><false/></plist>", "more than one value"},
        {"<plist><true/></plist>trailing", "text after </plist>"},
        {"<plist><true/></plist><plist><true/></plist>", "text after </plist>"},
        {"<plist>\n<array>\n<integer>x</integer></array></plist>", "(line 3)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const size_t before = log().lines().size();
        // One fault anywhere makes the whole result null; values read before it are not handed
        // out.
        EXPECT_TRUE(PropertyList::parse(c.text, "cases.plist").isNull());
        // Exactly one line per text: the parser stops at the first fault and does not report those
        // that follow from it.
        ASSERT_EQ(log().lines().size(), before + 1);
        const std::string& line = log().lines().back();
        EXPECT_NE(line.find("bad property list cases.plist"), std::string::npos) << line;
        EXPECT_NE(line.find(c.logPart), std::string::npos) << line;
    }
}

TEST_F(PropertyListTest, HostileNestingAndMissingFilesAreRefusedWithoutACrash) {
    std::string deep = "<plist>";
    // The arrays are never closed, yet the message must be about depth and not about an
    // unterminated element. The limit is thus met on the way down, before nesting like this could
    // use up the stack of a recursive reader.
    for (int i = 0; i < 100000; ++i) deep += "<array>";
    EXPECT_TRUE(PropertyList::parse(deep, "deep.plist").isNull());
    EXPECT_TRUE(logged("nested too deeply"));

    // A missing file gives null, as a malformed one does, but with a message of its own.
    EXPECT_TRUE(PropertyList::readFile("nothing.plist").isNull());
    EXPECT_TRUE(logged("missing property list: nothing.plist"));
}

TEST_F(PropertyListTest, ValuesConvertWherePlainAndGiveZeroOrEmptyOtherwise) {
    // Fractions are cut towards zero, so -2.75 reads as -2, and 1e300 gives 0 because no int64_t
    // can hold it. Text converts only if all of it is a number of the wanted kind: "2.5" is 2.5 as
    // a double but 0 as an integer, and " 5" fails on its leading space. Lists give zero, false or
    // empty text.
    const struct {
        Value value;
        bool asBool;
        int64_t asInt;
        double asDouble;
        const char* asString;
    } cases[] = {
        {Value(), false, 0, 0, ""},
        {Value(true), true, 1, 1, "true"},
        {Value(-7), true, -7, -7, "-7"},
        {Value(2.75), true, 2, 2.75, "2.75"},
        {Value(-2.75), true, -2, -2.75, "-2.75"},
        {Value(0.1), true, 0, 0.1, "0.1"},
        {Value(1e300), true, 0, 1e300, "1e+300"},
        {Value("1001"), true, 1001, 1001, "1001"},
        {Value("+5"), true, 5, 5, "+5"},
        {Value("2.5"), true, 0, 2.5, "2.5"},
        {Value("true"), true, 0, 0, "true"},
        {Value("0"), false, 0, 0, "0"},
        {Value(" 5"), false, 0, 0, " 5"},
        {Value("abc"), false, 0, 0, "abc"},
        {Value(ValueVector{1}), false, 0, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asString);
        EXPECT_EQ(c.value.asBool(), c.asBool);
        EXPECT_EQ(c.value.asInt64(), c.asInt);
        EXPECT_EQ(c.value.asDouble(), c.asDouble);
        EXPECT_EQ(c.value.asString(), c.asString);
    }
    // 2^40 is 1099511627776, far above the 2147483647 that a 32-bit int can hold. The narrow read
    // gives 0, while asInt64 returns the full value.
    EXPECT_EQ(Value(int64_t{1} << 40).asInt(), 0) << "out of the range of int";
    EXPECT_EQ(Value(int64_t{1} << 40).asInt64(), int64_t{1} << 40);
    // Asking for the wrong kind gives an empty map, and a key looked up in something that is not a
    // map gives null, so chained lookups such as root["a"]["b"] need no check at each level.
    EXPECT_TRUE(Value(7).asValueMap().empty());
    EXPECT_TRUE(Value("x")["key"].isNull());
}

}  // namespace
