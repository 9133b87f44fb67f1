// The local game server's handling of requests whose signature holds: the input is a list
// of requests, each an endpoint byte (any endpoint the server has, the administration ones
// included) and the signed JSON text up to the next zero byte, sent in order to one server
// with a player logged in; a "uid" of "player" is that player's. Every reply is a JSON
// object with an int "error_code"; "data" comes only with 0 (the administration fetches put
// their tables beside it), and any other code comes with an "error_msg" text.

#include "FuzzSupport.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <string>
#include <vector>

#include "engine/io/JsonText.h"
#include "server/GameServer.h"

namespace {

constexpr const char* kPlayerMark = "player";
// 2026-12-27 00:00:00 UTC.
constexpr int64_t kNow = 1'798'329'600;

// The reply of the request, checked; the parsed reply through `out`.
void checkReply(const std::string& path, const std::pair<int, std::string>& reply, rapidjson::Document& out) {
    const std::string where = "the reply of " + path;
    if (!eng::JsonText::parse(reply.second, out) || !out.IsObject()) fuzz::fail(where + " is not a JSON object");
    const auto code = out.FindMember("error_code");
    if (code == out.MemberEnd() || !code->value.IsInt()) fuzz::fail(where + " has no int \"error_code\"");
    const bool success = code->value.GetInt() == 0;
    if (!success) {
        if (out.HasMember("data")) fuzz::fail(where + " has \"data\" with an error");
        const auto message = out.FindMember("error_msg");
        if (message == out.MemberEnd() || !message->value.IsString()) fuzz::fail(where + " has no \"error_msg\"");
    }
}

// The request text with the logged-in player's uid in place of the mark.
std::string withPlayer(const std::string& json, const std::string& uid) {
    rapidjson::Document request;
    if (!eng::JsonText::parse(json, request) || !request.IsObject()) return json;
    const auto member = request.FindMember("uid");
    if (member == request.MemberEnd() || !member->value.IsString() || member->value.GetString() != std::string(kPlayerMark)) {
        return json;
    }
    member->value.SetString(uid.c_str(), static_cast<rapidjson::SizeType>(uid.size()), request.GetAllocator());
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    request.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    GameServer::Options options;
    options.salt = "Te5tSa1tAbCd";
    options.dataDir = std::string(BULAMO_ASSET_DIR) + "/demo";
    options.admin = true;
    options.clock = [] { return kNow; };
    GameServer server(options);
    const std::vector<std::string> paths = server.endpointPaths();
    if (paths.empty()) fuzz::fail("the server has no endpoints");

    rapidjson::Document login;
    checkReply("the login", server.answerData("api/login/login", "{}"), login);
    const auto& info = login["data"]["user_info"];
    const std::string uid = info["uid"].GetString();

    size_t i = 0;
    while (i < size) {
        const std::string& path = paths[data[i++] % paths.size()];
        size_t end = i;
        while (end < size && data[end] != 0) ++end;
        const std::string json(fuzz::bytesOf(data + i, end - i));
        i = end + 1;
        rapidjson::Document reply;
        checkReply(path, server.answerData(path, withPlayer(json, uid)), reply);
    }
    return 0;
}
