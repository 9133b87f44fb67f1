/*
 * Checks how names turn into paths under an asset root, and how files are read and replaced, on a
 * real temporary directory tree. Lookup tests write assets, set the search paths and compare
 * fullPathFor with the expected full path; an empty result means not found or refused. A log
 * capture tells those two apart, since a plain miss logs nothing. The static read and write
 * functions take full paths and need no search setup. DiskFaults is shared state that counts the
 * steps of a write and can make one fail, so it must be disarmed between uses.
 */
#include "engine/io/FileUtils.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "ServiceTestSupport.h"
#include "engine/core/Log.h"
#include "engine/io/DiskFaults.h"

using eng::DiskFaults;
using eng::FileUtils;
using servicetest::LogCapture;
using servicetest::TempDir;

namespace {

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::setAssertionsThrow(true);
        FileUtils::reset();
        files().setAssetRoot(assets());
    }
    void TearDown() override {
        // Fault settings are global: a test that ends early on a failed assertion would otherwise
        // leave the next test's writes failing.
        DiskFaults::disarm();
        FileUtils::reset();
    }

    static FileUtils& files() { return FileUtils::instance(); }
    std::string assets() const { return tmp / "assets"; }
    std::string asset(const std::string& relative) const { return tmp / ("assets/" + relative); }
    void addAsset(const std::string& relative, std::string_view bytes = "x") const {
        tmp.write("assets/" + relative, bytes);
    }

    TempDir tmp;
};

TEST_F(FileUtilsTest, SearchPathsAreTriedInOrderWithOrWithoutTrailingSlash) {
    addAsset("top.png");
    addAsset("res/a.png");
    addAsset("studioRes/a.png");
    addAsset("otherPicture/b.png");
    addAsset("studioRes/UI/c.png");

    // Before the game sets its list, names resolve against the asset root itself.
    EXPECT_EQ(files().getSearchPaths(), std::vector<std::string>{""});
    EXPECT_EQ(files().fullPathFor("top.png"), asset("top.png"));

    files().setSearchPaths({"res", "otherPicture/", "studioRes/"});
    // The new list replaces the default empty entry, so a file directly under the asset root is no
    // longer found.
    EXPECT_EQ(files().fullPathFor("top.png"), "");
    // Both res and studioRes hold a.png; res wins because it is listed first.
    EXPECT_EQ(files().fullPathFor("a.png"), asset("res/a.png"));
    EXPECT_EQ(files().fullPathFor("b.png"), asset("otherPicture/b.png"));
    EXPECT_EQ(files().fullPathFor("UI/c.png"), asset("studioRes/UI/c.png"));
    EXPECT_EQ(files().fullPathFor("res://a.png"), asset("res/a.png"));
    EXPECT_EQ(files().fullPathFor("missing.png"), "");

    // A new list or a path added in front takes effect at once despite the cache.
    files().setSearchPaths({"studioRes", "res"});
    // The earlier answer for this name was res/a.png, so a stale cache entry would show up here.
    EXPECT_EQ(files().fullPathFor("a.png"), asset("studioRes/a.png"));
    addAsset("extra/a.png");
    // The second argument puts the path in front; without it, as with otherPicture below, the path
    // goes to the end. The list keeps each string as given, slash included.
    files().addSearchPath("extra/", true);
    EXPECT_EQ(files().fullPathFor("a.png"), asset("extra/a.png"));
    files().addSearchPath("otherPicture");
    EXPECT_EQ(files().getSearchPaths(), (std::vector<std::string>{"extra/", "studioRes", "res", "otherPicture"}));
    EXPECT_EQ(files().fullPathFor("b.png"), asset("otherPicture/b.png"));
}

TEST_F(FileUtilsTest, ChangingTheAssetRootDropsCachedLookups) {
    // Both roots hold the same relative name with different text, so a stale lookup shows in the
    // path as well as in the content.
    tmp.write("other/res/a.png", "other");
    addAsset("res/a.png");
    files().setSearchPaths({"res"});
    EXPECT_EQ(files().fullPathFor("a.png"), asset("res/a.png"));

    files().setAssetRoot(tmp / "other/");
    EXPECT_EQ(files().getAssetRoot(), tmp / "other");
    EXPECT_EQ(files().fullPathFor("a.png"), tmp / "other/res/a.png");
    EXPECT_EQ(files().readText("a.png"), "other");
}

