/*
 * Checks the MD5 code against known digests, through both the md5() function and the MD5 class.
 * The tables cover reference texts, lengths around a block's end, and bytes that are not plain
 * ASCII.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Network/MD5.h"

namespace {

struct DigestCase {
    std::string text;
    // Lower-case hex; the comparison is exact, so upper-case output would fail.
    const char* hex;
};

void expectDigests(const std::vector<DigestCase>& cases) {
    for (const DigestCase& c : cases) {
        // Names the length, since some texts are long runs of one letter or hold a zero byte.
        SCOPED_TRACE("length " + std::to_string(c.text.size()));
        EXPECT_EQ(md5(c.text), c.hex);
        EXPECT_EQ(MD5(c.text).hexdigest(), c.hex);
    }
}

TEST(MD5Test, MatchesTheReferenceVectors) {
    expectDigests({
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    });
}

// Padding spills into a second block from 56 bytes on; 64 fills one block exactly.
TEST(MD5Test, PadsAroundTheBlockBoundary) {
    // Padding adds one marker byte and an 8-byte length: 55 + 1 + 8 = 64 still fits one block, 56
    // does not.
    expectDigests({
        {std::string(55, 'a'), "ef1772b6dff9a122358552954ad0df65"},
        {std::string(56, 'a'), "3b0c8ac703f828b04c6c197006d17218"},
        {std::string(63, 'a'), "b06521f39153d618550606be297466d5"},
        {std::string(64, 'a'), "014842d480b571495a4a0363793f7367"},
        {std::string(65, 'a'), "c743a45e0d2e6a95cb859adae0248435"},
    });
}

TEST(MD5Test, DigestsBytesNotCharacters) {
    std::string alphabet1000;
    for (int i = 0; i < 1000; ++i) alphabet1000 += static_cast<char>('a' + i % 26);
    // The zero-byte text is given its length of 3, as the constructor would otherwise stop after
    // "a".
    expectDigests({
        // Multi-byte UTF-8: every byte counts, high bit set included.
        {"签到奖励 ✓ 日本語 €", "d776411ee528f2a80c5221de68bbe134"},
        // A zero byte is part of the text, not its end.
        {std::string("a\0b", 3), "70350f6027bce3713f6b76473084309b"},
        {alphabet1000, "303fb697b589019cb3edba04b794e575"},
    });
}

}  // namespace
