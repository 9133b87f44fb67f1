// The writers of the saved documents and of the two documents that leave the device.

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "Data/UserData.h"
#include "Network/RequestData.h"
#include "engine/core/Log.h"

namespace {

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

// One compact document, written member by member in the order it is built.
class Document {
public:
    // The members must keep their declared order: the writer is built on the buffer, so the buffer
    // has to exist first.
    Document() : writer_(buffer_) {}

    // Copies the text out, so the result outlives the document. Call it once every object and
    // array begun has been ended; before that the text lacks its closing brackets.
    std::string result() const { return std::string(buffer_.GetString(), buffer_.GetSize()); }

    // The length goes along with the pointer because a string_view need not end in a zero byte.
    // Inside an object the writer expects a key and a value in turn, so each key here must be
    // followed by exactly one value, object or array.
    void key(std::string_view name) { writer_.Key(name.data(), static_cast<rapidjson::SizeType>(name.size())); }
    void text(std::string_view value) { writer_.String(value.data(), static_cast<rapidjson::SizeType>(value.size())); }
    void integer(int value) { writer_.Int(value); }
    void boolean(bool value) { writer_.Bool(value); }
    // Shortest text that reads back to the same value: what "%g" writes for up to six
    // digits (6, 0.5, 0.1), every digit beyond that (prices and amounts above 999999).
    template <class Number>
    void number(Number value) {
        // JSON has no notation for infinity or NaN. to_chars would give "inf" or "nan", and
        // RawValue below passes its bytes on as they are, so one such value would make the whole
        // document unreadable.
        if (!std::isfinite(value)) {
            eng::log("saved document: a number that is not finite is written as 0");
            value = 0;
        }
        // The longest shortest form of a double has 24 characters, such as
        // -2.2250738585072014e-308, so 32 always suffice and the error code of to_chars needs no
        // check.
        char digits[32];
        // The template keeps the caller's type on purpose: a float 0.1 gives 0.1, but widened to
        // double first it would give 0.10000000149011612. The form may carry an exponent where
        // that is shorter, 100000 becoming 1e+05; this is valid JSON, but rapidjson reads it as a
        // double and not as an int.
        const auto result = std::to_chars(digits, digits + sizeof digits, value);
        writer_.RawValue(digits, static_cast<size_t>(result.ptr - digits), rapidjson::kNumberType);
    }

    void textMember(std::string_view name, std::string_view value) {
        key(name);
        text(value);
    }
    void intMember(std::string_view name, int value) {
        key(name);
        integer(value);
    }
    void boolMember(std::string_view name, bool value) {
        key(name);
        boolean(value);
    }
    template <class Number>
    void numberMember(std::string_view name, Number value) {
        key(name);
        number(value);
    }

    void beginObject() { writer_.StartObject(); }
    void endObject() { writer_.EndObject(); }
    void beginArray() { writer_.StartArray(); }
    void beginArray(std::string_view name) {
        key(name);
        beginArray();
    }
    void endArray() { writer_.EndArray(); }

