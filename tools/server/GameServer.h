#pragma once
// A local game server on 127.0.0.1 for the tests and the host program: it checks each
// request's signature, answers the login with the demo configuration, the meta-game requests
// (chests, check-in, mail, ranking, nickname, friends) from the demo data, and, with `admin`,
// the level tools' administration requests; it keeps its players in memory and, with a store,
// in a SQLite file across restarts. Each endpoint is
// one entry of a table from path to handler; faults can be switched on at any time to make
// it slow, failing or broken.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <rapidjson/document.h>

#include "server/DemoData.h"
#include "server/FaultPlan.h"
#include "server/PlayerRegistry.h"

namespace httplib {
class ContentReader;
class Server;
struct Request;
struct Response;
}  // namespace httplib

class GameServer {
public:
    struct Options {
        // The signing salt shared with the game: 12 letters and digits. Required.
        std::string salt;
        // The demo-data directory (assets/demo).
        std::string dataDir;
        // 0 takes any free port.
        int port = 0;
        // Faults active from the first request.
        FaultPlan faults;
        // Serve the administration paths ("admin/..."); without it they are unknown.
        bool admin = false;
        // Seconds since the epoch, for the check-in day and the chest renewal; the system
        // clock when empty. Called from the server's threads.
        std::function<int64_t()> clock{};
        // The SQLite file that keeps the players across restarts; in memory only when empty.
        std::string storePath{};
    };

    // Nicknames longer than this many characters are refused.
    static constexpr size_t kMaxNameLength = 15;
    // Request bodies past this many bytes are refused (read and dropped, never kept): far past
    // the largest the game sends, the progress upload of every level (some 14 KB).
    static constexpr size_t kMaxBodyBytes = size_t{1} << 20;

    // Error codes of the reply envelope ("error_code"); 0 is success.
    static constexpr int kMalformedRequest = 1;
    static constexpr int kBadSignature = 2;
    static constexpr int kUnknownEndpoint = 3;
    static constexpr int kMethodNotAllowed = 4;
    static constexpr int kUnknownPlayer = 5;
    static constexpr int kRefused = 6;
    static constexpr int kNotStored = 7;
    static constexpr int kBodyTooLarge = 8;

    explicit GameServer(Options options);
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // Loads the demo data, binds 127.0.0.1 and serves on a thread of its own. False, with
    // the reason on stderr, when the salt, the data or the port is unusable or it already runs.
    bool start();
    // The bound port; 0 before start().
    int port() const { return port_; }
    // Stops serving and joins the thread; cuts pending delays short. Safe to call twice.
    void stop();

    // Fault controls; see FaultPlan.
    void setFault(Fault fault, int requests = FaultPlan::kAllRequests);
    void setDelay(std::chrono::milliseconds delay, int requests = FaultPlan::kAllRequests);
    void clearFaults();

    // The reply to a request at `path` whose form decoded to the signed text `json`, as it is
    // served once the signature holds: the endpoint looked up, the text read, the handler
    // run. Status and body. Loads the demo data first unless start() has. For the fuzz harness.
    std::pair<int, std::string> answerData(std::string_view path, const std::string& json);
    // The endpoint paths served, in order.
    std::vector<std::string> endpointPaths() const;

    // What the administration uploads left for a level, as compact JSON; "" when none.
    // The board starts as the demo layout; parameters only come from uploads.
    std::string storedBoard(const std::string& conquerId);
    std::string storedParameters(const std::string& conquerId);

private:
    struct Reply {
        int status = 200;
        std::string body;
        // For the log: what became of the request.
        std::string outcome;
    };
    using Handler = std::function<Reply(const rapidjson::Value& request)>;

    // The body as the client sent it, up to kMaxBodyBytes.
    struct Body {
        std::string text;
        bool tooLarge = false;
        // False when the transfer broke off before its end.
        bool whole = true;
    };

    void serve(const httplib::Request& request, const httplib::ContentReader& content, httplib::Response& response);
    Reply answer(const httplib::Request& request, const Body& body, bool refuseSignature);
    // The signed data of a request, to its endpoint's handler.
    Reply answerSigned(const Handler& handler, const std::string& json);
    // The demo data and what the server keeps from it; false (reason on stderr) when unusable.
    bool loadData();
    const Handler* findEndpoint(std::string_view path) const;
    // Waits for the delay, or less when the server stops meanwhile.
    void holdBack(std::chrono::milliseconds delay);

    Reply login(const rapidjson::Value& request);

    // GameServerMeta.cpp
    using PlayerHandler = std::function<Reply(const rapidjson::Value& request, ServerPlayer& player)>;
    // An endpoint of a known player ("uid"), run under the registry's lock.
    void addPlayerEndpoint(const std::string& path, PlayerHandler handler);
    void addMetaEndpoints();
    void addAdminEndpoints();
    int64_t now() const;
    bool signedToday(const ServerPlayer& player) const;
    // The reply envelope of a success: "error_code" 0, "data" and the player's mail count.
    static Reply success(rapidjson::Document& reply, rapidjson::Value& data, const ServerPlayer& player,
                         std::string outcome);
    // Every chest closed again and the countdown started anew.
    void renewChests(ServerPlayer& player) const;
    Reply chestList(ServerPlayer& player, std::string outcome);
    Reply mailList(const ServerPlayer& player, rapidjson::Value* award, std::string outcome);
    Reply levelTables(const std::string& conquerId, std::string outcome);

    static std::string toText(const rapidjson::Value& value);
    static Reply errorReply(int status, int code, const char* message, std::string outcome);
    // A change the store could not keep (HTTP 500, error_code kNotStored): nothing was changed.
    static Reply notStored(const std::string& error, std::string outcome);
    // A refusal the player is shown (HTTP 200, error_code kRefused).
    static Reply refusal(const char* message, std::string outcome);

    Options options_;
    DemoData data_;
    PlayerRegistry players_;
    // Endpoint paths as the game appends them to its base URL.
    std::map<std::string, Handler> endpoints_;
    // The board layouts and level parameters as the administration requests read and
    // change them.
    std::mutex boardsMutex_;
    rapidjson::Document boards_;
    rapidjson::Document terms_{rapidjson::kObjectType};

    std::unique_ptr<httplib::Server> http_;
    std::thread thread_;
    std::atomic<bool> listenEnded_{false};
    int port_ = 0;
    bool dataLoaded_ = false;

    std::mutex mutex_;  // guards the fault plan and the stop flag
    std::condition_variable stopped_;
    bool stopping_ = false;
};
