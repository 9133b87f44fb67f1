/*
 * Parses JSON with a RapidJSON reader whose events pass through BoundedHandler into the document.
 * Numbers arrive there as raw text, and RawNumber chooses their type and converts them, while a
 * depth count limits nesting. A handler method that returns false stops the reader; parse then
 * reports the handler's own reason, or else the library's message, with the byte offset.
 */
#include "engine/io/JsonText.h"

#include <rapidjson/encodedstream.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <system_error>

namespace eng {
namespace {

// The second flag makes the reader deliver each number to RawNumber as text instead of converting
// it.
constexpr unsigned kParseFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag;
constexpr unsigned kParseFlagsWithSpecials = kParseFlags | rapidjson::kParseNanAndInfFlag;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Matches whole tokens with exact case. The sign of a NaN is dropped: "-NaN" gives the same value
// as "NaN".
std::optional<double> specialValue(std::string_view text) {
    using Limits = std::numeric_limits<double>;
    if (text == "NaN" || text == "-NaN") return Limits::quiet_NaN();
    if (text == "Infinity" || text == "Inf") return Limits::infinity();
    if (text == "-Infinity" || text == "-Inf") return -Limits::infinity();
    return std::nullopt;
}

// For a number std::from_chars finds out of range: whether it lies below 1 in magnitude, so
// that it underflows, rather than above, so that it overflows. `text` has JSON's grammar.
bool belowOne(std::string_view text) {
    // With this cap exponent * 10 + 9 stays near 10^13, well inside int64, however many digits the
    // exponent has.
    constexpr int64_t kExponentCap = 1'000'000'000'000;
    size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
    bool seen = false;      // a non-zero digit
    int64_t leading = 0;    // the decimal exponent of the first non-zero digit
    for (; i < text.size() && isDigit(text[i]); ++i) {
        // Each digit after the first non-zero one raises its exponent by one: "123" ends with
        // leading 2.
        if (seen) {
            ++leading;
        } else if (text[i] != '0') {
            seen = true;
        }
    }
    if (i < text.size() && text[i] == '.') {
        int64_t place = 0;
        for (++i; i < text.size() && isDigit(text[i]); ++i) {
            --place;
            if (!seen && text[i] != '0') {
                seen = true;
                leading = place;
            }
        }
    }
    int64_t exponent = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
        for (; i < text.size() && isDigit(text[i]); ++i) {
            exponent = std::min(kExponentCap, exponent * 10 + (text[i] - '0'));
        }
    }
    // "0.00012e-400" has its first non-zero digit at -4, and -4 - 400 is negative, so it
    // underflows. "123e400" gives 2 + 400 and overflows. The written exponent alone would not do,
    // since a long run of digits can outweigh it.
    return !seen || leading + (negative ? -exponent : exponent) < 0;
}

// Forwards the reader's events to the document, bounding the depth and converting each
// number from its text.
class BoundedHandler {
public:
    using Ch = char;

    explicit BoundedHandler(rapidjson::Document& document) : document_(document) {}

    // Empty unless this handler itself stopped the parse.
    const std::string& problem() const { return problem_; }

    bool Null() { return document_.Null(); }
    bool Bool(bool b) { return document_.Bool(b); }
    // The reader's template names every number event, so these must exist for it to compile, even
    // though numbers come through RawNumber.
    bool Int(int i) { return document_.Int(i); }
    bool Uint(unsigned u) { return document_.Uint(u); }
    bool Int64(int64_t i) { return document_.Int64(i); }
    bool Uint64(uint64_t u) { return document_.Uint64(u); }
    bool Double(double d) { return document_.Double(d); }
    bool String(const Ch* s, rapidjson::SizeType length, bool copy) { return document_.String(s, length, copy); }
    bool Key(const Ch* s, rapidjson::SizeType length, bool copy) { return document_.Key(s, length, copy); }
    // The depth is checked first, so a level that is refused never reaches the document.
    bool StartObject() { return enter() && document_.StartObject(); }
    bool EndObject(rapidjson::SizeType members) {
        --depth_;
        return document_.EndObject(members);
    }
    bool StartArray() { return enter() && document_.StartArray(); }
    bool EndArray(rapidjson::SizeType elements) {
        --depth_;
        return document_.EndArray(elements);
    }

