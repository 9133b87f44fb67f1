#pragma once
// The settings store: typed values by key, kept in "UserDefault.json" in the writable
// directory.
//
// The file is read on the first access (set the writable path before it) and written
// only by flush(), atomically. Each value keeps the type it was set with; a get of
// another type converts (an int read as text gives its decimal, a numeric text read as
// an int its value) or, when that makes no sense, returns the default. A damaged file is
// set aside as "UserDefault.json.damaged" and the store starts empty.
// Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace eng {

class KeyValueStore {
public:
    static KeyValueStore& instance();
    static void reset();

    static constexpr const char* kFileName = "UserDefault.json";
    static constexpr const char* kDamagedSuffix = ".damaged";

    bool getBool(const std::string& key, bool def = false);
    int getInt(const std::string& key, int def = 0);
    float getFloat(const std::string& key, float def = 0);
    double getDouble(const std::string& key, double def = 0);
    std::string getString(const std::string& key, const std::string& def = "");

    void setBool(const std::string& key, bool value);
    void setInt(const std::string& key, int value);
    void setFloat(const std::string& key, float value);
    void setDouble(const std::string& key, double value);
    void setString(const std::string& key, const std::string& value);

    // Absent is not the same as an empty text.
    bool has(const std::string& key);
    void remove(const std::string& key);
    // The keys that begin with `prefix`, in byte order.
    std::vector<std::string> keysWithPrefix(const std::string& prefix);
    // Writes the values set since the last flush. False (logged) when the file cannot be
    // written; the values stay in memory and the next flush tries again. The keys in
    // `held` keep the values the file holds: they stay unsaved for a later flush.
    bool flush(const std::set<std::string>& held = {});

    // The keys set or removed since the last flush that reached the file, in byte order.
    std::vector<std::string> unsavedKeys();
    // Counts every change; keysChangedSince(a mark taken earlier) gives the keys set or
    // removed after it, in byte order, whether the file has taken them or not.
    uint64_t changeMark() const { return changes_; }
    std::vector<std::string> keysChangedSince(uint64_t mark);
    // Those of `keys` as one JSON object in the file's own form, a key not held as null:
    // {"item_5": {"string": "3"}, "pendingGrant": null}.
    std::string changesText(const std::vector<std::string>& keys);
    // Sets, and for null removes, every key of such a text, or none of them: false (with
    // why in `error`) when the text is not such an object or `accepts` refuses a key.
    bool applyChanges(std::string_view text, const std::function<bool(const std::string&)>& accepts,
                      std::string* error = nullptr);

    // The file the store reads and writes; "" while no writable path is set.
    std::string filePath();

private:
    using Value = std::variant<bool, int64_t, float, double, std::string>;

    void ensureLoaded();
    void load();
    void setAside(const char* reason);
    void set(const std::string& key, Value value);
    void noteChange(const std::string& key);
    const Value* find(const std::string& key);

    std::map<std::string, Value> values_;
    // Each key set or removed since the file last took it, with its value in the file
    // (none: not in the file).
    std::map<std::string, std::optional<Value>> fileValues_;
    // The change count at each key's last change.
    std::map<std::string, uint64_t> changedAt_;
    uint64_t changes_ = 0;
    std::string path_;
    bool loaded_ = false;
    // False when a damaged file could not be moved away: writing would destroy it.
    bool writable_ = true;
};

}  // namespace eng
