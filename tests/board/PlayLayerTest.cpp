// The battle scene: its set-up, the board built from the level tables, the cell geometry,
// the level start, the back key and the end of the layer.

#include "Data/NotificationNames.h"
#include "GameCore/BoardTablesSource.h"
#include "GameCore/SushiBg.h"
#include "Network/Sdk_MiDaS.h"
#include "UI/ScreenFactory.h"
#include "board/BattleFixture.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/TextObject.h"
#include "engine/input/EventDispatcher.h"
#include "engine/io/KeyValueStore.h"
#include "support/NotificationRecorder.h"

namespace boardtest {
namespace {

using testsupport::NotificationRecorder;

// Frames of the banner before play: 2.5 s + 0.7 s.
const int64_t kBannerFrames = eng::Director::framesFor(3.2);

// Adds control over which screens can be built. The factory is a single shared instance, so the
// test that needs a screen to be missing removes it explicitly.
class PlayLayerTest : public BattleFixture {
protected:
    // A screen the tests register in place of one another part of the game builds.
    static void registerPlainScreen(const std::string& name) {
        ScreenFactory::instance().registerScreen(name, [](const ScreenArgs&) { return eng::Node::create(); });
    }
    // Storing a null builder makes the name count as missing, which is how the tutorial test below
    // gets a level without its overlay.
    static void unregister(const std::string& name) { ScreenFactory::instance().registerScreen(name, nullptr); }
};

// ---- random colours ----

TEST_F(PlayLayerTest, RandomColourAvoidsTheNeighboursColours) {
    startBattle();
    // The table holds piece codes by cell index. -1 stands for an empty cell, and a special piece
    // must be reduced to its colour before comparing: 23 and 24 both block colour 1.
    std::array<int, kBoardCells> table{};
    table.fill(-1);
    table[at(5, 4)] = specialPieceCode(1, specialKindRow);  // above: colour 1 (code 23)
    table[at(3, 4)] = 0;                                    // below
    table[at(4, 5)] = 24;                                   // right: colour 1 again
    table[at(4, 3)] = 35;                                   // left: colour 2
    script({4});
    // Candidates 3, 4, 5 remain; draw 4 picks the second.
    EXPECT_EQ(layer->getImageSushi(table, 4, 4), 4);
    // Nothing left in the script shows that the draw was really taken. It wraps over the three
    // candidates: 4 mod 3 is 1, which selects colour 4.
    EXPECT_EQ(eng::Random::instance().scriptedRemaining(), 0u);

    // Neighbours outside the board and later random cells count for nothing.
    table.fill(-2);
    // Cell (0, 0) has no cell below or to the left, and its right neighbour is still -2. Only
    // colour 3 above is excluded, so 5 is the one candidate left.
    setLevel({"3", "5"}, {});
    table[at(1, 0)] = 3;
    script({0});
    EXPECT_EQ(layer->getImageSushi(table, 0, 0), 5);
}

// The neighbours cover colours 1 and 2 and the third entry cannot be read, so no candidate
// remains. The result is 0 even though the level does not list that colour.
TEST_F(PlayLayerTest, RandomColourWithEveryColourCoveredIsColourZero) {
    startBattle();
    setLevel({"1", "2", "x"}, {});
    std::array<int, kBoardCells> table{};
    table.fill(-1);
    table[at(4, 5)] = 1;
    table[at(4, 3)] = 2;
    EXPECT_EQ(layer->getImageSushi(table, 4, 4), 0);
    EXPECT_TRUE(logged("no can get!"));
    EXPECT_TRUE(logged("spawn entry \"x\" is not a piece code"));
}

TEST_F(PlayLayerTest, RandomCellsResolveInIndexOrderAfterTheDefaultPiecesDraw) {
    setLevel({"0", "1"}, {});
    BattleTables tables;
    tables.pieces = filledRows(".");
    // Row 0 ends up alternating 1, 0, 1, 0. Moving the piece from (1, 1) down into column 1 then
    // lines up three of colour 1, which is the move the start board needs.
    for (int col = 0; col < kBoardCols; ++col) tables.pieces = withCell(tables.pieces, 0, col, "-2");
    // A move, (1, 1) down, so the start board needs no reshuffle.
    tables.pieces = withCell(tables.pieces, 1, 1, "1");
    // The 81 default pieces draw first; then cell (0, 0) draws 1 of {0, 1}; every later
    // cell has one colour left, the other of its left neighbour's.
    std::vector<uint32_t> draws(kBoardCells, 0);
    // This value must stand at position 82. One place earlier a default piece would use it up and
    // the whole row would come out with its colours swapped.
    draws.push_back(1);
    script(draws);
    startBattle(tables);
    for (int col = 0; col < kBoardCols; ++col) {
        ASSERT_NE(pieceAt(0, col), nullptr);
        EXPECT_EQ(pieceAt(0, col)->getImgIndex(), (col + 1) % 2) << "column " << col;
    }
}

// ---- the board build ----

TEST_F(PlayLayerTest, BuildAppliesTheFourTables) {
    setLevel({"0", "1", "2", "3", "4", "5"}, {{"8", "10"}});
    BattleTables tables;
    tables.pieces = withCell(withCell(withCell(tables.pieces, 0, 0, "."), 2, 2, "8"), 3, 3, "8");
    tables.pieces = withCell(tables.pieces, 5, 5, "13");
    tables.ups = withCell(tables.ups, 4, 4, "0");
    tables.ice = withCell(tables.ice, 4, 5, "1");
    // An edge entry names two slots, the upper one first and then the left one; here the upper
    // slot gets code 0 and the left slot code 1.
    tables.edges = withCell(tables.edges, 6, 6, "0,1");
    // The recorder has to exist before the battle starts, since the build itself sends the post
    // that is counted below.
    NotificationRecorder posts({Notify::cmd_resetstep});
    startBattle(tables);

    EXPECT_EQ(pieceAt(0, 0), nullptr);
    EXPECT_EQ(layer->upObstacles[at(0, 0)], nullptr);
    EXPECT_EQ(layer->downObstacles[at(0, 0)], nullptr);
    EXPECT_EQ(layer->middleObstacles[at(0, 0)][0], nullptr);
    ASSERT_NE(layer->upObstacles[at(4, 4)], nullptr);
    EXPECT_EQ(layer->upObstacles[at(4, 4)]->getDisplayMode(), upObstacleSnow1);
    ASSERT_NE(layer->downObstacles[at(4, 5)], nullptr);
    EXPECT_EQ(layer->downObstacles[at(4, 5)]->getDisplayMode(), downObstacleIce2);
    ASSERT_NE(layer->middleObstacles[at(6, 6)][edgeSlotLeft], nullptr);
    EXPECT_EQ(layer->middleObstacles[at(6, 6)][edgeSlotUpper]->getPosition(), cellCentreOf(6, 6));
    EXPECT_EQ(pieceAt(5, 5)->getDisplayMode(), displayRowLine);
    // The snow at this cell does not displace the piece beneath it, which keeps the colour of the
    // default table: 12 mod 5 is 2.
    EXPECT_EQ(pieceAt(4, 4)->getImgIndex(), (4 + 2 * 4) % 5);
    // Peas of the table count toward the pea goal's spawned total.
    EXPECT_EQ(pieceAt(2, 2)->getDisplayMode(), displayPea);
    EXPECT_EQ(user()->dropWandouNum, 2);
    EXPECT_EQ(posts.count(Notify::cmd_resetstep), 1u);
    EXPECT_FALSE(posts.posts()[0].hasObject);
    EXPECT_FALSE(logged("no child with tag"));

    // Every kept node sits on the board layer in its cell, the grid agreeing with the node.
    for (int k = 0; k < kBoardCells; ++k) {
        // Empty cells are passed over. For the rest, parent, stored row and column, and position
        // must all agree with the grid index, because later code may reach a piece through any of
        // them.
        if (SushiSprite* piece = layer->pieces[static_cast<size_t>(k)]) {
            EXPECT_EQ(piece->getParent(), layer->boardLayer);
            EXPECT_EQ(cellIndex({piece->getRow(), piece->getCol()}), k);
            EXPECT_EQ(piece->getPosition(), layer->allSushiVec[static_cast<size_t>(k)]);
        }
    }
    // The ground follows the board: no tile where the table holds nothing.
    auto* clipper = dynamic_cast<eng::ClippingNode*>(layer->getChildByTag(PlayLayer::kClipTag));
    ASSERT_NE(clipper, nullptr);
    auto* ground = dynamic_cast<SushiBg*>(clipper->getChildByTag(PlayLayer::kGroundTag));
    ASSERT_NE(ground, nullptr);
    // The ground serves as the stencil of the clipping node, so pieces are drawn just where the
    // board has tiles. A hole in the ground must therefore match a hole in the piece table.
    EXPECT_EQ(clipper->getStencil(), ground);
    EXPECT_EQ(ground->getCells()[at(0, 0)], SushiBg::kNotBoard);
    EXPECT_EQ(ground->getCells()[at(1, 0)], SushiBg::kBoardCell);
}

TEST_F(PlayLayerTest, LayerTreeAndEntrance) {
    startBattle();
    auto* clipper = layer->getChildByTag(PlayLayer::kClipTag);
    ASSERT_NE(clipper, nullptr);
    EXPECT_EQ(clipper->getLocalZOrder(), PlayLayer::kClipZ);
    EXPECT_EQ(layer->boardLayer->getParent(), clipper);
    EXPECT_EQ(layer->effectLayer->getLocalZOrder(), PlayLayer::kEffectZ);
    ASSERT_EQ(layer->getChildByTag(PlayLayer::kTopPanelTag), layer->topPanel);
    EXPECT_EQ(layer->topPanel->getPosition(), eng::Vec2(17, 1334));
    // The panel starts at y 1334, the screen height, and slides down to 902. Both it and the board
    // must have come to rest within 0.6 s.
    stepSeconds(0.6);
    EXPECT_EQ(clipper->getPosition(), eng::Vec2(0, 0));
    EXPECT_EQ(layer->topPanel->getPosition(), eng::Vec2(17, 902));
}

// The drop time grows with the height of the cell. For row 8, at y 827, the formula gives about
// 0.90 s, and for row 0, at y 187, about 0.51 s.
TEST_F(PlayLayerTest, EdgesDropOntoTheirCells) {
    BattleTables tables;
    tables.edges = withCell(tables.edges, 8, 8, "0,.");
    startBattle(tables);
    MiddleObstacle* edge = layer->middleObstacles[at(8, 8)][edgeSlotUpper];
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(layer->middleObstacles[at(8, 8)][edgeSlotLeft], nullptr);
    EXPECT_EQ(edge->getNumberOfRunningActions(), 1u);
    // 1.2 (y + H/2) / (1.5 H) seconds from half a screen above.
    stepSeconds(1.2 * (827 + 667) / (1.5 * 1334));
    EXPECT_EQ(edge->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(edge->getPosition(), cellCentreOf(8, 8));
}

// A rebuild must keep the nodes whose cells still hold something, since the grids and the layer
// both refer to them. It adds and removes just the cells that differ, and it swaps the ground
// because the outline of the board has changed.
TEST_F(PlayLayerTest, RebuildReusesNodesReplacesTheGroundAndRemovesTheEditor) {
    BattleTables tables;
    tables.ups = withCell(tables.ups, 7, 7, "0");
    startBattle(tables);
    SushiSprite* kept = pieceAt(3, 3);
    UpObstacle* keptUp = layer->upObstacles[at(7, 7)];
    auto* clipper = dynamic_cast<eng::ClippingNode*>(layer->getChildByTag(PlayLayer::kClipTag));
    const eng::Node* oldGround = clipper->getStencil();

    // The editor's tables: a pass gap where nothing stood, a hole where a piece stood.
    class Editor : public eng::Node, public BoardTablesSource {
    public:
        // These start as zeros, and zero is a real code for pieces, ice and over-cell obstacles.
        // The three tables are therefore filled before the post, or the board would be covered in
        // snow and ice.
        std::array<int, kBoardCells> pieces{}, ice{}, ups{};
        std::array<midcell, kBoardCells> edges{};
        void setCellArray0(const DownObstacleGrid&, const PieceGrid&, const UpObstacleGrid&,
                           const MiddleObstacleGrid&) override {}
        std::array<int, kBoardCells> pieceTable() const override { return pieces; }
        std::array<int, kBoardCells> iceTable() const override { return ice; }
        std::array<int, kBoardCells> upTable() const override { return ups; }
        std::array<midcell, kBoardCells> edgeTable() const override { return edges; }
    };
    // The test keeps its own reference because the rebuild takes the editor off the layer. Without
    // it the parent check after the post would read a destroyed node.
    eng::RefPtr<Editor> editor(eng::create<Editor>());
    editor->pieces = cellCodes(tables.pieces);
    editor->pieces[at(3, 4)] = -1;
    editor->ice = cellCodes(filledRows("."));
    editor->ups = cellCodes(tables.ups);
    editor->ups[at(1, 1)] = upObstaclePassGap;
    editor->ice[at(2, 2)] = 0;
    layer->addChild(editor.get(), PlayLayer::kToolZ);
    // A stray child that the rebuild has to clear away. If it survived, the effect list below
    // would hold more than the two portal effects.
    layer->effectLayer->addChild(eng::Node::create());
    // Created after the first build, so the count of 1 belongs to the rebuild alone.
    NotificationRecorder posts({Notify::cmd_resetstep});

    eng::NotificationCenter::instance().post(Notify::cmd_inittablearray, editor.get());

    EXPECT_EQ(editor->getParent(), nullptr);
    EXPECT_EQ(posts.count(Notify::cmd_resetstep), 1u);
    // Comparing pointers proves that the same node was kept; a new piece with the same colour
    // would fail here.
    EXPECT_EQ(pieceAt(3, 3), kept);
    EXPECT_EQ(layer->upObstacles[at(7, 7)], keptUp);
    EXPECT_EQ(pieceAt(3, 4), nullptr);
    ASSERT_NE(layer->upObstacles[at(1, 1)], nullptr);
    EXPECT_EQ(layer->upObstacles[at(1, 1)]->getLocalZOrder(), 1);
    EXPECT_EQ(layer->upObstacles[at(1, 1)]->getPosition(), cellCentreOf(1, 1));
    ASSERT_NE(layer->downObstacles[at(2, 2)], nullptr);
    EXPECT_EQ(layer->downObstacles[at(2, 2)]->getParent(), layer->boardLayer);
    // The portal's effects are the only children of the effect layer now.
    EXPECT_EQ(effectNamesOf(layer->effectLayer), (std::vector<std::string>{"chuansongmenshang_add", "chuansongmenxia_add"}));
    EXPECT_NE(clipper->getStencil(), oldGround);
    EXPECT_EQ(clipper->getChildByTag(PlayLayer::kGroundTag), clipper->getStencil());
    EXPECT_EQ(clipper->getChildrenCount(), 2u);  // the board layer and the one ground

    // A post with anything but an editor changes nothing.
    eng::NotificationCenter::instance().post(Notify::cmd_inittablearray, eng::TextObject::create("7"));
    EXPECT_TRUE(logged("no board editor"));
    EXPECT_EQ(posts.count(Notify::cmd_resetstep), 1u);
    EXPECT_EQ(pieceAt(3, 4), nullptr);
}

// A gap has two marks, decided separately. Blocking (5, 4), the cell above the gap at (4, 4),
// removes the first and leaves the second, and a gap in row 0 shows the first alone. The pea exit
// mark depends on the level having goal 8.
TEST_F(PlayLayerTest, PortalAndExitMarks) {
    struct Case {
        const char* name;
        std::vector<std::pair<twoInt, std::string>> ups;
        std::vector<std::string> goals;
        std::vector<std::string> effects;
    };
    const std::vector<Case> cases = {
        {"gap with open cells above and below", {{{4, 4}, "-3"}}, {}, {"chuansongmenshang_add", "chuansongmenxia_add"}},
        {"gap under snow, open to nothing above: exit only", {{{4, 4}, "-3"}, {{5, 4}, "-2"}}, {}, {"chuansongmenxia_add"}},
        {"gap in row 0 never shows an exit", {{{0, 4}, "-3"}}, {}, {"chuansongmenshang_add"}},
        {"pea exit marker in a pea level", {{{3, 2}, "-4"}}, {"8"}, {"zuidijiantou"}},
        {"pea exit marker without a pea goal", {{{3, 2}, "-4"}}, {"0"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<std::string, std::string>> goals;
        for (const std::string& g : c.goals) goals.push_back({g, "5"});
        setLevel({"0", "1", "2", "3", "4"}, goals);
        BattleTables tables;
        for (const auto& [cell, code] : c.ups) tables.ups = withCell(tables.ups, cell.row, cell.col, code);
        // Row 0 pieces get exit arrows in a pea level: keep row 0 empty to count marks alone.
        for (int col = 0; col < kBoardCols; ++col) tables.pieces = withCell(tables.pieces, 0, col, ".");
        // Each case builds a new battle, so its effect layer starts without marks from the case
        // before.
        startBattle(tables);
        EXPECT_EQ(effectNamesOf(layer->effectLayer), c.effects);
    }
}

TEST_F(PlayLayerTest, PeaLevelPointsAnArrowUnderEveryBottomPiece) {
    setLevel({"0", "1", "2"}, {{"8", "3"}});
    startBattle();
    // Each of the nine columns has a piece in row 0 of the default table, which gives one arrow
    // per column.
    EXPECT_EQ(effectNamesOf(layer->effectLayer).size(), static_cast<size_t>(kBoardCols));
}

// The layer puts an empty configuration in place and logs this once. The second message must not
// appear, which shows that the replacement is there before pieces are made and start asking for
// it.
TEST_F(PlayLayerTest, NoLevelConfigurationBuildsAnEmptyLevel) {
    user()->curLevelConfig.reset();
    startBattle();
    ASSERT_NE(user()->curLevelConfig, nullptr);
    EXPECT_TRUE(user()->curLevelConfig->ConditionTable.empty());
    EXPECT_EQ(log().count("battle without a level configuration"), 1u);
    EXPECT_FALSE(logged("no level configuration: new piece"));
}

// ---- geometry ----

TEST_F(PlayLayerTest, CellGeometry) {
    startBattle();
    ASSERT_EQ(SushiSprite::getContentWidth(), 78);
    EXPECT_EQ(layer->positionOfItem(0, 0), eng::Vec2(55, 187));
    EXPECT_EQ(layer->positionOfItem(8, 8), eng::Vec2(695, 827));
    EXPECT_EQ(layer->positionOfItem(0, 0), centre(0, 0));
    ASSERT_EQ(layer->allSushiVec.size(), static_cast<size_t>(kBoardCells));
    // A cell with different row and column is used because swapping the two would go unnoticed at
    // (0, 0) or (8, 8).
    EXPECT_EQ(layer->allSushiVec[at(2, 7)], layer->positionOfItem(2, 7));

    const eng::Vec2 c = cellCentreOf(3, 4);
    const eng::Vec2 edge = c + eng::Vec2(39, 39);
    // A touch at exactly 39 from the centre still belongs to the piece. The neighbour begins at
    // 41, so 39.5 lies in the gap and hits neither.
    const eng::Vec2 gap = c + eng::Vec2(39.5f, 0);
    EXPECT_EQ(layer->sushiOfPoint(&c), pieceAt(3, 4));
    EXPECT_EQ(layer->sushiOfPoint(&edge), pieceAt(3, 4));
    EXPECT_EQ(layer->sushiOfPoint(&gap), nullptr);
    EXPECT_EQ(layer->sushiOfPoint(nullptr), nullptr);
    EXPECT_EQ(layer->obcOfPoint(&c), nullptr);  // the table put no obstacle there
}

// ---- level start ----

TEST_F(PlayLayerTest, PlayStartsThreePointTwoSecondsAfterEntry) {
    registerPlainScreen("BattleTipsNode");
    startBattle();
    step();  // the banner comes in the first frame after entry
    eng::Node* banner = nullptr;
    for (eng::Node* child : layer->getChildren()) {
        if (child->getLocalZOrder() == PlayLayer::kBannerZ) banner = child;
    }
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->getPosition(), eng::Vec2(825, 367));
    // Together with the single step above this makes one frame less than the banner time. Input
    // and the layer's update must both still be off, and the next step turns them on.
    step(kBannerFrames - 2);
    EXPECT_FALSE(layer->touchAllowed);
    EXPECT_FALSE(layer->isUpdateScheduled());
    EXPECT_EQ(banner->getPosition(), eng::Vec2(75, 367));
    step();
    EXPECT_TRUE(layer->touchAllowed);
    EXPECT_TRUE(layer->isUpdateScheduled());
}

// With autoBossAni set, the aiming animation goes between the banner and play. Input stays closed
// for its 1.0 s and the short pause after it, so the start comes later than in an ordinary level.
TEST_F(PlayLayerTest, BossAimingEndsBeforePlay) {
    registerPlainScreen("EnemyDescTips");
    setLevel({"0", "1", "2", "3", "4"}, {});
    user()->curLevelConfig->autoBossAni = 1;
    startBattle();
    step(kBannerFrames);
    ASSERT_EQ(skeletonsOf(layer->topPanel).size(), 1u);
    eng::SkeletonAnimation* aiming = skeletonsOf(layer->topPanel)[0];
    EXPECT_EQ(skeletonName(aiming), "miaozhun");
    EXPECT_EQ(aiming->getPosition(), eng::Vec2(556, 174));
    EXPECT_FALSE(layer->touchAllowed);
    // "miaozhun" plays 1.0 s, then 0.05 s pass.
    step(eng::Director::framesFor(1.0) + eng::Director::framesFor(0.05) - 1);
    EXPECT_FALSE(layer->touchAllowed);
    step();
    EXPECT_TRUE(layer->touchAllowed);
    EXPECT_TRUE(layer->isUpdateScheduled());
    EXPECT_TRUE(skeletonsOf(layer->topPanel).empty());
    bool descriptionShown = false;
    // The description hangs on the scene beside the layer, not inside it. The layer itself is left
    // out so that its own z order cannot satisfy the check.
    for (eng::Node* child : director().getRunningScene()->getChildren()) {
        descriptionShown |= child != layer && child->getLocalZOrder() == PlayLayer::kBannerZ;
    }
    EXPECT_TRUE(descriptionShown);
}

// The flag is stored when the overlay appears, not when it closes. The second battle at the same
// level therefore skips it, even though it starts within the same test.
TEST_F(PlayLayerTest, TutorialOncePerInstallation) {
    registerPlainScreen("NewGuideLayer");
    startBattle({}, 1);
    eng::Node* guide = nullptr;
    for (eng::Node* child : layer->getChildren()) {
        if (child->getLocalZOrder() == PlayLayer::kGuideZ) guide = child;
    }
    ASSERT_NE(guide, nullptr);
    EXPECT_TRUE(eng::KeyValueStore::instance().getBool("newBie1", false));
    // Waits a second longer than the banner would take. Time alone must not start the level while
    // the overlay is open.
    step(kBannerFrames + 60);
    EXPECT_FALSE(layer->touchAllowed);
    // Closing the overlay starts the level.
    guide->removeFromParent();
    // The plain node cannot announce that it has closed, so the test sends the post itself. The
    // full banner time is counted from here.
    eng::NotificationCenter::instance().post(Notify::cmd_playconditionshow);
    step(kBannerFrames);
    EXPECT_TRUE(layer->touchAllowed);

    // A replay goes straight to the banner.
    startBattle({}, 1);
    for (eng::Node* child : layer->getChildren()) EXPECT_NE(child->getLocalZOrder(), PlayLayer::kGuideZ);
    step(kBannerFrames);
    EXPECT_TRUE(layer->touchAllowed);
}

// With no overlay to show, the level must not wait for a closing post that would never come. The
// flag stays unset, so the tutorial does not count as seen.
TEST_F(PlayLayerTest, MissingTutorialOverlayStartsPlayAndMarksNothing) {
    unregister("NewGuideLayer");
    startBattle({}, 4);
    EXPECT_FALSE(eng::KeyValueStore::instance().has("newBie4"));
    step(kBannerFrames);
    EXPECT_TRUE(layer->touchAllowed);
}

TEST_F(PlayLayerTest, BackKeyAsksForTheExitDialogOnly) {
    startWaiting();
    // Another key's release and the press of the back key must both do nothing. The call goes out
    // on release of the back key, so one full press asks for the dialog once.
    director().getEventDispatcher().keyReleased(eng::KeyCode::None);
    director().getEventDispatcher().keyPressed(eng::KeyCode::Back);
    EXPECT_TRUE(bridgeCalls().empty());
    director().getEventDispatcher().keyReleased(eng::KeyCode::Back);
    EXPECT_EQ(bridgeCalls(), std::vector<std::string>{std::string(Sdk_MiDaS::kHostActivity) + ".exitSdk"});
    step();
    EXPECT_TRUE(waiting());  // not paused
}

// ---- the end of the layer ----

TEST_F(PlayLayerTest, TheLayerForgetsOnlyItsOwnBoardWhenItGoes) {
    startBattle();
    const PlayLayer* first = layer;
    EXPECT_EQ(FlyEffectManager::getInstance()->getParent(), first);
    // The next battle is built before the first one leaves.
    eng::Scene* second = PlayLayer::createScene();
    auto* secondLayer = dynamic_cast<PlayLayer*>(second->getChildren()[0]);
    director().replaceScene(second);
    // The director switches scenes in a frame, so the first layer is gone only after this step.
    step();
    EXPECT_EQ(MagicSSData::getInstance()->getGrids(), &secondLayer->grids);
    EXPECT_EQ(MagicSSData::getInstance()->getEffectLayer(), secondLayer->effectLayer);
    EXPECT_EQ(FlyEffectManager::getInstance()->getParent(), secondLayer);

    // An empty scene follows, so this time nothing has taken over the entries. The last layer must
    // clear them and drop its observer, or the final post would reach a destroyed object.
    director().replaceScene(eng::Scene::create());
    step();
    EXPECT_EQ(MagicSSData::getInstance()->getGrids(), nullptr);
    EXPECT_EQ(FlyEffectManager::getInstance()->getParent(), nullptr);
    EXPECT_EQ(eng::NotificationCenter::instance().observerCount(Notify::cmd_inittablearray), 0u);
    eng::NotificationCenter::instance().post(Notify::cmd_inittablearray);  // reaches no one
}

#if BULAMO_ADMIN

TEST_F(PlayLayerTest, LevelChooserReplacesTheTopPanelOnlyForAKnownLevel) {
    for (int level = 1; level <= 3; ++level) {
        auto config = std::make_shared<levelConfigureItem>();
        config->level = std::to_string(level);
        config->TypeTable = {"0", "1", "2"};
        user()->levelConItemList.push_back(config);
    }
    // Three levels are configured but just two have a state entry. That is why level 3 is refused
    // below along with 0 and the texts that are not numbers.
    user()->cpStateList.resize(2);
    startBattle();
    // Held, so the replacement cannot be allocated where the old panel was.
    const eng::RefPtr<eng::Node> panel(layer->topPanel);
    const levelConfigureItemPtr before = user()->curLevelConfig;
    // The current level is 2, so reading 2x leniently as 2 would replace the panel. The whole text
    // must be a number, and a refused one leaves panel, level and configuration untouched.
    for (const char* text : {"0", "3", "-1", "x", "2x", ""}) {
        SCOPED_TRACE(text);
        eng::NotificationCenter::instance().post(Notify::LevelOKClick, eng::TextObject::create(text));
        EXPECT_EQ(layer->topPanel, panel.get());
        EXPECT_EQ(user()->getcurLevel(), 2);
        EXPECT_EQ(user()->curLevelConfig, before);
    }
    // A post without an object must be refused and logged, not read.
    eng::NotificationCenter::instance().post(Notify::LevelOKClick);
    EXPECT_EQ(layer->topPanel, panel.get());
    EXPECT_TRUE(logged("LevelOKClick"));

    eng::NotificationCenter::instance().post(Notify::LevelOKClick, eng::TextObject::create("1"));
    EXPECT_NE(layer->topPanel, panel.get());
    EXPECT_EQ(layer->getChildByTag(PlayLayer::kTopPanelTag), layer->topPanel);
    // The replacement is placed at its resting height at once, without the slide, and at x 10
    // where the panel of the first build stands at 17.
    EXPECT_EQ(layer->topPanel->getPosition(), eng::Vec2(10, 902));
    EXPECT_EQ(user()->getcurLevel(), 1);
    // Levels count from 1 and the list from 0, so level 1 takes the first entry. The same shared
    // object is used, not a copy.
    EXPECT_EQ(user()->curLevelConfig, user()->levelConItemList[0]);
}

#endif

}  // namespace
}  // namespace boardtest
