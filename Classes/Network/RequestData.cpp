/*
 * Builds the requests to the game server and spreads the replies over the game's data. A request
 * goes from a JSON document through sendRequest to NetworkManager, with its interface code held
 * here until the transport takes it. A reply enters at PareJson, which sorts out refusals and
 * stale replies and then uses kRoutes to give the right part of it to the parser of its code. The
 * login reply goes further: it installs the configuration sections in a fixed order and stores
 * their version last, which heldVersion checks before the next login.
 */
#include "Network/RequestData.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <iterator>
#include <string_view>
#include <utility>

#include "Data/LoadingSaveData.h"
#include "Data/NotificationNames.h"
#include "Data/ParseData.h"
#include "Data/SaveGroup.h"
#include "Data/UserData.h"
#include "Network/NetworkManager.h"
#include "Network/ReplyReader.h"
#include "Network/SystemManager.h"
#include "Network/WaittingLayer.h"
#include "engine/io/JsonText.h"
#include "engine/io/KeyValueStore.h"
#include "engine/core/Log.h"
#include "engine/core/NotificationCenter.h"

namespace {

using Json = rapidjson::Value;
using Presence = ReplyReader::Presence;

constexpr const char* kLoginPath = "api/login/login";
// Read together by heldVersion: a stored version counts only while the flag is set as well.
constexpr const char* kVersionKey = "last_update_time";
constexpr const char* kFirstUpdateKey = "isFirstUpdate";

// What a code's parser is given. Tables: the whole reply less the envelope members, for
// the section parsers that count members, which would take the envelope for entries.
enum class ReplyPart { Data, WholeReply, Tables, UserInfo };

constexpr const char* kEnvelopeMembers[] = {"error_code", "error_msg", "data", "update_userInfo"};

// Ties an interface code to its parser and to the part of the reply the parser expects. parse is a
// plain function pointer filled by parseWith, because the parsers differ in return type and their
// member pointers could not share one field.
struct Route {
    enum_Interface code;
    ReplyPart part;
    void (*parse)(RequestData&, const Json&);
    // Its "data" holds an "award" the server granted: that lands even from a stale reply.
    bool grants = false;
};

// A parser as a route calls it; what a configuration section's parser answers is for the
// login, which installs several.
template <auto parser>
void parseWith(RequestData& requests, const Json& part) {
    (requests.*parser)(part);
}

// Codes without an entry reach no parser.
constexpr Route kRoutes[] = {
#if BULAMO_ADMIN
    {IF_ZzLayer, ReplyPart::Data, &parseWith<&RequestData::pare_ZzLayerBack>},
    {IF_levelConfigureLayer, ReplyPart::WholeReply, &parseWith<&RequestData::pare_levelConfigureLayerBack>},
#endif
    {IF_ChooseConquer, ReplyPart::Tables, &parseWith<&RequestData::pare_ChooseConquerBack>},
    {IF_skillConfigureLayer, ReplyPart::Tables, &parseWith<&RequestData::pare_skillConfigueLayerBack>},
    {IF_UpdateInfo, ReplyPart::WholeReply, &parseWith<&RequestData::pare_UpdateInfo>},
    {IF_ChestItemList, ReplyPart::Data, &parseWith<&RequestData::pare_ChestItemListBack>},
    {IF_openChest, ReplyPart::Data, &parseWith<&RequestData::pare_openChestBack>},
    {IF_storeConfig, ReplyPart::Data, &parseWith<&RequestData::pare_storeConfig>},
    {IF_getCheckInConfig, ReplyPart::Data, &parseWith<&RequestData::pare_CheckInConfig>},
    {IF_getCheckInInfo, ReplyPart::Data, &parseWith<&RequestData::pare_CheckInInfo>, true},
    {IF_getEmailInfo, ReplyPart::Data, &parseWith<&RequestData::pare_EmailInfo>},
    {IF_ReadEmail, ReplyPart::Data, &parseWith<&RequestData::pare_ReadEmail>, true},
    {IF_RefreshChestItemList, ReplyPart::Data, &parseWith<&RequestData::pare_ChestItemListAgain>},
    {IF_scrollRefreshChestItemList, ReplyPart::Data, &parseWith<&RequestData::pare_ChestItemListWithScroll>},
    {IF_rereadChestItemList, ReplyPart::Data, &parseWith<&RequestData::pare_ChestItemListAgain>},
    {IF_rereadCheckInConfig, ReplyPart::Data, &parseWith<&RequestData::pare_CheckInConfigAgain>},
    {IF_rereadEmailInfo, ReplyPart::Data, &parseWith<&RequestData::pare_EmailInfoAgain>},
    {IF_rankListInfo, ReplyPart::Data, &parseWith<&RequestData::pare_rankListInfoBack>},
    {IF_EditRoleName, ReplyPart::Data, &parseWith<&RequestData::pare_EditRoleName>},
    {IF_getFriendInfo, ReplyPart::UserInfo, &parseWith<&RequestData::pare_FriendInfo>},
    {IF_openBaoXiang, ReplyPart::Data, &parseWith<&RequestData::pare_openBaoxiang>},
    {IF_Friend_request, ReplyPart::Data, &parseWith<&RequestData::pare_Friend_request>},
};

// A copy of the reply without its envelope members.
rapidjson::Document tablesOf(const Json& reply) {
    // For example, a reply with "error_code", "1" and "2" gives an object with just "1" and "2",
    // so a parser that counts members finds two entries.
    rapidjson::Document tables(rapidjson::kObjectType);
    for (const auto& member : reply.GetObject()) {
        const std::string_view name(member.name.GetString(), member.name.GetStringLength());
        if (std::find(std::begin(kEnvelopeMembers), std::end(kEnvelopeMembers), name) != std::end(kEnvelopeMembers)) {
            continue;
        }
        // AddMember takes over the values it is given, so name and value are copied first and the
        // reply stays whole.
        tables.AddMember(Json(member.name, tables.GetAllocator()), Json(member.value, tables.GetAllocator()),
                         tables.GetAllocator());
    }
    return tables;
}

// Null for a code without a row. PareJson still reads the mail count from such a reply, then
// stops.
const Route* routeOf(enum_Interface code) {
    for (const Route& route : kRoutes) {
        if (route.code == code) return &route;
    }
    return nullptr;
}

// The sections of "update_configs" in the order they are installed, whatever their order
// in the reply: heroes first, shop last.
struct Section {
    const char* name;
    // Answers whether the section was taken and saved, which the login needs before it may store
    // the version.
    bool (RequestData::*install)(const Json&);
};

constexpr Section kSections[] = {
    {"userlv_config", &RequestData::pare_skillConfigueLayerBack},
    {"conquer_term_config", &RequestData::pare_levelConfigureLayerListBack},
    {"enemy_config", &RequestData::pare_enemyConfigureBack},
    {"item_config", &RequestData::pare_ItemConfigureBack},
    {"conquer_config", &RequestData::pare_ChooseConquerBack},
    {"conversation_config", &RequestData::pare_ConverInfoBack},
    {"enemydesc_config", &RequestData::pare_EnemyDesListBack},
    {"shop_config", &RequestData::pare_storeConfig},
};

}  // namespace

