/*
 * Edits a board as four code tables, with matching pictures on the cell buttons. A palette click
 * sets brush_, and a cell click paints with it, changing the cell's pictures and its entries in
 * tables_ together. A board from the live battle or from UserData is loaded through setCellArray,
 * which redraws all cells from the codes. Apply posts a notice that hands this editor to the
 * battle, while upload sends the tables to the server. Both give out the piece table with random
 * pieces filled in, and tables_ itself keeps those cells empty.
 */
#include "Tools/ZzTestLayer.h"

#include <rapidjson/document.h>

#include "Data/NotificationNames.h"
#include "Data/ParseData.h"
#include "Data/TipsLayer.h"
#include "Data/UserData.h"
#include "GameCore/BoardCodes.h"
#include "Network/NetworkManager.h"
#include "Network/RequestData.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/Sprite.h"
#include "engine/core/Types.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/TouchListener.h"
#include "engine/ui/Button.h"
#include "engine/ui/Find.h"
#include "engine/ui/ScreenLoader.h"
#include "engine/ui/TextField.h"

namespace {

using Json = rapidjson::Value;

// The array takes its memory from the given allocator, so it has to go into the document that owns
// that allocator.
template <size_t N>
Json intArray(const std::array<int, N>& cells, rapidjson::Document::AllocatorType& allocator) {
    Json array(rapidjson::kArrayType);
    for (const int code : cells) array.PushBack(code, allocator);
    return array;
}

}  // namespace

ZzTestLayer* ZzTestLayer::create() { return eng::create<ZzTestLayer>(); }

ZzTestLayer::~ZzTestLayer() = default;

bool ZzTestLayer::init() {
    if (!eng::Layer::init()) return false;
    // The tables are emptied before the screen is built, so the first click already works on a
    // complete board.
    initSelfArray();
    initCsb();
    return true;
}

void ZzTestLayer::initSelfArray() {
    tables_ = battleBead();
    // Both edges of each cell start at -1, the code for no entry, which setCellArray skips when
    // drawing.
    tables_.MidTable.fill(midcell{-1, -1});
}

void ZzTestLayer::initCsb() {
    eng::Node* screen = eng::ui::ScreenLoader::createNode(kScreenFile);
    if (!screen) {
        eng::log("board editor: %s could not be loaded; the editor shows no buttons", kScreenFile);
    } else {
        addChild(screen);
        eng::Node* tools = eng::ui::find<eng::Node>(screen, "Panel_1");
        eng::Node* board = eng::ui::find<eng::Node>(screen, "Panel_2");
        if (!tools || !board) eng::log("board editor: %s lacks Panel_1 or Panel_2", kScreenFile);
        // A missing button is skipped without shifting the others: the tag comes from the name's
        // number, and SSClickBack uses it as the brush. After a gap, a position in palette_ no
        // longer equals the brush number.
        for (int t = 0; tools && t < kPaletteButtons; ++t) {
            auto* button = eng::ui::find<eng::ui::Button>(tools, eng::formatText("Button_%d", t));
            if (!button) continue;
            button->setTag(t);
            button->addClickEventListener([this](eng::Ref* sender) { SSClickBack(sender); });
            palette_.push_back(button);
        }
        // These three share OKClickBack, which tells them apart by tag. The reload button has a
        // handler of its own and needs none.
        static constexpr std::pair<const char*, int> kCommands[] = {
            {"Button_OK", kApplyTag}, {"btn_FS", kUploadTag}, {"btn_ZK", kEraserTag}};
        for (const auto& [name, tag] : kCommands) {
            if (auto* button = eng::ui::find<eng::ui::Button>(tools, name)) {
                button->setTag(tag);
                button->addClickEventListener([this](eng::Ref* sender) { OKClickBack(sender); });
            }
        }
        if (auto* reload = eng::ui::find<eng::ui::Button>(tools, "btn_HY")) {
            reload->addClickEventListener([this](eng::Ref* sender) { RefushClickBack(sender); });
        }
        levelField_ = eng::ui::find<eng::ui::TextField>(tools, "TextField_2");
        // The tag is the cell's index in the tables. A cell without a button keeps its table
        // entries, but nothing can be drawn on it.
        for (int k = 0; board && k < kBoardCells; ++k) {
            auto* cell = eng::ui::find<eng::ui::Button>(board, eng::formatText("Button_Pan_%d", k));
            if (!cell) continue;
            cell->setTag(k);
            cell->addClickEventListener([this](eng::Ref* sender) { ZSSClickBack(sender); });
            cells_[static_cast<size_t>(k)] = cell;
        }
    }
    eng::TouchListener* touches = eng::TouchListener::create();
    touches->onTouchBegan = [this](eng::Touch* touch, eng::Event* event) { return onTouchBegan(touch, event); };
    touches->onTouchMoved = [this](eng::Touch* touch, eng::Event* event) { onTouchMoved(touch, event); };
    eng::Director::instance().getEventDispatcher().addListener(touches, this);
}

