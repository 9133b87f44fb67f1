// The meta-game requests: chests and keys, the check-in calendar, the mailbox, the level
// ranking, the nickname, the progress upload and the friends list.

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Data/CheckInMonth.h"
#include "Data/NotificationNames.h"
#include "Data/ParseData.h"
#include "Data/SaveGroup.h"
#include "Data/TipsLayer.h"
#include "Data/UserData.h"
#include "Network/NetworkManager.h"
#include "Network/ReplyReader.h"
#include "Network/RequestData.h"
#include "UI/ScreenFactory.h"
#include "engine/core/Director.h"
#include "engine/core/IntObject.h"
#include "engine/core/Log.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/Scene.h"
#include "engine/core/TextObject.h"
#include "engine/io/JsonText.h"
#include "engine/io/KeyValueStore.h"

namespace {

using Json = rapidjson::Value;
using Presence = ReplyReader::Presence;
constexpr Presence kRequired = Presence::Required;

constexpr int kChestZ = 10;
constexpr int kCheckInZ = 10;
constexpr int kMailZ = 1;
constexpr int kFriendsZ = 1;
constexpr int kStoreZ = 5;
constexpr int kTipZ = 10;
constexpr int kRenamedTip = 5;
constexpr const char* kRoleNameKey = "roleName";
constexpr int kLastDayOfMonth = 31;
// The chest screen's three by three.
constexpr int kChestSlots = 9;
// The vault reset scroll a renewal during the countdown takes.
constexpr const char* kScroll = "item_18";

eng::Scene* runningScene() { return eng::Director::instance().getRunningScene(); }

void post(const char* name, eng::Ref* object = nullptr) { eng::NotificationCenter::instance().post(name, object); }

// Made by name and added to the running scene; nothing when the screen is not built yet.
eng::Node* openScreen(const char* name, int z, const ScreenArgs& args = {}) {
    eng::Scene* scene = runningScene();
    if (!scene) {
        eng::log("%s not opened: no running scene", name);
        return nullptr;
    }
    eng::Node* screen = ScreenFactory::instance().create(name, args);
    // The screen is handed back so that the caller can set the tag or name that later checks look
    // for. Null means that nothing was added to the scene.
    if (screen) scene->addChild(screen, z);
    return screen;
}

// A screen directly on the running scene with this tag (any tag for kAnyTag) and name.
constexpr int kAnyTag = -1;
// Looks only at direct children of the scene, so a screen nested inside another node is not found.
// A null name matches every name, as kAnyTag matches every tag.
bool sceneHolds(int tag, const char* name) {
    eng::Scene* scene = runningScene();
    if (!scene) return false;
    for (eng::Node* child : scene->getChildren()) {
        if ((tag == kAnyTag || child->getTag() == tag) && (!name || child->getName() == name)) return true;
    }
    return false;
}

// "data" of the parsers: an object, or nothing at all (logged).
bool isData(const Json& data, const char* where) {
    if (data.IsObject()) return true;
    eng::log("%s: \"data\" is not an object; nothing done", where);
    return false;
}

// The slots of a chest-list "boxes", read in one pass over its members: positions 1 to the
// member count, at most the nine the chest screen has. Nothing (logged) for a "boxes" that is
// absent or holds no slot.
std::optional<std::vector<chestItem>> chestSlots(const ReplyReader& in, const Json& data) {
    const Json* boxes = in.object(data, "boxes");
    if (!boxes) return std::nullopt;
    // Twelve members give nine slots, four members give slots 1 to 4. Members that turn out not to
    // be slots are part of this count too.
    const int count = std::min(static_cast<int>(boxes->MemberCount()), kChestSlots);
    std::vector<std::optional<int>> opened(static_cast<size_t>(count));
    int others = 0;
    for (const auto& member : boxes->GetObject()) {
        const std::string name(member.name.GetString(), member.name.GetStringLength());
        // Comparing the name with to_string(p) lets only the plain spelling through, so "01" or
        // "1x" is not taken for slot 1 and cannot overwrite it. The range test also keeps p - 1
        // inside opened.
        const int p = atoiText(name);
        if (p < 1 || p > count || name != std::to_string(p)) {
            ++others;
        } else if (member.value.IsInt()) {
            opened[static_cast<size_t>(p - 1)] = member.value.GetInt();
        } else {
            in.complain("\"boxes\" \"" + name + "\" is not an int; read as absent");
        }
    }
    // none_of is true for an empty range, so a "boxes" object without members ends here as well.
    if (std::none_of(opened.begin(), opened.end(), [](const std::optional<int>& slot) { return slot.has_value(); })) {
        in.complain("\"boxes\" holds no slot; read as absent");
        return std::nullopt;
    }
    if (others > 0) in.complain(std::to_string(others) + " members that are not slots 1-9 ignored");
    std::vector<chestItem> slots;
    // Builds the list by position and not in the order of the reply. A gap still gets its entry,
    // with chestItem's own default for opened, so entry p - 1 is the one with pos p.
    for (int p = 1; p <= count; ++p) {
        chestItem slot;
        slot.pos = p;
        if (opened[static_cast<size_t>(p - 1)]) {
            slot.opened = *opened[static_cast<size_t>(p - 1)];
        } else {
            in.complain("\"boxes\" \"" + std::to_string(p) + "\" is missing; read as closed");
        }
        slots.push_back(slot);
    }
    return slots;
}

// Fills in what the mail itself carries. isNew and index depend on where the mail stood in the
// reply, so readMailList sets them afterwards.
EmailValue readMail(const ReplyReader& in, const Json& mail) {
    EmailValue value;
    in.readText(mail, "sender", value.sender, kRequired);
    in.readText(mail, "title", value.title, kRequired);
    in.readText(mail, "content", value.content, kRequired);
    in.readText(mail, "create_time", value.createTime, kRequired);
    in.readText(mail, "type", value.type, kRequired);
    if (const Json* award = in.object(mail, "award", kRequired)) {
        value.awards = RequestData::getInstance()->get_awardJsonToItemDetail(*award);
    }
    return value;
}

}  // namespace