RequestData* RequestData::getInstance() {
    static RequestData instance;
    return &instance;
}

// Clears the request codes and the number being answered; what replies have put into the other
// singletons stays.
void RequestData::resetForTests() {
    RequestData* data = getInstance();
    data->currentIF = IF_None;
    data->requestCode_ = IF_None;
    data->answering_ = 0;
}

// Two copies with different lives: currentIF keeps the code after the request has gone, while
// requestCode_ is used up by the transport.
void RequestData::setcurrentIF(enum_Interface code) {
    currentIF = code;
    requestCode_ = code;
}

// Leaves IF_None behind, so a later send that sets no code cannot inherit this one and have its
// reply parsed as the wrong kind.
enum_Interface RequestData::takeRequestCode() { return std::exchange(requestCode_, IF_None); }

// Writes the document as compact JSON into ParseData's requestText, where sendRequest picks it up;
// the length is passed along, so the text need not end at a zero byte.
void RequestData::createValueData(const rapidjson::Document& document) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    document.Accept(writer);
    ParseData::getInstance()->requestText.assign(buffer.GetString(), buffer.GetSize());
}

void RequestData::sendRequest(rapidjson::Document& document, enum_Interface code, const char* path) {
    createValueData(document);
    // Must come before RequestUrlAddress, which takes the code. IF_None leaves the code already
    // held in place.
    if (code != IF_None) setcurrentIF(code);
    NetworkManager* network = NetworkManager::getInstance();
    network->createRequesData(std::string(ParseData::getInstance()->requestText), true);
    network->RequestUrlAddress(path, false);
}

void RequestData::sendEnvelope(enum_Interface code, const char* path) {
    rapidjson::Document request(rapidjson::kObjectType);
    ParseData::getInstance()->createOther(request, request.GetAllocator());
    sendRequest(request, code, path);
}

