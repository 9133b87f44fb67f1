// Holding a subtree: updates, timers, actions and media frames stop, paused frames are not
// counted, and a resumed subtree goes on where it stood.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/MoveTo.h"
#include "engine/media/SkeletonAnimation.h"
#include "support/GameTest.h"

namespace {

class Counter : public eng::Node {
public:
    static Counter* create() { return eng::create<Counter>(); }
    void update(float) override { ++updates; }
    int updates = 0;
};

class PauseTest : public testsupport::GameTest {
protected:
    std::string assetRoot() const override { return BULAMO_TEST_FIXTURES "/media"; }
};

TEST_F(PauseTest, APausedSubtreeHoldsEverythingAndResumesWhereItStood) {
    eng::Node* board = eng::Node::create();
    scene()->addChild(board);
    Counter* piece = Counter::create();
    board->addChild(piece);
    piece->scheduleUpdate();
    piece->runAction(eng::MoveTo::create(0.2f, eng::Vec2(120, 0)));
    int ticks = 0;
    board->schedule([&](float) { ++ticks; }, 0.1f, "tick");
    eng::SkeletonAnimation* figure = eng::SkeletonAnimation::create("figure.json", "figure.atlas");
    ASSERT_NE(figure, nullptr);
    board->addChild(figure);
    eng::TrackEntry* swing = figure->setAnimation(0, "action_9", false);
    ASSERT_NE(swing, nullptr);
    // A sibling outside the paused subtree is not held.
    Counter* outside = Counter::create();
    scene()->addChild(outside);
    outside->scheduleUpdate();

    step(5);
    const float x = piece->getPositionX();
    const float trackTime = swing->getTrackTime();
    EXPECT_EQ(piece->updates, 5);
    EXPECT_EQ(ticks, 0);

    board->pause();
    EXPECT_TRUE(piece->isPaused());
    // Added while paused: it starts paused.
    Counter* late = Counter::create();
    board->addChild(late);
    late->scheduleUpdate();
    step(300);
    EXPECT_EQ(piece->getPositionX(), x);
    EXPECT_EQ(piece->updates, 5);
    EXPECT_EQ(late->updates, 0);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(swing->getTrackTime(), trackTime);
    EXPECT_EQ(outside->updates, 305);

    board->resume();
    EXPECT_FALSE(late->isPaused());
    // The timer had counted 5 of its 6 frames, the move 5 of its 12.
    step(1);
    EXPECT_EQ(ticks, 1);
    step(5);
    EXPECT_LT(piece->getPositionX(), 120);
    step(1);
    EXPECT_EQ(piece->getPositionX(), 120);
    EXPECT_EQ(piece->updates, 12);
    EXPECT_EQ(late->updates, 7);
    EXPECT_NEAR(swing->getTrackTime(), trackTime + 7.0f / 60, 1e-5);
}

}  // namespace
