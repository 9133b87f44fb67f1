#pragma once
// The battle: one layer that owns the 9 x 9 board, builds it from the level's four tables,
// hosts the battle's top panel and item bar, and runs the rounds. The board's grids are one
// BoardGrids the layer owns and registers with MagicSSData, so the special pieces, the move
// finder and the hazards see the same cells.
//
// The sources follow the layer's areas: set-up, build and level start (PlayLayer.cpp); the
// frame loop, touch and swap (PlayLayerTouch.cpp); round phases (PlayLayerRounds.cpp);
// hazards (PlayLayerHazards.cpp); runs and removal (PlayLayerRuns.cpp); refill
// (PlayLayerFill.cpp); hint and reshuffle (PlayLayerHint.cpp); items (PlayLayerItems.cpp);
// skills (PlayLayerSkills.cpp).
//
// Fields are public: the layer's areas and the tests read and write them directly, as the
// panels do through notifications. Main thread only.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "Data/BoardSize.h"
#include "Data/twoInt.h"
#include "GameCore/AI.h"
#include "GameCore/BoardGeometry.h"
#include "GameCore/BoardGrids.h"
#include "engine/core/Layer.h"
#include "GameCore/SelectWay.h"
#include "GameCore/SushiSprite.h"
#include "GameCore/WashPlanner.h"
#include "engine/core/Ref.h"
#include "engine/core/TextObject.h"
#include "engine/core/Types.h"
#include "engine/input/KeyboardListener.h"

namespace eng {
class ClippingNode;
class Event;
class Scene;
class Touch;
}  // namespace eng

class DownObstacle;
class UpObstacle;
struct levelConfigureItem;

class PlayLayer : public eng::Layer {
public:
    // A new scene holding a new battle layer at z 0.
    static eng::Scene* createScene();
    // Null when the engine layer's own set-up fails.
    static PlayLayer* create();
    bool init() override;

    void update(float dt) override;
    bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    void onTouchMoved(eng::Touch* touch, eng::Event* event);
    void onKeyReleased(eng::KeyCode code, eng::Event* event);

    // ---- set-up and build ----
    void initLayer();
    void initObstaclArr();
    void initMatrix();
    // Applies the four level tables: from the board editor when `source` is one, else from
    // UserData. The observer of "cmd_inittablearray".
    void initTableArray(eng::Ref* source);
    eng::Vec2 positionOfItem(int row, int col) const;
    void initAllSushiVec();
    // A colour for a random (-2) cell: a spawn colour none of the four neighbours in
    // `table` shows; 0 with "no can get!" when every one is taken.
    int getImageSushi(const std::array<int, kBoardCells>& table, int row, int col) const;
    void judgeDoorSp(UpObstacle* obstacle);
    void judgeDropSp(int col, int row);
    SushiSprite* sushiOfPoint(const eng::Vec2* point) const;
    // The over-cell obstacle of the cell under the point, markers (display modes below 0)
    // left out: the cell decides, as a nest shows no picture of its own and a marker none.
    UpObstacle* obcOfPoint(const eng::Vec2* point) const;
    // The level-start sequence; the observer of "cmd_playconditionshow".
    void conditionShow(eng::Ref* sender);

    // ---- frame loop, touch and swap ----
    bool judgeCanTouchMove() const;
    // The board waits for the player's move: callback scheduled, round settled, no phases,
    // pieces at rest and touches allowed, goals unmet, no item waiting, battle not over.
    bool waitsForMove() const;
    void swapSushi();
    // A piece that runs no action, asks for no special and is not marked for removal.
    static bool isAtRest(const SushiSprite* piece);
    static bool isAtRest(const UpObstacle* obstacle);

