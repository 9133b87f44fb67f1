// Screen files: building node trees and timelines, and what bad files give.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/core/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Find.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/ScreenLoader.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"
#include "engine/ui/TextField.h"
#include "engine/ui/Timeline.h"

using eng::Color3B;
using eng::Color4B;
using eng::Node;
using eng::Size;
using eng::Vec2;
using eng::ui::Button;
using eng::ui::find;
using eng::ui::ScreenLoader;
using eng::ui::Timeline;

namespace {

using Strings = std::vector<std::string>;

// Loads screen files and checks the node trees and timelines built from them, together with the
// log lines that bad input must leave. ScreenLoader::createNode() builds the tree, find() picks a
// typed node out of it by name, and ScreenLoader::createTimeline() reads a file's animations into
// an action. Such a timeline advances only while its node runs in the scene, so TimelineTest
// attaches both before each test and measures callbacks in frames from a shared start. Tests that
// only read settings leave the tree detached; those that send touches add it to the scene first.
class ScreenLoaderTest : public UiTest {};

TEST_F(ScreenLoaderTest, PopupFileBuildsTheTreeWithItsSettings) {
    Node* root = ScreenLoader::createNode("tishi.csb");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getName(), "Scene");
    EXPECT_EQ(root->getContentSize(), Size(750, 1334));

    // find() searches the whole subtree and gives null when the name is missing or the kind
    // differs, so each result is asserted before its members are read.
    auto* panel = find<eng::ui::Layout>(root, "Panel_1");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getParent(), root);
    EXPECT_EQ(panel->getPosition(), Vec2(125, 517));
    EXPECT_EQ(panel->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(panel->getContentSize(), Size(500, 300));
    EXPECT_TRUE(panel->isTouchEnabled());
    EXPECT_EQ(panel->getBackGroundColor(), (Color3B{20, 30, 40}));
    EXPECT_EQ(panel->getBackGroundColorOpacity(), 200);

    // Two levels below the panel.
    auto* button = find<Button>(panel, "btn_SY");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getParent()->getName(), "Group");
    EXPECT_EQ(button->getTag(), 7);
    EXPECT_EQ(button->getNormalPicture(), "btn_ok.png");
    EXPECT_EQ(button->getPressedPicture(), "btn_ok_down.png");
    EXPECT_EQ(button->getDisabledPicture(), "btn_ok_off.png");
    EXPECT_EQ(button->getContentSize(), Size(120, 60));  // from the picture manifest
    EXPECT_EQ(button->getTitleText(), "OK");
    EXPECT_EQ(button->getTitleColor(), (Color3B{255, 240, 0}));
    EXPECT_EQ(button->getTitleFontName(), "font/fzcy.ttf");
    EXPECT_EQ(button->getTitleFontSize(), 30);
    EXPECT_TRUE(button->isPressedActionEnabled());
    EXPECT_TRUE(button->isTouchEnabled());

    auto* text = find<eng::ui::Text>(root, "Text_SZ_0");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), "默认提示");
    EXPECT_EQ(text->getTextColor(), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(text->getFontSize(), 28);
    EXPECT_EQ(text->getTextHorizontalAlignment(), eng::ui::Text::HAlignment::Center);
    EXPECT_EQ(text->getLocalZOrder(), 3);
    EXPECT_EQ(text->getContentSize(), Size(4 * 28 * 0.6f, 28));  // four code points

    auto* background = find<eng::ui::ImageView>(root, "Image_BG");
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->getLocalZOrder(), -1);
    EXPECT_EQ(background->getContentSize(), Size(500, 300));

    // A name of another kind: null and a line naming it.
    EXPECT_EQ(find<eng::ui::Text>(root, "btn_SY"), nullptr);
    EXPECT_TRUE(logged("\"btn_SY\" is a Button"));
    EXPECT_EQ(find<Button>(root, "nothing"), nullptr);
}

