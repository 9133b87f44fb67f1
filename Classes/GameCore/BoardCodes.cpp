/*
 * Translates table codes into piece forms, obstacle modes, lives, scores and goals. The functions
 * keep no state, so they can be called in any order. A code that maps to nothing comes back as an
 * empty optional or as a rule with unset fields, and the caller then leaves the element as it was.
 * Spawning differs: it has to produce a piece, so a bad entry is logged and replaced by a colour.
 */
#include "GameCore/BoardCodes.h"

#include <charconv>

#include "GameCore/boardPictureTable.h"
#include "engine/core/Log.h"

std::optional<PieceForm> pieceFormOfCode(int code) {
    switch (code) {
    case pieceColour0:
    case pieceColour1:
    case pieceColour2:
    case pieceColour3:
    case pieceColour4:
    case pieceColour5: return PieceForm{code, displayNormal};
    case pieceColourBomb: return PieceForm{code, displayColourBomb};
    case pieceCoin: return PieceForm{code, displayCoin};
    case piecePea: return PieceForm{code, displayPea};
    case pieceEgg: return PieceForm{code, displayEgg};
    default: break;
    }
    // Codes 0-9 were handled above, so this catches the negative ones.
    if (code < 10) return std::nullopt;
    // Two-digit specials: the tens digit is the colour plus one.
    const int tens = code / 10;
    // For example, 43 has tens 4, so colour 3, and units 3, a row line. 72 would be colour 6 and
    // is refused below.
    const int colour = tens + kSpecialColourOffset;
    if (code >= 100 || colour < 0 || colour >= kColourCount) return std::nullopt;
    switch (code % 10) {
    case specialKindColumn: return PieceForm{colour, displayColumnLine};
    case specialKindRow: return PieceForm{colour, displayRowLine};
    case specialKindArea: return PieceForm{colour, displayArea};
    default: return std::nullopt;
    }
}

// For the normal, line and area modes imgIndex picks the table entry, so it must be a valid index
// there. The values are positional: meScore, score, scoreSize, imgIndex, look, lookName.
DisplayModeRule displayModeRule(DisplayMode mode, int imgIndex) {
    switch (mode) {
    case displayNormal:
        return {{}, {}, {}, {}, PieceLook::picture, piecePictures[imgIndex]};
    case displayRowLine:
    case displayColumnLine:
        return {200, 200, 1.5f, {}, PieceLook::skeleton, lineSpecialSpines[imgIndex]};
    case displayArea:
        return {240, 240, 2.0f, {}, PieceLook::skeleton, areaSpecialSpines[imgIndex]};
    case displayColourBomb:
        return {300, 300, 2.5f, pieceColourBomb, PieceLook::skeleton, "jingzhihuasezhu"};
    case displayCoin:
        return {100, {}, {}, pieceCoin, PieceLook::picture, piecePictures[pieceCoin]};
    case displayPea:
        return {0, {}, {}, piecePea, PieceLook::skeleton, "xiaogou"};
    case displayEgg:
        return {200, {}, {}, pieceEgg, PieceLook::picture, piecePictures[pieceEgg]};
    case displayCross:
    default:
        return {{}, {}, {}, {}, PieceLook::unchanged, {}};
    }
}

// Codes above 20 all become the one nest mode, so the caller must keep the code to know the egg
// count. Other codes are cast as they are; one without a name gets the default rule in
// upObstacleRule.
std::optional<UpObstacleMode> upObstacleModeOfCode(int code) {
    if (code == -1 || code == kNestCodeBase) return std::nullopt;
    if (code > kNestCodeBase) return upObstacleNest;
    return static_cast<UpObstacleMode>(code);
}

UpObstacleRule upObstacleRule(UpObstacleMode mode, int code) {
    using enum ObstacleHit;
    switch (mode) {
    // The mode doubles as the layer count less one: snow 1 has life 1, snow 3 has life 3.
    case upObstacleSnow1:
    case upObstacleSnow2:
    case upObstacleSnow3: return {mode + 1, 100, neighbourRemoval, true};
    case upObstacleSnowCover: return {1, 1000, ownCellRemoval, true};
    case upObstacleSnowBlock: return {2, 400, neighbourRemoval, false};
    // Code 23 gives a life of 3, one per egg.
    case upObstacleNest: return {code - kNestCodeBase, 400, never, false};
    case upObstacleEgg: return {1, {}, neighbourRemoval, false};
    case upObstacleVenom: return {1, 100, neighbourRemoval, true};
    case upObstacleFurBallSmall: return {1, 200, neighbourRemoval, true};
    case upObstacleFurBallBig: return {1, 400, ownCellRemoval, false};
    case upObstacleCart: return {1, 100, ownCellRemoval, false};
    default: return {{}, {}, never, false};
    }
}

std::optional<int> iceLife(DownObstacleMode mode) {
    if (mode >= downObstacleIce1 && mode <= downObstacleIce3) return mode + 1;
    return std::nullopt;
}

std::optional<MiddleObstacleMode> middleObstacleModeOfCode(int code) {
    if (code == -1 || code > 19) return std::nullopt;
    return static_cast<MiddleObstacleMode>(code);
}

// A nest of code 23 counts as 20 + 5 = 25, whatever its eggs. Adding the code would give 43 and a
// different goal for each egg count. A snow cover, code 3, counts as 23.
int removedUpObstacleGoal(UpObstacleMode mode, int code) {
    // A nest's code holds its egg count, so it counts by its mode.
    return goalUpObstacle + (mode == upObstacleNest ? static_cast<int>(upObstacleNest) : code);
}

// Strict: the whole text must be a number, so "3x" or "" is not read as a colour.
std::optional<int> parseSpawnCode(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character that is no digit, so "3x" is caught by ptr != end,
    // and an overflowing number by ec. "-1" parses but falls to the range test.
    if (ec != std::errc{} || ptr != end || value < 0 || value > pieceEgg) return std::nullopt;
    return value;
}

// The same draw serves the entry and the fallback, so the result depends only on the arguments.
// Draw 15 with four entries reads entry 3; if that is no code, the colour is 15 % 6 = 3. A valid
// entry may also be 6-9, which is no plain colour.
int spawnColour(const std::vector<std::string>& spawnList, uint32_t draw) {
    const uint32_t fallback = draw % kColourCount;
    if (spawnList.empty()) {
        eng::log("spawn list empty, colour %u from 0-5", fallback);
        return static_cast<int>(fallback);
    }
    const std::string& entry = spawnList[draw % spawnList.size()];
    if (const auto code = parseSpawnCode(entry)) return *code;
    eng::log("spawn entry \"%s\" is not a piece code, colour %u from 0-5", entry.c_str(), fallback);
    return static_cast<int>(fallback);
}
