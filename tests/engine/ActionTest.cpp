// Actions: frame timing of composites, end states, reverses, eases and re-entrancy.
#include <cmath>
#include <functional>

#include "EngineFixture.h"
#include "engine/actions/BezierBy.h"
#include "engine/actions/BezierTo.h"
#include "engine/actions/Call.h"
#include "engine/actions/Delay.h"
#include "engine/actions/EaseIn.h"
#include "engine/actions/EaseInOut.h"
#include "engine/actions/EaseOut.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/Hide.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/core/ProgressTimer.h"
#include "engine/actions/ProgressTo.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/RotateTo.h"
#include "engine/actions/ScaleBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Show.h"
#include "engine/actions/Spawn.h"
#include "engine/core/Sprite.h"
#include "engine/actions/TintTo.h"

using eng::Action;
using eng::Node;
using eng::Vec2;

namespace {

// Runs actions on nodes of a fresh scene and steps the director by whole frames. The engine runs
// 60 frames a second here, so 0.1 s is 6 frames and 0.05 s is 3.
class ActionTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene_ = runScene();
    }

    Node* addNode() {
        Node* node = Node::create();
        scene_->addChild(node);
        return node;
    }

    // A Call that records "label@frame".
    Action* mark(const std::string& label) {
        // The label is copied into the callback, which runs long after this method returns. The
        // frame number is read when the call fires, so a mark shows both the order and the timing.
        return eng::Call::create([this, label] {
            marks_.push_back(label + "@" + std::to_string(director().getFrameCount()));
        });
    }

    eng::Scene* scene_ = nullptr;
    std::vector<std::string> marks_;
};

using Strings = std::vector<std::string>;

