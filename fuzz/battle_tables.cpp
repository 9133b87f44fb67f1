// The four level tables of a battle, as a saved board layout or the server hands them: the
// battle is built from them, runs to the first move, takes a few drags and runs on. Codes
// outside every table's range are as likely as good ones.

#include "FuzzSupport.h"

#include "Data/BoardSize.h"
#include "Data/UserData.h"
#include "GameCore/PlayLayer.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/input/EventDispatcher.h"

namespace {

// Cells are read five bytes at a time: piece, ice, over-cell, upper edge, left edge.
constexpr size_t kCellBytes = 5;

int codeAt(const uint8_t* data, size_t size, size_t i) {
    return i < size ? static_cast<int8_t>(data[i]) : -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::freshState();
    UserData* user = UserData::getInstance();
    for (size_t cell = 0; cell < kBoardCells; ++cell) {
        const size_t at = cell * kCellBytes;
        user->tableTable[cell] = codeAt(data, size, at);
        user->downTable[cell] = codeAt(data, size, at + 1);
        user->upTable[cell] = codeAt(data, size, at + 2);
        user->midTable[cell] = {codeAt(data, size, at + 3), codeAt(data, size, at + 4)};
    }
    user->setcurLevel(2);

    eng::Director& director = eng::Director::instance();
    eng::Scene* battle = PlayLayer::createScene();
    director.runScene(battle);
    fuzz::step(240);  // past the entrance
    auto* layer = battle->getChildren().empty() ? nullptr : dynamic_cast<PlayLayer*>(battle->getChildren()[0]);
    if (!layer) fuzz::fail("no battle layer");

    // The bytes after the tables choose drags: from a cell towards one of its four sides.
    eng::EventDispatcher& touches = director.getEventDispatcher();
    for (size_t i = kBoardCells * kCellBytes; i + 1 < size && i < kBoardCells * kCellBytes + 16; i += 2) {
        const int cell = data[i] % kBoardCells;
        const int row = cell / kBoardCols;
        const int col = cell % kBoardCols;
        static constexpr int kSides[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        const int side = data[i + 1] % 4;
        const eng::Vec2 from = layer->positionOfItem(row, col);
        const eng::Vec2 to = layer->positionOfItem(row + kSides[side][0], col + kSides[side][1]);
        touches.touchBegan(0, from);
        touches.touchMoved(0, to);
        touches.touchEnded(0, to);
        fuzz::step(60);
    }
    fuzz::step(120);
    return 0;
}
