// Frame counting, the scheduler and the director's frame order.
#include <atomic>
#include <thread>

#include "EngineFixture.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/Call.h"
#include "engine/actions/MoveTo.h"
#include "engine/core/Scheduler.h"
#include "engine/actions/Sequence.h"

using eng::Director;
using eng::Node;
using eng::Vec2;

namespace {

// These tests drive the director by hand with step() and check on which frame timers, updates,
// actions, tasks and scene changes take effect. The frame count starts at 0 for each test, so the
// expected numbers are absolute. One rule runs through them: work asked for between frames or
// during a frame begins with a later frame, while a scene replacement is applied as the frame
// closes.
class TimeModelTest : public EngineTest {};

// A span is rounded up to whole frames of 1/60 s, but a tiny excess from floating point must not
// cost a frame. 0.1 * 3 and 0.2f lie slightly above 0.3 and 0.2, and a bare ceiling would give 19
// and 13 instead of 18 and 12. 0.017 s is 1.02 frames, a real excess, and gives 2. Zero and
// negative spans give 0.
TEST_F(TimeModelTest, FramesForTakesTheFirstFrameAtOrPastTheSpan) {
    const struct {
        double seconds;
        int64_t frames;
    } cases[] = {
        {0.2, 12},        {0.05, 3},  {1.0 / 60, 1}, {0.0, 0},    {-1.0, 0},   {0.1 * 3, 18},
        {0.2f, 12},       {0.3f, 18}, {1.0, 60},     {0.001, 1},  {0.017, 2},  {2.5, 150},
    };
    for (const auto& c : cases) EXPECT_EQ(Director::framesFor(c.seconds), c.frames) << c.seconds;
}

TEST_F(TimeModelTest, MoveOfPointTwoSecondsEndsOnTheTwelfthFrame) {
    eng::Scene* scene = runScene();
    Node* piece = Node::create();
    scene->addChild(piece);
    piece->runAction(eng::MoveTo::create(0.2f, Vec2(120, 0)));

    director().step(11);
    // After 11 of 12 frames the move must still be short of its goal and still count as running.
    // The 12th lands on the exact target and drops the action in the same frame.
    EXPECT_LT(piece->getPositionX(), 120);
    EXPECT_EQ(piece->getNumberOfRunningActions(), 1u);
    director().step(1);
    EXPECT_EQ(piece->getPosition(), Vec2(120, 0));
    EXPECT_EQ(piece->getNumberOfRunningActions(), 0u);
}

TEST_F(TimeModelTest, ActionStartedDuringAFrameFirstTicksInTheNext) {
    eng::Scene* scene = runScene();
    Node* piece = Node::create();
    scene->addChild(piece);
    int64_t startFrame = 0;
    // A delay of 0 brings the callback on frame 1, so the move is started from inside a running
    // frame.
    piece->scheduleOnce(
        [&](float) {
            startFrame = director().getFrameCount();
            piece->runAction(eng::MoveTo::create(0.2f, Vec2(0, 60)));
        },
        0, "start");
    director().step(1);
    ASSERT_EQ(startFrame, 1);
    EXPECT_EQ(piece->getPosition(), Vec2(0, 0)) << "no tick in the frame it was started";
    // The move ticks on frames 2 to 13. After these 11 steps the count is 12 and one tick is still
    // to come.
    director().step(11);
    EXPECT_LT(piece->getPositionY(), 60);
    director().step(1);
    EXPECT_EQ(piece->getPosition(), Vec2(0, 60));
}

TEST_F(TimeModelTest, ZeroDelaysRunOnTheNextFrameNeverAtOnce) {
    eng::Scene* scene = runScene();
    Node* node = Node::create();
    scene->addChild(node);
    int timerCalls = 0, actionCalls = 0;
    float timerDt = 0;
    node->scheduleOnce(
        [&](float dt) {
            ++timerCalls;
            timerDt = dt;
        },
        0, "once");
    // An action with no duration follows the same rule as the timer with no delay: nothing is
    // called from inside scheduleOnce or runAction, and both run on frame 1.
    node->runAction(eng::Call::create([&] { ++actionCalls; }));
    EXPECT_EQ(timerCalls + actionCalls, 0);

    director().step(1);
    EXPECT_EQ(timerCalls, 1);
    EXPECT_EQ(actionCalls, 1);
    EXPECT_FLOAT_EQ(timerDt, 1.0f / 60);
    director().step(3);
    EXPECT_EQ(timerCalls, 1) << "scheduleOnce runs once";
    EXPECT_FALSE(node->isScheduled("once"));
}

TEST_F(TimeModelTest, NodeOutsideTheRunningSceneNeitherTicksNorAccumulatesTime) {
    eng::Scene* scene = runScene();
    // Held by a counted reference because the node spends part of the test without a parent, first
    // before it is added and later after removeFromParent.
    eng::RefPtr<Node> node = Node::create();
    std::vector<int64_t> calls;
    node->schedule([&](float) { calls.push_back(director().getFrameCount()); }, 0.1f, "every6");
    node->runAction(eng::MoveTo::create(0.1f, Vec2(60, 0)));
    int updates = 0;
    struct Counter : Node {
        int* n = nullptr;
        void update(float) override { ++*n; }
    };
    eng::RefPtr<Counter> counter = eng::create<Counter>();
    counter->n = &updates;
    counter->scheduleUpdate();

    director().step(20);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(node->getPosition(), Vec2(0, 0));

    scene->addChild(node.get());
    scene->addChild(counter.get());
    // Frames 21 to 25. The timer of 0.1 s needs 6 frames in the scene, so its first call comes on
    // 26, the frame on which the move of 0.1 s also arrives.
    director().step(5);
    EXPECT_TRUE(calls.empty()) << "the 20 frames outside did not count";
    director().step(1);
    EXPECT_EQ(calls, std::vector<int64_t>{26});
    EXPECT_EQ(node->getPosition(), Vec2(60, 0));
    EXPECT_EQ(updates, 6);

    // Taken out again without cleanup: paused, and it resumes where it stopped.
    node->removeFromParent(false);
    director().step(30);
    EXPECT_EQ(calls.size(), 1u);
    scene->addChild(node.get());
    // The node was out for frames 27 to 56. Six frames back in the scene bring the second call on
    // 62; had the time outside counted, it would have come sooner.
    director().step(6);
    EXPECT_EQ(calls, (std::vector<int64_t>{26, 62}));
}

TEST_F(TimeModelTest, StoppedAnimationRunsNoFrame) {
    eng::Scene* scene = runScene();
    int calls = 0;
    scene->schedule([&](float) { ++calls; }, 0, "tick");
    director().stopAnimation();
    // The result is the number of frames run, which is 0 while stopped, and the frame counter
    // stands still too.
    EXPECT_EQ(director().step(10), 0);
    EXPECT_EQ(director().getFrameCount(), 0);
    EXPECT_EQ(calls, 0);
    // With the animation stopped the condition can never come true, so runUntil must give up and
    // return false instead of waiting.
    EXPECT_FALSE(director().runUntil([&] { return calls > 0; }, 100));
    director().startAnimation();
    // The condition is tested after each frame: it holds after the third, and the frame count of 3
    // shows that no further frame ran.
    EXPECT_TRUE(director().runUntil([&] { return calls == 3; }, 100));
    EXPECT_EQ(director().getFrameCount(), 3);
}

// All updates go before all timers, whatever order they were asked for in. Within each group the
// order is that of scheduling, not of the children: c was added last but asks for updates first.
// The key "t" is used on two nodes without a clash, as keys belong to a node.
TEST_F(TimeModelTest, UpdatesRunBeforeTimersEachInTheOrderScheduled) {
    eng::Scene* scene = runScene();
    std::vector<std::string> order;
    struct Named : Node {
        std::vector<std::string>* out = nullptr;
        void update(float) override { out->push_back(getName() + ".update"); }
    };
    auto make = [&](const char* name) {
        Named* n = eng::create<Named>();
        n->setName(name);
        n->out = &order;
        scene->addChild(n);
        return n;
    };
    Named* a = make("a");
    Named* b = make("b");
    Named* c = make("c");
    a->schedule([&](float) { order.push_back("a.timer"); }, 0, "t");
    c->scheduleUpdate();
    b->schedule([&](float) { order.push_back("b.timer"); }, 0, "t");
    b->scheduleUpdate();
    c->scheduleUpdate();  // no second entry

    director().step(1);
    EXPECT_EQ(order, (std::vector<std::string>{"c.update", "b.update", "a.timer", "b.timer"}));
}

TEST_F(TimeModelTest, TimerRepeatsWithDelayAndReportsFramesSinceItsLastCall) {
    eng::Scene* scene = runScene();
    std::vector<std::pair<int64_t, float>> calls;
    // A repeat count of 2 means one call and two more. The delay of 0.05 s puts the first on frame
    // 3, and the interval of 6 frames the others on 9 and 15. The first call reports the 3 frames
    // since scheduling, not the interval.
    scene->schedule([&](float dt) { calls.emplace_back(director().getFrameCount(), dt); }, 0.1f, 2, 0.05f, "r");
    director().step(40);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].first, 3);
    EXPECT_EQ(calls[1].first, 9);
    EXPECT_EQ(calls[2].first, 15);
    EXPECT_FLOAT_EQ(calls[0].second, 3.0f / 60);
    EXPECT_FLOAT_EQ(calls[1].second, 6.0f / 60);
    EXPECT_FALSE(scene->isScheduled("r"));
}

