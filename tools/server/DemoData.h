#pragma once
// The configuration the server hands out at login, read once from the demo-data directory:
// one JSON file per configuration section and "version.json" with the configuration version;
// and what the meta-game endpoints hand out: the check-in awards ("checkin.json"), a new
// player's mails ("mails.json"), the chest rewards ("chests.json") and the ranking rivals
// ("rivals.json").

#include <string>

#include <rapidjson/document.h>

class DemoData {
public:
    // Reads every file; false with a message naming the file when one is missing or malformed.
    bool load(const std::string& dir, std::string& error);

    // The configuration version ("last_update_time"), at least 1.
    int version() const { return version_; }
    // The "update_configs" object: every section, in the order the game installs them.
    const rapidjson::Value& configs() const { return configs_; }

    // "sign_awards": day "1".."31" -> {"award", optional "picture_type"}.
    const rapidjson::Value& checkInAwards() const { return meta_["sign_awards"]; }
    // Mail objects as the mail replies carry them.
    const rapidjson::Value& mails() const { return meta_["mails"]; }
    // Slot "1".."9" -> the chest's award object.
    const rapidjson::Value& chestRewards() const { return meta_["boxes"]; }
    int chestRefreshSeconds() const { return meta_["refresh_seconds"].GetInt(); }
    // Ranking rows {"uid", "score", optional "userName", "headIndex"}: the rivals of a level,
    // its own list in "levels" when it has one, otherwise the rivals of every level.
    const rapidjson::Value& rivals(int level) const;

private:
    bool loadMeta(const std::string& dir, std::string& error);

    rapidjson::Document configs_;
    rapidjson::Document meta_;
    int version_ = 0;
};
