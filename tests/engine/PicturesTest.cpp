/*
 * Checks how the size of a picture is found: from the PNG header of a file on the search paths,
 * else from the manifest pictures.json, else as a fixed placeholder. Each test writes small files
 * into a temporary directory that the fixture sets as the asset root. Pictures is one shared
 * instance that reads the manifest once and keeps it, so a changed manifest is seen only after
 * Pictures::reset(). Captured log lines show that each problem is reported as often as expected
 * and no more.
 */
#include "engine/media/Pictures.h"

#include <gtest/gtest.h>

#include "ServiceTestSupport.h"
#include "engine/io/FileUtils.h"
#include "engine/core/Log.h"

using eng::FileUtils;
using eng::Pictures;
using eng::Size;
using servicetest::LogCapture;
using servicetest::TempDir;

namespace {

// The signature and an IHDR chunk header: all of a PNG file that a size needs.
std::string pngHeader(uint32_t width, uint32_t height) {
    // The length is given because the literal holds zero bytes, at which a plain C string would
    // end: 8 bytes of signature, 4 of chunk length and 4 of chunk type.
    std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (uint32_t v : {width, height}) {
        // PNG stores numbers with the highest byte first: 1334 is 0x536 and becomes 00 00 05 36.
        for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<char>((v >> shift) & 0xff));
    }
    // Bit depth 8, colour type 6 (RGBA), then compression, filter and interlace 0. The result is
    // 16 + 8 + 5 = 29 bytes, with no checksum or image data.
    return bytes + std::string("\x08\x06\0\0\0", 5);
}

class PicturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::setAssertionsThrow(true);
        // Both instances outlive a test, so they are reset before and after it; otherwise search
        // paths, manifest entries and names already reported would carry over.
        FileUtils::reset();
        Pictures::reset();
        FileUtils::instance().setAssetRoot(tmp.path());
        FileUtils::instance().setSearchPaths({"stone", "studioRes/UI/images"});
    }
    void TearDown() override {
        Pictures::reset();
        FileUtils::reset();
    }

    static Pictures& pictures() { return Pictures::instance(); }

    TempDir tmp;
};

TEST_F(PicturesTest, SizeComesFromThePngHeaderFoundThroughTheSearchPaths) {
    tmp.write("stone/stone1_1.png", pngHeader(78, 80));
    tmp.write("studioRes/UI/images/icon/big.png", pngHeader(1334, 750));
    // The file wins over the manifest.
    tmp.write("pictures.json", R"({"stone1_1.png": [10, 10]})");

    // The header says 78 x 80 and the manifest 10 x 10, so the result tells which source was used.
    EXPECT_EQ(pictures().sizeOf("stone1_1.png"), Size(78, 80));
    EXPECT_EQ(pictures().sizeOf("icon/big.png"), Size(1334, 750));
    EXPECT_TRUE(pictures().exists("stone1_1.png"));
}

TEST_F(PicturesTest, TheManifestCoversPicturesThatAreNotOnDisk) {
    tmp.write("pictures.json", R"({"stone1_1.png": [78, 78], "xue1.png": [80, 82], "bad.png": [0, 5],
                                   "worse.png": "big"})");
    LogCapture logs;
    EXPECT_EQ(pictures().sizeOf("stone1_1.png"), Size(78, 78));
    EXPECT_EQ(pictures().sizeOf("xue1.png"), Size(80, 82));
    EXPECT_TRUE(pictures().exists("xue1.png"));
    // Bad entries are reported once, when the manifest is read, and then act as missing.
    EXPECT_EQ(logs.count("bad entry"), 2u);
    // A zero width makes an entry bad just as a value that is not a pair does.
    EXPECT_EQ(pictures().sizeOf("bad.png"), Pictures::kPlaceholderSize);
    EXPECT_FALSE(pictures().exists("worse.png"));

    // Read once: a later change shows only after reset().
    tmp.write("pictures.json", R"({"stone1_1.png": [90, 90], "new.png": [4, 4]})");
    EXPECT_FALSE(pictures().exists("new.png"));
    EXPECT_EQ(pictures().sizeOf("stone1_1.png"), Size(78, 78));
    Pictures::reset();
    EXPECT_TRUE(pictures().exists("new.png"));
    EXPECT_EQ(pictures().sizeOf("stone1_1.png"), Size(90, 90));
}

