#pragma once
// Shared set-up of the network tests: a fresh engine with the game's search paths, a
// fresh player and transport, a test signing salt, and helpers to answer requests in
// process, to run the local game server and to wait for real replies.

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Data/AppDelegate.h"
#include "Data/AudioManager.h"
#include "Data/HostSettings.h"
#include "Data/LoadingSaveData.h"
#include "Data/SQLManager.h"
#include "Data/TipsLayer.h"
#include "Data/UserData.h"
#include "Network/NetworkManager.h"
#include "Network/RequestData.h"
#include "engine/io/HttpClient.h"
#include "engine/io/InProcessTransport.h"
#include "engine/io/KeyValueStore.h"
#include "engine/io/WorkerThreads.h"
#include "engine/ui/Text.h"
#include "player/LocalLogin.h"
#include "server/DemoData.h"
#include "server/GameServer.h"
#include "support/GameTest.h"

namespace nettest {

// Not the salt of any real server.
inline constexpr const char* kSalt = "Te5tSa1tAbCd";
inline const std::string kDemoDir = std::string(BULAMO_ASSET_DIR) + "/demo";
// The configuration version of the demo data.
inline constexpr int kDemoVersion = 1717200001;

inline std::string toText(const rapidjson::Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

// The local game server with the test salt and the demo data, on a free port.
inline GameServer::Options localServer() {
    GameServer::Options options;
    options.salt = kSalt;
    options.dataDir = kDemoDir;
    return options;
}

// The demo configuration as the local server sends it: every section.
inline std::string demoConfigs() {
    static const std::string text = [] {
        DemoData data;
        std::string error;
        if (!data.load(kDemoDir, error)) ADD_FAILURE() << "demo data: " << error;
        return toText(data.configs());
    }();
    return text;
}

// A login reply; `configs` is the text of "update_configs", or empty for none.
inline std::string loginReply(const std::string& configs, int version = 1717200000,
                              const std::string& uid = "123456789") {
    std::string data = R"({"last_update_time":)" + std::to_string(version) + R"(,"user_info":{"account":"guest)" + uid +
                       R"(","uid":")" + uid + R"(","password":"0badf00d","roleName":"玩家)" +
                       uid.substr(uid.size() - 4) + R"(","updateTime":)" + std::to_string(version) +
                       R"(},"show_sign":true)";
    if (!configs.empty()) data += R"(,"update_configs":)" + configs;
    return R"({"error_code":0,"data":)" + data + R"(},"update_userInfo":{"flags":{"new_mail_num":0}}})";
}

// Everything the save holds of the configuration, as the writers of the saved documents
// put it: equal texts mean equal saved state.
inline std::vector<std::string> savedForm() {
    RequestData* writer = RequestData::getInstance();
    UserData* user = UserData::getInstance();
    std::vector<std::string> texts;
    for (const levelConfigureItemPtr& level : user->levelConItemList) {
        texts.push_back(writer->ConvertLevelConfigureToJson(level.get()));
    }
    writer->ConvertCheckpointStateListToJson();
    texts.push_back(user->checkPointJson);
    for (int i = 0; i < 3; ++i) texts.push_back(writer->ConvertLeadCharItemToJson(i));
    texts.push_back(writer->ConvertLeadCharLevelToJson(0));
    for (size_t i = 0; i < user->enemyInfoList.size(); ++i) {
        texts.push_back(writer->ConvertEnemyConfigUintToJson(static_cast<int>(i)));
    }
    for (size_t i = 0; i < user->itemConfigList.size(); ++i) {
        texts.push_back(writer->ConvertItemConfigUnitToJson(static_cast<int>(i)));
    }
    writer->ConvertConverInfoToJson();
    texts.push_back(user->conversationJson);
    texts.push_back(writer->ConvertEnemyDesListToJson());
    texts.push_back(writer->convertItemShopId());
    texts.push_back(writer->convertDiamondShopId());
    texts.push_back(writer->convertGoldShopId());
    for (size_t i = 0; i < user->packageShopList.size(); ++i) {
        texts.push_back(writer->convertpackageShopId(static_cast<int>(i)));
    }
    for (size_t i = 0; i < user->specialShopList.size(); ++i) {
        texts.push_back(writer->convertSpecialShopId(static_cast<int>(i)));
    }
    return texts;
}

