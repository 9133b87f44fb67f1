#include "server/DemoData.h"

#include <fstream>
#include <optional>
#include <sstream>

#include "engine/io/JsonText.h"

namespace {

struct SectionFile {
    const char* section;
    const char* file;
};

constexpr SectionFile kSections[] = {
    {"userlv_config", "heroes.json"},
    {"conquer_term_config", "levels.json"},
    {"enemy_config", "bosses.json"},
    {"item_config", "items.json"},
    {"conquer_config", "boards.json"},
    {"conversation_config", "dialogue.json"},
    {"enemydesc_config", "boss_descriptions.json"},
    {"shop_config", "shop.json"},
};

constexpr const char* kVersionFile = "version.json";

// The file's JSON object, parsed with the document's allocator; nothing, with `error` set,
// when it cannot be read or is not a JSON object.
std::optional<rapidjson::Value> readObject(const std::string& path,
                                           rapidjson::Document::AllocatorType& allocator,
                                           std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();

    rapidjson::Document parsed(&allocator);
    std::string problem;
    if (!eng::JsonText::parse(text.str(), parsed, &problem)) {
        error = path + ": " + problem;
        return std::nullopt;
    }
    if (!parsed.IsObject()) {
        error = path + ": not a JSON object";
        return std::nullopt;
    }
    return rapidjson::Value(std::move(parsed.Move()));
}

}  // namespace

bool DemoData::load(const std::string& dir, std::string& error) {
    rapidjson::Document configs(rapidjson::kObjectType);
    auto& allocator = configs.GetAllocator();

    std::string versionPath = dir + "/" + kVersionFile;
    std::optional<rapidjson::Value> version = readObject(versionPath, allocator, error);
    if (!version) {
        return false;
    }
    auto found = version->FindMember("last_update_time");
    if (found == version->MemberEnd() || !found->value.IsInt() || found->value.GetInt() < 1) {
        error = versionPath + ": \"last_update_time\" must be a positive int";
        return false;
    }

    for (const SectionFile& section : kSections) {
        std::optional<rapidjson::Value> content = readObject(dir + "/" + section.file, allocator, error);
        if (!content) {
            return false;
        }
        configs.AddMember(rapidjson::StringRef(section.section), *content, allocator);
    }

    version_ = found->value.GetInt();
    configs_.Swap(configs);
    return true;
}
