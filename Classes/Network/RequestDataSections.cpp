// The configuration sections of the login reply: each replaces its list in UserData and
// saves it. Positions are looked up by name, "1" to the member count.

#include <algorithm>
#include <array>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Data/LoadingSaveData.h"
#include "Data/SaveLoadData.h"
#include "Data/UserData.h"
#include "Network/ReplyReader.h"
#include "Network/RequestData.h"
#include "engine/core/Log.h"

namespace {

using Json = rapidjson::Value;
using Presence = ReplyReader::Presence;
// Passed to ReplyReader for the fields an entry is expected to have; reads without it use the
// reader's default presence.
constexpr Presence kRequired = Presence::Required;

// Signed on purpose: a caller may subtract from the count, and an unsigned size would wrap round
// instead of going below zero.
int memberCount(const Json& section) { return static_cast<int>(section.MemberCount()); }

// Places nest by feeding one result in as the next section: "userlv_config" and "0" give
// userlv_config "0", and that with "7" gives userlv_config "0" "7". Log lines can thus point at
// the exact entry.
std::string placeName(const char* section, const std::string& position) {
    return std::string(section) + " \"" + position + "\"";
}

// Member `name` when it is an object; one of another type is logged and skipped.
const Json* entryAt(const Json& section, const char* sectionName, const std::string& name) {
    // A position that is absent also comes back as null, but without a log line, so callers treat
    // both cases as a gap and go on with the next position.
    const Json* entry = ReplyReader::find(section, name.c_str());
    if (entry && !entry->IsObject()) {
        eng::log("%s: not an object; skipped", placeName(sectionName, name).c_str());
        return nullptr;
    }
    return entry;
}

// Each section parser asks this before it touches UserData, so a section of the wrong type leaves
// the current list and its saved copy as they were and the parser returns false.
bool isSection(const Json& section, const char* name) {
    if (section.IsObject()) return true;
    eng::log("%s: not an object; nothing installed", name);
    return false;
}

// ---- boards ----

// The cells a table holds, in order; cells it lacks or that are not ints stay -1.
void readCells(const ReplyReader& in, const Json& layout, const char* name, std::array<int, kBoardCells>& cells) {
    const Json* table = in.array(layout, name);
    if (!table) return;
    // A short table is reported but still used: the cells it does have are copied below.
    if (table->Size() < kBoardCells) {
        in.complain(std::string("\"") + name + "\" holds " + std::to_string(table->Size()) +
                    " of 81 cells; the rest stay -1");
    }
    bool mistyped = false;
    // Bounded by both sizes: a short table must not be read past its end, and a long one must not
    // write past the fixed array. Surplus cells are ignored without a complaint.
    for (rapidjson::SizeType k = 0; k < table->Size() && k < kBoardCells; ++k) {
        const Json& cell = (*table)[k];
        if (cell.IsInt()) {
            cells[k] = cell.GetInt();
        } else {
            // Only noted here, so that a table with many bad cells produces one log line after the
            // loop and not one per cell.
            mistyped = true;
        }
    }
    if (mistyped) in.complain(std::string("\"") + name + "\" has cells that are not ints; they stay -1");
}

// The counterpart of readCells for the table whose cells are pairs. A pair is taken whole or not
// at all: [3, "x"] leaves both halves of the cell at -1. Elements after the second are ignored.
void readEdges(const ReplyReader& in, const Json& layout, std::array<midcell, kBoardCells>& cells) {
    const Json* table = in.array(layout, "MidTable");
    if (!table) return;
    if (table->Size() < kBoardCells) {
        in.complain("\"MidTable\" holds " + std::to_string(table->Size()) + " of 81 cells; the rest stay -1");
    }
    bool mistyped = false;
    for (rapidjson::SizeType k = 0; k < table->Size() && k < kBoardCells; ++k) {
        const Json& pair = (*table)[k];
        // The order of the tests matters: the type and size must be known before pair[0] and
        // pair[1] may be indexed.
        if (pair.IsArray() && pair.Size() >= 2 && pair[0].IsInt() && pair[1].IsInt()) {
            cells[k] = midcell{pair[0].GetInt(), pair[1].GetInt()};
        } else {
            mistyped = true;
        }
    }
    if (mistyped) in.complain("\"MidTable\" has cells that are not [up, left] ints; they stay -1");
}

// ---- shop ----

enum class ShopList { Diamond, Item, Package, Gold, Special };

// Each shop list: its name in the reply, the list it fills, the writer that saves it and,
// for the lists whose rows leave once bought up, when a row has.
struct ShopListKind {
    // Compared with the member name in the reply, and also stored as the goodName of the rows and
    // used as the list half of the retired-row key.
    const char* name;
    ShopList list;
    // A pointer to member, applied to the UserData instance when the list is filled, so one loop
    // in pare_storeConfig serves all the lists.
    std::vector<StoreValue> UserData::*rows;
    // Called on the SaveLoadData instance; its result feeds the one pare_storeConfig returns.
    bool (SaveLoadData::*save)();
    // Null for the lists whose rows stay however often they are bought, so it must be tested
    // before the call.
    bool (*spent)(const StoreValue&);
};

// Searched by name, so the order of the rows has no meaning. A list name without a row here is
// ignored by pare_storeConfig.
const ShopListKind kShopLists[] = {
    {"diamond", ShopList::Diamond, &UserData::diamondShopList, &SaveLoadData::saveDiamondShopIfToJson, nullptr},
    {"item", ShopList::Item, &UserData::propShopList, &SaveLoadData::savePropShopIfToJson, nullptr},
    {"package", ShopList::Package, &UserData::packageShopList, &SaveLoadData::savePackageShopIfToJson,
     &UserData::packageRowSpent},
    {"gold", ShopList::Gold, &UserData::goldShopList, &SaveLoadData::saveGoldShopIfToJson, nullptr},
    {"special", ShopList::Special, &UserData::specialShopList, &SaveLoadData::saveSpecialShopIfToJson,
     &UserData::specialRowSpent},
};

// A row of a new list is the row of the same "shopid" it replaces: the purchases counted
// for it go on, whether it was still in the old list or had left it for good.
int purchasesOf(const std::vector<StoreValue>& previous, const std::string& list, const std::string& shopid) {
    // Rows without an id cannot be told apart. Without this test they would match the first old
    // row that also lacks one and inherit its count.
    if (shopid.empty()) return 0;
    const auto old = std::find_if(previous.begin(), previous.end(),
                                  [&](const StoreValue& row) { return row.shopid == shopid; });
    // The old list is asked first; the retired rows are consulted only when the id is not in it.
    if (old != previous.end()) return old->purchase_num;
    const auto& retired = UserData::getInstance()->retiredShopRows;
    // The key includes the list name, so the same shopid in two lists keeps two separate counts.
    const auto gone = retired.find({list, shopid});
    return gone != retired.end() ? gone->second : 0;
}

// Fills only what the reply holds; goodName, goodsID and purchase_num are set by the caller. Which
// fields are read, and which are required, depends on the list.
void readShopRow(const ReplyReader& in, const Json& row, ShopList list, StoreValue& value) {
    in.readInt(row, "tag", value.tag);
    in.readText(row, "shopid", value.shopid);
    switch (list) {
        case ShopList::Diamond:
        case ShopList::Gold:
        // Required here because these lists read no other price; item and package rows also read
        // "cost_diamond", so there neither price is marked as required.
        case ShopList::Special: in.readFloat(row, "cost_CNY", value.cost_CNY, kRequired); break;
        case ShopList::Item:
            in.readInt(row, "forever_limit_cnt", value.forever_linit_cnt);
            in.readText(row, "icon", value.icon);
            in.readInt(row, "cost_diamond", value.cost_diamond);
            in.readFloat(row, "cost_CNY", value.cost_CNY);
            break;
        case ShopList::Package:
            in.readFloat(row, "cost_CNY", value.cost_CNY);
            // Read through readNumberAsInt here, while the item list reads the same key with
            // readInt.
            in.readNumberAsInt(row, "forever_limit_cnt", value.forever_linit_cnt);
            in.readInt(row, "cost_diamond", value.cost_diamond);
            in.readFloat(row, "gold", value.gold);
            in.readText(row, "name", value.name);
            in.readText(row, "desc", value.desc);
            in.readText(row, "icon", value.icon);
            in.readInt(row, "origin_cost", value.origin_cost);
            break;
    }
    // Without an award object the row is still kept, with dict as it was constructed.
    if (const Json* award = in.object(row, "award", kRequired)) {
        value.dict = RequestData::getInstance()->get_awardJsonToItemDetail(*award);
    }
}

}  // namespace

