#pragma once
// Sound output: one background music channel and any number of sound effects.
//
// Headless: nothing is played. Every call is recorded (calls()) so tests and the host
// program can see what would have sounded. A file that cannot be found is still
// "played" and recorded; it is logged once per name. Main thread only.
//
// Music channel: stopped -> playMusic -> playing (the track from its start, whatever
// the channel held) <-> paused by pauseMusic / resumeMusic; stopMusic returns to
// stopped and forgets the track. A pause or resume that does not apply changes nothing.

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/media/AudioCall.h"

namespace eng {

class AudioEngine {
public:
    static AudioEngine& instance();
    // Stops everything, restores full volumes, restarts effect ids and clears the record.
    static void reset();

    void playMusic(const std::string& path, bool loop = true);
    void pauseMusic();
    void resumeMusic();
    void stopMusic();
    bool isMusicPlaying() const { return state_ == MusicState::Playing; }
    // The track the channel holds, playing or paused; "" when stopped.
    const std::string& currentMusic() const { return musicPath_; }
    bool isMusicLooping() const { return musicLoop_; }
    // Clamped to [0, 1].
    void setMusicVolume(float volume);
    float getMusicVolume() const { return musicVolume_; }

    // Returns the effect's id: 1, 2, 3, ... in the order played.
    int playEffect(const std::string& path, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                   float gain = 1.0f);
    void stopEffect(int id);
    void pauseEffect(int id);
    void resumeEffect(int id);
    void stopAllEffects();
    // Clamped to [0, 1].
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return effectsVolume_; }

    const std::vector<AudioCall>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }

    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

private:
    AudioEngine() = default;
    enum class MusicState { Stopped, Playing, Paused };

    void checkFile(const std::string& path);
    void record(AudioCall call) { calls_.push_back(std::move(call)); }

    MusicState state_ = MusicState::Stopped;
    std::string musicPath_;
    bool musicLoop_ = false;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    int nextEffectId_ = 1;
    std::set<std::string> missingLogged_;
    std::vector<AudioCall> calls_;
};

}  // namespace eng
