// The battle's pause panel on a scripted battle: the board stands still beneath it, goes on
// where it stood, and quitting or retrying leaves the battle once with nothing recorded.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "Data/HostSettings.h"
#include "Data/LoadingSaveData.h"
#include "Data/NotificationNames.h"
#include "UI/ScreenFactory.h"
#include "UI/SettingNode.h"
#include "UI/battleDownNode.h"
#include "UI/battleUpNode.h"
#include "UI/mainMenuLayer.h"
#include "board/BattleFixture.h"
#include "engine/actions/ActionManager.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/Random.h"
#include "engine/input/EventDispatcher.h"
#include "engine/io/HttpClient.h"
#include "engine/io/InProcessTransport.h"
#include "engine/io/KeyValueStore.h"
#include "engine/media/AudioEngine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Find.h"
#include "engine/ui/ScrollView.h"
#include "engine/io/HostBridge.h"
#include "support/NetworkTest.h"
#include "support/NotificationRecorder.h"

namespace {

using boardtest::BattleFixture;

// Row 0 of the plain board reads 0 1 2 3 4 0 1 2 3; three of colour 5 make the only run.
boardtest::BattleTables runBelow() {
    // Swapping (1, 2) with (0, 2) brings the third 5 up into row 0, which then starts 5 5 5, while
    // the 2 that stood there goes down to row 1.
    boardtest::BattleTables tables;
    tables.pieces = boardtest::withCell(tables.pieces, 0, 0, "5");
    tables.pieces = boardtest::withCell(tables.pieces, 0, 1, "5");
    tables.pieces = boardtest::withCell(tables.pieces, 1, 2, "5");
    return tables;
}

class PausePanelTest : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        LoadingSaveData::installHooks();
        ASSERT_TRUE(HostSettings::instance().setSalt(nettest::kSalt));
        // Each request is answered in the process with an empty success reply, so no test depends
        // on a running server.
        eng::HttpClient::instance().setTransport(std::make_unique<eng::InProcessTransport>(
            [](const eng::HttpRequest&) {
                return eng::InProcessTransport::Reply{200, R"({"error_code":0,"data":{}})", ""};
            },
            1));
        // Level 2 with its progress record, so that the battle has its top panel.
        user()->cpStateList.resize(2);
        for (int i = 0; i < 2; ++i) {
            user()->cpStateList[static_cast<size_t>(i)].level = i + 1;
            user()->cpStateList[static_cast<size_t>(i)].state = 2;
            user()->cpStateList[static_cast<size_t>(i)].step = 20;
            user()->cpStateList[static_cast<size_t>(i)].isfirst = true;  // its story was shown
        }
        // A goal no test reaches, so the battle stays in play: a level without goals has met
        // them at once and runs its bonus time.
        auto config = std::make_shared<levelConfigureItem>();
        config->level = "2";
        config->step = "20";
        config->ConditionTable = {ConditionItem{"0", "999"}};
        config->TypeTable = {"0", "1", "2", "3", "4", "5"};
        user()->curLevelConfig = config;
        for (const char* name : {"StartBattleLayer", "BalanceLayer", "balanceFailureLayer"}) {
            ScreenFactory::instance().registerScreen(name, [this, name](const ScreenArgs&) -> eng::Node* {
                made.push_back(name);
                return eng::Node::create();
            });
        }
    }

    // Where every piece is and what the layer is doing.
    std::string snapshot() const {
        // An empty cell still writes a dash, so a piece that vanishes or moves to another cell
        // changes the text even when the other pieces stay as they are.
        std::ostringstream out;
        for (const SushiSprite* piece : layer->pieces) {
            if (!piece) {
                out << "- ";
                continue;
            }
            out << piece->getImgIndex() << "@" << piece->getPositionX() << "," << piece->getPositionY() << " ";
        }
        out << "| settled " << layer->roundSettled << " phases " << layer->phasesRunning << " touch "
            << layer->touchAllowed;
        return out.str();
    }

    // Opens the panel through the battle's own button and finds it among the direct children of
    // the running scene. The pointer is not held: a caller that needs the panel after it closes
    // must wrap it in a RefPtr.
    SettingNode* pause() {
        clickWidget("btn_ZT");
        SettingNode* panel = nullptr;
        for (eng::Node* child : director().getRunningScene()->getChildren()) {
            if (auto* found = dynamic_cast<SettingNode*>(child)) panel = found;
        }
        EXPECT_NE(panel, nullptr);
        return panel;
    }
    void press(eng::Node* popup, const char* name) { tapNode(eng::ui::find<eng::ui::Widget>(popup, name)); }
    int clicks() const {
        int n = 0;
        // A matching sound adds 1 and any other adds 0, so this counts the button clicks heard so
        // far.
        for (const std::string& played : playedEffects()) n += played == "Button01.MP3";
        return n;
    }

    // The same swap on the same seed, paused for 300 frames 20 frames in or not; the board
    // 30 running frames after that point.
    std::string fallAfterSwap(bool paused) {
        // Seeding before the battle starts gives both runs the same random numbers, without which
        // two boards could differ for reasons other than the pause.
        eng::Random::instance().seed(7);
        startWaiting(runBelow());
        dragCells({1, 2}, {0, 2});
        step(20);
        const std::string before = snapshot();
        if (paused) {
            // Held, because the continue button takes the panel off the scene and its parent is
            // read afterwards.
            eng::RefPtr<SettingNode> panel(pause());
            if (!panel) return "";
            // Counted once the panel is open, so actions of its own are already included. An
            // unchanged count shows that the board's actions were neither finished nor dropped
            // during the pause.
            const size_t actions = director().getActionManager().getNumberOfRunningActions();
            step(300);
            EXPECT_EQ(snapshot(), before) << "the board moved beneath the panel";
            EXPECT_EQ(director().getActionManager().getNumberOfRunningActions(), actions);
            press(panel.get(), "btn_JX");
            EXPECT_EQ(panel->getParent(), nullptr);
        }
        step(30);
        // Guards the comparison in the test: two boards that had both stopped would be equal as
        // well.
        EXPECT_NE(snapshot(), before) << "the fall goes on";
        return snapshot();
    }

    std::vector<std::string> made;
};