// ---- heroes ----

bool RequestData::pare_skillConfigueLayerBack(const Json& section) {
    if (!isSection(section, "userlv_config")) return false;
    UserData* user = UserData::getInstance();
    // Moved aside and not dropped, because the levels reached are taken from it below. The clear()
    // that follows is needed: a moved-from vector is valid, but its contents are not specified.
    const std::vector<leadCharacter> previous = std::move(user->leadCharList);
    user->leadCharList.clear();
    // Heroes are numbered from "0", unlike the levels inside them and the positions of the other
    // sections, which start at "1".
    for (int h = 0; h < static_cast<int>(std::size(kHeroNames)); ++h) {
        const std::string heroName = std::to_string(h);
        const Json* rows = entryAt(section, "userlv_config", heroName);
        if (!rows) continue;
        const std::string heroPlace = placeName("userlv_config", heroName);
        leadCharacter hero;
        hero.curInfo.name = kHeroNames[h];
        // The upper bound is fixed, not taken from the member count, so rows above kHeroLevelRows
        // are not read and a gap in the numbering does not end the loop.
        for (int level = 1; level <= kHeroLevelRows; ++level) {
            const std::string rowName = std::to_string(level);
            const Json* row = entryAt(*rows, heroPlace.c_str(), rowName);
            if (!row) continue;
            const ReplyReader in(placeName(heroPlace.c_str(), rowName));
            leadCharacterInfo info;
            // Taken from the row's key, so it stays right even when an earlier row was skipped and
            // the index in lcInfoTable no longer equals level - 1.
            info.level = level;
            std::string skill;
            // The reply sends the skill number as text. It is converted only when the read
            // succeeded; otherwise skillId keeps its initial value.
            if (in.readText(*row, "skill", skill, kRequired)) info.skillId = atoiText(skill);
            // The key is looked up with its trailing space, which is part of the name.
            in.readInt(*row, "fight_power ", info.AttackPow, kRequired);
            in.readNumber(*row, "addition_score_pct", info.fractionAdd, kRequired);
            in.readNumber(*row, "addition_gold_pct", info.goldAdd, kRequired);
            in.readText(*row, "skill_desc", info.skillDes, kRequired);
            in.readInt(*row, "lvup_need_gold", info.ConsumeGold);
            in.readInt(*row, "lead_conquer", info.levelRestriciton, kRequired);
            in.readIntArray(*row, "skill_param", info.skillTable);
            hero.lcInfoTable.push_back(std::move(info));
        }
        // The level reached is the player's, not the configuration's: it survives a new
        // hero table, within the levels that table has.
        const int rowCount = std::max(1, static_cast<int>(hero.lcInfoTable.size()));
        // The size test covers a start without a stored hero table: with no earlier entry the hero
        // begins at level 1.
        const int reached =
            static_cast<size_t>(h) < previous.size() ? previous[static_cast<size_t>(h)].curInfo.curLevel : 1;
        // A hero at level 12 stays at 12 if the new table has 20 rows and drops to 10 if it has
        // only 10. rowCount is at least 1 because std::clamp needs its lower bound not to exceed
        // the upper one; a hero without rows ends at level 1.
        hero.curInfo.curLevel = std::clamp(reached, 1, rowCount);
        user->leadCharList.push_back(std::move(hero));
    }
    // Saved each time: the table the next start reads is the one in use.
    return LoadingSaveData::getInstance()->saveLeadCharItem();
}

