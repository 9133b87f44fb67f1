/*
 * Walks a player from the loading screen through login to the level map against a game server in
 * the same process, then starts again on the saved data. The first half creates the player and
 * keeps the uid and the saved form; the second wipes the user data in memory and must arrive at
 * the same uid, with the server's log showing a known player.
 */
#include <gtest/gtest.h>

#include <string>

#include "UI/StartLoading.h"
#include "UI/mainMenuLayer.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "server/GameServer.h"
#include "UiTest.h"

namespace {

using nettest::localServer;

class WalkTest : public uitest::UiTest {
protected:
    StartLoading* startLoading() {
        auto* loading = StartLoading::create();
        scene()->addChild(loading);
        return loading;
    }
    // Null until the running scene's first child is the menu, so it can be polled while the
    // loading screen is still up.
    static mainMenuLayer* runningMenu() {
        eng::Node* running = eng::Director::instance().getRunningScene();
        if (!running || running->getChildrenCount() == 0) return nullptr;
        return dynamic_cast<mainMenuLayer*>(running->getChildren()[0]);
    }
};

TEST_F(WalkTest, LoadingLoginStartAndMapOverLoopbackThenTheSamePlayerAgain) {
    // The base SetUp answers requests in process; this drops that answer.
    eng::HttpClient::reset();  // real HTTP to the local server
    GameServer server(localServer());
    ASSERT_TRUE(server.start());
    // Must precede the loading screen, which logs in to the address set here.
    ASSERT_TRUE(HostSettings::instance().setServerUrl("http://127.0.0.1:" + std::to_string(server.port()) + "/"));

    StartLoading* loading = startLoading();
    ASSERT_TRUE(waitFor([&] { return loading->startButton->isVisible(); }, 30));
    EXPECT_TRUE(store().getBool(StartLoading::kFirstUpdateKey));
    EXPECT_TRUE(tips().empty());
    // A copy, because the user data it comes from is reset before the second start.
    const std::string uid = user()->uid;
    ASSERT_FALSE(uid.empty());
    EXPECT_EQ(store().getString("uuid"), uid);

    clickWidget("btn_KS_0");
    ASSERT_TRUE(waitFor([] {
        const mainMenuLayer* menu = runningMenu();
        return menu && menu->mapScrollView->isVisible();
    }));
    mainMenuLayer* menu = runningMenu();
    EXPECT_EQ(user()->cpStateList.size(), 14u);
    EXPECT_EQ(user()->openLevel, 1) << "the demo opens level 1";
    EXPECT_NE(menu->headMarker, nullptr);
    EXPECT_EQ(menu->mapScrollView->getChildrenCount(), 7u + 1u) << "seven pages and the fountain";
    EXPECT_EQ(menu->topBar->getParent()->getName(), "ZhuJieMian_UP");

    // What the login saved is what the next start reads.
    const std::vector<std::string> installed = nettest::savedForm();
    eng::HttpClient::reset();
    restart();
    EXPECT_EQ(nettest::savedForm(), installed);

    // A second start on the same writable folder: the loading screen reads "uuid", and the
    // server knows the player.
    UserData::resetForTests();
    eng::Director::instance().replaceScene(eng::Scene::create());
    step();
    // Capture begins only now, so the first login's "new player" line cannot end up in the log
    // checked below.
    testing::internal::CaptureStderr();
    auto* again = StartLoading::create();
    eng::Director::instance().getRunningScene()->addChild(again);
    // No frame has run since the screen was created, so this uid comes from the store and not from
    // a reply.
    EXPECT_EQ(user()->uid, uid);
    ASSERT_TRUE(waitFor([&] { return again->frameCount >= 40 && NetworkManager::getInstance()->replyDone; }, 30));
    eng::HttpClient::reset();
    // Stopped before the captured text is taken, so the log covers the server's whole second
    // session.
    server.stop();
    const std::string serverLog = testing::internal::GetCapturedStderr();
    EXPECT_NE(serverLog.find("login uid " + uid), std::string::npos) << serverLog;
    EXPECT_EQ(serverLog.find("new player"), std::string::npos) << serverLog;
    EXPECT_EQ(user()->uid, uid);
    EXPECT_TRUE(tips().empty());
}

}  // namespace
