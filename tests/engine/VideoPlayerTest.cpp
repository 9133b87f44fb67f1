// The headless video player: its states and events on the fixed-step clock.
#include "engine/media/VideoPlayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/GameTest.h"

using eng::VideoPlayer;
using Event = eng::VideoPlayer::EventType;

namespace {

// Each event is recorded with the frame it arrived in, so one comparison checks order and timing
// together.
class VideoPlayerTest : public testsupport::GameTest {
protected:
    std::string assetRoot() const override { return BULAMO_TEST_FIXTURES "/media"; }

    // A player in the running scene whose events are written as "<frame> <event>".
    VideoPlayer* player() {
        VideoPlayer* video = VideoPlayer::create();
        scene()->addChild(video);
        // Frames are counted from the creation of this player, so the expected numbers do not
        // depend on what ran before, such as the earlier cases of a loop.
        const int64_t start = director().getFrameCount();
        video->addEventListener([this, start](VideoPlayer*, Event event) {
            // Indexed by the enum's value, so the names must stand in the order of the
            // enumerators.
            static const char* const names[] = {"Playing", "Paused", "Stopped", "Completed"};
            events_.push_back(std::to_string(director().getFrameCount() - start) + " " +
                              names[static_cast<int>(event)]);
        });
        return video;
    }

    std::vector<std::string> events_;
};

using Events = std::vector<std::string>;

TEST_F(VideoPlayerTest, TheOpeningVideoCompletesOnceAfterItsManifestDuration) {
    VideoPlayer* video = player();
    video->setFileName("kaichang.mp4");
    video->play();
    EXPECT_TRUE(video->isPlaying());
    EXPECT_TRUE(events_.empty()) << "nothing is called from inside play()";

    // At 60 frames a second, 4.5 * 60 = 270. Stopping one frame short shows that the completion
    // does not come early.
    step(269);  // 4.5 s is 270 frames
    EXPECT_EQ(events_, (Events{"1 Playing"}));
    EXPECT_TRUE(video->isPlaying());
    step(1);
    EXPECT_EQ(events_, (Events{"1 Playing", "270 Completed"}));
    EXPECT_FALSE(video->isPlaying());
    step(600);
    EXPECT_EQ(events_.size(), 2u);

    // Played again: from the beginning.
    video->play();
    // 270 + 600 = 870 frames have passed, so the start is told in frame 871 and the end in 870 +
    // 270 = 1140.
    step(270);
    EXPECT_EQ(events_, (Events{"1 Playing", "270 Completed", "871 Playing", "1140 Completed"}));
}

TEST_F(VideoPlayerTest, AnUnknownDurationOrAMissingFileCompletesOnTheNextFrame) {
    const struct {
        const char* file;
        const char* logPart;
    } cases[] = {
        {"nolength.mp4", "unknown video duration: nolength.mp4"},
        {"odd.mp4", "unknown video duration: odd.mp4"},
        {"gone.mp4", "missing video: gone.mp4"},
        {"", "play without a file name"},
        {"short.mp4", nullptr},  // a length of 0 still takes a frame
    };
    // Each file still gives both events, in order and within one frame, so code that waits for
    // Completed is not left hanging by a bad video.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        events_.clear();
        // A new player per case starts its frame numbers again, which lets all cases share one
        // expectation.
        VideoPlayer* video = player();
        video->setFileName(c.file);
        video->play();
        if (c.logPart) {
            EXPECT_TRUE(logged(c.logPart));
        }
        step(5);
        EXPECT_EQ(events_, (Events{"1 Playing", "1 Completed"}));
        video->removeFromParent();
    }
}

TEST_F(VideoPlayerTest, PauseHoldsTheClockAndStopEndsWithoutCompletion) {
    VideoPlayer* video = player();
    video->setFileName("kaichang.mp4");
    video->setFullScreenEnabled(true);
    video->setKeepAspectRatioEnabled(true);
    EXPECT_TRUE(video->isFullScreenEnabled());
    EXPECT_TRUE(video->isKeepAspectRatioEnabled());
    video->play();
    step(100);
    video->pause();
    video->pause();  // already paused: nothing
    EXPECT_FALSE(video->isPlaying());
    step(50);
    video->resume();
    EXPECT_TRUE(video->isPlaying());
    step(200);
    // The pause after 100 frames is told in frame 101, and the resume after 150 in frame 151. Of
    // the 270 frames 170 are left, so the end falls on 150 + 170 = 320; the 50 paused frames do
    // not count.
    EXPECT_EQ(events_, (Events{"1 Playing", "101 Paused", "151 Playing", "320 Completed"}));

    events_.clear();
    video->play();
    step(10);
    video->stop();
    video->resume();  // stopped, not paused: nothing
    // More than the 270 frames of the video, so a completion that was still pending after stop()
    // would show up here.
    step(600);
    EXPECT_EQ(events_, (Events{"351 Playing", "361 Stopped"}));
    EXPECT_FALSE(video->isPlaying());
}

TEST_F(VideoPlayerTest, PlayCalledInsideAFrameIsToldAndCountedFromTheNext) {
    VideoPlayer* video = player();
    video->setFileName("kaichang.mp4");
    // The call runs inside frame 1, so the start is told in frame 2 and the 270 frames are counted
    // from there: 1 + 270 = 271.
    director().runOnMainThread([video] { video->play(); });
    step(1);
    EXPECT_TRUE(video->isPlaying());
    EXPECT_TRUE(events_.empty());
    step(270);
    EXPECT_EQ(events_, (Events{"2 Playing", "271 Completed"}));
}

TEST_F(VideoPlayerTest, APlayerOutsideTheRunningSceneDoesNotPlay) {
    // The RefPtr holds the player while it has no parent.
    eng::RefPtr<VideoPlayer> video(VideoPlayer::create());
    int events = 0;
    video->addEventListener([&](VideoPlayer*, Event) { ++events; });
    video->setFileName("kaichang.mp4");
    video->play();
    step(600);
    EXPECT_EQ(events, 0);
    // play() sets the state at once, but events and the passing of time need the running scene.
    EXPECT_TRUE(video->isPlaying());

    scene()->addChild(video.get());
    // Joining the scene is enough: both the start and the end arrive within 270 frames without a
    // second play().
    step(270);
    EXPECT_EQ(events, 2);
    EXPECT_FALSE(video->isPlaying());
}

}  // namespace
