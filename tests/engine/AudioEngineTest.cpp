/*
 * Checks a shared audio engine by what it reports and by the list of calls it records, so nothing
 * has to be heard. Each test plays, pauses or stops through audio(), then reads the state getters,
 * the record itself or ops(), which reduces that record to names. The fixture resets the engine
 * and the file lookup around each test, so effect ids start at 1 and the record starts empty. The
 * three small files in the temporary asset root keep ordinary plays from logging a missing file.
 */
#include "engine/media/AudioEngine.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/io/FileUtils.h"
#include "engine/core/Log.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using eng::AudioCall;
using eng::AudioEngine;

namespace {

class AudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::setAssertionsThrow(true);
        eng::FileUtils::reset();
        AudioEngine::reset();
        assets.write("music01.MP3", "id3");
        assets.write("music02.MP3", "id3");
        assets.write("Button01.MP3", "id3");
        // Set after the reset, so the root belongs to the lookup state that the test will use.
        eng::FileUtils::instance().setAssetRoot(assets.path());
    }
    void TearDown() override {
        AudioEngine::reset();
        eng::FileUtils::reset();
    }

    static AudioEngine& audio() { return AudioEngine::instance(); }
    static std::vector<std::string> ops() {
        std::vector<std::string> out;
        for (const AudioCall& call : audio().calls()) out.push_back(call.op);
        return out;
    }

    // Members are built before SetUp and destroyed after TearDown, so the directory still exists
    // while both resets run.
    testsupport::TempDir assets;
    testsupport::LogCapture log;
};

TEST_F(AudioEngineTest, MusicChannelFollowsItsStateMachine) {
    using Step = std::function<void()>;
    // Each step asks audio() for the engine when it runs, so steps built here still reach the
    // right one after the reset in the loop.
    const Step playA = [] { audio().playMusic("music01.MP3"); };
    const Step playB = [] { audio().playMusic("music02.MP3"); };
    const Step pause = [] { audio().pauseMusic(); };
    const Step resume = [] { audio().resumeMusic(); };
    const Step stop = [] { audio().stopMusic(); };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        bool playing;
        std::string current;
    };
    // Pause keeps the track and stop forgets it, which is why resume works after one and does
    // nothing after the other. Pauses do not add up: play, pause, pause, resume ends up playing.
    const std::vector<Case> cases = {
        {"nothing yet", {}, false, ""},
        {"play", {playA}, true, "music01.MP3"},
        {"pause", {playA, pause}, false, "music01.MP3"},
        {"pause then resume", {playA, pause, resume}, true, "music01.MP3"},
        {"two pauses, one resume", {playA, pause, pause, resume}, true, "music01.MP3"},
        {"resume while playing", {playA, resume}, true, "music01.MP3"},
        {"play while paused", {playA, pause, playB}, true, "music02.MP3"},
        {"stop", {playA, stop}, false, ""},
        {"resume after stop", {playA, stop, resume}, false, ""},
        {"pause after stop, then resume", {playA, stop, pause, resume}, false, ""},
        {"resume before any play", {resume}, false, ""},
        {"play after stop", {playA, stop, playB}, true, "music02.MP3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once for the whole table, so each row needs its own reset to start without a
        // track.
        AudioEngine::reset();
        for (const Step& step : c.steps) step();
        EXPECT_EQ(audio().isMusicPlaying(), c.playing);
        EXPECT_EQ(audio().currentMusic(), c.current);
    }
}

TEST_F(AudioEngineTest, EveryPlayStartsTheTrackAgainAndIsRecorded) {
    audio().playMusic("music01.MP3");
    audio().playMusic("music01.MP3", false);
    audio().pauseMusic();
    audio().stopMusic();

    const std::vector<AudioCall>& calls = audio().calls();
    // An assertion that ends the test, because the lines below index calls() and a shorter record
    // would be read out of bounds.
    ASSERT_EQ(ops(), (std::vector<std::string>{"playMusic", "playMusic", "pauseMusic", "stopMusic"}));
    // The first play passed no loop argument, so this pins the default for music to true; for
    // effects it is false.
    EXPECT_TRUE(calls[0].loop);
    EXPECT_FALSE(calls[1].loop);
    EXPECT_EQ(calls[2].path, "music01.MP3");  // the track the channel held
    EXPECT_EQ(calls[3].path, "music01.MP3");
    EXPECT_EQ(audio().currentMusic(), "");
}

