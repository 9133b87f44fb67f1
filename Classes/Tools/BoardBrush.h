#pragma once
// The board editor's rules as functions over its tables: what a brush paints on a cell,
// which picture a table code shows, the tables of a live board, and the random pieces the
// battle needs under covering obstacles. The editor's layer only draws what these answer.

#include <array>
#include <optional>
#include <string>

#include "Data/BoardSize.h"
#include "Data/battleBead.h"
#include "GameCore/BoardGrids.h"

// The picture layers of a cell button; each value is the picture's tag.
enum EditorLayer : int {
    editorIce = 0,
    editorPiece = 1,
    editorUp = 2,
    editorUpperEdge = 3,
    editorLeftEdge = 4,
};

inline constexpr int kEditorLayers = 5;
// The eraser's brush; palette brushes are 0-74, nest brushes 75 + eggs.
inline constexpr int kEraserBrush = -1;
inline constexpr int kClearBoardPalette = 66;
inline constexpr int kNestPalette = 55;
inline constexpr int kNestBrushBase = 75;
inline constexpr int kMaxNestEggs = 9;

struct BrushStroke {
    enum class Kind {
        none,       // paints nothing
        layer,      // replaces one layer's picture, and its table entry when `code` is set
        mark,       // clears every layer of the cell, then sets the over-cell mark
        untagged,   // an extra picture no layer owns; tables unchanged
    };
    Kind kind = Kind::none;
    EditorLayer layer = editorPiece;
    std::optional<int> code;  // the layer's new table entry
    std::string picture;      // may be empty: the layer then holds an empty picture
    int z = 0;
};

// What painting a cell with `brush` does; the eraser is the editor's own matter (none here).
BrushStroke brushStroke(int brush);

// The picture a table code of a layer shows; empty for a code without one.
std::string layerPicture(EditorLayer layer, int code);
// The z-order a drawn (not painted) picture of the layer takes.
int layerZ(EditorLayer layer);

// The entry of a layer in the tables.
int& layerEntry(battleBead& tables, EditorLayer layer, int cell);
int layerEntry(const battleBead& tables, EditorLayer layer, int cell);

// The four tables of a live board: every cell -1, then each element's code.
battleBead tablesOfBoard(const DownObstacleGrid& ice, const PieceGrid& pieces, const UpObstacleGrid& up,
                         const MiddleObstacleGrid& edges);

// The tables as the battle plays them: an empty piece cell under nothing, or under a snow
// cover, a fur ball or a cart, gets a random colour (-2); those obstacles need a piece.
battleBead withRandomPieces(const battleBead& tables);

// Eggs typed into the nest brush's field: "" is 1; 1-9 accepted; anything else refused.
std::optional<int> nestEggs(const std::string& text);