// ---- requests ----

void RequestData::send_ChestItemList() { sendEnvelope(IF_ChestItemList, "api/box/info"); }

void RequestData::send_RefreshChestItemList() { sendEnvelope(IF_RefreshChestItemList, "api/box/refresh_boxes"); }

void RequestData::send_RefreshChestItemListWithScroll() {
    sendEnvelope(IF_scrollRefreshChestItemList, "api/box/refresh_boxes");
}

void RequestData::send_openChest(int slot) {
    sendMember(IF_openChest, "api/box/open_box", "box_id", std::to_string(slot));
}

void RequestData::send_openBaoXiang(int goldKeys, int silverKeys, int scrolls) {
    // Only refreshes the progress text the next save writes; it is not sent.
    ConvertCheckpointStateListToJson();
    // Built by hand because "boxkeys" is a nested object. The nested values must use this
    // document's allocator, as their memory then lives exactly as long as the request they are
    // part of.
    rapidjson::Document request(rapidjson::kObjectType);
    auto& allocator = request.GetAllocator();
    ParseData::getInstance()->createOther(request, allocator);
    Json keys(rapidjson::kObjectType);
    keys.AddMember("goldkey_num", goldKeys, allocator);
    keys.AddMember("silverkey_num", silverKeys, allocator);
    keys.AddMember("scroll_num", scrolls, allocator);
    // AddMember moves keys into the request and leaves the local value null, so all three counts
    // have to be in it before this line.
    request.AddMember("boxkeys", keys, allocator);
    sendRequest(request, IF_openBaoXiang, "api/charactor/refresh");
}

void RequestData::send_getCheckInConfig() { sendEnvelope(IF_getCheckInConfig, "api/sign/info"); }

void RequestData::send_getCheckInInfo() { sendEnvelope(IF_getCheckInInfo, "api/sign/signin"); }

void RequestData::send_getEmailInfo() { sendEnvelope(IF_getEmailInfo, "api/mail/info"); }

void RequestData::send_ReadEmail(int index) {
    sendMember(IF_ReadEmail, "api/mail/receive", "mail_index", index);
}

// Taking one mail, taking all and clearing share IF_ReadEmail. A failure of any of the three
// therefore leads to the same entry in kRereads, and the mail list is asked for again.
void RequestData::send_ReadALLEmail() { sendEnvelope(IF_ReadEmail, "api/mail/receive_all"); }

void RequestData::send_ClearALLEmail() { sendEnvelope(IF_ReadEmail, "api/mail/clean"); }

void RequestData::send_rankListInfo(int level) {
    UserData::getInstance()->askRankingOf(level);
    sendMember(IF_rankListInfo, "api/dungeon/score_rank_info", "dungeon_id", level);
}