// An action first ticks on the frame after runAction, so an instant one fires on frame 1. A
// composite passes leftover time on within the same frame: a mark after a 6-frame delay fires on
// frame 6, not 7, and the next round of a repeat starts on the frame that ends the previous one.
TEST_F(ActionTest, CompositesFireTheirChildrenOnWholeFrames) {
    const struct {
        const char* name;
        std::function<Action*()> build;
        Strings marks;
        int64_t doneAfter;  // frames until the node runs no action
    } cases[] = {
        {"delay then call", [&] { return eng::Sequence::create({eng::Delay::create(0.1f), mark("a")}); }, {"a@6"}, 6},
        {"call, delay, call",
         [&] { return eng::Sequence::create({mark("a"), eng::Delay::create(0.1f), mark("b")}); },
         {"a@1", "b@6"},
         6},
        {"instants only", [&] { return eng::Sequence::create({mark("a"), mark("b")}); }, {"a@1", "b@1"}, 1},
        {"zero delay", [&] { return eng::Sequence::create({eng::Delay::create(0), mark("a")}); }, {"a@1"}, 1},
        {"empty sequence", [&] { return eng::Sequence::create({}); }, {}, 1},
        {"nested",
         [&] {
             // The inner sequence starts on frame 3, where the outer delay ends, and its own 3
             // frames end on frame 6.
             return eng::Sequence::create(
                 {eng::Delay::create(0.05f), eng::Sequence::create({mark("a"), eng::Delay::create(0.05f), mark("b")})});
         },
         {"a@3", "b@6"},
         6},
        {"spawn lasts as long as its longest child",
         [&] {
             // The shorter child ends on frame 6 without ending the spawn, which runs on to frame
             // 12.
             return eng::Spawn::create({eng::Sequence::create({eng::Delay::create(0.1f), mark("a")}),
                                        eng::Sequence::create({eng::Delay::create(0.2f), mark("b")})});
         },
         {"a@6", "b@12"},
         12},
        {"repeat",
         [&] { return eng::Repeat::create(eng::Sequence::create({mark("a"), eng::Delay::create(0.1f)}), 3); },
         {"a@1", "a@6", "a@12"},
         18},
        {"repeat of an instant", [&] { return eng::Repeat::create(mark("a"), 3); }, {"a@1", "a@1", "a@1"}, 1},
        {"eased sequence: a fires once t^2 reaches one half",
         [&] {
             // The whole takes 12 frames and a sits at its middle. On frame 8 the eased time is
             // 64/144 = 0.44, on frame 9 it is 81/144 = 0.56, so a fires on 9, while b keeps the
             // last frame.
             return eng::EaseIn::create(eng::Sequence::create({eng::Delay::create(0.1f), mark("a"),
                                                               eng::Delay::create(0.1f), mark("b")}),
                                        2);
         },
         {"a@9", "b@12"},
         12},
        {"reversed sequence runs its children backwards",
         [&] { return eng::Sequence::create({mark("a"), eng::Delay::create(0.1f), mark("b")})->reverse(); },
         {"b@1", "a@6"},
         6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Resets the frame count, so that the expected marks can count from 1 in each row. The old
        // scene goes with the old director, hence the new one.
        eng::Director::reset();
        scene_ = runScene();
        marks_.clear();
        Node* node = addNode();
        node->runAction(c.build());
        // -1 stands for still running. It ends the loop at the first idle frame and fails the
        // check if the action outlasts 30 frames.
        int64_t doneAfter = -1;
        for (int64_t frame = 1; frame <= 30 && doneAfter < 0; ++frame) {
            director().step(1);
            if (node->getNumberOfRunningActions() == 0) doneAfter = frame;
        }
        EXPECT_EQ(marks_, c.marks);
        EXPECT_EQ(doneAfter, c.doneAfter);
    }
}

// Over many rounds neither frames nor distance may creep. A swing takes 12 frames there and back,
// so after 42 frames, three and a half swings, the node is at the far end again. The marks fall on
// 1 and then on each multiple of 6, the frame on which a round ends and the next begins.
TEST_F(ActionTest, RepeatForeverStartsEachRoundWhereThePreviousEnded) {
    Node* caller = addNode();
    caller->runAction(eng::RepeatForever::create(eng::Sequence::create({mark("a"), eng::Delay::create(0.1f)})));
    Node* swing = addNode();
    auto* out = eng::MoveBy::create(0.1f, Vec2(6, 0));
    swing->runAction(eng::RepeatForever::create(eng::Sequence::create({out, out->reverse()})));

    director().step(6);
    EXPECT_EQ(swing->getPosition(), Vec2(6, 0));
    director().step(6);
    EXPECT_EQ(swing->getPosition(), Vec2(0, 0));
    director().step(30);
    EXPECT_EQ(marks_, (Strings{"a@1", "a@6", "a@12", "a@18", "a@24", "a@30", "a@36", "a@42"}));
    EXPECT_EQ(caller->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(swing->getPosition(), Vec2(6, 0));
}

// The start values differ from the defaults so that relative and absolute actions give different
// results. From position 10,20, moving by 5,-5 ends at 15,15; from scale 1.5, scaling by 0.5 and 4
// ends at 0.75 and 6; from 10 degrees, turning by -30 ends at -20.
TEST_F(ActionTest, EachActionLeavesItsEndState) {
    // The third point is where the curve ends. For BezierTo it is the final position itself; for
    // BezierBy it is an offset, so 50,0 from 10,20 gives 60,20.
    const eng::BezierPath absolute{Vec2(0, 100), Vec2(100, 100), Vec2(100, 0)};
    const eng::BezierPath relative{Vec2(0, 50), Vec2(50, 50), Vec2(50, 0)};
    const struct {
        const char* name;
        std::function<Action*()> build;
        std::function<void(Node*)> check;
    } cases[] = {
        {"MoveTo", [] { return eng::MoveTo::create(0.2f, Vec2(50, 60)); },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(50, 60)); }},
        {"MoveBy", [] { return eng::MoveBy::create(0.2f, Vec2(5, -5)); },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(15, 15)); }},
        {"ScaleTo uniform", [] { return eng::ScaleTo::create(0.1f, 2); },
         [](Node* n) { EXPECT_EQ(Vec2(n->getScaleX(), n->getScaleY()), Vec2(2, 2)); }},
        {"ScaleTo per axis", [] { return eng::ScaleTo::create(0.1f, 2, 3); },
         [](Node* n) { EXPECT_EQ(Vec2(n->getScaleX(), n->getScaleY()), Vec2(2, 3)); }},
        {"ScaleBy", [] { return eng::ScaleBy::create(0.1f, 0.5f, 4); },
         [](Node* n) { EXPECT_EQ(Vec2(n->getScaleX(), n->getScaleY()), Vec2(0.75f, 6)); }},
        {"RotateTo", [] { return eng::RotateTo::create(0.1f, 90); },
         [](Node* n) { EXPECT_EQ(n->getRotation(), 90); }},
        {"RotateBy", [] { return eng::RotateBy::create(0.1f, -30); },
         [](Node* n) { EXPECT_EQ(n->getRotation(), -20); }},
        {"FadeIn", [] { return eng::FadeIn::create(0.1f); }, [](Node* n) { EXPECT_EQ(n->getOpacity(), 255); }},
        {"FadeOut", [] { return eng::FadeOut::create(0.1f); }, [](Node* n) { EXPECT_EQ(n->getOpacity(), 0); }},
        {"FadeTo", [] { return eng::FadeTo::create(0.1f, 100); }, [](Node* n) { EXPECT_EQ(n->getOpacity(), 100); }},
        {"TintTo", [] { return eng::TintTo::create(0.1f, 10, 20, 30); },
         [](Node* n) { EXPECT_EQ(n->getColor(), (eng::Color3B{10, 20, 30})); }},
        {"Hide", [] { return eng::Hide::create(); }, [](Node* n) { EXPECT_FALSE(n->isVisible()); }},
        {"Hide then Show", [] { return eng::Sequence::create({eng::Hide::create(), eng::Show::create()}); },
         [](Node* n) { EXPECT_TRUE(n->isVisible()); }},
        {"BezierTo", [&] { return eng::BezierTo::create(0.2f, absolute); },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(100, 0)); }},
        {"BezierBy", [&] { return eng::BezierBy::create(0.2f, relative); },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(60, 20)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Node* node = addNode();
        node->setPosition(10, 20);
        node->setScale(1.5f);
        node->setRotation(10);
        node->setOpacity(128);
        node->runAction(c.build());
        // 12 frames cover the longest action here, 0.2 s. Shorter ones must hold their end state
        // for the frames left over.
        director().step(12);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        c.check(node);
    }
}

