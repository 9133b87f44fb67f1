#pragma once
// The board editor: a palette of brushes over a 9 x 9 grid of cell buttons and the four
// level tables behind them. The developer paints cells, then applies the tables to the
// running battle or uploads them for a level id. Each cell button shows one picture per
// layer, tagged by its EditorLayer; pictures come only from the board's picture table and
// the three marks. Opened by the battle layer's level hook, through the screen factory.
// Main thread only.

#include <rapidjson/document.h>

#include <array>
#include <string>
#include <vector>

#include "Data/battleBead.h"
#include "GameCore/BoardTablesSource.h"
#include "Tools/BoardBrush.h"
#include "engine/core/Layer.h"

namespace eng {
class Event;
class Ref;
class Touch;
namespace ui {
class Button;
class TextField;
}  // namespace ui
}  // namespace eng

class ZzTestLayer : public eng::Layer, public BoardTablesSource {
public:
    static constexpr const char* kScreenFile = "zhupan.csb";
    static constexpr const char* kUploadPath = "admin/update_conquer_config";
    static constexpr int kPaletteButtons = 75;
    // Tags of the buttons that run OKClickBack.
    static constexpr int kApplyTag = 0;
    static constexpr int kUploadTag = 1;
    static constexpr int kEraserTag = 2;

    static ZzTestLayer* create();
    bool init() override;
    void initSelfArray();
    void initCsb();

    bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    void onTouchMoved(eng::Touch* touch, eng::Event* event);

    // Palette button: chooses the brush by its tag.
    void SSClickBack(eng::Ref* sender);
    // Cell button: paints its cell with the brush.
    void ZSSClickBack(eng::Ref* sender);
    // Apply (tag 0), upload (tag 1) or eraser (tag 2).
    void OKClickBack(eng::Ref* sender);
    // Reloads UserData's current level tables; a random piece (-2) becomes none.
    void RefushClickBack(eng::Ref* sender);

    // BoardTablesSource: the live board drawn as the editor's tables.
    void setCellArray0(const DownObstacleGrid& downObstacles, const PieceGrid& pieces,
                       const UpObstacleGrid& upObstacles, const MiddleObstacleGrid& middleObstacles) override;
    // The tables as the battle plays them (random pieces under covering obstacles).
    std::array<int, kBoardCells> pieceTable() const override;
    std::array<int, kBoardCells> iceTable() const override;
    std::array<int, kBoardCells> upTable() const override;
    std::array<midcell, kBoardCells> edgeTable() const override;

    // Draws the four tables and takes them, every entry, as the editor's.
    void setCellArray(const std::array<int, kBoardCells>& down, const std::array<int, kBoardCells>& table,
                      const std::array<int, kBoardCells>& up, const std::array<midcell, kBoardCells>& mid);

    // The tables as painted.
    const battleBead& tables() const { return tables_; }
    int brush() const { return brush_; }
    // Cell button k, or null when the screen file has none.
    eng::ui::Button* cellButton(int k) const;

protected:
    ~ZzTestLayer() override;

private:
    void paint(int cell, int brush);
    void erase(int cell);
    void clearBoard();
    // Replaces the cell's picture of a layer; the layer's entry is set by the caller.
    void drawLayer(int cell, EditorLayer layer, const std::string& picture, int z);
    void removeLayer(int cell, EditorLayer layer);
    void chooseNestBrush(eng::ui::Button* palette);
    // {"info": the four tables as played, "conquer_id": the typed level id}.
    void buildUpload(rapidjson::Document& document) const;

    battleBead tables_;
    int brush_ = kEraserBrush;
    std::array<eng::ui::Button*, kBoardCells> cells_{};
    std::vector<eng::ui::Button*> palette_;
    eng::ui::TextField* levelField_ = nullptr;
};