// ---- levels ----

bool RequestData::pare_levelConfigureLayerListBack(const Json& section) {
    if (!isSection(section, "conquer_term_config")) return false;
    UserData* user = UserData::getInstance();
    // The records stay alive for whoever still holds one (the level being played).
    user->clearlevelConItemList();
    const int count = memberCount(section);
    bool lastWasNew = false;
    for (int p = 1; p <= count; ++p) {
        // Tested before this position's state is appended, against a list that grows during the
        // loop. With 3 states stored and 5 valid positions, 4 and 5 are new: the list is 3 long
        // when 4 is tested and 4 long when 5 is.
        const bool isNew = static_cast<size_t>(p) > user->cpStateList.size();
        lastWasNew = isNew;
        const std::string name = std::to_string(p);
        const Json* entry = entryAt(section, "conquer_term_config", name);
        if (!entry) continue;
        const ReplyReader in(placeName("conquer_term_config", name));
        auto level = std::make_shared<levelConfigureItem>();
        level->level = name;
        int step = 0;
        // Remembered because the number is used twice: as text in the level record, and as an int
        // in the progress of a new level. If it is absent, both keep their initial values.
        const bool hasStep = in.readInt(*entry, "step", step);
        if (hasStep) level->step = std::to_string(step);
        // This key, like "PassTalbe " below, carries a trailing space that must stay for the
        // lookup to match.
        in.readText(*entry, "recommand ", level->recommand);
        in.readText(*entry, "open", level->open);
        in.readText(*entry, "enemyId", level->enemyId);
        int gold = 0;
        // The reply holds an int, the record a text. The conversion sits inside the test so that a
        // missing number leaves the record's initial text and does not become "0".
        if (in.readInt(*entry, "GoldNum", gold)) level->goldNum = std::to_string(gold);
        in.readText(*entry, "picture", level->picture);
        in.readInt(*entry, "autoBossAni", level->autoBossAni);
        int diamonds = 0;
        if (in.readInt(*entry, "DiamondNum", diamonds)) level->diamondNum = std::to_string(diamonds);
        in.readIntArray(*entry, "ScoreTable", level->ScoreTable);
        if (const Json* goals = in.array(*entry, "PassTalbe ")) {
            for (const Json& goal : goals->GetArray()) {
                // Size and types are checked before the GetInt calls below, which rapidjson allows
                // only on int values.
                if (!goal.IsArray() || goal.Size() < 2 || !goal[0].IsInt() || !goal[1].IsInt()) {
                    in.complain("a goal of \"PassTalbe \" is not [code, count] ints; skipped");
                    continue;
                }
                // A [0, 0] pair is dropped without a complaint, since it is well formed but states
                // no goal. [[3, 20], [0, 0]] thus gives one condition, "3" with "20".
                if (goal[0].GetInt() == 0 && goal[1].GetInt() == 0) continue;
                ConditionItem item;
                item.condition = std::to_string(goal[0].GetInt());
                item.conditionNum = std::to_string(goal[1].GetInt());
                level->ConditionTable.push_back(std::move(item));
            }
        }
        std::vector<int> types;
        if (in.readIntArray(*entry, "TypeTable", types)) {
            for (int type : types) level->TypeTable.push_back(std::to_string(type));
        }
        // These three offers do not come from the reply: every level record gets the same items at
        // the same costs. The first element is spelled as a std::pair so that the type of the
        // braced list can be deduced.
        for (const auto& [item, cost] : {std::pair{"item_13", "9980"}, {"item_14", "10000"}, {"item_15", "12000"}}) {
            purchaseItem offer;
            offer.purchase = item;
            offer.purchaseCost = cost;
            level->PurchaseTable.push_back(std::move(offer));
        }
        // Progress is created only for new positions. The state of a level the player already has
        // is not touched by a new configuration.
        if (isNew) {
            checkpointState progress;
            progress.level = p;
            progress.state = p == 1 ? 2 : 1;
            if (hasStep) progress.step = step;
            user->cpStateList.push_back(progress);
        }
        // Done last because it moves the pointer: level is null afterwards.
        user->levelConItemList.push_back(std::move(level));
    }
    if (lastWasNew) user->sortCpStateList();
    // The result is kept in a variable so that the second save runs even when this one fails; true
    // is returned only when both succeeded.
    const bool levels = LoadingSaveData::getInstance()->saveLevelConfigure();
    return SaveLoadData::getInstance()->SaveCheckPointStateJson() && levels;
}

