#pragma once
// Sounds of removals on the board. Each rule answers an empty name when the element
// plays nothing.

#include <array>
#include <string_view>

#include "GameCore/BoardCodes.h"

inline constexpr std::array<std::string_view, 6> removeSoundFiles{
    "remove1.MP3", "remove2.MP3", "remove3.MP3", "remove4.MP3", "remove5.MP3", "remove6.MP3",
};

// A piece of a given display mode removed at combo count n (clamped to the list).
std::string_view pieceRemoveSound(DisplayMode mode, int n);
std::string_view upObstacleRemoveSound(UpObstacleMode mode);
std::string_view iceRemoveSound(DownObstacleMode mode);

// A piece turning into a special during the bonus time.
inline constexpr std::string_view bonusSpecialSound = "skill.MP3";