class NetworkTest : public testsupport::GameTest {
protected:
    std::vector<std::string> searchPaths() const override { return AppDelegate::searchPaths(); }

    void SetUp() override {
        GameTest::SetUp();
        LoadingSaveData::installHooks();
        ASSERT_TRUE(HostSettings::instance().setSalt(kSalt));
    }

    static UserData* user() { return UserData::getInstance(); }
    static RequestData* requests() { return RequestData::getInstance(); }
    static NetworkManager* network() { return NetworkManager::getInstance(); }
    static eng::KeyValueStore& store() { return eng::KeyValueStore::instance(); }

    // Replies come from `handler`, `latency` frames after each send.
    void answerInProcess(eng::InProcessTransport::Handler handler, int latency = 1) {
        eng::HttpClient::instance().setTransport(
            std::make_unique<eng::InProcessTransport>(std::move(handler), latency));
    }

    // Sends `json` the way every request builder does, with `code`.
    static void sendRaw(const std::string& json, enum_Interface code, const std::string& path) {
        requests()->setcurrentIF(code);
        network()->createRequesData(json, true);
        network()->RequestUrlAddress(path, false);
    }
    // Once the worker threads have handed their requests over, the frame they were sent in
    // is known: in-process replies then arrive on a known frame.
    static void handedOver() { eng::WorkerThreads::joinAll(); }

    // Frames at their real pace until pred() holds; for replies of a real server.
    bool waitFor(const std::function<bool()>& pred, double seconds = 10) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!pred()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    // Sends and waits for the reply of a real server.
    void call(const std::function<void()>& send) {
        send();
        ASSERT_TRUE(waitFor([] { return NetworkManager::getInstance()->replyDone; }));
    }

    // Starts a local game server on `clock` (kept in `servers`, which the caller stops after
    // the engine's teardown), points the game at it and logs in as a new player.
    void startLocalServer(std::vector<std::unique_ptr<GameServer>>& servers, std::function<int64_t()> clock,
                          bool admin = false) {
        GameServer::Options options = localServer();
        options.admin = admin;
        options.clock = std::move(clock);
        servers.push_back(std::make_unique<GameServer>(options));
        GameServer* server = servers.back().get();
        ASSERT_TRUE(server->start());
        std::string error;
        ASSERT_TRUE(battleplayer::logInToLocalServer(*server, error)) << error;
    }

    // The texts of the message popups on the running scene, in order.
    std::vector<std::string> tips() const {
        std::vector<std::string> texts;
        for (eng::Node* child : eng::Director::instance().getRunningScene()->getChildren()) {
            if (auto* tip = dynamic_cast<TipsLayer*>(child)) texts.push_back(tip->messageText->getString());
        }
        return texts;
    }

    static void install(const std::string& reply) { requests()->PareJson(reply, IF_UpdateInfo); }

    // The process ends without flushing and starts again: the saved state is read back
    // the way the start-up reads it.
    static void restart() {
        eng::KeyValueStore::reset();
        SQLManager::getInstance()->closeDataBase();
        UserData::resetForTests();
        LoadingSaveData::getInstance()->loadSavedState();
    }

private:
};

// What the in-process handler saw, from the worker threads.
class RequestLog {
public:
    struct Seen {
        std::string url;
        std::string body;
        std::string tag;
        bool post = false;
    };

    void add(const eng::HttpRequest& request) {
        std::lock_guard lock(mutex_);
        seen_.push_back({request.url, request.body, request.tag, request.method == eng::HttpRequest::Method::Post});
    }
    std::vector<Seen> seen() const {
        std::lock_guard lock(mutex_);
        return seen_;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        seen_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<Seen> seen_;
};

}  // namespace nettest
