/*
 * Looks up members of a parsed JSON reply and hands back typed values, so that parsers need no
 * type checks of their own. The typed readers go through lookUp, directly or by way of another
 * reader, then test the member's type and log a mismatch through mistyped. An output argument is
 * written once the checks have passed, so on false it still holds the caller's default. atoiText
 * stands apart and turns text into a bounded int.
 */
#include "Network/ReplyReader.h"

#include <cctype>
#include <cfloat>
#include <climits>
#include <cmath>

#include "engine/core/Log.h"

const ReplyReader::Json* ReplyReader::find(const Json& object, const char* name) {
    if (!object.IsObject()) return nullptr;
    // Where a name occurs twice in the object, the first one is found.
    const auto it = object.FindMember(name);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

const ReplyReader::Json* ReplyReader::lookUp(const Json& in, const char* name, Presence presence) const {
    const Json* value = find(in, name);
    if (!value && presence == Presence::Required) complain(std::string("\"") + name + "\" is missing; read as absent");
    return value;
}

void ReplyReader::mistyped(const char* name, const char* expected) const {
    complain(std::string("\"") + name + "\" is not " + expected + "; read as absent");
}

void ReplyReader::complain(const std::string& what) const { eng::log("%s: %s", where_.c_str(), what.c_str()); }

const ReplyReader::Json* ReplyReader::object(const Json& in, const char* name, Presence presence) const {
    const Json* value = lookUp(in, name, presence);
    if (value && !value->IsObject()) {
        mistyped(name, "an object");
        return nullptr;
    }
    return value;
}

const ReplyReader::Json* ReplyReader::array(const Json& in, const char* name, Presence presence) const {
    const Json* value = lookUp(in, name, presence);
    if (value && !value->IsArray()) {
        mistyped(name, "an array");
        return nullptr;
    }
    return value;
}

bool ReplyReader::readInt(const Json& in, const char* name, int& out, Presence presence) const {
    const Json* value = lookUp(in, name, presence);
    if (!value) return false;
    // A number written as 3.0 is parsed as a double and fails this test, as does a whole number
    // beyond 32 bits; readNumberAsInt accepts the former.
    if (!value->IsInt()) {
        mistyped(name, "an int");
        return false;
    }
    out = value->GetInt();
    return true;
}

bool ReplyReader::readNumber(const Json& in, const char* name, double& out, Presence presence) const {
    const Json* value = lookUp(in, name, presence);
    if (!value) return false;
    if (!value->IsNumber()) {
        mistyped(name, "a number");
        return false;
    }
    out = value->GetDouble();
    return true;
}

bool ReplyReader::readFloat(const Json& in, const char* name, float& out, Presence presence) const {
    double number = 0;
    if (!readNumber(in, name, number, presence)) return false;
    // Tested before the cast, because converting a double beyond the float range is undefined
    // behaviour; 1e39 is refused here.
    if (std::fabs(number) > double{FLT_MAX}) {
        mistyped(name, "a number in the range of a float");
        return false;
    }
    out = static_cast<float>(number);
    return true;
}

bool ReplyReader::readNumberAsInt(const Json& in, const char* name, int& out, Presence presence) const {
    double number = 0;
    if (!readNumber(in, name, number, presence)) return false;
    // The cast drops the fraction, so the bounds lie one outside the int range: 2147483647.9
    // passes and becomes 2147483647, while 2147483648 is refused. The negated form refuses NaN
    // too.
    if (!(number > double{INT_MIN} - 1.0 && number < double{INT_MAX} + 1.0)) {
        mistyped(name, "a number in the range of an int");
        return false;
    }
    out = static_cast<int>(number);
    return true;
}

bool ReplyReader::readText(const Json& in, const char* name, std::string& out, Presence presence) const {
    const Json* value = lookUp(in, name, presence);
    if (!value) return false;
    if (!value->IsString()) {
        mistyped(name, "a text");
        return false;
    }
    // Passing the length keeps a text that has a zero character inside it whole.
    out.assign(value->GetString(), value->GetStringLength());
    return true;
}

bool ReplyReader::readBool(const Json& in, const char* name, bool& out, Presence presence) const {
    const Json* value = lookUp(in, name, presence);
    if (!value) return false;
    if (!value->IsBool()) {
        mistyped(name, "a bool");
        return false;
    }
    out = value->GetBool();
    return true;
}

bool ReplyReader::readIntArray(const Json& in, const char* name, std::vector<int>& out, Presence presence) const {
    const Json* values = array(in, name, presence);
    if (!values || values->Empty()) return false;
    out.clear();
    for (const Json& element : values->GetArray()) {
        if (element.IsInt()) {
            out.push_back(element.GetInt());
        } else {
            complain(std::string("an element of \"") + name + "\" is not an int; skipped");
        }
    }
    // True even when no element was an int, in which case out is now empty.
    return true;
}

int atoiText(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    // One sign at most is taken: "--5" then meets a non-digit and gives 0.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        // Leaving here keeps value at no more than 2147483647 before the next multiplication, so
        // the long long cannot overflow. "-2147483648" leaves here as well, and INT_MIN is its
        // exact value.
        if (value > INT_MAX) return negative ? INT_MIN : INT_MAX;
    }
    return static_cast<int>(negative ? -value : value);
}