    // ---- runs ----
    void getColChain(SushiSprite* piece, std::vector<SushiSprite*>& list) const;
    void getRowChain(SushiSprite* piece, std::vector<SushiSprite*>& list) const;
    // One chain check: reports the last pass's points, marks runs and their specials, lets
    // the obstacles take their hits and runs the removal pass.
    void checkAndRemoveChain();
    // The largest removal type in the list; 0 when none is above 0.
    static int judgeBigRemType(std::vector<SushiSprite*> list);
    // Fires the first waiting colour bomb no busy cell comes before; true when it fired.
    bool removeFiveSS();
    void copyOtherShow(SushiSprite* piece);
    void markObstacleRemove();
    // Bonus time: fires the specials left, then schedules the bonus step once none is.
    void endScoreAndShow();
    void removeSushi();
    // Counts one element toward the first goal of the code; the goal's index, or -1.
    int judgeCondition(int code);
    void scoreShow(SushiSprite* piece);
    void initSSScore(SushiSprite* piece);
    void explodeSushi(SushiSprite* piece, float delay);
    void explodeUpObc(UpObstacle* obstacle);
    void explodeDownObc(DownObstacle* ice);
    // Takes a piece node off its grid slot, while the slot holds it, and off the board.
    void actionEndCallback(eng::Node* node);
    // Effects nothing calls.
    void explodeSpecialH(eng::Vec2 point);
    void explodeSpecialV(eng::Vec2 point);
    void explodeCopySS(eng::Vec2 point);
    void uObcScoreShow(UpObstacle* obstacle);

    // ---- round phases ----
    // The round's phase machine: runs from roundPhase, falling through the phases that
    // have no work, and stops at the first one that continues later.
    void overRoundNextShow();
    // The combo text of n = comboCount - 3; n above 4 shows the text of 4.
    void comboEffect(int n);
    void endGameStepShow();
    void stopPlayTimerForExplort(eng::Ref* object);
    void endGameSuccess(eng::Ref* sender);
    // The observer of "cmd_battleover": the board stops for good.
    void battleOverStop(eng::Ref* sender);

    // ---- hazards ----
    // A piece that stays out of hazards: a cross, coin, pea or egg.
    static bool isNotSSNornal(const SushiSprite* piece);
    void duyeChangeSS();
    void maoqiuRunNing();
    void judgeWanDouDead(SushiSprite* piece);
    bool judgeZAOnSS(const SushiSprite* piece) const;
    void judgeCoinDead();
    void maoqiu1Dead();
    // The cells a venom or fur ball at (row, col) may enter, below, above, left, right.
    std::vector<twoInt> freeNeighbours(int row, int col) const;

    // ---- refill ----
    // One fill of the empty cells; `refill` also sets swapIsVertical.
    void fillVacancies(bool refill);
    // A new piece above the board registered in the cell; null where the column or the
    // cell is covered (outside the start board's build).
    SushiSprite* createNewDropSushi(int row, int col);
    // The nest lays an egg into its own cell; null while that slot holds a piece.
    SushiSprite* createAndDropEgg(int row, int col, UpObstacle* nest);
    // Animates the moves of the fill, one cell per step time.
    void ssFillAction();
    static void canShowDropSS(SushiSprite* piece, std::vector<SushiSprite*>& list);
    // The column whose cell squares hold the point's x; -1 for none.
    int judgeColOfPoint(eng::Vec2 point) const;
    // Refill paths nothing takes.
    bool judgeLastPoint(const SushiSprite* piece) const;
    void createfillSushi(twoInt cell);
    SushiSprite* createAndDropSushi(int row, int col);
    void initVirObcArr();
    void setVirObcArr(int index);
    int getVirObcArr(int index) const;
    // Where a new piece of the cell lands: the cell centre while the start board is built.
    eng::Vec2 judgeEndFillPoint(int row, int col, eng::Vec2 point) const;
    // The cell and every cell above it let a new piece in from the top of the board.
    bool judgeIsTop(CellPoint cell) const;

