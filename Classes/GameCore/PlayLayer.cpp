// The battle layer's creation and end, its layer tree, the board built from the level
// tables, the cell geometry, the level start and the back key.

#include "GameCore/PlayLayer.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <string>

#include "Data/AudioManager.h"
#include "Data/CREATE_EFFECT_SPINE.h"
#include "Data/NotificationNames.h"
#include "Data/SaveGroup.h"
#include "Data/UserData.h"
#include "GameCore/BoardCodes.h"
#include "GameCore/BoardGeometry.h"
#include "GameCore/BoardTablesSource.h"
#include "GameCore/DownObstacle.h"
#include "GameCore/FlyEffectManager.h"
#include "GameCore/MagicSSControl.h"
#include "GameCore/MagicSSData.h"
#include "GameCore/MiddleObstacle.h"
#include "GameCore/SushiBg.h"
#include "GameCore/SushiSprite.h"
#include "GameCore/UpObstacle.h"
#include "Network/ThirdSdkMgr.h"
#include "UI/ScreenFactory.h"
#include "engine/actions/Call.h"
#include "engine/actions/Delay.h"
#include "engine/actions/EaseIn.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Sequence.h"
#include "engine/core/ClippingNode.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/input/EventDispatcher.h"
#include "engine/io/KeyValueStore.h"
#include "engine/media/SkeletonAnimation.h"
#include "engine/ui/ScreenLoader.h"

namespace {

constexpr const char* kMusic = "music02.MP3";
constexpr const char* kBackground = "bg.csb";
constexpr const char* kAnimation = "animation";
constexpr const char* kPortalEntry = "chuansongmenshang_add";
constexpr const char* kPortalExit = "chuansongmenxia_add";
constexpr const char* kExitArrow = "zuidijiantou";
constexpr const char* kAiming = "miaozhun";
// Compared as text with a goal's condition in levelHasPeaGoal, so it is a string and not a number.
constexpr const char* kPeaGoal = "8";
constexpr int kPeaCoolDownAtStart = 121;
constexpr int kAimingZ = 30;
const eng::Vec2 kCentreAnchor{0.5f, 0.5f};

// Over-cell, ice and edge nodes a build creates for an empty slot.
constexpr int kBuiltUpZ = 1;
// Negative, so that ice made by a build is added under the pieces, which a build adds at z 0.
constexpr int kBuiltIceZ = -1;
// The same 11 as MiddleObstacle::kZOrder, which setDisplayMode sets again for a code it draws.
constexpr int kBuiltEdgeZ = 11;

// The banner waits, then the board: 2.5 s of banner and 0.7 s before play, plus one second
// per start item applied.
constexpr double kBannerSeconds = 2.5 + 0.7;

// A slide of 0.6 s in all with a small bounce: to `a`, past the rest position to `b`, then to rest
// at `c`. The top panel, for example, drops to y 882, rises to 912 and settles at 902.
eng::Sequence* threeMoves(eng::Vec2 a, eng::Vec2 b, eng::Vec2 c) {
    return eng::Sequence::create({eng::MoveTo::create(0.3f, a), eng::MoveTo::create(0.2f, b),
                                  eng::MoveTo::create(0.1f, c)});
}

// A screen of another part of the game, or a plain node standing in for it.
eng::Node* screenOrStandIn(const std::string& name) {
    // Callers position the result and run actions on it without a null check, so a screen the
    // factory cannot make must still give a node.
    if (eng::Node* screen = ScreenFactory::instance().create(name)) return screen;
    return eng::Node::create();
}

// False for an empty slot and for a marker, whose display mode is below 0.
bool isSet(const UpObstacle* up) { return up && up->getDisplayMode() >= 0; }

// A cell a portal or exit mark may point into: no over-cell obstacle, or a visible one.
bool opensInto(const UpObstacleGrid& ups, int row, int col) {
    // Callers pass row - 1 and row + 1 of a cell, so the range is checked before the index is
    // computed; a cell off the board never opens.
    if (!isInsideBoard(row, col)) return false;
    const UpObstacle* up = ups[static_cast<size_t>(cellIndex({row, col}))];
    return !up || isSet(up);
}

// Gives the build what it reads from a level: six spawn colours for getImageSushi and no goals, so
// judgeDropSp shows no exit arrows. The level number is kept as text, as in the configured levels.
std::shared_ptr<levelConfigureItem> emptyLevel(int level) {
    auto config = std::make_shared<levelConfigureItem>();
    config->level = std::to_string(level);
    config->TypeTable = {"0", "1", "2", "3", "4", "5"};
    return config;
}

}  // namespace

