#pragma once
// The static host methods the game calls: player and battle reports and the exit dialog on
// the host activity, reminders and web pages on the engine's base activity. A method the
// host does not offer is one log line and nothing else; the game never waits for the host.
// Main thread only.

#include <string>
#include <vector>

class Sdk_MiDaS {
public:
    static constexpr const char* kHostActivity = "org/bulamo/game/GameActivity";
    static constexpr const char* kEngineActivity = "org/bulamo/engine/EngineActivity";

    struct HostMethod {
        const char* className;
        const char* methodName;
        const char* signature;
    };
    // Every host method the game may call, as the host offers them.
    static const std::vector<HostMethod>& hostMethods();
    // Registers hostMethods() with the engine's bridge, without handlers (calls are only
    // recorded): what the host program and the tests offer.
    static void registerHostMethods();

    static void setUserInfo();
    static void setUserLevel(const std::string& a, const std::string& b, const std::string& c, const std::string& d);
    static void exitSdk();
    static void setbattleState(const std::string& a, const std::string& b);
    static void setbattleLoseState(const std::string& a, const std::string& b, const std::string& c);
    static void PurchaseItemState(const std::string& a, const std::string& b);
    static void consumeItemState(const std::string& a, const std::string& b);
    static void java_push(const std::string& a, const std::string& b, int c, int d, int e);
    static void java_removePush(int id);
    static void openUrl(const std::string& address);
};
