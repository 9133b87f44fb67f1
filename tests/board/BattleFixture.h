#pragma once
// A battle on the running scene, built from four level tables written as nine text rows
// (top row first, codes separated by spaces, "." for -1; edges as "upper,left"), and run
// to the moment the player may move.

#include <array>
#include <sstream>
#include <string>
#include <vector>

#include "GameCore/PlayLayer.h"
#include "board/BoardFixture.h"
#include "engine/core/ClippingNode.h"

namespace boardtest {

using Rows = std::vector<std::string>;

// Plain colours 0-4 without a run anywhere: colour (column + 2 row) mod 5, but for one move.
inline Rows plainRows() {
    Rows rows;
    for (int row = kBoardRows - 1; row >= 0; --row) {
        std::string line;
        for (int col = 0; col < kBoardCols; ++col) {
            // One move in the top right corner, so the board needs no reshuffle: (7, 6)
            // up into row 8 completes 3 3 3.
            const bool planted = (row == 8 && col == 8) || (row == 7 && col == 6);
            line += (col ? " " : "") + std::to_string(planted ? 3 : (col + 2 * row) % 5);
        }
        rows.push_back(line);
    }
    return rows;
}

inline Rows filledRows(const std::string& code) {
    std::string line = code;
    for (int col = 1; col < kBoardCols; ++col) line += " " + code;
    return Rows(kBoardRows, line);
}

// Rows with one cell's code replaced.
inline Rows withCell(Rows rows, int row, int col, const std::string& code) {
    std::istringstream in(rows[static_cast<size_t>(kBoardRows - 1 - row)]);
    std::vector<std::string> tokens;
    for (std::string token; in >> token;) tokens.push_back(token);
    tokens[static_cast<size_t>(col)] = code;
    std::string line;
    for (size_t i = 0; i < tokens.size(); ++i) line += (i ? " " : "") + tokens[i];
    rows[static_cast<size_t>(kBoardRows - 1 - row)] = line;
    return rows;
}

struct BattleTables {
    Rows pieces = plainRows();
    Rows ice = filledRows(".");
    Rows ups = filledRows(".");
    Rows edges = filledRows(".");
};

// Tokens of nine rows, top first, in cell-index order.
inline std::vector<std::string> cellTokens(const Rows& rows) {
    std::vector<std::string> tokens(kBoardCells);
    EXPECT_EQ(rows.size(), static_cast<size_t>(kBoardRows));
    for (int r = 0; r < kBoardRows && static_cast<size_t>(r) < rows.size(); ++r) {
        std::istringstream in(rows[static_cast<size_t>(r)]);
        const int row = kBoardRows - 1 - r;
        for (int col = 0; col < kBoardCols; ++col) {
            EXPECT_TRUE(static_cast<bool>(in >> tokens[at(row, col)])) << "row " << row << " is short";
        }
    }
    return tokens;
}

inline int codeOf(const std::string& token) { return token == "." ? -1 : std::stoi(token); }

inline std::array<int, kBoardCells> cellCodes(const Rows& rows) {
    std::array<int, kBoardCells> codes{};
    const std::vector<std::string> tokens = cellTokens(rows);
    for (size_t k = 0; k < codes.size(); ++k) codes[k] = codeOf(tokens[k]);
    return codes;
}

inline std::array<midcell, kBoardCells> edgeCodes(const Rows& rows) {
    std::array<midcell, kBoardCells> edges{};
    const std::vector<std::string> tokens = cellTokens(rows);
    for (size_t k = 0; k < edges.size(); ++k) {
        const size_t comma = tokens[k].find(',');
        if (comma == std::string::npos) continue;
        edges[k] = {codeOf(tokens[k].substr(0, comma)), codeOf(tokens[k].substr(comma + 1))};
    }
    return edges;
}

class BattleFixture : public BoardFixture {
protected:
    static void setTables(const BattleTables& tables) {
        user()->tableTable = cellCodes(tables.pieces);
        user()->downTable = cellCodes(tables.ice);
        user()->upTable = cellCodes(tables.ups);
        user()->midTable = edgeCodes(tables.edges);
    }

    // Builds the battle scene and lets it enter (one frame). The level is 2 unless given:
    // levels 1 and 4 may show the tutorial.
    PlayLayer* startBattle(const BattleTables& tables = {}, int level = 2) {
        setTables(tables);
        return startBattleOnUserTables(level);
    }

    // The same on the level tables already in UserData.
    PlayLayer* startBattleOnUserTables(int level) {
        user()->setcurLevel(level);
        eng::Scene* battleScene = PlayLayer::createScene();
        director().runScene(battleScene);
        step();
        EXPECT_EQ(director().getRunningScene(), battleScene);
        layer = battleScene->getChildren().empty() ? nullptr : dynamic_cast<PlayLayer*>(battleScene->getChildren()[0]);
        EXPECT_NE(layer, nullptr);
        entryFrame = director().getFrameCount();
        return layer;
    }

    // Waiting for the player: callback scheduled, nothing in progress, touches allowed.
    bool waiting() const {
        return layer && layer->isUpdateScheduled() && layer->roundSettled && !layer->phasesRunning &&
               layer->touchAllowed && layer->judgeCanTouchMove() && !layer->bonusTime;
    }

    PlayLayer* startWaiting(const BattleTables& tables = {}) {
        startBattle(tables);
        EXPECT_TRUE(runUntil([this] { return waiting(); })) << "the battle never waited for a move";
        return layer;
    }

    SushiSprite* pieceAt(int row, int col) const { return layer->pieces[at(row, col)]; }
    eng::Vec2 cellCentreOf(int row, int col) const { return layer->positionOfItem(row, col); }

    // Skeletons on a layer, by name.
    static std::vector<std::string> effectNamesOf(const eng::Node* node) {
        std::vector<std::string> names;
        for (eng::SkeletonAnimation* skeleton : skeletonsOf(node)) names.push_back(skeletonName(skeleton));
        return names;
    }

    void dragCells(twoInt from, twoInt to) {
        drag(cellCentreOf(from.row, from.col), cellCentreOf(to.row, to.col));
    }

    PlayLayer* layer = nullptr;
    int64_t entryFrame = 0;
};

}  // namespace boardtest