// ---- bosses ----

bool RequestData::pare_enemyConfigureBack(const Json& section) {
    if (!isSection(section, "enemy_config")) return false;
    UserData* user = UserData::getInstance();
    const int count = memberCount(section);
    // An empty section keeps the bosses already loaded, and the save at the end then writes that
    // same list again.
    if (count > 0) user->enemyInfoList.clear();
    for (int p = 1; p <= count; ++p) {
        const std::string name = std::to_string(p);
        const Json* entry = entryAt(section, "enemy_config", name);
        if (!entry) continue;
        const ReplyReader in(placeName("enemy_config", name));
        enemyInfo boss;
        in.readInt(*entry, "hp", boss.hp, kRequired);
        std::string kind;
        // "desc" arrives as text but is stored as a number, so it goes through a temporary string.
        if (in.readText(*entry, "desc", kind, kRequired)) boss.desc = atoiText(kind);
        in.readText(*entry, "name", boss.name, kRequired);
        in.readText(*entry, "picture", boss.picStr, kRequired);
        in.readText(*entry, "skill", boss.skillId, kRequired);
        in.readIntArray(*entry, "skill_param", boss.SkillTable);
        user->enemyInfoList.push_back(std::move(boss));
    }
    return SaveLoadData::getInstance()->SaveEnemyInfoJson();
}

