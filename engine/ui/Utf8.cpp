/*
 * Counts, cuts and cleans UTF-8 by looking at the top bits of each byte. Only the cleaning checks
 * that sequences are well formed; the others rely on valid input, so unchecked text should go
 * through utf8Sanitize() first.
 */
#include "engine/ui/Utf8.h"

namespace eng::ui {
namespace {

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length of the well-formed sequence starting at text[i], or 0.
size_t sequenceAt(std::string_view text, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    size_t length = 0;
    char32_t value = 0;
    if (lead < 0x80) return 1;
    // C0 and C1 are left out because they could only begin overlong forms.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is refused before its missing bytes are read.
    if (i + length > text.size()) return 0;
    for (size_t k = 1; k < length; ++k) {
        if (!isContinuation(byte(i + k))) return 0;
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        value = (value << 6) | (byte(i + k) & 0x3F);
    }
    if (length == 3 && (value < 0x800 || (value >= 0xD800 && value <= 0xDFFF))) return 0;
    if (length == 4 && (value < 0x10000 || value > 0x10FFFF)) return 0;
    return length;
}

}  // namespace

size_t utf8Length(std::string_view text) {
    size_t n = 0;
    for (unsigned char c : text) {
        if (!isContinuation(c)) ++n;
    }
    return n;
}

std::string utf8Prefix(std::string_view text, size_t count) {
    size_t end = 0;
    for (size_t seen = 0; end < text.size(); ++end) {
        // Stops at the first byte of the code point after the last one wanted, so that one keeps
        // its continuation bytes. A count of npos keeps the whole text.
        if (!isContinuation(static_cast<unsigned char>(text[end])) && seen++ == count) break;
    }
    return std::string(text.substr(0, end));
}

std::string utf8DropLast(std::string_view text) {
    size_t end = text.size();
    while (end > 0 && isContinuation(static_cast<unsigned char>(text[end - 1]))) --end;
    // The loop has passed the continuation bytes; this removes the lead byte.
    if (end > 0) --end;
    return std::string(text.substr(0, end));
}

std::string utf8Sanitize(std::string_view text, bool* dropped) {
    std::string out;
    out.reserve(text.size());
    bool any = false;
    for (size_t i = 0; i < text.size();) {
        const size_t length = sequenceAt(text, i);
        if (length == 0) {
            any = true;
            // Skips one byte only, so a good character after a broken lead survives: E2 41 loses
            // E2 and keeps "A".
            ++i;
            continue;
        }
        out.append(text.substr(i, length));
        i += length;
    }
    if (dropped) *dropped = any;
    return out;
}

}  // namespace eng::ui
