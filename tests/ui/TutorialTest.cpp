#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Data/NotificationNames.h"
#include "UI/NewGuideLayer.h"
#include "UI/ScreenFactory.h"
#include "engine/core/LayerColor.h"
#include "engine/core/NotificationCenter.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/TouchListener.h"
#include "engine/io/FileUtils.h"
#include "engine/media/SkeletonAnimation.h"
#include "support/NetworkTest.h"

namespace {

class TutorialTest : public nettest::NetworkTest {
protected:
    void SetUp() override {
        NetworkTest::SetUp();
        // The battle layer the overlay goes on; it counts the start posts and whether the
        // overlay was still attached at each.
        battle = eng::Layer::create();
        scene()->addChild(battle);
        eng::NotificationCenter::instance().addObserver(battle, Notify::cmd_playconditionshow, [this](eng::Ref*) {
            postFrames.push_back(director().getFrameCount());
            attachedAtPost = showing();
        });
        auto* recorder = eng::TouchListener::create();
        // The count is already 1 at the first touch, so the comparison is true and the layer
        // claims every touch it is offered.
        recorder->onTouchBegan = [this](eng::Touch*, eng::Event*) { return ++touchesBeneath > 0; };
        director().getEventDispatcher().addListener(recorder, battle);
    }

    // As the battle layer's set-up adds it, between frames.
    NewGuideLayer* open(int level) {
        // The level has to be set before the factory call, which passes only the screen's name.
        user()->setcurLevel(level);
        guide = dynamic_cast<NewGuideLayer*>(ScreenFactory::instance().create("NewGuideLayer"));
        EXPECT_NE(guide, nullptr);
        if (guide) battle->addChild(guide, 30);
        opened = director().getFrameCount();
        return guide;
    }
    // Takes a frame counted from open(), not a number of frames to run, so the calls in a test
    // must ascend: stepTo(48) after stepTo(42) runs 6 frames.
    void stepTo(int64_t frame) { step(opened + frame - director().getFrameCount()); }
    // Read through the battle layer: the test holds no reference, so a removed overlay is gone.
    bool showing() const {
        // Compares addresses without following `guide`, so it still answers once the overlay has
        // been destroyed.
        for (eng::Node* child : battle->getChildren()) {
            if (child == guide) return true;
        }
        return false;
    }
    // Gives the x of each effect in child order, so comparing with kThree checks count, places and
    // order at once. It reads through `guide`, so call it only while the overlay is attached.
    std::vector<float> effectXs() const {
        std::vector<float> xs;
        for (eng::Node* child : guide->getChildren()) {
            auto* effect = dynamic_cast<eng::SkeletonAnimation*>(child);
            if (effect && effect->getSkeletonFile() == "dangexiaochu-1.json") {
                xs.push_back(effect->getPositionX());
                EXPECT_EQ(effect->getPositionY(), 709);
                EXPECT_EQ(effect->getLocalZOrder(), 1);
            }
        }
        return xs;
    }