TEST_F(ScreenLoaderTest, LoadedPopupIsModalAndItsButtonClicksOnce) {
    // Sits under the popup, which is added at z 10, and records into seen_ the touches that get
    // past it.
    addCatcher(scene(), "beneath", 0, false);
    Node* root = ScreenLoader::createNode("tishi.csb");
    scene()->addChild(root, 10);
    auto* button = find<Button>(root, "btn_SY");
    std::vector<eng::Ref*> clicks;
    button->addClickEventListener([&](eng::Ref* sender) { clicks.push_back(sender); });

    // The button's centre: panel (125, 517) + group (250, 60).
    const Vec2 onButton(375, 577);
    tap(onButton);
    // One tap gives one click, and the sender is the button itself.
    EXPECT_EQ(clicks, std::vector<eng::Ref*>{button});

    // The panel covers x 125-625 and y 517-817, so this point is inside it; the button covers only
    // x 315-435 and y 547-607.
    tap({200, 800});  // on the panel, off the button
    EXPECT_EQ(clicks.size(), 1u);
    EXPECT_TRUE(seen_.empty()) << "the panel swallows what begins inside it";

    // Left of x 125, so neither panel nor button takes the touch and it reaches what lies below.
    tap({50, 50});  // outside the panel
    EXPECT_EQ(seen_, (Strings{"beneath.began", "beneath.ended"}));

    // Pressed it zooms; let go outside it returns and no click.
    events().touchBegan(0, onButton);
    EXPECT_FLOAT_EQ(button->getScale(), 1.1f);
    EXPECT_EQ(button->getCurrentPicture(), "btn_ok_down.png");
    // x 600 is past the button's right edge at 435. The touch still belongs to the button, which
    // drops its zoom before the finger is lifted.
    events().touchMoved(0, {600, 577});
    EXPECT_FLOAT_EQ(button->getScale(), 1.0f);
    events().touchEnded(0, {600, 577});
    // Still the single click from the first tap.
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(ScreenLoaderTest, ProgrammaticClickByName) {
    Node* root = ScreenLoader::createNode("tishi.csb");
    std::string clicked;
    auto* button = find<Button>(root, "btn_SY");
    // Keeps the name rather than the pointer, which shows that the sender is the very button that
    // was looked up.
    button->addClickEventListener([&](eng::Ref* sender) { clicked = static_cast<Node*>(sender)->getName(); });

    // Works on a tree that was never added to a scene: the listener runs inside the call, with no
    // touch and no frame.
    EXPECT_TRUE(find<Button>(root, "btn_SY")->performClick());
    EXPECT_EQ(clicked, "btn_SY");

    // Emptied first, so that an empty string afterwards proves the listener did not run.
    clicked.clear();
    button->setEnabled(false);
    // A disabled button reports false and leaves its listener alone.
    EXPECT_FALSE(button->performClick());
    EXPECT_EQ(clicked, "");
}

TEST_F(ScreenLoaderTest, NestedFilesComeThroughTheSearchPaths) {
    Node* root = ScreenLoader::createNode("holder.csb");
    ASSERT_NE(root, nullptr);

    // row.csb lives in "more/"; the nesting node's own settings go onto its root.
    Node* row = root->getChildByName("FileNode_2");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->getPosition(), Vec2(10, 20));
    EXPECT_EQ(row->getTag(), 5);
    // The nested file's own content hangs below that root.
    EXPECT_NE(row->getChildByName("Panel_1"), nullptr);
    // Searching from the outer root crosses into the nested tree, so callers need not know where
    // one file ends.
    auto* count = find<eng::ui::TextBMFont>(root, "fnt_TJ");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->getString(), "12");
    EXPECT_EQ(count->getFntFile(), "fonts/num.fnt");
    EXPECT_NE(find<eng::ui::ImageView>(row, "Image_TJ"), nullptr);

    // A missing nested file: logged, and an empty node keeps its place.
    Node* missing = root->getChildByName("FileNode_3");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getPosition(), Vec2(30, 40));
    EXPECT_EQ(missing->getChildrenCount(), 0u);
    EXPECT_TRUE(logged("nothere.csb"));

    // A file that nests itself is built once.
    Node* loop = ScreenLoader::createNode("loop.csb");
    ASSERT_NE(loop, nullptr);
    ASSERT_NE(loop->getChildByName("Again"), nullptr);
    // The inner reference becomes an empty node, which ends the recursion at the first repeat.
    EXPECT_EQ(loop->getChildByName("Again")->getChildrenCount(), 0u);
    EXPECT_TRUE(logged("loop.csb nests itself"));
}

