/*
 * Steps the loading screen frame by frame and checks what happens at each point of its count from
 * 0 to 80. The bar gains 1.25 percent a frame, a login goes out on the way, the bar vanishes at 78
 * and the start button appears at 80. Without the first-update flag the count pauses at 40 and
 * looks for the reply every 60 frames; after 15 fruitless looks it shows a network message and
 * starts again from 0. The tests choose when the login reply arrives, if at all, and compare the
 * layer, the store and the player data with that schedule.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Data/LoadingSaveData.h"
#include "Network/Sdk_MiDaS.h"
#include "UI/StartLoading.h"
#include "UI/mainMenuLayer.h"
#include "engine/io/KeyValueStore.h"
#include "engine/media/VideoPlayer.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LoadingBar.h"
#include "support/HoldingTransport.h"
#include "server/SignedForm.h"
#include "UiTest.h"

namespace {

using nettest::demoConfigs;
using nettest::loginReply;
using nettest::RequestLog;
using nettest::savedForm;
using Reply = eng::InProcessTransport::Reply;

constexpr const char* kNetworkTip = "请检查您的网络";

// Canned replies are used by default, with a delay counted in frames, so the moment a reply
// arrives can be worked out beforehand. The test of a late first login brings its own server.
class StartLoadingTest : public uitest::UiTest {
protected:
    // The scene owns the layer; `loading` is a plain pointer to it, valid while the layer stays in
    // the scene.
    StartLoading* startLoading() {
        loading = StartLoading::create();
        scene()->addChild(loading);
        return loading;
    }
    // Frames until the loading layer's frame counter reads `frame` (it only goes up).
    void stepToFrame(int frame) {
        while (loading->frameCount < frame) step();
    }
    // Counts the messages still showing. The tests do not close them, so the number grows by one
    // with each failed pass.
    int tipCount(const std::string& text) const {
        int n = 0;
        for (const std::string& tip : tips()) n += tip == text ? 1 : 0;
        return n;
    }
    // Replies to the login `latency` frames after it is sent, each one recorded.
    void answerLogin(const std::string& reply, int latency) {
        // The handler outlives this function, so it takes the reply text by copy. It records into
        // `seen`, which belongs to the fixture.
        answerInProcess(
            [this, reply](const eng::HttpRequest& request) {
                seen.add(request);
                return Reply{200, reply, ""};
            },
            latency);
    }
    // Joins the workers first, since a login may still be on its way to the transport. It counts
    // every request recorded, so an unexpected request of another kind also breaks the expected
    // number.
    size_t loginsSent() {
        eng::WorkerThreads::joinAll();
        return seen.seen().size();
    }

    StartLoading* loading = nullptr;
    RequestLog seen;
};

// The flag is set and the reply is 1000 frames away, so reaching frame 80 also proves that the
// count does not wait for the login.
TEST_F(StartLoadingTest, FrameTableSetsTheBarHidesItAt78AndShowsTheButtonAt80) {
    store().setBool(StartLoading::kFirstUpdateKey, true);
    answerLogin(loginReply(""), 1000);
    startLoading();
    ASSERT_NE(loading->loadingBar, nullptr);
    ASSERT_NE(loading->startButton, nullptr);
    ASSERT_NE(loading->barBackground, nullptr);
    ASSERT_NE(loading->barMarker, nullptr);
    EXPECT_FALSE(loading->startButton->isVisible());
    EXPECT_FALSE(loading->startButtonImage->isVisible());
    // Takes the background's position as its centre, so half the bar's width to the left is where
    // the marker starts. At frame 40, with 50 percent, the marker is back at the centre.
    const float left = loading->barBackground->getPositionX() - loading->barWidth / 2;
    EXPECT_FLOAT_EQ(loading->barMarker->getPositionX(), left);

    struct Expect {
        int frame;
        float percent;
    };
    for (const Expect& at : {Expect{1, 1.25f}, Expect{39, 48.75f}, Expect{40, 50}, Expect{77, 96.25f}}) {
        stepToFrame(at.frame);
        SCOPED_TRACE("frame " + std::to_string(at.frame));
        EXPECT_FLOAT_EQ(loading->loadingBar->getPercent(), at.percent);
        EXPECT_FLOAT_EQ(loading->barMarker->getPositionX(), left + loading->barWidth * at.percent / 100);
        EXPECT_TRUE(loading->loadingBar->isVisible());
    }
    EXPECT_EQ(loginsSent(), 1u);
    // The host must not hear of the account before frame 78; the same list is expected to hold
    // exactly one call there.
    EXPECT_TRUE(bridgeCalls().empty());

    stepToFrame(78);
    EXPECT_FALSE(loading->loadingBar->isVisible());
    EXPECT_FALSE(loading->barBackground->isVisible());
    EXPECT_FALSE(loading->barMarker->isVisible());
    for (eng::ui::ImageView* dot : loading->loadingDots) {
        ASSERT_NE(dot, nullptr);
        EXPECT_FALSE(dot->isVisible());
    }
    EXPECT_EQ(bridgeCalls(), std::vector<std::string>{std::string(Sdk_MiDaS::kHostActivity) + ".setAccount"});
    EXPECT_FALSE(loading->startButton->isVisible());

    stepToFrame(80);
    EXPECT_FLOAT_EQ(loading->loadingBar->getPercent(), 100);
    EXPECT_TRUE(loading->startButton->isVisible());
    EXPECT_TRUE(loading->startButtonImage->isVisible());
    step(30);
    EXPECT_EQ(loading->frameCount, 80) << "the step stops at 80";
}

TEST_F(StartLoadingTest, FlagAlreadySetNoWaitAndTheReplyIsInstalledUnderTheMenu) {
    store().setBool(StartLoading::kFirstUpdateKey, true);
    // Handed over by frame 80 at the latest, the login is answered by frame 170. The tap adds one
    // frame, so the 100 frames allowed further down reach to 181.
    answerLogin(loginReply(demoConfigs()), 90);
    startLoading();
    stepToFrame(80);
    // The worker thread has sent the login by now, however late it ran: the reply comes
    // within the frames waited for below.
    handedOver();
    EXPECT_EQ(director().getFrameCount(), 80);
    EXPECT_TRUE(user()->levelConItemList.empty()) << "no reply yet";

    clickWidget("btn_KS_0");
    step();
    // Kept to compare at the end: installing the late reply must not replace the scene the player
    // is already in.
    eng::Node* running = director().getRunningScene();
    ASSERT_EQ(running->getChildrenCount(), 1u);
    EXPECT_STREQ(running->getChildren()[0]->kindName(), "mainMenuLayer");
    EXPECT_EQ(playedEffects(), std::vector<std::string>{"Button01.MP3"});

    runUntil([] { return !UserData::getInstance()->levelConItemList.empty(); }, 100);
    EXPECT_EQ(user()->levelConItemList.size(), 14u);
    EXPECT_EQ(user()->uid, "123456789");
    EXPECT_EQ(director().getRunningScene(), running) << "the menu stays";
}

TEST_F(StartLoadingTest, FirstStartWaitsAtFortyAndGoesOnFromFortyOneOnceTheReplyCame) {
    // Sent in frame 40, answered in frame 140; the checks run at 100, 160, ...
    answerLogin(loginReply(demoConfigs()), 100);
    startLoading();
    stepToFrame(40);
    // The reply's delay starts when the worker hands the request over. Waiting for that here,
    // before another frame is stepped, fixes the arrival at frame 140 however slow the thread is.
    handedOver();
    const int64_t sentAt = director().getFrameCount();
    EXPECT_EQ(sentAt, 40);
    // Steps 119 frames, to 159. Only the check at frame 100 has run by then, which is why
    // waitSeconds is 1 although the reply is already installed.
    step(159 - sentAt);
    EXPECT_EQ(loading->frameCount, 40);
    EXPECT_EQ(loading->waitSeconds, 1);
    EXPECT_FLOAT_EQ(loading->loadingBar->getPercent(), 50);
    EXPECT_TRUE(store().getBool(StartLoading::kFirstUpdateKey)) << "the reply came at 140";

    step();  // the check of frame 160 sees it
    EXPECT_EQ(loading->waitSeconds, 2);
    EXPECT_EQ(loading->frameCount, 40);
    step();
    EXPECT_EQ(loading->frameCount, 41);
    stepToFrame(80);
    // The count reads 41 in frame 161, and the remaining 39 steps to 80 end in frame 200.
    EXPECT_EQ(director().getFrameCount(), 200);
    EXPECT_TRUE(loading->startButton->isVisible());
    EXPECT_EQ(loginsSent(), 1u);
    EXPECT_EQ(tipCount(kNetworkTip), 0);
}

TEST_F(StartLoadingTest, NoReplyShowsTip20OnTheFifteenthCheckAndStartsOverWithTheSameState) {
    // Something saved to load: the demo configuration, installed once and read back.
    install(loginReply(demoConfigs()));
    // Installing the reply above must not count as a first update, so the flag is put back to
    // false, and flushed to survive the restart.
    store().setBool(StartLoading::kFirstUpdateKey, false);
    store().flush();
    restart();
    const std::vector<std::string> oneRun = savedForm();
    // Empties the player data in memory, so the match at frame 40 can only come from the loaders
    // that the loading screen runs.
    UserData::resetForTests();

    answerInProcess([this](const eng::HttpRequest& request) {
        seen.add(request);
        // Status 0 with an error text stands for a connection that never produced an HTTP answer.
        return Reply{0, "", "connection refused"};
    });
    startLoading();
    stepToFrame(40);
    EXPECT_EQ(savedForm(), oneRun);
    // At one check every 60 frames, 840 frames make 14 checks, one short of the message. The next
    // 60 bring the fifteenth, which also sets both counters back to 0.
    step(14 * 60);
    EXPECT_EQ(loading->waitSeconds, 14);
    EXPECT_EQ(tipCount(kNetworkTip), 0);
    step(60);
    EXPECT_EQ(tipCount(kNetworkTip), 1);
    EXPECT_EQ(loading->frameCount, 0);
    EXPECT_EQ(loading->waitSeconds, 0);
    step();
    EXPECT_EQ(loading->frameCount, 1);
    EXPECT_FLOAT_EQ(loading->loadingBar->getPercent(), 1.25f);

    stepToFrame(40);
    // Each pass sends its own login, so the second time through the loaders run over data that is
    // already filled. A loader that appended would change the saved form.
    EXPECT_EQ(loginsSent(), 2u);
    EXPECT_EQ(savedForm(), oneRun) << "every loader replaces what it fills";
    step(15 * 60);
    EXPECT_EQ(tipCount(kNetworkTip), 2) << "one more tip every pass";
}

TEST_F(StartLoadingTest, AFirstLoginAnsweredAfterTheWaitLeavesTheGameThePlayerItInstalled) {
    GameServer server(nettest::localServer());
    ASSERT_TRUE(server.start());
    const std::string url = "http://127.0.0.1:" + std::to_string(server.port()) + "/";
    ASSERT_TRUE(HostSettings::instance().setServerUrl(url));
    network()->setServerAddress(url);
    testsupport::HoldingTransport* way = testsupport::HoldingTransport::install();
    // Keeps back one login reply. The login of the second pass is therefore answered normally
    // while the first is still held.
    way->hold("api/login/login");

    startLoading();
    stepToFrame(40);
    // The server makes a player for the first login; its answer is slower than the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Waits in real time without stepping frames, so none of the 15 checks is used up before the
    // server has answered.
    while (way->heldBodies().empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(way->heldBodies().size(), 1u);
    rapidjson::Document late;
    late.Parse(way->heldBodies()[0]);
    ASSERT_TRUE(late.IsObject() && late["data"]["user_info"]["uid"].IsString());
    const std::string lateUid = late["data"]["user_info"]["uid"].GetString();
    stepSeconds(15);
    ASSERT_EQ(tipCount(kNetworkTip), 1);

    // The second pass logs in again, as no one yet, and installs that player.
    stepToFrame(40);
    // The flag turning true marks the second login's reply as installed; before that the uid read
    // below might not be the new one.
    ASSERT_TRUE(waitFor([] { return eng::KeyValueStore::instance().getBool(StartLoading::kFirstUpdateKey); }));
    const std::string installed = user()->uid;
    // The server made a separate player for each login. With equal ids the checks after the
    // release would prove nothing.
    ASSERT_NE(installed, lateUid);

    // Now the first reply arrives after a newer one. It has to be dropped whole: uid, account and
    // stored uuid must all still belong to the second player.
    way->release();
    step(2);
    EXPECT_TRUE(logged("dropped: the newer login request"));
    EXPECT_EQ(user()->uid, installed);
    EXPECT_EQ(user()->account, "guest" + installed);
    EXPECT_EQ(store().getString("uuid"), installed);
    // Every request goes out as that player, and the server knows it as that player.
    call([] { requests()->send_UpdateInfo(); });
    EXPECT_EQ(user()->uid, installed);
    EXPECT_EQ(user()->account, "guest" + installed);
}

// A first reply without sections (a server in maintenance, a proxy) keeps its version, but
// the pass after the tip asks for the whole configuration again and gets past the wait.
TEST_F(StartLoadingTest, AFirstReplyWithoutSectionsIsAskedAgainAfterTheTip) {
    int answered = 0;
    answerInProcess([&](const eng::HttpRequest& request) {
        seen.add(request);
        return Reply{200, loginReply(++answered == 1 ? "" : demoConfigs()), ""};
    });
    startLoading();
    stepToFrame(40);
    handedOver();
    // The reply did arrive, but it brought no configuration, so all 15 checks fail just as they
    // would with no reply.
    step(15 * 60);
    EXPECT_EQ(tipCount(kNetworkTip), 1);
    EXPECT_EQ(store().getInt("last_update_time"), 1717200000);
    stepToFrame(40);
    ASSERT_EQ(loginsSent(), 2u);
    const std::optional<SignedForm> second = SignedForm::parse(seen.seen()[1].body);
    ASSERT_TRUE(second && second->data);
    // The store holds 1717200000 from the first reply, yet the second login sends 0. Sending the
    // stored version would tell the server that this client already has that configuration.
    EXPECT_NE(second->data->find(R"("last_update_time":0,)"), std::string::npos) << *second->data;
    stepToFrame(80);
    EXPECT_TRUE(loading->startButton->isVisible());
    EXPECT_EQ(user()->levelConItemList.size(), 14u);
    EXPECT_EQ(tipCount(kNetworkTip), 1);
}

TEST_F(StartLoadingTest, VideoButtonPlaysWhileTheFramesGoOn) {
    store().setBool(StartLoading::kFirstUpdateKey, true);
    answerLogin(loginReply(""), 1000);
    startLoading();
    step(10);
    // Neither tap steps the layer's count: it stood at 10, and the single step below brings it to
    // 11 while the video plays.
    clickWidget("btn_KS");
    clickWidget("btn_KS");
    std::vector<eng::VideoPlayer*> players;
    for (eng::Node* child : loading->getChildren()) {
        if (auto* player = dynamic_cast<eng::VideoPlayer*>(child)) players.push_back(player);
    }
    ASSERT_EQ(players.size(), 2u) << "each tap adds a player";
    EXPECT_EQ(players[0]->getFileName(), "kaichang.mp4");
    EXPECT_EQ(players[0]->getContentSize(), director().getVisibleSize());
    step();
    EXPECT_TRUE(players[0]->isPlaying());
    EXPECT_EQ(loading->frameCount, 11);
    // Long enough for the clip to end. The player is expected to stop by itself but remain a child
    // of the layer.
    step(270);
    EXPECT_FALSE(players[0]->isPlaying());
    EXPECT_EQ(players[0]->getParent(), loading) << "a finished player stays";
    EXPECT_FALSE(logged("missing video"));
}

}  // namespace
