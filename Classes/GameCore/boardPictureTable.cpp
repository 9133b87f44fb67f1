#include "GameCore/boardPictureTable.h"

// Both rules reach into the table from fixed bases; boardPicture() answers empty for the
// codes whose base + code falls past the end (goals 34-39, flights 60-199).

std::string goalIconName(int goal, std::string_view bossPicture) {
    if (goal >= 0 && goal <= 9) return std::string(piecePictures[goal]);
    if (goal >= 20 && goal <= 39) return std::string(boardPicture(30 + goal));
    if (goal >= 40 && goal <= 49) return std::string(boardPicture(7 + goal));
    if (goal >= 50 && goal <= 59 && !bossPicture.empty()) {
        return std::string(bossPicture) + "_fight.png";
    }
    return {};
}

std::string flyingPictureName(int code, std::string_view fileName) {
    if (code >= 0 && code <= 9) return std::string(piecePictures[code]);
    if (code >= 20 && code <= 39) return std::string(boardPicture(30 + code));
    if (code >= 40 && code <= 199) return std::string(boardPicture(4 + code));
    switch (code) {
    case 200: return "hongguangdian.png";
    case 201: return "languangdian.png";
    case 202: return "icon_jinbi.png";
    case 203: return std::string(fileName);
    default: return {};
    }
}
