// The settings popup against the local game server: the nickname, the reminder switch, the
// head picker, the sound switches and customer service.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "Data/NotificationNames.h"
#include "Data/SaveLoadData.h"
#include "UI/PopHeadNode.h"
#include "UI/SettingMainNode.h"
#include "UI/Tips_Connection.h"
#include "engine/io/HostBridge.h"
#include "engine/media/AudioEngine.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Find.h"
#include "engine/ui/TextField.h"
#include "support/HoldingTransport.h"
#include "support/NetworkTest.h"
#include "support/NotificationRecorder.h"

namespace {

// Runs the settings popup against real local servers instead of canned replies, so a refused name
// is the server's own decision. The tests press buttons by widget name but read popup members such
// as nameField and picker directly.
class SettingsTest : public nettest::NetworkTest {
protected:
    void SetUp() override {
        NetworkTest::SetUp();
        startLocalServer(servers, [] { return kStartTime; });
        // reminders() reports whatever the host bridge has collected, so calls recorded during
        // set-up would otherwise turn up in a test's first result.
        eng::HostBridge::instance().clearCalls();
    }
    // The base fixture comes down first, while the servers are still running; stopping them
    // earlier would leave its tear-down without a server to talk to.
    void TearDown() override {
        NetworkTest::TearDown();
        for (auto& server : servers) server->stop();
    }

    // Uses EXPECT because a function that returns a value cannot use ASSERT. A failed create
    // therefore reaches the caller as null. The 0.3 seconds of frames run before any widget is
    // pressed.
    SettingMainNode* open() {
        SettingMainNode* popup = SettingMainNode::create();
        EXPECT_NE(popup, nullptr);
        if (popup) scene()->addChild(popup, 5);
        stepSeconds(0.3);
        return popup;
    }
    void press(eng::Node* popup, const char* name) { tapNode(eng::ui::find<eng::ui::Widget>(popup, name)); }
    // Empties the field first, since insertText would otherwise add to the text of an earlier
    // attempt. The tap is what attaches the keyboard input. A failed ASSERT here leaves this
    // helper, not the test that called it.
    void type(SettingMainNode* popup, const std::string& name) {
        popup->nameField->setString("");
        press(popup, "TextField_1");
        ASSERT_TRUE(popup->nameField->isAttachedWithIME());
        popup->nameField->insertText(name);
    }
    // The message showing, closed; "" for none.
    std::string takeTip() {
        // The texts are copied before the loop closes the messages. With several showing, all are
        // closed and the last one in the list is returned. The loop ends only if each tap removes
        // a message.
        const std::vector<std::string> shown = tips();
        while (!tips().empty()) clickWidget("btn_SY");
        return shown.empty() ? "" : shown.back();
    }
    void rename(SettingMainNode* popup, const std::string& name) {
        type(popup, name);
        // Wrapped in call() so that the caller can check the outcome on its next line. Tests
        // interested in the time before the answer press the button directly instead.
        call([&] { press(popup, "btn_GM"); });
    }
    // Turns the host calls since the last look into short texts, such as "cancel" or "add 300",
    // and clears them, so a second call reports only what happened in between. An "addNoticfy"
    // call without an int as third argument throws and fails the test.
    static std::vector<std::string> reminders() {
        std::vector<std::string> out;
        for (const eng::HostCall& call : eng::HostBridge::instance().calls()) {
            if (call.methodName == "cancelNotify") out.push_back("cancel");
            if (call.methodName == "addNoticfy") out.push_back("add " + std::to_string(std::get<int>(call.args.at(2))));
        }
        eng::HostBridge::instance().clearCalls();
        return out;
    }
    static std::string pictureOf(eng::Node* popup, const char* name) {
        return eng::ui::find<eng::ui::Button>(popup, name)->getNormalPicture();
    }