void RequestData::send_EditRoleName(const std::string& name) {
    sendMember(IF_EditRoleName, "api/charactor/rename", "new_name", name);
}

// The argument is ignored. The progress document is built here and goes into "info" as a string
// that contains JSON, not as a nested object.
void RequestData::send_CheckPointList(const std::string&) {
    sendMember(IF_CheckPointList, "api/dungeon/update", "info", ConvertCheckListScoreToJson());
}

void RequestData::send_getFriendInfo() { sendEnvelope(IF_getFriendInfo, "api/friend/show_friends"); }

void RequestData::send_Friend_request(const std::string& friendUid) {
    sendMember(IF_Friend_request, "api/friend/send_request", "friend_uid", friendUid);
}

void RequestData::send_getStoreConfig() {
    // Nothing is sent to the server: this opens the store screen. The tag set below is what this
    // test finds on the next call, so a second tap does not stack another store on top.
    if (runningScene() && runningScene()->getChildByTag(kStoreTag)) return;
    if (eng::Node* store = openScreen(kStoreScreen, kStoreZ)) store->setTag(kStoreTag);
}

// ---- lists asked for again ----

namespace {

// The list that shows what a request of `changedBy` changes.
struct Reread {
    enum_Interface changedBy;
    void (RequestData::*send)();
};

constexpr Reread kRereads[] = {
    {IF_openChest, &RequestData::send_rereadChestItemList},
    {IF_RefreshChestItemList, &RequestData::send_rereadChestItemList},
    {IF_scrollRefreshChestItemList, &RequestData::send_rereadChestItemList},
    {IF_getCheckInInfo, &RequestData::send_rereadCheckInConfig},
    {IF_ReadEmail, &RequestData::send_rereadEmailInfo},
};

}  // namespace

// Asks for the same path as send_ChestItemList. Only the interface number differs, which lets the
// reply refresh a screen without opening one. The two requests below stand in the same relation to
// the calendar and mail requests.
void RequestData::send_rereadChestItemList() { sendEnvelope(IF_rereadChestItemList, "api/box/info"); }

void RequestData::send_rereadCheckInConfig() { sendEnvelope(IF_rereadCheckInConfig, "api/sign/info"); }

void RequestData::send_rereadEmailInfo() { sendEnvelope(IF_rereadEmailInfo, "api/mail/info"); }

void RequestData::afterFailure(enum_Interface failed) {
    if (failed == IF_EditRoleName) {
        // The server kept the name it had: the one the last accepted rename stored.
        UserData::getInstance()->roleName = eng::KeyValueStore::instance().getString(kRoleNameKey);
        return;
    }
    if (rereadListOf(failed)) {
        eng::log("request of interface %d came to nothing; its list is asked for again", static_cast<int>(failed));
    }
}

bool RequestData::rereadListOf(enum_Interface code) {
    for (const Reread& reread : kRereads) {
        if (reread.changedBy != code) continue;
        (this->*reread.send)();
        return true;
    }
    return false;
}

// ---- chests ----

void RequestData::pare_ChestItemListBack(const Json& data) { readChestList(data, true, IF_ChestItemList); }

void RequestData::pare_ChestItemListAgain(const Json& data) { readChestList(data, false, IF_None); }

void RequestData::pare_ChestItemListWithScroll(const Json& data) {
    if (!readChestList(data, false, IF_scrollRefreshChestItemList)) {
        // Nothing says the set was renewed: the scroll stays, and the chest screen tells the
        // server so.
        eng::log("paid renewal: the reply holds no chest list; the scroll is kept");
        NetworkManager::postRequestFailed(IF_scrollRefreshChestItemList);
        return;
    }
    // The server spent its scroll on this renewal; the game's goes too, even with the chest
    // screen gone, or its next key report would give the scroll back.
    UserData::getInstance()->updateItemDetailList(kScroll, -1, true);
}