TEST_F(FileUtilsTest, LookupsAreCaseSensitive) {
    addAsset("res/Stone1_1.png");
    files().setSearchPaths({"res"});
    EXPECT_NE(files().fullPathFor("Stone1_1.png"), "");
    EXPECT_EQ(files().fullPathFor("stone1_1.png"), "");
    EXPECT_EQ(files().fullPathFor("STONE1_1.PNG"), "");
    // The search directory's own name must match in case too: Res does not find res.
    files().setSearchPaths({"Res"});
    EXPECT_EQ(files().fullPathFor("Stone1_1.png"), "");
}

TEST_F(FileUtilsTest, UnsafeNamesResolveToNothingAndAreLoggedOnce) {
    // Every one of these names an existing file, reachable if the check were missing.
    addAsset("res/a.png");
    tmp.write("secret.png", "secret");
    files().setSearchPaths({"res"});

    // The explicit length of 10 keeps the zero byte inside the name: five characters, the zero and
    // four more. Built as a plain C string it would end at a.png, a name that is allowed.
    const std::vector<std::string> unsafe = {
        "",
        "..",
        "../../secret.png",
        "res/../../secret.png",
        "a.png/..",
        "res://../../secret.png",
        "res\\a.png",
        std::string("a.png\0.txt", 10),
        tmp / "secret.png",
        asset("res/../../secret.png"),
        "/etc/passwd",
    };
    LogCapture logs;
    for (const std::string& name : unsafe) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(FileUtils::isSafeName(name));
        EXPECT_EQ(files().fullPathFor(name), "");
        EXPECT_FALSE(files().exists(name));
        EXPECT_FALSE(files().readText(name).has_value());
        EXPECT_FALSE(files().readBytes(name).has_value());
    }
    // Each name is looked up several times in the loop yet logs one line, so 11 names give 11
    // lines.
    EXPECT_EQ(logs.count("refused file name"), unsafe.size());

    // Only a whole component of two dots is refused; dots within a longer component and a single
    // dot pass. Being safe says nothing about existing, as sub/a.png shows.
    for (const char* name : {"a.png", "sub/a.png", "...png", "..a/b.png", "./a.png", "a..png"}) {
        EXPECT_TRUE(FileUtils::isSafeName(name)) << name;
    }
    EXPECT_EQ(files().fullPathFor("./a.png"), asset("res/a.png"));
}

TEST_F(FileUtilsTest, AbsolutePathsInsideTheAssetRootOrWritableDirectoryAreAccepted) {
    addAsset("res/a.png", "picture");
    files().setSearchPaths({"res"});
    ASSERT_TRUE(files().setWritablePath(tmp / "writable"));
    tmp.write("writable/save.json", "{}");

    const std::string full = files().fullPathFor("a.png");
    // A resolved path resolves to itself, so callers may pass a result back in.
    EXPECT_EQ(files().fullPathFor(full), full);
    EXPECT_EQ(files().readText(full), "picture");
    EXPECT_EQ(files().fullPathFor(tmp / "writable/save.json"), tmp / "writable/save.json");
    EXPECT_EQ(files().readText(tmp / "writable/save.json"), "{}");
    // Inside a root but missing, or a directory: not found, and not refused.
    LogCapture logs;
    EXPECT_EQ(files().fullPathFor(asset("res/b.png")), "");
    EXPECT_EQ(files().fullPathFor(asset("res")), "");
    EXPECT_EQ(logs.count("refused"), 0u);
}