    bool RawNumber(const Ch* s, rapidjson::SizeType length, bool) {
        const std::string_view text(s, length);
        const char* end = s + length;
        // Plain JSON numbers hold no capital N or I, so either letter marks a special token.
        if (text.find_first_of("NI") != std::string_view::npos) {
            const std::optional<double> special = specialValue(text);
            if (!special) return fail("invalid number");
            return document_.Double(*special);
        }
        // Without a point or exponent it is an integer. A minus selects the signed branch:
        // 3000000000 becomes an unsigned, -3000000000 an int64.
        if (text.find_first_of(".eE") == std::string_view::npos) {
            if (text.starts_with('-')) {
                int64_t value = 0;
                const auto [ptr, ec] = std::from_chars(s, end, value);
                if (ec == std::errc() && ptr == end) {
                    return value >= std::numeric_limits<int>::min() ? document_.Int(static_cast<int>(value))
                                                                    : document_.Int64(value);
                }
            } else {
                uint64_t value = 0;
                const auto [ptr, ec] = std::from_chars(s, end, value);
                if (ec == std::errc() && ptr == end) {
                    return value <= std::numeric_limits<unsigned>::max() ? document_.Uint(static_cast<unsigned>(value))
                                                                         : document_.Uint64(value);
                }
            }
            // Beyond 64 bits: the nearest double, as for any other number.
        }
        double value = 0;
        const auto [ptr, ec] = std::from_chars(s, end, value);
        // This test can precede the one for range, since std::from_chars sets ptr past the whole
        // number even when the value is out of range.
        if (ptr != end) return fail("invalid number");
        // The same error code covers too large and too small, and value is left unchanged, so
        // belowOne decides: "1e400" fails, "-1e-400" becomes -0.0.
        if (ec == std::errc::result_out_of_range) {
            if (!belowOne(text)) return fail("number too big for a double");
            value = text.starts_with('-') ? -0.0 : 0.0;
        } else if (ec != std::errc()) {
            return fail("invalid number");
        }
        return document_.Double(value);
    }

private:
    bool enter() {
        // Objects and arrays count together, and the End events lower the count again: 512 open
        // levels pass, the 513th fails.
        if (++depth_ <= JsonText::kMaxDepth) return true;
        return fail("nesting deeper than " + std::to_string(JsonText::kMaxDepth));
    }
    bool fail(std::string problem) {
        problem_ = std::move(problem);
        return false;
    }

    rapidjson::Document& document_;
    size_t depth_ = 0;
    std::string problem_;
};

}  // namespace

bool JsonText::parse(std::string_view text, rapidjson::Document& document, std::string* error, Specials specials) {
    document.SetNull();
    rapidjson::ParseResult result;
    std::string problem;
    // Populate runs this on the document and takes over the value built there only when it returns
    // true.
    auto generate = [&](rapidjson::Document& target) {
        // The length is passed along, so text needs no terminating NUL. The encoded stream around
        // it skips the byte-order mark.
        rapidjson::MemoryStream bytes(text.data(), text.size());
        rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> input(bytes);
        BoundedHandler handler(target);
        rapidjson::Reader reader;
        result = specials == Specials::NanAndInfinity ? reader.Parse<kParseFlagsWithSpecials>(input, handler)
                                                      : reader.Parse<kParseFlags>(input, handler);
        // Copied out because the handler ends with this lambda.
        problem = handler.problem();
        return !result.IsError();
    };
    document.Populate(generate);
    if (!result.IsError()) return true;
    document.SetNull();
    if (error) {
        // When a handler stops the parse, the library only knows that it was terminated, so the
        // handler's reason takes precedence.
        const std::string what = problem.empty() ? rapidjson::GetParseError_En(result.Code()) : problem;
        *error = what + " at byte " + std::to_string(result.Offset());
    }
    return false;
}

}  // namespace eng
