/*
 * Checks the CSV and plist readers against small files written into a temporary asset directory.
 * Each test gets its own directory through assetRoot(), while searchPaths() are the application's
 * own, so files are found by the same lookup as in the game. CSV results come back as a table,
 * whereas the channel id lands in the UserData singleton and is read from there.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Data/AppDelegate.h"
#include "Data/UserData.h"
#include "Data/XmlManage.h"
#include "Data/parserCsv.h"
#include "engine/io/FileUtils.h"
#include "support/GameTest.h"
#include "support/TempDir.h"

namespace {

class ReadersTest : public testsupport::GameTest {
protected:
    // The fixture object, and with it assets_, is constructed before SetUp() runs, so the
    // directory already exists when the set-up asks for it.
    std::string assetRoot() const override { return assets_.path(); }
    std::vector<std::string> searchPaths() const override { return AppDelegate::searchPaths(); }

    static std::string plist(const std::string& body) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" + body + "\n</plist>\n";
    }
    static int channel() { return UserData::getInstance()->channelId; }

    testsupport::TempDir assets_;
};

using Rows = parserCsv::Table;

TEST_F(ReadersTest, CsvRowsAreWholeLines) {
    struct Case {
        const char* name;
        const char* content;
        Rows rows;
    };
    // Each row holds one cell with the whole line, commas included. A final line end closes the
    // last line without opening another, so the first case gives three rows, not four.
    const Case cases[] = {
        {"three lines, the last empty", "level,step\nsecond\n\n", {{"level,step"}, {"second"}, {""}}},
        {"carriage returns", "one\r\ntwo\r\n", {{"one"}, {"two"}}},
        {"no final line end", "alone", {{"alone"}}},
        {"empty", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        assets_.write("CSV/table.csv", c.content);
        parserCsv reader;
        EXPECT_EQ(reader.getFileName("table.csv"), c.rows);
    }
}

TEST_F(ReadersTest, CsvMissingFileGivesAnEmptyTableAndDropsTheLastOne) {
    assets_.write("CSV/table.csv", "a\nb\n");
    parserCsv reader;
    ASSERT_EQ(reader.getFileName("table.csv").size(), 2u);
    EXPECT_TRUE(reader.getFileName("missing.csv").empty());
    EXPECT_TRUE(logged("missing.csv"));
    EXPECT_TRUE(reader.getFileName(nullptr).empty());
}

TEST_F(ReadersTest, TrimStringDropsOneLineEndAndOneCarriageReturn) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Position does not matter: "a\rb\r" loses both carriage returns, "a\r\r\r" loses two of
    // three, and "a\nb\nc" loses only its first line feed.
    const Case cases[] = {
        {"plain", "plain"}, {"line\r", "line"},   {"\nline", "line"},
        {"a\rb\r", "ab"},   {"a\r\r\r", "a\r"}, {"a\nb\nc", "ab\nc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(parserCsv::TrimString(c.in), c.out);
    }
}

TEST_F(ReadersTest, ChannelIdTakesTheLastEntryThatHasOne) {
    // Entries 1 and 3 carry an id, one as integer and one as string, and the later one wins. Entry
    // 4 has none and leaves 2002 in place; with entry 2 it accounts for the two log lines.
    assets_.write("res/gs.xml", plist(R"(<array>
    <dict><key>channel_Id</key><integer>1001</integer></dict>
    <dict><key>name</key><string>no channel here</string></dict>
    <dict><key>channel_Id</key><string>2002</string></dict>
    <dict><key>other</key><integer>5</integer></dict>
</array>)"));
    XmlManage::getChannelId();
    EXPECT_EQ(channel(), 2002);
    EXPECT_EQ(log().count("has no channel_Id"), 2u);
}

TEST_F(ReadersTest, ChannelIdUnchangedWhenTheFileIsMissingOrNotAList) {
    // A known value set beforehand shows that a failed read leaves the old id alone instead of
    // resetting it.
    UserData::getInstance()->channelId = 7;
    XmlManage::getChannelId();
    EXPECT_EQ(channel(), 7);
    EXPECT_TRUE(logged("gs.xml"));

    assets_.write("res/gs.xml", plist("<dict><key>channel_Id</key><integer>9</integer></dict>"));
    eng::FileUtils::instance().setSearchPaths(AppDelegate::searchPaths());  // forgets the cached miss
    XmlManage::getChannelId();
    EXPECT_EQ(channel(), 7);
    EXPECT_TRUE(logged("a list of channel entries expected"));
}

}  // namespace