    std::vector<std::unique_ptr<GameServer>> servers;
};

TEST_F(SettingsTest, TheNicknameIsStoredOnlyOnceTheServerTakesIt) {
    store().remove("roleName");
    SettingMainNode* popup = open();
    // Never renamed: the field is empty, the server's login name notwithstanding.
    EXPECT_EQ(user()->roleName, "");
    EXPECT_EQ(popup->nameField->getString(), "");

    // Workers left over from the login must be finished, or the count of zero below could not be
    // put down to the empty name.
    eng::WorkerThreads::joinAll();
    press(popup, "btn_GM");
    EXPECT_EQ(eng::WorkerThreads::count(), 0u) << "an empty name sends nothing";
    EXPECT_EQ(takeTip(), "请输入昵称");

    type(popup, "Bob");
    press(popup, "btn_GM");
    // The name is in memory right after the press, but the store is checked only after the reply
    // has arrived.
    EXPECT_EQ(user()->roleName, "Bob") << "set before the answer";
    ASSERT_TRUE(waitFor([] { return NetworkManager::getInstance()->replyDone; }));
    EXPECT_EQ(store().getString("roleName"), "Bob");
    EXPECT_EQ(takeTip(), "昵称修改成功");

    // A second player asks for the same name: refused, and nothing is stored.
    store().remove("roleName");
    // Without a uid the next login makes the server create another player, while the first one
    // still holds "Bob". That is what makes the coming rename a duplicate.
    user()->uid.clear();
    call([] { requests()->send_UpdateInfo(); });
    rename(popup, "Bob");
    EXPECT_EQ(takeTip(), "昵称已被使用");
    EXPECT_FALSE(store().has("roleName"));
    // The refused name is gone from memory at once, so no save of the player keeps it.
    EXPECT_EQ(user()->roleName, "");
    popup->removeFromParent();
    open();
    EXPECT_EQ(user()->roleName, "");

    // An accepted name comes back with the next login.
    rename(open(), "Robert");
    EXPECT_EQ(takeTip(), "昵称修改成功");
    call([] { requests()->send_UpdateInfo(); });
    EXPECT_EQ(user()->roleName, "Robert");
}

// One player sends two renames before either is answered: a free name, then the taken "Beta".
// Whichever reply is handled last, store, memory and popup must end with the free name. A handler
// that simply cleared or restored the name on refusal could lose it.
TEST_F(SettingsTest, OfTwoRenamesOutAtOnceTheNameTheServerTookIsKept) {
    // Another player holds "Beta".
    const std::string own = user()->uid;
    user()->uid.clear();
    call([] { requests()->send_UpdateInfo(); });
    call([] { requests()->send_EditRoleName("Beta"); });
    ASSERT_EQ(takeTip(), "昵称修改成功");
    // Puts the first player back and logs in again, so the renames below come from someone who
    // does not own "Beta".
    user()->uid = own;
    call([] { requests()->send_UpdateInfo(); });
    // The rename of the other player stored "Beta" on this device; left there, it could pass for
    // the first player's name.
    store().remove("roleName");

    const struct {
        const char* name;
        const char* taken;
        bool refusalFirst;
    } cases[] = {{"the refusal comes first", "Alpha", true}, {"the acceptance comes first", "Gamma", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SettingMainNode* popup = open();
        testsupport::HoldingTransport* way = testsupport::HoldingTransport::install();
        way->hold("api/charactor/rename");
        // One hold() keeps back one reply. With a single hold the answer for "Alpha" waits while
        // the refusal of "Beta" passes; with two, both wait and are released together.
        if (!c.refusalFirst) way->hold("api/charactor/rename");
        type(popup, c.taken);
        press(popup, "btn_GM");
        type(popup, "Beta");
        press(popup, "btn_GM");
        if (c.refusalFirst) {
            // The refusal must have been handled before the held acceptance is let go, otherwise
            // the order this case is named for is not certain.
            ASSERT_TRUE(waitFor([&] { return !tips().empty(); }));
        }
        ASSERT_TRUE(waitFor([&] { return way->heldBodies().size() == (c.refusalFirst ? 1u : 2u); }));
        way->release();
        step(2);
        std::vector<std::string> shown = tips();
        // The two cases show their messages in opposite orders. Sorting by bytes lets one expected
        // list serve both, so that list has to be in sorted order itself.
        std::sort(shown.begin(), shown.end());
        EXPECT_EQ(shown, (std::vector<std::string>{"昵称修改成功", "昵称已被使用"}));
        takeTip();
        EXPECT_EQ(store().getString("roleName"), c.taken);
        EXPECT_EQ(user()->roleName, c.taken);
        popup->removeFromParent();
        // A fresh popup fills its field anew, so this checks the name that was kept and not the
        // text typed last, which was "Beta".
        popup = open();
        EXPECT_EQ(popup->nameField->getString(), c.taken);
        popup->removeFromParent();
        // The server took it too.
        call([] { requests()->send_UpdateInfo(); });
        EXPECT_EQ(user()->roleName, c.taken);
    }
}

TEST_F(SettingsTest, TheReminderSwitchHoldsAcrossStarts) {
    SettingMainNode* popup = open();
    EXPECT_EQ(pictureOf(popup, "btn_TS"), SettingMainNode::kReminderOn);
    press(popup, "btn_TS");
    EXPECT_FALSE(user()->isNotification);
    EXPECT_EQ(pictureOf(popup, "btn_TS"), SettingMainNode::kReminderOff);
    EXPECT_EQ(reminders(), std::vector<std::string>{"cancel"});

    // Killed without another flush: the switch was stored when it was pressed.
    restart();
    EXPECT_FALSE(user()->isNotification);
    popup = open();
    EXPECT_EQ(pictureOf(popup, "btn_TS"), SettingMainNode::kReminderOff);

    struct Case {
        int stamina;
        std::vector<std::string> reminders;
    };
    // With a maximum of 30, a stamina of 29 gives one reminder with 300 as its argument, while a
    // full 30 gives none.
    for (const Case& c : std::vector<Case>{{29, {"add 300"}}, {30, {}}}) {
        SCOPED_TRACE(c.stamina);
        // The press toggles the switch, so each round has to start from off; the round before left
        // it on.
        user()->isNotification = false;
        user()->loveNum = c.stamina;
        user()->maxLoveNum = 30;
        press(popup, "btn_TS");
        EXPECT_TRUE(user()->isNotification);
        EXPECT_EQ(reminders(), c.reminders);
    }
}

// Calls the loader directly after each change of the store. The number case uses 0, which a
// conversion to bool would read as off; expecting on shows that a value of another type is
// ignored, not converted.
TEST_F(SettingsTest, AStoredReminderSwitchThatIsNotABoolReadsAsOn) {
    struct Case {
        const char* name;
        void (*put)();
        bool on;
    };
    const std::vector<Case> cases = {
        {"off", [] { store().setBool("isNotification", false); }, false},
        {"on", [] { store().setBool("isNotification", true); }, true},
        {"a number", [] { store().setInt("isNotification", 0); }, true},
        {"a text", [] { store().setString("isNotification", "no"); }, true},
        {"missing", [] { store().remove("isNotification"); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.put();
        LoadingSaveData::getInstance()->getNotificationState();
        EXPECT_EQ(user()->isNotification, c.on);
    }
}

TEST_F(SettingsTest, AChosenHeadShowsAndIsSaved) {
    SettingMainNode* popup = open();
    ASSERT_FALSE(popup->picker->isVisible());
    press(popup, "btn_JSTX");
    ASSERT_TRUE(popup->picker->isVisible());
    // The recorder has to exist before the head is pressed, or it would miss the post.
    testsupport::NotificationRecorder posts({Notify::popHead});
    std::vector<PopHeadNode*> heads;
    for (eng::Node* child : popup->picker->getChildByName("Panel_1")->getChildren()) {
        if (auto* head = dynamic_cast<PopHeadNode*>(child)) heads.push_back(head);
    }
    // Guards the access to heads[2] below. The list follows the order of the panel's children, so
    // index 2 is the third head.
    ASSERT_EQ(heads.size(), 3u);
    EXPECT_EQ(heads[2]->getPosition(), eng::Vec2(360, 380));
    press(heads[2], "Button_1");
    ASSERT_EQ(posts.posts().size(), 1u);
    EXPECT_EQ(posts.posts()[0].text, "2");
    // The index counts from 0 and the picture names from 1, so head 2 shows picture 03.
    EXPECT_EQ(pictureOf(popup, "btn_JSTX"), "pic_touxiang03.png");
    EXPECT_FALSE(popup->picker->isVisible());
    EXPECT_EQ(user()->headportraitIndex, 2);
    restart();
    EXPECT_EQ(user()->headportraitIndex, 2);
}

TEST_F(SettingsTest, TheSwitchesStoreTheirStateAndMusicComesBack) {
    // A track must be playing first; switching the music back on is expected to resume this same
    // one.
    AudioManager::getInstance()->PlayBackgroundMusic("music01.MP3");
    SettingMainNode* popup = open();
    auto* music = eng::ui::find<eng::ui::CheckBox>(popup, "CheckBox_YY");
    auto* sound = eng::ui::find<eng::ui::CheckBox>(popup, "CheckBox_SY");
    ASSERT_TRUE(music->isSelected());
    ASSERT_TRUE(sound->isSelected());
    press(popup, "CheckBox_YY");
    // The default passed to getBool is the opposite of the expected value here and in the checks
    // below, so a key that was never stored fails the test.
    EXPECT_FALSE(store().getBool("backgroundmusic", true));
    EXPECT_FALSE(eng::AudioEngine::instance().isMusicPlaying());
    press(popup, "CheckBox_YY");
    EXPECT_TRUE(store().getBool("backgroundmusic", false));
    EXPECT_TRUE(eng::AudioEngine::instance().isMusicPlaying());
    EXPECT_EQ(eng::AudioEngine::instance().currentMusic(), "music01.MP3");
    press(popup, "CheckBox_SY");
    EXPECT_FALSE(store().getBool("GameSound", true));
    // The music was switched on again above, so this third press leaves it off, and both switches
    // are off at the restart.
    press(popup, "CheckBox_YY");
    restart();  // killed with the popup open: both switches are stored as pressed
    EXPECT_FALSE(store().getBool("backgroundmusic", true));
    EXPECT_FALSE(store().getBool("GameSound", true));
}

TEST_F(SettingsTest, CustomerServiceReplacesThePopupUntilClosed) {
    SettingMainNode* popup = open();
    // The press takes the popup out of the scene, which may hold the last reference. This one
    // keeps it alive for the getParent() check.
    eng::RefPtr<SettingMainNode> keep(popup);
    press(popup, "btn_KF");
    EXPECT_EQ(popup->getParent(), nullptr);
    // Holds references for the same reason: the customer service screen is still examined after
    // its close button has removed it from the scene.
    std::vector<eng::RefPtr<Tips_Connection>> shown;
    for (eng::Node* child : scene()->getChildren()) {
        if (auto* tips = dynamic_cast<Tips_Connection*>(child)) shown.emplace_back(tips);
    }
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0]->root->findDescendant("Text_1"), nullptr);
    press(shown[0].get(), "btn_FH");
    EXPECT_EQ(shown[0]->getParent(), nullptr);
}

}  // namespace