// ---- item catalogue ----

bool RequestData::pare_ItemConfigureBack(const Json& section) {
    if (!isSection(section, "item_config")) return false;
    UserData* user = UserData::getInstance();
    user->itemConfigList.clear();
    // "item_1" to "item_N", then "diamond" and "gold": N is the count less those two.
    std::vector<std::string> names;
    // With 12 members this gives "item_1" to "item_10". With fewer than three members the bound is
    // zero or negative and no such name is added; the two currencies are looked up all the same.
    for (int n = 1; n <= memberCount(section) - 2; ++n) names.push_back("item_" + std::to_string(n));
    names.emplace_back("diamond");
    names.emplace_back("gold");
    for (const std::string& name : names) {
        const Json* entry = entryAt(section, "item_config", name);
        if (!entry) continue;
        const ReplyReader in(placeName("item_config", name));
        ItemDetailConfigure row;
        // The id is the member's key, not a field of the entry.
        row.itemId = name;
        in.readText(*entry, "name", row.itemName, kRequired);
        in.readText(*entry, "desc", row.itemDesc, kRequired);
        in.readText(*entry, "picture", row.itemPic, kRequired);
        user->itemConfigList.push_back(std::move(row));
    }
    return SaveLoadData::getInstance()->saveItemConfigInfoToJson();
}

// ---- board layouts ----

bool RequestData::pare_ChooseConquerBack(const Json& section) {
    if (!isSection(section, "conquer_config")) return false;
    UserData* user = UserData::getInstance();
    const int count = memberCount(section);
    user->battleBeadList.clear();
    for (int p = 1; p <= count; ++p) {
        const std::string name = std::to_string(p);
        // Created before the entry is looked up, so that a missing or unusable entry still yields
        // a board.
        auto layout = std::make_shared<battleBead>();
        if (const Json* entry = entryAt(section, "conquer_config", name)) {
            const ReplyReader in(placeName("conquer_config", name));
            const char* tables[] = {"DownTable", "TableTable", "UpTable", "MidTable"};
            // Finds the first table that is absent. All four must be present before one is read,
            // so a missing table never leaves a board with only some of its layers. Only presence
            // is tested here; the type is checked by the readers.
            const auto lacking = std::find_if(std::begin(tables), std::end(tables),
                                              [&](const char* table) { return !ReplyReader::find(*entry, table); });
            if (lacking != std::end(tables)) {
                in.complain(std::string("no \"") + *lacking + "\"; the board is left empty");
            } else {
                readCells(in, *entry, "DownTable", layout->DownTable);
                readCells(in, *entry, "TableTable", layout->TableTable);
                readCells(in, *entry, "UpTable", layout->UpTable);
                readEdges(in, *entry, layout->MidTable);
            }
        }
        // Appended for every position, also the skipped ones, so that the board of position p is
        // at index p - 1. Leaving out a bad board would shift all later ones.
        user->battleBeadList.push_back(std::move(layout));
    }
    return SaveLoadData::getInstance()->SaveBattleBeadInfoToJson();
}

