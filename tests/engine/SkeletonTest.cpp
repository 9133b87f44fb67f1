// Skeletal animations on the fixed-step clock: tracks, queueing, listeners and bad files.
#include "engine/media/SkeletonAnimation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/Call.h"
#include "engine/actions/Delay.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/Sequence.h"
#include "support/GameTest.h"

using eng::SkeletonAnimation;
using eng::TrackEntry;

namespace {

// Each test plays the animations of figure.json frame by frame and compares the listener calls, as
// text lines, with the exact frames they should come on. The expected numbers rest on 60 frames a
// second: action_5 and animation last 0.5 s, or 30 frames, and action_9 loops after 1 s with its
// step event at 0.25 s. Changing a duration or an event time in the fixture shifts nearly every
// list below.
class SkeletonTest : public testsupport::GameTest {
protected:
    std::string assetRoot() const override { return BULAMO_TEST_FIXTURES "/media"; }

    void SetUp() override {
        GameTest::SetUp();
        // Notes count frames from here, so the numbers in the tests hold whatever the frame
        // counter read when the test began.
        start_ = director().getFrameCount();
    }

    // A figure in the running scene whose skeleton listeners write "<frame> <what> <animation>".
    SkeletonAnimation* figure() {
        // The raw pointer is good while the scene holds the node. Tests that remove the node must
        // not use it afterwards.
        SkeletonAnimation* skeleton = SkeletonAnimation::create("figure.json", "figure.atlas");
        EXPECT_NE(skeleton, nullptr);
        scene()->addChild(skeleton);
        // Makes one listener per kind of call. The inner lambda copies the pointer what, which is
        // fine because string literals outlive every listener.
        const auto note = [this](const char* what) {
            return [this, what](TrackEntry* e) { record(std::string(what) + " " + e->getAnimationName()); };
        };
        skeleton->setStartListener(note("start"));
        skeleton->setInterruptListener(note("interrupt"));
        skeleton->setCompleteListener(note("complete"));
        skeleton->setEndListener(note("end"));
        skeleton->setEventListener([this](TrackEntry* e, const std::string& event) {
            record("event " + e->getAnimationName() + " " + event);
        });
        return skeleton;
    }

    // Notes are appended in call order, so a comparison of the whole list also checks the order of
    // calls within one frame.
    void record(const std::string& what) {
        notes_.push_back(std::to_string(director().getFrameCount() - start_) + " " + what);
    }

    int64_t start_ = 0;
    std::vector<std::string> notes_;
};

using Notes = std::vector<std::string>;

TEST_F(SkeletonTest, CreateReadsTheAnimationsAndScalesTheSetUpPose) {
    SkeletonAnimation* skeleton = SkeletonAnimation::create("figure.json", "figure.atlas", 0.5f);
    ASSERT_NE(skeleton, nullptr);
    // The names are compared in sequence, and the expected order is not alphabetical.
    EXPECT_EQ(skeleton->getAnimationNames(), (std::vector<std::string>{"action_9", "action_4", "action_5", "animation"}));
    // The scale applies to the set-up size as well: at 0.5 a figure of 120 x 180 reports 60 x 90.
    EXPECT_EQ(skeleton->getContentSize(), eng::Size(60, 90));
    EXPECT_EQ(skeleton->getBlendFunc(), eng::BlendFunc::normal());
    EXPECT_EQ(skeleton->getCurrent(0), nullptr);
    EXPECT_TRUE(skeleton->isInSetupPose());

    skeleton->setBlendFunc(eng::BlendFunc::additive());
    EXPECT_EQ(skeleton->getBlendFunc(), eng::BlendFunc::additive());

    // A skeleton without a set-up size is 0 x 0.
    SkeletonAnimation* plain = SkeletonAnimation::create("lonely.json", "figure.atlas");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getContentSize(), eng::Size(0, 0));
}

