/*
 * Moves the player's saved state and the installed configuration between storage (database rows
 * and key-value texts) and UserData. A loader fetches a text and gives it to readDocument, which
 * checks the "info" envelope, picks a reader by the kind named in "info"."object", and lets that
 * reader fill UserData. Savers go the other way: RequestData builds texts from UserData, which are
 * written inside a database transaction or to the key-value store. Several loaders depend on what
 * earlier ones left in UserData, so their order matters. While UserData marks the stored common
 * info as unreadable, saving it is refused, and finishStartupRead tries the read again later.
 */
#include "Data/LoadingSaveData.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <iterator>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "Data/NotificationNames.h"
#include "Data/PendingGrant.h"
#include "Data/SaveGroup.h"
#include "Data/SaveLoadData.h"
#include "Data/SQLManager.h"
#include "Data/UserData.h"
#include "Network/RequestData.h"
#include "engine/core/Log.h"
#include "engine/io/JsonText.h"
#include "engine/io/KeyValueStore.h"
#include "engine/core/NotificationCenter.h"

namespace {

using Json = rapidjson::Value;

constexpr int kNewPlayerLove = 30;  // a new player's stamina and its maximum
// The highest number in the "LeadChar%d" keys, as kItemKeys is for "item_%d". Loader and saver
// loop over the same range, so a change here moves both together.
constexpr int kHeroKeys = 3;
constexpr int kItemKeys = 18;

eng::KeyValueStore& store() { return eng::KeyValueStore::instance(); }

// ---- typed member access: a member of the wrong type reads as absent ----

const Json* member(const Json& object, const char* name) {
    // FindMember may be called on an object alone; this test lets the readers pass whatever value
    // they have and get "absent" back.
    if (!object.IsObject()) return nullptr;
    const auto it = object.FindMember(name);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

// Logs and nothing more: the calling reader then returns its "absent" result, so one damaged
// member does not reject the whole document.
void mismatch(const char* name, const char* expected) {
    eng::log("saved document: member \"%s\" is not %s; read as absent", name, expected);
}

// A missing member gives null silently, because many members are optional; a member of another
// type gives null with a log line.
const Json* objectMember(const Json& object, const char* name) {
    const Json* value = member(object, name);
    if (value && !value->IsObject()) {
        mismatch(name, "an object");
        return nullptr;
    }
    return value;
}

const Json* arrayMember(const Json& object, const char* name) {
    const Json* value = member(object, name);
    if (value && !value->IsArray()) {
        mismatch(name, "an array");
        return nullptr;
    }
    return value;
}

// Any JSON number that fits, fractions truncated: "%g" writes whole values without a point.
std::optional<int> intValue(const Json& value) {
    if (value.IsInt()) return value.GetInt();
    if (!value.IsNumber()) return std::nullopt;
    const double number = value.GetDouble();
    // The bounds lie one outside the int range because the cast truncates: 2147483647.9 passes and
    // becomes 2147483647, while 2147483648.0 is refused. A cast of a value that does not fit would
    // be undefined. Written as a negated test, it refuses NaN as well.
    if (!(number > double{INT_MIN} - 1.0 && number < double{INT_MAX} + 1.0)) return std::nullopt;
    return static_cast<int>(number);
}

// Leaves `out` untouched on failure, as the other read functions here do. Callers rely on this:
// they set the default first, call, and often ignore the result.
bool readInt(const Json& object, const char* name, int& out) {
    const Json* value = member(object, name);
    if (!value) return false;
    const std::optional<int> number = intValue(*value);
    if (!number) {
        mismatch(name, "an int");
        return false;
    }
    out = *number;
    return true;
}

bool readDouble(const Json& object, const char* name, double& out) {
    const Json* value = member(object, name);
    if (!value) return false;
    if (!value->IsNumber()) {
        mismatch(name, "a number");
        return false;
    }
    out = value->GetDouble();
    return true;
}

bool readFloat(const Json& object, const char* name, float& out) {
    double number = 0;
    if (!readDouble(object, name, number)) return false;
    // Converting a double beyond the float range is undefined, so a number such as 1e300 is
    // refused before the cast.
    if (std::fabs(number) > double{FLT_MAX}) {
        mismatch(name, "a float");
        return false;
    }
    out = static_cast<float>(number);
    return true;
}

bool readText(const Json& object, const char* name, std::string& out) {
    const Json* value = member(object, name);
    if (!value) return false;
    if (!value->IsString()) {
        mismatch(name, "a text");
        return false;
    }
    out.assign(value->GetString(), value->GetStringLength());
    return true;
}

bool readBool(const Json& object, const char* name, bool& out) {
    const Json* value = member(object, name);
    if (!value) return false;
    if (!value->IsBool()) {
        mismatch(name, "a bool");
        return false;
    }
    out = value->GetBool();
    return true;
}

// Accepts a text only when the number uses up all of it: "12" and "-3" parse, while "", " 7",
// "+7", "12a" and a number too large for the type give no value. Keys, counts and ids all pass
// through here, so a half-readable text is not mistaken for a number.
template <class Number>
std::optional<Number> parseDecimal(std::string_view text) {
    Number value{};
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// A code stored as decimal text; 0 for anything else.
int decimalCode(const Json& part) {
    if (!part.IsString()) return 0;
    return parseDecimal<int>(std::string_view(part.GetString(), part.GetStringLength())).value_or(0);
}

// Each object element of an array member, in order; other elements are logged and skipped.
template <class Fn>
void forEachObject(const Json* array, const char* name, Fn&& fn) {
    // A null array means an absent or mistyped member. Accepting it here lets callers pass the
    // result of arrayMember straight in.
    if (!array) return;
    for (const Json& element : array->GetArray()) {
        if (element.IsObject()) {
            fn(element);
        } else {
            mismatch(name, "an array of objects");
        }
    }
}

// Collects one int from every object in a table. An object without a readable value adds 0, so the
// entries after it keep their index: [{"v":5},{},{"v":7}] read with "v" gives 5, 0, 7. An element
// that is not an object is skipped and takes no place.
std::vector<int> intTable(const Json& object, const char* name, const char* valueName) {
    std::vector<int> values;
    forEachObject(arrayMember(object, name), name, [&](const Json& entry) {
        int value = 0;
        readInt(entry, valueName, value);
        values.push_back(value);
    });
    return values;
}

// ---- records ----

// The two stored forms of a level: the one-level document and the old list document.
enum class LevelForm { Unit, List };

// Reads both stored forms of a level into the same structure. The forms differ in member names and
// in a few members, so a name changed for one form must not be changed for the other. Members that
// are missing keep the defaults of levelConfigureItem.
levelConfigureItemPtr readLevel(const Json& in, LevelForm form) {
    auto level = std::make_shared<levelConfigureItem>();
    readText(in, "level", level->level);
    readText(in, "step", level->step);
    readText(in, "recommand", level->recommand);
    readText(in, "open", level->open);
    readText(in, "enemyId", level->enemyId);
    if (form == LevelForm::Unit) {
        readText(in, "diamondNum", level->diamondNum);
        readText(in, "goldNum", level->goldNum);
    }
    readText(in, "picture", level->picture);
    readInt(in, "autoBossAni", level->autoBossAni);
    forEachObject(arrayMember(in, "ScoreTable"), "ScoreTable", [&](const Json& entry) {
        int score = 0;
        // The forms treat an entry without a readable score differently: [{"score":100},{}] gives
        // just 100 in the unit form, but 100 and 0 in the list form. The call stands first in the
        // condition so that it runs for both forms.
        if (readInt(entry, "score", score) || form == LevelForm::List) level->ScoreTable.push_back(score);
    });
    const bool unit = form == LevelForm::Unit;
    // The goals sit under "ConditionTable" in one form and "PassTable" in the other, with the
    // entry members named to match; both end up in level->ConditionTable.
    const char* goals = unit ? "ConditionTable" : "PassTable";
    forEachObject(arrayMember(in, goals), goals, [&](const Json& entry) {
        ConditionItem goal;
        readText(entry, unit ? "condition" : "pCondition", goal.condition);
        readText(entry, unit ? "conditionNum" : "pConditionNum", goal.conditionNum);
        level->ConditionTable.push_back(std::move(goal));
    });
    forEachObject(arrayMember(in, "PurchaseTable"), "PurchaseTable", [&](const Json& entry) {
        purchaseItem offer;
        readText(entry, unit ? "Purchase" : "purchas", offer.purchase);
        readText(entry, unit ? "PurchaseCost" : "purchasCost", offer.purchaseCost);
        level->PurchaseTable.push_back(std::move(offer));
    });
    forEachObject(arrayMember(in, "TypeTable"), "TypeTable", [&](const Json& entry) {
        std::string type;
        readText(entry, "Type", type);
        level->TypeTable.push_back(std::move(type));
    });
    return level;
}

// Which members a shop row carries depends on its section.
enum class ShopSection { Item, Plain, Package, Special };

// Reads the members that the row's section carries; those of other sections are not looked for and
// keep their StoreValue defaults. A new member has to be added under the right section test, or it
// stays at its default without a log line.
StoreValue readShopRow(const Json& in, ShopSection section) {
    const bool full = section == ShopSection::Item || section == ShopSection::Package;
    StoreValue row;
    readText(in, "goodName", row.goodName);
    readText(in, "goodsID", row.goodsID);
    readInt(in, "tag", row.tag);
    readFloat(in, "cost_CNY", row.cost_CNY);
    readText(in, "shopid", row.shopid);
    if (full) {
        readInt(in, "forever_linit_cnt", row.forever_linit_cnt);
        readText(in, "icon", row.icon);
        readInt(in, "cost_diamond", row.cost_diamond);
    }
    if (section == ShopSection::Package) {
        readFloat(in, "gold", row.gold);
        readText(in, "name", row.name);
        readText(in, "desc", row.desc);
        readInt(in, "origin_cost", row.origin_cost);
        readInt(in, "purchase_num", row.purchase_num);
    }
    // Offer rows name their gold content "item".
    const bool itemIsGold = section == ShopSection::Package || section == ShopSection::Special;
    forEachObject(arrayMember(in, "dict"), "dict", [&](const Json& entry) {
        ItemDetail content;
        readText(entry, "itemId1", content.itemId);
        readInt(entry, "m_Num", content.m_Num);
        if (itemIsGold && content.itemId == "item") content.itemId = "gold";
        row.dict.push_back(std::move(content));
    });
    return row;
}

// A whole shop list: a non-empty array replaces it, an empty one leaves it.
bool readShopList(const Json& info, const char* name, ShopSection section, std::vector<StoreValue>& list) {
    const Json* rows = arrayMember(info, name);
    if (!rows) return false;
    // An empty array counts as well-formed contents, so the result is true and readDocument logs
    // nothing, while the list in memory stays as it was.
    if (rows->Empty()) return true;
    list.clear();
    forEachObject(rows, name, [&](const Json& row) { list.push_back(readShopRow(row, section)); });
    return true;
}

// Appends one row and clears nothing. The loader has to empty the list first, otherwise a second
// load would double the offers.
bool readShopRowInto(const Json& info, const char* name, ShopSection section, std::vector<StoreValue>& list) {
    const Json* row = objectMember(info, name);
    if (!row) return false;
    list.push_back(readShopRow(*row, section));
    return true;
}

// Hero rows are stored with short or long member names, for example "AttPow" or "AttackPow".
// `longNames` selects the whole set at once, including the name and value member of the skill
// table; the skill description exists in the long form alone.
leadCharacterInfo readHeroRow(const Json& in, bool longNames) {
    leadCharacterInfo row;
    readInt(in, longNames ? "leadType" : "lead", row.leadType);
    readInt(in, "level", row.level);
    readInt(in, longNames ? "AttackPow" : "AttPow", row.AttackPow);
    readInt(in, longNames ? "levelRestriciton" : "levelRes", row.levelRestriciton);
    readDouble(in, longNames ? "fractionAdd" : "fracA", row.fractionAdd);
    readDouble(in, longNames ? "goldAdd" : "goldA", row.goldAdd);
    readInt(in, longNames ? "ConsumeGold" : "ConG", row.ConsumeGold);
    readInt(in, longNames ? "skillId" : "sId", row.skillId);
    if (longNames) readText(in, "skillDes", row.skillDes);
    row.skillTable = longNames ? intTable(in, "skillTable", "skillValue") : intTable(in, "SkillTable", "sValue");
    return row;
}

// Keeps the uid in memory and in the key-value store under "uuid" in step, so reading a common
// info document also writes to the store.
void storeUid(const std::string& uid) {
    UserData::getInstance()->uid = uid;
    store().setString("uuid", uid);
    SaveGroup::flush();
}

// A layout that cannot be read leaves an empty board, never the previous level's.
void clearBoard(UserData& user) {
    user.tableTable.fill(-1);
    user.downTable.fill(-1);
    user.upTable.fill(-1);
    user.midTable.fill(midcell{});
}

// The common info document of memory as a save would write it.
std::string commonInfoDocument() {
    // The conversion leaves its result in UserData::commonInfoJson, so whatever text stood there
    // is replaced by calling this.
    RequestData::getInstance()->ConvertCommonInfoToJson();
    return UserData::getInstance()->commonInfoJson;
}

void markCommonInfoUnread(UserData& user, const char* what) {
    eng::log("common info: %s; the stored rows are kept and not saved over", what);
    // The base is taken at the first failure and kept through later ones. If gold was 0 at the
    // first failure, 50 were earned and a second read failed too, a fresh base would hold 50 and
    // the gain would no longer show as a change.
    if (!user.storedCommonInfoUnreadable) user.unreadCommonInfoBase = commonInfoDocument();
    user.storedCommonInfoUnreadable = true;
}

// The stored common info document with what memory changed since `base` carried onto it:
// the currencies and stamina by the amount they moved, any other member as memory has it,
// except the stamina clock, which goes on from the stored one (memory's ran on a purse that
// was not the player's). A stored text that is no document is returned as it is.
std::string carryChanges(const std::string& base, const std::string& now, const std::string& stored) {
    static constexpr std::string_view kAmounts[] = {"gold", "diamond", "love", "maxLove"};
    rapidjson::Document baseDoc;
    rapidjson::Document nowDoc;
    rapidjson::Document storedDoc;
    if (!eng::JsonText::parse(base, baseDoc) || !eng::JsonText::parse(now, nowDoc) ||
        !eng::JsonText::parse(stored, storedDoc)) {
        // Without three readable documents there is nothing to compare, so the stored text wins
        // unchanged and the changes made in memory are not carried over.
        return stored;
    }
    const Json* was = objectMember(baseDoc, "info");
    const Json* is = objectMember(nowDoc, "info");
    const auto into = storedDoc.IsObject() ? storedDoc.FindMember("info") : storedDoc.MemberEnd();
    if (!was || !is || !storedDoc.IsObject() || into == storedDoc.MemberEnd() || !into->value.IsObject()) return stored;
    Json& info = into->value;
    auto& allocator = storedDoc.GetAllocator();
    for (const auto& entry : is->GetObject()) {
        const std::string_view name(entry.name.GetString(), entry.name.GetStringLength());
        const Json* before = member(*was, entry.name.GetString());
        // A member equal to its base value was not touched since, so the stored value stands. This
        // keeps the defaults of a new player, which memory held in the meantime, from replacing
        // the real values.
        if ((before && *before == entry.value) || name == "loveTime") continue;
        // Copied with the stored document's allocator, because the value becomes part of that
        // document below.
        Json value(entry.value, allocator);
        const Json* kept = member(info, entry.name.GetString());
        const bool amount = std::find(std::begin(kAmounts), std::end(kAmounts), name) != std::end(kAmounts);
        // An amount is added up only when base, memory and stored document all hold it as an int.
        // Otherwise `value` keeps memory's own value and replaces the stored one, as for any other
        // member.
        if (amount && before && kept) {
            const std::optional<int> from = intValue(*before);
            const std::optional<int> to = intValue(entry.value);
            const std::optional<int> storedAmount = intValue(*kept);
            if (from && to && storedAmount) {
                // With gold 0 in the base, 50 in memory and 1200 stored, the change is 50 and the
                // sum asked for is 1250. The difference is taken in 64 bits because two ints can
                // lie further apart than an int can hold.
                value.SetInt(UserData::boundedSum(*storedAmount, int64_t{*to} - *from, std::string(name)));
            }
        }
        // Assignment and AddMember both move the value in RapidJSON and leave `value` null, so it
        // must not be used after this block.
        if (const auto it = info.FindMember(entry.name.GetString()); it != info.MemberEnd()) {
            it->value = value;
        } else {
            info.AddMember(Json(entry.name, allocator), value, allocator);
        }
    }
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    storedDoc.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

// Needs at least 81 entries and ignores those past the 81st. Cells are written as they are read,
// so after a failure the array is partly filled; callers must pass a scratch array, not the live
// board.
bool readCells(const Json& layout, const char* name, std::array<int, kBoardCells>& cells) {
    const Json* table = arrayMember(layout, name);
    if (!table || table->Size() < kBoardCells) return false;
    for (size_t i = 0; i < cells.size(); ++i) {
        const std::optional<int> code = intValue((*table)[static_cast<rapidjson::SizeType>(i)]);
        if (!code) return false;
        cells[i] = *code;
    }
    return true;
}

bool readEdges(const Json& layout, std::array<midcell, kBoardCells>& cells) {
    const Json* table = arrayMember(layout, "MidTable");
    if (!table || table->Size() < kBoardCells) return false;
    for (size_t i = 0; i < cells.size(); ++i) {
        const Json& pair = (*table)[static_cast<rapidjson::SizeType>(i)];
        // An edge entry is a pair, up first and left second. A shorter entry fails the whole table
        // instead of leaving a cell half set.
        if (!pair.IsArray() || pair.Size() < 2) return false;
        const std::optional<int> up = intValue(pair[0]);
        const std::optional<int> left = intValue(pair[1]);
        if (!up || !left) return false;
        cells[i] = midcell{*up, *left};
    }
    return true;
}

// No saved list comes near this many entries. A count or a position past it is damage:
// reading stops there instead of filling millions of holes between two stored entries.
constexpr int kMaxListEntries = 10'000;

// The numbered keys of a list, `prefix` followed by first .. first + count - 1, in order.
// A key missing inside the list reads as the empty text, as any absent key does, so the
// entries after a gap are still read; a count that runs past the stored keys stops after
// the last one stored.
template <class Fn>
void forEachNumberedKey(const char* countKey, const std::string& prefix, int first, Fn&& fn) {
    // Finds the last key really stored before reading. With a count of 5 and keys 1, 2 and 4
    // present, `last` becomes 4: the log tells that reading stops there, and the callback then
    // gets 1, 2, an empty text for 3, and 4.
    const int stored = store().getInt(countKey, 0);
    const int count = std::min(stored, kMaxListEntries);
    if (count <= 0) return;
    const int64_t end = int64_t{first} + count;
    int64_t last = int64_t{first} - 1;
    for (const std::string& key : store().keysWithPrefix(prefix)) {
        const std::string_view digits = std::string_view(key).substr(prefix.size());
        // The store returns whatever begins with the prefix, so the rest of the key must be a
        // number within the counted range; others are passed over.
        const std::optional<int> n = parseDecimal<int>(digits);
        // Only the writers' own spelling counts: "EnemyConfig07" is another key.
        if (n && *n >= first && *n < end && std::to_string(*n) == digits) last = std::max<int64_t>(last, *n);
    }
    if (last + 1 < end) {
        eng::log("saved lists: \"%s\" counts %d but no \"%s\" key is stored past %lld; reading stops there",
                 countKey, stored, prefix.c_str(), static_cast<long long>(last));
    }
    for (int64_t n = first; n <= last; ++n) {
        const std::string key = prefix + std::to_string(n);
        // The empty text alone cannot tell a missing key from one stored empty, so the store is
        // asked. The callback runs in both cases and decides itself whether the entry needs a
        // placeholder.
        if (!store().has(key)) eng::log("saved lists: \"%s\" is missing; read as empty", key.c_str());
        fn(key, store().getString(key));
    }
}

bool ensureTable(SQLManager& db, const char* name, bool (SQLManager::*create)()) {
    const bool exists = db.tabeleIsExits(name);
    // A failed query also answers "no table". Without this test an unreadable database would be
    // taken for one that lacks the table, and creation would be tried.
    if (db.failed()) return false;
    return exists || (db.*create)();
}

}  // namespace

// ---- singleton and hooks ----

LoadingSaveData* LoadingSaveData::getInstance() {
    static LoadingSaveData instance;
    return &instance;
}

void LoadingSaveData::installHooks() {
    // The hook drops the result of saveCommonInfo, so a save that fails on this path shows in the
    // log but is not reported to the code that triggered it.
    UserData::hooks().saveCommonInfo = [] { getInstance()->saveCommonInfo(); };
    UserData::hooks().saveItemDetail = [] { getInstance()->saveItemDetail(); };
}

// ---- documents ----

void LoadingSaveData::PareJson(const std::string& text) { readDocument(text, nullptr, "saved document"); }

// Checks the envelope shared by the stored documents, then runs the reader for its kind. `kind` is
// the kind the caller's key must hold; null accepts whichever kind the document names. `where`
// appears in log lines alone. True means that a reader found its contents, though single members
// may still have been logged and left at their defaults.
bool LoadingSaveData::readDocument(const std::string& text, const char* kind, const std::string& where) {
    // An absent key reads as the empty text, which is normal for a new player, so it is refused
    // without a log line.
    if (text.empty()) return false;
    rapidjson::Document document;
    std::string error;
    if (!eng::JsonText::parse(text, document, &error)) {
        eng::log("%s: not a JSON document (%s); ignored", where.c_str(), error.c_str());
        return false;
    }
    // An "error_code" is logged but does not reject the document; an "error_msg" below does.
    if (const Json* code = member(document, "error_code")) {
        eng::log("error_code :  %d", intValue(*code).value_or(0));
    }
    if (member(document, "error_msg")) {
        eng::log("%s: carries \"error_msg\"; ignored", where.c_str());
        return false;
    }
    const Json* info = objectMember(document, "info");
    std::string object;
    if (!info || !readText(*info, "object", object)) {
        eng::log("%s: no \"info\".\"object\"; ignored", where.c_str());
        return false;
    }
    // Checked before any reader runs, so a text stored under the wrong key cannot overwrite an
    // unrelated part of UserData.
    if (kind && object != kind) {
        eng::log("%s: a \"%s\" document where \"%s\" belongs; ignored", where.c_str(), object.c_str(), kind);
        return false;
    }

    using Reader = bool (LoadingSaveData::*)(const Json&);
    struct Kind {
        const char* name;
        Reader read;
    };
    // Names are compared whole, so "CommonInfo" and "CommonInfo1" stay apart whatever their order.
    // A new kind needs a row here besides its reader, otherwise its documents are refused as
    // unknown.
    static const Kind kinds[] = {
        {"CommonInfo1", &LoadingSaveData::PareCommonInfo1Json},
        {"CommonInfo", &LoadingSaveData::PareCommonInfoJson},
        {"CheckPoint", &LoadingSaveData::PareCheckpointStateJson},
        {"levelConfigure1", &LoadingSaveData::PareLevelConfigureJson},
        {"levelConfigure", &LoadingSaveData::PareLevelConfigureListJson},
        {"battleBeadUnit1", &LoadingSaveData::ParebattleBeadToJson},
        {"EnemyInfo1", &LoadingSaveData::PareEnemy1InfoJson},
        {"EnemyInfo", &LoadingSaveData::PareEnemyInfoJson},
        {"EnemyDesList", &LoadingSaveData::pareEnemyDesListJson},
        {"itemConfigure1", &LoadingSaveData::PareItemConfigure1Json},
        {"itemConfigure", &LoadingSaveData::PareItemConfigureJson},
        {"itemDetail", &LoadingSaveData::PareItemDetailListJson},
        {"leadCharInfo1", &LoadingSaveData::PareLeadChar1ToJson},
        {"leadCharInfo", &LoadingSaveData::PareLeadCharToJson},
        {"leadCharInfoLevel", &LoadingSaveData::PareLeadCharLevelToJson},
        {"ItemShopId", &LoadingSaveData::PareItemShopIdJson},
        {"DiamondShopId", &LoadingSaveData::PareDiamondShopIdJson},
        {"GoldShopId", &LoadingSaveData::PareGoldShopIdJson},
        {"PackageShopId", &LoadingSaveData::ParePackageShopIdJson},
        {"SpecialShopId", &LoadingSaveData::PareSpecialShopIdJson},
        {"RetiredShopRows", &LoadingSaveData::PareRetiredShopRowsJson},
        {"conversation_config", &LoadingSaveData::PareConversationJson},
    };
    for (const Kind& candidate : kinds) {
        if (object != candidate.name) continue;
        if ((this->*candidate.read)(*info)) return true;
        eng::log("%s: a \"%s\" document without its contents; ignored", where.c_str(), object.c_str());
        return false;
    }
    eng::log("%s: unknown kind \"%s\"; ignored", where.c_str(), object.c_str());
    return false;
}

// Sets the player's values to those of a new player first, so a member missing from the document
// gives the new player's value and not one left over in memory. The uid and the portrait index are
// not reset: they keep their value when absent.
bool LoadingSaveData::PareCommonInfo1Json(const Json& info) {
    if (!info.IsObject()) return false;
    UserData* user = UserData::getInstance();
    user->account.clear();
    user->password.clear();
    user->roleName.clear();
    user->loveNum = kNewPlayerLove;
    user->maxLoveNum = kNewPlayerLove;
    user->diamondNum = 0;
    user->loveTime = 0;
    user->lastUpdateTime = 0;
    user->addTowStep = 0;
    user->totalStarNum = 0;
    user->addFiveLove = false;

    readText(info, "account", user->account);
    std::string uid;
    if (readText(info, "uid", uid)) storeUid(uid);
    readInt(info, "headportraitIndex", user->headportraitIndex);
    // Older rows kept the password; it is read into memory and never written back.
    readText(info, "password", user->password);
    readText(info, "roleName", user->roleName);
    readInt(info, "updateTime", user->lastUpdateTime);
    readInt(info, "love", user->loveNum);
    readInt(info, "maxLove", user->maxLoveNum);
    readInt(info, "diamond", user->diamondNum);
    // Read through a local that starts at 0, because gold is set by a method and not through a
    // field; a document without "gold" therefore sets 0.
    int gold = 0;
    readInt(info, "gold", gold);
    user->setSavedGoldNum(gold);
    // The stamina clock is stored as decimal text and parsed as 64 bits. A text that does not
    // parse leaves the 0 set above.
    std::string loveTime;
    if (readText(info, "loveTime", loveTime)) {
        if (const std::optional<int64_t> seconds = parseDecimal<int64_t>(loveTime)) {
            user->loveTime = *seconds;
        } else {
            eng::log("common info: \"loveTime\" \"%s\" is not a decimal number; read as 0", loveTime.c_str());
        }
    }
    readInt(info, "addTowStep", user->addTowStep);
    readBool(info, "addFiveLove", user->addFiveLove);
    readInt(info, "totalStar", user->totalStarNum);
    return true;
}

// Reads the account part alone. Gold, diamonds, stamina and stars are neither reset nor read here,
// unlike in PareCommonInfo1Json.
bool LoadingSaveData::PareCommonInfoJson(const Json& info) {
    if (!info.IsObject()) return false;
    UserData* user = UserData::getInstance();
    user->account.clear();
    user->password.clear();
    user->roleName.clear();
    readText(info, "account", user->account);
    std::string uid;
    if (readText(info, "uid", uid)) storeUid(uid);
    readText(info, "password", user->password);
    readText(info, "roleName", user->roleName);
    readInt(info, "updateTime", user->lastUpdateTime);
    return true;
}

bool LoadingSaveData::PareCheckpointStateJson(const Json& info) {
    UserData* user = UserData::getInstance();
    // The list is replaced, not merged. A document without "CheckpointArray" is accepted and
    // leaves it empty, while the star total keeps its value when "TotalStar" is missing.
    user->clearCpStateList();
    readInt(info, "TotalStar", user->totalStarNum);
    forEachObject(arrayMember(info, "CheckpointArray"), "CheckpointArray", [&](const Json& in) {
        checkpointState level;
        readInt(in, "level", level.level);
        readInt(in, "state", level.state);
        readInt(in, "starNum", level.starNum);
        readInt(in, "score", level.score);
        readInt(in, "step", level.step);
        readInt(in, "time", level.time);
        readBool(in, "isfirst", level.isfirst);
        user->cpStateList.push_back(level);
    });
    return true;
}

// Appends exactly one level; getLevelConfigure compares the list size before and after to confirm
// it.
bool LoadingSaveData::PareLevelConfigureJson(const Json& info) {
    UserData::getInstance()->levelConItemList.push_back(readLevel(info, LevelForm::Unit));
    return true;
}

bool LoadingSaveData::PareLevelConfigureListJson(const Json& info) {
    const Json* levels = arrayMember(info, "levelConfigure");
    if (!levels) return false;
    UserData* user = UserData::getInstance();
    // Appends to whatever the list holds; unlike the boss and catalogue list readers, this one
    // does not clear first.
    forEachObject(levels, "levelConfigure",
                  [&](const Json& in) { user->levelConItemList.push_back(readLevel(in, LevelForm::List)); });
    return true;
}

bool LoadingSaveData::ParebattleBeadToJson(const Json& info) {
    const Json* layout = objectMember(info, "battleBeadUnit1");
    if (!layout) return false;
    UserData* user = UserData::getInstance();
    // All four tables are read into a scratch layout and copied over once every one is good. A
    // layout whose last table is damaged therefore does not leave a board mixed from two levels.
    battleBead read;
    if (readCells(*layout, "DownTable", read.DownTable) && readCells(*layout, "TableTable", read.TableTable) &&
        readCells(*layout, "UpTable", read.UpTable) && readEdges(*layout, read.MidTable)) {
        user->downTable = read.DownTable;
        user->tableTable = read.TableTable;
        user->upTable = read.UpTable;
        user->midTable = read.MidTable;
    } else {
        eng::log("board layout: a table is missing or not 81 cells (edges in pairs); the board is left empty");
        clearBoard(*user);
    }
    // Posted for an unreadable layout too, so listeners see the cleared board. The result is true
    // in that case as well, which keeps getBattleBeadItemJson from clearing and posting a second
    // time.
    eng::NotificationCenter::instance().post(Notify::cmd_inittablearray);
    return true;
}

// Appends one boss. "desc" is read as a number here, and the member names are lower case, unlike
// the "HP", "Name" and "SkillId" of the list form below.
bool LoadingSaveData::PareEnemy1InfoJson(const Json& info) {
    const Json* in = objectMember(info, "EnemyInfo1");
    if (!in) return false;
    enemyInfo boss;
    readInt(*in, "hp", boss.hp);
    readInt(*in, "desc", boss.desc);
    readText(*in, "name", boss.name);
    readText(*in, "picStr", boss.picStr);
    readText(*in, "skillId", boss.skillId);
    boss.SkillTable = intTable(*in, "SkillTable", "skillValue");
    UserData::getInstance()->enemyInfoList.push_back(std::move(boss));
    return true;
}

bool LoadingSaveData::PareEnemyInfoJson(const Json& info) {
    UserData* user = UserData::getInstance();
    // Cleared before the array is looked up, so a document without "EnemyInfoArray" returns false
    // and leaves the list empty.
    user->enemyInfoList.clear();
    const Json* bosses = arrayMember(info, "EnemyInfoArray");
    forEachObject(bosses, "EnemyInfoArray", [&](const Json& in) {
        enemyInfo boss;
        readInt(in, "HP", boss.hp);
        readText(in, "Name", boss.name);
        readText(in, "picStr", boss.picStr);
        readText(in, "SkillId", boss.skillId);
        user->enemyInfoList.push_back(std::move(boss));
    });
    return bosses != nullptr;
}

bool LoadingSaveData::pareEnemyDesListJson(const Json& info) {
    UserData* user = UserData::getInstance();
    user->enemyDesList.clear();
    const Json* rows = arrayMember(info, "EnemyDesList");
    forEachObject(rows, "EnemyDesList", [&](const Json& in) {
        EnemyDes row;
        readInt(in, "index", row.index);
        readText(in, "Des", row.Des);
        user->enemyDesList.push_back(std::move(row));
    });
    return rows != nullptr;
}

bool LoadingSaveData::PareItemConfigure1Json(const Json& info) {
    const Json* in = objectMember(info, "ItemConfigure1");
    if (!in) return false;
    ItemDetailConfigure row;
    readText(*in, "itemId", row.itemId);
    readText(*in, "itemName", row.itemName);
    readText(*in, "itemDesc", row.itemDesc);
    readText(*in, "itemPic", row.itemPic);
    UserData::getInstance()->itemConfigList.push_back(std::move(row));
    return true;
}

bool LoadingSaveData::PareItemConfigureJson(const Json& info) {
    // Replaces the whole catalogue, whereas PareItemConfigure1Json adds one row. Rows of this form
    // carry no picture, so itemPic stays empty.
    UserData* user = UserData::getInstance();
    user->itemConfigList.clear();
    const Json* rows = arrayMember(info, "ItemConfigure");
    forEachObject(rows, "ItemConfigure", [&](const Json& in) {
        ItemDetailConfigure row;
        readText(in, "itemId", row.itemId);
        readText(in, "itemName", row.itemName);
        readText(in, "itemDesc", row.itemDesc);
        user->itemConfigList.push_back(std::move(row));
    });
    return rows != nullptr;
}

bool LoadingSaveData::PareItemDetailListJson(const Json& info) {
    UserData* user = UserData::getInstance();
    user->itemDetailList.clear();
    const Json* items = arrayMember(info, "ItemDetail");
    forEachObject(items, "ItemDetail", [&](const Json& in) {
        ItemDetail item;
        // In this document "itemName" holds the item's id, so it goes to itemId; the display name
        // and description stay empty.
        readText(in, "itemName", item.itemId);
        readText(in, "iconPath", item.iconPath);
        readInt(in, "Num", item.m_Num);
        readInt(in, "IsUsed", item.IsUsed);
        user->itemDetailList.push_back(std::move(item));
    });
    return items != nullptr;
}

bool LoadingSaveData::PareLeadChar1ToJson(const Json& info) {
    const Json* in = objectMember(info, "leadCharInfo1");
    if (!in) return false;
    leadCharacter hero;
    readInt(*in, "curLevel", hero.curInfo.curLevel);
    readText(*in, "name", hero.curInfo.name);
    forEachObject(arrayMember(*in, "lcInfoTable"), "lcInfoTable",
                  [&](const Json& row) { hero.lcInfoTable.push_back(readHeroRow(row, false)); });
    UserData::getInstance()->leadCharList.push_back(std::move(hero));
    return true;
}

bool LoadingSaveData::PareLeadCharToJson(const Json& info) {
    UserData* user = UserData::getInstance();
    // The heroes made here get their stat rows alone; current level and name stay at their
    // defaults until PareLeadCharLevelToJson sets them.
    user->leadCharList.clear();
    const Json* heroes = arrayMember(info, "leadCharInfo");
    forEachObject(heroes, "leadCharInfo", [&](const Json& in) {
        leadCharacter hero;
        forEachObject(arrayMember(in, "lcInfoTable"), "lcInfoTable",
                      [&](const Json& row) { hero.lcInfoTable.push_back(readHeroRow(row, true)); });
        user->leadCharList.push_back(std::move(hero));
    });
    return heroes != nullptr;
}

// Entries are matched to heroes by position, so the hero list has to be loaded before this runs;
// with no heroes the entries are logged as extra and dropped.
bool LoadingSaveData::PareLeadCharLevelToJson(const Json& info) {
    const Json* levels = arrayMember(info, "leadCharInfoLevel");
    if (!levels) return false;
    std::vector<leadCharacter>& heroes = UserData::getInstance()->leadCharList;
    if (levels->Size() > heroes.size()) {
        eng::log("hero levels: %u entries for %zu heroes; the extra entries have no hero", levels->Size(),
                 heroes.size());
    }
    size_t k = 0;
    for (const Json& in : levels->GetArray()) {
        if (k >= heroes.size()) break;
        // The index moves on before the entry is checked, so a damaged entry still uses up its
        // hero. For [{"curLevel":3}, 5, {"curLevel":4}] the first hero gets level 3, the second
        // keeps its own and the third gets 4.
        leadCharInfo1& current = heroes[k++].curInfo;
        if (!in.IsObject()) {
            mismatch("leadCharInfoLevel", "an array of objects");
            continue;
        }
        readInt(in, "curLevel", current.curLevel);
        readText(in, "name", current.name);
    }
    return true;
}

bool LoadingSaveData::PareItemShopIdJson(const Json& info) {
    return readShopList(info, "ItemShopId", ShopSection::Item, UserData::getInstance()->propShopList);
}

bool LoadingSaveData::PareDiamondShopIdJson(const Json& info) {
    return readShopList(info, "DiamondShopId", ShopSection::Plain, UserData::getInstance()->diamondShopList);
}

bool LoadingSaveData::PareGoldShopIdJson(const Json& info) {
    return readShopList(info, "GoldShopId", ShopSection::Plain, UserData::getInstance()->goldShopList);
}

bool LoadingSaveData::ParePackageShopIdJson(const Json& info) {
    return readShopRowInto(info, "PackageShopId", ShopSection::Package, UserData::getInstance()->packageShopList);
}

bool LoadingSaveData::PareSpecialShopIdJson(const Json& info) {
    return readShopRowInto(info, "SpecialShopId", ShopSection::Special, UserData::getInstance()->specialShopList);
}

bool LoadingSaveData::PareRetiredShopRowsJson(const Json& info) {
    const Json* rows = arrayMember(info, "RetiredShopRows");
    if (!rows) return false;
    UserData* user = UserData::getInstance();
    forEachObject(rows, "RetiredShopRows", [&](const Json& in) {
        StoreValue row;
        std::string list;
        // "goodName" names the shop list the row belonged to. An entry lacking list, id or count
        // is skipped, since it could not be matched to a row or would carry a wrong count.
        if (!readText(in, "goodName", list) || !readText(in, "shopid", row.shopid) ||
            !readInt(in, "purchase_num", row.purchase_num)) {
            eng::log("retired shop rows: an entry without its list, id or count; skipped");
            return;
        }
        user->retireShopRow(list, row);
    });
    return true;
}

bool LoadingSaveData::PareConversationJson(const Json& info) {
    if (!info.IsObject()) return false;
    UserData* user = UserData::getInstance();
    for (const auto& talkMember : info.GetObject()) {
        const std::string_view name(talkMember.name.GetString(), talkMember.name.GetStringLength());
        // The kind name sits beside the conversations in the same object and is not one of them.
        if (name == "object") continue;
        const std::optional<int> id = parseDecimal<int>(name);
        if (!id || !talkMember.value.IsObject()) {
            eng::log("story dialogue: conversation \"%.*s\" is not a numbered object; skipped",
                     static_cast<int>(name.size()), name.data());
            continue;
        }
        UserData::ConverInfo talk;
        talk.id = *id;
        for (const auto& lineMember : talkMember.value.GetObject()) {
            const std::string_view lineName(lineMember.name.GetString(), lineMember.name.GetStringLength());
            const Json& parts = lineMember.value;
            const std::optional<int> lineId = parseDecimal<int>(lineName);
            // Number and text are required for a line. Side and speaker are not: decimalCode turns
            // an unreadable one into 0 and the line is kept.
            if (!lineId || !parts.IsArray() || parts.Size() < 3 || !parts[2].IsString()) {
                eng::log("story dialogue %d: line \"%.*s\" is not [side, speaker, text]; skipped", *id,
                         static_cast<int>(lineName.size()), lineName.data());
                continue;
            }
            UserData::OneConverInfo line;
            line.lineId = *lineId;
            line.side = decimalCode(parts[0]);
            line.speaker = decimalCode(parts[1]);
            line.text.assign(parts[2].GetString(), parts[2].GetStringLength());
            talk.lines.push_back(std::move(line));
        }
        // Added even when all its lines were skipped, so a conversation may have an empty line
        // list.
        user->converInfoList.push_back(std::move(talk));
    }
    return true;
}

// ---- start-up loaders ----

void LoadingSaveData::getCommonInfo() {
    // One open of the database (and its check) serves both; the journal comes first, as
    // the rows were saved with it.
    SQLManager::Session session(SQLManager::startupBusyMillis);
    // When the journal cannot be read, the rows are not looked at, because they may not match the
    // settings saved with them. The mark set instead makes saveCommonInfo refuse until
    // finishStartupRead succeeds.
    if (SaveGroup::recover() == SaveGroup::Journal::Unread) {
        markCommonInfoUnread(*UserData::getInstance(), "the save journal cannot be read");
    } else {
        readCommonRows();
    }
    PendingGrant::finish();
}

// Ends in one of two ways: the rows are applied and the mark is cleared, or the mark is set and
// UserData keeps its values. A missing table or row is not a failure; it is how a new player
// looks, and nothing is applied.
void LoadingSaveData::readCommonRows() {
    UserData* user = UserData::getInstance();
    SQLManager::Session session;
    SQLManager& db = *SQLManager::getInstance();
    if (!session.isOpen()) return markCommonInfoUnread(*user, "the database cannot be opened");
    const bool exists = db.tabeleIsExits("Common");
    if (db.failed()) return markCommonInfoUnread(*user, "the database cannot be read");
    const struct {
        const char* id;
        const char* kind;
    } rows[] = {{"1", "CommonInfo1"}, {"2", "CheckPoint"}};
    // Both rows are fetched before either is applied. If the second could not be read after the
    // first had been applied, memory would hold half of the stored state and still count as
    // unread.
    std::string texts[std::size(rows)];
    for (size_t i = 0; exists && i < std::size(rows); ++i) {
        texts[i] = db.getCommondata(rows[i].id);
        if (db.failed()) return markCommonInfoUnread(*user, "a row cannot be read");
    }
    // Read after the start-up, the rows meet a memory that changed meanwhile.
    if (user->storedCommonInfoUnreadable && exists && texts[0] != SQLManager::kNoText) {
        // Has to run before the base is cleared below. The merged text then goes through the
        // normal reader, which replaces memory's amounts with the sums, so nothing is counted
        // twice.
        texts[0] = carryChanges(user->unreadCommonInfoBase, commonInfoDocument(), texts[0]);
    }
    user->storedCommonInfoUnreadable = false;
    user->unreadCommonInfoBase.clear();
    // A damaged row holds nothing to keep: it is logged and the next save replaces it.
    for (size_t i = 0; exists && i < std::size(rows); ++i) {
        if (texts[i] != SQLManager::kNoText) readDocument(texts[i], rows[i].kind, std::string("Common row ") + rows[i].id);
    }
}

// Catches up on what the database refused at start-up. It returns at once when nothing is
// outstanding and changes nothing while the database or journal is still unreadable, so it can be
// called again and again.
void LoadingSaveData::finishStartupRead() {
    UserData* user = UserData::getInstance();
    const bool rows = user->storedCommonInfoUnreadable;
    // Levels are read again only while none are in memory; a configuration installed in the
    // meantime is not replaced by the stored rows.
    const bool levels = user->storedLevelsUnreadable && user->levelConItemList.empty();
    if (!rows && !levels && !SaveGroup::isJournalUnchecked()) return;
    SQLManager::Session session;
    if (!session.isOpen()) return;
    // The journal is brought in before the rows are read, the same order as in getCommonInfo.
    const SaveGroup::Journal journal = SaveGroup::recover();
    if (journal == SaveGroup::Journal::Unread) return;
    if (rows) readCommonRows();
    // What the loaders took from the settings file before the journal reached it.
    if (journal == SaveGroup::Journal::Applied) {
        // Heroes come before their levels, because the levels are matched to the hero list by
        // position.
        getLeadCharItem();
        getLeadCharLevelItem();
        getItemDetail();
        getShopInfoJson();
    }
    // readCommonRows may just have replaced the level states with those of row 2, so the
    // "CheckPointState" text is laid over them again, as happens at start-up.
    if (rows || journal == SaveGroup::Journal::Applied) getCheckpointStateJson();
    if (levels) getLevelConfigure();
    eng::log("saved state: what the start-up could not read of the database is read now");
}

void LoadingSaveData::getLevelConfigure() {
    UserData* user = UserData::getInstance();
    // Emptied before the database is tried, so after a failed open the list is empty, which is the
    // condition under which finishStartupRead loads it again.
    user->clearlevelConItemList();
    SQLManager::Session session(SQLManager::startupBusyMillis);
    SQLManager& db = *SQLManager::getInstance();
    const bool exists = session.isOpen() && db.tabeleIsExits("Level");
    // Refused, as opposed to holding none: read again once the database opens.
    user->storedLevelsUnreadable = db.failed();
    if (!exists) return;
    // Level i is row i: a missing row keeps its place, and a count past the stored rows
    // stops after the last one.
    const int count = store().getInt("LevelNum", 0);
    const int last = count > 0 ? db.getLastLevelId(std::min(count, kMaxListEntries)) : 0;
    // A negative answer stands for a failed query, whereas 0 means that no row is stored; just the
    // failure asks for another read.
    if (last < 0) {
        eng::log("level configurations: the Level table cannot be read");
        user->storedLevelsUnreadable = true;
        return;
    }
    if (last < count) {
        eng::log("level configurations: \"LevelNum\" counts %d but no row is stored past %d; reading stops there",
                 count, last);
    }
    for (int i = 1; i <= last; ++i) {
        const std::string id = std::to_string(i);
        const std::string text = db.getLevelData(id);
        if (db.failed()) {
            eng::log("level configurations: row %d cannot be read; reading stops there", i);
            return;
        }
        if (text == SQLManager::kNoText) eng::log("level configurations: row %d is missing; read as empty", i);
        // The position in the list is the level number less one, so each row must add exactly one
        // entry. With rows 1 and 3 stored and a count of 3, the list becomes level 1, an empty
        // level, level 3; without the placeholder, level 3 would be played as level 2.
        const size_t before = user->levelConItemList.size();
        if (text == SQLManager::kNoText || !readDocument(text, "levelConfigure1", "Level row " + id) ||
            user->levelConItemList.size() != before + 1) {
            user->levelConItemList.resize(before);
            user->levelConItemList.push_back(std::make_shared<levelConfigureItem>());
        }
    }
}

void LoadingSaveData::getCheckpointStateJson() {
    // Runs after getCommonInfo, whose row 2 may already have filled the level states. A readable
    // text here replaces them; an empty or damaged one leaves them alone.
    readDocument(store().getString("CheckPointState"), "CheckPoint", "CheckPointState");
}

void LoadingSaveData::getItemConfigureJson() {
    UserData::getInstance()->itemConfigList.clear();
    // A row that cannot be read is dropped without a placeholder, unlike levels and bosses. The
    // rows for "diamond" and "gold" have keys of their own outside the count and are read after
    // the numbered ones.
    forEachNumberedKey("ItemConfigureNum", "ItemConfig", 1, [this](const std::string& key, const std::string& text) {
        readDocument(text, "itemConfigure1", key);
    });
    for (const char* key : {"diamond", "gold"}) readDocument(store().getString(key), "itemConfigure1", key);
}

void LoadingSaveData::getEnemyDesListJson() { readDocument(store().getString("EnemyDes"), "EnemyDesList", "EnemyDes"); }

void LoadingSaveData::getLeadCharItem() {
    std::vector<leadCharacter>& heroes = UserData::getInstance()->leadCharList;
    heroes.clear();
    for (int k = 1; k <= kHeroKeys; ++k) {
        const std::string key = eng::formatText("LeadChar%d", k);
        const std::string text = store().getString(key);
        if (text.empty()) continue;  // fewer heroes
        const size_t before = heroes.size();
        // A text that is present but unreadable still gets an empty hero, so the heroes after it
        // keep their position; getLeadCharLevelItem and the Lead rows go by that position.
        if (!readDocument(text, "leadCharInfo1", key) || heroes.size() != before + 1) {
            heroes.resize(before);
            heroes.emplace_back();
        }
    }
}

void LoadingSaveData::getLeadCharLevelItem() {
    readDocument(store().getString("LeadCharLevel"), "leadCharInfoLevel", "LeadCharLevel");
}

void LoadingSaveData::getEnemyInfoJson() {
    std::vector<enemyInfo>& bosses = UserData::getInstance()->enemyInfoList;
    bosses.clear();
    forEachNumberedKey("EnemyNum", "EnemyConfig", 1, [&](const std::string& key, const std::string& text) {
        const size_t before = bosses.size();
        // An unreadable boss gets an empty entry so that boss n stays at position n - 1. The size
        // test also covers a reader that accepted the text without adding exactly one entry.
        if (!readDocument(text, "EnemyInfo1", key) || bosses.size() != before + 1) {
            if (text.empty()) eng::log("%s: empty; the boss keeps its place with nothing known", key.c_str());
            bosses.resize(before);
            bosses.emplace_back();
        }
    });
}

// Rebuilds the inventory from the counts under "item_1" to "item_18". The catalogue must be loaded
// before, because name and description come from it; without a catalogue row both stay empty.
void LoadingSaveData::getItemDetail() {
    UserData* user = UserData::getInstance();
    user->itemDetailList.clear();
    for (int n = 1; n <= kItemKeys; ++n) {
        const std::string key = eng::formatText("item_%d", n);
        const std::string text = store().getString(key, "0");
        const std::optional<int> count = parseDecimal<int>(text);
        if (!count) {
            eng::log("inventory: \"%s\" holds \"%s\", not a count; read as 0", key.c_str(), text.c_str());
            continue;
        }
        // Zero or less gives no entry at all. saveItemDetail mirrors this by writing "0" for an
        // item that has none.
        if (*count <= 0) continue;
        ItemDetail item;
        item.itemId = key;
        item.iconPath = key;
        item.m_Num = *count;
        if (const ItemDetailConfigure* row = user->getItemDetailFromConfig(key)) {
            item.name = row->itemName;
            item.desc = row->itemDesc;
        }
        user->itemDetailList.push_back(std::move(item));
    }
}

void LoadingSaveData::getShopInfoJson() {
    const struct {
        const char* key;
        const char* kind;
    } lists[] = {{"diamondShopId", "DiamondShopId"}, {"goldShopId", "GoldShopId"}, {"propShopId", "ItemShopId"}};
    // These three lists are not cleared first: readShopList replaces a list only with a non-empty
    // array, so an absent or damaged text keeps the rows already in memory.
    for (const auto& list : lists) readDocument(store().getString(list.key), list.kind, list.key);
    UserData* user = UserData::getInstance();
    // Cleared here because each offer document appends one row. The offer keys count from 0, so
    // two package rows are "packageShopId0" and "packageShopId1"; the other numbered lists start
    // at 1.
    user->packageShopList.clear();
    forEachNumberedKey("packageShopNum", "packageShopId", 0, [this](const std::string& key, const std::string& text) {
        readDocument(text, "PackageShopId", key);
    });
    user->specialShopList.clear();
    forEachNumberedKey("specialShopNum", "specialShopId", 0, [this](const std::string& key, const std::string& text) {
        readDocument(text, "SpecialShopId", key);
    });
    user->retiredShopRows.clear();
    readDocument(store().getString(SaveLoadData::kRetiredShopRowsKey), "RetiredShopRows",
                 SaveLoadData::kRetiredShopRowsKey);
}

void LoadingSaveData::getNotificationState() {
    // Only a stored "off" turns the reminder off: a value that is not a bool (a number, a
    // text) reads as the default, on.
    UserData::getInstance()->isNotification = store().getString("isNotification", "true") != "false";
}

void LoadingSaveData::getConversationJson() {
    UserData::getInstance()->converInfoList.clear();
    readDocument(store().getString("ConversationInfo"), "conversation_config", "ConversationInfo");
}

void LoadingSaveData::loadSavedState() {
    // The order matters: getCommonInfo first brings the save journal in, which may change the
    // settings the later loaders read. The checkpoint text goes over the common rows, the
    // catalogue precedes the inventory, and the heroes precede their levels.
    getCommonInfo();
    getLevelConfigure();
    getCheckpointStateJson();
    getItemConfigureJson();
    getEnemyDesListJson();
    getLeadCharItem();
    getLeadCharLevelItem();
    getEnemyInfoJson();
    getItemDetail();
    getShopInfoJson();
    getNotificationState();
    getConversationJson();
}

void LoadingSaveData::getBattleBeadItemJson(int level) {
    const int stored = store().getInt("battleBeadNum", 0);
    const std::string key = eng::formatText("battleBead%d", level);
    // A level past the stored layouts (a configuration installed in part) gets an empty
    // board too, never the tables of the level loaded before it.
    if (level < 1 || level > stored) {
        eng::log("level %d: no layout stored (%d layouts); the board is left empty", level, stored);
    } else if (!readDocument(store().getString(key), "battleBeadUnit1", key)) {
        eng::log("%s: no readable layout; the board is left empty", key.c_str());
    } else {
        // The reader has already filled the board and posted the notification, so going on would
        // wipe the board. Either way, one call posts exactly one notification.
        return;
    }
    clearBoard(*UserData::getInstance());
    eng::NotificationCenter::instance().post(Notify::cmd_inittablearray);
}

void LoadingSaveData::getItemDetailListJson() {
    // Replaces the whole inventory from one document, where getItemDetail builds it from single
    // counts; loadSavedState uses the counts.
    readDocument(store().getString("ItemDetail"), "itemDetail", "ItemDetail");
}

void LoadingSaveData::getLeadCharToJson() {
    readDocument(store().getString("LeadCharInfo"), "leadCharInfo", "LeadCharInfo");
}

void LoadingSaveData::getLevelConfigureJson() {
    readDocument(store().getString("levelConfigure"), "levelConfigure", "levelConfigure");
}

// ---- savers ----

bool LoadingSaveData::saveCommonInfo() {
    // The rows land with whatever the settings file has not taken yet of the player's saves.
    // The documents are built after the group opened: opening may read the stored rows.
    SaveGroup group;
    RequestData* documents = RequestData::getInstance();
    // The two conversions put their texts into UserData's commonInfoJson and checkPointJson, which
    // the inserts below take from there.
    documents->ConvertCommonInfoToJson();
    documents->ConvertCheckpointStateListToJson();
    const UserData* user = UserData::getInstance();
    SQLManager::Session session;
    SQLManager& db = *SQLManager::getInstance();
    SQLManager::Transaction transaction;
    // Tested after the group and the session have opened, because opening the group may read the
    // stored rows and clear the mark. Writing while it is set would replace the real purse with
    // the one memory started from.
    if (user->storedCommonInfoUnreadable) {
        // Left uncommitted, so the group this save belongs to does not land either.
        eng::log("common info not saved: the stored rows could not be read and are kept");
        return false;
    }
    // The chain stops at the first failure and commit comes last, so a failed insert after its
    // delete leaves the old row in place. Both rows land together or not at all.
    const bool saved = transaction.isActive() && ensureTable(db, "Common", &SQLManager::createCommonTable) &&
                       db.deleteCommonData("1") && db.insertCommonData("1", user->commonInfoJson) &&
                       db.deleteCommonData("2") && db.insertCommonData("2", user->checkPointJson) &&
                       transaction.commit();
    if (!saved) {
        eng::log("common info not saved; the stored rows are kept");
        return false;
    }
    // The rows alone are not the whole save: the result is that of closing the group, which also
    // covers the settings that belong to it.
    return group.close();
}

bool LoadingSaveData::saveLevelConfigure() {
    const UserData* user = UserData::getInstance();
    RequestData* documents = RequestData::getInstance();
    SQLManager::Session session;
    SQLManager& db = *SQLManager::getInstance();
    SQLManager::Transaction transaction;
    bool saved = transaction.isActive() && ensureTable(db, "Level", &SQLManager::createLevelTable);
    const int count = static_cast<int>(user->levelConItemList.size());
    // Row i is written from position i - 1, the numbering getLevelConfigure reads back. Rows
    // numbered above the new count are not deleted; "LevelNum" is what bounds the reading.
    for (int i = 1; saved && i <= count; ++i) {
        const std::string id = std::to_string(i);
        const std::string text =
            documents->ConvertLevelConfigureToJson(user->levelConItemList[static_cast<size_t>(i - 1)].get());
        saved = db.deleteLevelData(id) && db.insertLevelData(id, text);
    }
    if (!saved || !transaction.commit()) {
        eng::log("level configurations not saved; the stored rows and their count are kept");
        return false;
    }
    // The count follows the rows it describes, never ahead of them.
    store().setInt("LevelNum", count);
    return SaveLoadData::flushed({"LevelNum"});
}

bool LoadingSaveData::holdsLevelRows() {
    const int count = store().getInt("LevelNum", 0);
    if (count < 1) return false;
    SQLManager::Session session;
    SQLManager& db = *SQLManager::getInstance();
    if (!session.isOpen() || !db.tabeleIsExits("Level")) return false;
    // The count must match exactly, so a gap is enough for false: with "LevelNum" 50 and row 20
    // missing, 49 ids are found. An unreadable database and a count below 1 give false too.
    return db.countLevelIds(count) == count;
}

void LoadingSaveData::saveItemDetail() {
    UserData* user = UserData::getInstance();
    for (int n = 1; n <= kItemKeys; ++n) {
        const std::string key = eng::formatText("item_%d", n);
        const ItemDetail* item = user->getItemDetailByName(key);
        // All 18 keys are written each time. An item that is used up has no entry in the list, and
        // skipping it would leave its old count in the store, to come back at the next start.
        store().setString(key, item ? std::to_string(item->m_Num) : "0");
    }
    SaveGroup::flush();
}

bool LoadingSaveData::saveLeadCharItem() {
    RequestData* documents = RequestData::getInstance();
    std::vector<std::string> keys;
    for (int k = 1; k <= kHeroKeys; ++k) {
        // Keys count from 1 and the hero list from 0, hence k - 1. An empty text is not stored, so
        // the key keeps what it held; the keys written are flushed together after the loop.
        const std::string text = documents->ConvertLeadCharItemToJson(k - 1);
        if (text.empty()) continue;
        keys.push_back(eng::formatText("LeadChar%d", k));
        store().setString(keys.back(), text);
    }
    return SaveLoadData::flushed(keys);
}

// Stores the current levels alone, hero k in row k + 1, in one transaction, so a failure part way
// leaves the earlier set of levels complete.
void LoadingSaveData::saveLeadCharLevel() {
    const std::vector<leadCharacter>& heroes = UserData::getInstance()->leadCharList;
    SQLManager::Session session;
    SQLManager& db = *SQLManager::getInstance();
    SQLManager::Transaction transaction;
    bool saved = transaction.isActive() && ensureTable(db, "Lead", &SQLManager::createLeadTable);
    for (size_t k = 0; saved && k < heroes.size(); ++k) {
        const std::string id = std::to_string(k + 1);
        saved = db.deleteLeadTable(id) && db.insertLeadTable(id, heroes[k].curInfo.curLevel);
    }
    if (!saved || !transaction.commit()) eng::log("hero levels not saved; the stored rows are kept");
}

void LoadingSaveData::getLeadCharLevel() {
    std::vector<leadCharacter>& heroes = UserData::getInstance()->leadCharList;
    SQLManager::Session session;
    SQLManager& db = *SQLManager::getInstance();
    if (!session.isOpen() || !db.tabeleIsExits("Lead")) return;
    for (size_t k = 0; k < heroes.size(); ++k) {
        const std::string text = db.getleadData(std::to_string(k + 1));
        // A missing row or a text that is not a number leaves the hero's level as it is. The
        // heroes must be in the list already, since no hero is added here.
        if (const std::optional<int> level = parseDecimal<int>(text)) heroes[k].curInfo.curLevel = *level;
    }
}