// ---- story dialogue ----

bool RequestData::pare_ConverInfoBack(const Json& section) {
    if (!isSection(section, "conversation_config")) return false;
    UserData* user = UserData::getInstance();
    // The list holds what the save had; the server's dialogue replaces it.
    user->converInfoList.clear();
    // Walks the members in the order of the reply and takes ids from their names, so dialogue
    // numbers may have gaps and need not start at 1.
    for (const auto& talkMember : section.GetObject()) {
        // Built with the explicit length, as rapidjson strings may contain a zero character that
        // would otherwise cut the name short.
        const std::string name(talkMember.name.GetString(), talkMember.name.GetStringLength());
        if (!talkMember.value.IsObject()) {
            eng::log("%s: not an object of lines; skipped", placeName("conversation_config", name).c_str());
            continue;
        }
        // The outer place, extended per line below, so a complaint names both the dialogue and the
        // line.
        const std::string talkPlace = placeName("conversation_config", name);
        UserData::ConverInfo talk;
        talk.id = atoiText(name);
        for (const auto& lineMember : talkMember.value.GetObject()) {
            const std::string lineName(lineMember.name.GetString(), lineMember.name.GetStringLength());
            const ReplyReader in(placeName(talkPlace.c_str(), lineName));
            const Json& parts = lineMember.value;
            if (!parts.IsArray()) {
                in.complain("not [side, speaker, text]; skipped");
                continue;
            }
            // Returns the text at index k, or an empty one with a complaint when the array is too
            // short or the element is not a string. A line such as ["1", "2"] is therefore kept,
            // with an empty text, and not dropped.
            const auto part = [&](rapidjson::SizeType k) -> std::string {
                if (k < parts.Size() && parts[k].IsString()) return {parts[k].GetString(), parts[k].GetStringLength()};
                in.complain("part " + std::to_string(k) + " is not a text; read as empty");
                return {};
            };
            UserData::OneConverInfo line;
            line.lineId = atoiText(lineName);
            // Side and speaker are numbers sent as texts; an int in their place counts as a wrong
            // type and is read as empty.
            line.side = atoiText(part(0));
            line.speaker = atoiText(part(1));
            line.text = part(2);
            talk.lines.push_back(std::move(line));
        }
        user->converInfoList.push_back(std::move(talk));
    }
    return SaveLoadData::getInstance()->SaveConversationJson();
}

// ---- boss descriptions ----

bool RequestData::pare_EnemyDesListBack(const Json& section) {
    if (!isSection(section, "enemydesc_config")) return false;
    UserData* user = UserData::getInstance();
    user->enemyDesList.clear();
    const int count = memberCount(section);
    for (int p = 1; p <= count; ++p) {
        const std::string name = std::to_string(p);
        // Looked up directly and not through entryAt, because these members are texts and entryAt
        // accepts only objects.
        const Json* text = ReplyReader::find(section, name.c_str());
        if (!text) continue;
        if (!text->IsString()) {
            eng::log("%s: not a text; skipped", placeName("enemydesc_config", name).c_str());
            continue;
        }
        EnemyDes row;
        // Keeps the position from the reply, because skipped entries make the place in the list
        // differ from it.
        row.index = p;
        row.Des.assign(text->GetString(), text->GetStringLength());
        user->enemyDesList.push_back(std::move(row));
    }
    return SaveLoadData::getInstance()->SaveEnemyDesListToJson();
}

// ---- shop ----

