#pragma once
// One call made to the audio engine, as the headless backend records it.

#include <string>

namespace eng {

struct AudioCall {
    // "playMusic", "pauseMusic", "resumeMusic", "stopMusic", "musicVolume", "playEffect",
    // "stopEffect", "pauseEffect", "resumeEffect", "stopAllEffects", "effectsVolume".
    std::string op{};
    // The file asked for; for the music channel's other calls, the track it held.
    std::string path{};
    // The effect id (0 for the music channel and the calls on every effect).
    int id = 0;
    bool loop = false;
    float pitch = 1.0f;
    float pan = 0.0f;
    // The gain of an effect, or the volume set.
    float gain = 1.0f;
};

}  // namespace eng