TEST_F(SkeletonTest, MissingOrMalformedFilesGiveNullAndALogLineNamingTheFile) {
    // Each case breaks one thing. Its name is also the base name of both files, so finding it in
    // the log line shows that the message tells which file is at fault.
    const struct {
        const char* name;
        const char* json;  // null: no file at all
        // False leaves the atlas unwritten. Where it is written, its content is just the word
        // "atlas", so these cases turn on the file being there and on the JSON.
        bool atlas;
        const char* logPart;
    } cases[] = {
        {"nojson", nullptr, true, "missing skeleton file"},
        {"noatlas", R"({"animations": {}})", false, "missing skeleton atlas"},
        {"notjson", "{animations", true, "bad skeleton"},
        {"array", "[]", true, "not an object"},
        {"noanimations", R"({"skeleton": {"width": 1, "height": 1}})", true, "no \"animations\""},
        {"noduration", R"({"animations": {"a": {}}})", true, "needs a duration"},
        {"negative", R"({"animations": {"a": {"duration": -1}}})", true, "needs a duration"},
        {"lateevent", R"({"animations": {"a": {"duration": 1, "events": [{"name": "x", "time": 1.5}]}}})", true,
         "event"},
        {"namelessevent", R"({"animations": {"a": {"duration": 1, "events": [{"time": 0.5}]}}})", true, "event"},
        {"eventsobject", R"({"animations": {"a": {"duration": 1, "events": {}}}})", true, "not a list"},
        {"twice", R"({"animations": {"a": {"duration": 1}, "a": {"duration": 2}}})", true, "appears twice"},
        {"badsize", R"({"skeleton": {"width": -3, "height": 1}, "animations": {}})", true, "width and a height"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string json = writableDir() / (std::string(c.name) + ".json");
        const std::string atlas = writableDir() / (std::string(c.name) + ".atlas");
        if (c.json) writableDir().write(std::string(c.name) + ".json", c.json);
        if (c.atlas) writableDir().write(std::string(c.name) + ".atlas", "atlas");
        // Counted before the call so that a failure is held to exactly one new log line. A second,
        // follow-up message would fail the case as much as silence would.
        const size_t before = log().lines().size();
        EXPECT_EQ(SkeletonAnimation::create(json, atlas), nullptr);
        ASSERT_EQ(log().lines().size(), before + 1);
        const std::string& line = log().lines().back();
        EXPECT_NE(line.find(c.logPart), std::string::npos) << line;
        EXPECT_NE(line.find(c.name), std::string::npos) << line;
    }
    // Both files are good here, as other tests load them, so the null can come from nothing but
    // the scale of 0.
    EXPECT_EQ(SkeletonAnimation::create("figure.json", "figure.atlas", 0), nullptr);
    EXPECT_TRUE(logged("bad scale"));
}

// Frame 1 moves the entry to 1/60 s, which passes time 0 and so fires swing right after start.
// losthp at 0.5 s is reached when 30/60 s have been played, on frame 30 and not a frame earlier.
TEST_F(SkeletonTest, AnEventAtHalfASecondFiresOnFrame30AndStartAndTimeZeroEventsOnFrame1) {
    SkeletonAnimation* skeleton = figure();
    TrackEntry* entry = skeleton->setAnimation(0, "action_4", false);
    ASSERT_NE(entry, nullptr);
    std::vector<std::string> entryEvents;
    // An entry can have a listener of its own next to the skeleton's. Both lists get swing and
    // losthp, so neither listener replaces the other.
    entry->setEventListener([&](TrackEntry*, const std::string& event) { entryEvents.push_back(event); });
    EXPECT_TRUE(notes_.empty()) << "nothing is called from inside setAnimation";

    step(29);
    EXPECT_EQ(notes_, (Notes{"1 start action_4", "1 event action_4 swing"}));
    step(1);
    EXPECT_EQ(notes_.back(), "30 event action_4 losthp");
    EXPECT_FLOAT_EQ(entry->getTrackTime(), 0.5f);
    EXPECT_EQ(entryEvents, (std::vector<std::string>{"swing", "losthp"}));
    EXPECT_FALSE(skeleton->isInSetupPose());
}

// Three ways for an entry to leave the track, told apart by their calls: played out gives complete
// and end, replaced or cleared while playing gives interrupt alone, and replaced after its end
// gives nothing more.
TEST_F(SkeletonTest, EndComesWhenAOnceEntryReachesItsEndButNotWhenItIsInterruptedOrCleared) {
    SkeletonAnimation* skeleton = figure();
    TrackEntry* played = skeleton->setAnimation(0, "action_5", false);
    int entryEnds = 0;
    played->setEndListener([&](TrackEntry*) { ++entryEnds; });
    // Ten frames past the end at frame 30, to show that complete and end are not repeated while
    // the ended entry stays current.
    step(40);
    EXPECT_EQ(notes_, (Notes{"1 start action_5", "30 complete action_5", "30 end action_5"}));
    EXPECT_EQ(entryEnds, 1);
    // An ended entry stays current, holding its last pose, and says nothing more.
    EXPECT_EQ(skeleton->getCurrent(0), played);
    EXPECT_TRUE(played->hasEnded());

    // Replaced half-way: interrupted, told at the start of the next frame; no complete, no end.
    notes_.clear();
    // The entry replaced here has already ended, so frame 41 brings a start with no interrupt
    // before it.
    skeleton->setAnimation(0, "action_5", false);
    step(15);
    // Set after frame 55, with 15 of the 30 frames played. The list is still unchanged right after
    // this call, and both calls come on frame 56, the interrupt ahead of the start.
    skeleton->setAnimation(0, "action_9", true);
    EXPECT_EQ(notes_, (Notes{"41 start action_5"}));
    step(1);
    EXPECT_EQ(notes_, (Notes{"41 start action_5", "56 interrupt action_5", "56 start action_9"}));

    // Cleared: the looping entry is interrupted; an ended one replaced later is not.
    notes_.clear();
    // The track is empty at once, but the interrupt waits for the next frame, 57. The 99 frames
    // after that stay silent.
    skeleton->clearTrack(0);
    EXPECT_EQ(skeleton->getCurrent(0), nullptr);
    step(100);
    EXPECT_EQ(notes_, (Notes{"57 interrupt action_9"}));

    notes_.clear();
    skeleton->setAnimation(0, "animation", false);
    // Starts on frame 157 and ends on 186, since the starting frame already plays 1/60 s: 157 +
    // 29. The swap after frame 191 therefore meets an ended entry.
    step(35);
    skeleton->setAnimation(0, "action_9", true);
    step(1);
    EXPECT_EQ(notes_, (Notes{"157 start animation", "186 complete animation", "186 end animation",
                             "192 start action_9"}));
}

TEST_F(SkeletonTest, ALoopingEntryCompletesEachLoopAndFiresItsEventsOncePerPass) {
    SkeletonAnimation* skeleton = figure();
    skeleton->setAnimation(0, "action_9", true);
    // Three passes of 60 frames. The event at 0.25 s falls 15 frames into each pass, on 15, 75 and
    // 135, and a looping entry completes on each pass but is never told end.
    step(180);
    EXPECT_EQ(notes_, (Notes{"1 start action_9", "15 event action_9 step", "60 complete action_9",
                             "75 event action_9 step", "120 complete action_9", "135 event action_9 step",
                             "180 complete action_9"}));
}

// The expected start is the end of the pass in progress plus the delay in frames. A loop of 60
// frames queued on after frame 70 is in its second pass, so the successor starts on 120; queued
// after frame 20 with 0.25 s it starts on 60 + 15 = 75.
TEST_F(SkeletonTest, AQueuedEntryStartsAtTheEndOfTheLoopInProgressPlusItsDelay) {
    const struct {
        const char* first;
        bool loop;
        int queueAfterFrames;
        float delay;
        int expectedStart;
    } cases[] = {
        {"action_5", false, 0, 0, 30},    // a once entry: right at its end
        {"action_5", false, 0, -2, 30},   // a negative delay changes nothing
        {"action_5", false, 0, 0.5f, 60}, // half a second after its end
        {"action_5", false, 40, 0, 41},   // queued after it ended: at once
        {"action_9", true, 20, 0, 60},    // a looping entry: the end of the loop in progress
        {"action_9", true, 70, 0, 120},
        {"action_9", true, 20, 0.25f, 75},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " queued after " + std::to_string(c.queueAfterFrames));
        // Takes the last case's figure out of the scene, as it would go on writing notes into this
        // case's list. Resetting start_ below makes each case count from frame 0 again.
        eng::Director::instance().getRunningScene()->removeAllChildren();
        notes_.clear();
        start_ = director().getFrameCount();
        SkeletonAnimation* skeleton = figure();
        // Must come before addAnimation, since the queued entry is asked for its mix duration
        // straight after being queued.
        skeleton->setMix(c.first, "animation", 0.1f);
        skeleton->setAnimation(0, c.first, c.loop);
        step(c.queueAfterFrames);
        TrackEntry* queued = skeleton->addAnimation(0, "animation", false, c.delay);
        ASSERT_NE(queued, nullptr);
        EXPECT_FLOAT_EQ(queued->getMixDuration(), 0.1f);
        // Stops one frame short of the expected start, so the two checks pin the change to a
        // single frame. For the entry queued after frame 40 this steps 0 frames and shows that
        // even an ended entry is not replaced inside addAnimation.
        step(c.expectedStart - c.queueAfterFrames - 1);
        EXPECT_NE(skeleton->getCurrent(0), queued);
        step(1);
        EXPECT_EQ(skeleton->getCurrent(0), queued);
        EXPECT_EQ(notes_.back(), std::to_string(c.expectedStart) + " start animation");
    }
}

