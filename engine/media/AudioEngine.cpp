/*
 * Keeps the state of the single music channel and the two volumes, and turns calls on the engine
 * into AudioCall entries appended to one list. The play calls first pass the path through
 * checkFile, which may log but does not stop them. Effects have no state here beyond the id
 * counter, so their later calls are recorded with whatever id is given.
 */
#include "engine/media/AudioEngine.h"

#include <algorithm>

#include "engine/io/FileUtils.h"
#include "engine/core/Log.h"

namespace eng {

AudioEngine& AudioEngine::instance() {
    static AudioEngine engine;
    return engine;
}

void AudioEngine::reset() {
    // The fields are restored one by one because assignment is deleted; a new field needs its own
    // line here.
    AudioEngine& a = instance();
    a.state_ = MusicState::Stopped;
    a.musicPath_.clear();
    a.musicLoop_ = false;
    a.musicVolume_ = 1.0f;
    a.effectsVolume_ = 1.0f;
    a.nextEffectId_ = 1;
    a.missingLogged_.clear();
    a.calls_.clear();
}

void AudioEngine::checkFile(const std::string& path) {
    if (!FileUtils::instance().fullPathFor(path).empty()) return;
    // insert().second is true only for a name not yet in the set, which limits the log to one line
    // per name.
    if (missingLogged_.insert(path).second) log("audio: missing file %s", path.c_str());
}

void AudioEngine::playMusic(const std::string& path, bool loop) {
    checkFile(path);
    state_ = MusicState::Playing;
    musicPath_ = path;
    musicLoop_ = loop;
    record({.op = "playMusic", .path = path, .loop = loop});
}

void AudioEngine::pauseMusic() {
    if (state_ == MusicState::Playing) state_ = MusicState::Paused;
    record({.op = "pauseMusic", .path = musicPath_});
}

void AudioEngine::resumeMusic() {
    if (state_ == MusicState::Paused) state_ = MusicState::Playing;
    record({.op = "resumeMusic", .path = musicPath_});
}

void AudioEngine::stopMusic() {
    // Recorded before the path is cleared, so the entry still names the track that was stopped.
    record({.op = "stopMusic", .path = musicPath_});
    state_ = MusicState::Stopped;
    musicPath_.clear();
    musicLoop_ = false;
}

void AudioEngine::setMusicVolume(float volume) {
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
    record({.op = "musicVolume", .gain = musicVolume_});
}

int AudioEngine::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    checkFile(path);
    // Counting starts at 1, which leaves 0 for calls without an effect.
    const int id = nextEffectId_++;
    record({.op = "playEffect", .path = path, .id = id, .loop = loop, .pitch = pitch, .pan = pan, .gain = gain});
    return id;
}

void AudioEngine::stopEffect(int id) { record({.op = "stopEffect", .id = id}); }
void AudioEngine::pauseEffect(int id) { record({.op = "pauseEffect", .id = id}); }
void AudioEngine::resumeEffect(int id) { record({.op = "resumeEffect", .id = id}); }
void AudioEngine::stopAllEffects() { record({.op = "stopAllEffects"}); }

void AudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = std::clamp(volume, 0.0f, 1.0f);
    record({.op = "effectsVolume", .gain = effectsVolume_});
}

}  // namespace eng
