// The meta-game endpoints (chests, check-in, mail, ranking, nickname, friends) and the
// administration endpoints of the level tools.

#include <algorithm>
#include <ctime>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <rapidjson/document.h>

#include "server/GameServer.h"
#include "engine/io/JsonText.h"
#include "engine/ui/Utf8.h"

namespace {

using Json = rapidjson::Value;
using Allocator = rapidjson::Document::AllocatorType;

constexpr const char* kMalformed = "请求数据格式错误";
// The centre chest opens only after the other eight.
constexpr int kCentreChest = 5;
constexpr int kFirstGoldChest = 7;

// A calendar day in UTC, as the check-in rules need it.
struct Day {
    int monthKey = 0;  // year × 12 + month
    int month = 0;     // 1-12
    int day = 0;       // 1-31
    int daysInMonth = 0;
};

// Works in UTC, so the check-in day changes at the same moment whatever the machine's time zone.
// gmtime_r writes to the caller's struct, which matters because requests are handled on several
// threads.
Day dayOf(int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int year = tm.tm_year + 1900;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    Day day;
    day.month = tm.tm_mon + 1;
    // Built from the zero-based month, so that consecutive months differ by one across a year's
    // end: December 2024 is 2024 × 12 + 11 = 24299 and January 2025 is 24300. Comparing this one
    // number also tells the same month of two years apart.
    day.monthKey = year * 12 + tm.tm_mon;
    day.day = tm.tm_mday;
    // Index 1 is February, so 2024 gives 28 + 1 = 29, while 2100, divisible by 100 but not by 400,
    // gives 28.
    day.daysInMonth = kDays[tm.tm_mon] + (tm.tm_mon == 1 && leap ? 1 : 0);
    return day;
}

// Gives null both for a missing member and for a value that is not an object, where RapidJSON's
// own lookup would assert. The result points into the object and holds only while that object is
// left unchanged.
const Json* member(const Json& object, const char* name) {
    if (!object.IsObject()) return nullptr;
    auto it = object.FindMember(name);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

// By the whole name, NULs included.
const Json* member(const Json& object, const std::string& name) {
    if (!object.IsObject()) return nullptr;
    // The key refers to the name's bytes with their length and copies nothing. A level id of "7",
    // a NUL and "x" is thus three characters long and does not find level "7".
    auto it = object.FindMember(Json(rapidjson::StringRef(name.data(), name.size())));
    return it == object.MemberEnd() ? nullptr : &it->value;
}

// isBoard() checks these names and the board upload copies the same ones, so what is stored is
// what was checked.
constexpr const char* kBoardTables[] = {"DownTable", "TableTable", "UpTable", "MidTable"};

// Four tables of the 81 cells: ints, and [upper edge, left edge] int pairs in "MidTable".
bool isBoard(const Json* info) {
    constexpr rapidjson::SizeType kCells = 81;
    if (!info || !info->IsObject()) return false;
    for (const char* name : kBoardTables) {
        const Json* table = member(*info, name);
        if (!table || !table->IsArray() || table->Size() != kCells) return false;
        for (const Json& cell : table->GetArray()) {
            const bool pair = cell.IsArray() && cell.Size() == 2 && cell[0].IsInt() && cell[1].IsInt();
            // The name is compared as text, not by pointer. In "MidTable" a cell such as [0, 2]
            // passes and a plain 5 fails; in the other three tables it is the reverse.
            if (std::string_view(name) == "MidTable" ? !pair : !cell.IsInt()) return false;
        }
    }
    return true;
}

// Stores `value` under `id`, replacing what was there.
void keep(rapidjson::Document& store, const std::string& id, const Json& value) {
    auto& allocator = store.GetAllocator();
    // FindMember needs an object, so a store that holds none yet is made one first. The caller
    // holds boardsMutex_.
    if (!store.IsObject()) store.SetObject();
    auto it = store.FindMember(Json(rapidjson::StringRef(id.data(), id.size())));
    if (it != store.MemberEnd()) {
        it->value.CopyFrom(value, allocator);
    } else {
        // The id was only referenced for the lookup, but here it is copied along with the value,
        // because the entry outlives the request both came from.
        store.AddMember(Json(id, allocator), Json(value, allocator), allocator);
    }
}

// The whole text of a JSON string, NULs included.
std::string textOf(const Json& value) { return std::string(value.GetString(), value.GetStringLength()); }

// The nearest int: sums and differences are taken in 64 bits and brought back through here,
// as counts from reports, awards and stored times may lie anywhere in their range.
int clampedInt(int64_t value) {
    // One past the largest int, 2147483648, comes back as 2147483647 instead of wrapping to a
    // negative count.
    return static_cast<int>(std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// One operand is widened before the addition, so the sum itself cannot overflow: 2147483640 held
// plus 10 stops at 2147483647.
void addCount(int& held, int amount) { held = clampedInt(int64_t{held} + amount); }

// The chest slot a "box_id" names: exactly "1".."9", the whole text, NULs included.
std::optional<int> slotOf(const Json* boxId) {
    // The slot must be a JSON string; the number 5 is refused. Comparing whole texts also refuses
    // "05", " 5" and "5x", which a number parser might accept. A returned slot is therefore always
    // a valid chest index once 1 is taken off.
    if (!boxId || !boxId->IsString()) return std::nullopt;
    const std::string text = textOf(*boxId);
    for (int slot = 1; slot <= ServerPlayer::kChests; ++slot) {
        if (text == std::to_string(slot)) return slot;
    }
    return std::nullopt;
}

// The keys and scrolls an award grants join what the chest rules count.
void countKeys(ServerPlayer& player, const Json& award) {
    // An award without an item list changes nothing. Entries that are not an [id, count] pair are
    // passed over one by one, so the rest of the list still counts.
    const Json* items = member(award, "item");
    if (!items || !items->IsArray()) return;
    for (const Json& item : items->GetArray()) {
        if (!item.IsArray() || item.Size() != 2 || !item[0].IsString() || !item[1].IsInt()) continue;
        const std::string id = textOf(item[0]);
        // Other items have no count on the server and give null here; the game still learns of
        // them from the award in the reply.
        int* held = id == "item_16" ? &player.silverKeys : id == "item_17" ? &player.goldKeys
                  : id == "item_18" ? &player.scrolls : nullptr;
        if (held) addCount(*held, item[1].GetInt());
    }
}

// The sum of award objects: gold and diamonds added, items listed in order.
void addAward(Json& total, const Json& award, Allocator& allocator) {
    // Builds up `total` over several calls. Gold of 100 and then 50 ends as one 150, while items
    // are appended without merging: two awards of one "item_16" leave two entries, which
    // countKeys() adds to 2.
    for (const char* currency : {"gold", "diamond"}) {
        const Json* amount = member(award, currency);
        if (!amount || !amount->IsInt()) continue;
        // The cast only undoes the const that member() adds, as `total` itself may be changed. An
        // amount already in the total is an int because this function is what put it there.
        if (Json* held = const_cast<Json*>(member(total, currency))) {
            held->SetInt(clampedInt(int64_t{held->GetInt()} + amount->GetInt()));
        } else {
            total.AddMember(Json(currency, allocator), Json(amount->GetInt()), allocator);
        }
    }
    const Json* items = member(award, "item");
    if (!items || !items->IsArray()) return;
    if (!member(total, "item")) total.AddMember("item", Json(rapidjson::kArrayType), allocator);
    Json& list = total["item"];
    // Copied, since PushBack would otherwise move the entry out of the award, which belongs to the
    // demo data.
    for (const Json& item : items->GetArray()) list.PushBack(Json(item, allocator), allocator);
}

}  // namespace

int64_t GameServer::now() const { return options_.clock ? options_.clock() : static_cast<int64_t>(std::time(nullptr)); }

// The month is compared as well as the day, because the list may still be last month's: login()
// asks here without clearing it. A sign-in on 5 March must not count on 5 April.
bool GameServer::signedToday(const ServerPlayer& player) const {
    const Day today = dayOf(now());
    return player.signMonth == today.monthKey &&
           std::find(player.signedDays.begin(), player.signedDays.end(), today.day) != player.signedDays.end();
}

// `data` is moved into the envelope and must have been built with reply's allocator. SetObject()
// resets only the root value, so what that allocator already holds stays valid. The mail count is
// read here, so a handler changes the mails before it calls this.
GameServer::Reply GameServer::success(rapidjson::Document& reply, Json& data, const ServerPlayer& player,
                                      std::string outcome) {
    auto& allocator = reply.GetAllocator();
    reply.SetObject();
    reply.AddMember("error_code", 0, allocator);
    reply.AddMember("data", data, allocator);
    Json flags(rapidjson::kObjectType);
    flags.AddMember("new_mail_num", player.newMailCount(), allocator);
    Json userInfo(rapidjson::kObjectType);
    userInfo.AddMember("flags", flags, allocator);
    reply.AddMember("update_userInfo", userInfo, allocator);
    return Reply{200, toText(reply), std::move(outcome)};
}

void GameServer::addPlayerEndpoint(const std::string& path, PlayerHandler handler) {
    // The path and handler are held by value because the entry outlives this call.
    endpoints_.emplace(path, [this, path, handler = std::move(handler)](const Json& request) {
        const Json* uid = member(request, "uid");
        if (!uid || !uid->IsString()) {
            return errorReply(200, kMalformedRequest, kMalformed, path + ": no \"uid\" text");
        }
        Reply reply;
        std::string error;
        // The registry finds the player and runs the handler on it, and the handler leaves its
        // answer in `reply`. That answer is returned only for Done, which covers refusals by the
        // handler too; if the change could not be stored, it is dropped and the failure reported
        // in its place.
        switch (players_.update(textOf(*uid), [&](ServerPlayer& player) { reply = handler(request, player); }, error)) {
            case PlayerRegistry::Outcome::UnknownPlayer:
                return errorReply(200, kUnknownPlayer, "未知的玩家", path + ": unknown uid");
            case PlayerRegistry::Outcome::NotStored: return notStored(error, path);
            case PlayerRegistry::Outcome::Done: break;
        }
        return reply;
    });
}

// ---- chests ----

void GameServer::renewChests(ServerPlayer& player) const {
    player.chestOpened.fill(false);
    player.chestRefreshAt = now() + data_.chestRefreshSeconds();
}

// No timer runs: the set is renewed when somebody looks. With 3600 seconds and a first look at
// 1000, the end is 4600; a look at 4000 shows 600 left, and a look at 4600 closes the chests again
// and shows 3600.
GameServer::Reply GameServer::chestList(ServerPlayer& player, std::string outcome) {
    const int64_t t = now();
    // The first look starts the countdown; a look after it has run out renews the set.
    if (player.chestRefreshAt == 0) {
        player.chestRefreshAt = t + data_.chestRefreshSeconds();
    } else if (t >= player.chestRefreshAt) {
        renewChests(player);
    }
    rapidjson::Document reply;
    auto& allocator = reply.GetAllocator();
    Json data(rapidjson::kObjectType);
    // The difference is taken in 64 bits and clamped, as a stored time may lie far away.
    data.AddMember("refresh_time_remain", clampedInt(player.chestRefreshAt - t), allocator);
    Json boxes(rapidjson::kObjectType);
    for (int slot = 1; slot <= ServerPlayer::kChests; ++slot) {
        // Slots are counted from 1 in the reply and from 0 in the array; 1 stands for an opened
        // chest.
        boxes.AddMember(Json(std::to_string(slot), allocator), Json(player.chestOpened[static_cast<size_t>(slot - 1)] ? 1 : 0),
                        allocator);
    }
    data.AddMember("boxes", boxes, allocator);
    return success(reply, data, player, std::move(outcome));
}

// ---- mail ----

GameServer::Reply GameServer::mailList(const ServerPlayer& player, Json* award, std::string outcome) {
    rapidjson::Document reply;
    auto& allocator = reply.GetAllocator();
    Json data(rapidjson::kObjectType);
    // Both lists keep the order of player.mails. "api/mail/receive" rebuilds this same order to
    // find a mail by its index, so the two must be changed together.
    Json fresh(rapidjson::kArrayType);
    Json old(rapidjson::kArrayType);
    for (const ServerPlayer::Mail& mail : player.mails) {
        Json copy(data_.mails()[static_cast<rapidjson::SizeType>(mail.demoIndex)], allocator);
        (mail.isNew ? fresh : old).PushBack(copy, allocator);
    }
    data.AddMember("new_mails", fresh, allocator);
    data.AddMember("old_mails", old, allocator);
    // Copied because the award may belong to another document. Without one the member is left out
    // altogether.
    if (award) data.AddMember("award", Json(*award, allocator), allocator);
    return success(reply, data, player, std::move(outcome));
}

// Registers the handlers; they run later, once per request. Those that can refuse do their checks
// before they take keys or grant awards, so a refused request costs the player nothing.
void GameServer::addMetaEndpoints() {
    addPlayerEndpoint("api/box/info",
                      [this](const Json&, ServerPlayer& player) { return chestList(player, "chest list"); });
    // Free once the countdown has run out; before, it takes a vault reset scroll.
    addPlayerEndpoint("api/box/refresh_boxes", [this](const Json&, ServerPlayer& player) {
        std::string outcome = "chests renewed";
        // A player who has never looked at the chests has 0 here, so the first renewal is free.
        // The scroll is taken only while the countdown still runs.
        if (now() < player.chestRefreshAt) {
            if (player.scrolls < 1) return refusal("刷新冷却时间未到", "renewal: countdown runs and no scroll");
            --player.scrolls;
            outcome += " with a scroll";
        }
        renewChests(player);
        // The countdown has just been set anew, so the list shows the closed set with its full
        // time.
        return chestList(player, std::move(outcome));
    });
    addPlayerEndpoint("api/box/open_box", [this](const Json& request, ServerPlayer& player) {
        const std::optional<int> chosen = slotOf(member(request, "box_id"));
        if (!chosen) return errorReply(200, kMalformedRequest, kMalformed, "open box: \"box_id\" is not a slot 1-9");
        const int slot = *chosen;
        const std::string opening = "open box " + std::to_string(slot);
        // A reference into the player, so setting it further down marks the chest itself.
        bool& opened = player.chestOpened[static_cast<size_t>(slot - 1)];
        if (opened) return refusal("宝箱已打开", opening + ": already open");
        // The centre chest is known to be closed at this point, so the count covers just the
        // others: 8 open ones mean all of them, and 7 are refused.
        if (slot == kCentreChest &&
            std::count(player.chestOpened.begin(), player.chestOpened.end(), true) < ServerPlayer::kChests - 1) {
            return refusal("请先打开其他宝箱", opening + ": other chests still closed");
        }
        // Boxes 7-9 are gold, the other outer ones silver.
        int* key = slot == kCentreChest ? nullptr : slot >= kFirstGoldChest ? &player.goldKeys : &player.silverKeys;
        // A null key is the centre chest, which needs none. Slot 3 asks for a silver key and slot
        // 8 for a gold one.
        if (key && *key < 1) {
            return refusal(key == &player.goldKeys ? "您的金钥匙不足" : "您的银钥匙不足", opening + ": no key of its kind");
        }
        if (key) --*key;
        // For the centre chest this mark does not last: renewChests() closes it again with the
        // rest of the set.
        opened = true;
        const Json& award = data_.chestRewards()[std::to_string(slot).c_str()];
        // Counted after the key has been paid, so a key found in a chest cannot pay for opening
        // that same chest.
        countKeys(player, award);
        // The centre ends the set.
        if (slot == kCentreChest) renewChests(player);
        rapidjson::Document reply;
        // Copied from the demo data, so renewing the set beforehand does not affect what the reply
        // grants.
        Json data(award, reply.GetAllocator());
        return success(reply, data, player, opening + (slot == kCentreChest ? ", the set renewed" : ""));
    });
    // The game's key report: its counts replace the server's ("scroll_num" only when sent).
    addPlayerEndpoint("api/charactor/refresh", [](const Json& request, ServerPlayer& player) {
        const Json* keys = member(request, "boxkeys");
        const Json* gold = keys ? member(*keys, "goldkey_num") : nullptr;
        const Json* silver = keys ? member(*keys, "silverkey_num") : nullptr;
        const Json* scrolls = keys ? member(*keys, "scroll_num") : nullptr;
        // Checked in full before anything is stored, so a report with one bad count changes none
        // of them. A "scroll_num" that is present but not an int refuses the whole report.
        if (!gold || !silver || !gold->IsInt() || !silver->IsInt() || (scrolls && !scrolls->IsInt())) {
            return errorReply(200, kMalformedRequest, kMalformed, "keys: \"boxkeys\" is not two key counts");
        }
        player.goldKeys = gold->GetInt();
        player.silverKeys = silver->GetInt();
        if (scrolls) player.scrolls = scrolls->GetInt();
        const bool closedLeft = std::find(player.chestOpened.begin(), player.chestOpened.end(), false) !=
                                player.chestOpened.end();
        // Each count on its own: a chest takes a key of its kind, and the two may sum past the int range.
        const bool canOpen = (player.goldKeys > 0 || player.silverKeys > 0) && closedLeft;
        rapidjson::Document reply;
        Json data(rapidjson::kObjectType);
        data.AddMember("can_open_box", canOpen, reply.GetAllocator());
        return success(reply, data, player, canOpen ? "a chest can be opened" : "no chest can be opened");
    });

    // Check-in: one sign-in a day; the n-th sign-in of a month takes the award of day n.
    const auto signedThisMonth = [this](ServerPlayer& player) {
        // Forgets the sign-ins of another month. Both check-in handlers call this before they use
        // signedDays, whose length decides the next award.
        const Day today = dayOf(now());
        if (player.signMonth != today.monthKey) {
            player.signMonth = today.monthKey;
            player.signedDays.clear();
        }
        return today;
    };
    addPlayerEndpoint("api/sign/info", [this, signedThisMonth](const Json&, ServerPlayer& player) {
        const Day today = signedThisMonth(player);
        rapidjson::Document reply;
        auto& allocator = reply.GetAllocator();
        Json data(rapidjson::kObjectType);
        data.AddMember("month", today.month, allocator);
        data.AddMember("signed_days_len", static_cast<int>(player.signedDays.size()), allocator);
        // Days left after today: 21 on the 10th of a 31-day month, 0 on its last day.
        data.AddMember("remain_days", today.daysInMonth - today.day, allocator);
        data.AddMember("show_sign", !signedToday(player), allocator);
        Json days(rapidjson::kObjectType);
        // Stops at the month's own length, so a February of 28 days leaves out awards 29 to 31. A
        // day without an award in the data is left out too.
        for (int day = 1; day <= today.daysInMonth; ++day) {
            if (const Json* award = member(data_.checkInAwards(), std::to_string(day).c_str())) {
                days.AddMember(Json(std::to_string(day), allocator), Json(*award, allocator), allocator);
            }
        }
        data.AddMember("sign_awards", days, allocator);
        return success(reply, data, player, "check-in calendar");
    });
    addPlayerEndpoint("api/sign/signin", [this, signedThisMonth](const Json&, ServerPlayer& player) {
        const Day today = signedThisMonth(player);
        if (signedToday(player)) {
            return refusal("今天已经签到过了", "sign-in: already signed today");
        }
        player.signedDays.push_back(today.day);
        // The award goes by the number of sign-ins, not by the date: after the 3rd and the 7th,
        // signing in on the 12th makes three and takes award "3". Today is added first so that the
        // size is already that number.
        const std::string n = std::to_string(player.signedDays.size());
        rapidjson::Document reply;
        Json data(rapidjson::kObjectType);
        const Json* day = member(data_.checkInAwards(), n.c_str());
        // The day's entry wraps the award together with its picture type, and only the award is
        // granted. If there is none, the sign-in still counts and the reply carries an empty
        // object.
        const Json* award = day ? member(*day, "award") : nullptr;
        if (award) countKeys(player, *award);
        data.AddMember("award", award ? Json(*award, reply.GetAllocator()) : Json(rapidjson::kObjectType),
                       reply.GetAllocator());
        return success(reply, data, player, "sign-in " + n + " of the month");
    });

    // Mail: index in the combined list, new mails first, as the last mail list gave it.
    addPlayerEndpoint("api/mail/info",
                      [this](const Json&, ServerPlayer& player) { return mailList(player, nullptr, "mail list"); });
    addPlayerEndpoint("api/mail/receive", [this](const Json& request, ServerPlayer& player) {
        const Json* index = member(request, "mail_index");
        if (!index || !index->IsInt()) {
            return errorReply(200, kMalformedRequest, kMalformed, "receive: \"mail_index\" is not an int");
        }
        // Rebuilds the order of the last mail list, with pointers so that the player's own mail
        // gets marked. With A read and B and C new, the order is B, C, A, and index 0 takes B.
        // Then it is C, A, B, so the same index now means C; the reply brings the new lists for
        // that reason.
        std::vector<ServerPlayer::Mail*> ordered;
        for (bool isNew : {true, false}) {
            for (ServerPlayer::Mail& mail : player.mails) {
                if (mail.isNew == isNew) ordered.push_back(&mail);
            }
        }
        const int i = index->GetInt();
        // The sign is tested before the cast, which would turn -1 into a huge index.
        if (i < 0 || static_cast<size_t>(i) >= ordered.size()) return refusal("邮件不存在", "receive: no such mail");
        ServerPlayer::Mail& mail = *ordered[static_cast<size_t>(i)];
        if (!mail.isNew) return refusal("附件已领取", "receive: attachment already taken");
        // Marked before the reply is built, so the mail already appears among the old ones and no
        // longer counts as new.
        mail.isNew = false;
        // Owns the copy of the award and must live until mailList() has copied it into the reply.
        rapidjson::Document scratch;
        Json award(data_.mails()[static_cast<rapidjson::SizeType>(mail.demoIndex)]["award"], scratch.GetAllocator());
        countKeys(player, award);
        return mailList(player, &award, "mail " + std::to_string(i) + " taken");
    });
    addPlayerEndpoint("api/mail/receive_all", [this](const Json&, ServerPlayer& player) {
        // Collects the awards of the new mails into one, so the game gets a single "award" object
        // for all of them.
        rapidjson::Document total(rapidjson::kObjectType);
        int taken = 0;
        for (ServerPlayer::Mail& mail : player.mails) {
            if (!mail.isNew) continue;
            addAward(total, data_.mails()[static_cast<rapidjson::SizeType>(mail.demoIndex)]["award"],
                     total.GetAllocator());
            mail.isNew = false;
            ++taken;
        }
        // Keys are counted once, from the finished sum. Counting each mail's award as well would
        // grant them twice.
        countKeys(player, total);
        // Having nothing to take is no error: the lists are sent without an "award".
        return mailList(player, taken > 0 ? &total : nullptr, std::to_string(taken) + " mails taken");
    });
    addPlayerEndpoint("api/mail/clean", [this](const Json&, ServerPlayer& player) {
        // Only read mails go; a new one stays because its attachment has not been taken. The
        // indexes of the remaining mails may shift, and the reply carries the lists that show
        // them.
        std::erase_if(player.mails, [](const ServerPlayer::Mail& mail) { return !mail.isNew; });
        return mailList(player, nullptr, "read mails cleared");
    });

    // Ranking: the rivals and the player's own best score, best first.
    addPlayerEndpoint("api/dungeon/score_rank_info", [this](const Json& request, ServerPlayer& player) {
        const Json* level = member(request, "dungeon_id");
        if (!level || !level->IsInt()) {
            return errorReply(200, kMalformedRequest, kMalformed, "ranking: \"dungeon_id\" is not an int");
        }
        rapidjson::Document reply;
        auto& allocator = reply.GetAllocator();
        std::vector<Json> rows;
        // Copied into the reply's allocator, because the rows are moved about and finally moved
        // into the reply, while the rivals stay in the demo data.
        for (const Json& rival : data_.rivals(level->GetInt()).GetArray()) rows.emplace_back(rival, allocator);
        // Uses find() so that asking for a ranking does not create a score entry. A best score of
        // 0 gives the player no row.
        if (auto own = player.scores.find(level->GetInt()); own != player.scores.end() && own->second > 0) {
            Json row(rapidjson::kObjectType);
            row.AddMember("uid", Json(player.uid, allocator), allocator);
            row.AddMember("userName", Json(player.roleName, allocator), allocator);
            row.AddMember("headIndex", player.headIndex, allocator);
            row.AddMember("score", own->second, allocator);
            rows.push_back(std::move(row));
        }
        // Equal scores keep their order, and the player's row was added last. With rivals at 900
        // and 500 and an own score of 500, the player comes third, below the rival with the same
        // score.
        std::stable_sort(rows.begin(), rows.end(),
                         [](const Json& a, const Json& b) { return a["score"].GetInt() > b["score"].GetInt(); });
        Json tops(rapidjson::kArrayType);
        for (Json& row : rows) tops.PushBack(row, allocator);
        Json data(rapidjson::kObjectType);
        data.AddMember("tops", tops, allocator);
        return success(reply, data, player, "ranking of level " + std::to_string(level->GetInt()));
    });
    addPlayerEndpoint("api/dungeon/update", [](const Json& request, ServerPlayer& player) {
        const Json* info = member(request, "info");
        // The progress arrives as JSON text inside a JSON string and needs a second parse.
        // Decoded, it looks like {"info":{"levelScore":[{"level":3,"score":1200}]}}. The pointers
        // below lead into this document, so it must outlive them.
        rapidjson::Document scores;
        const bool parsed =
            info && info->IsString() && eng::JsonText::parse({info->GetString(), info->GetStringLength()}, scores);
        const Json* body = parsed ? member(scores, "info") : nullptr;
        const Json* levels = body ? member(*body, "levelScore") : nullptr;
        if (!levels || !levels->IsArray()) {
            return errorReply(200, kMalformedRequest, kMalformed, "progress: \"info\" is not a level-score document");
        }
        for (const Json& level : levels->GetArray()) {
            const Json* id = member(level, "level");
            const Json* score = member(level, "score");
            // A malformed row is passed over and the rest of the upload still counts.
            if (!id || !score || !id->IsInt() || !score->IsInt()) continue;
            // A level not seen before starts at 0. Only a higher score replaces the held one: with
            // 1200 held, an upload of 900 changes nothing, so an old or repeated upload does no
            // harm.
            int& best = player.scores[id->GetInt()];
            best = std::max(best, score->GetInt());
        }
        // Unlike the scores, this simply takes the latest value; without an int the old one stays.
        if (const Json* head = member(*body, "headIndex"); head && head->IsInt()) player.headIndex = head->GetInt();
        rapidjson::Document reply;
        Json data(rapidjson::kObjectType);
        return success(reply, data, player, "progress of " + std::to_string(levels->Size()) + " levels");
    });

    // Not a plain player endpoint: whether a name is taken is a question about every player.
    endpoints_.emplace("api/charactor/rename", [this](const Json& request) {
        const Json* uid = member(request, "uid");
        if (!uid || !uid->IsString()) {
            return errorReply(200, kMalformedRequest, kMalformed, "api/charactor/rename: no \"uid\" text");
        }
        const Json* name = member(request, "new_name");
        if (!name || !name->IsString()) {
            return errorReply(200, kMalformedRequest, kMalformed, "rename: \"new_name\" is not a text");
        }
        const std::string text = textOf(*name);
        if (text.empty()) return refusal("昵称不能为空", "rename: empty name");
        bool malformed = false;
        // The cleaned-up text is thrown away and only the flag is used: a malformed name is
        // refused, not repaired.
        eng::ui::utf8Sanitize(text, &malformed);
        if (malformed) return refusal("昵称中有非法字符", "rename: not UTF-8");
        // Counts characters, not bytes, so 15 Chinese characters pass although they take 45 bytes.
        // It comes after the UTF-8 check, so the count is taken on well-formed text.
        if (eng::ui::utf8Length(text) > kMaxNameLength) return refusal("昵称过长", "rename: name too long");
        std::string error;
        switch (players_.rename(textOf(*uid), text, error)) {
            case PlayerRegistry::Rename::UnknownPlayer:
                return errorReply(200, kUnknownPlayer, "未知的玩家", "api/charactor/rename: unknown uid");
            case PlayerRegistry::Rename::Taken: return refusal("昵称已被使用", "rename: name taken");
            case PlayerRegistry::Rename::NotStored: return notStored(error, "rename");
            case PlayerRegistry::Rename::Renamed: break;
        }
        Reply reply;
        // The rename returns only its outcome, so the player is fetched again here for the mail
        // count that success() puts into the envelope.
        players_.update(textOf(*uid), [&](ServerPlayer& player) {
            rapidjson::Document document;
            Json data(rapidjson::kObjectType);
            data.AddMember("role_name", Json(text, document.GetAllocator()), document.GetAllocator());
            reply = success(document, data, player, "renamed");
        }, error);
        return reply;
    });

    // Friends are not kept: the list is always empty and an invitation to another known
    // player is taken and goes nowhere.
    addPlayerEndpoint("api/friend/show_friends", [](const Json&, ServerPlayer& player) {
        rapidjson::Document reply;
        Json data(rapidjson::kObjectType);
        return success(reply, data, player, "friends (none)");
    });
    addPlayerEndpoint("api/friend/send_request", [this](const Json& request, ServerPlayer& player) {
        const Json* friendUid = member(request, "friend_uid");
        if (!friendUid || !friendUid->IsString()) {
            return errorReply(200, kMalformedRequest, kMalformed, "friend request: \"friend_uid\" is not a text");
        }
        const std::string uid(friendUid->GetString(), friendUid->GetStringLength());
        if (uid.empty()) return refusal("请输入好友账号", "friend request: empty uid");
        // Asked before the lookup, since the player's own uid would be found there as a known one.
        if (uid == player.uid) return refusal("不能添加自己为好友", "friend request: own uid");
        if (!players_.known(uid)) return refusal("该玩家不存在", "friend request: unknown uid");
        rapidjson::Document reply;
        Json data(rapidjson::kObjectType);
        return success(reply, data, player, "friend request to " + uid + " (not kept)");
    });
}

// ---- administration ----

GameServer::Reply GameServer::levelTables(const std::string& conquerId, std::string outcome) {
    rapidjson::Document reply(rapidjson::kObjectType);
    auto& allocator = reply.GetAllocator();
    {
        // Held only while the tables are copied; the text is made after the lock is released. The
        // copies belong to the reply, so a later upload cannot change them meanwhile.
        std::lock_guard lock(boardsMutex_);
        const Json* board = member(boards_, conquerId);
        if (!board || !board->IsObject()) return refusal("关卡不存在", outcome + ": no such level");
        reply.AddMember("error_code", 0, allocator);
        // The tables join "error_code" as members of the reply itself, without a "data" object
        // around them.
        for (const auto& table : board->GetObject()) {
            reply.AddMember(Json(table.name, allocator), Json(table.value, allocator), allocator);
        }
    }
    return Reply{200, toText(reply), std::move(outcome)};
}

// Tables at the top level of the reply, as the tools read them; the level is "conquer_id".
void GameServer::addAdminEndpoints() {
    // A missing id and one that is not a string both become an empty text, which the two upload
    // handlers refuse.
    const auto conquerId = [](const Json& request) -> std::string {
        const Json* id = member(request, "conquer_id");
        return id && id->IsString() ? textOf(*id) : "";
    };
    endpoints_.emplace("admin/get_conquer_term_config", [this, conquerId](const Json& request) {
        return levelTables(conquerId(request), "level tables " + conquerId(request));
    });
    // The level editor's upload: the reply echoes the level's tables.
    // The parameter editor's upload: the level's parameters are kept as sent.
    endpoints_.emplace("admin/update_conquer_term_config", [this, conquerId](const Json& request) {
        const Json* info = member(request, "info");
        const std::string id = conquerId(request);
        // Any object will do as parameters, and the level is not looked up, so they can be stored
        // for an id that has no board. storedParameters() reads them back.
        if (!info || !info->IsObject() || id.empty()) return refusal(kMalformed, "level parameters refused");
        std::lock_guard lock(boardsMutex_);
        keep(terms_, id, *info);
        return Reply{200, R"({"error_code":0,"data":{}})", "level parameters " + id + " stored"};
    });
    // The board editor's upload: four tables of 81 cells for a level of the demo data, else
    // nothing is kept; members besides the four tables are dropped.
    endpoints_.emplace("admin/update_conquer_config", [this, conquerId](const Json& request) {
        const Json* info = member(request, "info");
        const std::string id = conquerId(request);
        if (id.empty() || !isBoard(info)) return refusal(kMalformed, "board " + id + " refused");
        // Looked up in the loaded configuration, which requests never change, so this needs no
        // lock. An upload can replace a level's board but cannot add a level.
        if (!member(data_.configs()["conquer_config"], id)) return refusal("关卡不存在", "board " + id + ": no such level");
        rapidjson::Document board(rapidjson::kObjectType);
        for (const char* name : kBoardTables) {
            // The names are referenced without copying, which holds because they are literals that
            // live as long as the program.
            board.AddMember(rapidjson::StringRef(name), Json(*member(*info, name), board.GetAllocator()),
                            board.GetAllocator());
        }
        // Taken only now, with the board already checked and built, so that other requests wait
        // just for the final copy.
        std::lock_guard lock(boardsMutex_);
        keep(boards_, id, board);
        return Reply{200, R"({"error_code":0,"data":{}})", "board " + id + " stored"};
    });
    endpoints_.emplace("admin/get_conquer_config", [this](const Json&) {
        rapidjson::Document reply(rapidjson::kObjectType);
        auto& allocator = reply.GetAllocator();
        reply.AddMember("error_code", 0, allocator);
        // Stays held until the handler returns, so the whole reply shows the boards at one moment
        // and no upload can come in between.
        std::lock_guard lock(boardsMutex_);
        for (const auto& board : boards_.GetObject()) {
            reply.AddMember(Json(board.name, allocator), Json(board.value, allocator), allocator);
        }
        return Reply{200, toText(reply), "board layouts"};
    });
    endpoints_.emplace("admin/get_userlv_config", [this](const Json&) {
        rapidjson::Document reply(rapidjson::kObjectType);
        auto& allocator = reply.GetAllocator();
        reply.AddMember("error_code", 0, allocator);
        // Reads only the loaded configuration, so boardsMutex_ is not needed here.
        for (const auto& hero : data_.configs()["userlv_config"].GetObject()) {
            reply.AddMember(Json(hero.name, allocator), Json(hero.value, allocator), allocator);
        }
        return Reply{200, toText(reply), "hero table"};
    });
}

std::string GameServer::storedBoard(const std::string& conquerId) {
    // The lock covers the conversion to text too, as the pointer leads into boards_ and an upload
    // could replace the value behind it.
    std::lock_guard lock(boardsMutex_);
    const Json* board = member(boards_, conquerId);
    return board ? toText(*board) : "";
}

std::string GameServer::storedParameters(const std::string& conquerId) {
    std::lock_guard lock(boardsMutex_);
    // Before the first upload terms_ is an empty object, so the lookup finds nothing and the
    // result is an empty text.
    const Json* terms = member(terms_, conquerId);
    return terms ? toText(*terms) : "";
}