// A queued entry starts at time 0 on the frame its predecessor finishes, so action_9 runs from 30
// to 90 and animation from 90 to 120. A loop has no end of its own: it completes its pass and is
// then interrupted, where the once entry before it gets end.
TEST_F(SkeletonTest, ALoopLeftForItsSuccessorCompletesThenIsInterrupted) {
    SkeletonAnimation* skeleton = figure();
    skeleton->setAnimation(0, "action_5", false);
    TrackEntry* idle = skeleton->addAnimation(0, "action_9", true);
    skeleton->addAnimation(0, "animation", false);
    // The first entry is current as soon as it is set, and its successor can be reached through it
    // before any frame has run.
    EXPECT_EQ(skeleton->getCurrent(0)->getNext(), idle);
    step(120);
    EXPECT_EQ(notes_, (Notes{"1 start action_5", "30 complete action_5", "30 end action_5", "30 start action_9",
                             "45 event action_9 step", "90 complete action_9", "90 interrupt action_9",
                             "90 start animation", "120 complete animation", "120 end animation"}));
}

// With nothing to wait for, the entry becomes current at once but holds back its start: 0.25 s is
// 15 frames, and its 30 frames of play then end on 45.
TEST_F(SkeletonTest, AnEntryAddedToAnEmptyTrackWaitsItsDelay) {
    SkeletonAnimation* skeleton = figure();
    TrackEntry* entry = skeleton->addAnimation(1, "action_5", false, 0.25f);
    EXPECT_EQ(skeleton->getCurrent(1), entry);
    step(45);
    EXPECT_EQ(notes_, (Notes{"15 start action_5", "45 complete action_5", "45 end action_5"}));
}