TEST_F(FileUtilsTest, ReadsBytesExactlyAndMissingFilesGiveNothing) {
    // Eight bytes that careless reading would damage: the zero would cut a C string after four,
    // and text mode on some platforms would alter the line ending.
    const std::string bytes("\x89PNG\0\xff\r\n", 8);
    addAsset("res/raw.bin", bytes);
    files().setSearchPaths({"res"});

    auto read = files().readBytes("raw.bin");
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(std::string(read->begin(), read->end()), bytes);
    EXPECT_EQ(files().readText("raw.bin"), bytes);

    LogCapture logs;
    EXPECT_FALSE(files().readText("none.txt").has_value());
    EXPECT_FALSE(FileUtils::readFileAt(tmp / "none.txt").has_value());
    EXPECT_TRUE(logs.lines().empty());
    // A directory where a file is expected is an error worth a line.
    EXPECT_FALSE(FileUtils::readFileAt(assets()).has_value());
    EXPECT_EQ(logs.count("not a file"), 1u);
}

TEST_F(FileUtilsTest, NamesResolveWhateverFormTheyComeIn) {
    addAsset("res/ui/a.png");
    addAsset("b.png");
    std::filesystem::create_directories(asset("res/dir.png"));
    // The empty entry stands for the root itself and is tried first: b.png is found there, while
    // ui/a.png falls through to res. The trailing slash in ui/a.png/ makes it a miss.
    files().setSearchPaths({"", "res/"});
    struct Case {
        const char* name;
        std::string expected;
    };
    const Case cases[] = {
        {"ui/a.png", asset("res/ui/a.png")},  {"ui/./a.png", asset("res/ui/a.png")},
        {"ui//a.png", asset("res/ui/a.png")}, {"./ui/a.png", asset("res/ui/a.png")},
        {"b.png", asset("b.png")},            {"ui/a.png/", ""},
        {"dir.png", ""},                      {"ui", ""},
        {"ui/none.png", ""},                  {"none/a.png", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(files().fullPathFor(c.name), c.expected);
        // The cached answer is the same.
        EXPECT_EQ(files().fullPathFor(c.name), c.expected);
    }
}

TEST_F(FileUtilsTest, APipeInTheTreeIsRefusedNotWaitedOn) {
    std::filesystem::create_directories(asset("res"));
    ASSERT_EQ(::mkfifo(asset("res/pipe.txt").c_str(), 0600), 0);
    LogCapture logs;
    // Opening a pipe for reading normally blocks until a writer appears, and there is none here,
    // so a mistake would show as a hang, not as a failed check.
    EXPECT_FALSE(FileUtils::readFileAt(asset("res/pipe.txt")).has_value());
    EXPECT_EQ(logs.count("not a file"), 1u);
}

TEST_F(FileUtilsTest, WritablePathIsCreatedAndEndsWithOneSlash) {
    EXPECT_EQ(files().getWritablePath(), "");
    EXPECT_TRUE(files().setWritablePath(tmp / "w/deep"));
    EXPECT_TRUE(std::filesystem::is_directory(tmp / "w/deep"));
    EXPECT_EQ(files().getWritablePath(), tmp / "w/deep/");
    EXPECT_TRUE(files().setWritablePath(tmp / "w/deep/"));
    EXPECT_EQ(files().getWritablePath(), tmp / "w/deep/");

    tmp.write("plainfile", "x");
    LogCapture logs;
    // No directory can be created beneath a regular file, so this fails even with full
    // permissions.
    EXPECT_FALSE(files().setWritablePath(tmp / "plainfile/sub"));
    EXPECT_EQ(logs.count("cannot create writable directory"), 1u);

    // Inside the asset tree, by name or through a link, its files would pass for assets.
    std::filesystem::create_directories(asset("res"));
    std::filesystem::create_symlink(asset("res"), tmp / "link");
    // The last path has no asset directory in its text; only following the link shows that it
    // lands in res. The save directory does not exist yet, so the check must also work for a
    // missing last part.
    for (const std::string& inside : {asset("save"), assets(), tmp / "link/save"}) {
        SCOPED_TRACE(inside);
        EXPECT_FALSE(files().setWritablePath(inside));
        // A refused call does not fall back to the earlier w/deep/; the writable path is empty.
        EXPECT_EQ(files().getWritablePath(), "");
    }
    // Refusal comes before creation, so nothing is left in the asset tree.
    EXPECT_FALSE(std::filesystem::exists(asset("save")));
    EXPECT_EQ(logs.count("lies inside the asset tree"), 3u);
    EXPECT_TRUE(files().setWritablePath(tmp / "w"));
    // The rule holds from both sides: here the writable directory w was accepted first, and the
    // root then moves up to contain it.
    files().setAssetRoot(tmp.path());
    EXPECT_EQ(files().getWritablePath(), "") << "a new root that holds it drops it";
}

TEST_F(FileUtilsTest, AtomicWriteReplacesTheFileAndLeavesNoTemporary) {
    const std::string target = tmp / "data.json";
    ASSERT_TRUE(FileUtils::writeFileAtomically(target, "old"));
    ASSERT_TRUE(FileUtils::writeFileAtomically(target, std::string_view("n\0ew", 4)));
    EXPECT_EQ(tmp.read("data.json"), std::string("n\0ew", 4));
    EXPECT_FALSE(tmp.exists("data.json.tmp"));
}

TEST_F(FileUtilsTest, AKillAtAnyStepOfAnAtomicWriteLeavesTheOldFileOrTheNewOne) {
    const std::string target = tmp / "data.json";
    // A kill at step n means the steps before n took effect. With killAt 3 the temporary file is
    // written and synced but not renamed, so the target still reads old and the temporary reads
    // new.
    const struct {
        int64_t killAt;
        const char* file;
        const char* temporary;  // nullptr: none left
    } cases[] = {
        {1, "old", nullptr},  // before the temporary file is written
        {2, "old", "new"},    // written, not synced: a killed process leaves it behind
        {3, "old", "new"},    // synced, not renamed
        {4, "new", nullptr},  // renamed, the directory not synced
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.killAt);
        DiskFaults::disarm();
        // Cases 2 and 3 leave a temporary file behind; removing it lets each case start from the
        // same state.
        std::filesystem::remove(target + ".tmp");
        ASSERT_TRUE(FileUtils::writeFileAtomically(target, "old"));
        DiskFaults::arm(DiskFaults::Mode::Kill, c.killAt);
        // False does not prove that the old content survived: at step 4 the rename is already done
        // and the file reads new.
        EXPECT_FALSE(FileUtils::writeFileAtomically(target, "new"));
        // Counting restarts on arming: the write of old has just run through its own steps, yet a
        // kill at 1 gives a count of 1.
        EXPECT_EQ(DiskFaults::steps(), c.killAt);
        EXPECT_EQ(tmp.read("data.json"), c.file);
        if (c.temporary) {
            EXPECT_EQ(tmp.read("data.json.tmp"), c.temporary);
        } else {
            EXPECT_FALSE(tmp.exists("data.json.tmp"));
        }
    }
    // The next start writes over a stale temporary file.
    DiskFaults::disarm();
    EXPECT_TRUE(FileUtils::writeFileAtomically(target, "newer"));
    // A complete write takes four steps, which is why the table has four rows; a step added to the
    // write needs a row of its own.
    EXPECT_EQ(DiskFaults::steps(), 4);
    EXPECT_EQ(tmp.read("data.json"), "newer");
    EXPECT_FALSE(tmp.exists("data.json.tmp"));
}