    eng::Layer* battle = nullptr;
    NewGuideLayer* guide = nullptr;
    int64_t opened = 0;
    // Absolute frame numbers of the director: add `opened` to an expected offset before comparing.
    std::vector<int64_t> postFrames;
    bool attachedAtPost = false;
    int touchesBeneath = 0;
};

const std::vector<float> kThree{249, 344, 439};

TEST_F(TutorialTest, LevelOneDimsSlidesInAndCyclesItsEffects) {
    open(1);
    ASSERT_NE(guide->guideRoot, nullptr);
    EXPECT_EQ(guide->guideRoot->getPosition(), eng::Vec2(0, 200));
    auto* dim = dynamic_cast<eng::LayerColor*>(guide->getChildren().front());
    ASSERT_NE(dim, nullptr);
    EXPECT_EQ(dim->getColor4B(), eng::Color4B(0, 0, 0, 100));
    EXPECT_EQ(guide->firstPanel->getPosition(), eng::Vec2(750, 0));
    EXPECT_EQ(guide->secondPanel->getPosition(), eng::Vec2(-750, 0));
    stepTo(42);  // 0.5 s wait, 0.2 s move
    // 0.7 s is 42 frames. Both panels have run 10 past their resting place here and settle back in
    // the next 6 frames.
    EXPECT_EQ(guide->firstPanel->getPosition(), eng::Vec2(-10, 0));
    EXPECT_EQ(guide->secondPanel->getPosition(), eng::Vec2(10, 0));
    stepTo(48);
    EXPECT_EQ(guide->firstPanel->getPosition(), eng::Vec2(0, 0));
    EXPECT_EQ(guide->secondPanel->getPosition(), eng::Vec2(0, 0));

    // 0.9 s, then 290/60 s: the first three at about 5.73 s, then every 6.15 s.
    stepTo(343);
    // 0.9 s is 54 frames, and 54 + 290 = 344, so nothing may show at 343.
    EXPECT_TRUE(effectXs().empty());
    stepTo(344);
    EXPECT_EQ(effectXs(), kThree);
    stepTo(400);
    EXPECT_TRUE(effectXs().empty()) << "each goes 0.05 s after its end";
    stepTo(344 + 369 - 1);
    // 6.15 s is 369 frames: the second round is due at 713, and 712 must still be empty.
    EXPECT_TRUE(effectXs().empty());
    stepTo(344 + 369);
    EXPECT_EQ(effectXs(), kThree);
    EXPECT_TRUE(postFrames.empty());
    EXPECT_EQ(touchesBeneath, 0);
}

TEST_F(TutorialTest, LevelFourPlaysItsTimelineWithoutEffects) {
    open(4);
    ASSERT_NE(guide->guideRoot, nullptr);
    EXPECT_NE(guide->guideRoot->getChildByName("Panel_2"), nullptr);
    EXPECT_EQ(guide->guideRoot->getNumberOfRunningActions(), 1u) << "its looping timeline";
    // Looking once a second is enough: level 1's effects would be on screen from 344 to at least
    // 368 and again from 713, which the looks at frames 360 and 720 would catch.
    for (int second = 1; second <= 15; ++second) {
        step(60);
        EXPECT_TRUE(effectXs().empty());
    }
    // Still exactly one action: the loop has neither run out nor stacked a second copy.
    EXPECT_EQ(guide->guideRoot->getNumberOfRunningActions(), 1u);
}

TEST_F(TutorialTest, CloseButtonPostsOnceBeforeTheRemoval) {
    open(1);
    stepTo(60);
    clickWidget("btn_SY");
    EXPECT_EQ(touchesBeneath, 0);
    // 18 frames are 0.3 s, by when the panels are back where they started, while the overlay
    // itself stays for 0.4 s.
    stepTo(60 + 18);
    EXPECT_EQ(guide->firstPanel->getPosition(), eng::Vec2(750, 0));
    EXPECT_EQ(guide->secondPanel->getPosition(), eng::Vec2(-750, 0));
    // A second tap within the 0.4 s starts the wait again.
    clickWidget("btn_SY");
    stepTo(60 + 18 + 23);
    // The first tap alone would have posted at 60 + 24 = 84. Silence up to frame 101 shows that
    // the second tap replaced that wait instead of adding another.
    EXPECT_TRUE(postFrames.empty());
    EXPECT_TRUE(showing());
    stepTo(60 + 18 + 24);
    EXPECT_EQ(postFrames, std::vector<int64_t>{opened + 60 + 18 + 24});
    EXPECT_TRUE(attachedAtPost) << "posted while still attached";
    EXPECT_FALSE(showing());
    step(600);
    EXPECT_EQ(postFrames.size(), 1u);
}

TEST_F(TutorialTest, ClosingKeepsEffectsWhoseRemovalWasPendingUntilTheOverlayGoes) {
    open(1);
    stepTo(344 + 24);  // the effects ended; their removal waits 0.05 s
    ASSERT_EQ(effectXs(), kThree);
    // Called directly, so the close falls exactly on frame 368, inside the 3 frames that the
    // effects' removal waits.
    guide->menuCallback(nullptr);
    step(10);
    // Ten frames are well past those 3, so the close must have cancelled the removal; the effects
    // now go with the overlay at frame 24.
    EXPECT_EQ(effectXs(), kThree);
    EXPECT_TRUE(showing());
    step(14);
    EXPECT_FALSE(showing());
    EXPECT_EQ(postFrames.size(), 1u);
}

TEST_F(TutorialTest, TouchesAwayFromTheButtonNeverReachTheBoard) {
    open(1);
    stepTo(60);
    for (const eng::Vec2 point : {eng::Vec2(10, 10), eng::Vec2(375, 667), eng::Vec2(740, 1320)}) tap(point);
    EXPECT_EQ(touchesBeneath, 0);
    EXPECT_TRUE(postFrames.empty());
    EXPECT_TRUE(showing());
}

TEST_F(TutorialTest, WithoutATutorialTheOverlayClosesItselfSoTheLevelStarts) {
    struct Case {
        const char* name;
        int level;
        bool filesThere;
    };
    // The order matters: the second case redirects the search paths and the loop does not put them
    // back, so a case that needs the files must come before it.
    for (const Case& c : {Case{"level 2", 2, true}, Case{"level 1, no screen file", 1, false}}) {
        SCOPED_TRACE(c.name);
        // Both cases share one SetUp and its observer, so the first case's post would otherwise be
        // counted in the second.
        postFrames.clear();
        if (!c.filesThere) eng::FileUtils::instance().setSearchPaths({"nowhere"});
        open(c.level);
        EXPECT_EQ(guide->guideRoot, nullptr);
        step(23);
        EXPECT_TRUE(postFrames.empty());
        step();
        // The same 24 frames as a close by the button, counted from the opening because no tap is
        // needed.
        EXPECT_EQ(postFrames, std::vector<int64_t>{opened + 24});
        EXPECT_FALSE(showing());
        EXPECT_TRUE(logged("NewGuideLayer: no tutorial for level " + std::to_string(c.level)));
    }
}

}  // namespace
