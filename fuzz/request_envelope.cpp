// The request envelope. The player's uid comes from the server and the saved files, so it
// may hold any bytes: the envelope must carry it exactly, as a text beside the timestamp.
// The same bytes also go through the JSON check that keeps nothing.

#include "FuzzSupport.h"

#include <rapidjson/document.h>

#include "Data/ParseData.h"
#include "Data/UserData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::freshState();
    const std::string bytes(fuzz::bytesOf(data, size));
    ParseData* envelope = ParseData::getInstance();
    envelope->parseCardData(bytes);

    UserData::getInstance()->uid = bytes;
    rapidjson::Document request;
    envelope->createOther(request, request.GetAllocator());
    const std::string text = envelope->changeJsonSTR(request);

    rapidjson::Document sent;
    sent.Parse(text.data(), text.size());
    if (sent.HasParseError() || !sent.IsObject()) fuzz::fail("the envelope is not a JSON object: " + text);
    const auto uid = sent.FindMember("uid");
    const auto timestamp = sent.FindMember("timestamp");
    if (uid == sent.MemberEnd() || !uid->value.IsString() ||
        std::string(uid->value.GetString(), uid->value.GetStringLength()) != bytes) {
        fuzz::fail("the envelope does not carry the uid exactly: " + text);
    }
    if (timestamp == sent.MemberEnd() || !timestamp->value.IsString()) fuzz::fail("no timestamp text: " + text);
    return 0;
}
