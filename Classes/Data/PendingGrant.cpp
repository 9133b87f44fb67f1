#include "Data/PendingGrant.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <optional>

#include "Data/LoadingSaveData.h"
#include "Data/UserData.h"
#include "engine/core/Log.h"
#include "engine/io/JsonText.h"
#include "engine/io/KeyValueStore.h"

namespace {

using Json = rapidjson::Value;

eng::KeyValueStore& store() { return eng::KeyValueStore::instance(); }

void writePurse(rapidjson::Writer<rapidjson::StringBuffer>& out, const char* name, const PendingGrant::Purse& purse) {
    out.Key(name);
    out.StartArray();
    out.Int(purse.gold);
    out.Int(purse.diamonds);
    out.Int(purse.maxLove);
    out.Int(purse.addFiveLove ? 1 : 0);
    out.EndArray();
}

// [gold, diamonds, stamina maximum, one-time flag 0 or 1], or nothing.
std::optional<PendingGrant::Purse> readPurse(const Json& record, const char* name) {
    const auto it = record.FindMember(name);
    if (it == record.MemberEnd() || !it->value.IsArray() || it->value.Size() != 4) return std::nullopt;
    const Json& values = it->value;
    for (const Json& value : values.GetArray()) {
        if (!value.IsInt()) return std::nullopt;
    }
    if (values[3].GetInt() != 0 && values[3].GetInt() != 1) return std::nullopt;
    return PendingGrant::Purse{values[0].GetInt(), values[1].GetInt(), values[2].GetInt(), values[3].GetInt() == 1};
}

}  // namespace

PendingGrant::Purse PendingGrant::purseOf(const UserData& user) {
    return Purse{user.goldNum, user.diamondNum, user.maxLoveNum, user.addFiveLove};
}

void PendingGrant::record(const Purse& before, const Purse& after) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> out(buffer);
    out.StartObject();
    writePurse(out, "before", before);
    writePurse(out, "after", after);
    out.EndObject();
    store().setString(kKey, std::string(buffer.GetString(), buffer.GetSize()));
}

void PendingGrant::clear() {
    store().remove(kKey);
    store().flush();
}

void PendingGrant::finish() {
    if (!store().has(kKey)) return;
    UserData* user = UserData::getInstance();
    if (user->storedCommonInfoUnreadable) {
        eng::log("pendingGrant: the stored purse cannot be read; the grant is finished at a later start");
        return;
    }
    const std::string text = store().getString(kKey);
    rapidjson::Document record;
    eng::JsonText::parse(text, record);
    const std::optional<Purse> before = record.IsObject() ? readPurse(record, "before") : std::nullopt;
    const std::optional<Purse> after = record.IsObject() ? readPurse(record, "after") : std::nullopt;
    if (!before || !after) {
        eng::log("pendingGrant: not a record of two purses; dropped");
        return clear();
    }
    const Purse stored = purseOf(*user);
    if (stored == *before) {
        user->goldNum = after->gold;
        user->diamondNum = after->diamonds;
        user->maxLoveNum = after->maxLove;
        user->addFiveLove = after->addFiveLove;
        eng::log("pendingGrant: the purchase's purse is saved now");
        if (!LoadingSaveData::getInstance()->saveCommonInfo()) {
            eng::log("pendingGrant: the purse could not be saved; the record is kept");
            return;
        }
    } else if (stored != *after) {
        eng::log("pendingGrant: the stored purse is neither the one before the purchase nor after it; kept as stored");
    }
    clear();
}
