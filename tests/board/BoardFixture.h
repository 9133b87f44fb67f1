#pragma once
// A live board for the element tests: the game's search paths over the assets, a fresh
// player with a level in hand, a board layer and an effect layer on the running scene,
// and grids registered with MagicSSData. Elements are placed at their cell centres.

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "Data/AppDelegate.h"
#include "Data/AudioManager.h"
#include "Data/UserData.h"
#include "GameCore/BoardGeometry.h"
#include "GameCore/BoardGrids.h"
#include "GameCore/DownObstacle.h"
#include "GameCore/FlyEffectManager.h"
#include "GameCore/MagicSSControl.h"
#include "GameCore/MagicSSData.h"
#include "GameCore/MiddleObstacle.h"
#include "GameCore/SushiSprite.h"
#include "GameCore/UpObstacle.h"
#include "engine/media/AudioEngine.h"
#include "engine/core/Layer.h"
#include "engine/core/Random.h"
#include "engine/media/SkeletonAnimation.h"
#include "support/GameTest.h"

// Cells print as (row, column) in failure messages.
inline void PrintTo(const twoInt& cell, std::ostream* os) { *os << "(" << cell.row << ", " << cell.col << ")"; }

namespace boardtest {

inline size_t at(int row, int col) { return static_cast<size_t>(cellIndex({row, col})); }

// The cells of pieces, in order.
inline std::vector<twoInt> cellsOf(const std::vector<SushiSprite*>& pieces) {
    std::vector<twoInt> cells;
    for (const SushiSprite* piece : pieces) cells.push_back({piece->getRow(), piece->getCol()});
    return cells;
}

// Skeleton children of a node, by file name ("xiaogou" for "xiaogou.json").
inline std::vector<eng::SkeletonAnimation*> skeletonsOf(const eng::Node* node) {
    std::vector<eng::SkeletonAnimation*> found;
    for (eng::Node* child : node->getChildren()) {
        if (auto* skeleton = dynamic_cast<eng::SkeletonAnimation*>(child)) found.push_back(skeleton);
    }
    return found;
}

inline std::string skeletonName(const eng::SkeletonAnimation* skeleton) {
    std::string file = skeleton->getSkeletonFile();
    const size_t slash = file.find_last_of('/');
    if (slash != std::string::npos) file.erase(0, slash + 1);
    if (file.size() > 5 && file.ends_with(".json")) file.resize(file.size() - 5);
    return file;
}

class BoardFixture : public testsupport::GameTest {
protected:
    std::vector<std::string> searchPaths() const override { return AppDelegate::searchPaths(); }

    void SetUp() override {
        GameTest::SetUp();
        setLevel({"0", "1", "2", "3", "4", "5"}, {});
        board = eng::Layer::create();
        effects = eng::Layer::create();
        scene()->addChild(board);
        scene()->addChild(effects);
        MagicSSData::getInstance()->registerBoard(&grids, effects);
    }

    void TearDown() override {
        // Every picture, skeleton and screen file the elements load is among the assets.
        for (const char* problem : {"missing picture", "skeleton", "screen file"}) {
            EXPECT_FALSE(logged(problem)) << "asset problem: " << problem;
        }
        GameTest::TearDown();
    }

    static UserData* user() { return UserData::getInstance(); }

    // goals: {code, target} pairs.
    static void setLevel(std::vector<std::string> spawnList,
                         std::vector<std::pair<std::string, std::string>> goals) {
        auto level = std::make_shared<levelConfigureItem>();
        level->TypeTable = std::move(spawnList);
        for (auto& [code, target] : goals) level->ConditionTable.push_back({code, target, 0, false});
        user()->curLevelConfig = level;
    }

    static void script(std::vector<uint32_t> draws) { eng::Random::instance().script(std::move(draws)); }

    static eng::Vec2 centre(int row, int col) { return cellCentre({row, col}, SushiSprite::getContentWidth()); }

    // A board element of the given code at the cell's centre, on the board and in its grid slot.
    template <class Element>
    Element* place(int row, int col, int code, Element*& slot) {
        Element* element = Element::create(row, col);
        element->setImgIndex(code);
        element->setPosition(centre(row, col));
        board->addChild(element);
        slot = element;
        return element;
    }

    SushiSprite* placePiece(int row, int col, int code = 0) {
        return place(row, col, code, grids.pieces[at(row, col)]);
    }

    // A piece that the current removal pass takes.
    SushiSprite* placeRemoving(int row, int col) {
        SushiSprite* piece = placePiece(row, col);
        piece->setIsNeedRemove(true);
        return piece;
    }

    UpObstacle* placeUp(int row, int col, int code) { return place(row, col, code, grids.upObstacles[at(row, col)]); }

    DownObstacle* placeIce(int row, int col, int code) {
        return place(row, col, code, grids.downObstacles[at(row, col)]);
    }

    MiddleObstacle* placeEdge(int row, int col, EdgeSlot slot, int code) {
        return place(row, col, code, grids.middleObstacles[at(row, col)][static_cast<size_t>(slot)]);
    }

    // Skeletons on the effect layer, by name.
    std::vector<std::string> effectNames() const {
        std::vector<std::string> names;
        for (eng::SkeletonAnimation* skeleton : skeletonsOf(effects)) names.push_back(skeletonName(skeleton));
        return names;
    }

    BoardGrids grids;
    eng::Layer* board = nullptr;
    eng::Layer* effects = nullptr;
};

}  // namespace boardtest