TEST_F(TimeModelTest, CallbacksRescheduleAndUnscheduleMidFrame) {
    eng::Scene* scene = runScene();
    std::vector<std::string> seen;
    auto record = [&](const std::string& what) {
        seen.push_back(std::to_string(director().getFrameCount()) + what);
    };
    scene->schedule(
        [&](float) {
            record("x");
            if (director().getFrameCount() == 2) {
                // An existing key: new timing, count restarts now, place kept.
                scene->schedule([&](float dt) { record("y" + std::to_string(int(dt * 60 + 0.5f))); }, 0.05f, "y");
                scene->unschedule("z");  // before its turn: does not run this frame
                scene->schedule([&](float) { record("w"); }, 0, "w");  // new: first runs next frame
            }
        },
        0, "x");
    scene->schedule([&](float) { record("y"); }, 0, "y");
    scene->schedule([&](float) { record("z"); }, 0, "z");
    scene->schedule(
        [&](float) {
            record("self");
            // The callback removes itself and then goes on using its captures, so the scheduler
            // has to keep the function alive until it returns. Unlike y, the key is gone when it
            // is scheduled again, so "again" is a new entry: it first runs on frame 2 and ahead of
            // w, which was added later.
            scene->unschedule("self");
            scene->schedule([&](float) { record("again"); }, 0, "self");
        },
        0, "self");

    director().step(5);
    EXPECT_EQ(seen, (std::vector<std::string>{"1x", "1y", "1z", "1self",  //
                                              "2x", "2again",             //
                                              "3x", "3again", "3w",       //
                                              "4x", "4again", "4w",       //
                                              "5x", "5y3", "5again", "5w"}));
}

