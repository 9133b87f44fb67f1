/*
 * Keeps settings in a sorted map that is filled from a JSON file on first access and written back
 * as a whole by flush(). Reads go through find() and then a conversion to the asked type; writes
 * go through set() or remove(), which call noteChange() before touching the map. noteChange()
 * remembers what the file holds for a changed key, and flush() and unsavedKeys() work from that
 * record. A separate change counter serves keysChangedSince() and outlives a flush. The file and
 * the change texts share one value form, written by writeValue() and read by readValue().
 */
#include "engine/io/KeyValueStore.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <string_view>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/io/JsonText.h"

// File format: one JSON object, key -> {"<type>": value}, the type one of "bool", "int",
// "float", "double", "string". Numbers are written in their shortest round-trip form and
// read through JsonText, which converts them exactly, so floats and doubles come back bit
// for bit (NaN stays NaN, written as NaN, and Infinity as Infinity). Texts are written byte
// for byte.

namespace eng {
namespace fs = std::filesystem;
namespace {

using FileWriter = rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>,
                                     rapidjson::CrtAllocator, rapidjson::kWriteNanAndInfFlag>;

// These names are part of the file format. Renaming one makes readValue() refuse existing entries,
// and load() then sets the whole file aside.
constexpr const char* kBool = "bool";
constexpr const char* kInt = "int";
constexpr const char* kFloat = "float";
constexpr const char* kDouble = "double";
constexpr const char* kString = "string";

// A whole decimal number: an optional minus, digits, and for a fraction a point between
// digits. No plus, blanks, exponent, "inf" or "nan": what std::from_chars takes besides is
// not a number of this store's texts.
bool isDecimalText(std::string_view text) {
    // Gives the index after the run of digits starting at from, or from itself when there is no
    // digit there; the callers detect a missing digit by that equality.
    const auto digits = [&](size_t from) {
        size_t to = from;
        while (to < text.size() && text[to] >= '0' && text[to] <= '9') ++to;
        return to;
    };
    // For "-12.50" start is 1, the whole part ends at 3, the fraction starts at 4 and ends at 6,
    // the size, so it passes. "5." and ".5" both fail for want of digits on one side of the point.
    const size_t start = text.starts_with('-') ? 1 : 0;
    size_t end = digits(start);
    if (end == start) return false;
    if (end < text.size() && text[end] == '.') {
        const size_t fraction = end + 1;
        end = digits(fraction);
        if (end == fraction) return false;
    }
    return end == text.size();
}

// The form is checked first because std::from_chars alone would also take "1e5", "inf" or "nan". A
// number too large for a double gives nullopt through the error code.
std::optional<double> parseDouble(std::string_view text) {
    if (!isDecimalText(text)) return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<int64_t> parseInteger(std::string_view text) {
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses trailing characters: "3.7" stops at the point and gives nullopt, which
    // lets integerOf() try the text as a double instead.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Truncates toward zero; nullopt where the conversion would be undefined.
std::optional<int64_t> integerOf(double value) {
    constexpr double kLimit = 9223372036854775808.0;  // 2^63
    // Written as a negated range so that NaN, for which both comparisons are false, is refused
    // too. The upper bound is exclusive because 2^63 itself does not fit an int64_t, while -2^63
    // does.
    if (!(value >= -kLimit && value < kLimit)) return std::nullopt;
    return static_cast<int64_t>(value);
}

template <class T>
std::string shortestText(T value) {
    // The shortest form of a double needs at most 24 characters, so the conversion cannot run out
    // of room and its error code is not looked at. A float keeps its own short form: 0.1f gives
    // "0.1", and a large value may come out with an exponent, such as "1e+20".
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// One value in the file's form: a one-member object naming its type.
void writeValue(FileWriter& writer, const std::variant<bool, int64_t, float, double, std::string>& value) {
    writer.StartObject();
    if (auto* b = std::get_if<bool>(&value)) {
        writer.Key(kBool);
        writer.Bool(*b);
    } else if (auto* i = std::get_if<int64_t>(&value)) {
        writer.Key(kInt);
        writer.Int64(*i);
    } else if (auto* f = std::get_if<float>(&value)) {
        writer.Key(kFloat);
        // Widening to double is exact, so narrowing on reading gives the same float back. The file
        // shows the widened digits: 0.1f is written as 0.10000000149011612.
        writer.Double(static_cast<double>(*f));
    } else if (auto* d = std::get_if<double>(&value)) {
        writer.Key(kDouble);
        writer.Double(*d);
    } else {
        const auto& s = std::get<std::string>(value);
        writer.Key(kString);
        writer.String(s.data(), static_cast<rapidjson::SizeType>(s.size()));
    }
    writer.EndObject();
}

// Takes back what writeValue() writes. Anything else gives nullopt: an object with no or several
// members, an unknown type name, or a value that does not fit its type name, such as {"int": 1.5}.
std::optional<std::variant<bool, int64_t, float, double, std::string>> readValue(const rapidjson::Value& typed) {
    if (!typed.IsObject() || typed.MemberCount() != 1) return std::nullopt;
    const auto& member = *typed.MemberBegin();
    const std::string_view type(member.name.GetString(), member.name.GetStringLength());
    const auto& v = member.value;
    if (type == kBool && v.IsBool()) return v.GetBool();
    if (type == kInt && v.IsInt64()) return v.GetInt64();
    // A finite number beyond the float range, such as 1e39, is refused because casting it would be
    // undefined. NaN and the infinities pass, since they have float counterparts.
    if (type == kFloat && v.IsNumber() && !(std::isfinite(v.GetDouble()) && std::fabs(v.GetDouble()) > FLT_MAX)) {
        return static_cast<float>(v.GetDouble());
    }
    if (type == kDouble && v.IsNumber()) return v.GetDouble();
    if (type == kString && v.IsString()) return std::string(v.GetString(), v.GetStringLength());
    return std::nullopt;
}

}  // namespace

KeyValueStore& KeyValueStore::instance() {
    static KeyValueStore store;
    return store;
}

// Assigns over the one static object, so references from instance() stay valid. Changes not
// flushed are dropped, and the next access reads the file again.
void KeyValueStore::reset() { instance() = KeyValueStore(); }

void KeyValueStore::ensureLoaded() {
    if (!loaded_) load();
}

void KeyValueStore::load() {
    // Set before anything can fail, so loading is tried once. A writable path set after this point
    // is not noticed until reset().
    loaded_ = true;
    const std::string& directory = FileUtils::instance().getWritablePath();
    if (directory.empty()) {
        log("settings store: no writable path set, values are kept in memory only");
        return;
    }
    // Plain concatenation: the writable path must bring its own trailing separator.
    path_ = directory + kFileName;
    std::error_code ec;
    if (!fs::exists(path_, ec)) return;
    auto bytes = FileUtils::readFileAt(path_);
    if (!bytes) {
        // Reads and changes still work in memory; only flush() checks this flag.
        writable_ = false;
        log("settings store: cannot read %s, it is left untouched and nothing will be saved",
            path_.c_str());
        return;
    }

    rapidjson::Document doc;
    std::string error;
    if (!JsonText::parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), doc, &error,
                         JsonText::Specials::NanAndInfinity)) {
        setAside(error.c_str());
        return;
    }
    if (!doc.IsObject()) {
        setAside("not an object");
        return;
    }
    for (const auto& entry : doc.GetObject()) {
        const std::string key(entry.name.GetString(), entry.name.GetStringLength());
        std::optional<Value> value = readValue(entry.value);
        if (!value) {
            // Entries read before the bad one are dropped as well, so the store never starts with
            // half a file.
            values_.clear();
            setAside(formatText("bad value for key \"%s\"", key.c_str()).c_str());
            return;
        }
        // Stored directly and not through set(), so loaded values do not count as changes. For a
        // key repeated in the file the last value wins.
        values_[key] = std::move(*value);
    }
}

void KeyValueStore::setAside(const char* reason) {
    // An older damaged file is kept as well: the next free numbered name is used.
    std::string target = path_ + kDamagedSuffix;
    std::error_code ec;
    // Tries the plain suffix, then ".1", ".2" and so on. A free name matters because a rename may
    // replace an existing file.
    for (int n = 1; fs::exists(target, ec); ++n) target = path_ + kDamagedSuffix + "." + std::to_string(n);
    fs::rename(path_, target, ec);
    if (ec) {
        writable_ = false;
        log("settings store: %s is damaged (%s) and cannot be moved away (%s); it is left untouched "
            "and nothing will be saved", path_.c_str(), reason, ec.message().c_str());
        return;
    }
    log("settings store: %s is damaged (%s), set aside as %s; starting empty", path_.c_str(), reason,
        target.c_str());
}

// The pointer goes into the map: it lasts until the key is removed or the store is reset, and a
// set of the same key changes the value behind it.
const KeyValueStore::Value* KeyValueStore::find(const std::string& key) {
    ensureLoaded();
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

void KeyValueStore::set(const std::string& key, Value value) {
    ensureLoaded();
    // The same value again is no change: nothing to write.
    if (const auto it = values_.find(key); it != values_.end() && it->second == value) return;
    // Must come before the assignment, because noteChange() reads the old value from the map.
    noteChange(key);
    values_[key] = std::move(value);
}

namespace {

// The common step of the converting getters. A bool counts as 1 or 0, and a text only when it is a
// plain decimal; an integer beyond 2^53 may be rounded.
std::optional<double> numberOf(const std::variant<bool, int64_t, float, double, std::string>& value) {
    if (auto* b = std::get_if<bool>(&value)) return *b ? 1.0 : 0.0;
    if (auto* i = std::get_if<int64_t>(&value)) return static_cast<double>(*i);
    if (auto* f = std::get_if<float>(&value)) return static_cast<double>(*f);
    if (auto* d = std::get_if<double>(&value)) return *d;
    return parseDouble(std::get<std::string>(value));
}

// Integers and whole-number texts are taken exactly; the rest goes through a double and is
// truncated, so the text "3.7" gives 3 and true gives 1.
std::optional<int64_t> integerOf(const std::variant<bool, int64_t, float, double, std::string>& value) {
    if (auto* i = std::get_if<int64_t>(&value)) return *i;
    if (auto* s = std::get_if<std::string>(&value)) {
        if (auto parsed = parseInteger(*s)) return parsed;
    }
    auto number = numberOf(value);
    // The argument is a double, so this calls the range-checked overload above, not this function
    // again.
    return number ? integerOf(*number) : std::nullopt;
}

}  // namespace

bool KeyValueStore::getBool(const std::string& key, bool def) {
    const Value* value = find(key);
    if (!value) return def;
    if (auto* b = std::get_if<bool>(value)) return *b;
    if (auto* s = std::get_if<std::string>(value)) {
        // The two words are matched exactly. Other texts must be numbers: "0" is false, "2.5" is
        // true, and "yes" gives the default.
        if (*s == "true") return true;
        if (*s == "false") return false;
    }
    auto number = numberOf(*value);
    return number ? *number != 0 : def;
}

int KeyValueStore::getInt(const std::string& key, int def) {
    const Value* value = find(key);
    if (!value) return def;
    auto integer = integerOf(*value);
    // A stored number outside the int range gives the default instead of wrapping: 3000000000 does
    // not fit a 32-bit int.
    if (!integer || *integer < std::numeric_limits<int>::min() || *integer > std::numeric_limits<int>::max()) {
        return def;
    }
    return static_cast<int>(*integer);
}

float KeyValueStore::getFloat(const std::string& key, float def) {
    const Value* value = find(key);
    if (!value) return def;
    if (auto* f = std::get_if<float>(value)) return *f;
    auto number = numberOf(*value);
    // Only a finite value too large for a float gives the default; an infinite or NaN double
    // converts as it is.
    if (!number || (std::isfinite(*number) && std::fabs(*number) > FLT_MAX)) return def;
    return static_cast<float>(*number);
}

double KeyValueStore::getDouble(const std::string& key, double def) {
    const Value* value = find(key);
    if (!value) return def;
    return numberOf(*value).value_or(def);
}

std::string KeyValueStore::getString(const std::string& key, const std::string& def) {
    const Value* value = find(key);
    if (!value) return def;
    if (auto* s = std::get_if<std::string>(value)) return *s;
    if (auto* b = std::get_if<bool>(value)) return *b ? "true" : "false";
    if (auto* i = std::get_if<int64_t>(value)) return std::to_string(*i);
    if (auto* f = std::get_if<float>(value)) return shortestText(*f);
    return shortestText(std::get<double>(*value));
}

void KeyValueStore::setBool(const std::string& key, bool value) { set(key, value); }
// Widened to int64_t, the one integer type a Value holds.
void KeyValueStore::setInt(const std::string& key, int value) { set(key, int64_t{value}); }
void KeyValueStore::setFloat(const std::string& key, float value) { set(key, value); }
void KeyValueStore::setDouble(const std::string& key, double value) { set(key, value); }
void KeyValueStore::setString(const std::string& key, const std::string& value) { set(key, value); }

bool KeyValueStore::has(const std::string& key) { return find(key) != nullptr; }

void KeyValueStore::remove(const std::string& key) {
    ensureLoaded();
    const auto it = values_.find(key);
    if (it == values_.end()) return;
    // Before the erase, while the old value can still be copied from the map. Removing an absent
    // key returned earlier and counts as no change.
    noteChange(key);
    values_.erase(it);
}

std::vector<std::string> KeyValueStore::keysWithPrefix(const std::string& prefix) {
    ensureLoaded();
    std::vector<std::string> keys;
    // Keys sharing a prefix lie side by side in the sorted map, so the walk starts at the first
    // candidate and stops at the first key without it. An empty prefix gives every key.
    for (auto it = values_.lower_bound(prefix); it != values_.end() && it->first.starts_with(prefix); ++it) {
        keys.push_back(it->first);
    }
    return keys;
}

void KeyValueStore::noteChange(const std::string& key) {
    changedAt_[key] = ++changes_;
    // Only the first change since the file took the key records a value, as only then does the map
    // still match the file. With 1 in the file, setting 2 and then 3 keeps 1 here. Setting 1 again
    // does not take the key off the list, so it still counts as unsaved.
    if (fileValues_.contains(key)) return;
    const auto it = values_.find(key);
    // A key not in the map was not in the file either; the empty optional says so.
    fileValues_.emplace(key, it == values_.end() ? std::nullopt : std::optional<Value>(it->second));
}

bool KeyValueStore::flush(const std::set<std::string>& held) {
    ensureLoaded();
    if (path_.empty()) {
        log("settings store: no writable path set, nothing saved");
        return false;
    }
    if (!writable_) {
        log("settings store: %s is left untouched, nothing saved", path_.c_str());
        return false;
    }
    // Holding matters only for a key that has changed; an unchanged one is written from the map
    // like the others.
    const auto isHeld = [&](const std::string& key) { return held.contains(key) && fileValues_.contains(key); };
    // With no changes, or only held ones, the file would come out the same, so success is reported
    // without writing.
    if (std::none_of(fileValues_.begin(), fileValues_.end(), [&](const auto& entry) { return !isHeld(entry.first); })) {
        return true;
    }

    // A held key that changed is written as the file holds it now.
    std::map<std::string_view, const Value*> written;
    for (const auto& [key, value] : values_) {
        // The map holds views and pointers into values_, held and fileValues_, none of which may
        // change until the text is built.
        if (!isHeld(key)) written.emplace(key, &value);
    }
    for (const std::string& key : held) {
        const auto file = fileValues_.find(key);
        // A held key that the file lacks is left out. With 1 in the file and 2 in memory, a held
        // key is written as 1 and memory keeps 2.
        if (file != fileValues_.end() && file->second) written.emplace(key, &*file->second);
    }
    rapidjson::StringBuffer buffer;
    FileWriter writer(buffer);
    writer.StartObject();
    for (const auto& [key, value] : written) {
        writer.Key(key.data(), static_cast<rapidjson::SizeType>(key.size()));
        writeValue(writer, *value);
    }
    writer.EndObject();

    if (!FileUtils::writeFileAtomically(path_, std::string_view(buffer.GetString(), buffer.GetSize()))) {
        return false;
    }
    // Only after a successful write: the written keys now match the file, while held ones keep
    // their recorded file value for a later flush.
    std::erase_if(fileValues_, [&](const auto& entry) { return !isHeld(entry.first); });
    return true;
}

std::vector<std::string> KeyValueStore::unsavedKeys() {
    ensureLoaded();
    std::vector<std::string> keys;
    for (const auto& entry : fileValues_) keys.push_back(entry.first);
    return keys;
}

std::vector<std::string> KeyValueStore::keysChangedSince(uint64_t mark) {
    std::vector<std::string> keys;
    for (const auto& [key, at] : changedAt_) {
        // Strictly greater, since a mark equals the number of the last change before it: after
        // mark 5 the next change is number 6. A key changed several times appears once, under its
        // latest number.
        if (at > mark) keys.push_back(key);
    }
    return keys;
}

std::string KeyValueStore::changesText(const std::vector<std::string>& keys) {
    ensureLoaded();
    rapidjson::StringBuffer buffer;
    FileWriter writer(buffer);
    writer.StartObject();
    for (const std::string& key : keys) {
        writer.Key(key.data(), static_cast<rapidjson::SizeType>(key.size()));
        const auto it = values_.find(key);
        if (it == values_.end()) {
            writer.Null();
        } else {
            writeValue(writer, it->second);
        }
    }
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

// Reads the form changesText() writes. Applying goes through set() and remove(), so the changes
// are counted and stay unsaved until a flush, and an entry that alters nothing is not counted.
bool KeyValueStore::applyChanges(std::string_view text, const std::function<bool(const std::string&)>& accepts,
                                 std::string* error) {
    ensureLoaded();
    auto refuse = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    rapidjson::Document doc;
    std::string parseError;
    if (!JsonText::parse(text, doc, &parseError, JsonText::Specials::NanAndInfinity)) return refuse(parseError);
    if (!doc.IsObject()) return refuse("not an object");
    // Every entry is checked before the first is applied: a bad one applies none.
    std::vector<std::pair<std::string, std::optional<Value>>> changes;
    for (const auto& entry : doc.GetObject()) {
        std::string key(entry.name.GetString(), entry.name.GetStringLength());
        if (!accepts(key)) return refuse(formatText("key \"%s\" is not accepted", key.c_str()));
        std::optional<Value> value;
        // Null leaves value empty, which means removal below. It is tested first because
        // readValue() would refuse it.
        if (!entry.value.IsNull()) {
            value = readValue(entry.value);
            if (!value) return refuse(formatText("bad value for key \"%s\"", key.c_str()));
        }
        changes.emplace_back(std::move(key), std::move(value));
    }
    // Applied in the order of the text, so for a repeated key the last entry decides.
    for (auto& [key, value] : changes) {
        if (value) {
            set(key, std::move(*value));
        } else {
            remove(key);
        }
    }
    return true;
}

std::string KeyValueStore::filePath() {
    ensureLoaded();
    return path_;
}

}  // namespace eng