// Claims the touch without acting on it; the work is done by the buttons' click handlers.
bool ZzTestLayer::onTouchBegan(eng::Touch*, eng::Event*) { return true; }

void ZzTestLayer::onTouchMoved(eng::Touch*, eng::Event*) {}

eng::ui::Button* ZzTestLayer::cellButton(int k) const {
    // An index off the board and a cell without a button both give null, which the drawing methods
    // take as nothing to draw.
    return k >= 0 && k < kBoardCells ? cells_[static_cast<size_t>(k)] : nullptr;
}

// ---- brushes ----

void ZzTestLayer::SSClickBack(eng::Ref* sender) {
    auto* palette = dynamic_cast<eng::ui::Button*>(sender);
    if (!palette) return;
    const int t = palette->getTag();
    // Two tags are commands, not brushes. Without the second test, tag 55 would be taken as the
    // over-cell brush for code 55 - 50 = 5, and the egg count would be ignored. Clearing the board
    // leaves the current brush selected.
    if (t == kClearBoardPalette) {
        clearBoard();
    } else if (t == kNestPalette) {
        chooseNestBrush(palette);
    } else {
        brush_ = t;
    }
}

void ZzTestLayer::chooseNestBrush(eng::ui::Button* palette) {
    // The count is read from the field inside the palette button at the moment of the click, so a
    // number changed later needs another click. A missing field reads as empty text, which means
    // one egg.
    const auto* field = eng::ui::find<eng::ui::TextField>(palette, "TextField_1");
    const std::string typed = field ? field->getString() : "";
    if (const std::optional<int> eggs = nestEggs(typed)) {
        // With 4 typed, the brush becomes 75 + 4 = 79.
        brush_ = kNestBrushBase + *eggs;
        return;
    }
    const std::string refusal =
        eng::formatText("a nest holds 1 to %d eggs, not \"%s\"; the brush stays", kMaxNestEggs, typed.c_str());
    eng::log("board editor: %s", refusal.c_str());
    TipsLayer::showAbove(this, TipsLayer::CustomText, 0, refusal);
}

void ZzTestLayer::ZSSClickBack(eng::Ref* sender) {
    const auto* cell = dynamic_cast<eng::ui::Button*>(sender);
    // The tag must lead back to the very same button. That proves the index is on the board and
    // keeps out a button from elsewhere whose tag happens to match a cell number.
    if (!cell || cellButton(cell->getTag()) != cell) return;
    paint(cell->getTag(), brush_);
}

void ZzTestLayer::paint(int cell, int brush) {
    // The eraser is handled first because brushStroke has no stroke for it and would answer none.
    if (brush == kEraserBrush) {
        erase(cell);
        return;
    }
    const BrushStroke stroke = brushStroke(brush);
    eng::ui::Button* button = cellButton(cell);
    switch (stroke.kind) {
        case BrushStroke::Kind::none: return;
        case BrushStroke::Kind::layer:
            drawLayer(cell, stroke.layer, stroke.picture, stroke.z);
            // A stroke without a code changes the picture and leaves the table entry alone, as
            // brushes 28-39 do.
            if (stroke.code) layerEntry(tables_, stroke.layer, cell) = *stroke.code;
            return;
        case BrushStroke::Kind::mark:
            // A mark stands alone in its cell, so pictures and all five entries are cleared first;
            // doing this after drawing would remove the mark itself. Removing all children also
            // takes the untagged pictures, which belong to no layer.
            if (button) button->removeAllChildren();
            for (int layer = 0; layer < kEditorLayers; ++layer) {
                layerEntry(tables_, static_cast<EditorLayer>(layer), cell) = -1;
            }
            drawLayer(cell, stroke.layer, stroke.picture, stroke.z);
            // Reading the code without a test relies on brushStroke setting one for each mark
            // stroke.
            layerEntry(tables_, stroke.layer, cell) = *stroke.code;
            return;
        case BrushStroke::Kind::untagged:
            if (button) {
                // The picture gets no layer tag, so painting again adds another one on top instead
                // of replacing it. A mark stroke or a reload removes it along with the button's
                // other children.
                eng::Sprite* picture = stroke.picture.empty() ? eng::Sprite::create() : eng::Sprite::create(stroke.picture);
                picture->setAnchorPoint({0, 0});
                picture->setPosition(0, 0);
                button->addChild(picture, stroke.z);
            }
            return;
    }
}

