/*
 * Drives a conversation player frame by frame and checks which line stands on each side, when the
 * next one comes and when the player leaves the scene. A conversation is stored in the user data,
 * the player is opened on the scene, and then step() moves time while touches go straight to the
 * event dispatcher. Sixty frames make a second: the first line is due at frame 36 and each later
 * step follows after 132 more. The conversation must be in place before the player opens, and the
 * panels may be read only while the player is still on the scene.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UI/RoleTalkLayer.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/TouchListener.h"
#include "engine/io/FileUtils.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "UiTest.h"

namespace {

// Serves both as the user's talkLevel and as the id of the stored conversation; the two must agree
// for the player to find its lines.
constexpr int kTalk = 7;
const eng::Vec2 kAnywhere(375, 667);

class RoleTalkTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        registerGameScreens();  // the real player over the stand-in
        user()->talkLevel = kTalk;
    }

    struct Line {
        int id;
        int side;
        int speaker;
    };
    // Conversation kTalk; line n says "line n".
    static void setTalk(const std::vector<Line>& lines) {
        UserData::ConverInfo talk;
        talk.id = kTalk;
        for (const Line& l : lines) talk.lines.push_back({l.id, l.side, l.speaker, "line " + std::to_string(l.id)});
        // Replaces the whole list, so a test that calls this again in a loop leaves no earlier
        // conversation behind.
        user()->converInfoList = {talk};
    }
    // Opened as the menu does; the test holds no reference, so only the scene keeps it.
    RoleTalkLayer* open() {
        player = dynamic_cast<RoleTalkLayer*>(ScreenFactory::instance().create("RoleTalkLayer"));
        EXPECT_NE(player, nullptr);
        if (player) scene()->addChild(player, 1000);
        return player;
    }
    // Searches the scene instead of using `player`, because that pointer dangles once the player
    // has closed and been freed.
    bool showing() const {
        for (eng::Node* child : scene()->getChildren()) {
            if (dynamic_cast<RoleTalkLayer*>(child)) return true;
        }
        return false;
    }
    // The text of each panel, "" while it is hidden.
    std::pair<std::string, std::string> shown() const {
        // A hidden panel reads as "" even if its label still holds a text. This goes through
        // `player`, so call it only while showing() is true.
        auto of = [](const RoleTalkLayer::Side& side) {
            return side.panel && side.panel->isVisible() ? side.lineText->getString() : std::string();
        };
        return {of(player->left), of(player->right)};
    }
    void press() { director().getEventDispatcher().touchBegan(0, kAnywhere); }
    void release() { director().getEventDispatcher().touchEnded(0, kAnywhere); }

    RoleTalkLayer* player = nullptr;
};

using Shown = std::pair<std::string, std::string>;

TEST_F(RoleTalkTest, LinesAdvanceByThemselvesAndThePlayerCloses) {
    setTalk({{1, 0, 0}, {2, 1, 12}, {3, 0, 2}});
    open();
    EXPECT_EQ(shown(), Shown("", ""));
    struct Beat {
        int frame;
        Shown before;
        Shown at;
    };
    // Each beat is 132 frames after the one before: 36, 36 + 132 = 168, 168 + 132 = 300.
    const Beat beats[] = {
        {36, {"", ""}, {"line 1", ""}},                      // 0.6 s
        {168, {"line 1", ""}, {"line 1", "line 2"}},         // 2.8 s: both panels stay
        {300, {"line 1", "line 2"}, {"line 3", "line 2"}},   // 5.0 s: the silent one keeps its line
    };
    int64_t now = 0;
    for (const Beat& b : beats) {
        SCOPED_TRACE(b.frame);
        // Stops one frame short of the beat, so the single step() below pins the change to the
        // exact frame: 36 - 1 - 0 = 35 steps for the first beat, 168 - 1 - 36 = 131 for the
        // second.
        step(b.frame - 1 - now);
        EXPECT_EQ(shown(), b.before);
        step();
        EXPECT_EQ(shown(), b.at);
        now = b.frame;
    }
    // The last line gets a full interval too: 300 + 132 = 432.
    step(432 - 1 - now);
    EXPECT_TRUE(showing());
    step();
    EXPECT_FALSE(showing()) << "closed at 7.2 s";
}

TEST_F(RoleTalkTest, ATapShowsTheNextLineAndAHeldFingerStopsTheAdvance) {
    setTalk({{1, 0, 0}, {2, 1, 1}, {3, 0, 2}});
    open();
    step(10);
    press();
    EXPECT_EQ(shown(), Shown("line 1", "")) << "before 0.6 s, at once";
    step(300);
    EXPECT_EQ(shown(), Shown("line 1", "")) << "held";
    release();
    step(131);
    EXPECT_EQ(shown(), Shown("line 1", ""));
    step();
    EXPECT_EQ(shown(), Shown("line 1", "line 2")) << "2.2 s after the release";
}

// A cancel ends the hold as a lift does: the system's, or a pause of the player.
TEST_F(RoleTalkTest, ACancelledTouchLetsTheLinesGoOn) {
    for (const bool byPause : {false, true}) {
        SCOPED_TRACE(byPause ? "paused" : "cancelled");
        setTalk({{1, 0, 0}, {2, 1, 1}, {3, 0, 2}});
        open();
        press();
        ASSERT_EQ(shown(), Shown("line 1", ""));
        if (byPause) {
            player->pause();
            player->resume();
        } else {
            director().getEventDispatcher().touchCancelled(0, kAnywhere);
        }
        step(132);
        EXPECT_EQ(shown(), Shown("line 1", "line 2")) << "2.2 s after the cancel";
        step(264);
        EXPECT_FALSE(showing()) << "the story ends by itself";
        // The finger lifts only now, after its touch was cancelled and the player has gone; the
        // late end must do no harm.
        release();
    }
}

TEST_F(RoleTalkTest, ATapAfterTheLastLineClosesAtOnceAndNothingReachesThePlayerAfter) {
    setTalk({{1, 0, 0}, {2, 1, 1}});
    open();
    step(168);
    ASSERT_EQ(shown(), Shown("line 1", "line 2"));
    // Below the player, a listener that would hear the touch if it got through.
    int heard = 0;
    eng::Node* beneath = eng::Node::create();
    scene()->addChild(beneath, 0);
    auto* recorder = eng::TouchListener::create();
    // The count is above zero after the increment, so the listener claims each touch it hears
    // while counting it.
    recorder->onTouchBegan = [&heard](eng::Touch*, eng::Event*) { return ++heard > 0; };
    director().getEventDispatcher().addListener(recorder, beneath);

    press();
    EXPECT_FALSE(showing());
    release();
    // Gives a timer left behind by the closed player more than two intervals in which to show
    // itself.
    step(300);
    EXPECT_FALSE(showing());
    EXPECT_EQ(heard, 0) << "the player swallowed the touch";
    press();
    release();
    EXPECT_EQ(heard, 1) << "once it is gone, touches go through";
}

TEST_F(RoleTalkTest, WithoutAConversationThePlayerClosesOnItsFirstTickOrTap) {
    user()->converInfoList.clear();
    open();
    // -1 means that no stored conversation matched the user's talkLevel.
    EXPECT_EQ(player->conversationIndex, -1);
    step(11);
    EXPECT_TRUE(showing());
    step();
    EXPECT_FALSE(showing()) << "0.2 s";

    open();
    press();
    EXPECT_FALSE(showing()) << "a tap closes it at once";
    release();
}

TEST_F(RoleTalkTest, ShortConversationsEndWhereTheirLinesDo) {
    struct Case {
        const char* name;
        std::vector<Line> lines;
        int closeFrame;
    };
    const Case cases[] = {
        {"no lines", {}, 36},
        {"line 2 missing", {{1, 0, 0}, {3, 0, 0}}, 168},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setTalk(c.lines);
        open();
        step(c.closeFrame - 1);
        EXPECT_TRUE(showing());
        step();
        EXPECT_FALSE(showing());
    }
}

TEST_F(RoleTalkTest, SpeakerCodesPickNamePortraitAndBackgrounds) {
    struct Case {
        int code;
        const char* name;
        const char* portrait;
        const char* portraitBackground;
        const char* nameBackground;
        bool logged;
    };
    // A marker picture that no speaker uses: finding it afterwards proves the player left that
    // image alone.
    const char* untouched = "untouched.png";
    const Case cases[] = {
        {3, "大K", "use_4_head.png", "pic_juqingtouxiangbg2.png", "pic_juqingtouxiangbg4.png", false},
        // 11-14 are the speakers 3-6 (code - 8) on the other backgrounds.
        {11, "大K", "use_4_head.png", "pic_juqingtouxiangbg1.png", "pic_juqingtouxiangbg3.png", false},
        {12, "巫博士", "use_5_head.png", "pic_juqingtouxiangbg1.png", "pic_juqingtouxiangbg3.png", false},
        {14, "机甲玩具", "use_7_head.png", "pic_juqingtouxiangbg1.png", "pic_juqingtouxiangbg3.png", false},
        {7, "", untouched, untouched, untouched, true},
        {15, "", untouched, untouched, untouched, true},
        {-1, "", untouched, untouched, untouched, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        setTalk({{1, 1, c.code}});
        open();
        RoleTalkLayer::Side& side = player->right;
        // Differs from the "" expected for unknown codes, so those rows show that the name is
        // cleared while the pictures stay as they were.
        side.speakerName->setString("before");
        for (eng::ui::ImageView* image : {side.portrait, side.portraitBackground, side.nameBackground}) {
            image->loadTexture(untouched);
        }
        step(36);
        EXPECT_EQ(side.lineText->getString(), "line 1");
        EXPECT_EQ(side.speakerName->getString(), c.name);
        EXPECT_EQ(side.portrait->getPicture(), c.portrait);
        EXPECT_EQ(side.portraitBackground->getPicture(), c.portraitBackground);
        EXPECT_EQ(side.nameBackground->getPicture(), c.nameBackground);
        // Compared with the flag instead of only expected true, so a known speaker that logs the
        // message fails as well.
        EXPECT_EQ(logged("speaker code " + std::to_string(c.code) + " of line 1 has no speaker"), c.logged);
        // The player is still on its only line here and has to be taken off before the next row
        // opens another.
        player->removeFromParent();
    }
}

TEST_F(RoleTalkTest, MissingScreenFilesPlayTheTimingWithoutPanels) {
    // Set after SetUp, so only what the player loads from here on fails to be found.
    eng::FileUtils::instance().setSearchPaths({"nowhere"});
    setTalk({{1, 0, 0}});
    open();
    EXPECT_TRUE(logged("RoleTalkLayer: juQing.csb missing"));
    step(36);
    EXPECT_TRUE(showing());
    step(132);
    EXPECT_FALSE(showing());
}

}  // namespace