TEST_F(ScreenLoaderTest, BadFilesGiveNullAndALineNamingThem) {
    struct Case {
        const char* file;
        const char* reason;
    };
    // Four ways to fail, one per file: text that does not parse, an object without a root node,
    // JSON of the wrong shape, and a file that is not there. The names and reasons all differ, so
    // one case's line cannot satisfy another's.
    for (const Case& c : {Case{"broken.csb", "not JSON"}, Case{"noroot.csb", "no root node"},
                          Case{"array.csb", "not a JSON object"}, Case{"missing.csb", "not found"}}) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(ScreenLoader::createNode(c.file), nullptr);
        EXPECT_TRUE(logged(std::string(c.file))) << "the line names the file";
        EXPECT_TRUE(logged(c.reason));
    }
    // Timelines follow the same rule as nodes: a file that cannot be read gives null.
    EXPECT_EQ(ScreenLoader::createTimeline("broken.csb"), nullptr);
    EXPECT_EQ(ScreenLoader::createTimeline("missing.csb"), nullptr);
    // Unsafe names never leave the asset tree.
    EXPECT_EQ(ScreenLoader::createNode("../ui/tishi.csb"), nullptr);
}

TEST_F(ScreenLoaderTest, UnknownKindsAndMembersAreLoggedAndSkipped) {
    Node* root = ScreenLoader::createNode("odd.csb");
    // Faults inside a node cost only that part; the file as a whole still loads.
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(logged("unknown member \"version\""));

    // An unknown kind goes with its subtree.
    EXPECT_EQ(root->findDescendant("Ghost"), nullptr);
    // The child of the unknown node must not be moved up to the parent either.
    EXPECT_EQ(root->findDescendant("Inside"), nullptr);
    EXPECT_TRUE(logged("unknown kind \"Hologram\""));

    // Bad or foreign members are skipped one by one; the rest of the node stands.
    auto* text = find<eng::ui::Text>(root, "Text_1");
    ASSERT_NE(text, nullptr);
    // A refused member leaves the default, here an empty string, while the position from the same
    // node is still applied.
    EXPECT_EQ(text->getString(), "");
    EXPECT_EQ(text->getPosition(), Vec2(5, 6));
    // The line gives the path from the root, the member and the expected type, enough to find the
    // place in the file.
    EXPECT_TRUE(logged("root/Text_1: member \"text\" skipped, it must be a text"));
    EXPECT_TRUE(logged("unknown member \"glow\""));

    Node* bare = root->getChildByName("Bare");
    ASSERT_NE(bare, nullptr);
    // The refused scale leaves the default of 1.
    EXPECT_EQ(bare->getScale(), 1);
    EXPECT_TRUE(logged("Bare: unknown member \"touchEnabled\""));  // not a widget
    EXPECT_TRUE(logged("member \"scale\" skipped"));

    // An entry that is not an object has no name to show, so the line identifies it by number.
    EXPECT_TRUE(logged("#3: a node must be an object"));
    Node* kept = root->getChildByName("Kept");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->getTag(), 9);
    // The bad value is dropped, not converted or clamped, so the node stays fully opaque.
    EXPECT_EQ(kept->getOpacity(), 255);
    EXPECT_TRUE(logged("member \"opacity\" skipped, it must be an integer 0-255"));
}

