#pragma once
// The configuration the server hands out at login, read once from the demo-data directory:
// one JSON file per configuration section and "version.json" with the configuration version.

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

private:
    rapidjson::Document configs_;
    int version_ = 0;
};