bool RequestData::readChestList(const Json& data, bool open, enum_Interface answered) {
    if (!isData(data, "chest list")) return false;
    const ReplyReader in("chest list");
    UserData* user = UserData::getInstance();
    in.readInt(data, "refresh_time_remain", user->chestRefreshTime);
    std::optional<std::vector<chestItem>> slots = chestSlots(in, data);
    if (!slots) return false;
    // The screen on the scene decides, not the list: a list left filled by a screen that
    // could not be made would keep every later one closed.
    if (!sceneHolds(kAnyTag, kChestScreen)) {
        if (!open) {
            in.complain("no chest screen to show it; not kept");
            return true;
        }
        if (eng::Node* screen = openScreen(kChestScreen, kChestZ)) screen->setName(kChestScreen);
    }
    user->chestItemList = std::move(*slots);
    post(Notify::ChestItemList, answered == IF_None ? nullptr : eng::IntObject::create(static_cast<int>(answered)));
    return true;
}

void RequestData::pare_openChestBack(const Json& data) {
    if (!isData(data, "opened chest")) {
        // The chest screen waits on this reply: tell it there is nothing to show.
        NetworkManager::postRequestFailed(IF_openChest);
        return;
    }
    UserData* user = UserData::getInstance();
    user->openChestItemList.clear();
    // What the screen grants and its popup shows, one list: what the game refuses is in neither.
    for (const ItemDetail& item : grantableAwards(data, "opened chest")) {
        user->openChestItemList.push_back(openChestItem{item.itemId, item.m_Num});
    }
    post(Notify::OpenchestItem);
}

void RequestData::pare_openBaoxiang(const Json& data) {
    if (data.IsObject()) {
        ReplyReader("chest permission").readBool(data, "can_open_box", UserData::getInstance()->canOpenBox);
    } else {
        eng::log("chest permission: \"data\" is not an object; the flag is kept");
    }
    // Sent in both cases. After a malformed reply the listeners go on with the flag's old value
    // instead of waiting for an answer that will not come.
    post(Notify::QianDaoAndBaoXiang, eng::TextObject::create("baoxiang"));
}

// ---- check-in ----

void RequestData::pare_CheckInConfig(const Json& data) { readCheckInConfig(data, true); }

void RequestData::pare_CheckInConfigAgain(const Json& data) { readCheckInConfig(data, false); }

void RequestData::readCheckInConfig(const Json& data, bool open) {
    if (!isData(data, "check-in calendar")) return;
    const ReplyReader in("check-in calendar");
    // -1 stands for "no month in the reply" and is tested further down, after the award list has
    // been filled.
    int month = -1;
    int signedDays = 0;
    int remainDays = 0;
    in.readInt(data, "month", month);
    in.readInt(data, "signed_days_len", signedDays);
    in.readInt(data, "remain_days", remainDays);
    if (signedDays < 0 || signedDays > kLastDayOfMonth) {
        // A count of 35 is held at 31 and -2 at 0, so the calendar is not given more signed days
        // than a month can have.
        const int held = std::clamp(signedDays, 0, kLastDayOfMonth);
        in.complain("\"signed_days_len\" " + std::to_string(signedDays) + " is not 0-31; read as " + std::to_string(held));
        signedDays = held;
    }

    UserData* user = UserData::getInstance();
    // Only the login reports it otherwise, so a game running past the server's midnight
    // learns of the next day's sign-in here.
    in.readBool(data, "show_sign", user->showSign);
    // Emptied before "sign_awards" is looked up, so a reply without it leaves no days rather than
    // those of an earlier calendar.
    user->checkInList.clear();
    if (const Json* days = in.object(data, "sign_awards")) {
        for (const auto& member : days->GetObject()) {
            const std::string name(member.name.GetString(), member.name.GetStringLength());
            const ReplyReader dayIn("check-in day \"" + name + "\"");
            const int day = atoiText(name);
            if (day < 1 || day > kLastDayOfMonth) {
                dayIn.complain("not a day of the month; skipped");
                continue;
            }
            if (!member.value.IsObject()) {
                dayIn.complain("not an object; skipped");
                continue;
            }
            // Days are stored in the order the reply lists them and skipped ones leave no gap, so
            // use day and not the position in checkInList. A day whose award is missing is kept,
            // with no awards.
            CheckInValue value;
            value.day = day;
            if (const Json* award = dayIn.object(member.value, "award", kRequired)) {
                value.awards = get_awardJsonToItemDetail(*award);
            }
            dayIn.readInt(member.value, "picture_type", value.pictureType);
            user->checkInList.push_back(std::move(value));
        }
    }
    // Without a month there is nothing to draw, but showSign and checkInList have already been
    // taken over from the reply.
    if (month < 0) return;
    // A calendar that is already open gets the new values through the notification. Making another
    // would put two on the scene.
    if (sceneHolds(kCheckInTag, kCheckInScreen)) {
        post(Notify::CheckInConfig, CheckInMonth::create(month, signedDays, remainDays));
        return;
    }
    if (!open) return;
    // The calendar's maker takes InitData's three values (ScreenFactory.h).
    eng::Node* calendar = ScreenFactory::instance().create(kCheckInScreen, {{month, signedDays, remainDays}, {}});
    if (!calendar || !runningScene()) return;
    // sceneHolds tests the tag and the name together for the calendar, so both must be set for the
    // next reply to find it.
    calendar->setName(kCheckInScreen);
    runningScene()->addChild(calendar, kCheckInZ, kCheckInTag);
}