    // ---- hint, no-move check and reshuffle ----
    void tipScheduleControl();
    void tipLogic(float seconds);
    void tipStopLogic();
    // True when it started a reshuffle.
    bool checkTableISOverLink();
    // One reshuffle that continues the round's phases 2.0 s later.
    void WashingUpAllSushiSprite(eng::Ref* sender);
    // The observer of "washBoard": held until the board waits for a move.
    void washAllPan(eng::Ref* sender);
    // Breaks the runs of the wash tables; false when a bound stopped it.
    bool refeshTable();
    bool PlayswapRan(int cell);
    bool IntervalJudgement();
    bool LineJudgement();
    void SearchPath(int row, int col, int code);
    bool CheckPath(int row, int col, int direction, int code);
    static int SumOfSquare(twoInt a, twoInt b, twoInt c);
    bool ropeJudgement(twoInt a, twoInt b, twoInt c);
    void SushiSpriteMoveAction();

    // ---- items and skills ----
    // The level-start offers a battle applies: "item_15" only.
    static bool appliesStartItem(const std::string& id);
    // Applies each bought offer the battle applies; answers how many were applied.
    int judgeStartItemUse(const levelConfigureItem& level);
    // The observer of "cmd_itemusefunc", and the receiver of the taps a waiting item takes
    // (called with pendingItemName itself). Another item while one waits replaces it.
    void itemFunc(eng::Ref* name);
    // Shows (true) or removes (false) the target overlay of the item in pendingItemName.
    void createColorLay(bool show);
    // The overlay's close button: the waiting item is dropped, nothing used.
    void itemStopUse(eng::Ref* sender);
    // The overlay claims, and so swallows, every touch outside the board area.
    bool onTouchBegan0(eng::Touch* touch, eng::Event* event);
    void onTouchMoved0(eng::Touch* touch, eng::Event* event);
    // The (row, column) of the cell under a point; (-1, -1) for none.
    twoInt getColAndRowOfPoint(eng::Vec2 point) const;
    eng::Ref* itemUsingLayer(eng::Ref* text);

    void heroSkillRun(eng::Ref* id);
    void enerySkillRun(eng::Ref* id);
    // Holds the board busy until the last of a list's flights has landed (a skill's, the
    // bonus step's): flight i sets off i x 0.4 s after the start, so the longest list decides.
    void holdForFlights(size_t longestList);
    // At most n random line or area specials (and colour bombs for FuncSS) with no
    // over-cell obstacle.
    std::vector<SushiSprite*> getRandomFuncSS2(int n);
    std::vector<SushiSprite*> getRandomFuncSS(int n);
    // At most n visible over-cell obstacles and ice in all, those last in cell order
    // surviving random drops.
    void getRandomOnc(int n, std::vector<UpObstacle*>& ups, std::vector<DownObstacle*>& downs);
    static bool ssVecHasThisSS(const std::vector<SushiSprite*>& list, const SushiSprite* piece);
    // Up to n distinct plain pieces, not marked, with no over-cell obstacle; fewer when
    // fewer are eligible.
    std::vector<SushiSprite*> getRandomSS(int n);

#if BULAMO_ADMIN
    // ---- level-design hooks (tool builds only) ----
    void createTestLayer();
    void createCGKLayer();
    // The observer of "LevelOKClick": a new top panel for the typed level.
    void updateReselectLevelback(eng::Ref* text);
#endif

    // Tags and z-orders of the layer tree.
    static constexpr int kClipTag = 999;
    static constexpr int kGroundTag = 100;
    static constexpr int kTopPanelTag = 5000;
    static constexpr int kClipZ = 15;
    static constexpr int kEffectZ = 16;
    static constexpr int kTopPanelZ = 15;
    static constexpr int kItemBarZ = 10;
    static constexpr int kBannerZ = 20;
    static constexpr int kGuideZ = 30;
    static constexpr int kToolZ = 10000;

    // ---- the layer tree ----
    eng::Layer* boardLayer = nullptr;
    eng::Layer* effectLayer = nullptr;
    eng::Layer* toolsLayer = nullptr;
    eng::Node* itemUseLayer = nullptr;
    eng::ClippingNode* clipper = nullptr;