TEST_F(SkeletonTest, TheTimeScaleSpeedsUpSlowsDownOrStopsTheClock) {
    SkeletonAnimation* skeleton = figure();
    skeleton->setTimeScale(2);
    skeleton->setAnimation(0, "action_4", false);
    // At scale 2 each frame plays 2/60 s, so the event at 0.5 s comes on frame 15 instead of 30.
    step(15);
    EXPECT_EQ(notes_.back(), "15 event action_4 losthp");

    // Stopped: nothing moves.
    skeleton->setTimeScale(0);
    step(100);
    EXPECT_EQ(notes_.back(), "15 event action_4 losthp");
    EXPECT_FLOAT_EQ(skeleton->getCurrent(0)->getTrackTime(), 0.5f);

    // A negative scale is refused.
    skeleton->setTimeScale(-1);
    EXPECT_TRUE(logged("time scale -1 ignored"));
    // The refused value leaves the earlier scale of 0 in force; it is neither clamped nor reset to
    // 1.
    EXPECT_EQ(skeleton->getTimeScale(), 0);

    // Many loops in one frame: each pass completes and fires its event.
    notes_.clear();
    skeleton->setTimeScale(150);  // 2.5 s a frame
    skeleton->setAnimation(0, "action_9", true);
    // Frame 116 plays from 0 to 2.5 s, passing step at 0.25, 1.25 and 2.25 and the loop ends at 1
    // and 2. Frame 117 plays on to 5 s, passing the ends at 3, 4 and 5 with step at 3.25 and 4.25
    // between them. The calls must come in order of time, not grouped by kind.
    step(2);
    EXPECT_EQ(notes_, (Notes{"116 interrupt action_4", "116 start action_9", "116 event action_9 step",
                             "116 complete action_9", "116 event action_9 step", "116 complete action_9",
                             "116 event action_9 step", "117 complete action_9", "117 event action_9 step",
                             "117 complete action_9", "117 event action_9 step", "117 complete action_9"}));
}