// When the layer cannot be created, the scene is still returned, without a battle in it.
eng::Scene* PlayLayer::createScene() {
    eng::Scene* scene = eng::Scene::create();
    if (PlayLayer* layer = PlayLayer::create()) scene->addChild(layer, 0);
    return scene;
}

PlayLayer* PlayLayer::create() {
    auto* layer = new PlayLayer();
    if (!layer->init()) {
        // `new` left one reference on the layer; with no parent and no autorelease yet, it has to
        // be given back here.
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// Undoes what init registered outside the layer: its observers, the shared board registration and
// the fly effect manager. All of these can outlast the layer.
PlayLayer::~PlayLayer() {
    eng::NotificationCenter::instance().removeAllObservers(this);
    // A new battle scene is built before the old one goes: forget only our own board.
    if (MagicSSData::getInstance()->getGrids() == &grids) {
        // The registered grids are a member of this layer and end with it, so the shared data must
        // not keep their address.
        MagicSSData::getInstance()->clear();
        MagicSSControl::getInstance()->clear();
    }
    FlyEffectManager* fly = FlyEffectManager::getInstance();
    // The same ownership test as for the board: if a newer battle has already taken the manager
    // over, it stays attached there.
    if (fly->getParent() == this) fly->detach();
}

// The order matters. The level must exist before the tables are applied, the layer tree before
// nodes are added to it, and the board corner before any cell position is asked for. The default
// board is complete and registered before initTableArray puts the level's codes on it.
bool PlayLayer::init() {
    if (!eng::Layer::init()) return false;
    AudioManager::getInstance()->PlayBackgroundMusic(kMusic);
    UserData* user = UserData::getInstance();
    user->dropWandouNum = 0;
    user->wandouCoolDown = kPeaCoolDownAtStart;
    if (!user->curLevelConfig) {
        // Only the level tools reach a battle without a level: play an empty one.
        eng::log("battle without a level configuration: no goals, no items, colours 0-5");
        // Later steps dereference curLevelConfig without a check, among them getImageSushi,
        // levelHasPeaGoal and conditionShow.
        user->curLevelConfig = emptyLevel(user->curLevel);
    }
    boardCols = kBoardCols;
    boardRows = kBoardRows;
    initLayer();
    const eng::Vec2 corner = boardOrigin(SushiSprite::getContentWidth(), eng::Director::instance().getWinSize());
    // positionOfItem computes from these two values, so they are set before initAllSushiVec and
    // the builders call it.
    boardCornerX = corner.x;
    boardCornerY = corner.y;
    initAllSushiVec();
    initVirObcArr();
    // While this is set, judgeEndFillPoint answers the plain cell centre; initMatrix clears it
    // once every cell has its piece.
    buildingBoard = true;
    initObstaclArr();
    initMatrix();
    // Needs effectLayer, which initLayer made, and comes before initTableArray, whose last steps
    // look for a possible move on the registered board.
    MagicSSData::getInstance()->registerBoard(&grids, effectLayer);
    // A null source means that the tables come from UserData.
    initTableArray(nullptr);
    FlyEffectManager::getInstance()->initUpdate(this);
    user->initUpdateTime(this);
    // Touches stay off through the banner until enablePlay turns them on.
    touchAllowed = false;

    const int level = user->getcurLevel();
    const std::string key = eng::formatText("newBie%d", level);
    eng::KeyValueStore& store = eng::KeyValueStore::instance();
    eng::Node* guide = nullptr;
    // Levels 1 and 4 show their guide once, remembered under "newBie1" and "newBie4". While the
    // guide is up the level start is not run here; it begins when cmd_playconditionshow is posted,
    // which conditionShow observes.
    if ((level == 1 || level == 4) && !store.getBool(key, false)) guide = ScreenFactory::instance().create("NewGuideLayer");
    if (guide) {
        // Marked only once the overlay shows, so a missing overlay never blocks the level.
        store.setBool(key, true);
        SaveGroup::flush();
        addChild(guide, kGuideZ);
    } else {
        conditionShow(nullptr);
    }
    registerObservers();
    registerListeners();
    return true;
}

void PlayLayer::registerObservers() {
    eng::NotificationCenter& centre = eng::NotificationCenter::instance();
    // Posting this again rebuilds the running board: from the posted board editor, or from
    // UserData when no object comes with it.
    centre.addObserver(this, Notify::cmd_inittablearray, &PlayLayer::initTableArray);
    centre.addObserver(this, Notify::cmd_stopplaytimer, &PlayLayer::stopPlayTimerForExplort);
    centre.addObserver(this, Notify::cmd_itemusefunc, &PlayLayer::itemFunc);
    centre.addObserver(this, Notify::heroSkillid, &PlayLayer::heroSkillRun);
    centre.addObserver(this, Notify::enemySkillId, &PlayLayer::enerySkillRun);
    centre.addObserver(this, Notify::cmd_completioncon, &PlayLayer::endGameSuccess);
#if BULAMO_ADMIN
    centre.addObserver(this, Notify::LevelOKClick, &PlayLayer::updateReselectLevelback);
#endif
    centre.addObserver(this, Notify::cmd_playconditionshow, &PlayLayer::conditionShow);
    centre.addObserver(this, Notify::washBoard, &PlayLayer::washAllPan);
    centre.addObserver(this, Notify::cmd_battleover, &PlayLayer::battleOverStop);
}

// The key and touch handlers capture `this` and are added with the layer as their node.
void PlayLayer::registerListeners() {
    eng::EventDispatcher& events = eng::Director::instance().getEventDispatcher();
    eng::KeyboardListener* keys = eng::KeyboardListener::create();
    keys->onKeyReleased = [this](eng::KeyCode code, eng::Event* event) { onKeyReleased(code, event); };
    events.addListener(keys, this);
    eng::TouchListener* touches = eng::TouchListener::create();
    // The layer lets touches pass on, so other listeners can still receive a touch the board has
    // seen.
    touches->setSwallowTouches(false);
    touches->onTouchBegan = [this](eng::Touch* touch, eng::Event* event) { return onTouchBegan(touch, event); };
    touches->onTouchMoved = [this](eng::Touch* touch, eng::Event* event) { onTouchMoved(touch, event); };
    events.addListener(touches, this);
}

void PlayLayer::onKeyReleased(eng::KeyCode code, eng::Event*) {
    if (code == eng::KeyCode::Back) ThirdSdkMgr::getInstance()->sdkExit();
}

// ---- layer tree ----

void PlayLayer::initLayer() {
    if (eng::Node* bg = eng::ui::ScreenLoader::createNode(kBackground)) addChild(bg, 0);

    // The clipper holds everything that belongs to the board and slides in from x -750, going to
    // 40, then -20, then 0.
    clipper = eng::ClippingNode::create();
    clipper->setAnchorPoint(kCentreAnchor);
    clipper->setPosition(-750, 0);
    clipper->runAction(eng::EaseIn::create(threeMoves({40, 0}, {-20, 0}, {0, 0}), 2));
    addChild(clipper, kClipZ, kClipTag);

    boardLayer = eng::Layer::create();
    // At z 2 the pieces lie over the ground, which initTableArray adds to the clipper at z 1.
    clipper->addChild(boardLayer, 2);

    // Added to the battle layer and not to the clipper, so effects are not cut off at the board's
    // outline; its z is one above the clipper's.
    effectLayer = eng::Layer::create();
    addChild(effectLayer, kEffectZ);

    topPanel = screenOrStandIn("battleUpNode");
    topPanel->setPosition(17, 1334);
    topPanel->runAction(threeMoves({17, 882}, {17, 912}, {17, 902}));
    // The tag lets updateReselectLevelback find this panel and replace it.
    addChild(topPanel, kTopPanelZ, kTopPanelTag);

    eng::Node* itemBar = screenOrStandIn("battleDownNode");
    itemBar->setAnchorPoint({0, 0});
    itemBar->setPosition(0, -120);
    itemBar->runAction(threeMoves({0, 10}, {0, -5}, {0, 0}));
    addChild(itemBar, kItemBarZ);

    toolsLayer = eng::Layer::create();
    addChild(toolsLayer, 0);
}

// ---- geometry ----

eng::Vec2 PlayLayer::positionOfItem(int row, int col) const {
    return cellCentre({boardCornerX, boardCornerY}, {row, col}, SushiSprite::getContentWidth());
}

// Cell centres row by row from row 0. With nine columns, cell (1, 2) is entry 1 x 9 + 2 = 11.
// Clearing first keeps a second call from appending another set.
void PlayLayer::initAllSushiVec() {
    allSushiVec.clear();
    for (int row = 0; row < kBoardRows; ++row) {
        for (int col = 0; col < kBoardCols; ++col) allSushiVec.push_back(positionOfItem(row, col));
    }
}

namespace {

// The first element in index order whose box holds the point, or null for a null point or no hit.
// The box is the content size centred on the node's present position, so a moving element is found
// where it is now and not at its cell. A 60 x 60 node at (100, 100) covers 70 to 130 on both axes.
template <class Element>
Element* elementAt(const std::array<Element*, kBoardCells>& grid, const eng::Vec2* point) {
    if (!point) return nullptr;
    for (Element* element : grid) {
        if (!element) continue;
        const eng::Size size = element->getContentSize();
        const eng::Vec2 p = element->getPosition();
        if (eng::Rect(p.x - size.width / 2, p.y - size.height / 2, size.width, size.height).containsPoint(*point)) {
            return element;
        }
    }
    return nullptr;
}

}  // namespace

SushiSprite* PlayLayer::sushiOfPoint(const eng::Vec2* point) const { return elementAt(pieces, point); }

UpObstacle* PlayLayer::obcOfPoint(const eng::Vec2* point) const {
    if (!point) return nullptr;
    const twoInt cell = getColAndRowOfPoint(*point);
    // A point outside the cells gives (-1, -1), which must be rejected before it becomes an index.
    if (!isInsideBoard(cell)) return nullptr;
    UpObstacle* obstacle = upObstacles[static_cast<size_t>(cellIndex(cell))];
    return obstacle && obstacle->getDisplayMode() >= 0 ? obstacle : nullptr;
}

// ---- default board ----

namespace {

// A default node of the element's class in every cell, at the cell centre with its class's z.
template <class Element>
void fillDefaults(std::array<Element*, kBoardCells>& grid, const PlayLayer& layer) {
    for (int k = 0; k < kBoardCells; ++k) {
        const twoInt cell = cellOfIndex(k);
        Element* element = Element::create(cell.row, cell.col);
        element->setPosition(layer.positionOfItem(cell.row, cell.col));
        // The grid holds a plain pointer; the node lives on as a child of the board layer. No z is
        // passed, so the node keeps the one its class chose.
        layer.boardLayer->addChild(element);
        grid[static_cast<size_t>(k)] = element;
    }
}

}  // namespace

// Fills the cells with default nodes, which initTableArray later gives a code or takes away. Upper
// cells' edges start higher and take longer to fall.
void PlayLayer::initObstaclArr() {
    fillDefaults(upObstacles, *this);
    fillDefaults(downObstacles, *this);
    // Edges drop in from half a screen above their cell.
    const double screenHeight = eng::Director::instance().getWinSize().height;
    for (int k = 0; k < kBoardCells; ++k) {
        const twoInt cell = cellOfIndex(k);
        const eng::Vec2 centre = positionOfItem(cell.row, cell.col);
        const double startY = centre.y + screenHeight / 2;
        // This comes to 0.8 x startY / screenHeight. On a screen 1000 high, a cell centre at y 250
        // starts at 750 and falls for 1.2 x 750 / 1500 = 0.6 s.
        const auto seconds = static_cast<float>(1.2 * startY / (1.5 * screenHeight));
        // Slot 0 is the upper edge and slot 1 the left edge, the order in which initTableArray
        // reads the codes. Both nodes sit at the cell centre.
        for (size_t slot = 0; slot < 2; ++slot) {
            MiddleObstacle* edge = MiddleObstacle::create(cell.row, cell.col);
            edge->setPosition(centre.x, static_cast<float>(startY));
            edge->runAction(eng::EaseIn::create(eng::MoveTo::create(seconds, centre), 1));
            boardLayer->addChild(edge);
            middleObstacles[static_cast<size_t>(k)][slot] = edge;
        }
    }
}

// Needs buildingBoard set, so that judgeEndFillPoint leaves each piece at its own cell centre
// whatever obstacles are near.
void PlayLayer::initMatrix() {
    for (int k = 0; k < kBoardCells; ++k) {
        const twoInt cell = cellOfIndex(k);
        SushiSprite* piece = SushiSprite::create(cell.row, cell.col);
        piece->setCellVec(toCellPoint(cell));
        piece->setPosition(judgeEndFillPoint(cell.row, cell.col, positionOfItem(cell.row, cell.col)));
        boardLayer->addChild(piece);
        pieces[static_cast<size_t>(k)] = piece;
    }
    // The start board is filled; from here on new pieces follow the normal rules for covered cells
    // and landing points.
    buildingBoard = false;
}

// ---- board build ----

namespace {

// Applies a table to one grid, cells in index order: -1 takes the node off the board; any
// other code goes to `apply` with the node in the slot, or with a new one made at the cell
// centre and added to the board layer at `z` (`made` tells which).
template <class Element, class Apply>
void applyTable(std::array<Element*, kBoardCells>& grid, const std::array<int, kBoardCells>& codes,
                const PlayLayer& layer, int z, Apply apply) {
    for (int k = 0; k < kBoardCells; ++k) {
        const twoInt cell = cellOfIndex(k);
        const auto i = static_cast<size_t>(k);
        // A reference into the grid, so the assignments below change the board itself.
        Element*& slot = grid[i];
        if (codes[i] == -1) {
            if (slot) slot->removeFromParent(true);
            // The slot is emptied along with the node, or the grid would keep pointing at a node
            // that has left the board.
            slot = nullptr;
            continue;
        }
        // Remembered before the slot is filled, since afterwards a new node cannot be told from an
        // old one.
        const bool made = !slot;
        if (made) {
            slot = Element::create(cell.row, cell.col);
            slot->setPosition(layer.positionOfItem(cell.row, cell.col));
            layer.boardLayer->addChild(slot, z);
        }
        apply(slot, cell, made);
    }
}

}  // namespace

// Puts four code tables on the board in place, reusing the nodes already there. Obstacles and
// edges come first, then the pieces, then the marks, the move check and the ground, which all read
// the finished grids.
void PlayLayer::initTableArray(eng::Ref* source) {
    const auto* editor = dynamic_cast<const BoardTablesSource*>(source);
    // A null source is allowed; only an object that is not a board editor is refused, before
    // anything has changed.
    if (source && !editor) {
        eng::log("cmd_inittablearray: the object is no board editor; board unchanged");
        return;
    }
    // Marks of an earlier build loop forever and would otherwise pile up under the ones added
    // below.
    effectLayer->removeAllChildren();

    UserData* user = UserData::getInstance();
    // This table is a changeable copy: random cells are replaced by their chosen colour while
    // UserData keeps the original codes, so the next build draws again.
    std::array<int, kBoardCells> pieceCodes = editor ? editor->pieceTable() : user->tableTable;
    const std::array<int, kBoardCells> iceCodes = editor ? editor->iceTable() : user->downTable;
    const std::array<int, kBoardCells> upCodes = editor ? editor->upTable() : user->upTable;
    const std::array<midcell, kBoardCells> edgeCodes = editor ? editor->edgeTable() : user->midTable;

    applyTable(upObstacles, upCodes, *this, kBuiltUpZ,
               [&](UpObstacle* up, twoInt cell, bool) { up->setImgIndex(upCodes[static_cast<size_t>(cellIndex(cell))]); });
    applyTable(downObstacles, iceCodes, *this, kBuiltIceZ, [&](DownObstacle* ice, twoInt cell, bool) {
        ice->setImgIndex(iceCodes[static_cast<size_t>(cellIndex(cell))]);
    });
    // Edges: two slots a cell, the upper edge first.
    for (int k = 0; k < kBoardCells; ++k) {
        const twoInt cell = cellOfIndex(k);
        const auto i = static_cast<size_t>(k);
        const int codes[2] = {edgeCodes[i].upEdge, edgeCodes[i].leftEdge};
        for (size_t slot = 0; slot < 2; ++slot) {
            MiddleObstacle*& edge = middleObstacles[i][slot];
            if (codes[slot] == -1) {
                if (edge) edge->removeFromParent(true);
                edge = nullptr;
                continue;
            }
            // An edge that a previous table removed is made again here, at the same z as a drawn
            // one.
            if (!edge) {
                edge = MiddleObstacle::create(cell.row, cell.col);
                boardLayer->addChild(edge, kBuiltEdgeZ);
            }
            // Set for old and new nodes alike, so an edge from the start board also belongs to its
            // cell centre.
            edge->setPosition(positionOfItem(cell.row, cell.col));
            edge->setImgIndex(codes[slot]);
        }
    }

    // Counted afresh, as a rebuild visits every piece again and would add to the earlier count.
    user->dropWandouNum = 0;
    applyTable(pieces, pieceCodes, *this, 0, [&](SushiSprite* piece, twoInt cell, bool made) {
        const auto i = static_cast<size_t>(cellIndex(cell));
        // A piece already in the slot got its cell when it was made; only a new one still needs
        // it.
        if (made) piece->setCellVec(toCellPoint(cell));
        if (pieceCodes[i] == pieceRandom) {
            const int colour = getImageSushi(pieceCodes, cell.row, cell.col);
            piece->setImgIndex(colour);
            pieceCodes[i] = colour;  // later cells see the colour chosen here
        } else {
            piece->setImgIndex(pieceCodes[i]);
        }
        // Read after setImgIndex, because the display mode follows from the code just set.
        if (piece->getDisplayMode() == displayPea) ++user->dropWandouNum;
    });

    // A separate pass: the marks look at the cells above and below, so all the obstacles and
    // pieces must be in place first.
    for (int k = 0; k < kBoardCells; ++k) {
        const twoInt cell = cellOfIndex(k);
        judgeDoorSp(upObstacles[static_cast<size_t>(k)]);
        judgeDropSp(cell.col, cell.row);
    }
    checkTableISOverLink();
    eng::NotificationCenter::instance().post(Notify::cmd_resetstep);
    // The tables were copied at the top, so the editor can leave now; `source` is not used after
    // this.
    if (auto* editorNode = dynamic_cast<eng::Node*>(source)) editorNode->removeFromParent(true);

    // The old ground goes first, so a rebuild does not leave two under the board.
    if (clipper->getChildByTag(kGroundTag)) clipper->removeChildByTag(kGroundTag, true);
    if (SushiBg* ground = SushiBg::create(pieces, upObstacles)) {
        // The ground is built from the finished grids and serves twice: as the mask that limits
        // what the clipper shows, and as the visible floor under the pieces.
        clipper->setStencil(ground);
        ground->setPosition(0, 0);
        clipper->addChild(ground, 1, kGroundTag);
    }
}

// ---- random colours ----

int PlayLayer::getImageSushi(const std::array<int, kBoardCells>& table, int row, int col) const {
    // Starts with the level's spawn codes and strikes out what the four neighbours show. With
    // codes 0 to 5 and neighbours 2, 34 and 5, the codes 0, 1, 3 and 4 remain. A code listed twice
    // in the level is twice as likely to be drawn.
    std::vector<int> candidates;
    for (const std::string& text : UserData::getInstance()->curLevelConfig->TypeTable) {
        if (const std::optional<int> code = parseSpawnCode(text)) {
            candidates.push_back(*code);
        } else {
            eng::log("spawn entry \"%s\" is not a piece code; skipped for a random cell", text.c_str());
        }
    }
    static constexpr twoInt kNeighbours[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};  // above, below, right, left
    for (const twoInt step : kNeighbours) {
        const int r = row + step.row;
        const int c = col + step.col;
        if (!isInsideBoard(r, c)) continue;
        const int v = table[static_cast<size_t>(cellIndex({r, c}))];
        // Negative neighbours show no colour yet: an empty cell, or a random one whose turn has
        // not come.
        if (v < 0) continue;
        // For example 34 / 10 - 1 = 2, so a neighbour with code 34 rules out colour 2; codes 0 to
        // 10 stand for themselves.
        const int colour = v < 11 ? v : v / 10 - 1;  // a two-digit special code shows its colour
        // Removes every copy of the colour, so a repeated spawn entry cannot slip through.
        std::erase(candidates, colour);
    }
    // Also keeps the remainder below from dividing by zero.
    if (candidates.empty()) {
        eng::log("no can get!");
        return 0;
    }
    return candidates[eng::arc4random() % candidates.size()];
}

// ---- portal and exit marks ----

void PlayLayer::showLoopingEffect(const std::string& name, eng::Vec2 position, bool additive) {
    eng::SkeletonAnimation* effect = CREATE_EFFECT_SPINE(name, effectLayer, additive, kCentreAnchor);
    // An effect that cannot be created is left out; the board works without its mark.
    if (!effect) return;
    effect->setPosition(position);
    effect->setAnimation(0, kAnimation, true);
}

// Marks a pass gap with an entry effect when the cell above is open, and with an exit effect when
// the cell below is. Null, or any other display mode, is ignored.
void PlayLayer::judgeDoorSp(UpObstacle* obstacle) {
    if (!obstacle || obstacle->getDisplayMode() != upObstaclePassGap) return;
    const int row = obstacle->getRow();
    const int col = obstacle->getCol();
    const eng::Vec2 p = obstacle->getPosition();
    bool entryShown = false;
    if (row + 1 < kBoardRows && opensInto(upObstacles, row + 1, col)) {
        showLoopingEffect(kPortalEntry, p + eng::Vec2(0, 50), true);
        entryShown = true;
    }
    // With an entry shown, only row 0 is ruled out, as nothing lies below it. Without one, a gap
    // that new pieces can reach from the top of the board gets no exit mark. CellPoint takes the
    // column first.
    const bool considerExit = entryShown ? row >= 1 : !judgeIsTop({col, row});
    if (considerExit && opensInto(upObstacles, row - 1, col)) showLoopingEffect(kPortalExit, p - eng::Vec2(3, 35), true);
}

bool PlayLayer::levelHasPeaGoal() {
    for (const ConditionItem& goal : UserData::getInstance()->curLevelConfig->ConditionTable) {
        if (goal.condition == kPeaGoal) return true;
    }
    return false;
}

// Shows where peas leave the board, only in a level with a pea goal. Note the parameter order:
// column, then row.
void PlayLayer::judgeDropSp(int col, int row) {
    if (!isInsideBoard(row, col) || !levelHasPeaGoal()) return;
    const auto k = static_cast<size_t>(cellIndex({row, col}));
    const UpObstacle* up = upObstacles[k];
    if (up && up->getDisplayMode() == upObstacleDropExit) {
        if (row + 1 < kBoardRows && opensInto(upObstacles, row + 1, col)) {
            showLoopingEffect(kExitArrow, up->getPosition() + eng::Vec2(0, 50), true);
        }
        // A drop exit in row 0 ends here, so it does not also get the arrow for the bottom row.
        return;
    }
    // Row 0 is the bottom row; the arrow goes 35 below each piece there, and a column without one
    // gets none.
    if (const SushiSprite* piece = pieces[k]; piece && piece->getRow() == 0) {
        showLoopingEffect(kExitArrow, piece->getPosition() - eng::Vec2(0, 35), true);
    }
}

// ---- level start ----

void PlayLayer::conditionShow(eng::Ref*) {
    // Items are applied before the banner, and their number lengthens the wait: two items give 2 +
    // 3.2 = 5.2 s before play.
    const int applied = judgeStartItemUse(*UserData::getInstance()->curLevelConfig);
    auto banner = [this] {
        touchAllowed = false;
        eng::Node* tips = ScreenFactory::instance().create("BattleTipsNode");
        // Only the banner is skipped here; the sequence goes on, so play still starts after the
        // same wait.
        if (!tips) return;
        // Starts to the right at x 825, holds for 0.5 s, then slides to 65, 80 and finally 75.
        tips->setPosition(825, 367);
        tips->runAction(eng::Sequence::create({eng::Delay::create(0.5f), threeMoves({65, 367}, {80, 367}, {75, 367})}));
        addChild(tips, kBannerZ);
    };
    runAction(eng::Sequence::create({eng::Call::create(banner),
                                     eng::Delay::create(static_cast<float>(applied + kBannerSeconds)),
                                     eng::Call::create([this] { startPlay(); })}));
}

void PlayLayer::enablePlay() {
    // The calls that lead here are delayed, so the battle may have ended in the meantime; it must
    // not be started again.
    if (battleOver) return;
    touchAllowed = true;
    scheduleUpdate();
}

void PlayLayer::startPlay() {
    // In bonus time neither the hint timer nor the aiming effect is started.
    if (bonusTime) {
        enablePlay();
        return;
    }
    // openTool calls the same method to stop a running timer, so here it is called only while the
    // timer is off.
    if (!hintTimerOn) tipScheduleControl();
    eng::SkeletonAnimation* aiming = nullptr;
    if (UserData::getInstance()->curLevelConfig->autoBossAni == 1) {
        aiming = CREATE_EFFECT_SPINE(kAiming, topPanel, false, kCentreAnchor);
    }
    // Without an effect or its animation no end event would come and play would never start, so it
    // starts at once.
    if (!aiming || !aiming->setAnimation(0, kAnimation, false)) {
        if (aiming) aiming->removeFromParent(true);
        enablePlay();
        return;
    }
    aiming->setPosition(556, 174);
    aiming->setLocalZOrder(kAimingZ);
    aiming->setEndListener([this, aiming](eng::TrackEntry*) {
        // Holds the effect until the delayed call has run. It is removed there, after 0.05 s, and
        // not inside its own end listener.
        const eng::RefPtr<eng::SkeletonAnimation> effect(aiming);
        runAction(eng::Sequence::create({eng::Delay::create(0.05f), eng::Call::create([this, effect] {
                                             enablePlay();
                                             effect->removeFromParent(true);
                                             // The running scene is looked up when the call runs,
                                             // and the description goes on that scene, not on the
                                             // battle layer.
                                             eng::Scene* scene = eng::Director::instance().getRunningScene();
                                             eng::Node* desc = ScreenFactory::instance().create("EnemyDescTips");
                                             if (scene && desc) scene->addChild(desc, kBannerZ);
                                         })}));
    });
}

#if BULAMO_ADMIN

// ---- level-design hooks ----

namespace {

// A level tool over the battle at (0, 0); the hint stops while it shows.
eng::Node* openTool(PlayLayer& layer, const std::string& name) {
    if (layer.hintTimerOn) layer.tipScheduleControl();
    eng::Node* tool = ScreenFactory::instance().create(name);
    if (!tool) return nullptr;
    tool->setPosition(0, 0);
    layer.addChild(tool, PlayLayer::kToolZ);
    return tool;
}

}  // namespace

void PlayLayer::createTestLayer() {
    // A cross-cast from node to table source. It gives null both when the tool is missing and when
    // it takes no tables, and then nothing is handed over.
    if (auto* tables = dynamic_cast<BoardTablesSource*>(openTool(*this, "ZzTestLayer"))) {
        tables->setCellArray0(downObstacles, pieces, upObstacles, middleObstacles);
    }
}

void PlayLayer::createCGKLayer() { openTool(*this, "GKTestLayer"); }

// Switches the level data and the top panel to the typed level; it does not rebuild the board.
// Everything is checked first, so a refused text leaves the battle as it was.
void PlayLayer::updateReselectLevelback(eng::Ref* text) {
    const std::string* typed = eng::textOf(text);
    int level = 0;
    // The number must use up the whole text, so "12a" is refused. One too large for an int leaves
    // `level` at 0, which the range check below refuses.
    const bool isNumber = typed && !typed->empty() &&
                          std::from_chars(typed->data(), typed->data() + typed->size(), level).ptr ==
                              typed->data() + typed->size();
    UserData* user = UserData::getInstance();
    const auto levels = static_cast<int>(user->levelConItemList.size());
    const auto progress = static_cast<int>(user->cpStateList.size());
    // The level must lie within both lists: with 50 levels configured and 20 progress entries, 21
    // is refused.
    if (!isNumber || level < 1 || level > levels || level > progress) {
        eng::log("LevelOKClick: \"%s\" is no level from 1 to %d; battle unchanged", typed ? typed->c_str() : "",
                 std::min(levels, progress));
        return;
    }
    removeChildByTag(kTopPanelTag, true);
    for (const levelConfigureItemPtr& config : user->levelConItemList) {
        if (config && std::atoi(config->level.c_str()) == level) {
            user->curLevelConfig = config;
            break;
        }
    }
    user->setcurLevel(level);
    // Made after the level has been switched, so a panel that reads the level while being created
    // gets the new one. It is placed at once, without the slide.
    topPanel = screenOrStandIn("battleUpNode");
    topPanel->setPosition(10, 902);
    addChild(topPanel, kItemBarZ, kTopPanelTag);
}

#endif
