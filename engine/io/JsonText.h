#pragma once
// The one way a JSON text from outside the program (device files, server replies, asset
// files) becomes a document. No bytes can crash it: the parse is iterative, nesting is
// bounded, and numbers are scanned as text and converted with std::from_chars instead of
// the library's own number conversion, whose full-precision path fails on long numbers
// with large negative exponents.
//
// Numbers come out as the library's own parse gives them: an integer as int, unsigned,
// int64 or uint64 by its range (a larger one as the nearest double), any other number as
// the double nearest to it, so what was written in shortest round-trip form reads back
// bit for bit. A number too small for a double reads as zero of its sign; one too large
// for a double fails the document. Any thread; no shared state.

#include <rapidjson/document.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace eng {

class JsonText {
public:
    // Far above the deepest document the game writes or reads (under 10 levels).
    static constexpr size_t kMaxDepth = 512;

    enum class Specials {
        Refused,
        // The tokens NaN, Infinity and -Infinity (also -NaN, Inf, -Inf) as numbers.
        NanAndInfinity,
    };

    // Parses the whole of `text` (a UTF-8 byte-order mark is skipped) into `document`.
    // True on success. Otherwise `document` is null and `error`, when given, says why and
    // where, e.g. "Invalid value. at byte 0" or "nesting deeper than 512 at byte 513".
    static bool parse(std::string_view text, rapidjson::Document& document, std::string* error = nullptr,
                      Specials specials = Specials::Refused);
};

}  // namespace eng