TEST_F(ScreenLoaderTest, EachKindTakesItsOwnMembers) {
    Node* root = ScreenLoader::createNode("widgets.csb");
    ASSERT_NE(root, nullptr);

    auto* sprite = find<eng::Sprite>(root, "Sprite_1");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getPicture(), "icon.png");
    EXPECT_EQ(sprite->getPosition(), Vec2(1, 2));
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0, 1));
    // The two axes are set apart from each other, which a single scale value could not show.
    EXPECT_EQ(sprite->getScaleX(), 2);
    EXPECT_EQ(sprite->getScaleY(), 3);
    EXPECT_EQ(sprite->getRotation(), 45);
    EXPECT_EQ(sprite->getOpacity(), 128);
    EXPECT_EQ(sprite->getColor(), (Color3B{10, 20, 30}));
    EXPECT_FALSE(sprite->isVisible());
    EXPECT_EQ(sprite->getLocalZOrder(), 4);
    EXPECT_EQ(sprite->getTag(), 11);

    // A given size wins over the picture's, whatever the member order.
    EXPECT_EQ(find<eng::ui::ImageView>(root, "Image_Sized")->getContentSize(), Size(10, 12));

    auto* bar = find<eng::ui::LoadingBar>(root, "LoadingBar_1");
    EXPECT_EQ(bar->getPercent(), 100);
    EXPECT_EQ(bar->getDirection(), eng::ui::LoadingBar::Direction::Right);
    EXPECT_EQ(bar->getContentSize(), Size(300, 20));

    auto* box = find<eng::ui::CheckBox>(root, "CheckBox_SY");
    EXPECT_TRUE(box->isSelected());
    EXPECT_EQ(box->getBackgroundPicture(), "box.png");
    EXPECT_EQ(box->getCrossPicture(), "tick.png");
    EXPECT_EQ(box->getContentSize(), Size(40, 40));

    auto* field = find<eng::ui::TextField>(root, "TextField_1");
    EXPECT_EQ(field->getString(), "布拉莫");  // cut to 3 code points, whatever the order
    // The mask shows one star per code point that is left after the cut, so three here.
    EXPECT_EQ(field->getDisplayedText(), "***");
    EXPECT_EQ(field->getPlaceHolder(), "昵称");
    EXPECT_EQ(field->getFontSize(), 30);

    auto* off = find<Button>(root, "btn_Off");
    // Disabling from the file also dims the button. With no disabled picture to show, it keeps the
    // normal one.
    EXPECT_FALSE(off->isEnabled());
    EXPECT_FALSE(off->isBright());
    EXPECT_EQ(off->getCurrentPicture(), "btn_ok.png");  // no disabled picture

    auto* scroll = find<eng::ui::ScrollView>(root, "ScrollView_1");
    EXPECT_EQ(scroll->getContentSize(), Size(200, 100));
    EXPECT_EQ(scroll->getInnerContainerSize(), Size(200, 400));
    EXPECT_TRUE(scroll->isBounceEnabled());
    // The view is 100 high and its content 400. With y pointing up, showing the top means shifting
    // the content by 100 - 400 = -300.
    EXPECT_EQ(scroll->getInnerContainerPosition(), Vec2(0, -300));  // showing the top
    // Looked up on the scroll view although the node really hangs in the inner container, as the
    // parent check below shows.
    Node* page = scroll->getChildByName("XuanGuan_M");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getParent(), scroll->getInnerContainer());

    auto* list = find<eng::ui::ListView>(root, "ListView_1");
    // The entry that is not a widget is left out and takes up no index.
    ASSERT_EQ(list->getItemCount(), 2u);
    EXPECT_TRUE(logged("NotAnItem: a list view item must be a widget"));
    EXPECT_EQ(list->getItem(0)->getPosition(), Vec2(20, 150));
    // The second item sits 55 lower than the first, since the list runs downwards while y grows
    // upwards.
    EXPECT_EQ(list->getItem(1)->getPosition(), Vec2(10, 95));
}