TEST_F(SkeletonTest, AListenerMayRemoveItsNodeOrSetTheNextAnimation) {
    // The usual effect: removed from its parent by its end listener, the last reference going.
    SkeletonAnimation* effect = SkeletonAnimation::create("figure.json", "figure.atlas");
    scene()->addChild(effect);
    int ends = 0;
    effect->setAnimation(0, "animation", false)->setEndListener([&](TrackEntry* entry) {
        ++ends;
        effect->removeFromParent();
        // Read after the node has left its parent: the entry handed to a listener must stay valid
        // until the listener returns, even if the listener gives up the node.
        EXPECT_EQ(entry->getAnimationName(), "animation");
    });
    step(60);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(scene()->getChildrenCount(), 0u);

    // Removed at its event: nothing more is told, the frame's work stops there.
    SkeletonAnimation* figureNode = figure();
    figureNode->setAnimation(0, "action_4", false);
    // Replaces the listener set by figure(), which is why the notes read "61 swing" and not "61
    // event action_4 swing".
    figureNode->setEventListener([&](TrackEntry*, const std::string& event) {
        record(event);
        if (event == "losthp") figureNode->removeFromParent();
    });
    step(90);
    EXPECT_EQ(notes_, (Notes{"61 start action_4", "61 swing", "90 losthp"}));

    // A complete listener that sets the next animation: it starts on the next frame.
    notes_.clear();
    SkeletonAnimation* chained = figure();
    chained->setCompleteListener([&](TrackEntry* entry) {
        record("complete " + entry->getAnimationName());
        // The name check matters: without it the completion of animation would set animation
        // again, and the chain would never stop. The end of action_5 is still told on frame 180,
        // after this listener has set its successor.
        if (entry->getAnimationName() == "action_5") chained->setAnimation(0, "animation", false);
    });
    chained->setAnimation(0, "action_5", false);
    step(70);
    EXPECT_EQ(notes_, (Notes{"151 start action_5", "180 complete action_5", "180 end action_5",
                             "181 start animation", "210 complete animation", "210 end animation"}));
}

TEST_F(SkeletonTest, AChangeMadeInsideAFrameTakesEffectInTheNext) {
    SkeletonAnimation* skeleton = figure();
    skeleton->setAnimation(0, "action_9", true);
    step(10);
    // A task runs at the start of frame 11: the swap is told, and played, from frame 12.
    director().runOnMainThread([skeleton] { skeleton->setAnimation(0, "action_5", false); });
    // A listener of track 0 starting track 1, which comes later in the same frame.
    skeleton->setEndListener([&](TrackEntry* entry) {
        record("end " + entry->getAnimationName());
        skeleton->setAnimation(1, "animation", false);
    });
    step(32);
    EXPECT_EQ(notes_, (Notes{"1 start action_9", "12 interrupt action_9", "12 start action_5",
                             "41 complete action_5", "41 end action_5", "42 start animation"}));
}

