#pragma once
// The integer codes of the level tables and the live board: pieces and their display
// modes, removal requests, over-cell obstacles, ice, edges and goals, with the rules that
// turn a code into what a board element becomes. Enums keep a fixed int base so that any
// stored value survives a round trip, as the tables may hold codes these names do not.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// ---- pieces (TableTable, spawn list) ----

enum PieceCode : int {
    pieceRandom = -2,
    pieceNone = -1,
    pieceColour0 = 0,
    pieceColour1 = 1,
    pieceColour2 = 2,
    pieceColour3 = 3,
    pieceColour4 = 4,
    pieceColour5 = 5,
    pieceColourBomb = 6,
    pieceCoin = 7,
    piecePea = 8,
    pieceEgg = 9,
};

inline constexpr int kColourCount = 6;

// Units digit of a two-digit special code.
enum SpecialKind : int {
    specialKindColumn = 2,
    specialKindRow = 3,
    specialKindArea = 4,
};

// Added to the tens digit of a two-digit special code to get its colour.
inline constexpr int kSpecialColourOffset = -1;

constexpr int specialPieceCode(int colour, SpecialKind kind) {
    return (colour - kSpecialColourOffset) * 10 + kind;
}

enum DisplayMode : int {
    displayNormal = 0,
    displayRowLine = 1,
    displayColumnLine = 2,
    displayArea = 3,
    displayColourBomb = 4,
    displayCross = 5,
    displayCoin = 6,
    displayPea = 7,
    displayEgg = 8,
};

struct PieceForm {
    int imgIndex;
    DisplayMode mode;
};

// What a table code makes of a piece. Empty when the code leaves the piece as it is:
// no piece (-1), a random colour the board set-up picks (-2), codes below -2, and every
// code of 10 or more that is not a line or area special of colour 0-5.
std::optional<PieceForm> pieceFormOfCode(int code);

enum class PieceLook { unchanged, picture, skeleton };

// What switching a piece to a display mode sets; an unset field keeps its value.
struct DisplayModeRule {
    std::optional<int> meScore;
    std::optional<int> score;
    std::optional<float> scoreSize;
    std::optional<int> imgIndex;
    PieceLook look;
    std::string_view lookName;  // empty when the picture index has no entry for the mode
};

// imgIndex is the piece's picture index before the switch.
DisplayModeRule displayModeRule(DisplayMode mode, int imgIndex);

// ---- removal marks on a piece ----

enum RemType : int {
    remTypeNone = 0,
    remTypeMakeColumn = 14,
    remTypeMakeRow = 24,
    remTypeMakeArea = 33,
    remTypeMakeColourBomb = 55,
    remTypeBombArmed = 56,
    remTypeBombCombo = 57,
};

enum ExplodeRequest : int {
    explodeNone = 0,
    explodeToArea = 1,
    explodeToColourBomb = 2,
};

// ---- over-cell obstacles (UpTable) ----

enum UpObstacleMode : int {
    upObstacleDropExit = -4,
    upObstaclePassGap = -3,
    upObstacleBlocked = -2,
    upObstacleNoMode = -1,  // an obstacle that took no code
    upObstacleSnow1 = 0,
    upObstacleSnow2 = 1,
    upObstacleSnow3 = 2,
    upObstacleSnowCover = 3,
    upObstacleSnowBlock = 4,
    upObstacleNest = 5,
    upObstacleEgg = 6,
    upObstacleVenom = 7,
    upObstacleFurBallSmall = 8,
    upObstacleFurBallBig = 9,
    upObstacleCart = 10,
};

// Nest codes are 20 plus the eggs it holds.
inline constexpr int kNestCodeBase = 20;

// The mode an UpTable code gives; empty for -1 and 20, which leave the obstacle untouched.
std::optional<UpObstacleMode> upObstacleModeOfCode(int code);

enum class ObstacleHit { never, neighbourRemoval, ownCellRemoval };

struct UpObstacleRule {
    std::optional<int> life;     // unset: the mode leaves life as it was
    std::optional<int> meScore;  // points per hit; unset: left as it was
    ObstacleHit hitBy;           // which removals hit it
    bool hitByBlasts;            // row, column, cross, area and bomb + bomb sweeps
};

// code is the obstacle's UpTable code; it gives a nest its life.
UpObstacleRule upObstacleRule(UpObstacleMode mode, int code);

// ---- ice (DownTable) ----

enum DownObstacleMode : int {
    downObstacleNone = -1,
    downObstacleIce1 = 0,
    downObstacleIce2 = 1,
    downObstacleIce3 = 2,
};

// Paid through the piece on the ice, not when the ice is hit.
inline constexpr int kIceScore = 200;

// Layers of ice of a code; empty for codes that show nothing.
std::optional<int> iceLife(DownObstacleMode mode);

// ---- edges (MidTable) ----

enum MiddleObstacleMode : int {
    middleObstacleNone = -1,
    middleObstacleWallTop = 0,
    middleObstacleWallLeft = 1,
    middleObstaclePortal = 2,
};

// Empty for -1 and codes above 19, which are ignored. Codes 3-19 are kept and show nothing.
std::optional<MiddleObstacleMode> middleObstacleModeOfCode(int code);

// ---- goals ----

enum GoalCode : int {
    goalColour0 = 0,
    goalColour1 = 1,
    goalColour2 = 2,
    goalColour3 = 3,
    goalColour4 = 4,
    goalColour5 = 5,
    goalColourBomb = 6,
    goalCoin = 7,
    goalPea = 8,
    goalEgg = 9,
    goalUpObstacle = 20,  // + over-cell code at removal
    goalIce = 40,         // + ice code at removal, always 0
    goalDefeatBoss = 50,
};

// Goal code counted when an over-cell obstacle is removed.
int removedUpObstacleGoal(UpObstacleMode mode, int code);

// ---- spawning ----

// A spawn-list entry as a piece code 0-9; empty for any other text.
std::optional<int> parseSpawnCode(const std::string& text);

// Colour code of a new piece: entry draw % n of the level's spawn list. An empty list or
// an entry that is not a piece code 0-9 falls back to colour draw % 6, with a log line.
int spawnColour(const std::vector<std::string>& spawnList, uint32_t draw);
