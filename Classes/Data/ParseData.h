#pragma once
// The request envelope: every request to the game server starts with "uid" and
// "timestamp", added here, and its compact text is kept in requestText while it is sent.
// Main thread only.

#include <rapidjson/document.h>

#include <string>
#include <vector>

namespace eng {
class Ref;
}

class ParseData {
public:
    static ParseData* getInstance();
    virtual ~ParseData() = default;

    // Refreshes the clock, then adds "uid" and "timestamp" (decimal seconds, as a text)
    // to the root object; a null document becomes an empty object first.
    void createOther(rapidjson::Document& document, rapidjson::Document::AllocatorType& allocator);

    // Nothing calls these.
    // The compact text of the document, logged.
    std::string changeJsonSTR(const rapidjson::Document& document);
    // The contents of an asset found through the search paths; "" when missing.
    std::string getJson(const std::string& fileName);
    // Checks that the text parses; keeps nothing.
    void parseCardData(const std::string& text);
    // Placeholders of the request protocol; they do nothing.
    void createJson(const std::string& key, const std::string& value);
    void createJson(const std::string& key, int value);
    void createJson(const std::string& key, const std::vector<eng::Ref*>& values);

    std::string requestText;

private:
    ParseData() = default;
};

// Builds an empty document and drops it; nothing calls it.
void writer();