// Both runs see 20 + 30 = 50 running frames after the swap; one of them also sits through 300
// paused frames. Equal snapshots mean that the pause neither lost nor added any of the fall.
TEST_F(PausePanelTest, TheBoardStandsStillUnderThePanelAndGoesOnWhereItStood) {
    const std::string unpaused = fallAfterSwap(false);
    const std::string paused = fallAfterSwap(true);
    EXPECT_EQ(paused, unpaused);
    EXPECT_TRUE(runUntil([this] { return waiting(); }));
}

// Two fingers go down before the pause, one on a piece and one on the extra-moves button, so the
// panel was not there to take them. Their later moves and releases must neither swap pieces nor
// spend the item.
TEST_F(PausePanelTest, FingersAlreadyDownDoNothingBeneathThePanel) {
    const std::string movesItem = battleDownNode::itemOfSlot(1);  // five more moves
    // Two in stock, so that the item button has something to spend and a use would show as 1.
    user()->updateItemDetailList(movesItem, 2, false);
    startWaiting(runBelow());
    auto* top = dynamic_cast<battleUpNode*>(layer->topPanel);
    ASSERT_NE(top, nullptr);
    battleDownNode* bar = nullptr;
    for (eng::Node* child : layer->getChildren()) {
        if (auto* found = dynamic_cast<battleDownNode*>(child)) bar = found;
    }
    ASSERT_NE(bar, nullptr);
    // Slot 1 again, the same slot as movesItem, so the button pressed belongs to the item whose
    // count is checked.
    auto* movesButton =
        eng::ui::find<eng::ui::Button>(bar->itemScroll->getChildByTag(battleDownNode::kRowTag + 1), "btn_TJ");
    ASSERT_NE(movesButton, nullptr);
    const eng::Size size = movesButton->getContentSize();
    // Touches are given in world coordinates, so the middle of the button is converted from its
    // own space.
    const eng::Vec2 onButton = movesButton->convertToWorldSpace(eng::Vec2(size.width / 2, size.height / 2));
    const int moves = top->stepNum;

    eng::EventDispatcher& events = director().getEventDispatcher();
    events.touchBegan(7, cellCentreOf(1, 2));  // the piece that makes the only run
    events.touchBegan(8, onButton);
    eng::RefPtr<SettingNode> panel(pause());
    ASSERT_TRUE(panel);
    // Without the pause this drag would make the run of 5s and cost a move.
    events.touchMoved(7, cellCentreOf(0, 2));
    events.touchEnded(7, cellCentreOf(0, 2));
    events.touchEnded(8, onButton);
    step(60);
    EXPECT_EQ(top->stepNum, moves) << "no swap and no extra moves beneath the panel";
    EXPECT_EQ(user()->getItemDetailByName(movesItem)->m_Num, 2);
    press(panel.get(), "btn_JX");
    // Time after the panel has closed, so that a touch merely put off until then would show too.
    step(60);
    EXPECT_TRUE(waiting());
    EXPECT_EQ(top->stepNum, moves);
}