TEST_F(SkeletonTest, ARemovedEffectThatEndsAfterADelayIsReleased) {
    // The board's blast effect: at its end it waits 0.05 s and removes itself.
    SkeletonAnimation* effect = SkeletonAnimation::create("figure.json", "figure.atlas");
    scene()->addChild(effect);
    effect->setAnimation(0, "animation", false);
    effect->setEndListener([effect](TrackEntry*) {
        // The action starts during frame 30 and first ticks on 31, so the delay of 3 frames is
        // over on 33, one frame after the first check below. The node's listener holds a plain
        // pointer to the node, as a counted one would keep it alive.
        effect->runAction(eng::Sequence::create({eng::Delay::create(0.05f), eng::RemoveSelf::create()}));
    });
    step(32);
    EXPECT_EQ(scene()->getChildrenCount(), 1u);
    step(1);
    EXPECT_EQ(scene()->getChildrenCount(), 0u);
}

TEST_F(SkeletonTest, ANodeOutsideTheRunningSceneDoesNotAdvance) {
    // The node has no parent while the first 100 frames run, so this reference is what keeps it
    // alive.
    eng::RefPtr<SkeletonAnimation> skeleton(SkeletonAnimation::create("figure.json", "figure.atlas"));
    int events = 0;
    skeleton->setEventListener([&](TrackEntry*, const std::string&) { ++events; });
    skeleton->setAnimation(0, "action_4", false);
    step(100);
    EXPECT_EQ(events, 0);
    EXPECT_EQ(skeleton->getCurrent(0)->getTrackTime(), 0);

    scene()->addChild(skeleton.get());
    // The frames spent outside are not caught up: swing fires on the first frame in the scene and
    // losthp on the 30th.
    step(30);
    EXPECT_EQ(events, 2);
}

TEST_F(SkeletonTest, UnknownNamesAndBadArgumentsAreLoggedAndChangeNothing) {
    SkeletonAnimation* skeleton = figure();
    TrackEntry* idle = skeleton->setAnimation(0, "action_9", true);
    // Each refused call returns null and leaves the track as it was: idle stays current, and
    // nothing is queued behind it.
    EXPECT_EQ(skeleton->setAnimation(0, "action_99", true), nullptr);
    EXPECT_EQ(skeleton->addAnimation(0, "walk", true), nullptr);
    EXPECT_EQ(skeleton->setAnimation(-1, "action_9", true), nullptr);
    EXPECT_EQ(skeleton->getCurrent(0), idle);
    EXPECT_EQ(idle->getNext(), nullptr);
    EXPECT_TRUE(logged("unknown animation \"action_99\""));
    EXPECT_TRUE(logged("unknown animation \"walk\""));

    skeleton->setMix("action_9", "nothing", 0.2f);
    skeleton->setMix("action_9", "action_5", -1);
    // Neither refused call above may leave a value for the pair, so getMix falls back to this
    // default until the valid setMix below.
    skeleton->setDefaultMix(0.05f);
    EXPECT_FLOAT_EQ(skeleton->getMix("action_9", "action_5"), 0.05f);
    skeleton->setMix("action_9", "action_5", 0.2f);
    EXPECT_FLOAT_EQ(skeleton->getMix("action_9", "action_5"), 0.2f);
    // The mix goes by direction, from the current entry to the new one: action_9 is current here,
    // so the 0.2 s set for action_9 to action_5 applies.
    EXPECT_FLOAT_EQ(skeleton->setAnimation(0, "action_5", false)->getMixDuration(), 0.2f);
}

TEST_F(SkeletonTest, TheSetUpPoseShowsUntilAFramePlaysAnEntry) {
    SkeletonAnimation* skeleton = figure();
    skeleton->setAnimation(0, "action_9", true);
    EXPECT_TRUE(skeleton->isInSetupPose());
    step(1);
    EXPECT_FALSE(skeleton->isInSetupPose());
    skeleton->setToSetupPose();
    EXPECT_TRUE(skeleton->isInSetupPose());
    // Needed to keep the set-up pose: with the entry still on the track, the next frame would pose
    // the skeleton from it again, as the first step did.
    skeleton->clearTracks();
    step(5);
    EXPECT_TRUE(skeleton->isInSetupPose());
}

}  // namespace