    // {"info": { ... — closed by endInfo, with "object" last unless it was written first.
    void beginInfo() {
        // Leaves two objects open, the outer one and "info". Members written from here on land in
        // "info", and endInfo closes both, so the two calls must come in pairs.
        beginObject();
        key("info");
        beginObject();
    }
    void endInfo(const char* kind) {
        // A null kind writes no "object" member: either the caller has written it already, and a
        // second would duplicate the name, or the document carries none.
        if (kind) textMember("object", kind);
        endObject();
        endObject();
    }

private:
    // Must stay declared above writer_, which refers to it from its construction on.
    rapidjson::StringBuffer buffer_;
    Writer writer_;
};

// True only for an index that can be used with the list: a negative n is turned down before the
// cast, and n equal to the size is out, so an empty list holds no index at all.
template <class List>
bool inList(const List& list, int n) {
    return n >= 0 && static_cast<size_t>(n) < list.size();
}

// Which members a shop row carries depends on its section.
enum class ShopSection { Item, Plain, Package };

// Writes one row as an object. Plain rows carry the common members alone; Item rows add the
// purchase limit, the icon and the diamond cost; Package rows add to those the gold, name,
// description, purchase count and original cost. Fields that a section skips are not in the saved
// text.
void writeShopRow(Document& doc, const StoreValue& row, ShopSection section) {
    const bool full = section != ShopSection::Plain;
    const bool package = section == ShopSection::Package;
    doc.beginObject();
    doc.textMember("goodName", row.goodName);
    doc.textMember("goodsID", row.goodsID);
    if (full) doc.intMember("forever_linit_cnt", row.forever_linit_cnt);
    doc.intMember("tag", row.tag);
    if (full) {
        doc.textMember("icon", row.icon);
        doc.intMember("cost_diamond", row.cost_diamond);
    }
    // Goes through the shortest form, so a price held as 0.99 is saved as 0.99 without a tail of
    // rounding digits.
    doc.numberMember("cost_CNY", row.cost_CNY);
    doc.textMember("shopid", row.shopid);
    if (package) {
        doc.numberMember("gold", row.gold);
        doc.textMember("name", row.name);
        doc.textMember("desc", row.desc);
        doc.intMember("purchase_num", row.purchase_num);
        doc.intMember("origin_cost", row.origin_cost);
    }
    // Written even when the row holds no items, as an empty array, so "dict" is present in every
    // row.
    doc.beginArray("dict");
    for (const ItemDetail& item : row.dict) {
        doc.beginObject();
        doc.textMember("itemId1", item.itemId);
        doc.intMember("m_Num", item.m_Num);
        doc.endObject();
    }
    doc.endArray();
    doc.endObject();
}

// The kind names both the array and the "object" member, as in
// {"info":{"GoldShopId":[...],"object":"GoldShopId"}}. An empty list gives "" and not a document
// with an empty array.
std::string shopListDocument(const std::vector<StoreValue>& rows, const char* kind, ShopSection section) {
    if (rows.empty()) return "";
    Document doc;
    doc.beginInfo();
    doc.beginArray(kind);
    for (const StoreValue& row : rows) writeShopRow(doc, row, section);
    doc.endArray();
    doc.endInfo(kind);
    return doc.result();
}

// One row as a document of its own: under the kind stands the bare row object, where
// shopListDocument has an array. n is a position in the list, not a shop id.
std::string shopRowDocument(const std::vector<StoreValue>& rows, int n, const char* kind, ShopSection section) {
    if (!inList(rows, n)) return "";
    Document doc;
    doc.beginInfo();
    doc.key(kind);
    writeShopRow(doc, rows[static_cast<size_t>(n)], section);
    doc.endInfo(kind);
    return doc.result();
}

// A flat array of kBoardCells integers in table order. No cell carries its index, so the position
// alone identifies it.
void writeCells(Document& doc, const char* name, const std::array<int, kBoardCells>& cells) {
    doc.beginArray(name);
    for (int cell : cells) doc.integer(cell);
    doc.endArray();
}

// The leading decimal number of a goal's target text; 0 when it has none.
int targetOf(const std::string& text) {
    // from_chars leaves the value alone when it fails, so this 0 is the answer for an empty text,
    // for one that starts with a space or a letter, and for a number too large for int. It stops
    // at the first character that is no digit: "12a" gives 12.
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

}  // namespace

// ---- documents kept in UserData ----

void RequestData::ConvertCommonInfoToJson() {
    UserData* user = UserData::getInstance();
    // Comes before any member is read, so that the text holds the values as they stand after the
    // refresh.
    user->getLocationTime();
    Document doc;
    doc.beginInfo();
    doc.textMember("account", user->account);
    doc.textMember("roleName", user->roleName);
    doc.intMember("love", user->getLoveNum());
    doc.intMember("maxLove", user->getmaxLoveNum());
    doc.intMember("diamond", user->getDiamondNum());
    doc.intMember("gold", user->savedGoldNum());
    doc.intMember("headportraitIndex", user->headportraitIndex);
    // The start of the point being earned, as the clock keeps it: a reload counts on from
    // there, time spent in the background included, as a catch-up in memory would.
    doc.textMember("loveTime", std::to_string(user->loveTime));
    doc.intMember("updateTime", user->lastUpdateTime);
    doc.intMember("addTowStep", user->addTowStep);
    doc.boolMember("addFiveLove", user->addFiveLove);
    doc.intMember("totalStar", user->getTotalStarNum());
    doc.intMember("curLevel", user->getcurLevel());
    doc.endInfo("CommonInfo1");
    // Only the text in memory is replaced here; storing it is a separate step.
    user->commonInfoJson = doc.result();
}

void RequestData::ConvertCheckpointStateListToJson() {
    UserData* user = UserData::getInstance();
    if (user->cpStateList.empty()) return;
    Document doc;
    doc.beginInfo();
    // Written first in this document, which is why endInfo gets a null kind below.
    doc.textMember("object", "CheckPoint");
    doc.intMember("TotalStar", user->getTotalStarNum());
    doc.beginArray("CheckpointArray");
    for (const checkpointState& level : user->cpStateList) {
        doc.beginObject();
        doc.intMember("level", level.level);
        doc.intMember("state", level.state);
        doc.intMember("starNum", level.starNum);
        doc.intMember("score", level.score);
        doc.intMember("step", level.step);
        doc.intMember("time", level.time);
        doc.boolMember("isfirst", level.isfirst);
        doc.endObject();
    }
    doc.endArray();
    doc.endInfo(nullptr);
    user->checkPointJson = doc.result();
}

void RequestData::ConvertConverInfoToJson() {
    UserData* user = UserData::getInstance();
    if (user->converInfoList.empty()) return;
    Document doc;
    doc.beginInfo();
    for (const UserData::ConverInfo& talk : user->converInfoList) {
        // JSON member names are text, so the conversation id, and the line id below, are written
        // as decimal strings.
        doc.key(std::to_string(talk.id));
        doc.beginObject();
        for (const UserData::OneConverInfo& line : talk.lines) {
            doc.key(std::to_string(line.lineId));
            doc.beginArray();
            // Each line is an array of three strings in a fixed order: side, speaker, text. The
            // two numbers are text as well, and a reader has to convert them back.
            doc.text(std::to_string(line.side));
            doc.text(std::to_string(line.speaker));
            doc.text(line.text);
            doc.endArray();
        }
        doc.endObject();
    }
    doc.endInfo("conversation_config");
    user->conversationJson = doc.result();
}

// ---- one record each ----

std::string RequestData::ConvertEnemyConfigUintToJson(int n) {
    const UserData* user = UserData::getInstance();
    if (!inList(user->enemyInfoList, n)) return "";
    const enemyInfo& boss = user->enemyInfoList[static_cast<size_t>(n)];
    Document doc;
    doc.beginInfo();
    doc.key("EnemyInfo1");
    doc.beginObject();
    doc.intMember("hp", boss.hp);
    doc.intMember("desc", boss.desc);
    doc.textMember("name", boss.name);
    doc.textMember("picStr", boss.picStr);
    doc.textMember("skillId", boss.skillId);
    doc.beginArray("SkillTable");
    // Each value sits in an object of its own, as in [{"skillValue":5},{"skillValue":8}], and the
    // order of the table is kept.
    for (int value : boss.SkillTable) {
        doc.beginObject();
        doc.intMember("skillValue", value);
        doc.endObject();
    }
    doc.endArray();
    doc.endObject();
    doc.endInfo("EnemyInfo1");
    return doc.result();
}

std::string RequestData::ConvertItemConfigUnitToJson(int n) {
    const UserData* user = UserData::getInstance();
    if (!inList(user->itemConfigList, n)) return "";
    const ItemDetailConfigure& row = user->itemConfigList[static_cast<size_t>(n)];
    Document doc;
    doc.beginInfo();
    doc.key("ItemConfigure1");
    doc.beginObject();
    doc.textMember("itemId", row.itemId);
    doc.textMember("itemName", row.itemName);
    doc.textMember("itemDesc", row.itemDesc);
    doc.textMember("itemPic", row.itemPic);
    doc.endObject();
    // This kind starts with a small letter while the member above starts with a capital. JSON
    // names are compared exactly, so both spellings belong to the saved format.
    doc.endInfo("itemConfigure1");
    return doc.result();
}

std::string RequestData::ConvertbattleBeamUnitToJson(int n) {
    const UserData* user = UserData::getInstance();
    // The list holds pointers, and an entry may be null; such a layout gives "" like an index out
    // of range. The range test has to come first, as it guards the access.
    if (!inList(user->battleBeadList, n) || !user->battleBeadList[static_cast<size_t>(n)]) return "";
    const battleBead& layout = *user->battleBeadList[static_cast<size_t>(n)];
    Document doc;
    doc.beginInfo();
    doc.key("battleBeadUnit1");
    doc.beginObject();
    writeCells(doc, "DownTable", layout.DownTable);
    writeCells(doc, "TableTable", layout.TableTable);
    writeCells(doc, "UpTable", layout.UpTable);
    doc.beginArray("MidTable");
    // Each cell is a pair without names, the upper edge first and the left edge second; swapping
    // the two would turn the edges around for whoever reads them.
    for (const midcell& edges : layout.MidTable) {
        doc.beginArray();
        doc.integer(edges.upEdge);
        doc.integer(edges.leftEdge);
        doc.endArray();
    }
    doc.endArray();
    doc.endObject();
    doc.endInfo("battleBeadUnit1");
    return doc.result();
}

// The full record of one hero: the level reached and the name come from curInfo, the rows from the
// level table. ConvertLeadCharLevelToJson writes the level and name alone, for all heroes in one
// document.
std::string RequestData::ConvertLeadCharItemToJson(int n) {
    const UserData* user = UserData::getInstance();
    if (!inList(user->leadCharList, n)) return "";
    const leadCharacter& hero = user->leadCharList[static_cast<size_t>(n)];
    Document doc;
    doc.beginInfo();
    doc.key("leadCharInfo1");
    doc.beginObject();
    doc.intMember("curLevel", hero.curInfo.curLevel);
    doc.textMember("name", hero.curInfo.name);
    doc.beginArray("lcInfoTable");
    for (const leadCharacterInfo& row : hero.lcInfoTable) {
        doc.beginObject();
        doc.intMember("lead", row.leadType);
        doc.intMember("level", row.level);
        doc.intMember("AttPow", row.AttackPow);
        doc.intMember("levelRes", row.levelRestriciton);
        // The two additions are fractional values and take the shortest form; the other members of
        // the row are integers.
        doc.numberMember("fracA", row.fractionAdd);
        doc.numberMember("goldA", row.goldAdd);
        doc.intMember("ConG", row.ConsumeGold);
        doc.intMember("sId", row.skillId);
        doc.beginArray("SkillTable");
        for (int value : row.skillTable) {
            doc.beginObject();
            doc.intMember("sValue", value);
            doc.endObject();
        }
        doc.endArray();
        doc.endObject();
    }
    doc.endArray();
    doc.endObject();
    doc.endInfo("leadCharInfo1");
    return doc.result();
}

std::string RequestData::convertpackageShopId(int n) {
    return shopRowDocument(UserData::getInstance()->packageShopList, n, "PackageShopId", ShopSection::Package);
}

std::string RequestData::convertSpecialShopId(int n) {
    return shopRowDocument(UserData::getInstance()->specialShopList, n, "SpecialShopId", ShopSection::Plain);
}

// ---- whole lists ----

std::string RequestData::convertItemShopId() {
    return shopListDocument(UserData::getInstance()->propShopList, "ItemShopId", ShopSection::Item);
}

std::string RequestData::convertDiamondShopId() {
    return shopListDocument(UserData::getInstance()->diamondShopList, "DiamondShopId", ShopSection::Plain);
}

std::string RequestData::convertGoldShopId() {
    return shopListDocument(UserData::getInstance()->goldShopList, "GoldShopId", ShopSection::Plain);
}

std::string RequestData::convertRetiredShopRows() {
    const UserData* user = UserData::getInstance();
    if (user->retiredShopRows.empty()) return "";
    Document doc;
    doc.beginInfo();
    doc.beginArray("RetiredShopRows");
    // The key is the pair of goodName and shopid, the value the purchases counted. Keeping it lets
    // pare_storeConfig give the count back to a row that returns to the shop.
    for (const auto& [row, purchases] : user->retiredShopRows) {
        doc.beginObject();
        doc.textMember("goodName", row.first);
        doc.textMember("shopid", row.second);
        doc.intMember("purchase_num", purchases);
        doc.endObject();
    }
    doc.endArray();
    doc.endInfo("RetiredShopRows");
    return doc.result();
}

// With no heroes this still gives a document, with an empty array, unlike the shop lists, which
// give "".
std::string RequestData::ConvertLeadCharLevelToJson(int) {
    const UserData* user = UserData::getInstance();
    Document doc;
    doc.beginInfo();
    doc.beginArray("leadCharInfoLevel");
    for (const leadCharacter& hero : user->leadCharList) {
        doc.beginObject();
        doc.intMember("curLevel", hero.curInfo.curLevel);
        doc.textMember("name", hero.curInfo.name);
        doc.endObject();
    }
    doc.endArray();
    doc.endInfo("leadCharInfoLevel");
    return doc.result();
}

std::string RequestData::ConvertEnemyDesListToJson() {
    const UserData* user = UserData::getInstance();
    Document doc;
    doc.beginInfo();
    // An empty list is written as [], so the result is never "".
    doc.beginArray("EnemyDesList");
    for (const EnemyDes& row : user->enemyDesList) {
        doc.beginObject();
        doc.intMember("index", row.index);
        doc.textMember("Des", row.Des);
        doc.endObject();
    }
    doc.endArray();
    doc.endInfo("EnemyDesList");
    return doc.result();
}

std::string RequestData::ConvertLevelConfigureToJson(const levelConfigureItem* level) {
    if (!level) {
        eng::log("ConvertLevelConfigureToJson: no level");
        return "";
    }
    Document doc;
    doc.beginInfo();
    // These members are strings in the record and stay strings in the text, numbers included; only
    // autoBossAni and the scores are written as JSON integers.
    doc.textMember("level", level->level);
    doc.textMember("step", level->step);
    doc.textMember("recommand", level->recommand);
    doc.textMember("open", level->open);
    doc.textMember("enemyId", level->enemyId);
    doc.textMember("diamondNum", level->diamondNum);
    doc.textMember("goldNum", level->goldNum);
    doc.textMember("picture", level->picture);
    doc.intMember("autoBossAni", level->autoBossAni);
    doc.beginArray("ScoreTable");
    for (int score : level->ScoreTable) {
        doc.beginObject();
        doc.intMember("score", score);
        doc.endObject();
    }
    doc.endArray();
    doc.beginArray("ConditionTable");
    // Only the goal and its target are written. The progress made in play stays out, so the text
    // describes the level and not a game in hand.
    for (const ConditionItem& goal : level->ConditionTable) {
        doc.beginObject();
        doc.textMember("condition", goal.condition);
        doc.textMember("conditionNum", goal.conditionNum);
        doc.endObject();
    }
    doc.endArray();
    doc.beginArray("PurchaseTable");
    for (const purchaseItem& offer : level->PurchaseTable) {
        doc.beginObject();
        doc.textMember("Purchase", offer.purchase);
        doc.textMember("PurchaseCost", offer.purchaseCost);
        doc.endObject();
    }
    doc.endArray();
    doc.beginArray("TypeTable");
    for (const std::string& type : level->TypeTable) {
        doc.beginObject();
        doc.textMember("Type", type);
        doc.endObject();
    }
    doc.endArray();
    doc.endInfo("levelConfigure1");
    return doc.result();
}

// ---- documents that leave the device ----

std::string RequestData::ConvertLoseConditionToJson() {
    const UserData* user = UserData::getInstance();
    const levelConfigureItem* level = user->curLevelConfig.get();
    if (!level) return "";
    Document doc;
    doc.beginInfo();
    bool bossWritten = false;
    // The writer cannot go back to an earlier place, and the boss members belong directly in
    // "info". The other goals are therefore collected here and written as an array after the loop.
    // The pointers stay valid because nothing changes the table meanwhile.
    std::vector<const ConditionItem*> unmet;
    for (const ConditionItem& goal : level->ConditionTable) {
        if (goal.condition == "50") {
            // One boss per level; a second boss goal would only repeat the members.
            if (bossWritten) continue;
            bossWritten = true;
            // Written for a boss goal whether it is met or not. Here "complete" is a number, while
            // in the array below it is a text such as "3/10".
            doc.numberMember("complete", level->enemyHpRatio);
            doc.textMember("enemyId", level->enemyId);
        } else if (goal.progress < targetOf(goal.conditionNum)) {
            // A goal counts as unmet while its progress is below the number in its target: 3 of
            // "10" is listed, 10 of "10" is not. A target without a number counts as 0, so a
            // progress of 0 already meets it.
            unmet.push_back(&goal);
        }
    }
    doc.beginArray("info1");
    for (const ConditionItem* goal : unmet) {
        doc.beginObject();
        doc.textMember("complete", std::to_string(goal->progress) + "/" + goal->conditionNum);
        doc.textMember("condition", goal->condition);
        doc.endObject();
    }
    doc.endArray();
    // No kind is given, so this document, like the score upload below, has no "object" member.
    doc.endInfo(nullptr);
    return doc.result();
}

std::string RequestData::ConvertCheckListScoreToJson() {
    const UserData* user = UserData::getInstance();
    Document doc;
    doc.beginInfo();
    doc.beginArray("levelScore");
    // Takes the first openLevel records, but stops at the end of the list if that comes sooner:
    // with openLevel 5 and three records it writes three. The range test must stay in the
    // condition, since it guards the access below. With none open the array is empty.
    for (int i = 0; i < user->openLevel && inList(user->cpStateList, i); ++i) {
        const checkpointState& level = user->cpStateList[static_cast<size_t>(i)];
        doc.beginObject();
        doc.intMember("level", level.level);
        doc.intMember("score", level.score);
        doc.intMember("star", level.starNum);
        doc.intMember("state", level.state);
        doc.endObject();
    }
    doc.endArray();
    // Stands beside the array in "info", once for the whole upload.
    doc.intMember("headIndex", user->headportraitIndex);
    doc.endInfo(nullptr);
    return doc.result();
}