TEST_F(FileUtilsTest, AFullOrReadOnlyDiskFailsTheWriteAndKeepsTheOldFile) {
    const std::string target = tmp / "data.json";
    ASSERT_TRUE(FileUtils::writeFileAtomically(target, "old"));
    for (const DiskFaults::Mode mode : {DiskFaults::Mode::Full, DiskFaults::Mode::ReadOnly}) {
        // A new capture for each mode, so each count starts from zero.
        LogCapture logs;
        DiskFaults::arm(mode);
        EXPECT_FALSE(FileUtils::writeFileAtomically(target, "new"));
        EXPECT_EQ(tmp.read("data.json"), "old");
        // Unlike after a kill, the process is still running when the disk reports an error, so it
        // removes its temporary file.
        EXPECT_FALSE(tmp.exists("data.json.tmp"));
        EXPECT_EQ(logs.count(mode == DiskFaults::Mode::Full ? "No space left on device" : "Read-only file system"),
                  1u);
    }
    DiskFaults::disarm();
    EXPECT_TRUE(FileUtils::writeFileAtomically(target, "new"));
}

TEST_F(FileUtilsTest, FailedAtomicWritesAreLoggedAndLeaveNoTrace) {
    LogCapture logs;
    // Missing directory: the temporary file cannot even be opened.
    EXPECT_FALSE(FileUtils::writeFileAtomically(tmp / "gone/data.json", "x"));
    EXPECT_FALSE(tmp.exists("gone"));

    // The target is a directory with content: the rename fails after the write.
    tmp.write("target/keep.txt", "kept");
    // A file cannot be renamed over a directory, so this failure comes after the temporary file
    // was written, and the cleanup has to remove it.
    EXPECT_FALSE(FileUtils::writeFileAtomically(tmp / "target", "x"));
    EXPECT_EQ(tmp.read("target/keep.txt"), "kept");
    EXPECT_FALSE(tmp.exists("target.tmp"));

    EXPECT_EQ(logs.count("cannot write"), 2u);
}