TEST_F(TimeModelTest, NodeIsKeptAliveWhileItsCallbackDropsItsLastReference) {
    eng::Scene* scene = runScene();
    bool destroyed = false;
    TrackedNode* node = TrackedNode::create(&destroyed);
    scene->addChild(node);
    // A created node is also held by the autorelease pool until a frame has run. Without this step
    // the removal below would not drop the last reference.
    director().step(1);  // drains the pool: the scene holds the only reference
    bool afterRemoval = false;
    node->scheduleOnce(
        [&](float) {
            node->removeFromParent();
            // Reads the node after its last outside reference is gone. The scheduler must hold it
            // during the call and let go afterwards, so destroyed is false here and true once the
            // step is over.
            afterRemoval = !destroyed && node->getParent() == nullptr;
        },
        0, "bye");
    director().step(1);
    EXPECT_TRUE(afterRemoval);
    EXPECT_TRUE(destroyed);
}

TEST_F(TimeModelTest, SceneReplacementIsDeferredToTheEndOfTheFrame) {
    bool oldDestroyed = false;
    // Writes entering and leaving into a list that outlives the scenes, so the test can also see
    // that a scene was never entered.
    struct Probe : eng::Scene {
        std::vector<std::string>* log = nullptr;
        void onEnter() override {
            eng::Scene::onEnter();
            log->push_back(getName() + ".enter");
        }
        void onExit() override {
            log->push_back(getName() + ".exit");
            eng::Scene::onExit();
        }
    };
    std::vector<std::string> events;
    auto makeScene = [&](const char* name) {
        Probe* s = eng::create<Probe>();
        s->setName(name);
        s->log = &events;
        return s;
    };
    Probe* first = makeScene("first");
    director().runScene(first);
    // A child of the first scene that sets the flag when it is destroyed. This shows that the old
    // scene was really released and not merely swapped out.
    TrackedNode* marker = TrackedNode::create(&oldDestroyed);
    first->addChild(marker);
    int oldTimer = 0;
    first->schedule([&](float) { ++oldTimer; }, 0, "old");
    director().step(1);
    EXPECT_EQ(oldTimer, 1);

    // Between frames: nothing changes until the next frame's end.
    Probe* second = makeScene("second");
    Probe* third = makeScene("third");
    director().replaceScene(second);
    director().replaceScene(third);  // the last request wins
    EXPECT_EQ(director().getRunningScene(), first);
    EXPECT_EQ(director().getPendingScene(), third);
    // The old scene runs this whole frame, then exits before the third enters. The second scene
    // was displaced while pending, so it has no line in the list.
    director().step(1);
    EXPECT_EQ(oldTimer, 2) << "the old scene still ran its frame";
    EXPECT_EQ(director().getRunningScene(), third);
    EXPECT_EQ(director().getPendingScene(), nullptr);
    EXPECT_TRUE(oldDestroyed) << "old scene exited, cleaned up and released";
    EXPECT_EQ(events, (std::vector<std::string>{"first.enter", "first.exit", "third.enter"}));
    director().step(3);
    EXPECT_EQ(oldTimer, 2);

    // Asked for inside a frame: applied at the end of that frame.
    third->scheduleOnce([&](float) { director().replaceScene(makeScene("fourth")); }, 0, "go");
    director().step(1);
    EXPECT_EQ(director().getRunningScene()->getName(), "fourth");
    Director::reset();  // while `events`, which the scenes write to, still exists
}

