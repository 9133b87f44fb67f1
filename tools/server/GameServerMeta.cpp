// The meta-game endpoints (chests, check-in, mail, ranking, nickname, friends) and the
// administration endpoints of the level tools.

#include <algorithm>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include <rapidjson/document.h>

#include "server/GameServer.h"
#include "engine/io/JsonText.h"

namespace {

using Json = rapidjson::Value;
using Allocator = rapidjson::Document::AllocatorType;

constexpr const char* kMalformed = "请求数据格式错误";
// The centre chest opens only after the other eight.
constexpr int kCentreChest = 5;

struct Day {
    int monthKey = 0;  // year × 12 + month
    int month = 0;     // 1-12
    int day = 0;       // 1-31
    int daysInMonth = 0;
};

Day dayOf(int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int year = tm.tm_year + 1900;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    Day day;
    day.month = tm.tm_mon + 1;
    day.monthKey = year * 12 + tm.tm_mon;
    day.day = tm.tm_mday;
    day.daysInMonth = kDays[tm.tm_mon] + (tm.tm_mon == 1 && leap ? 1 : 0);
    return day;
}

const Json* member(const Json& object, const char* name) {
    if (!object.IsObject()) return nullptr;
    auto it = object.FindMember(name);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

// Four tables of the 81 cells: ints, and [upper edge, left edge] int pairs in "MidTable".
bool isBoard(const Json* info) {
    constexpr rapidjson::SizeType kCells = 81;
    if (!info || !info->IsObject()) return false;
    for (const char* name : {"DownTable", "TableTable", "UpTable", "MidTable"}) {
        const Json* table = member(*info, name);
        if (!table || !table->IsArray() || table->Size() != kCells) return false;
        for (const Json& cell : table->GetArray()) {
            const bool pair = cell.IsArray() && cell.Size() == 2 && cell[0].IsInt() && cell[1].IsInt();
            if (std::string_view(name) == "MidTable" ? !pair : !cell.IsInt()) return false;
        }
    }
    return true;
}

// Stores `value` under `id`, replacing what was there.
void keep(rapidjson::Document& store, const std::string& id, const Json& value) {
    auto& allocator = store.GetAllocator();
    if (!store.IsObject()) store.SetObject();
    auto it = store.FindMember(id.c_str());
    if (it != store.MemberEnd()) {
        it->value.CopyFrom(value, allocator);
    } else {
        store.AddMember(Json(id, allocator), Json(value, allocator), allocator);
    }
}

// The number of UTF-8 characters of a text.
size_t characters(const std::string& text) {
    return static_cast<size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The sum of award objects: gold and diamonds added, items listed in order.
void addAward(Json& total, const Json& award, Allocator& allocator) {
    for (const char* currency : {"gold", "diamond"}) {
        const Json* amount = member(award, currency);
        if (!amount || !amount->IsInt()) continue;
        if (Json* held = const_cast<Json*>(member(total, currency))) {
            held->SetInt(held->GetInt() + amount->GetInt());
        } else {
            total.AddMember(Json(currency, allocator), Json(amount->GetInt()), allocator);
        }
    }
    const Json* items = member(award, "item");
    if (!items || !items->IsArray()) return;
    if (!member(total, "item")) total.AddMember("item", Json(rapidjson::kArrayType), allocator);
    Json& list = total["item"];
    for (const Json& item : items->GetArray()) list.PushBack(Json(item, allocator), allocator);
}

}  // namespace

int64_t GameServer::now() const { return options_.clock ? options_.clock() : static_cast<int64_t>(std::time(nullptr)); }

bool GameServer::signedToday(const ServerPlayer& player) const {
    const Day today = dayOf(now());
    return player.signMonth == today.monthKey &&
           std::find(player.signedDays.begin(), player.signedDays.end(), today.day) != player.signedDays.end();
}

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
    endpoints_.emplace(path, [this, path, handler = std::move(handler)](const Json& request) {
        const Json* uid = member(request, "uid");
        if (!uid || !uid->IsString()) {
            return errorReply(200, kMalformedRequest, kMalformed, path + ": no \"uid\" text");
        }
        Reply reply;
        const bool known = players_.update(uid->GetString(), [&](ServerPlayer& player) { reply = handler(request, player); });
        if (!known) return errorReply(200, kUnknownPlayer, "未知的玩家", path + ": unknown uid");
        return reply;
    });
}

// ---- chests ----

GameServer::Reply GameServer::chestList(ServerPlayer& player, bool renew, std::string outcome) {
    const int64_t t = now();
    if (renew || player.chestRefreshAt == 0 || t >= player.chestRefreshAt) {
        if (player.chestRefreshAt != 0 || renew) player.chestOpened.fill(false);
        player.chestRefreshAt = t + data_.chestRefreshSeconds();
    }
    rapidjson::Document reply;
    auto& allocator = reply.GetAllocator();
    Json data(rapidjson::kObjectType);
    data.AddMember("refresh_time_remain", static_cast<int>(player.chestRefreshAt - t), allocator);
    Json boxes(rapidjson::kObjectType);
    for (int slot = 1; slot <= ServerPlayer::kChests; ++slot) {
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
    Json fresh(rapidjson::kArrayType);
    Json old(rapidjson::kArrayType);
    for (const ServerPlayer::Mail& mail : player.mails) {
        Json copy(data_.mails()[static_cast<rapidjson::SizeType>(mail.demoIndex)], allocator);
        (mail.isNew ? fresh : old).PushBack(copy, allocator);
    }
    data.AddMember("new_mails", fresh, allocator);
    data.AddMember("old_mails", old, allocator);
    if (award) data.AddMember("award", Json(*award, allocator), allocator);
    return success(reply, data, player, std::move(outcome));
}

void GameServer::addMetaEndpoints() {
    addPlayerEndpoint("api/box/info",
                      [this](const Json&, ServerPlayer& player) { return chestList(player, false, "chest list"); });
    addPlayerEndpoint("api/box/refresh_boxes", [this](const Json&, ServerPlayer& player) {
        return chestList(player, true, "chests renewed");
    });
    addPlayerEndpoint("api/box/open_box", [this](const Json& request, ServerPlayer& player) {
        const Json* box = member(request, "box_id");
        const int slot = box && box->IsString() ? std::atoi(box->GetString()) : 0;
        if (slot < 1 || slot > ServerPlayer::kChests || std::to_string(slot) != box->GetString()) {
            return errorReply(200, kMalformedRequest, kMalformed, "open box: \"box_id\" is not a slot 1-9");
        }
        bool& opened = player.chestOpened[static_cast<size_t>(slot - 1)];
        if (opened) return refusal("宝箱已打开", "open box " + std::to_string(slot) + ": already open");
        if (slot == kCentreChest &&
            std::count(player.chestOpened.begin(), player.chestOpened.end(), true) < ServerPlayer::kChests - 1) {
            return refusal("请先打开其他宝箱", "open box 5: other chests still closed");
        }
        opened = true;
        rapidjson::Document reply;
        Json data(data_.chestRewards()[std::to_string(slot).c_str()], reply.GetAllocator());
        return success(reply, data, player, "box " + std::to_string(slot) + " opened");
    });
    addPlayerEndpoint("api/charactor/refresh", [](const Json& request, ServerPlayer& player) {
        const Json* keys = member(request, "boxkeys");
        const Json* gold = keys ? member(*keys, "goldkey_num") : nullptr;
        const Json* silver = keys ? member(*keys, "silverkey_num") : nullptr;
        if (!gold || !silver || !gold->IsInt() || !silver->IsInt()) {
            return errorReply(200, kMalformedRequest, kMalformed, "keys: \"boxkeys\" is not two key counts");
        }
        const bool closedLeft = std::find(player.chestOpened.begin(), player.chestOpened.end(), false) !=
                                player.chestOpened.end();
        const bool canOpen = gold->GetInt() + silver->GetInt() > 0 && closedLeft;
        rapidjson::Document reply;
        Json data(rapidjson::kObjectType);
        data.AddMember("can_open_box", canOpen, reply.GetAllocator());
        return success(reply, data, player, canOpen ? "a chest can be opened" : "no chest can be opened");
    });

    // Check-in: one sign-in a day; the n-th sign-in of a month takes the award of day n.
    const auto signedThisMonth = [this](ServerPlayer& player) {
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
        data.AddMember("remain_days", today.daysInMonth - today.day, allocator);
        Json days(rapidjson::kObjectType);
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
        const std::string n = std::to_string(player.signedDays.size());
        rapidjson::Document reply;
        Json data(rapidjson::kObjectType);
        const Json* day = member(data_.checkInAwards(), n.c_str());
        const Json* award = day ? member(*day, "award") : nullptr;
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
        std::vector<ServerPlayer::Mail*> ordered;
        for (bool isNew : {true, false}) {
            for (ServerPlayer::Mail& mail : player.mails) {
                if (mail.isNew == isNew) ordered.push_back(&mail);
            }
        }
        const int i = index->GetInt();
        if (i < 0 || static_cast<size_t>(i) >= ordered.size()) return refusal("邮件不存在", "receive: no such mail");
        ServerPlayer::Mail& mail = *ordered[static_cast<size_t>(i)];
        if (!mail.isNew) return refusal("附件已领取", "receive: attachment already taken");
        mail.isNew = false;
        rapidjson::Document scratch;
        Json award(data_.mails()[static_cast<rapidjson::SizeType>(mail.demoIndex)]["award"], scratch.GetAllocator());
        return mailList(player, &award, "mail " + std::to_string(i) + " taken");
    });
    addPlayerEndpoint("api/mail/receive_all", [this](const Json&, ServerPlayer& player) {
        rapidjson::Document total(rapidjson::kObjectType);
        int taken = 0;
        for (ServerPlayer::Mail& mail : player.mails) {
            if (!mail.isNew) continue;
            addAward(total, data_.mails()[static_cast<rapidjson::SizeType>(mail.demoIndex)]["award"],
                     total.GetAllocator());
            mail.isNew = false;
            ++taken;
        }
        return mailList(player, taken > 0 ? &total : nullptr, std::to_string(taken) + " mails taken");
    });
    addPlayerEndpoint("api/mail/clean", [this](const Json&, ServerPlayer& player) {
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
        for (const Json& rival : data_.rivals(level->GetInt()).GetArray()) rows.emplace_back(rival, allocator);
        if (auto own = player.scores.find(level->GetInt()); own != player.scores.end() && own->second > 0) {
            Json row(rapidjson::kObjectType);
            row.AddMember("uid", Json(player.uid, allocator), allocator);
            row.AddMember("userName", Json(player.roleName, allocator), allocator);
            row.AddMember("headIndex", player.headIndex, allocator);
            row.AddMember("score", own->second, allocator);
            rows.push_back(std::move(row));
        }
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
            if (!id || !score || !id->IsInt() || !score->IsInt()) continue;
            int& best = player.scores[id->GetInt()];
            best = std::max(best, score->GetInt());
        }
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
        const std::string text(name->GetString(), name->GetStringLength());
        if (text.empty()) return refusal("昵称不能为空", "rename: empty name");
        if (characters(text) > kMaxNameLength) return refusal("昵称过长", "rename: name too long");
        switch (players_.rename(uid->GetString(), text)) {
            case PlayerRegistry::Rename::UnknownPlayer:
                return errorReply(200, kUnknownPlayer, "未知的玩家", "api/charactor/rename: unknown uid");
            case PlayerRegistry::Rename::Taken: return refusal("昵称已被使用", "rename: name taken");
            case PlayerRegistry::Rename::Renamed: break;
        }
        Reply reply;
        players_.update(uid->GetString(), [&](ServerPlayer& player) {
            rapidjson::Document document;
            Json data(rapidjson::kObjectType);
            data.AddMember("role_name", Json(text, document.GetAllocator()), document.GetAllocator());
            reply = success(document, data, player, "renamed");
        });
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
        std::lock_guard lock(boardsMutex_);
        const Json* board = member(boards_, conquerId.c_str());
        if (!board || !board->IsObject()) return refusal("关卡不存在", outcome + ": no such level");
        reply.AddMember("error_code", 0, allocator);
        for (const auto& table : board->GetObject()) {
            reply.AddMember(Json(table.name, allocator), Json(table.value, allocator), allocator);
        }
    }
    return Reply{200, toText(reply), std::move(outcome)};
}

// Tables at the top level of the reply, as the tools read them; the level is "conquer_id".
void GameServer::addAdminEndpoints() {
    const auto conquerId = [](const Json& request) -> std::string {
        const Json* id = member(request, "conquer_id");
        return id && id->IsString() ? id->GetString() : "";
    };
    endpoints_.emplace("admin/get_conquer_term_config", [this, conquerId](const Json& request) {
        return levelTables(conquerId(request), "level tables " + conquerId(request));
    });
    // The level editor's upload: the reply echoes the level's tables.
    // The parameter editor's upload: the level's parameters are kept as sent.
    endpoints_.emplace("admin/update_conquer_term_config", [this, conquerId](const Json& request) {
        const Json* info = member(request, "info");
        const std::string id = conquerId(request);
        if (!info || !info->IsObject() || id.empty()) return refusal(kMalformed, "level parameters refused");
        std::lock_guard lock(boardsMutex_);
        keep(terms_, id, *info);
        return Reply{200, R"({"error_code":0,"data":{}})", "level parameters " + id + " stored"};
    });
    // The board editor's upload: four tables of 81 cells, else nothing is kept.
    endpoints_.emplace("admin/update_conquer_config", [this, conquerId](const Json& request) {
        const Json* info = member(request, "info");
        const std::string id = conquerId(request);
        if (id.empty() || !isBoard(info)) return refusal(kMalformed, "board " + id + " refused");
        std::lock_guard lock(boardsMutex_);
        keep(boards_, id, *info);
        return Reply{200, R"({"error_code":0,"data":{}})", "board " + id + " stored"};
    });
    endpoints_.emplace("admin/get_conquer_config", [this](const Json&) {
        rapidjson::Document reply(rapidjson::kObjectType);
        auto& allocator = reply.GetAllocator();
        reply.AddMember("error_code", 0, allocator);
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
        for (const auto& hero : data_.configs()["userlv_config"].GetObject()) {
            reply.AddMember(Json(hero.name, allocator), Json(hero.value, allocator), allocator);
        }
        return Reply{200, toText(reply), "hero table"};
    });
}

std::string GameServer::storedBoard(const std::string& conquerId) {
    std::lock_guard lock(boardsMutex_);
    const Json* board = member(boards_, conquerId.c_str());
    return board ? toText(*board) : "";
}

std::string GameServer::storedParameters(const std::string& conquerId) {
    std::lock_guard lock(boardsMutex_);
    const Json* terms = member(terms_, conquerId.c_str());
    return terms ? toText(*terms) : "";
}
