/*
 * Digests a text in one go. The constructor passes all its bytes to update, which cuts them into
 * 64-byte blocks for transform, and finalize then sends the padding through update as well and
 * writes the four state words out as bytes. These steps share the running state, the partly filled
 * block and the byte count, so they must run in that order. hexdigest only formats a digest that
 * is complete once the object exists.
 */
#include "Network/MD5.h"

#include <algorithm>
#include <cstring>

namespace {

// floor(|sin(i + 1)| * 2^32)
constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613,
    0xfd469501, 0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193,
    0xa679438e, 0x49b40821, 0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d,
    0x02441453, 0xd8a1e681, 0xe7d3fbc8, 0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed,
    0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a, 0xfffa3942, 0x8771f681, 0x6d9d6122,
    0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70, 0x289b7ec6, 0xeaa127fa,
    0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665, 0xf4292244,
    0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb,
    0xeb86d391,
};

// The row is the round and the column the step modulo 4: step 17 is in round 1, column 1, and
// rotates by 9.
constexpr int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// n must be 1-31, since shifting a 32-bit value by 32 is undefined; the entries of kShift run from
// 4 to 23.
constexpr uint32_t rotateLeft(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// Built by shifts, so the host's byte order and the pointer's alignment do not matter: bytes 01 02
// 03 04 give 0x04030201.
uint32_t loadLittleEndian(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace

MD5::MD5(std::string_view text) {
    update(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    finalize();
}

void MD5::update(const uint8_t* data, size_t size) {
    // The fill level of buffer_ follows from the count, so it must be read before size is added.
    size_t used = static_cast<size_t>(byteCount_ % 64);
    byteCount_ += size;
    while (size > 0) {
        const size_t take = std::min(size, 64 - used);
        std::memcpy(buffer_.data() + used, data, take);
        used += take;
        data += take;
        size -= take;
        if (used == 64) {
            transform(buffer_.data());
            used = 0;
        }
    }
}

void MD5::finalize() {
    // Taken before the padding goes through update, which adds to byteCount_ too.
    const uint64_t bitCount = byteCount_ * 8;
    // 0x80, zeros up to 56 bytes into a block, then the bit length: always 1-64 bytes.
    uint8_t padding[72] = {0x80};
    const size_t used = static_cast<size_t>(byteCount_ % 64);
    // With 3 bytes used, 53 + 8 complete one block; with 60 used, the length no longer fits, and
    // 60 + 8 run to the end of a second. The most is 64 + 8, the size of padding.
    const size_t padLength = used < 56 ? 56 - used : 120 - used;
    for (int i = 0; i < 8; ++i) padding[padLength + i] = static_cast<uint8_t>(bitCount >> (8 * i));
    update(padding, padLength + 8);
    for (size_t i = 0; i < 16; ++i) digest_[i] = static_cast<uint8_t>(state_[i / 4] >> (8 * (i % 4)));
}

void MD5::transform(const uint8_t* block) {
    uint32_t m[16];
    for (int i = 0; i < 16; ++i) m[i] = loadLittleEndian(block + 4 * i);
    uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
    for (int i = 0; i < 64; ++i) {
        const int round = i / 16;
        uint32_t f;
        int g;
        switch (round) {
        case 0: f = (b & c) | (~b & d); g = i; break;
        case 1: f = (d & b) | (~d & c); g = (5 * i + 1) % 16; break;
        case 2: f = b ^ c ^ d; g = (3 * i + 5) % 16; break;
        default: f = c ^ (b | ~d); g = (7 * i) % 16; break;
        }
        // f must be complete before the words shift along, because it reads the old a.
        f += a + kSine[i] + m[g];
        a = d;
        d = c;
        c = b;
        b += rotateLeft(f, kShift[round][i % 4]);
    }
    state_[0] += a;
    state_[1] += b;
    state_[2] += c;
    state_[3] += d;
}

std::string MD5::hexdigest() const {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(2 * digest_.size());
    for (uint8_t byte : digest_) {
        out += kDigits[byte >> 4];
        out += kDigits[byte & 0x0f];
    }
    return out;
}

std::string md5(std::string_view text) { return MD5(text).hexdigest(); }