// The name is only referenced, not copied, so it must stay valid until sendRequest has written the
// document out; a string literal does.
void RequestData::sendMember(enum_Interface code, const char* path, const char* name, int value) {
    rapidjson::Document request(rapidjson::kObjectType);
    ParseData::getInstance()->createOther(request, request.GetAllocator());
    request.AddMember(rapidjson::StringRef(name), value, request.GetAllocator());
    sendRequest(request, code, path);
}

void RequestData::sendMember(enum_Interface code, const char* path, const char* name, const std::string& value) {
    rapidjson::Document request(rapidjson::kObjectType);
    ParseData::getInstance()->createOther(request, request.GetAllocator());
    // The value, unlike the name, is copied into the request's own memory.
    request.AddMember(rapidjson::StringRef(name), Json(value, request.GetAllocator()), request.GetAllocator());
    sendRequest(request, code, path);
}

// ---- replies ----

void RequestData::PareJson(const std::string& text, enum_Interface code, uint64_t serial) {
    rapidjson::Document reply;
    std::string error;
    // Posts no failure, because onHttpRequestCompleted has already turned away text that is not
    // JSON and posted it there.
    if (!eng::JsonText::parse(text, reply, &error)) {
        eng::log("reply to interface %d: not JSON (%s); ignored", static_cast<int>(code), error.c_str());
        return;
    }
    if (!reply.IsObject()) {
        eng::log("reply to interface %d: not a JSON object; ignored", static_cast<int>(code));
        WaittingLayer::setConnectString(NetworkManager::kUnreadableReply);
        NetworkManager::postRequestFailed(code);
        return;
    }
    // The code is only logged. What marks a reply as refused is the presence of "error_msg", even
    // when that is empty or not a text.
    if (const Json* errorCode = ReplyReader::find(reply, "error_code")) {
        eng::log("error_code : %d", errorCode->IsInt() ? errorCode->GetInt() : 0);
    }
    if (const Json* message = ReplyReader::find(reply, "error_msg")) {
        if (message->IsString()) {
            WaittingLayer::setConnectString(std::string(message->GetString(), message->GetStringLength()));
        } else {
            eng::log("reply to interface %d: \"error_msg\" is not a text", static_cast<int>(code));
            WaittingLayer::setConnectString(NetworkManager::kUnreadableReply);
        }
        NetworkManager::postRequestFailed(code);
        return;
    }
    SystemManager::getInstance()->hideWaittingLayer();
    // Stands in for a missing "data" or "update_userInfo", so a parser is given a valid reference
    // and sees a null value.
    static const Json kNull;
    const Json* data = ReplyReader::find(reply, "data");
    const Json* userInfo = ReplyReader::find(reply, "update_userInfo");
    const Route* route = routeOf(code);
    // Asked before anything is installed, so a stale reply does not change the mail count either.
    // A reply that is admitted also becomes the mark for later ones of its kind.
    if (!NetworkManager::getInstance()->replyOrder().admit(code, serial)) {
        // What it shows is older than what is showing; what the server granted is not, and
        // the list asked for again shows the two together as the server holds them.
        if (route && route->grants && data && data->IsObject()) {
            eng::log("reply to request %llu: its award is granted and its list asked for again",
                     static_cast<unsigned long long>(serial));
            grantAwards(*data);
            rereadListOf(code);
        }
        return;
    }
    pare_update_userInfo(userInfo ? *userInfo : kNull);

    if (!route) return;
    // The previous number is put back afterwards instead of 0, so a PareJson call made from within
    // a parser would leave the outer reply its own number.
    const uint64_t outer = std::exchange(answering_, serial);
    switch (route->part) {
        case ReplyPart::Data: route->parse(*this, data ? *data : kNull); break;
        case ReplyPart::WholeReply: route->parse(*this, reply); break;
        // The copy lives only until the parser returns, so a parser on this route must not keep
        // references into it.
        case ReplyPart::Tables: route->parse(*this, tablesOf(reply)); break;
        case ReplyPart::UserInfo: route->parse(*this, userInfo ? *userInfo : kNull); break;
    }
    answering_ = outer;
}

void RequestData::pare_update_userInfo(const Json& value) {
    const ReplyReader in("\"update_userInfo\"");
    if (!value.IsObject()) {
        // Null is what PareJson passes for a missing member and is no error; any other type is
        // logged.
        if (!value.IsNull()) in.complain("not an object; read as absent");
        return;
    }
    const Json* flags = in.object(value, "flags");
    UserData* user = UserData::getInstance();
    // The notification goes out only when a number was read. Without one, newMailNum keeps its
    // value and listeners hear nothing.
    if (!flags || !in.readInt(*flags, "new_mail_num", user->newMailNum)) return;
    eng::NotificationCenter::instance().post(Notify::NewMailNum);
}

