/*
 * Exercises the audio manager against an engine that records its calls, so the tests can check
 * both what was requested and what the channel is doing. Music requests pass through the manager's
 * switch and its register of tracks before reaching the single music channel; effects pass through
 * their own switch and a record of sounds that play once. The switches live in the key-value
 * store, while track ids and the current path live in the manager. A test that resets the manager
 * must therefore fetch the instance again, and switching music on must be followed by a play or
 * resume request before anything is heard.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Data/AppDelegate.h"
#include "Data/AudioManager.h"
#include "Data/UserData.h"
#include "engine/media/AudioEngine.h"
#include "engine/io/KeyValueStore.h"
#include "support/GameTest.h"

namespace {

// Two different tracks are needed because they share one channel: several tests check what happens
// to one while the other is registered or current.
constexpr const char* kMenuMusic = "music01.MP3";
constexpr const char* kBattleMusic = "music02.MP3";

class AudioManagerTest : public testsupport::GameTest {
protected:
    // Uses the application's own search paths, so the tests can name sounds by bare file name.
    std::vector<std::string> searchPaths() const override { return AppDelegate::searchPaths(); }

    // The base set-up runs first, so the manager is fetched inside the prepared test environment.
    void SetUp() override {
        GameTest::SetUp();
        audio = AudioManager::getInstance();
    }
    static eng::AudioEngine& engine() { return eng::AudioEngine::instance(); }

    // The calls of one kind, as their paths, in order.
    static std::vector<std::string> callsOf(const std::string& op) {
        std::vector<std::string> paths;
        // Other kinds of call are skipped, so the result gives the order within one kind but not
        // how kinds interleave.
        for (const eng::AudioCall& call : engine().calls()) {
            if (call.op == op) paths.push_back(call.path);
        }
        return paths;
    }

    // Goes stale when a test resets the manager, so it has to be assigned again right after
    // resetForTests.
    AudioManager* audio = nullptr;
};

TEST_F(AudioManagerTest, MusicSwitchedOffRemembersTheTrackThatSwitchingOnThenPlays) {
    audio->setAudioMusicState(false);
    audio->PlayBackgroundMusic(kMenuMusic);
    EXPECT_EQ(audio->getAudioCurrentPath(), kMenuMusic);
    EXPECT_TRUE(callsOf("playMusic").empty());
    EXPECT_FALSE(engine().isMusicPlaying());

    audio->setAudioMusicState(true);
    // Switching on does not start the music. The caller asks for the remembered path again, and
    // only this request reaches the engine.
    audio->PlayBackgroundMusic(audio->getAudioCurrentPath());
    EXPECT_EQ(callsOf("playMusic"), std::vector<std::string>{kMenuMusic});
    EXPECT_TRUE(engine().isMusicPlaying());
    EXPECT_TRUE(engine().isMusicLooping());
}

TEST_F(AudioManagerTest, CurrentTrackGoesOnAndAnotherRegisteredTrackRestarts) {
    audio->PlayBackgroundMusic(kMenuMusic);
    audio->PlayBackgroundMusic(kMenuMusic);
    // The second request for the playing track adds no call, so the music goes on without a break.
    EXPECT_EQ(callsOf("playMusic"), std::vector<std::string>{kMenuMusic});

    audio->PlayBackgroundMusic(kBattleMusic);
    // The menu track is already registered but no longer current, so it starts from the beginning
    // instead of being resumed.
    audio->PlayBackgroundMusic(kMenuMusic);
    EXPECT_EQ(callsOf("playMusic"), (std::vector<std::string>{kMenuMusic, kBattleMusic, kMenuMusic}));
    EXPECT_EQ(engine().currentMusic(), kMenuMusic);
    EXPECT_TRUE(engine().isMusicPlaying());

    // The start step forced: the current track starts again, looping as ever.
    audio->playAudio(kMenuMusic, false, true);
    EXPECT_EQ(callsOf("playMusic"), (std::vector<std::string>{kMenuMusic, kBattleMusic, kMenuMusic, kMenuMusic}));
    EXPECT_TRUE(engine().isMusicLooping());

    // Ids follow the order of first registration and survive restarts: the menu track keeps 1
    // after three starts, the battle track keeps 2.
    EXPECT_EQ(audio->getTargetAudioID(kMenuMusic), 1);
    EXPECT_EQ(audio->getTargetAudioID(kBattleMusic), 2);
    EXPECT_EQ(audio->getTargetAudioID("never.MP3"), AudioManager::kUnknownId);
    EXPECT_EQ(AudioManager::kUnknownId, -999);
}

// Both tracks registered, whichever sorts first: off and on again must leave the
// requested track playing where it was, not paused by the other track's name.
TEST_F(AudioManagerTest, MusicOffAndOnWithBothTracksRegisteredPlaysTheRequestedTrack) {
    for (const char* current : {kMenuMusic, kBattleMusic}) {
        SCOPED_TRACE(current);
        // Both resets are needed: one drops the registered tracks and ids, the other the engine's
        // channel and recorded calls. The second pass then starts as the first did.
        AudioManager::resetForTests();
        eng::AudioEngine::reset();
        audio = AudioManager::getInstance();
        audio->PlayBackgroundMusic(kMenuMusic);
        audio->PlayBackgroundMusic(kBattleMusic);
        // For the menu track this switches back from the battle track; for the battle track it
        // repeats the current one. Either way both are registered and the wanted one is current.
        audio->PlayBackgroundMusic(current);
        // Forgets the starts made during set-up, so any playMusic found at the end must come from
        // the off and on sequence.
        engine().clearCalls();

        audio->setAudioMusicState(false);
        EXPECT_FALSE(engine().isMusicPlaying());
        audio->setAudioMusicState(true);
        audio->PlayBackgroundMusic(audio->getAudioCurrentPath());

        EXPECT_TRUE(engine().isMusicPlaying());
        EXPECT_EQ(engine().currentMusic(), current);
        EXPECT_TRUE(callsOf("playMusic").empty()) << "the current track was restarted";
    }
}

TEST_F(AudioManagerTest, ResumeNeedsARegisteredTrackAndMusicOn) {
    // Nothing is registered yet, so there is no track to resume.
    audio->ResumeAllAudio();
    audio->setAudioMusicState(false);
    audio->PlayBackgroundMusic(kMenuMusic);  // remembered, not registered
    audio->setAudioMusicState(true);
    audio->ResumeAllAudio();
    EXPECT_TRUE(callsOf("resumeMusic").empty());

    // With music on, this registers the track and starts it. The pause that follows leaves
    // something to resume, so from here on only the switch decides.
    audio->PlayBackgroundMusic(kMenuMusic);
    audio->PauseAllAudio();
    audio->setAudioMusicState(false);
    audio->ResumeAllAudio();
    EXPECT_FALSE(engine().isMusicPlaying());
    EXPECT_TRUE(callsOf("resumeMusic").empty());

    audio->setAudioMusicState(true);
    EXPECT_FALSE(engine().isMusicPlaying()) << "switching on alone does not play";
    // The track is registered, paused and allowed, so the same call that did nothing above now
    // resumes it.
    audio->ResumeAllAudio();
    EXPECT_TRUE(engine().isMusicPlaying());
}

TEST_F(AudioManagerTest, SoundEffectsFollowTheSwitchAndTheOnceFlag) {
    // A played sound returns a positive id, the first being 1; a sound that is not played returns
    // 0.
    EXPECT_EQ(audio->PlaySound("Button01.MP3", false), 1);
    ASSERT_EQ(engine().calls().size(), 1u);
    // Refers to an entry of the recorded list, so its fields are read before another sound adds to
    // that list.
    const eng::AudioCall& call = engine().calls().front();
    EXPECT_EQ(call.op, "playEffect");
    EXPECT_EQ(call.path, "Button01.MP3");
    EXPECT_FALSE(call.loop);
    EXPECT_FLOAT_EQ(call.pitch, 1.0f);
    EXPECT_FLOAT_EQ(call.pan, 0.0f);
    EXPECT_FLOAT_EQ(call.gain, 1.0f);

    // With the flag set, the first request plays and the second returns 0. The third request
    // clears the flag and plays again, so win.MP3 appears twice in the final list, not three
    // times.
    EXPECT_GT(audio->PlaySound("win.MP3", true), 0);
    EXPECT_EQ(audio->PlaySound("win.MP3", true), 0);
    audio->PlaySound("win.MP3", false);

    audio->setAudioSoundState(false);
    EXPECT_EQ(audio->PlaySound("levelup.MP3", true), 0);
    EXPECT_EQ(audio->PlaySound("Button01.MP3", false), 0);
    audio->setAudioSoundState(true);
    // Not recorded while sound was off, so it still plays once.
    EXPECT_GT(audio->PlaySound("levelup.MP3", true), 0);

    EXPECT_EQ(callsOf("playEffect"),
              (std::vector<std::string>{"Button01.MP3", "win.MP3", "win.MP3", "levelup.MP3"}));
}

TEST_F(AudioManagerTest, SwitchesLiveInTheStoreWithTheirDefaultsAndAreNotFlushed) {
    // Bundles a store key with its default, setter and getter, so one loop can put all four
    // switches through the same checks.
    struct Switch {
        const char* key;
        bool byDefault;
        std::function<void(AudioManager&, bool)> set;
        std::function<bool(const AudioManager&)> get;
    };
    const Switch switches[] = {
        {"backgroundmusic", true, [](AudioManager& a, bool on) { a.setAudioMusicState(on); },
         [](const AudioManager& a) { return a.getAudioMusicState(); }},
        {"GameSound", true, [](AudioManager& a, bool on) { a.setAudioSoundState(on); },
         [](const AudioManager& a) { return a.getAudioSoundState(); }},
        {"GameVibration", false, [](AudioManager& a, bool on) { a.setAudioVibrateState(on); },
         [](const AudioManager& a) { return a.getAudioVibrateState(); }},
        {"GameTips", false, [](AudioManager& a, bool on) { a.setAudioTipsState(on); },
         [](const AudioManager& a) { return a.getAudioTipsState(); }},
    };
    eng::KeyValueStore& store = eng::KeyValueStore::instance();
    for (const Switch& sw : switches) {
        SCOPED_TRACE(sw.key);
        EXPECT_EQ(sw.get(*audio), sw.byDefault);
        sw.set(*audio, !sw.byDefault);
        EXPECT_EQ(sw.get(*audio), !sw.byDefault);
        // The default passed here is the opposite of the expected value, so a key missing from the
        // store would fail the check.
        EXPECT_EQ(store.getBool(sw.key, sw.byDefault), !sw.byDefault);
        // Another instance reads the same store: the manager keeps no copy.
        AudioManager::resetForTests();
        audio = AudioManager::getInstance();
        EXPECT_EQ(sw.get(*audio), !sw.byDefault);
    }
    // Setting a switch changes the store in memory only. The store's file must not appear until
    // something else saves it.
    EXPECT_FALSE(writableDir().exists(eng::KeyValueStore::kFileName));
}

TEST_F(AudioManagerTest, StaminaGainedPlaysItsSoundThroughTheManager) {
    // Installed before the first gain, so that the sound requested by the user data goes through
    // the manager and obeys its sound switch.
    AudioManager::installHooks();
    UserData* user = UserData::getInstance();
    user->loveNum = 10;
    user->addLoveNum(5);
    EXPECT_EQ(callsOf("playEffect"), std::vector<std::string>{UserData::kAddLoveSound});

    audio->setAudioSoundState(false);
    user->addLoveNum(5);
    // The second gain happens with sound off, so the count stays at the one effect from the first
    // gain.
    EXPECT_EQ(callsOf("playEffect").size(), 1u);
}

TEST_F(AudioManagerTest, ForgottenTracksStartAfreshAndAStoppedChannelIsRestarted) {
    audio->StopAllAudio();
    EXPECT_TRUE(engine().calls().empty()) << "nothing registered: nothing to stop";

    audio->PlayBackgroundMusic(kMenuMusic);
    audio->PlayBackgroundMusic(kBattleMusic);
    audio->StopAllAudio();
    // Two tracks were registered, but they share one channel, so a single stop is enough.
    EXPECT_EQ(callsOf("stopMusic").size(), 1u);
    EXPECT_EQ(callsOf("stopAllEffects").size(), 1u);
    EXPECT_EQ(audio->getTargetAudioID(kMenuMusic), AudioManager::kUnknownId);
    EXPECT_EQ(audio->getTargetAudioID(kBattleMusic), AudioManager::kUnknownId);

    audio->PlayBackgroundMusic(kMenuMusic);
    // Stopping forgets the tracks but does not rewind the numbering: 1 and 2 were used, so the
    // menu track comes back as 3.
    EXPECT_EQ(audio->getTargetAudioID(kMenuMusic), 3);
    EXPECT_TRUE(engine().isMusicPlaying());

    // Stopping another registered track stops the one channel; asking for the current
    // track again must start it, not resume a channel that holds nothing.
    audio->PlayBackgroundMusic(kBattleMusic);
    audio->PlayBackgroundMusic(kMenuMusic);
    // The menu track is current at this point, yet stopping the battle track silences it. The menu
    // track itself stays registered, so being registered and current does not prove that it is
    // playing.
    audio->StopOneAudio(kBattleMusic);
    EXPECT_FALSE(engine().isMusicPlaying());
    EXPECT_EQ(audio->getTargetAudioID(kBattleMusic), AudioManager::kUnknownId);
    audio->PlayBackgroundMusic(kMenuMusic);
    EXPECT_TRUE(engine().isMusicPlaying());
    EXPECT_EQ(engine().currentMusic(), kMenuMusic);
}

}  // namespace
