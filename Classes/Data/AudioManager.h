#pragma once
// The game's sound service: one looping background track at a time, one-shot sound
// effects, and the player's music and sound switches, kept in the key-value store (read
// on every use, never cached here). Created on first use and never destroyed.
// Main thread only.

#include <array>
#include <functional>
#include <map>
#include <string>
#include <string_view>

// The removal sounds of the board pieces live with the board's sound rules; included so
// that every user of the audio service finds both name tables here.
#include "GameCore/BoardSounds.h"

// Three voice lines per hero (heroes 0-2); the hero screen plays one at random.
inline constexpr std::array<std::array<std::string_view, 3>, 3> heroVoiceFiles{{
    {"bul01.mp3", "bul02.mp3", "bul03.mp3"},
    {"zudedoz01.mp3", "zudedoz02.mp3", "zudedoz03.mp3"},
    {"zodiv01.mp3", "zodiv02.mp3", "zodiv03.mp3"},
}};

class AudioManager {
public:
    // Id of a track that was never registered.
    static constexpr int kUnknownId = -999;
    // Switch keys in the key-value store.
    static constexpr const char* kMusicKey = "backgroundmusic";
    static constexpr const char* kSoundKey = "GameSound";
    static constexpr const char* kVibrateKey = "GameVibration";
    static constexpr const char* kTipsKey = "GameTips";

    static AudioManager* getInstance();
    // Drops the instance so that the next getInstance() starts with nothing registered.
    static void resetForTests();
    // Routes the player state's sounds (stamina gained) through PlaySound. Creates no
    // instance: the first sound does.
    static void installHooks();

    // Makes `name` the background track. With music on it plays, looping: a track that
    // is already the current one goes on where it is (resumed when paused), any other
    // starts from its beginning. With music off it is only remembered.
    void PlayBackgroundMusic(const std::string& name);
    // The start step of the background track, whatever the music switch says: registers a
    // new name, restarts the channel for another track or when forced, and otherwise lets
    // the current track go on. The channel always loops, whatever `loop` asks.
    void playAudio(const std::string& name, bool loop, bool force);
    // Plays an effect once (no loop, pitch 1, pan 0, gain 1) when sound is on. With
    // `once`, a name already played that way is not played again. Returns the effect id,
    // 0 when nothing was played.
    int PlaySound(const std::string& name, bool once);

    void PauseAllAudio();
    // Resumes the background track, when one was asked for and music is on.
    void ResumeAllAudio();

    // Switching music off pauses the track; switching it on is the caller's business
    // (PlayBackgroundMusic(getAudioCurrentPath())). The setters do not flush the store.
    void setAudioMusicState(bool on);
    bool getAudioMusicState() const;
    // Switching sound off does not stop effects already playing.
    void setAudioSoundState(bool on);
    bool getAudioSoundState() const;
    void setAudioVibrateState(bool on);
    bool getAudioVibrateState() const;
    void setAudioTipsState(bool on);
    bool getAudioTipsState() const;

    std::string getAudioCurrentPath() const { return currentPath; }
    // The pseudo id of a registered track (1, 2, ... in the order first played), or
    // kUnknownId.
    int getTargetAudioID(const std::string& name) const;

    // ---- operations no screen uses ----
    // Act on the effect whose id is getTargetAudioID(name).
    void stopAudio(const std::string& name);
    void pauseAudio(const std::string& name);
    void resumeAdudio(const std::string& name);
    // With tracks registered: stops the channel and every effect and forgets the tracks.
    void StopAllAudio();
    // When `name` is registered: pause, resume, or stop the channel (stop also forgets it).
    void PauseOneAudio(const std::string& name);
    void ResumeOneAudio(const std::string& name);
    void StopOneAudio(const std::string& name);
    // The background volume with `music`, else the effects volume.
    void setVolume(const std::string& name, float volume, bool music);
    // Per-sound controls of the second audio path, which this build does not use
    // (useAudioEngine2 is false): they change nothing.
    void setLoop(const std::string& name, bool loop);
    void setUncache(const std::string& name);
    void setCurrentTime(const std::string& name, float seconds);
    void setFinishCallback(const std::string& name, std::function<void(int id, const std::string& file)> callback);
    void PlayOverCallBack(int id, const std::string& file);

    static constexpr bool useAudioEngine2 = false;

    AudioManager(const AudioManager&) = delete;
    AudioManager& operator=(const AudioManager&) = delete;

private:
    AudioManager() = default;
    ~AudioManager() = default;

    void startTrack(const std::string& name, int id);

    std::map<std::string, int> musicIds;
    std::map<std::string, int> onceSounds;
    std::string currentPath;
    int nextMusicId = 1;
    int currentMusicId = 1;

    static AudioManager* instance_;
};