// ---- login ----

void RequestData::send_UpdateInfo() {
    rapidjson::Document request(rapidjson::kObjectType);
    auto& allocator = request.GetAllocator();
    ParseData::getInstance()->createOther(request, allocator);
    UserData* user = UserData::getInstance();
    // The held version is sent, not simply the stored one: 0 asks for the whole configuration when
    // the stored number has nothing behind it.
    user->lastUpdateTime = heldVersion();
    request.AddMember("last_update_time", user->lastUpdateTime, allocator);
    request.AddMember("platform", Json(user->platform, allocator), allocator);
    sendRequest(request, IF_UpdateInfo, kLoginPath);
}

void RequestData::pare_getConfig(const Json&) {}

// Installs a login in three steps: the account, then the configuration sections, then the version
// that vouches for them. Without a "data" object nothing is changed or stored.
void RequestData::pare_UpdateInfo(const Json& reply) {
    const ReplyReader in("login reply");
    const Json* data = in.object(reply, "data", Presence::Required);
    if (!data) return;
    UserData* user = UserData::getInstance();
    int version = 0;
    const bool hasVersion = in.readInt(*data, "last_update_time", version);
    // Sets the value in memory before the sections are tried. That does not commit to the version,
    // as send_UpdateInfo overwrites it from heldVersion at the next login.
    if (hasVersion) user->lastUpdateTime = version;
    if (const Json* account = in.object(*data, "user_info")) {
        LoadingSaveData::getInstance()->PareCommonInfoJson(*account);
    }
    in.readBool(*data, "show_sign", user->showSign);

    // Whether every section sent was taken and saved. A server with nothing to update may
    // send {} or [] (an empty map in some server stacks); sections come only from an object.
    const Json* configs = ReplyReader::find(*data, "update_configs");
    // Starts true, so a reply without "update_configs" counts as landed and its version is stored.
    bool landed = true;
    if (configs && configs->IsObject()) {
        for (const Section& section : kSections) {
            const Json* value = ReplyReader::find(*configs, section.name);
            // The install call stands left of &&, so the sections after a failed one are still
            // installed: if "enemy_config" fails, "item_config" is taken all the same, but landed
            // stays false.
            if (value && !ReplyReader::isEmptyMap(*value)) landed = (this->*section.install)(*value) && landed;
        }
    } else if (configs && !ReplyReader::isEmptyMap(*configs)) {
        in.complain("\"update_configs\" is not an object: no section installed");
        landed = false;
    }

    // Every section has been saved by now; the version and the flag come last and only
    // when every section landed, so the settings file never holds a version whose sections
    // it lacks, nor the flag without the configuration: a section refused or not saved
    // leaves the old version, and the next login asks for the configuration again.
    eng::KeyValueStore& store = eng::KeyValueStore::instance();
    if (!landed) {
        in.complain("the configuration did not land whole; the version held stays " +
                    std::to_string(store.getInt(kVersionKey, 0)) + " and the next login asks again");
    } else {
        // A reply without a version leaves the stored number as it is.
        if (hasVersion) store.setInt(kVersionKey, version);
        if (configs) store.setBool(kFirstUpdateKey, true);
    }
    SaveGroup::flush();
}

// Answers the stored version only when the configuration it stands for is present, else 0. A
// stored 120 with the flag unset gives 0, and so does 120 with the flag set but no level rows.
int RequestData::heldVersion() {
    eng::KeyValueStore& store = eng::KeyValueStore::instance();
    const int version = store.getInt(kVersionKey, 0);
    if (version == 0) return 0;
    // A version stands for the configuration installed with it: none yet (a reply that
    // brought no sections), or the level rows gone (a database set aside), holds none.
    const char* missing = !store.getBool(kFirstUpdateKey, false)               ? "no configuration is installed"
                          : !LoadingSaveData::getInstance()->holdsLevelRows() ? "its level rows are not stored"
                                                                               : nullptr;
    // A null reason means that both checks passed. The flag is tested first, so the level rows are
    // looked up only when a configuration has been installed.
    if (!missing) return version;
    eng::log("login: configuration version %d is not held (%s); the whole configuration is asked for", version,
             missing);
    // The stored number is left untouched; the next login that lands and brings a version replaces
    // it.
    return 0;
}