TEST_F(PicturesTest, AMissingPictureGetsThePlaceholderAndOneLogLine) {
    LogCapture logs;
    EXPECT_FALSE(pictures().exists("yinbi.png"));
    // The name was already asked for through exists(), and now three more times, as a screen might
    // each frame. The log still gets one line per missing name.
    for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(pictures().sizeOf("yinbi.png"), Pictures::kPlaceholderSize);
    EXPECT_EQ(pictures().sizeOf("jidan.png"), Pictures::kPlaceholderSize);
    EXPECT_EQ(logs.count("missing picture: yinbi.png"), 1u);
    EXPECT_EQ(logs.count("missing picture: jidan.png"), 1u);
    EXPECT_EQ(logs.lines().size(), 2u);
}

TEST_F(PicturesTest, DamagedFilesFallBackToTheManifestThenThePlaceholder) {
    const std::string good = pngHeader(78, 78);
    // Each file breaks the header in one way. "truncated" keeps 20 bytes, which ends after the
    // width; "jpeg" has only its first 4 bytes changed; "huge" has a width of 2^31, one above the
    // largest that PNG allows.
    const std::vector<std::pair<std::string, std::string>> files = {
        {"empty.png", ""},
        {"truncated.png", good.substr(0, 20)},
        {"text.png", "this is not a picture at all, but long enough"},
        {"jpeg.png", std::string("\xff\xd8\xff\xe0", 4) + good.substr(4)},
        {"zero.png", pngHeader(0, 78)},
        {"huge.png", pngHeader(0x80000000u, 78)},
    };
    std::string manifest;
    for (const auto& [name, bytes] : files) {
        tmp.write("stone/" + name, bytes);
        // The same bytes under a second name, which the manifest lists: one copy must end at the
        // placeholder and the other at 33 x 44.
        tmp.write("stone/listed_" + name, bytes);
        manifest += (manifest.empty() ? "{" : ", ") + ("\"listed_" + name + "\": [33, 44]");
    }
    tmp.write("pictures.json", manifest + "}");

    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        LogCapture logs;
        EXPECT_EQ(pictures().sizeOf(name), Pictures::kPlaceholderSize);
        EXPECT_EQ(pictures().sizeOf("listed_" + name), Size(33, 44));
        // Both copies are reported as bad, but only the unlisted one also counts as missing.
        EXPECT_EQ(logs.count("bad picture"), 2u);
        EXPECT_EQ(logs.count("missing picture"), 1u);
    }
}

TEST_F(PicturesTest, ADamagedManifestIsReportedAndIgnored) {
    // The first text is cut off in the middle; the second is valid JSON but an array where an
    // object of names is needed.
    for (const char* manifest : {"{\"stone1_1.png\": [78,", "[[78, 78]]"}) {
        SCOPED_TRACE(manifest);
        tmp.write("pictures.json", manifest);
        // Without this the second round would go on using the result of reading the first
        // manifest.
        Pictures::reset();
        LogCapture logs;
        EXPECT_EQ(pictures().sizeOf("stone1_1.png"), Pictures::kPlaceholderSize);
        EXPECT_EQ(logs.count("damaged picture manifest"), 1u);
    }
}

TEST_F(PicturesTest, UnsafeNamesNeverReachAFileOutsideTheTree) {
    // The file exists and has a good header, so a placeholder below means that the name was
    // refused, not that nothing was there.
    tmp.write("outside/secret.png", pngHeader(5, 5));
    // Moves the root one level down, so that "../outside" leads to the real file. The second name
    // reaches it by an absolute path.
    FileUtils::instance().setAssetRoot(tmp / "assets");
    LogCapture logs;
    EXPECT_EQ(pictures().sizeOf("../outside/secret.png"), Pictures::kPlaceholderSize);
    EXPECT_EQ(pictures().sizeOf(tmp / "outside/secret.png"), Pictures::kPlaceholderSize);
    EXPECT_EQ(logs.count("refused file name"), 2u);
}

}  // namespace