// The move covers 120 in 12 frames, so the samples fall at a quarter, half and three quarters of
// the time. With rate 2, EaseIn follows t^2: 0.0625 * 120 = 7.5 at the first sample. EaseOut
// follows 1 - (1 - t)^2: 0.4375 * 120 = 52.5. EaseInOut follows 2t^2 in its first half: 0.125 *
// 120 = 15.
TEST_F(ActionTest, EasesReshapeTimeButEndOnTheSameFrame) {
    const struct {
        const char* name;
        std::function<Action*(Action*)> ease;
        float at3, at6, at9;
    } cases[] = {
        {"linear", [](Action* a) { return a; }, 30, 60, 90},
        {"EaseIn", [](Action* a) { return eng::EaseIn::create(a, 2); }, 7.5f, 30, 67.5f},
        {"EaseOut", [](Action* a) { return eng::EaseOut::create(a, 2); }, 52.5f, 90, 112.5f},
        {"EaseInOut", [](Action* a) { return eng::EaseInOut::create(a, 2); }, 15, 60, 105},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Node* node = addNode();
        node->runAction(c.ease(eng::MoveBy::create(0.2f, Vec2(120, 0))));
        director().step(3);
        EXPECT_NEAR(node->getPositionX(), c.at3, 1e-3);
        director().step(3);
        EXPECT_NEAR(node->getPositionX(), c.at6, 1e-3);
        director().step(3);
        EXPECT_NEAR(node->getPositionX(), c.at9, 1e-3);
        // Frame 11, one before the end: an ease must not finish early, however close it already is
        // to the target.
        director().step(2);
        EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
        director().step(1);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        EXPECT_NEAR(node->getPositionX(), 120, 1e-3);
    }
}

