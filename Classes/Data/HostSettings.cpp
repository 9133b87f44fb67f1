/*
 * Checks and stores what the host passes in before the game starts. A refused URL leaves the old
 * one in force, while a refused salt leaves none. Both salt readers end in setSalt, so one rule
 * decides whatever the source.
 */
#include "Data/HostSettings.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"

HostSettings& HostSettings::instance() {
    static HostSettings settings;
    return settings;
}

// Assigns over the one object, so references from instance() stay valid.
void HostSettings::reset() { instance() = HostSettings(); }

std::string HostSettings::defaultWritableDir() {
    const char* state = std::getenv("XDG_STATE_HOME");
    std::error_code ec;
    // An empty variable counts as unset. The error_code form does not throw when there is no
    // temporary directory; the base is then empty and the result is the relative path "bulamo".
    const std::filesystem::path base =
        state && *state ? std::filesystem::path(state) : std::filesystem::temp_directory_path(ec);
    return (base / "bulamo").string();
}

bool HostSettings::setServerUrl(const std::string& url) {
    const size_t scheme = url.starts_with("http://") ? 7 : url.starts_with("https://") ? 8 : 0;
    if (scheme == 0 || url.size() == scheme) {
        eng::log("server URL refused (http:// or https:// expected): %s", url.c_str());
        return false;
    }
    serverUrl_ = url.ends_with('/') ? url : url + "/";
    return true;
}

bool HostSettings::setSalt(const std::string& salt) {
    salt_.clear();
    // Plain ranges, because isalnum depends on the locale.
    const auto asciiAlnum = [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    };
    const bool usable = salt.size() == kSaltLength && std::all_of(salt.begin(), salt.end(), asciiAlnum);
    if (!usable) {
        eng::log("signing salt refused: %zu ASCII letters and digits expected", kSaltLength);
        return false;
    }
    salt_ = salt;
    return true;
}

bool HostSettings::readSaltFile(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    if (!in || !std::getline(in, line)) {
        salt_.clear();
        eng::log("signing salt file cannot be read: %s", path.c_str());
        return false;
    }
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
    return setSalt(line);
}

bool HostSettings::readSaltFromEnvironment() {
    const char* salt = std::getenv(kSaltVariable);
    // Unset keeps a salt already held; an empty variable goes on to setSalt, which refuses it and
    // clears the old one.
    if (!salt) return false;
    return setSalt(salt);
}