// The topmost layer goes first: left edge, upper edge, over-cell, piece, ice.
void ZzTestLayer::erase(int cell) {
    eng::ui::Button* button = cellButton(cell);
    if (!button) return;
    for (int layer = kEditorLayers - 1; layer >= 0; --layer) {
        // The pictures decide what is erased, not the table. One click takes one layer: on a cell
        // with ice and a piece, the first click removes the piece (tag 1) and the second the ice
        // (tag 0).
        if (!button->getChildByTag(layer)) continue;
        removeLayer(cell, static_cast<EditorLayer>(layer));
        layerEntry(tables_, static_cast<EditorLayer>(layer), cell) = -1;
        return;
    }
}

void ZzTestLayer::clearBoard() {
    for (int k = 0; k < kBoardCells; ++k) {
        for (int layer = kEditorLayers - 1; layer >= 0; --layer) {
            removeLayer(k, static_cast<EditorLayer>(layer));
            // The entry is reset even where the cell has no button, unlike in erase, which stops
            // there.
            layerEntry(tables_, static_cast<EditorLayer>(layer), k) = -1;
        }
    }
}

void ZzTestLayer::removeLayer(int cell, EditorLayer layer) {
    eng::ui::Button* button = cellButton(cell);
    if (button && button->getChildByTag(layer)) button->removeChildByTag(layer);
}

void ZzTestLayer::drawLayer(int cell, EditorLayer layer, const std::string& picture, int z) {
    eng::ui::Button* button = cellButton(cell);
    if (!button) return;
    // The old picture goes first, so a layer has at most one and its tag stays unique within the
    // button.
    removeLayer(cell, layer);
    // An empty name still yields a sprite with the layer's tag, so a later stroke can replace it
    // and erase can find it.
    eng::Sprite* sprite = picture.empty() ? eng::Sprite::create() : eng::Sprite::create(picture);
    sprite->setAnchorPoint({0, 0});
    sprite->setPosition(0, 0);
    // Height and tag are separate values: a painted snow cover has tag 2 at height 0, and a left
    // edge has tag 4 at height 3. Removal goes by the tag.
    button->addChild(sprite, z, layer);
}

// ---- tables ----

void ZzTestLayer::setCellArray0(const DownObstacleGrid& downObstacles, const PieceGrid& pieces,
                                const UpObstacleGrid& upObstacles, const MiddleObstacleGrid& middleObstacles) {
    initSelfArray();
    const battleBead board = tablesOfBoard(downObstacles, pieces, upObstacles, middleObstacles);
    // A live board is first turned into codes and then loaded like a stored one, so both are drawn
    // by the same path.
    setCellArray(board.DownTable, board.TableTable, board.UpTable, board.MidTable);
}

void ZzTestLayer::setCellArray(const std::array<int, kBoardCells>& down, const std::array<int, kBoardCells>& table,
                               const std::array<int, kBoardCells>& up, const std::array<midcell, kBoardCells>& mid) {
    // The tables are replaced before the loop because drawing reads its codes from tables_.
    tables_.DownTable = down;
    tables_.TableTable = table;
    tables_.UpTable = up;
    tables_.MidTable = mid;
    for (int k = 0; k < kBoardCells; ++k) {
        // Clears everything on the button, including untagged pictures, before the layers are
        // drawn anew.
        if (eng::ui::Button* button = cellButton(k)) button->removeAllChildren();
        for (int layer = 0; layer < kEditorLayers; ++layer) {
            const auto which = static_cast<EditorLayer>(layer);
            const int code = layerEntry(tables_, which, k);
            // -1 means that the layer is empty here; it has no picture and is not passed to
            // layerPicture.
            if (code != -1) drawLayer(k, which, layerPicture(which, code), layerZ(which));
        }
    }
}