bool RequestData::pare_storeConfig(const Json& section) {
    if (!isSection(section, "shop_config")) return false;
    UserData* user = UserData::getInstance();
    // Stays true only while no list was refused for its type and no save failed. One bad list does
    // not stop the others from being installed.
    bool landed = true;
    for (const auto& listMember : section.GetObject()) {
        const std::string listName(listMember.name.GetString(), listMember.name.GetStringLength());
        const auto known = std::find_if(std::begin(kShopLists), std::end(kShopLists),
                                        [&](const ShopListKind& candidate) { return listName == candidate.name; });
        // An unknown list name or an empty map is passed over: the current rows stay and the
        // result is not made false.
        if (known == std::end(kShopLists) || ReplyReader::isEmptyMap(listMember.value)) continue;
        const std::string where = "shop_config \"" + listName + "\"";
        if (!listMember.value.IsObject()) {
            eng::log("%s: not an object; the list is kept", where.c_str());
            landed = false;
            continue;
        }
        // A reference into UserData, so the changes below act on the live list. The old rows are
        // moved out first because purchasesOf needs them while the new ones are built.
        std::vector<StoreValue>& rows = user->*known->rows;
        const std::vector<StoreValue> previous = std::move(rows);
        rows.clear();
        const int count = memberCount(listMember.value);
        for (int p = 1; p <= count; ++p) {
            const std::string name = std::to_string(p);
            const Json* entry = entryAt(listMember.value, where.c_str(), name);
            if (!entry) continue;
            StoreValue row;
            // The row remembers its list and its position there. The position may change between
            // replies, which is why purchases are matched by shopid and not by goodsID.
            row.goodName = listName;
            row.goodsID = name;
            readShopRow(ReplyReader(placeName(where.c_str(), name)), *entry, known->list, row);
            // Must follow readShopRow, which fills the shopid, and precede the spent test, which
            // would otherwise see a row without its purchases. A row bought twice at position 3
            // still counts 2 when the new list has it at position 1.
            row.purchase_num = purchasesOf(previous, listName, row.shopid);
            rows.push_back(std::move(row));
        }
        // A list whose rows were all unusable is emptied here, its saved copy left as it was.
        const bool built = !rows.empty();
        if (known->spent) {
            // The predicate also records each row it removes, while the row is still intact.
            // std::erase_if calls it exactly once per element, so no row is retired twice, and
            // purchasesOf can find the count when a later reply lists the row again.
            std::erase_if(rows, [&](const StoreValue& row) {
                if (!known->spent(row)) return false;
                user->retireShopRow(listName, row);
                return true;
            });
        }
        // The save stands on the left so that it always runs; with landed first, an earlier
        // failure would skip it.
        if (built) landed = (SaveLoadData::getInstance()->*known->save)() && landed;
    }
    return landed;
}

// Flattens an award into one list: gold, then diamond, then the entries of "item" in their order.
// {"gold": 50, "item": [["item_3", 2]]} gives gold with 50 and item_3 with 2. Each part is
// optional, and an award with none of them gives an empty list. Repeated ids are not merged.
std::vector<ItemDetail> RequestData::get_awardJsonToItemDetail(const Json& award) {
    const ReplyReader in("award");
    std::vector<ItemDetail> items;
    for (const char* currency : {"gold", "diamond"}) {
        ItemDetail item;
        // A currency that yields no number is left out altogether, so the list holds no
        // placeholder row for it.
        if (!in.readInt(award, currency, item.m_Num)) continue;
        item.itemId = currency;
        items.push_back(std::move(item));
    }
    if (const Json* list = in.array(award, "item")) {
        for (const Json& entry : list->GetArray()) {
            // One malformed entry costs only itself; the rest of the award is still read.
            if (!entry.IsArray() || entry.Size() < 2 || !entry[0].IsString() || !entry[1].IsInt()) {
                in.complain("an \"item\" entry is not [id, count]; skipped");
                continue;
            }
            ItemDetail item;
            item.itemId.assign(entry[0].GetString(), entry[0].GetStringLength());
            item.m_Num = entry[1].GetInt();
            items.push_back(std::move(item));
        }
    }
    return items;
}
