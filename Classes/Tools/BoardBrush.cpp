/*
 * Translates between brush numbers, table codes, picture names and the objects of a live board. A
 * painted cell goes through brushStroke, whose answer the editor draws and writes with layerEntry;
 * a loaded board goes the other way, from its codes through layerPicture and layerZ. tablesOfBoard
 * writes the same codes that the brushes produce, so a live board can be edited further. The
 * functions keep no state and work on the tables handed to them.
 */
#include "Tools/BoardBrush.h"

#include <charconv>

#include "GameCore/BoardCodes.h"
#include "GameCore/DownObstacle.h"
#include "GameCore/MiddleObstacle.h"
#include "GameCore/SushiSprite.h"
#include "GameCore/UpObstacle.h"
#include "GameCore/boardPictureTable.h"

namespace {

constexpr const char* kDropMark = "dropMark.png";
constexpr const char* kHoleMark = "mark.png";
constexpr const char* kGapMark = "noMark.png";

// Copies a table's view into a string that the stroke or the caller owns.
std::string named(std::string_view name) { return std::string(name); }

BrushStroke layerStroke(EditorLayer layer, std::optional<int> code, std::string picture, int z) {
    return {BrushStroke::Kind::layer, layer, code, std::move(picture), z};
}

// Special pieces of the palette: 6-11 column lines, 12-17 row lines, 18-23 areas.
BrushStroke specialStroke(int brush) {
    // Each range starts at a multiple of six, so with six colours the remainder is the colour:
    // brushes 8, 14 and 20 all give colour 2.
    const int colour = brush % kColourCount;
    if (brush < 12) {
        return layerStroke(editorPiece, specialPieceCode(colour, specialKindColumn),
                           named(columnSpecialPictures[colour]), editorPiece);
    }
    if (brush < 18) {
        return layerStroke(editorPiece, specialPieceCode(colour, specialKindRow), named(rowSpecialPictures[colour]),
                           editorPiece);
    }
    return layerStroke(editorPiece, specialPieceCode(colour, specialKindArea), named(areaSpecialPictures[colour]),
                       editorPiece);
}

}  // namespace

// The ranges do not overlap. A number outside all of them, such as 66 or a negative one, reaches
// the end and gives a stroke of kind none.
BrushStroke brushStroke(int brush) {
    if (brush >= 0 && brush <= 5) return layerStroke(editorPiece, brush, named(piecePictures[brush]), editorPiece);
    if (brush >= 6 && brush <= 23) return specialStroke(brush);
    // These continue the plain pieces: brush 24 is code 6 and brush 27 is code 9, still below the
    // 10 where special codes begin.
    if (brush >= 24 && brush <= 27) {
        return layerStroke(editorPiece, brush - 18, named(piecePictures[brush - 18]), editorPiece);
    }
    // No code is set, so the piece's picture becomes empty while its table entry stays as it was.
    if (brush >= 28 && brush <= 39) return layerStroke(editorPiece, std::nullopt, "", editorPiece);
    // The palette's layer brushes take their pictures from the whole table, past the ends
    // of the ice and over-cell ranges: ice brushes 43-45 show the ice goal icons and 46-49
    // the first snows, over-cell brushes 61-63 the edges; 64 and 65 fall past the table.
    if (brush >= 40 && brush <= 49) return layerStroke(editorIce, brush - 40, named(boardPicture(brush + 4)), editorIce);
    if (brush >= 50 && brush <= 65) {
        // Brush 50 is code 0 and brush 65 is code 15. The snow cover is placed at z 0, beneath the
        // piece at 1; the other over-cell pictures lie above it at 2.
        const int code = brush - 50;
        return layerStroke(editorUp, code, named(boardPicture(brush)), code == upObstacleSnowCover ? 0 : editorUp);
    }
    if (brush >= 67 && brush <= 69) {
        // The two arrays run in parallel from brush 67: brush 68 takes entry 1 of both, the
        // blocked code with the hole mark.
        static constexpr int kMarks[] = {upObstacleDropExit, upObstacleBlocked, upObstaclePassGap};
        static constexpr const char* kPictures[] = {kDropMark, kHoleMark, kGapMark};
        return {BrushStroke::Kind::mark, editorUp, kMarks[brush - 67], kPictures[brush - 67], editorUp};
    }
    if (brush == 70) {
        return layerStroke(editorUpperEdge, middleObstacleWallTop, named(edgePictures[middleObstacleWallTop]), 3);
    }
    if (brush == 71) {
        return layerStroke(editorLeftEdge, middleObstacleWallLeft, named(edgePictures[middleObstacleWallLeft]), 3);
    }
    // Brush 72 adds the portal picture, while 73 and 74 add an empty one. None of them carries a
    // code.
    if (brush >= 72 && brush <= 74) {
        return {BrushStroke::Kind::untagged, editorPiece, std::nullopt,
                brush == 72 ? named(edgePictures[middleObstaclePortal]) : "", 3};
    }
    // The egg count is part of the code: brush 78 means 3 eggs and gives kNestCodeBase + 3. All
    // counts share one picture.
    if (brush >= kNestBrushBase) {
        return layerStroke(editorUp, kNestCodeBase + brush - kNestBrushBase, named(upObstaclePictures[upObstacleNest]),
                           editorUp);
    }
    return {};
}

