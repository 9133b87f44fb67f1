#pragma once
// The host program's settings: where the assets and the writable files are, the game
// server's base URL and the request-signing salt. The host fills them from its command
// line and environment before the game starts; the network code reads them.
//
// There is no built-in salt: without one, requests cannot be signed. The salt is never
// logged or printed, not even when it is refused. Main thread only.

#include <string>

class HostSettings {
public:
    static constexpr const char* kSaltVariable = "BULAMO_SIGNING_SALT";
    // The local game server on its usual port.
    static constexpr const char* kDefaultServerUrl = "http://127.0.0.1:2016/";
    static constexpr const char* kDefaultAssetRoot = "assets";
    static constexpr size_t kSaltLength = 12;
    // The maker's web page, opened on the player's request.
    static constexpr const char* kDefaultWebPageUrl = "https://www.bulamo.example/";
    // The price the stamina popup shows for the one-time raise of the stamina maximum; the
    // host takes the payment, so the host says what it costs.
    static constexpr const char* kDefaultStaminaOfferPrice = "6元";

    static HostSettings& instance();
    // Back to the defaults, without a salt.
    static void reset();

    // "$XDG_STATE_HOME/bulamo" when that is set, else "bulamo" in the system's temporary
    // directory.
    static std::string defaultWritableDir();

    const std::string& assetRoot() const { return assetRoot_; }
    void setAssetRoot(const std::string& dir) { assetRoot_ = dir; }
    // Empty until set: the host then uses defaultWritableDir().
    const std::string& writableDir() const { return writableDir_; }
    void setWritableDir(const std::string& dir) { writableDir_ = dir; }

    // Always ends in "/", so an endpoint path ("api/login/login") is simply appended.
    const std::string& serverUrl() const { return serverUrl_; }
    // False (logged) for anything but an http:// or https:// URL; the old one is kept.
    bool setServerUrl(const std::string& url);

    const std::string& webPageUrl() const { return webPageUrl_; }
    void setWebPageUrl(const std::string& url) { webPageUrl_ = url; }

    const std::string& staminaOfferPrice() const { return staminaOfferPrice_; }
    void setStaminaOfferPrice(const std::string& text) { staminaOfferPrice_ = text; }

    // Exactly 12 ASCII letters and digits. False (logged, the salt not shown) otherwise;
    // a refused salt leaves none set.
    bool setSalt(const std::string& salt);
    // The first line of the file, trailing blanks and CR dropped. False (logged) when the
    // file cannot be read or its salt is refused.
    bool readSaltFile(const std::string& path);
    // From BULAMO_SIGNING_SALT. False when it is unset (silently) or refused (logged).
    bool readSaltFromEnvironment();
    bool hasSalt() const { return !salt_.empty(); }
    // For signing only; empty when none is set.
    const std::string& salt() const { return salt_; }

private:
    HostSettings() = default;

    std::string assetRoot_ = kDefaultAssetRoot;
    std::string writableDir_;
    std::string serverUrl_ = kDefaultServerUrl;
    std::string salt_;
    std::string webPageUrl_ = kDefaultWebPageUrl;
    std::string staminaOfferPrice_ = kDefaultStaminaOfferPrice;
};