// Shares one node and the timeline from the same file, already running but not yet playing. The
// callback notes how many frames after start_ it was called.
class TimelineTest : public ScreenLoaderTest {
protected:
    // The base set-up comes first because it provides the scene. The node must be in that scene
    // before any step, or its timeline would stand still.
    void SetUp() override {
        ScreenLoaderTest::SetUp();
        node_ = ScreenLoader::createNode("anim.csb");
        scene()->addChild(node_);
        timeline_ = ScreenLoader::createTimeline("anim.csb");
        // A fatal failure here makes the framework skip the test body, so the tests can use the
        // pointer unchecked.
        ASSERT_NE(timeline_, nullptr);
        node_->runAction(timeline_);
        timeline_->setLastFrameCallback([this] { calls_.push_back(director().getFrameCount() - start_); });
        // Taken last, so that frame counts begin where the test body begins.
        start_ = director().getFrameCount();
    }

    // Both pointers are plain: the scene keeps the node alive, and the node keeps the timeline as
    // its running action.
    Node* node_ = nullptr;
    Timeline* timeline_ = nullptr;
    // Tests that begin measuring later set this again.
    int64_t start_ = 0;
    std::vector<int64_t> calls_;
};

TEST_F(TimelineTest, PlayOnceCallsBackOnTheEndFrameAndStops) {
    EXPECT_EQ(timeline_->getTotalFrames(), 60);
    ASSERT_TRUE(timeline_->play("in", false));
    // play() puts the timeline on the first frame of the animation at once, before any step.
    EXPECT_EQ(timeline_->getCurrentFrame(), 0);
    step(29);
    EXPECT_EQ(timeline_->getCurrentFrame(), 29);
    EXPECT_TRUE(calls_.empty());
    step(1);
    // "in" spans frames 0 to 30, and each step moves one frame, so the thirtieth step both reaches
    // the end and calls back.
    EXPECT_EQ(calls_, std::vector<int64_t>{30});
    EXPECT_EQ(timeline_->getCurrentFrame(), 30);
    EXPECT_FALSE(timeline_->isPlaying());
    // Well past the end: a finished play neither calls again nor moves on.
    step(40);
    EXPECT_EQ(calls_.size(), 1u);
    EXPECT_EQ(node_->getNumberOfRunningActions(), 1u) << "the timeline stays on its node";
}

TEST_F(TimelineTest, LoopingPlaysRoundAfterRound) {
    ASSERT_TRUE(timeline_->play("idle"));  // the file marks it as looping
    EXPECT_TRUE(timeline_->isLooping());
    step(95);
    // 95 steps are three rounds of 30 and 5 more. "idle" starts at frame 30, so the timeline
    // stands at 35; no frame is lost when it wraps.
    EXPECT_EQ(calls_, (std::vector<int64_t>{30, 60, 90}));
    EXPECT_EQ(timeline_->getCurrentFrame(), 35);

    // The whole timeline from frame 0: one round per 60 frames.
    calls_.clear();
    // The earlier 95 steps must not count, so the start moves to this frame.
    start_ = director().getFrameCount();
    ASSERT_TRUE(timeline_->gotoFrameAndPlay(0, true));
    step(120);
    EXPECT_EQ(calls_, (std::vector<int64_t>{60, 120}));
}

TEST_F(TimelineTest, CallbackMayStartAnotherPlay) {
    // Takes the place of the callback from the set-up.
    timeline_->setLastFrameCallback([this] {
        calls_.push_back(director().getFrameCount() - start_);
        // Only the first call starts "in"; otherwise its own end would start it again without end.
        if (calls_.size() == 1) timeline_->play("in", false);
    });
    // Looping is asked for here, so that only the callback can end it.
    ASSERT_TRUE(timeline_->play("idle", true));
    step(100);
    // The loop of "idle" ends in the callback; "in" then plays once, 30 frames.
    EXPECT_EQ(calls_, (std::vector<int64_t>{30, 60}));
    // The last frame of "in". A loop of "idle" still going would have called again at 90 and left
    // another frame here.
    EXPECT_EQ(timeline_->getCurrentFrame(), 30);
}

