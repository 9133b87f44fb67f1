/*
 * Drives the main menu layer frame by frame and checks what it builds, shows, sends and opens. A
 * test first sets the level list and the shared user data, since the build reads both, then builds
 * the menu and acts on it through clicks, notifications or plain frames. Results are read back
 * from the scene, from the recorded screen names and from the recorded request paths. Those
 * records accumulate within a test, so tests with several cases clear them between cases. Delays
 * are pinned from both sides: nothing one frame early, the effect on the frame itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "Data/TipsLayer.h"
#include "Network/Sdk_MiDaS.h"
#include "UI/Email/E_Mail.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/TextObject.h"
#include "engine/core/WallClock.h"
#include "engine/input/EventDispatcher.h"
#include "engine/media/SkeletonAnimation.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"
#include "engine/ui/Timeline.h"
#include "UiTest.h"

namespace {

using uitest::UiTest;

// Twelve frames at 60 a second. Tests step one frame fewer and expect nothing, then step the last
// one, so a delay that grows or shrinks by a single frame fails.
constexpr int kDelayFrames = 12;  // 0.2 s

class MainMenuTest : public UiTest {
protected:
    // An empty text posts a null object, so a handler sees no difference between "no text" and
    // "empty text". Handlers that choose by text, such as the glow one, need it filled in.
    void post(const char* name, const std::string& text = "") {
        eng::NotificationCenter::instance().post(name, text.empty() ? nullptr : eng::TextObject::create(text));
    }
    // The result of performClick is dropped, so a click on a disabled button passes silently.
    // Tests that care about a refused tap call performClick themselves.
    void click(const std::string& name) { widget<eng::ui::Button>(name)->performClick(); }
};

// The layer is added and stepped by hand here because the state one frame before the end of the
// build matters: the pages exist, but the map is hidden and there is no top bar. The last frame
// must then reveal the map, attach the bars and register the observers together.
TEST_F(MainMenuTest, NothingShowsOrListensUntilTheMapIsBuilt) {
    setLevelsOpenAt(10, {10});
    menu = mainMenuLayer::create();
    scene()->addChild(menu);
    step(mainMenuLayer::kLastBuildFrame - 1);
    EXPECT_EQ(menu->builtPages, 6);
    EXPECT_FALSE(menu->mapScrollView->isVisible());
    EXPECT_EQ(menu->topBar, nullptr);
    // The notification center is shared by the whole process. Zero before and exactly one after
    // shows both that the menu registers late, when its widgets exist, and that it registers each
    // name once.
    const char* observed[] = {"DiamondAndGold", "updatePackage", "NewMailNum", "QianDaoAndBaoXiang", "popHead"};
    for (const char* name : observed) EXPECT_EQ(eng::NotificationCenter::instance().observerCount(name), 0u) << name;
    step();
    EXPECT_TRUE(menu->mapScrollView->isVisible());
    for (const char* name : observed) EXPECT_EQ(eng::NotificationCenter::instance().observerCount(name), 1u) << name;
    EXPECT_EQ(sentPaths(), std::vector<std::string>{"api/dungeon/update"}) << "the progress upload";
    // Each placeholder of the layout must receive one child, no more, and its own z order:
    // ZhuJieMian_UP2 sits at 5, below the other three at 10.
    for (const char* holder : {"ZhuJieMian_UP", "ZhuJieMian_UP1", "ZhuJieMian_UP2", "ZhuJieMian_Down"}) {
        eng::Node* placeholder = menu->menuRoot->getChildByName(holder);
        ASSERT_NE(placeholder, nullptr);
        EXPECT_EQ(placeholder->getChildrenCount(), 1u) << holder;
        EXPECT_EQ(placeholder->getLocalZOrder(), std::string(holder) == "ZhuJieMian_UP2" ? 5 : 10) << holder;
    }
    // A build step that kept running would push buildFrame past the last frame, or build the bars
    // again.
    step(60);
    EXPECT_EQ(menu->buildFrame, mainMenuLayer::kLastBuildFrame) << "the build step stopped";
}

// Stamina returns at one point per 300 s. The last change lies 1000 s back, so 25 gains 3 points
// to reach 28, and the remaining 100 s stay in loveTick as a start on the next point.
TEST_F(MainMenuTest, OfflineStaminaIsCaughtUpAndTheTopBarShowsIt) {
    user()->loveNum = 25;
    user()->loveTime = kStartTime - 1000;
    user()->goldNum = 1234;
    user()->diamondNum = 56;
    setLevels({2});
    buildMenu();
    EXPECT_EQ(user()->loveNum, 28);
    EXPECT_EQ(user()->loveTick, 100);
    EXPECT_EQ(user()->getParent(), menu) << "the stamina clock lives under the menu";
    EXPECT_EQ(eng::ui::find<eng::ui::Text>(menu->topBar, "Text_1")->getString(), "28/30");
    EXPECT_EQ(widget<eng::ui::TextBMFont>("fnt_JB")->getString(), "1234");
    EXPECT_EQ(widget<eng::ui::TextBMFont>("fnt_ZS")->getString(), "56");
    ASSERT_NE(menu->staminaTimeline, nullptr);
    EXPECT_TRUE(menu->staminaTimeline->isPaused()) << "plays only while stamina is full";
    // No notification is posted after the change, so the label and the animation have to follow
    // the user data by themselves within three frames.
    user()->loveNum = 30;
    step(3);
    EXPECT_EQ(eng::ui::find<eng::ui::Text>(menu->topBar, "Text_1")->getString(), "30/30");
    EXPECT_FALSE(menu->staminaTimeline->isPaused());
}

// The choice of picture outlives the layer: each create moves it on, and the third visit is back
// at the first picture. The layers need not enter the scene, because the picture is set during
// create.
TEST_F(MainMenuTest, BackgroundAlternatesPerVisit) {
    setLevels({2});
    std::vector<std::string> pictures;
    for (int visit = 0; visit < 3; ++visit) {
        menu = mainMenuLayer::create();
        pictures.push_back(widget<eng::ui::ImageView>("Image_BG0")->getPicture());
    }
    EXPECT_EQ(pictures, (std::vector<std::string>{"pic_xuanchuan4.png", "pic_xuanchuan5.png", "pic_xuanchuan4.png"}));
}

// Two flags in the user data tell a fresh menu to reopen a level popup: openLevelDialog for a
// replay, reopenLevelDialog for a retry. Each flag yields its own popup, so both together give
// two, but only the replay asks for the ranking. With 20 levels, curLevel 21 has no entry, so the
// replay gives neither popup nor ranking.
TEST_F(MainMenuTest, ReturnIntents) {
    struct Case {
        const char* name;
        bool open;
        bool reopen;
        int curLevel;
        // Popups expected once the delay has passed; zero also means that no ranking may be
        // announced or sent.
        size_t popups;
    };
    const Case cases[] = {
        {"replay", true, false, 3, 1},
        {"curLevel past the list", true, false, 21, 0},
        {"retry", false, true, 3, 1},
        {"both", true, true, 3, 2},
        {"none", false, false, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setLevelsOpenAt(20, {20});
        user()->openLevelDialog = c.open;
        user()->reopenLevelDialog = c.reopen;
        user()->curLevel = c.curLevel;
        buildMenu();
        step(kDelayFrames - 1);
        EXPECT_TRUE(onScene("StartBattleLayer").empty()) << "not before 0.2 s";
        // The pending ranking is counted before it is sent, so that code waiting for the menu to
        // settle does not move on during the delay.
        EXPECT_EQ(menu->requestsToCome(), c.open && c.popups > 0 ? 1 : 0) << "the ranking of the replay";
        step();
        EXPECT_EQ(menu->requestsToCome(), 0);
        const std::vector<eng::Node*> popups = onScene("StartBattleLayer");
        EXPECT_EQ(popups.size(), c.popups);
        const std::vector<std::string> paths = sentPaths();
        const bool ranked = std::count(paths.begin(), paths.end(), "api/dungeon/score_rank_info") == 1;
        EXPECT_EQ(ranked, c.open && c.popups > 0) << "the ranking goes with the replay only";
        // The request log carries over between cases. Left in place, the ranking of the replay
        // would be counted in the retry case as well.
        forgetRequests();
        for (eng::Node* popup : popups) EXPECT_EQ(popup->getLocalZOrder(), 1);
        // The menu consumes the retry flag itself, while the replay flag stays as it was set, even
        // in the case where no popup opened.
        EXPECT_FALSE(user()->reopenLevelDialog);
        EXPECT_EQ(user()->openLevelDialog, c.open) << "the popup clears it, not the menu";
        // Popups hang on the scene and not on the menu, so both have to go before the next case
        // counts them.
        for (eng::Node* popup : popups) popup->removeFromParent();
        menu->removeFromParent();
    }
}

// Level 3 has a story entry and its state at index 2 is set to isfirst false. The replay then ends
// at the story: talkLevel becomes 3 and no level popup follows, even after 30 frames, well past
// the delay of 12.
TEST_F(MainMenuTest, AnUnshownStoryOfTheReplayedLevelOnlyRecordsItsLevel) {
    setLevelsOpenAt(20, {20});
    user()->cpStateList[2].isfirst = false;
    user()->converInfoList.push_back(UserData::ConverInfo{});
    user()->converInfoList.back().id = 3;
    user()->openLevelDialog = true;
    user()->curLevel = 3;
    buildMenu();
    step(30);
    EXPECT_TRUE(onScene("StartBattleLayer").empty());
    EXPECT_EQ(user()->talkLevel, 3);
}

// The state at index 19 belongs to level 20, the one the map is open at, so the build itself
// starts a story. The replay and the retry must both be held back, not dropped, until the player
// node is gone.
TEST_F(MainMenuTest, LevelStartWaitsUntilTheStoryTheBuildStartedHasPlayed) {
    setLevelsOpenAt(20, {20});
    user()->cpStateList[19].isfirst = false;
    user()->openLevelDialog = true;
    user()->reopenLevelDialog = true;
    user()->curLevel = 3;
    buildMenu();
    ASSERT_TRUE(menu->talkPlayer);
    // Two seconds is ten times the normal delay, so the popups are missing because of the story
    // and not because of the timing.
    step(120);
    EXPECT_TRUE(onScene("StartBattleLayer").empty()) << "held back while the story plays";
    menu->talkPlayer->removeFromParent();
    // The delay starts over when the story ends: twelve frames after the removal nothing is open
    // yet, and the thirteenth opens both popups.
    step(kDelayFrames);
    EXPECT_TRUE(onScene("StartBattleLayer").empty());
    step();
    EXPECT_EQ(onScene("StartBattleLayer").size(), 2u);
}

// The glow and the hidden button belong to the build and appear at once; only the calendar request
// waits for the story, again until the thirteenth frame after its removal.
TEST_F(MainMenuTest, AFirstStartAsksForTheCalendarOnlyOnceTheStoryHasPlayed) {
    user()->showSign = true;
    setLevels({2});
    user()->cpStateList[0].isfirst = false;
    buildMenu();
    ASSERT_TRUE(menu->talkPlayer);
    EXPECT_NE(menu->checkInGlow, nullptr) << "the glow shows at once";
    EXPECT_EQ(widget<eng::ui::Button>("btn_QD")->getOpacity(), 0);
    // Counts only this path, because the progress upload of the build stands in the same log.
    const auto asked = [this] {
        const std::vector<std::string> paths = sentPaths();
        return std::count(paths.begin(), paths.end(), "api/sign/info");
    };
    step(120);
    EXPECT_EQ(asked(), 0) << "the calendar would cover the story";
    // Coming all the while, so the host's walk waits for it.
    EXPECT_EQ(menu->requestsToCome(), 1);
    menu->talkPlayer->removeFromParent();
    step(kDelayFrames);
    EXPECT_EQ(asked(), 0);
    EXPECT_EQ(menu->requestsToCome(), 1);
    step();
    EXPECT_EQ(asked(), 1);
    EXPECT_EQ(menu->requestsToCome(), 0);
}

// A click is traced from the button's name to the screen name handed to the factory, and on to the
// node on the scene with its z order and tag.
TEST_F(MainMenuTest, ClickTableOpensEachScreenByNameWithItsOrderAndTag) {
    setLevels({2});
    buildMenu();
    struct Case {
        const char* button;
        const char* screen;
        int z;
        int tag;
    };
    const Case cases[] = {
        {"btn_JS", "leadingCharacterLayer", 1, 1000},
        {"btn_SZ", "SettingMainNode", 5, -1},
        {"btn_BB", "backpackLayer", 1, -1},
        {"btn_TL", "purchasePowLayer", 1, 1007},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        made.clear();
        click(c.button);
        EXPECT_EQ(made, std::vector<std::string>{c.screen});
        const std::vector<eng::Node*> shown = onScene(c.screen);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0]->getLocalZOrder(), c.z);
        EXPECT_EQ(shown[0]->getTag(), c.tag);
    }
    // The gift package has a branch but no widget of its name.
    eng::Node* gift = eng::Node::create();
    // The handler chooses its branch by the name of the node it is given, so a bare node carrying
    // the name is enough to reach it.
    gift->setName("btn_PB");
    made.clear();
    menu->MMLClickBack(gift);
    EXPECT_EQ(made, std::vector<std::string>{"limitedPackage"});

    made.clear();
    // These two buttons open no screen, and the two clicks together leave a single tip.
    click("btn_HY");
    click("btn_XX");
    EXPECT_TRUE(made.empty());
    ASSERT_EQ(tips().size(), 1u);
    EXPECT_EQ(tips()[0], "敬请期待");

    struct Tab {
        const char* button;
        int tab;
    };
    for (const Tab& t : {Tab{"btn_SD", 1}, Tab{"btn_JB", 3}, Tab{"btn_ZS", 4}}) {
        // Reset for each button, so that a tab left by the previous click cannot pass for the new
        // one.
        user()->storeTab = 0;
        made.clear();
        click(t.button);
        EXPECT_EQ(user()->storeTab, t.tab) << t.button;
        EXPECT_EQ(made, std::vector<std::string>{"StoreInterface"}) << t.button;
        // The store is taken down each time, so that the next button opens its own and index 0 is
        // that one.
        onScene("StoreInterface")[0]->removeFromParent();
    }

    // Buttons whose reply opens the screen.
    struct Request {
        const char* button;
        const char* path;
    };
    for (const Request& r : {Request{"btn_BX", "api/box/info"}, Request{"btn_QD", "api/sign/info"},
                             Request{"btn_YJ", "api/mail/info"}}) {
        forgetRequests();
        click(r.button);
        EXPECT_EQ(sentPaths(), std::vector<std::string>{r.path}) << r.button;
    }
    // The sum is 4 screens, 1 gift package, 2 buttons without a screen, 3 store tabs and 3
    // requests. The gift package was called without a button, so the sound comes from the handler
    // itself. A click added above changes this number.
    EXPECT_EQ(playedEffects().size(), 13u) << "every click plays the sound";
}

// With the factory emptied after the build, a click finds no maker for its screen. The menu must
// survive that and leave a log line with the screen's name.
TEST_F(MainMenuTest, AnUnregisteredScreenIsALogLine) {
    setLevels({2});
    buildMenu();
    ScreenFactory::reset();
    click("btn_JS");
    EXPECT_TRUE(logged("screen not built yet: leadingCharacterLayer"));
}

// The hold lasts 120 frames, two seconds: the button is still disabled after 119 and enabled on
// the next one. It prevents a second request while the first may be under way.
TEST_F(MainMenuTest, ChestCheckInAndMailButtonsComeBackAfterTwoSeconds) {
    setLevels({2});
    buildMenu();
    for (const char* name : {"btn_BX", "btn_QD", "btn_YJ"}) {
        SCOPED_TRACE(name);
        auto* button = widget<eng::ui::Button>(name);
        click(name);
        EXPECT_FALSE(button->isEnabled());
        EXPECT_FALSE(button->performClick()) << "a second tap is ignored";
        step(119);
        EXPECT_FALSE(button->isEnabled());
        step();
        EXPECT_TRUE(button->isEnabled());
    }
}

TEST_F(MainMenuTest, AMailListWithTheMailboxShowingRefillsIt) {
    setLevels({2});
    buildMenu();
    // Each list names its turn; slower than the button's hold, so a later tap sends another.
    std::atomic<int> lists{0};
    // The lambda refers to the local counter, so the counter has to outlive the last answer.
    // Requests for other paths get an empty object and do not advance the count.
    answerInProcess(
        [&](const eng::HttpRequest& request) {
            if (!request.url.ends_with("api/mail/info")) return eng::InProcessTransport::Reply{200, "{}", ""};
            const std::string title = "list " + std::to_string(++lists);
            return eng::InProcessTransport::Reply{
                200,
                R"({"error_code":0,"data":{"new_mails":[],"old_mails":[{"sender":"s","title":")" + title +
                    R"(","content":"c","create_time":"t","type":"1","award":{"gold":1}}]}})",
                ""};
        },
        150);
    click("btn_YJ");
    handedOver();
    // Past the two-second hold, so the button accepts the second tap.
    stepSeconds(2.2);
    click("btn_YJ");
    handedOver();
    step(160);
    ASSERT_EQ(lists, 2);
    // Two answers must leave one mailbox and one mail. The title "list 2" shows that the second
    // list replaced the first; appending would give two entries, and a second mailbox would be
    // counted among the scene's children.
    size_t mailboxes = 0;
    for (eng::Node* child : scene()->getChildren()) mailboxes += dynamic_cast<E_Mail*>(child) ? 1 : 0;
    EXPECT_EQ(mailboxes, 1u);
    ASSERT_EQ(user()->emailList.size(), 1u);
    EXPECT_EQ(user()->emailList[0].title, "list 2");
}

// The notification carries no number: the badge reads newMailNum from the user data when told to.
// DiamondAndGold refreshes the badge too, which the last step shows with 7.
TEST_F(MainMenuTest, MailBadgeFollowsTheCount) {
    user()->newMailNum = 0;
    setLevels({2});
    buildMenu();
    auto* image = widget<eng::ui::ImageView>("Image_YJ");
    auto* text = widget<eng::ui::Text>("Text_YJ");
    EXPECT_FALSE(image->isVisible());
    EXPECT_FALSE(text->isVisible());
    user()->newMailNum = 3;
    post("NewMailNum");
    EXPECT_TRUE(image->isVisible());
    EXPECT_EQ(text->getString(), "3");
    user()->newMailNum = 0;
    post("NewMailNum");
    EXPECT_FALSE(text->isVisible());
    user()->newMailNum = 7;
    post("DiamondAndGold");
    EXPECT_TRUE(text->isVisible());
    EXPECT_EQ(text->getString(), "7");
}

// While a glow is shown its button stays in place at opacity 0, and it returns to 255 when the
// glow goes. The text of the notification picks which pair is updated, and the flag in the user
// data decides whether its glow is on or off.
TEST_F(MainMenuTest, CheckInAndChestGlows) {
    user()->showSign = true;
    setLevels({2});
    buildMenu();
    auto* checkIn = widget<eng::ui::Button>("btn_QD");
    ASSERT_NE(menu->checkInGlow, nullptr);
    ASSERT_NE(menu->checkInLabelEffect, nullptr);
    EXPECT_EQ(checkIn->getOpacity(), 0);
    EXPECT_EQ(menu->checkInGlow->getParent(), menu->topBar2);
    EXPECT_EQ(menu->checkInGlow->getPosition(), checkIn->getPosition() + eng::Vec2(65, 70));
    // After eleven frames the log holds only the progress upload; the twelfth adds the calendar
    // request.
    step(kDelayFrames - 1);
    EXPECT_EQ(sentPaths().size(), 1u);
    step();
    EXPECT_EQ(sentPaths().back(), "api/sign/info") << "the calendar is asked for after 0.2 s";

    post("QianDaoAndBaoXiang", "qiandao");
    EXPECT_NE(menu->checkInGlow, nullptr) << "still signable";
    user()->showSign = false;
    post("QianDaoAndBaoXiang", "qiandao");
    EXPECT_EQ(menu->checkInGlow, nullptr);
    EXPECT_EQ(menu->checkInLabelEffect, nullptr);
    EXPECT_EQ(checkIn->getOpacity(), 255);

    auto* chest = widget<eng::ui::Button>("btn_BX");
    user()->canOpenBox = true;
    post("QianDaoAndBaoXiang", "baoxiang");
    ASSERT_NE(menu->chestGlow, nullptr);
    // Keeping the pointer lets the next post show that the same node stays, not just that some
    // glow exists.
    eng::SkeletonAnimation* glow = menu->chestGlow;
    post("QianDaoAndBaoXiang", "baoxiang");
    EXPECT_EQ(menu->chestGlow, glow) << "not made twice";
    EXPECT_EQ(chest->getOpacity(), 0);
    post("QianDaoAndBaoXiang", "other");
    EXPECT_NE(menu->chestGlow, nullptr);
    user()->canOpenBox = false;
    post("QianDaoAndBaoXiang", "baoxiang");
    EXPECT_EQ(menu->chestGlow, nullptr);
    EXPECT_EQ(menu->chestLabelEffect, nullptr);
    EXPECT_EQ(chest->getOpacity(), 255);
}

// Without key items the build clears a chest flag left from before and sends nothing but the
// progress upload. With keys it schedules a refresh half a second later, carrying the counts read
// during the build.
TEST_F(MainMenuTest, NoKeysClearsTheChestFlagAndKeysAskTheServerWithTheCountsOfTheBuild) {
    user()->canOpenBox = true;
    setLevels({2});
    buildMenu();
    EXPECT_FALSE(user()->canOpenBox);
    step(60);
    EXPECT_EQ(sentPaths(), std::vector<std::string>{"api/dungeon/update"});
    menu->removeFromParent();

    user()->updateItemDetailList("item_16", 2, false);
    user()->updateItemDetailList("item_17", 1, false);
    forgetRequests();
    buildMenu();
    // Changed after the build and before the send. If the request read the count late, the body
    // would say 9 where 2 is expected.
    user()->getItemDetailByName("item_16")->m_Num = 9;  // counts taken at the build
    step(29);
    EXPECT_EQ(sentPaths().size(), 1u) << "not before 0.5 s";
    EXPECT_EQ(menu->requestsToCome(), 1);
    step();
    EXPECT_EQ(menu->requestsToCome(), 0);
    handedOver();
    const std::vector<nettest::RequestLog::Seen> seen = requestsSeen.seen();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NE(seen[1].url.find("api/charactor/refresh"), std::string::npos);
    // The body is URL encoded: %22 is a quote and %3A a colon, so this looks for "goldkey_num":1.
    // The one item_17 is the gold key and the two item_16 are the silver ones. Entry 0 of the log
    // is the progress upload.
    EXPECT_NE(seen[1].body.find("%22goldkey_num%22%3A1"), std::string::npos) << seen[1].body;
    EXPECT_NE(seen[1].body.find("%22silverkey_num%22%3A2"), std::string::npos) << seen[1].body;
}

TEST_F(MainMenuTest, BackKeyAsksForTheExitDialog) {
    setLevels({2});
    buildMenu();
    eng::EventDispatcher& keys = director().getEventDispatcher();
    // Code 4 is not the engine's value for Back, so it must not reach the host; only KeyCode::Back
    // does.
    keys.keyReleased(static_cast<eng::KeyCode>(4));
    EXPECT_TRUE(bridgeCalls().empty());
    keys.keyReleased(eng::KeyCode::Back);
    EXPECT_EQ(bridgeCalls(), std::vector<std::string>{std::string(Sdk_MiDaS::kHostActivity) + ".exitSdk"});
}

}  // namespace
