/*
 * Stamps an outgoing request document with the player's id and the current time, and turns
 * documents and assets into text. A request is built by its caller, passed through createOther,
 * and then serialized. The id and the clock both come from the shared UserData, so the stamp is as
 * fresh as the last refresh made there.
 */
#include "Data/ParseData.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "Data/UserData.h"
#include "engine/io/FileUtils.h"
#include "engine/io/JsonText.h"
#include "engine/core/Log.h"

ParseData* ParseData::getInstance() {
    static ParseData instance;
    return &instance;
}

void ParseData::createOther(rapidjson::Document& document, rapidjson::Document::AllocatorType& allocator) {
    if (document.IsNull()) document.SetObject();
    if (!document.IsObject()) {
        eng::log("request envelope: the request is not a JSON object; nothing added");
        return;
    }
    UserData* user = UserData::getInstance();
    // Has to run before nowTime is read below, or the request would carry the time of an earlier
    // refresh.
    user->getLocationTime();
    // The text is copied into the allocator, so the document holds no pointer into UserData.
    // AddMember does not look for an existing name, so a document is stamped once.
    document.AddMember("uid", rapidjson::Value(user->uid, allocator), allocator);
    document.AddMember("timestamp", rapidjson::Value(std::to_string(user->nowTime), allocator), allocator);
}

std::string ParseData::changeJsonSTR(const rapidjson::Document& document) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> out(buffer);
    document.Accept(out);
    // Taking the buffer's size spares a second scan for the terminator.
    std::string text(buffer.GetString(), buffer.GetSize());
    eng::log("sendData________________%s", text.c_str());
    return text;
}

std::string ParseData::getJson(const std::string& fileName) {
    if (std::optional<std::string> text = eng::FileUtils::instance().readText(fileName)) return *text;
    eng::log("getJson: no file \"%s\"", fileName.c_str());
    return "";
}

void ParseData::parseCardData(const std::string& text) {
    rapidjson::Document document;
    std::string error;
    if (!eng::JsonText::parse(text, document, &error)) eng::log("parseCardData: not a JSON text (%s)", error.c_str());
}

void ParseData::createJson(const std::string&, const std::string&) {}
void ParseData::createJson(const std::string&, int) {}
void ParseData::createJson(const std::string&, const std::vector<eng::Ref*>&) {}

void writer() {
    rapidjson::Document document;
    document.SetObject();
}