std::vector<ItemDetail> RequestData::grantableAwards(const Json& award, const char* where) {
    std::vector<ItemDetail> granted;
    for (ItemDetail& item : get_awardJsonToItemDetail(award)) {
        if (!UserData::isGrantable(item.itemId, item.m_Num, where)) continue;
        const auto same = std::find_if(granted.begin(), granted.end(),
                                       [&](const ItemDetail& held) { return held.itemId == item.itemId; });
        if (same == granted.end()) {
            granted.push_back(std::move(item));
            continue;
        }
        eng::log("%s: \"%s\" listed again; shown and granted as one", where, item.itemId.c_str());
        same->m_Num = UserData::boundedSum(same->m_Num, item.m_Num, item.itemId);
    }
    return granted;
}

std::vector<ItemDetail> RequestData::grantAwards(const Json& holder) {
    const Json* award = ReplyReader("granted award").object(holder, "award");
    if (!award) return {};
    UserData* user = UserData::getInstance();
    const std::vector<ItemDetail> granted = grantableAwards(*award, "granted award");
    // Every award of one reply lands together.
    SaveGroup group;
    for (const ItemDetail& item : granted) {
        user->updateItemDetailList(item.itemId, item.m_Num, true);
    }
    return granted;
}

void RequestData::pare_CheckInInfo(const Json& data) {
    if (!isData(data, "sign-in")) return;
    // A missing award is only logged. The sign-in still counts: checkInAwardList becomes empty,
    // the offer ends and the notification goes out.
    if (!ReplyReader::find(data, "award")) eng::log("sign-in: \"award\" is missing; nothing granted");
    UserData* user = UserData::getInstance();
    user->checkInAwardList = grantAwards(data);
    // Here, not by the calendar: a reply that comes after the calendar has closed ends the
    // offer too.
    user->showSign = false;
    post(Notify::CMD_CheckInInfomation, eng::IntObject::create(1));
}

// ---- mail ----

void RequestData::readMailList(const Json& data) {
    UserData* user = UserData::getInstance();
    user->emailList.clear();
    const ReplyReader in("mail list");
    const Json* fresh = in.array(data, "new_mails", kRequired);
    const Json* old = in.array(data, "old_mails", kRequired);
    // Indices are the server's positions, new mails first, so a skipped mail shifts none.
    const int newCount = fresh ? static_cast<int>(fresh->Size()) : 0;
    // Shared by both lists, with first as the position of a list's first mail. With three new and
    // two old mails the old ones get 3 and 4. If new mail 1 is skipped, the list holds 0, 2, 3 and
    // 4.
    const auto readList = [&](const Json* list, bool isNew, int first) {
        if (!list) return;
        for (rapidjson::SizeType i = 0; i < list->Size(); ++i) {
            const int index = first + static_cast<int>(i);
            const ReplyReader mailIn("mail " + std::to_string(index));
            if (!(*list)[i].IsObject()) {
                mailIn.complain("not an object; skipped");
                continue;
            }
            EmailValue mail = readMail(mailIn, (*list)[i]);
            mail.isNew = isNew;
            mail.index = index;
            user->emailList.push_back(std::move(mail));
        }
    };
    readList(fresh, true, 0);
    readList(old, false, newCount);
}

void RequestData::pare_EmailInfo(const Json& data) { showMailList(data, true); }

void RequestData::pare_EmailInfoAgain(const Json& data) { showMailList(data, false); }

void RequestData::showMailList(const Json& data, bool open) {
    if (!isData(data, "mail list")) return;
    readMailList(data);
    if (runningScene() && runningScene()->getChildByTag(kMailTag)) {
        post(Notify::CMD_ReadEmailInfomation);
    } else if (open) {
        if (eng::Node* mailbox = openScreen(kMailScreen, kMailZ)) mailbox->setTag(kMailTag);
    }
}

