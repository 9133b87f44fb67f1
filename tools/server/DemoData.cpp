/*
 * Reads the demo server's JSON files into two documents, one of game configuration by section and
 * one of awards, mails, chests and rivals. Everything is built in local documents and swapped in
 * at the end, so a load that fails at any file leaves the data already held as it was, with the
 * reason in `error`.
 */
#include "server/DemoData.h"

#include <fstream>
#include <optional>
#include <sstream>

#include "engine/io/JsonText.h"

namespace {

// Both strings must outlive the documents: section names are put in by reference, without a copy.
// The literals below do.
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

    // Parsing with the caller's allocator is what lets the value be moved out and outlive this
    // local document.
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
    // 0, -5, 1.5 and "3" are all refused.
    if (found == version->MemberEnd() || !found->value.IsInt() || found->value.GetInt() < 1) {
        error = versionPath + ": \"last_update_time\" must be a positive int";
        return false;
    }

    for (const SectionFile& section : kSections) {
        std::optional<rapidjson::Value> content = readObject(dir + "/" + section.file, allocator, error);
        if (!content) {
            return false;
        }
        // Moves the content in without a deep copy, which works because it was parsed with this
        // document's allocator.
        configs.AddMember(rapidjson::StringRef(section.section), *content, allocator);
    }

    // The last step that can fail. It replaces its own data only on success, so version,
    // configuration and this data change together.
    if (!loadMeta(dir, error)) {
        return false;
    }
    version_ = found->value.GetInt();
    configs_.Swap(configs);
    return true;
}

bool DemoData::loadMeta(const std::string& dir, std::string& error) {
    struct MetaFile {
        const char* file;
        const char* member;
        rapidjson::Type type;
    };
    // A row takes one member out of one file, so chests.json is listed, and read, once for each of
    // its two members.
    constexpr MetaFile kFiles[] = {
        {"checkin.json", "sign_awards", rapidjson::kObjectType},
        {"mails.json", "mails", rapidjson::kArrayType},
        {"chests.json", "boxes", rapidjson::kObjectType},
        {"chests.json", "refresh_seconds", rapidjson::kNumberType},
        {"rivals.json", "rivals", rapidjson::kArrayType},
    };
    rapidjson::Document meta(rapidjson::kObjectType);
    auto& allocator = meta.GetAllocator();
    for (const MetaFile& file : kFiles) {
        const std::string path = dir + "/" + file.file;
        std::optional<rapidjson::Value> content = readObject(path, allocator, error);
        if (!content) {
            return false;
        }
        auto member = content->FindMember(file.member);
        // JSON numbers share one type, so 1.5 would pass the first test; the integer check is what
        // stops it.
        if (member == content->MemberEnd() || member->value.GetType() != file.type ||
            (file.type == rapidjson::kNumberType && !member->value.IsInt())) {
            error = path + ": \"" + file.member + "\" is missing or of the wrong type";
            return false;
        }
        meta.AddMember(rapidjson::StringRef(file.member), member->value, allocator);
    }
    // Chests are keyed by the text of their slot, "1" to "9", and all nine must be there. Further
    // keys are not looked at.
    for (int slot = 1; slot <= 9; ++slot) {
        auto reward = meta["boxes"].FindMember(std::to_string(slot).c_str());
        if (reward == meta["boxes"].MemberEnd() || !reward->value.IsObject()) {
            error = dir + "/chests.json: chest \"" + std::to_string(slot) + "\" must be an award object";
            return false;
        }
    }
    // Optional: levels with rivals of their own, "<level>" -> rows.
    std::optional<rapidjson::Value> rivals = readObject(dir + "/rivals.json", allocator, error);
    // A second read of the file, since the loop above kept only its "rivals" member.
    if (!rivals) return false;
    // Stays an empty object when the file has no "levels", so the lookup in rivals() finds the
    // member either way.
    rapidjson::Value levels(rapidjson::kObjectType);
    if (auto found = rivals->FindMember("levels"); found != rivals->MemberEnd()) {
        bool rowsOk = found->value.IsObject();
        for (auto it = rowsOk ? found->value.MemberBegin() : found->value.MemberEnd();
             rowsOk && it != found->value.MemberEnd(); ++it) {
            rowsOk = it->value.IsArray();
        }
        if (!rowsOk) {
            error = dir + "/rivals.json: \"levels\" must map levels to arrays of rows";
            return false;
        }
        levels = found->value;
    }
    meta.AddMember("levels", levels, allocator);
    meta_.Swap(meta);
    return true;
}

// Needs a successful load first, and the reference lasts until the next one. Level 7 looks for the
// key "7"; rows found there replace the shared ones and are not added to them, so an empty array
// means no rivals for that level.
const rapidjson::Value& DemoData::rivals(int level) const {
    const rapidjson::Value& levels = meta_["levels"];
    auto own = levels.FindMember(std::to_string(level).c_str());
    return own != levels.MemberEnd() ? own->value : meta_["rivals"];
}