TEST_F(TimelineTest, APlayStartedInsideAFrameFirstMovesInTheNext) {
    // Stays -1 if the timer never fires, which the comparison below would catch.
    int64_t playedIn = -1;
    node_->scheduleOnce(
        [&](float) {
            playedIn = director().getFrameCount();
            timeline_->play("in", false);
        },
        0, "play");
    step(1);  // the timer runs before the timeline's tick in the same frame
    ASSERT_EQ(playedIn, director().getFrameCount());
    // The timeline's tick in this same frame must not advance a play that has only just begun.
    EXPECT_EQ(timeline_->getCurrentFrame(), 0);
    // Counting from the frame of the play call makes the end come at 30; a tick in that same frame
    // would make it 29.
    start_ = playedIn;
    step(29);
    EXPECT_EQ(timeline_->getCurrentFrame(), 29);
    step(1);
    EXPECT_EQ(calls_, std::vector<int64_t>{30});
}

TEST_F(TimelineTest, PauseAndAStoppedNodeHoldTheFrame) {
    // Plays only frames 10 to 50, so five steps lead to 15.
    ASSERT_TRUE(timeline_->gotoFrameAndPlay(10, 50, false));
    step(5);
    timeline_->pause();
    // Far more frames than the pause needs, so that any movement would show.
    step(20);
    EXPECT_EQ(timeline_->getCurrentFrame(), 15);
    EXPECT_FALSE(timeline_->isPlaying());
    // Continues from 15 instead of starting over at 10.
    timeline_->resume();
    step(5);
    EXPECT_EQ(timeline_->getCurrentFrame(), 20);

    // Removal drops the scene's reference; without this one the node and its timeline would be
    // destroyed.
    eng::RefPtr<Node> keep(node_);
    // Without cleanup the timeline stays on the node and merely stops with it.
    node_->removeFromParent(false);
    step(20);
    EXPECT_EQ(timeline_->getCurrentFrame(), 20);
    scene()->addChild(node_);
    // The 30 frames left from 20 to 50 bring the one and only callback.
    step(30);
    EXPECT_EQ(calls_.size(), 1u);
    EXPECT_EQ(timeline_->getCurrentFrame(), 50);
}

TEST_F(TimelineTest, BadRequestsAndBadTimelinesAreRefused) {
    EXPECT_FALSE(timeline_->play("nope", false));
    EXPECT_TRUE(logged("no animation \"nope\""));
    // The range is checked before anything plays: the start may not lie past the end, the end may
    // not lie past frame 60, and the start may not be negative.
    EXPECT_FALSE(timeline_->gotoFrameAndPlay(40, 20, false));
    EXPECT_FALSE(timeline_->gotoFrameAndPlay(0, 61, false));
    EXPECT_FALSE(timeline_->gotoFrameAndPlay(-1, true));
    // A refused request leaves the timeline idle, not half started.
    EXPECT_FALSE(timeline_->isPlaying());

    // Animations outside the frames or with unknown fields are skipped at load.
    EXPECT_NE(timeline_->findAnimation("idle"), nullptr);
    EXPECT_EQ(timeline_->findAnimation("late"), nullptr);
    EXPECT_EQ(timeline_->findAnimation("odd"), nullptr);
    // One line each for "late" and "odd", written when the set-up loaded the file; the valid
    // animations beside them survive.
    EXPECT_EQ(log().count("a timeline animation needs"), 2u);

    // A faulty frame count is worse than a faulty animation: the whole timeline is refused.
    EXPECT_EQ(ScreenLoader::createTimeline("badtimeline.csb"), nullptr);
    EXPECT_TRUE(logged("badtimeline.csb: the timeline needs \"frames\""));

    // A readable file without a timeline gives an empty one of 0 frames and a log line, not null,
    // so a caller can still run it on a node.
    Timeline* empty = ScreenLoader::createTimeline("tishi.csb");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getTotalFrames(), 0);
    EXPECT_TRUE(logged("tishi.csb has no timeline"));
}

}  // namespace