TEST_F(TimeModelTest, MainThreadTasksRunAtTheStartOfTheNextFrame) {
    eng::Scene* scene = runScene();
    std::vector<std::string> order;
    std::atomic<bool> posted{false};
    std::thread worker([&] {
        // Posted from another thread but run by step() on this one. The worker is joined before
        // the first step, so the list is never touched by two threads at once.
        director().runOnMainThread([&] {
            order.push_back("task");
            // Queued while tasks are being run, so it waits for the next frame. Running it in the
            // same pass would let a task that posts itself again hold up the frame forever.
            director().runOnMainThread([&] { order.push_back("queued by a task"); });
            // Started during the frame, so not before the next one.
            director().getRunningScene()->scheduleOnce([&](float) { order.push_back("timer of a task"); }, 0, "k");
        });
        posted = true;
    });
    worker.join();
    ASSERT_TRUE(posted);
    scene->schedule([&](float) { order.push_back("timer"); }, 0, "t");
    EXPECT_EQ(director().pendingMainThreadTasks(), 1u);
    EXPECT_TRUE(order.empty());

    director().step(1);
    EXPECT_EQ(order, (std::vector<std::string>{"task", "timer"}));
    // The second frame shows the order inside a frame: tasks first, then timers in the order
    // scheduled. "t" was scheduled before the first step and so precedes the timer the task added
    // during it.
    director().step(1);
    EXPECT_EQ(order, (std::vector<std::string>{"task", "timer", "queued by a task", "timer", "timer of a task"}));
}

TEST_F(TimeModelTest, ResetForgetsEverything) {
    eng::Scene* scene = runScene();
    scene->schedule([](float) {}, 0, "t");
    // A move of 60 frames, so it is still running after the two steps below and reset has an
    // action to drop.
    scene->runAction(eng::MoveTo::create(1, Vec2(1, 1)));
    director().runOnMainThread([] {});
    director().step(2);
    director().setDesignResolution(640, 960, eng::ResolutionPolicy::ExactFit);

    // The scene is released here, so its pointer must not be used below. The design size set above
    // must also return to the default of 750 x 1334, or one test's resolution would leak into the
    // next.
    Director::reset();
    EXPECT_EQ(director().getRunningScene(), nullptr);
    EXPECT_EQ(director().getFrameCount(), 0);
    EXPECT_EQ(director().pendingMainThreadTasks(), 0u);
    EXPECT_EQ(director().getActionManager().getNumberOfRunningActions(), 0u);
    EXPECT_EQ(director().getDesignResolution(), eng::Size(750, 1334));
    EXPECT_EQ(eng::AutoreleasePool::size(), 0u);
}

}  // namespace
