/*
 * Converts the stored alternative of a variant to the type the caller asks for. Each scalar
 * accessor branches on the stored type, or builds on one that does, and texts go through two
 * parsers that must use up the whole text. A failed conversion raises no error, so the caller
 * cannot tell it from a stored 0, false or empty text. The container accessors and operator[]
 * return references, either into the value itself or to a shared empty object.
 */
#include "engine/core/Value.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace eng {
namespace {

// The whole text as a number, or nothing. A leading "+" is accepted, spaces are not.
bool parseNumber(std::string_view text, double& out) {
    // from_chars does not take a leading "+", so one is dropped here; "++5" still fails.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    // from_chars stops at the first character it cannot use, so the end check is what rejects
    // "12px".
    return error == std::errc() && end == text.data() + text.size();
}

bool parseInteger(std::string_view text, int64_t& out) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    // Base 10 digits only: "3.5" stops at the point and is rejected, so asInt64() gives 0 where
    // asDouble() gives 3.5.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

int64_t truncated(double d) {
    // 2^63 itself does not fit; the bounds are exact doubles.
    constexpr double kLimit = 9223372036854775808.0;
    // Casting NaN or an out-of-range double is undefined behaviour, hence the test first. -2^63
    // does fit, so the lower bound is allowed.
    if (!std::isfinite(d) || d >= kLimit || d < -kLimit) return 0;
    return static_cast<int64_t>(d);
}

}  // namespace

bool Value::asBool() const {
    switch (getType()) {
    case Type::Bool: return std::get<bool>(data_);
    case Type::Integer: return std::get<int64_t>(data_) != 0;
    case Type::Real: return std::get<double>(data_) != 0;
    case Type::String: {
        const std::string& s = std::get<std::string>(data_);
        double d = 0;
        // "2" is true, while "0.0" and "yes" are false.
        return s == "true" || (parseNumber(s, d) && d != 0);
    }
    default: return false;
    }
}

int64_t Value::asInt64() const {
    switch (getType()) {
    case Type::Bool: return std::get<bool>(data_) ? 1 : 0;
    case Type::Integer: return std::get<int64_t>(data_);
    case Type::Real: return truncated(std::get<double>(data_));
    case Type::String: {
        int64_t i = 0;
        return parseInteger(std::get<std::string>(data_), i) ? i : 0;
    }
    default: return 0;
    }
}

int Value::asInt() const {
    const int64_t i = asInt64();
    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return 0;
    return static_cast<int>(i);
}

double Value::asDouble() const {
    switch (getType()) {
    case Type::Bool: return std::get<bool>(data_) ? 1 : 0;
    // Integers beyond 2^53 in size may be rounded to a neighbouring double.
    case Type::Integer: return static_cast<double>(std::get<int64_t>(data_));
    case Type::Real: return std::get<double>(data_);
    case Type::String: {
        double d = 0;
        return parseNumber(std::get<std::string>(data_), d) ? d : 0;
    }
    default: return 0;
    }
}

std::string Value::asString() const {
    switch (getType()) {
    case Type::Bool: return std::get<bool>(data_) ? "true" : "false";
    case Type::Integer: return std::to_string(std::get<int64_t>(data_));
    case Type::Real: {
        // The longest shortest-form double, such as -2.2250738585072014e-308, has 24 characters,
        // so 32 are enough.
        char buffer[32];
        const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, std::get<double>(data_));
        return error == std::errc() ? std::string(buffer, end) : std::string();
    }
    case Type::String: return std::get<std::string>(data_);
    default: return {};
    }
}

const ValueVector& Value::asValueVector() const {
    // Static, so the returned reference outlives the call.
    static const ValueVector empty;
    const auto* v = std::get_if<ValueVector>(&data_);
    return v ? *v : empty;
}

const ValueMap& Value::asValueMap() const {
    static const ValueMap empty;
    const auto* m = std::get_if<ValueMap>(&data_);
    return m ? *m : empty;
}

const Value& Value::operator[](const std::string& key) const {
    // Returning a null value by reference lets lookups be chained: a missing outer key makes the
    // inner lookup null as well.
    static const Value null;
    const ValueMap& map = asValueMap();
    const auto it = map.find(key);
    return it == map.end() ? null : it->second;
}

}  // namespace eng
