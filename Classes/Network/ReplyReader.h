#pragma once
// Typed access to the members of a server reply. A member that is missing, or holds
// another JSON type than the protocol gives it, reads as absent: the caller keeps its
// default. A mistyped member, and a missing one that the server always sends, are
// logged with the place they were looked for, so a reply of the wrong shape is seen in
// the log and never trips an assertion.
// Main thread only.

#include <rapidjson/document.h>

#include <string>
#include <utility>
#include <vector>

class ReplyReader {
public:
    using Json = rapidjson::Value;

    enum class Presence { Optional, Required };

    // `where` names the part of the reply in log lines, e.g. "enemy_config \"3\"".
    explicit ReplyReader(std::string where) : where_(std::move(where)) {}

    // The member whatever its type; null when absent or when `object` is not an object.
    static const Json* find(const Json& object, const char* name);
    // An empty array, which some server stacks send for an empty map: nothing sent.
    static bool isEmptyMap(const Json& value) { return value.IsArray() && value.Empty(); }

    const Json* object(const Json& in, const char* name, Presence presence = Presence::Optional) const;
    const Json* array(const Json& in, const char* name, Presence presence = Presence::Optional) const;
    bool readInt(const Json& in, const char* name, int& out, Presence presence = Presence::Optional) const;
    // Any JSON number.
    bool readNumber(const Json& in, const char* name, double& out, Presence presence = Presence::Optional) const;
    bool readFloat(const Json& in, const char* name, float& out, Presence presence = Presence::Optional) const;
    // Any JSON number that fits an int, the fraction cut off.
    bool readNumberAsInt(const Json& in, const char* name, int& out, Presence presence = Presence::Optional) const;
    bool readText(const Json& in, const char* name, std::string& out, Presence presence = Presence::Optional) const;
    bool readBool(const Json& in, const char* name, bool& out, Presence presence = Presence::Optional) const;
    // The int elements of a non-empty array member, in order; other elements are logged
    // and skipped. False, leaving `out` alone, when the member is absent or empty.
    bool readIntArray(const Json& in, const char* name, std::vector<int>& out,
                      Presence presence = Presence::Optional) const;

    // Logs "<where>: <what>".
    void complain(const std::string& what) const;
    const std::string& where() const { return where_; }

private:
    // The member, or null after logging a missing required one.
    const Json* lookUp(const Json& in, const char* name, Presence presence) const;
    void mistyped(const char* name, const char* expected) const;

    std::string where_;
};

// The leading decimal number of a text, as C's atoi reads it (blanks, a sign, digits;
// 0 when there are none), held to the range of an int instead of overflowing.
int atoiText(const std::string& text);