// Runs each action and then its reverse in one sequence and expects the node back where it began.
// The spawn matters most: its children last 6 and 15 frames, and the reverse must still take 15.
TEST_F(ActionTest, ReverseUndoesTheActionInTheSameTime) {
    const struct {
        const char* name;
        std::function<Action*()> build;
    } cases[] = {
        {"MoveBy", [] { return eng::MoveBy::create(0.2f, Vec2(30, -40)); }},
        {"ScaleBy", [] { return eng::ScaleBy::create(0.1f, 2, 4); }},
        {"RotateBy", [] { return eng::RotateBy::create(0.1f, 45); }},
        {"BezierBy", [] { return eng::BezierBy::create(0.3f, {Vec2(0, 50), Vec2(50, 80), Vec2(70, 10)}); }},
        {"Sequence",
         [] {
             return eng::Sequence::create({eng::MoveBy::create(0.1f, Vec2(10, 0)), eng::ScaleBy::create(0.1f, 2),
                                           eng::MoveBy::create(0.05f, Vec2(0, 7))});
         }},
        {"Spawn of unequal children",
         [] { return eng::Spawn::create({eng::MoveBy::create(0.1f, Vec2(10, 5)), eng::RotateBy::create(0.25f, 90)}); }},
        {"Repeat", [] { return eng::Repeat::create(eng::MoveBy::create(0.05f, Vec2(3, 4)), 3); }},
        {"EaseIn", [] { return eng::EaseIn::create(eng::MoveBy::create(0.2f, Vec2(40, 0)), 3); }},
        {"EaseOut", [] { return eng::EaseOut::create(eng::ScaleBy::create(0.2f, 3), 2); }},
        {"EaseInOut", [] { return eng::EaseInOut::create(eng::RotateBy::create(0.2f, 60), 2); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Node* node = addNode();
        node->setPosition(5, 5);
        Action* forward = c.build();
        // Taken before the forward action has run, so the reverse can't depend on anything learned
        // while running.
        Action* back = forward->reverse();
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->getFrames(), forward->getFrames());
        node->runAction(eng::Sequence::create({forward, back}));
        director().step(forward->getFrames());
        // Without this check, a pair of actions that both do nothing would pass the test.
        EXPECT_FALSE(node->getPosition() == Vec2(5, 5) && node->getScaleX() == 1 && node->getRotation() == 0)
            << "the forward half changed something";
        // The start state is compared with a tolerance because scaling up and down or summing
        // steps leaves small rounding errors.
        director().step(back->getFrames());
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        EXPECT_NEAR(node->getPositionX(), 5, 1e-3);
        EXPECT_NEAR(node->getPositionY(), 5, 1e-3);
        EXPECT_NEAR(node->getScaleX(), 1, 1e-5);
        EXPECT_NEAR(node->getScaleY(), 1, 1e-5);
        EXPECT_NEAR(node->getRotation(), 0, 1e-3);
    }
}

// A move to a fixed place doesn't know where it started, so its reverse is a separate action that
// goes to the same place, with a log line to say so. Callers get something they can run, not null.
TEST_F(ActionTest, ActionsWithoutANaturalReverseGiveALoggedCopy) {
    Action* move = eng::MoveTo::create(0.1f, Vec2(9, 9));
    Action* back = move->reverse();
    ASSERT_NE(back, nullptr);
    EXPECT_NE(back, move);
    EXPECT_TRUE(logged("has no reverse"));
    Node* node = addNode();
    node->runAction(back);
    director().step(6);
    EXPECT_EQ(node->getPosition(), Vec2(9, 9));
}

TEST_F(ActionTest, RemoveSelfInASequenceStopsTheRestAndFreesTheNode) {
    bool destroyed = false;
    TrackedNode* node = TrackedNode::create(&destroyed);
    scene_->addChild(node);
    director().step(1);  // the scene holds the only reference now
    node->runAction(eng::Sequence::create(
        {eng::MoveBy::create(0.1f, Vec2(6, 0)), eng::RemoveSelf::create(), mark("after removal")}));
    // Added after the first node's action, so its turn comes later in the same frame. It shows
    // that removing a node in the middle of the frame does not make the loop skip the next one.
    Node* other = addNode();
    other->runAction(eng::MoveBy::create(0.1f, Vec2(0, 6)));

    // The move ends on frame 6 and the removal follows in the same frame. The node is destroyed
    // before the step returns, so node must not be used from here on.
    director().step(6);
    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(marks_.empty());
    EXPECT_EQ(scene_->getChildrenCount(), 1u);
    EXPECT_EQ(other->getPosition(), Vec2(0, 6)) << "later actions still ticked that frame";
}

// The callback stops the sequence that is calling it and the move queued behind it. Neither may go
// on: the mark stays unfired and the move gets no tick in that frame.
TEST_F(ActionTest, CallThatStopsAllActionsOfItsNodeEndsThemAtOnce) {
    Node* node = addNode();
    node->runAction(eng::Sequence::create({eng::Call::create([&] { node->stopAllActions(); }), mark("after")}));
    node->runAction(eng::MoveBy::create(0.2f, Vec2(12, 0)));
    director().step(3);
    EXPECT_TRUE(marks_.empty());
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(node->getPosition(), Vec2(0, 0)) << "the stopped move did not tick";
}

TEST_F(ActionTest, CallThatRemovesItsNodeAndDropsTheLastReference) {
    bool destroyed = false;
    TrackedNode* node = TrackedNode::create(&destroyed);
    scene_->addChild(node);
    Node* other = addNode();
    director().step(1);
    // The node's last reference goes while its own callback is still running, so the engine must
    // cope with the node and its sequence ending in the middle of a step.
    node->runAction(eng::Sequence::create({eng::Call::create([&] { node->removeFromParent(); }), mark("after")}));
    other->runAction(eng::MoveBy::create(0.05f, Vec2(3, 0)));
    director().step(1);
    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(marks_.empty());
    // With the frame already run this makes 3, the full 0.05 s of the other node's move, so it
    // lost no tick to the removal.
    director().step(2);
    EXPECT_EQ(other->getPosition(), Vec2(3, 0));
}

// The count of 1 after the first step is the new move; the old sequence is gone. The move has not
// ticked yet, so it needs six further frames, not five, to reach 6,0.
TEST_F(ActionTest, CallThatRestartsActionsOfItsNodeStartsTheNewOnesNextFrame) {
    Node* node = addNode();
    node->runAction(eng::Sequence::create({eng::Call::create([&] {
                                               node->stopAllActions();
                                               node->runAction(eng::MoveBy::create(0.1f, Vec2(6, 0)));
                                           }),
                                           mark("after")}));
    director().step(1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(node->getPosition(), Vec2(0, 0));
    director().step(6);
    EXPECT_EQ(node->getPosition(), Vec2(6, 0));
    EXPECT_TRUE(marks_.empty());
}

// Actions take their turns in the order they were started, so a's call comes before b's first
// tick. The stop must hold within that same frame, or b would have moved by one step.
TEST_F(ActionTest, CallThatStopsAnotherNodesActionBeforeItsTurn) {
    Node* a = addNode();
    Node* b = addNode();
    a->runAction(eng::Call::create([&] { b->stopAllActions(); }));
    b->runAction(eng::MoveBy::create(0.1f, Vec2(6, 0)));
    director().step(2);
    EXPECT_EQ(b->getPosition(), Vec2(0, 0));
    EXPECT_EQ(b->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, AnActionRunsOnOneNodeAtATime) {
    Node* a = addNode();
    Node* b = addNode();
    // Held by a RefPtr because the test runs the same action again after its first run has ended,
    // when no node holds it any more.
    eng::RefPtr<Action> move = eng::MoveBy::create(0.1f, Vec2(6, 0));
    a->runAction(move.get());
    b->runAction(move.get());
    EXPECT_TRUE(logged("already running"));
    EXPECT_EQ(b->getNumberOfRunningActions(), 0u);

    // Re-running the sequence that is being stepped, from inside it, is refused too.
    logLines_.clear();
    // Declared before it is built because the callback captures the variable by reference and
    // reads it when it fires, by which time it points at the sequence itself.
    Action* again = nullptr;
    again = eng::Sequence::create({eng::Call::create([&] {
        // Stopping first takes the sequence off the node, yet it is still being stepped further up
        // the call stack. Starting it again now would reset it under its own loop, so it has to be
        // refused.
        b->stopAllActions();
        b->runAction(again);
    })});
    b->runAction(again);
    director().step(1);
    EXPECT_TRUE(logged("already running"));
    EXPECT_EQ(b->getNumberOfRunningActions(), 0u);

    // Once finished, the same action may run again.
    director().step(6);
    // Seven frames have passed since a started the move, which needs 6, so it is finished and free
    // to run on another node.
    b->runAction(move.get());
    director().step(6);
    EXPECT_EQ(b->getPosition(), Vec2(6, 0));
}

// A bad argument gives null or is left out, with a log line, and does not stop the game. Repeat
// and EaseIn refuse an endless action because both need a length to work with.
TEST_F(ActionTest, BadArgumentsAreLoggedAndIgnored) {
    Node* node = addNode();
    EXPECT_EQ(node->runAction(nullptr), nullptr);
    EXPECT_TRUE(logged("null action"));
    EXPECT_EQ(eng::RepeatForever::create(nullptr), nullptr);
    Action* endless = eng::RepeatForever::create(eng::Delay::create(1));
    EXPECT_EQ(eng::Repeat::create(endless, 2), nullptr);
    EXPECT_EQ(eng::EaseIn::create(endless, 2), nullptr);
    EXPECT_TRUE(logged("endless"));

    // Drops the earlier lines, so the checks below can be met only by what this sequence logs.
    logLines_.clear();
    // The sequence leaves out the null and the endless entry and still runs what remains, so a
    // fires on the first frame.
    node->runAction(eng::Sequence::create({nullptr, mark("a"), endless}));
    EXPECT_TRUE(logged("null action skipped"));
    EXPECT_TRUE(logged("endless action skipped"));
    director().step(1);
    EXPECT_EQ(marks_, Strings{"a@1"});
}

// The parent's count of 1 leaves out its child's two actions, and the tag lookup on the parent
// does not search the child either. Code that waits for a whole subtree has to ask each node.
TEST_F(ActionTest, RunningCountIsTheNodesOwnAndTagsFindActions) {
    Node* parent = addNode();
    Node* child = Node::create();
    parent->addChild(child);
    parent->runAction(eng::Delay::create(1));
    Action* tagged = child->runAction(eng::Delay::create(1));
    tagged->setTag(7);
    child->runAction(eng::Delay::create(1));
    EXPECT_EQ(parent->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(child->getNumberOfRunningActions(), 2u);
    EXPECT_EQ(child->getActionByTag(7), tagged);
    EXPECT_EQ(parent->getActionByTag(7), nullptr);
    // Takes away the tagged delay and leaves the untagged one running, so the count goes from 2 to
    // 1.
    child->stopActionByTag(7);
    EXPECT_EQ(child->getActionByTag(7), nullptr);
    EXPECT_EQ(child->getNumberOfRunningActions(), 1u);
    parent->stopAction(child->getActionByTag(-1));  // not its action: nothing happens
    EXPECT_EQ(child->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionTest, ProgressToDrivesAProgressTimerOnly) {
    auto* timer = eng::ProgressTimer::create(eng::Sprite::create("bar.png"));
    scene_->addChild(timer);
    timer->setPercentage(20);
    timer->runAction(eng::ProgressTo::create(0.1f, 80));
    // Starts from the timer's current 20, not from 0: halfway through the 6 frames it is at 20 +
    // 60 / 2 = 50.
    director().step(3);
    EXPECT_NEAR(timer->getPercentage(), 50, 1e-4);
    director().step(3);
    EXPECT_EQ(timer->getPercentage(), 80);

    Node* plain = addNode();
    // On a node of another kind the action logs and has no progress to drive, but it still has to
    // finish, or a sequence holding it would never move on.
    plain->runAction(eng::ProgressTo::create(0.1f, 80));
    EXPECT_TRUE(logged("not a ProgressTimer"));
    director().step(6);
    EXPECT_EQ(plain->getNumberOfRunningActions(), 0u);
}

}  // namespace
