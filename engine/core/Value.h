#pragma once
// A value read from a data file: nothing, a boolean, an integer, a real, a text, a list or
// a map of texts to values. Readers ask for the type they expect; the as*() accessors
// convert where that is plain (numbers to and from their decimal text, numbers to bools)
// and give 0, false, "" or an empty container otherwise.

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace eng {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::map<std::string, Value>;

class Value {
public:
    enum class Type { Null, Bool, Integer, Real, String, Vector, Map };

    Value() = default;
    Value(bool b) : data_(b) {}  // NOLINT: implicit on purpose, values are built from literals
    Value(int i) : data_(int64_t{i}) {}  // NOLINT
    Value(int64_t i) : data_(i) {}  // NOLINT
    Value(double d) : data_(d) {}  // NOLINT
    Value(const char* s) : data_(std::string(s)) {}  // NOLINT
    Value(std::string s) : data_(std::move(s)) {}  // NOLINT
    Value(ValueVector v) : data_(std::move(v)) {}  // NOLINT
    Value(ValueMap m) : data_(std::move(m)) {}  // NOLINT

    Type getType() const { return static_cast<Type>(data_.index()); }
    bool isNull() const { return getType() == Type::Null; }

    // A number is true when it is not 0; a text when it is "true" or a non-zero number.
    bool asBool() const;
    // Reals are truncated toward zero; a text must be a whole decimal number. Values out
    // of range give 0.
    int64_t asInt64() const;
    int asInt() const;
    double asDouble() const;
    float asFloat() const { return static_cast<float>(asDouble()); }
    // Numbers in decimal (reals in their shortest exact form), bools as "true"/"false".
    std::string asString() const;
    const ValueVector& asValueVector() const;
    const ValueMap& asValueMap() const;

    // The member of a map; a null value when absent or when this is not a map.
    const Value& operator[](const std::string& key) const;

    bool operator==(const Value& other) const { return data_ == other.data_; }

private:
    // The order of the alternatives is the order of Type.
    std::variant<std::monostate, bool, int64_t, double, std::string, ValueVector, ValueMap> data_;
};

}  // namespace eng
