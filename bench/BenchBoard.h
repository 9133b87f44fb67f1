/*
 * Builds the fixture in its constructor and tears it down in its destructor, so a benchmark needs
 * just one local object. The level configuration goes into UserData before any piece is created,
 * and the board is registered once every cell is filled. Engine and game singletons are
 * process-wide, so two fixtures must not overlap.
 */
#pragma once
// A running engine with a full 9x9 board of random plain colours registered with
// MagicSSData, for the board benchmarks.

#include <memory>

#include "Data/AppDelegate.h"
#include "Data/UserData.h"
#include "GameCore/BoardGrids.h"
#include "GameCore/MagicSSData.h"
#include "GameCore/SushiSprite.h"
#include "engine/core/Director.h"
#include "engine/core/Engine.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"

// One frame at 60 Hz, about 16,666,667 ns.
inline constexpr double kFrameNanoseconds = 1e9 / 60;

class Board {
public:
    Board() {
        eng::EngineSettings settings;
        settings.assetRoot = BULAMO_ASSET_DIR;
        settings.searchPaths = AppDelegate::searchPaths();
        eng::startEngine(settings);
        auto level = std::make_shared<levelConfigureItem>();
        level->TypeTable = {"0", "1", "2", "3", "4", "5"};
        UserData::getInstance()->curLevelConfig = level;
        eng::Scene* scene = eng::Scene::create();
        eng::Director::instance().runScene(scene);
        layer = eng::Layer::create();
        scene->addChild(layer);
        for (int k = 0; k < kBoardCells; ++k) {
            // Row-major order: with 9 columns, k = 12 gives row 1, column 3.
            SushiSprite* piece = SushiSprite::create(k / kBoardCols, k % kBoardCols);
            layer->addChild(piece);
            grids.pieces[static_cast<size_t>(k)] = piece;
        }
        MagicSSData::getInstance()->registerBoard(&grids, layer);
    }
    ~Board() {
        // The grids member still exists here, since members are destroyed after this body.
        MagicSSData::getInstance()->clear();
        eng::resetEngine();
    }
    // A copy's destructor would clear the singleton and reset the engine a second time.
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    BoardGrids grids;

private:
    eng::Layer* layer = nullptr;
};