TEST_F(FileUtilsTest, LinksThatLeadOutOfTheRootsAreRefused) {
    namespace fs = std::filesystem;
    tmp.write("outside/secret.png", "secret");
    tmp.write("outside/dir/b.png", "secret");
    addAsset("res/a.png", "inside");
    ASSERT_TRUE(files().setWritablePath(tmp / "writable"));
    // These names look harmless as text, so the name check alone would pass them; where they lead
    // shows only once the links are followed. The linked search path is itself a link to the
    // outside.
    fs::create_symlink(tmp / "outside/secret.png", asset("res/secret.png"));
    fs::create_directory_symlink(tmp / "outside/dir", asset("res/dir"));
    fs::create_directory_symlink(tmp / "outside", asset("linked"));
    fs::create_symlink(tmp / "outside/secret.png", tmp / "writable/save.json");
    fs::create_symlink(asset("res/a.png"), asset("res/alias.png"));  // stays inside
    files().setSearchPaths({"res", "linked"});

    LogCapture logs;
    for (const std::string& name : {std::string("secret.png"), std::string("dir/b.png"), tmp / "writable/save.json",
                                    asset("res/secret.png"), asset("linked/dir/b.png")}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(files().fullPathFor(name), "");
        EXPECT_FALSE(files().readText(name).has_value());
    }
    // A lower bound, because one name can log more than once: secret.png is reachable through both
    // res and linked.
    EXPECT_GE(logs.count("leads outside"), 5u);

    // Links as such are allowed; what counts is that the target stays inside a root.
    EXPECT_EQ(files().readText("alias.png"), "inside");
    // A root reached through a link is its target; what lies inside it is found.
    fs::create_directory_symlink(assets(), tmp / "rootlink");
    // The root must be resolved as well as the file. Comparing a resolved file with the unresolved
    // rootlink would make each asset look as if it lay outside.
    files().setAssetRoot(tmp / "rootlink");
    EXPECT_EQ(files().readText("a.png"), "inside");
    EXPECT_EQ(files().readText(tmp / "rootlink/res/a.png"), "inside");
    EXPECT_EQ(files().fullPathFor("secret.png"), "");
}

TEST_F(FileUtilsTest, AtomicWriteNeverFollowsAPlantedTemporary) {
    namespace fs = std::filesystem;
    tmp.write("victim.txt", "precious");
    // The link sits at the very name the write uses for its temporary file. Opening it without
    // care would follow it and overwrite victim.txt.
    fs::create_symlink(tmp / "victim.txt", tmp / "data.json.tmp");
    EXPECT_TRUE(FileUtils::writeFileAtomically(tmp / "data.json", "new"));
    EXPECT_EQ(tmp.read("victim.txt"), "precious");
    EXPECT_FALSE(fs::is_symlink(tmp / "data.json"));
    EXPECT_EQ(tmp.read("data.json"), "new");
    // Uses symlink_status to look at the entry itself, since a plain exists would follow a link
    // and report on its target.
    EXPECT_FALSE(fs::exists(fs::symlink_status(tmp / "data.json.tmp")));
}

}  // namespace