    // ---- the board ----
    BoardGrids grids;
    PieceGrid& pieces = grids.pieces;
    UpObstacleGrid& upObstacles = grids.upObstacles;
    DownObstacleGrid& downObstacles = grids.downObstacles;
    MiddleObstacleGrid& middleObstacles = grids.middleObstacles;
    int boardCols = 0;
    int boardRows = 0;
    int boardOffsetY = -200;
    bool itemRound = false;
    float boardCornerX = 0;
    float boardCornerY = 0;

    // ---- touch, swap and the frame loop ----
    bool touchAllowed = true;
    // Held across frames: hazards and skills may take either piece off the grid meanwhile.
    eng::RefPtr<SushiSprite> touchedPiece;
    eng::RefPtr<SushiSprite> swapTarget;
    bool boardBusy = true;
    bool refillPending = false;
    bool swapIsVertical = true;
    bool comboSwapPending = false;
    bool venomHitThisRound = false;
    std::array<int, kBoardCells> virObcArr{};
    bool buildingBoard = false;
    bool roundSettled = true;
    eng::Node* topPanel = nullptr;
    bool phasesRunning = false;

    // ---- reshuffle and hint ----
    bool hintTimerOn = false;
    float hintIdleSeconds = 0;
    // Cells only: its pieces are read from the grid when it is shown.
    std::optional<SelectWay> hintMove;
    std::vector<eng::Vec2> allSushiVec;
    WashTables washTables;
    WashTable& washMoveTable = washTables.move;
    WashTable& washColorTable = washTables.color;
    WashTable& washCodeTable = washTables.code;
    WashTable& washWallTable = washTables.wall;
    WashPath washPath;

    // ---- rounds, items and the bonus time ----
    int comboCount = 0;
    bool itemWaitingTap = false;
    eng::Vec2 itemTapPoint{0, 0};
    eng::RefPtr<eng::TextObject> pendingItemName;
    // The swap item's first cell; its piece is read from the grid at the second tap.
    std::optional<twoInt> itemFirstPiece;
    // "cmd_completioncon" came: the board takes no move from then on.
    bool goalsMet = false;
    bool bonusTime = false;
    bool bonusStepShown = false;
    int roundPhase = 0;
    // "cmd_battleover" came: no callback, hint, touch, bonus step or round end after it.
    bool battleOver = false;
    // Item reshuffles posted while the board was not waiting for a move.
    int washHeld = 0;
    // The board as the move finder last judged it while waiting for a move.
    std::optional<AI::BoardLook> restBoardAsked;
    // Skills and bonus steps with a flight still in the air: the board stays busy until the
    // last one lands, whoever gives the board its callback back meanwhile.
    int flightsInAir = 0;

    static constexpr int kComboTag = 777;
    static constexpr int kBonusBannerZ = 1000;

protected:
    PlayLayer() = default;
    ~PlayLayer() override;

private:
    // Start step of the level-start sequence: the hint, the boss aiming, then play.
    void startPlay();
    void enablePlay();
    // The level in hand, or an empty one (no goals, no items, colours 0-5) when there is none.
    const levelConfigureItem& levelInHand();
    bool levelHasPeaGoal();
    void showLoopingEffect(const std::string& name, eng::Vec2 position, bool additive);
    void registerObservers();
    void registerListeners();
    // The child tagged 5000, or a stand-in with that tag when the panel cannot be made.
    eng::Node* makeTopPanel();

    // The column's top cell holds an obstacle other than a pass gap, or the cell holds one.
    bool coveredForNewPieces(int row, int col) const;

    void showBonusBanner();
    // The reshuffle; `continuesRound` when it belongs to the no-move check.
    void reshuffle(bool continuesRound);
    void fillWashTables();
    // The goal picture of a removed obstacle flies to the goal's slot.
    void flyObstacleGoal(int code, eng::Vec2 from, int goalIndex);
    // The board waits for a move at rest: the held item reshuffle and the no-move check.
    void whileWaiting();

    bool noLevelLogged = false;
    bool badGoalLogged = false;
};