TEST_F(PausePanelTest, TheStaminaClockRunsOnWhileTheBattleIsPaused) {
    startWaiting();
    user()->loveNum = 10;
    pause();
    // Read after the panel has opened, so the five seconds measured are all paused ones; the clock
    // gains one per second.
    const int tick = user()->loveTick;
    stepSeconds(5);
    EXPECT_EQ(user()->loveTick, tick + 5);
}

TEST_F(PausePanelTest, QuitTappedTwiceLeavesOnceWithNothingRecorded) {
    startWaiting();
    user()->loveNum = 25;
    // A copy, since the live list is what quitting might change.
    const std::vector<checkpointState> progress = user()->cpStateList;
    testsupport::NotificationRecorder over({Notify::cmd_battleover});
    SettingNode* panel = pause();
    ASSERT_NE(panel, nullptr);
    // Drops the host calls made while the battle was starting, so that the check at the end sees
    // only what quitting sent.
    eng::HostBridge::instance().clearCalls();
    press(panel, "btn_TC");
    // Pressed again with no frame between, before the scene has changed. The second press must
    // give no further post and no click sound.
    press(panel, "btn_TC");
    EXPECT_EQ(over.posts().size(), 1u);
    EXPECT_EQ(clicks(), 2) << "the pause button and the first quit only";
    step();
    // The scene changes on the next frame, so the running scene has to be fetched again; the menu
    // is its only child.
    eng::Scene* menuScene = director().getRunningScene();
    ASSERT_EQ(menuScene->getChildrenCount(), 1u);
    EXPECT_NE(dynamic_cast<mainMenuLayer*>(menuScene->getChildren()[0]), nullptr);
    // Runs 30 frames past the last build step of the menu, giving a late popup time to appear.
    step(mainMenuLayer::kLastBuildFrame + 30);
    EXPECT_TRUE(made.empty()) << "no result, defeat or level-start screen";
    EXPECT_EQ(over.posts().size(), 1u);
    EXPECT_FALSE(user()->reopenLevelDialog);
    EXPECT_EQ(user()->loveNum, 25);
    ASSERT_EQ(user()->cpStateList.size(), progress.size());
    for (size_t i = 0; i < progress.size(); ++i) {
        EXPECT_EQ(user()->cpStateList[i].state, progress[i].state);
        EXPECT_EQ(user()->cpStateList[i].score, progress[i].score);
        EXPECT_EQ(user()->cpStateList[i].starNum, progress[i].starNum);
    }
    // Neither a level result nor a lost battle may have been reported to the host.
    for (const std::string& call : bridgeCalls()) {
        EXPECT_EQ(call.find("setLevel"), std::string::npos) << call;
        EXPECT_EQ(call.find("setbattleLoseState"), std::string::npos) << call;
    }
}

// Retry goes by way of the menu: the flag set by the button outlives the scene change, and the
// menu clears it when it opens the popup.
TEST_F(PausePanelTest, RetryReopensTheLevelStartPopupOnceTheMenuIsBuilt) {
    startWaiting();
    user()->loveNum = 25;
    press(pause(), "btn_CW");
    EXPECT_TRUE(user()->reopenLevelDialog);
    step();
    step(mainMenuLayer::kLastBuildFrame);
    // The popup waits 12 frames after the last build step: nothing after 11, and the next step
    // makes it, once.
    step(11);
    EXPECT_TRUE(made.empty());
    step();
    EXPECT_EQ(made, std::vector<std::string>{"StartBattleLayer"});
    EXPECT_FALSE(user()->reopenLevelDialog);
    // The stamina paid for the battle is not handed back.
    EXPECT_EQ(user()->loveNum, 25);
}

TEST_F(PausePanelTest, MusicSwitchedOffInThePanelStaysOff) {
    // Music has to be playing first, or the check that it has stopped would prove nothing.
    AudioManager::getInstance()->PlayBackgroundMusic("music01.MP3");
    startWaiting();
    SettingNode* panel = pause();
    ASSERT_NE(panel, nullptr);
    press(panel, "CheckBox_YY");
    // Closing the panel resumes the battle, which must not start the music again.
    press(panel, "btn_JX");
    EXPECT_FALSE(eng::AudioEngine::instance().isMusicPlaying());
    eng::KeyValueStore::reset();  // killed: the next start reads the switch as pressed
    // The default passed is true, so false can only come from the stored switch.
    EXPECT_FALSE(eng::KeyValueStore::instance().getBool("backgroundmusic", true));
}

}  // namespace
