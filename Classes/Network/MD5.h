#pragma once
// MD5 message digest (RFC 1321). Used to sign server requests, not for security.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class MD5 {
public:
    // Digests the bytes of the text at once.
    explicit MD5(std::string_view text);

    // 32 lowercase hexadecimal digits, two per byte.
    std::string hexdigest() const;

private:
    void update(const uint8_t* data, size_t size);
    void finalize();
    void transform(const uint8_t* block);

    std::array<uint32_t, 4> state_{0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u};
    std::array<uint8_t, 64> buffer_{};
    uint64_t byteCount_ = 0;
    std::array<uint8_t, 16> digest_{};
};

// Lowercase hexadecimal MD5 digest of the text's bytes.
std::string md5(std::string_view text);