std::string layerPicture(EditorLayer layer, int code) {
    switch (layer) {
        case editorIce: return named(icePictures[code]);
        case editorPiece:
            // A special code is (colour + 1) * 10 plus its kind, so a code in the thirties has
            // colour 30 / 10 - 1 = 2. Codes below 10 are plain pieces and index their pictures
            // directly.
            if (code >= 10) {
                const int colour = code / 10 - 1;
                switch (code % 10) {
                    case specialKindColumn: return named(columnSpecialPictures[colour]);
                    case specialKindRow: return named(rowSpecialPictures[colour]);
                    case specialKindArea: return named(areaSpecialPictures[colour]);
                    default: return "";
                }
            }
            return named(piecePictures[code]);
        case editorUp:
            // Nests are tested first because their codes run upward from the base with the egg
            // count. The three marks then take the same fixed files as their brushes, so a
            // reloaded mark looks like a painted one.
            if (code >= kNestCodeBase) return named(upObstaclePictures[upObstacleNest]);
            if (code == upObstacleBlocked) return kHoleMark;
            if (code == upObstaclePassGap) return kGapMark;
            if (code == upObstacleDropExit) return kDropMark;
            return named(upObstaclePictures[code]);
        case editorUpperEdge:
        case editorLeftEdge: return named(edgePictures[code]);
    }
    return "";
}

// The left edge has tag 4 but shares height 3 with the upper edge; for the other layers the tag is
// also the height.
int layerZ(EditorLayer layer) { return layer == editorLeftEdge ? 3 : static_cast<int>(layer); }

// Gives a writable reference into the table that belongs to the layer; the two edge layers share
// one MidTable cell. The cell must lie in 0 to kBoardCells - 1. The left edge is answered after
// the switch, so every path returns an entry.
int& layerEntry(battleBead& tables, EditorLayer layer, int cell) {
    const auto k = static_cast<size_t>(cell);
    switch (layer) {
        case editorIce: return tables.DownTable[k];
        case editorPiece: return tables.TableTable[k];
        case editorUp: return tables.UpTable[k];
        case editorUpperEdge: return tables.MidTable[k].upEdge;
        case editorLeftEdge: break;
    }
    return tables.MidTable[k].leftEdge;
}

int layerEntry(const battleBead& tables, EditorLayer layer, int cell) {
    // The cast allows one switch to serve both forms. The entry is copied out as an int, so the
    // const tables are not written.
    return layerEntry(const_cast<battleBead&>(tables), layer, cell);
}

battleBead tablesOfBoard(const DownObstacleGrid& ice, const PieceGrid& pieces, const UpObstacleGrid& up,
                         const MiddleObstacleGrid& edges) {
    battleBead tables;
    for (size_t k = 0; k < kBoardCells; ++k) {
        if (const DownObstacle* layer = ice[k]) tables.DownTable[k] = layer->getImgIndex();
        if (const UpObstacle* obstacle = up[k]) {
            // A nest's life is stored as its egg count, the same form a nest brush writes: life 4
            // becomes kNestCodeBase + 4.
            tables.UpTable[k] = obstacle->getDisplayMode() == upObstacleNest ? kNestCodeBase + obstacle->getLife()
                                                                               : obstacle->getImgIndex();
        }
        if (const SushiSprite* piece = pieces[k]) {
            const int picture = piece->getImgIndex();
            switch (piece->getDisplayMode()) {
                case displayColourBomb: tables.TableTable[k] = pieceColourBomb; break;
                // Adding 1 before multiplying keeps colour 0 at 10 or more, apart from the plain
                // codes. A row line of picture 2 becomes 30 + specialKindRow, which layerPicture
                // takes apart again. The colour bomb has a single code without a colour.
                case displayRowLine: tables.TableTable[k] = (picture + 1) * 10 + specialKindRow; break;
                case displayColumnLine: tables.TableTable[k] = (picture + 1) * 10 + specialKindColumn; break;
                case displayArea: tables.TableTable[k] = (picture + 1) * 10 + specialKindArea; break;
                default: tables.TableTable[k] = picture; break;
            }
        }
        if (const MiddleObstacle* upper = edges[k][edgeSlotUpper]) tables.MidTable[k].upEdge = upper->getImgIndex();
        if (const MiddleObstacle* left = edges[k][edgeSlotLeft]) tables.MidTable[k].leftEdge = left->getImgIndex();
    }
    return tables;
}

battleBead withRandomPieces(const battleBead& tables) {
    battleBead played = tables;
    for (size_t k = 0; k < kBoardCells; ++k) {
        // Reads the given tables and writes into the copy. A piece that is already set is kept,
        // and an empty cell under an obstacle not listed here, such as a blocked cell, stays
        // empty.
        const int up = tables.UpTable[k];
        const bool needsPiece = up == upObstacleNoMode || up == upObstacleSnowCover || up == upObstacleFurBallSmall ||
                                up == upObstacleFurBallBig || up == upObstacleCart;
        if (tables.TableTable[k] == pieceNone && needsPiece) played.TableTable[k] = pieceRandom;
    }
    return played;
}

std::optional<int> nestEggs(const std::string& text) {
    if (text.empty()) return 1;
    int eggs = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(text.data(), end, eggs);
    // Parsing stops at the first character that is no digit, so the end must have been reached:
    // "3a" and " 3" are refused, as are "0", "12" and a number too large for int. "07" is accepted
    // as 7.
    if (error != std::errc() || ptr != end || eggs < 1 || eggs > kMaxNestEggs) return std::nullopt;
    return eggs;
}