void ZzTestLayer::RefushClickBack(eng::Ref*) {
    const UserData* user = UserData::getInstance();
    // This is a copy, so the stored level keeps its random codes. In the editor such a cell is
    // shown empty, and withRandomPieces sets the random code again when the board is applied or
    // uploaded, if the cell's obstacle calls for a piece.
    std::array<int, kBoardCells> pieces = user->tableTable;
    for (int& code : pieces) {
        if (code == pieceRandom) code = pieceNone;
    }
    setCellArray(user->downTable, pieces, user->upTable, user->midTable);
}

// Random pieces are filled in for the caller alone. The other three tables can be returned as they
// are, since withRandomPieces changes nothing but the piece table.
std::array<int, kBoardCells> ZzTestLayer::pieceTable() const { return withRandomPieces(tables_).TableTable; }
std::array<int, kBoardCells> ZzTestLayer::iceTable() const { return tables_.DownTable; }
std::array<int, kBoardCells> ZzTestLayer::upTable() const { return tables_.UpTable; }
std::array<midcell, kBoardCells> ZzTestLayer::edgeTable() const { return tables_.MidTable; }

// ---- apply, upload, eraser ----

void ZzTestLayer::buildUpload(rapidjson::Document& document) const {
    // Works on a filled copy, so an upload leaves the edited board unchanged.
    const battleBead played = withRandomPieces(tables_);
    document.SetObject();
    auto& allocator = document.GetAllocator();
    Json info(rapidjson::kObjectType);
    info.AddMember("DownTable", intArray(played.DownTable, allocator), allocator);
    info.AddMember("TableTable", intArray(played.TableTable, allocator), allocator);
    info.AddMember("UpTable", intArray(played.UpTable, allocator), allocator);
    Json edges(rapidjson::kArrayType);
    // Each cell becomes a pair, upper edge first and left edge second; a cell with just an upper
    // wall has -1 in second place.
    for (const midcell& cell : played.MidTable) {
        Json pair(rapidjson::kArrayType);
        pair.PushBack(cell.upEdge, allocator).PushBack(cell.leftEdge, allocator);
        edges.PushBack(pair, allocator);
    }
    info.AddMember("MidTable", edges, allocator);
    // AddMember moves its value and leaves the source null, so info has to be complete before this
    // line.
    document.AddMember("info", info, allocator);
    // Passing the allocator makes the document copy the text, which would otherwise be gone with
    // the temporary string. The level is sent as a string, empty when the field is missing.
    document.AddMember("conquer_id", Json(levelField_ ? levelField_->getString() : "", allocator), allocator);
}

void ZzTestLayer::OKClickBack(eng::Ref* sender) {
    const auto* button = dynamic_cast<eng::Node*>(sender);
    if (!button) return;
    switch (button->getTag()) {
        case kApplyTag:
            // The battle rebuilds its board and removes this editor inside the post.
            eng::NotificationCenter::instance().post(Notify::cmd_inittablearray, this);
            // Leave at once: after the post this object may already be destroyed, so no member may
            // be used.
            return;
        case kUploadTag: {
            rapidjson::Document document;
            buildUpload(document);
            RequestData* requests = RequestData::getInstance();
            requests->createValueData(document);
            // The reply is routed by this code, so it is set before the request is made and sent.
            // The document lives in this case block and is gone once the block returns.
            requests->setcurrentIF(IF_ZzLayer);
            NetworkManager* network = NetworkManager::getInstance();
            network->createRequesData(std::string(ParseData::getInstance()->requestText), true);
            network->RequestUrlAddress(kUploadPath, false);
            return;
        }
        // The eraser stays chosen until a palette click sets another brush.
        case kEraserTag: brush_ = kEraserBrush; return;
        default: return;
    }
}
