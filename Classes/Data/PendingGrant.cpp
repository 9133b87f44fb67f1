/*
 * Completes a purchase whose goods were stored but whose purse may not have been. It compares the
 * purse loaded into UserData with the two in the stored record, and from that decides whether to
 * apply the later one. It depends on the common info having been loaded first, and it ends by
 * removing the record in the same save group as the purse.
 */
#include "Data/PendingGrant.h"

#include <rapidjson/document.h>

#include <optional>

#include "Data/LoadingSaveData.h"
#include "Data/SaveGroup.h"
#include "Data/UserData.h"
#include "engine/core/Log.h"
#include "engine/io/JsonText.h"
#include "engine/io/KeyValueStore.h"

namespace {

using Json = rapidjson::Value;

eng::KeyValueStore& store() { return eng::KeyValueStore::instance(); }

// [gold, diamonds, stamina maximum, one-time flag 0 or 1], or nothing.
std::optional<PendingGrant::Purse> readPurse(const Json& record, const char* name) {
    const auto it = record.FindMember(name);
    if (it == record.MemberEnd() || !it->value.IsArray() || it->value.Size() != 4) return std::nullopt;
    const Json& values = it->value;
    // IsInt refuses texts, fractions and numbers beyond the int range, so GetInt below cannot meet
    // another type.
    for (const Json& value : values.GetArray()) {
        if (!value.IsInt()) return std::nullopt;
    }
    if (values[3].GetInt() != 0 && values[3].GetInt() != 1) return std::nullopt;
    return PendingGrant::Purse{values[0].GetInt(), values[1].GetInt(), values[2].GetInt(), values[3].GetInt() == 1};
}

// The flush waits for the group when finish has one open; on the path that drops a malformed
// record no group is open yet, so the removal is written at once.
void clearRecord() {
    store().remove(PendingGrant::kKey);
    SaveGroup::flush();
}

}  // namespace

PendingGrant::Purse PendingGrant::purseOf(const UserData& user) {
    return Purse{user.goldNum, user.diamondNum, user.maxLoveNum, user.addFiveLove};
}

void PendingGrant::finish() {
    if (!store().has(kKey)) return;
    UserData* user = UserData::getInstance();
    // UserData does not hold the stored purse in this case, so comparing it would choose the wrong
    // branch.
    if (user->storedCommonInfoUnreadable) {
        eng::log("pendingGrant: the stored purse cannot be read; the grant is finished at a later start");
        return;
    }
    const std::string text = store().getString(kKey);
    rapidjson::Document record;
    // The result is not tested here: whatever the text gave, the object tests and readPurse below
    // decide whether it is usable.
    eng::JsonText::parse(text, record);
    const std::optional<Purse> before = record.IsObject() ? readPurse(record, "before") : std::nullopt;
    const std::optional<Purse> after = record.IsObject() ? readPurse(record, "after") : std::nullopt;
    if (!before || !after) {
        eng::log("pendingGrant: not a record of two purses; dropped");
        return clearRecord();
    }
    const Purse stored = purseOf(*user);
    // The purse and the removal of the record land together, or the record stays for the
    // next start.
    SaveGroup group;
    // With before [100, 5, 30, 0] and after [100, 25, 30, 0], a stored purse of 100 gold and 5
    // diamonds gets 25 diamonds, while one already at 25 skips both branches. Any other purse has
    // changed since and is not overwritten.
    if (stored == *before) {
        user->goldNum = after->gold;
        user->diamondNum = after->diamonds;
        user->maxLoveNum = after->maxLove;
        user->addFiveLove = after->addFiveLove;
        eng::log("pendingGrant: the purchase's purse is saved now");
        LoadingSaveData::getInstance()->saveCommonInfo();
    } else if (stored != *after) {
        eng::log("pendingGrant: the stored purse is neither the one before the purchase nor after it; kept as stored");
    }
    clearRecord();
    if (!group.close()) eng::log("pendingGrant: the purse could not be saved; the record is kept");
}
