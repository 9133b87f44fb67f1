/*
 * Pure lookups from a removed element's mode to a sound file name; the views point at string
 * literals, so they stay valid for the whole run.
 */
#include "GameCore/BoardSounds.h"

#include <algorithm>

std::string_view pieceRemoveSound(DisplayMode mode, int n) {
    switch (mode) {
    case displayNormal: {
        // A count past the list repeats its last sound: n = 8 is clamped to 5 and gives
        // remove6.MP3, and a negative n gives remove1.MP3.
        const int last = static_cast<int>(removeSoundFiles.size()) - 1;
        return removeSoundFiles[static_cast<size_t>(std::clamp(n, 0, last))];
    }
    case displayRowLine:
    case displayColumnLine:
    case displayCross: return "superremove.MP3";
    case displayColourBomb: return "fivestarsremove.MP3";
    case displayPea: return "dog.MP3";
    default: return {};
    }
}

std::string_view upObstacleRemoveSound(UpObstacleMode mode) {
    switch (mode) {
    case upObstacleSnowCover:
    case upObstacleSnowBlock: return "bingkuaipo.MP3";
    case upObstacleCart: return "gouwuchepo.MP3";
    default: return {};
    }
}

std::string_view iceRemoveSound(DownObstacleMode mode) {
    const bool isIce = mode >= downObstacleIce1 && mode <= downObstacleIce3;
    return isIce ? "bingkuaipo.MP3" : std::string_view{};
}