TEST_F(AudioEngineTest, EffectsGetIncreasingIdsAndTheirCallsAreRecorded) {
    EXPECT_EQ(audio().playEffect("Button01.MP3"), 1);
    // The arguments after the path are loop, pitch, pan and gain, as the checks on shaped show.
    EXPECT_EQ(audio().playEffect("Button01.MP3", true, 1.5f, -0.5f, 0.25f), 2);
    audio().pauseEffect(2);
    audio().resumeEffect(2);
    audio().stopEffect(2);
    audio().stopAllEffects();

    ASSERT_EQ(ops(), (std::vector<std::string>{"playEffect", "playEffect", "pauseEffect", "resumeEffect",
                                               "stopEffect", "stopAllEffects"}));
    const AudioCall& plain = audio().calls()[0];
    EXPECT_EQ(plain.path, "Button01.MP3");
    EXPECT_EQ(plain.id, 1);
    EXPECT_FALSE(plain.loop);
    EXPECT_EQ(plain.pitch, 1.0f);
    EXPECT_EQ(plain.pan, 0.0f);
    EXPECT_EQ(plain.gain, 1.0f);
    const AudioCall& shaped = audio().calls()[1];
    EXPECT_TRUE(shaped.loop);
    EXPECT_EQ(shaped.pitch, 1.5f);
    EXPECT_EQ(shaped.pan, -0.5f);
    EXPECT_EQ(shaped.gain, 0.25f);
    EXPECT_EQ(audio().calls()[4].id, 2);

    // plain and shaped refer into the record, so they must not be read after this call.
    audio().clearCalls();
    EXPECT_TRUE(audio().calls().empty());
    EXPECT_EQ(audio().playEffect("Button01.MP3"), 3);  // clearing the record keeps the ids going

    AudioEngine::reset();
    EXPECT_EQ(audio().playEffect("Button01.MP3"), 1);
}

TEST_F(AudioEngineTest, VolumesAreClampedToTheUnitRange) {
    struct Case {
        float asked;
        float kept;
    };
    for (const Case& c : {Case{0.5f, 0.5f}, Case{-1.0f, 0.0f}, Case{3.0f, 1.0f}}) {
        audio().setMusicVolume(c.asked);
        audio().setEffectsVolume(c.asked);
        // Exact comparison works here because 0, 0.5 and 1 have exact float values.
        EXPECT_EQ(audio().getMusicVolume(), c.kept);
        EXPECT_EQ(audio().getEffectsVolume(), c.kept);
        // The last call is setEffectsVolume, and its recorded gain is the clamped value: asking
        // for 3 records 1.
        EXPECT_EQ(audio().calls().back().gain, c.kept);
    }
}

TEST_F(AudioEngineTest, MissingFileIsPlayedAnywayAndLoggedOnce) {
    audio().playMusic("music01.MP3");
    audio().playEffect("Button01.MP3");
    EXPECT_TRUE(log.lines().empty());

    audio().playMusic("nosuch.MP3");
    audio().playEffect("nosuch.MP3");
    audio().playEffect("gone.mp3");
    // The music and the effect call share one log line for the same name, while a second missing
    // name gets its own.
    EXPECT_EQ(log.count("audio: missing file nosuch.MP3"), 1u);
    EXPECT_EQ(log.count("audio: missing file gone.mp3"), 1u);
    EXPECT_TRUE(audio().isMusicPlaying());
    EXPECT_EQ(audio().currentMusic(), "nosuch.MP3");
    // Two plays of existing files and three of missing ones make five: a missing file does not
    // keep a call out of the record.
    EXPECT_EQ(audio().calls().size(), 5u);
}

}  // namespace