void RequestData::pare_ReadEmail(const Json& data) {
    if (!isData(data, "mail taken")) return;
    readMailList(data);
    // The returned list is not needed here. The grant comes after the new mail list and before the
    // notification, so listeners see both changes at once. A reply without "award" grants nothing
    // and still refreshes the list.
    grantAwards(data);
    post(Notify::CMD_ReadEmailInfomation);
}

// ---- ranking ----

void RequestData::pare_rankListInfoBack(const Json& data) {
    UserData* user = UserData::getInstance();
    // The rows are those of the level last asked for: a reply without a ranking leaves none.
    user->rankList.clear();
    if (!isData(data, "ranking")) return;
    const Json* tops = ReplyReader::find(data, "tops");
    // Leaves without a notification, whereas a "tops" of the wrong type is logged and then
    // announced as an empty ranking.
    if (!tops) return;
    if (tops->IsArray()) {
        for (rapidjson::SizeType j = 0; j < tops->Size(); ++j) {
            // Counts the rows kept, not the rows read, so skipped rows do not use up places.
            // Stopping at j = 50 of 60 rows reports 10 dropped.
            if (user->rankList.size() == kRankRows) {
                eng::log("ranking: %u rows past the first %zu dropped", tops->Size() - j, kRankRows);
                break;
            }
            const ReplyReader in("ranking row " + std::to_string(j + 1));
            const Json& row = (*tops)[j];
            if (!row.IsObject()) {
                in.complain("not an object; skipped");
                continue;
            }
            auto unit = std::make_unique<rankUnit>();
            // The rank is the position in the reply. When the second row is skipped, the next one
            // still shows rank 3, so ranks may have gaps and do not follow from the index in
            // rankList.
            unit->rank = static_cast<int>(j) + 1;
            if (!in.readText(row, "uid", unit->uid, kRequired)) {
                in.complain("no player; skipped");
                continue;
            }
            in.readInt(row, "score", unit->score, kRequired);
            in.readInt(row, "headIndex", unit->headIndex);
            // Set before the read, so that a row without a "userName" keeps the default name. A
            // missing name does not cost the row its place, while a missing uid does.
            unit->userName = kDefaultRankName;
            in.readText(row, "userName", unit->userName);
            user->rankList.push_back(std::move(unit));
        }
    } else {
        eng::log("ranking: \"tops\" is not an array; the ranking is empty");
    }
    post(Notify::updateRankList);
}

// ---- nickname ----

bool RequestData::sentName(std::string& name) const {
    const std::string* sent = answering_ ? NetworkManager::getInstance()->sentText(answering_) : nullptr;
    rapidjson::Document request;
    if (!sent || !eng::JsonText::parse(*sent, request) || !request.IsObject()) return false;
    return ReplyReader("rename request").readText(request, "new_name", name);
}

void RequestData::pare_EditRoleName(const Json& data) {
    std::string name;
    // The name this reply answers, not the one in memory: another rename may be out.
    const bool named = isData(data, "rename") &&
                       ((ReplyReader("rename").readText(data, "role_name", name) && !name.empty()) || sentName(name));
    if (!named || name.empty()) {
        eng::log("rename: the name the server took is not known; nothing stored");
        NetworkManager::postRequestFailed(IF_EditRoleName);
        return;
    }
    UserData::getInstance()->roleName = name;
    eng::KeyValueStore& store = eng::KeyValueStore::instance();
    store.setString(kRoleNameKey, name);
    SaveGroup::flush();
    eng::Scene* scene = runningScene();
    TipsLayer* tip = TipsLayer::create(kRenamedTip);
    if (scene && tip) scene->addChild(tip, kTipZ);
}

// ---- friends ----

void RequestData::pare_FriendInfo(const Json&) {
    // The friends list is never filled from the reply; the screen shows what it has.
    openScreen(kFriendsScreen, kFriendsZ);
}

void RequestData::pare_Friend_request(const Json&) {
    // Only an accepted request is reported sent; a refusal shows the server's message.
    eng::Scene* scene = runningScene();
    TipsLayer* tip = TipsLayer::create(TipsLayer::InviteSent);
    if (scene && tip) scene->addChild(tip, kFriendsZ);
}
