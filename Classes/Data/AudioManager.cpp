/*
 * Plays one background track and one-shot effects through the audio engine, with the player's
 * switches read from the key-value store. A track gets a number when it is first started, and that
 * number, together with what the engine reports as current, decides whether a request continues
 * the channel or restarts it. The last track asked for is remembered even while music is off, and
 * the return from the background goes by it.
 */
#include "Data/AudioManager.h"

#include "Data/UserData.h"
#include "engine/media/AudioEngine.h"
#include "engine/io/KeyValueStore.h"

namespace {

eng::AudioEngine& engine() { return eng::AudioEngine::instance(); }
eng::KeyValueStore& store() { return eng::KeyValueStore::instance(); }

}  // namespace

AudioManager* AudioManager::instance_ = nullptr;

AudioManager* AudioManager::getInstance() {
    if (!instance_) instance_ = new AudioManager();
    return instance_;
}

// Deleting drops the track numbers, the remembered path and the once-only sounds, while the
// switches stay in the store. Pointers taken from getInstance() before this call must not be used
// after it.
void AudioManager::resetForTests() {
    delete instance_;
    instance_ = nullptr;
}

void AudioManager::installHooks() {
    // The instance is looked up on each call, so the hook still works after resetForTests() has
    // deleted an earlier one.
    UserData::hooks().playSound = [](const std::string& file) { getInstance()->PlaySound(file, false); };
}

void AudioManager::PlayBackgroundMusic(const std::string& name) {
    // Remembered before the switch is asked, so a track requested while music is off can be
    // started later by its path.
    currentPath = name;
    if (!getAudioMusicState()) return;
    playAudio(name, true, false);
}

void AudioManager::playAudio(const std::string& name, bool, bool force) {
    const auto found = musicIds.find(name);
    if (found == musicIds.end()) {
        // Numbers are not given out twice. The first two tracks get 1 and 2; track 1, stopped by
        // StopOneAudio and played again, becomes 3.
        const int id = nextMusicId++;
        musicIds.emplace(name, id);
        startTrack(name, id);
        return;
    }
    // The channel holds one track: the current one goes on from where it is, anything
    // else (another track, or the current one after the channel was stopped) restarts.
    const int id = found->second;
    // With A as 1 and B as 2 and B on the channel, a request for A compares 1 with 2 and restarts
    // the channel with A. An unforced request for B is at most resumed.
    if (force || id != currentMusicId || engine().currentMusic() != name) {
        startTrack(name, id);
        return;
    }
    if (!engine().isMusicPlaying()) engine().resumeMusic();
}

void AudioManager::startTrack(const std::string& name, int id) {
    // The background channel always loops.
    engine().playMusic(name, true);
    currentMusicId = id;
}

int AudioManager::PlaySound(const std::string& name, bool once) {
    // Checked before the once-only list, so a sound asked for while sound is off is not marked as
    // played and can still be heard later.
    if (!getAudioSoundState()) return 0;
    if (once && onceSounds.count(name)) return 0;
    const int id = engine().playEffect(name, false, 1.0f, 0.0f, 1.0f);
    if (once) onceSounds.emplace(name, id);
    return id;
}

void AudioManager::PauseAllAudio() { engine().pauseMusic(); }

// A track that was only remembered, because music was off, has no number yet and so there is
// nothing to resume.
void AudioManager::ResumeAllAudio() {
    // Music switched off while in the background, or before: the track stays paused.
    if (!musicIds.count(currentPath) || !getAudioMusicState()) return;
    engine().resumeMusic();
}

void AudioManager::setAudioMusicState(bool on) {
    store().setBool(kMusicKey, on);
    if (!on) PauseAllAudio();
}

// With nothing stored, music and sound read as on, vibration and tips as off.
bool AudioManager::getAudioMusicState() const { return store().getBool(kMusicKey, true); }

void AudioManager::setAudioSoundState(bool on) { store().setBool(kSoundKey, on); }

bool AudioManager::getAudioSoundState() const { return store().getBool(kSoundKey, true); }

void AudioManager::setAudioVibrateState(bool on) { store().setBool(kVibrateKey, on); }

bool AudioManager::getAudioVibrateState() const { return store().getBool(kVibrateKey, false); }

void AudioManager::setAudioTipsState(bool on) { store().setBool(kTipsKey, on); }

bool AudioManager::getAudioTipsState() const { return store().getBool(kTipsKey, false); }

int AudioManager::getTargetAudioID(const std::string& name) const {
    const auto found = musicIds.find(name);
    return found == musicIds.end() ? kUnknownId : found->second;
}

void AudioManager::stopAudio(const std::string& name) { engine().stopEffect(getTargetAudioID(name)); }

void AudioManager::pauseAudio(const std::string& name) { engine().pauseEffect(getTargetAudioID(name)); }

void AudioManager::resumeAdudio(const std::string& name) { engine().resumeEffect(getTargetAudioID(name)); }

void AudioManager::StopAllAudio() {
    if (musicIds.empty()) return;
    engine().stopMusic();
    engine().stopAllEffects();
    // The counter and the once-only list are kept: a track played again gets a new number, and a
    // once-only sound stays silent.
    musicIds.clear();
}

// The name is only a test for registration. The pause acts on the one channel, whichever track is
// on it.
void AudioManager::PauseOneAudio(const std::string& name) {
    if (musicIds.count(name)) engine().pauseMusic();
}

void AudioManager::ResumeOneAudio(const std::string& name) {
    if (musicIds.count(name)) engine().resumeMusic();
}

void AudioManager::StopOneAudio(const std::string& name) {
    if (!musicIds.count(name)) return;
    engine().stopMusic();
    musicIds.erase(name);
}

void AudioManager::setVolume(const std::string&, float volume, bool music) {
    if (music) {
        engine().setMusicVolume(volume);
    } else {
        engine().setEffectsVolume(volume);
    }
}

void AudioManager::setLoop(const std::string&, bool) {}

void AudioManager::setUncache(const std::string&) {}

void AudioManager::setCurrentTime(const std::string&, float) {}

void AudioManager::setFinishCallback(const std::string&, std::function<void(int, const std::string&)>) {}

void AudioManager::PlayOverCallBack(int, const std::string&) {}
