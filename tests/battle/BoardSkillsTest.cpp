// Hero and boss skills on a waiting board, posted as the top panel posts them, and the
// random pickers on scripted draws.

#include <algorithm>
#include <tuple>

#include "Data/NotificationNames.h"
#include "board/BattleFixture.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/TextObject.h"

namespace boardtest {
namespace {

// The last of three flights lands 1.2 s after the start; a little more for the landing frame.
constexpr double kFlightsOver = 1.5;

class BoardSkillsTest : public BattleFixture {
protected:
    static void hero(const std::string& id) {
        eng::NotificationCenter::instance().post(Notify::heroSkillid, eng::TextObject::create(id));
    }
    static void boss(const std::string& id) {
        eng::NotificationCenter::instance().post(Notify::enemySkillId, eng::TextObject::create(id));
    }

    // Over-cell obstacles among the board layer's children, by cell.
    std::vector<twoInt> upNodesOnBoard() const {
        std::vector<twoInt> cells;
        for (eng::Node* child : layer->boardLayer->getChildren()) {
            if (auto* up = dynamic_cast<UpObstacle*>(child)) cells.push_back({up->getRow(), up->getCol()});
        }
        return cells;
    }

    // The board stands still and gets its callback back after `seconds`, not before.
    void expectBoardBackAfter(double seconds) {
        EXPECT_FALSE(layer->isUpdateScheduled());
        EXPECT_FALSE(layer->touchAllowed);
        step(eng::Director::framesFor(seconds) - 1);
        EXPECT_FALSE(layer->isUpdateScheduled());
        step(2);
        EXPECT_TRUE(layer->isUpdateScheduled());
    }
};

BattleTables withUps(std::vector<std::tuple<int, int, std::string>> cells, BattleTables tables = {}) {
    for (const auto& [row, col, code] : cells) tables.ups = withCell(tables.ups, row, col, code);
    return tables;
}

TEST_F(BoardSkillsTest, SkillsWithoutTargetsOrOfTheOtherSideChangeNothing) {
    for (const auto& [name, isHero, id] : std::vector<std::tuple<const char*, bool, std::string>>{
             {"hero id of the boss", true, "16"},
             {"boss id of the hero", false, "15"},
             {"text that is no number", true, "fire"},
             {"boss id above the table", false, "26"},
             {"obstacle skill, no obstacles", true, "10"},
             {"un-special skill, no specials", false, "24"},
         }) {
        SCOPED_TRACE(name);
        startWaiting();
        const PieceGrid before = layer->pieces;
        // Held: a removed piece's address may not come back as a new piece's.
        const std::vector<eng::RefPtr<SushiSprite>> held(before.begin(), before.end());
        std::vector<int> codes;
        for (const SushiSprite* p : before) codes.push_back(p->getImgIndex() * 10 + p->getDisplayMode());
        if (isHero) hero(id);
        else boss(id);
        expectBoardBackAfter(0.5);
        ASSERT_TRUE(runUntil([this] { return waiting(); }));
        EXPECT_EQ(layer->pieces, before);
        for (size_t k = 0; k < before.size(); ++k) {
            EXPECT_EQ(before[k]->getImgIndex() * 10 + before[k]->getDisplayMode(), codes[k]) << k;
        }
        EXPECT_TRUE(upNodesOnBoard().empty());
    }
}

TEST_F(BoardSkillsTest, HeroSpecialsLandOnPlainPiecesAndTheBoardWaitsAgain) {
    startWaiting();
    script({0, 1, 2});  // the pieces of cells 0, 2 and 4 of the shrinking eligible list
    hero("5");
    expectBoardBackAfter(1.5);  // int(0.4 x 3) + 0.5 s
    stepSeconds(kFlightsOver);
    for (const twoInt cell : {twoInt{0, 0}, twoInt{0, 2}, twoInt{0, 4}}) {
        const DisplayMode mode = pieceAt(cell.row, cell.col)->getDisplayMode();
        EXPECT_TRUE(mode >= displayRowLine && mode <= displayArea) << cell.col << ": " << mode;
    }
    EXPECT_TRUE(runUntil([this] { return waiting(); }));
}

TEST_F(BoardSkillsTest, HeroColourSkillNeverLeavesAColourOneOnColourOne) {
    struct Case {
        const char* name;
        std::vector<std::string> spawn;
        int cell;  // among the plain board's cells: 0 holds colour 0, 1 holds colour 1
        std::vector<uint32_t> draws;
        int colour;
    };
    for (const Case& c : std::vector<Case>{
             {"not colour 1: becomes 1", {"0", "1", "2", "3", "4", "5"}, 0, {0}, 1},
             {"colour 1: another spawn colour", {"0", "1", "2", "3", "4", "5"}, 1, {1, 1}, 2},
             {"colour 1, spawn list of colour 1 only: keeps it, the draw ends", {"1"}, 1, {1}, 1},
             {"colour 1, no spawn colours", {"x", "7"}, 1, {1}, 1},
         }) {
        SCOPED_TRACE(c.name);
        startWaiting();
        user()->curLevelConfig->TypeTable = c.spawn;
        SushiSprite* piece = layer->pieces[static_cast<size_t>(c.cell)];
        script(c.draws);
        hero("11");
        stepSeconds(kFlightsOver);
        EXPECT_EQ(piece->getImgIndex(), c.colour);
    }
}

TEST_F(BoardSkillsTest, HeroObstacleSkillHitsTheLastObstaclesInCellOrder) {
    // Snow of three layers in cells 0 and 1, ice in cell 2, a hole marker in the last cell.
    BattleTables tables = withUps({{0, 0, "2"}, {0, 1, "2"}, {8, 8, "-2"}});
    tables.pieces = withCell(tables.pieces, 8, 8, ".");
    tables.ice = withCell(tables.ice, 0, 2, "2");
    startWaiting(tables);
    std::vector<UpObstacle*> ups;
    std::vector<DownObstacle*> downs;
    script({0, 1});  // drop the first snow, then the ice
    layer->getRandomOnc(1, ups, downs);
    EXPECT_EQ(ups, std::vector<UpObstacle*>{layer->upObstacles[at(0, 1)]});
    EXPECT_TRUE(downs.empty());

    // One list empty: the other loses its first entries without a draw.
    ups.clear();
    downs.clear();
    script({1});
    layer->getRandomOnc(2, ups, downs);
    EXPECT_EQ(ups.size() + downs.size(), 2U);
    ups.clear();
    downs.clear();
    layer->getRandomOnc(0, ups, downs);
    EXPECT_TRUE(ups.empty() && downs.empty());

    script({0, 1});
    hero("6");
    stepSeconds(kFlightsOver);
    EXPECT_EQ(layer->upObstacles[at(0, 0)]->getImgIndex(), 2);
    EXPECT_EQ(layer->upObstacles[at(0, 1)]->getImgIndex(), 1);
    EXPECT_TRUE(runUntil([this] { return waiting(); }));
}

TEST_F(BoardSkillsTest, TheBoardTakesNoMoveUntilTheLastFlightOfASkillHasLanded) {
    // Snow of three layers over empty cells, ice of three layers under pieces.
    auto snowAt = [](std::vector<int> cols) {
        BattleTables tables;
        for (const int col : cols) {
            tables.ups = withCell(tables.ups, 0, col, "2");
            tables.pieces = withCell(tables.pieces, 0, col, ".");
        }
        return tables;
    };
    BattleTables ice;
    ice.ice = withCell(withCell(ice.ice, 0, 2, "2"), 0, 3, "2");
    BattleTables snowAndSpecial = snowAt({0, 1, 2});
    snowAndSpecial.pieces = withCell(snowAndSpecial.pieces, 4, 4, "13");
    struct Case {
        const char* name;
        BattleTables tables;
        std::vector<std::pair<bool, std::string>> casts;  // hero?, id, in the order the top panel posts
        double lastLanding;
    };
    for (const Case& c : std::vector<Case>{
             {"two over-cell obstacles", snowAt({0, 1}), {{true, "8"}}, 0.8},
             {"two ice", ice, {{true, "9"}}, 0.8},
             {"three obstacles, the boss casting in the same round", snowAndSpecial, {{false, "24"}, {true, "10"}}, 1.2},
         }) {
        SCOPED_TRACE(c.name);
        startWaiting(c.tables);
        // Every obstacle of these boards is a target.
        std::vector<std::pair<eng::RefPtr<eng::Node>, int>> targets;
        for (size_t k = 0; k < layer->upObstacles.size(); ++k) {
            if (UpObstacle* up = layer->upObstacles[k]; up && up->getDisplayMode() >= 0) {
                targets.emplace_back(up, up->getLife());
            }
            if (DownObstacle* d = layer->downObstacles[k]; d && d->getLife() > 0) targets.emplace_back(d, d->getLife());
        }
        // Cast as the top panel casts: at the round's end, on a board that found nothing to do.
        layer->boardBusy = false;
        for (const auto& [isHero, id] : c.casts) {
            if (isHero) hero(id);
            else boss(id);
        }
        const int landing = eng::Director::framesFor(c.lastLanding);
        for (int frame = 1; frame <= landing; ++frame) {
            step();
            if (layer->judgeCanTouchMove()) {
                ADD_FAILURE() << "a move is taken in frame " << frame << " of " << landing;
                break;
            }
        }
        for (const auto& [node, life] : targets) {
            const auto* up = dynamic_cast<const UpObstacle*>(node.get());
            EXPECT_EQ(up ? up->getLife() : dynamic_cast<const DownObstacle*>(node.get())->getLife(), life - 1);
        }
        EXPECT_TRUE(runUntil([this] { return waiting(); }));
    }
}

TEST_F(BoardSkillsTest, BossPlacementsCoverDistinctPlainPieces) {
    struct Case {
        const char* id;
        int code;
        const char* effect;
        size_t targets;
    };
    for (const Case& c : std::vector<Case>{{"18", upObstacleCart, "gouwuchechuxian", 2},
                                           {"19", upObstacleVenom, "guodongchuxian", 1},
                                           {"21", upObstacleFurBallSmall, "huimaoqiuchuxian", 1},
                                           {"23", upObstacleFurBallBig, "huamaoqiuchuxian", 1}}) {
        SCOPED_TRACE(c.id);
        startWaiting(withUps({{0, 0, "10"}}));
        script({0, 0});  // the first eligible piece twice: cell 1, then cell 2
        boss(c.id);
        bool effectShown = false;
        for (int frame = 0; frame < eng::Director::framesFor(kFlightsOver); ++frame) {
            step();
            const std::vector<std::string> names = effectNamesOf(layer->effectLayer);
            effectShown = effectShown || std::count(names.begin(), names.end(), c.effect) > 0;
        }
        EXPECT_TRUE(effectShown);
        std::vector<twoInt> expected = {{0, 0}, {0, 1}, {0, 2}};
        expected.resize(1 + c.targets);
        std::vector<twoInt> placed = upNodesOnBoard();
        std::sort(placed.begin(), placed.end(), [](twoInt a, twoInt b) { return cellIndex(a) < cellIndex(b); });
        EXPECT_EQ(placed, expected);
        for (size_t i = 1; i < expected.size(); ++i) {
            const UpObstacle* up = layer->upObstacles[at(expected[i].row, expected[i].col)];
            ASSERT_NE(up, nullptr);
            EXPECT_EQ(up->getDisplayMode(), c.code);
            EXPECT_EQ(up->getPosition(), layer->positionOfItem(expected[i].row, expected[i].col));
        }
        if (c.code == upObstacleVenom) {
            EXPECT_EQ(pieceAt(0, 1), nullptr) << "venom takes the piece";
        }
    }
}

TEST_F(BoardSkillsTest, TwoPlacementsAimedAtOnePieceLeaveOneObstacle) {
    startWaiting();
    script({10, 10});  // both skills of one referee call pick the same piece
    boss("16");
    boss("21");
    stepSeconds(kFlightsOver);
    EXPECT_EQ(upNodesOnBoard(), std::vector<twoInt>{cellOfIndex(10)});
    ASSERT_NE(layer->upObstacles[10], nullptr);
    EXPECT_EQ(layer->upObstacles[10]->getDisplayMode(), upObstacleCart);
    EXPECT_TRUE(logged("changed during the flight"));
}

TEST_F(BoardSkillsTest, BossUnSpecialTakesOnlyUncoveredLineOrAreaSpecials) {
    // A row line at (0, 0), a covered area at (0, 1), a colour bomb at (0, 2).
    BattleTables tables = withUps({{0, 1, "10"}});
    tables.pieces = withCell(withCell(withCell(tables.pieces, 0, 0, "13"), 0, 1, "24"), 0, 2, "6");
    startWaiting(tables);
    EXPECT_EQ(layer->getRandomFuncSS2(3), std::vector<SushiSprite*>{pieceAt(0, 0)});
    EXPECT_EQ(layer->getRandomFuncSS(3), (std::vector<SushiSprite*>{pieceAt(0, 0), pieceAt(0, 2)}));
    script({1});
    EXPECT_EQ(layer->getRandomFuncSS(1), std::vector<SushiSprite*>{pieceAt(0, 0)});
    EXPECT_TRUE(PlayLayer::ssVecHasThisSS({pieceAt(0, 0)}, pieceAt(0, 0)));
    EXPECT_FALSE(PlayLayer::ssVecHasThisSS({pieceAt(0, 0)}, pieceAt(0, 2)));

    boss("25");
    stepSeconds(kFlightsOver);
    EXPECT_EQ(pieceAt(0, 0)->getDisplayMode(), displayNormal);
    EXPECT_EQ(pieceAt(0, 1)->getDisplayMode(), displayArea);
    EXPECT_EQ(pieceAt(0, 2)->getDisplayMode(), displayColourBomb);
}

}  // namespace
}  // namespace boardtest
