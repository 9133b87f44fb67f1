// The chain check on a live battle: runs and the specials they leave, the points and their
// report, goal counting with flying icons, the colour-bomb pass, the bonus firing, and the
// removal of pieces and obstacles.

#include <optional>

#include "Data/NotificationNames.h"
#include "board/BattleFixture.h"
#include "support/NotificationRecorder.h"

namespace boardtest {
namespace {

using testsupport::NotificationRecorder;

// The plain board shows colours 0-4 only: colour 5 makes runs exactly where a test paints it.
constexpr int kPaint = 5;

// Drives the battle's own layer: a test writes the board state it wants straight into pieces,
// obstacles and flags, calls one layer method, and reads the marks it left before any frame runs.
// Only then does it step the clock to see the animated outcome.
class ChainCheckTest : public BattleFixture {
protected:
    // Recolours pieces already on the board instead of creating new ones, so slots, parents and
    // positions stay as they were. The result follows the order of the cells, so entry i is the
    // piece at cell i; the run cases rely on that pairing.
    std::vector<SushiSprite*> paint(const std::vector<twoInt>& cells, int code = kPaint) {
        std::vector<SushiSprite*> painted;
        for (const twoInt cell : cells) {
            painted.push_back(pieceAt(cell.row, cell.col));
            painted.back()->setImgIndex(code);
        }
        return painted;
    }

    // Lays an obstacle over a cell without touching the piece in the same slot. A test that needs
    // the cell empty has to clear the piece slot itself.
    UpObstacle* putUp(int row, int col, int code) {
        UpObstacle* up = UpObstacle::create(row, col);
        up->setImgIndex(code);
        up->setPosition(cellCentreOf(row, col));
        layer->boardLayer->addChild(up, 1);
        layer->upObstacles[at(row, col)] = up;
        return up;
    }

    // A player's move is under way: points and goals count.
    PlayLayer* startMove() {
        // The waiting state comes first and the round is opened after it, because a settled round
        // neither scores nor counts goals. The pending points are zeroed so that a test reads its
        // own pass alone.
        startWaiting();
        layer->roundSettled = false;
        user()->pendingScore = 0;
        return layer;
    }

    // The picture flying to a goal, followed to its end.
    eng::Vec2 landingOf(const eng::RefPtr<eng::Sprite>& flight) {
        // Moves the clock for the whole scene, so any other icon in the air advances by the same
        // 0.9 seconds. The caller's reference keeps the sprite readable even if the flight lets go
        // of it at its end.
        stepSeconds(0.9);
        return flight->getPosition();
    }
};

// Both ends are included: row 4 from 3 to 5 gives (4, 3), (4, 4), (4, 5).
std::vector<twoInt> rowCells(int row, int from, int to) {
    std::vector<twoInt> cells;
    for (int col = from; col <= to; ++col) cells.push_back({row, col});
    return cells;
}

// The column comes first here, then the rows from bottom to top: column 4 from 4 to 6 gives (4,
// 4), (5, 4), (6, 4).
std::vector<twoInt> colCells(int col, int from, int to) {
    std::vector<twoInt> cells;
    for (int row = from; row <= to; ++row) cells.push_back({row, col});
    return cells;
}

// Keeps the order of the first list and appends only cells it lacks, so a crossing cell appears
// once. Two threes sharing a corner give five cells, which matches the 50 points expected for that
// shape.
std::vector<twoInt> join(std::vector<twoInt> a, const std::vector<twoInt>& b) {
    for (const twoInt cell : b) {
        if (std::find(a.begin(), a.end(), cell) == a.end()) a.push_back(cell);
    }
    return a;
}

TEST_F(ChainCheckTest, RunsAndTheSpecialsTheyLeave) {
    struct Case {
        const char* name;
        std::vector<twoInt> cells;
        std::optional<twoInt> special{};  // the one piece that stays
        // Compared only when a special is expected; with no special the value is ignored.
        DisplayMode mode = displayNormal;
        int points = 0;  // gathered by the pass
        // The piece the player moved. Left empty, the run counts as a cascade and the special's
        // place follows from the run alone.
        std::optional<twoInt> swapped{};
        bool swapVertical = false;
        // A piece marked before the check as belonging to an earlier four.
        std::optional<twoInt> tagged{};
        std::optional<twoInt> furBall{};
    };
    // Each removed or converted piece is worth 10 and a shared cell counts once: a five crossing a
    // three is 5 + 3 - 1 = 7 pieces, so 70, and a six crossing a five is 10 pieces, so 100. The
    // fur ball adds 200 to its run's 30. The last case leaves both special and points at their
    // defaults: all four pieces must go and the pass must gather nothing.
    const std::vector<Case> cases = {
        {.name = "three, the middle under a small fur ball: found from the middle, all go, the ball is hit",
         .cells = rowCells(4, 3, 5), .points = 30 + 200, .furBall = twoInt{4, 4}},
        {.name = "L: the corner becomes an area special carrying five pieces' points",
         .cells = join(rowCells(4, 2, 4), colCells(4, 4, 6)), .special = twoInt{4, 4}, .mode = displayArea,
         .points = 50},
        {.name = "T: the same at the shared piece", .cells = join(rowCells(4, 3, 5), colCells(4, 4, 6)),
         .special = twoInt{4, 4}, .mode = displayArea, .points = 50},
        {.name = "a vertical five crossing three: the crossing wins", .cells = join(colCells(4, 2, 6), rowCells(4, 3, 5)),
         .special = twoInt{4, 4}, .mode = displayArea, .points = 70},
        {.name = "a five with three across its lowest piece: the crossing wins",
         .cells = join(colCells(4, 2, 6), rowCells(2, 4, 6)), .special = twoInt{2, 4}, .mode = displayArea,
         .points = 70},
        {.name = "two fives crossing at their middles: one area special carrying all nine",
         .cells = join(colCells(4, 2, 6), rowCells(4, 2, 6)), .special = twoInt{4, 4}, .mode = displayArea,
         .points = 90},
        {.name = "a row of six crossed at its third by a column of five at its middle",
         .cells = join(rowCells(4, 1, 6), colCells(3, 2, 6)), .special = twoInt{4, 3}, .mode = displayArea,
         .points = 100},
        {.name = "a row of five crossed at its middle by a column of six",
         .cells = join(rowCells(4, 2, 6), colCells(4, 1, 6)), .special = twoInt{4, 4}, .mode = displayArea,
         .points = 100},
        {.name = "a column of five crossed at its middle by a row of six",
         .cells = join(colCells(4, 2, 6), rowCells(4, 1, 6)), .special = twoInt{4, 4}, .mode = displayArea,
         .points = 100},
        {.name = "a row of five: a colour bomb in the middle", .cells = rowCells(4, 2, 6), .special = twoInt{4, 4},
         .mode = displayColourBomb, .points = 50},
        {.name = "a row of six: the colour bomb at the third", .cells = rowCells(4, 1, 6), .special = twoInt{4, 3},
         .mode = displayColourBomb, .points = 60},
        {.name = "a horizontal swap completing four: the swapped piece becomes a row line",
         .cells = rowCells(4, 2, 5), .special = twoInt{4, 3}, .mode = displayRowLine, .points = 40,
         .swapped = twoInt{4, 3}, .swapVertical = false},
        {.name = "a vertical swap completing four: a column line", .cells = rowCells(4, 2, 5), .special = twoInt{4, 3},
         .mode = displayColumnLine, .points = 40, .swapped = twoInt{4, 3}, .swapVertical = true},
        {.name = "a cascade four in a row: a column line at its right end", .cells = rowCells(4, 2, 5),
         .special = twoInt{4, 5}, .mode = displayColumnLine, .points = 40},
        {.name = "a cascade four in a column: a row line at its top", .cells = colCells(4, 2, 5),
         .special = twoInt{5, 4}, .mode = displayRowLine, .points = 40},
        {.name = "a four with a piece already chosen by a cascade four: no second special", .cells = rowCells(4, 2, 5),
         .tagged = twoInt{4, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startMove();
        const std::vector<SushiSprite*> painted = paint(c.cells);
        // Held, so that no new piece can take the address of a removed one.
        const std::vector<eng::RefPtr<SushiSprite>> held(painted.begin(), painted.end());
        // Put up after painting, over a piece that keeps its slot, so the run has to be found
        // through the obstacle.
        UpObstacle* furBall = c.furBall ? putUp(c.furBall->row, c.furBall->col, upObstacleFurBallSmall) : nullptr;
        if (c.swapped) {
            // Must be set before the check, which reads it to place the special. The same four
            // cells give a special at (4, 3) when that piece was swapped, but at the right end (4,
            // 5) when none was; the swap's direction picks row line or column line.
            layer->touchedPiece = pieceAt(c.swapped->row, c.swapped->col);
            layer->swapIsVertical = c.swapVertical;
        }
        if (c.tagged) pieceAt(c.tagged->row, c.tagged->col)->setFourRunTagged(true);

        // The check only marks pieces and converts the special at once; the removals play out over
        // later frames. The marks are therefore read here, before the clock moves.
        layer->checkAndRemoveChain();
        for (size_t i = 0; i < painted.size(); ++i) {
            const SushiSprite* piece = painted[i];
            const bool isSpecial = c.special && c.cells[i] == *c.special;
            EXPECT_EQ(piece->getIsNeedRemove(), !isSpecial) << "cell (" << c.cells[i].row << ", " << c.cells[i].col << ")";
            if (isSpecial) {
                EXPECT_EQ(piece->getDisplayMode(), c.mode);
                // A colour bomb gives up its colour for a code of its own, while area and line
                // specials keep the painted colour and can still join runs of it.
                EXPECT_EQ(piece->getImgIndex(), c.mode == displayColourBomb ? pieceColourBomb : kPaint);
                // No removal type may be left on the new special, or it would be taken for one
                // that is about to go off.
                EXPECT_EQ(piece->getRemType(), remTypeNone);
            }
        }
        // Read before the board settles, since the next check reports the pending points and sets
        // them back to zero.
        EXPECT_EQ(user()->pendingScore, c.points);
        if (furBall) {
            EXPECT_TRUE(furBall->getIsNeedRemove());
        }
        EXPECT_TRUE(layer->refillPending);
        // The board settles: every removed piece leaves its slot and the board layer.
        ASSERT_TRUE(runUntil([this] { return !layer->boardBusy && !layer->refillPending; }));
        // Each removed piece is searched for in every slot, not just its own, so one that was
        // moved elsewhere instead of removed would be caught too.
        for (size_t i = 0; i < painted.size(); ++i) {
            if (c.special && c.cells[i] == *c.special) continue;
            for (const SushiSprite* piece : layer->pieces) EXPECT_NE(piece, painted[i]);
        }
    }
}

// Points take two checks to arrive: the first gathers them, the next multiplies them by the combo
// count and posts the result.
TEST_F(ChainCheckTest, PointsAreReportedAtTheNextCheckTimesTheComboCount) {
    startMove();
    paint(rowCells(4, 2, 4));
    NotificationRecorder posts({Notify::cmd_onecomboover, Notify::cmd_refushcondition, Notify::testloadingBar});
    layer->checkAndRemoveChain();
    EXPECT_EQ(user()->pendingScore, 30);
    // Nothing was pending when this check began, so there is no report yet, although its own run
    // has just gathered 30.
    EXPECT_EQ(posts.names(), std::vector<std::string>{Notify::cmd_refushcondition});
    posts.clear();
    // The frame loop's next check reports the pass: first combo step.
    ASSERT_TRUE(runUntil([&] { return posts.count(Notify::testloadingBar) == 1; }));
    EXPECT_EQ(posts.names(), (std::vector<std::string>{Notify::cmd_onecomboover, Notify::cmd_refushcondition,
                                                        Notify::testloadingBar}));
    // The first combo step multiplies by one: 30 x 1.
    EXPECT_EQ(posts.posts().back().text, "30");
    EXPECT_EQ(user()->pendingScore, 0);

    // Points of a second pass in the same move count double. (The board rested in the
    // frame of the report, and the round's end cleared the count: the move is set back.)
    posts.clear();
    // The count is raised before it multiplies: it goes from 1 to 2, and the 45 points written in
    // below are posted as 45 x 2 = 90.
    layer->comboCount = 1;
    layer->roundSettled = false;
    user()->pendingScore = 45;
    layer->checkAndRemoveChain();
    EXPECT_EQ(layer->comboCount, 2);
    EXPECT_EQ(posts.posts().back().text, "90");

    // While the round is settled nothing scores or counts.
    layer->roundSettled = true;
    // A run of the goal's own colour is painted, so both score and progress would move if the
    // settled flag were ignored.
    posts.clear();
    setLevel({"0", "1", "2", "3", "4", "5"}, {{"5", "10"}});
    paint(rowCells(6, 2, 4));
    layer->checkAndRemoveChain();
    EXPECT_EQ(user()->pendingScore, 0);
    EXPECT_EQ(user()->curLevelConfig->ConditionTable[0].progress, 0);
    EXPECT_EQ(posts.names(), std::vector<std::string>{Notify::cmd_refushcondition});
}

// The recorder also listens for the step and round-over posts, so a check that ended a turn on a
// resting board would show up here.
TEST_F(ChainCheckTest, AnIdleCheckPostsOnlyTheGoalRefresh) {
    startWaiting();
    NotificationRecorder posts({Notify::cmd_onecomboover, Notify::cmd_refushcondition, Notify::testloadingBar,
                                Notify::step, Notify::cmd_oneroundover});
    layer->checkAndRemoveChain();
    EXPECT_EQ(posts.names(), std::vector<std::string>{Notify::cmd_refushcondition});
    EXPECT_FALSE(layer->boardBusy);
    EXPECT_FALSE(layer->refillPending);
    for (const SushiSprite* piece : layer->pieces) EXPECT_TRUE(PlayLayer::isAtRest(piece));
}

TEST_F(ChainCheckTest, GoalsCountTheFirstUnmetGoalOfACodeWithAnIconToItsSlot) {
    startMove();
    // Goal 0 is met by the first piece and then stops the search: goal 1 never counts,
    // though it shares the code. Goal 2 takes the fur ball.
    setLevel({"0", "1", "2", "3", "4", "5"}, {{"5", "1"}, {"5", "10"}, {"28", "2"}});
    // Three pieces match, but only the one that raises a goal's progress sends an icon; hence a
    // single flight after the check.
    paint(rowCells(4, 3, 5));
    putUp(4, 4, upObstacleFurBallSmall);
    layer->checkAndRemoveChain();
    const auto& goals = user()->curLevelConfig->ConditionTable;
    EXPECT_EQ(goals[0].progress, 1);
    EXPECT_EQ(goals[1].progress, 0);
    auto flights = FlyEffectManager::getInstance()->getFlyingSprites();
    ASSERT_EQ(flights.size(), 1u);
    const eng::RefPtr<eng::Sprite> pieceIcon(flights[0]);
    step();  // the fur ball's icon starts with its removal
    // The list is fetched again because the earlier one was taken before the ball's icon started.
    // The new flight comes after the piece's, at index 1.
    flights = FlyEffectManager::getInstance()->getFlyingSprites();
    ASSERT_EQ(flights.size(), 2u);
    const eng::RefPtr<eng::Sprite> ballIcon(flights[1]);
    EXPECT_EQ(goals[2].progress, 1);
    // Following the piece's icon also carries the ball's icon to its end, so the next line reads a
    // landed position without stepping again. The two lines must keep this order.
    EXPECT_EQ(landingOf(pieceIcon), eng::Vec2(225, 1282));
    EXPECT_EQ(ballIcon->getPosition(), eng::Vec2(385, 1250));

    // Targets that are no positive number count nothing, said once; unknown codes never match.
    setLevel({"0", "1", "2", "3", "4", "5"}, {{"5", "x"}, {"5", "0"}, {"five", "3"}});
    // Called twice on purpose: both calls must find no goal, yet the log may hold the complaint
    // once, even with two unusable targets for this code.
    EXPECT_EQ(layer->judgeCondition(5), -1);
    EXPECT_EQ(layer->judgeCondition(5), -1);
    EXPECT_EQ(log().count("is no positive number"), 1u);
    for (const ConditionItem& goal : user()->curLevelConfig->ConditionTable) EXPECT_EQ(goal.progress, 0);
}

// One cell with unfinished work holds back the whole pass, not just the bombs near it: the busy
// piece at (2, 2) stops bombs at (6, 6) and (5, 1).
TEST_F(ChainCheckTest, TheColourBombPassWaitsBehindBusyCells) {
    startMove();
    SushiSprite* bomb = pieceAt(6, 6);
    bomb->setImgIndex(pieceColourBomb);
    bomb->setRemType(remTypeBombArmed);
    SushiSprite* combo = pieceAt(5, 1);
    combo->setImgIndex(pieceColourBomb);
    combo->setRemType(remTypeBombCombo);
    SushiSprite* busy = pieceAt(2, 2);
    busy->setRemType(remTypeMakeRow);
    EXPECT_FALSE(layer->removeFiveSS());
    EXPECT_FALSE(bomb->getIsNeedRemove());
    // A refused pass must leave the combination's bomb as it was. Lowering it here would use up
    // its turn before the armed bomb has fired.
    EXPECT_EQ(combo->getRemType(), remTypeBombCombo);

    busy->setRemType(remTypeNone);
    EXPECT_TRUE(layer->removeFiveSS());
    // The combination's bomb before it is lowered to wait in turn; the armed one fires.
    EXPECT_EQ(combo->getRemType(), remTypeBombArmed);
    // The combination's bomb has only moved to the armed state, so it needs a further pass to
    // fire. The two bombs go off one after the other.
    EXPECT_FALSE(combo->getIsNeedRemove());
    EXPECT_TRUE(bomb->getIsNeedRemove() || bomb->getRemType() == remTypeNone);
    EXPECT_EQ(bomb->getRemType(), remTypeNone);
    EXPECT_TRUE(layer->refillPending);
}

// Each call fires one group and reopens the round, so that what the specials remove still scores.
// The closing step starts only when a call finds nothing it can fire.
TEST_F(ChainCheckTest, TheBonusFiresBombsFirstThenTheOtherSpecialsThenEndsOnce) {
    startWaiting();
    layer->bonusTime = true;
    SushiSprite* line = pieceAt(3, 3);
    line->setDisplayMode(displayRowLine);
    SushiSprite* bomb = pieceAt(6, 6);
    bomb->setImgIndex(pieceColourBomb);
    layer->endScoreAndShow();
    EXPECT_EQ(bomb->getRemType(), remTypeBombArmed);
    EXPECT_FALSE(line->getIsNeedRemove());
    EXPECT_FALSE(layer->roundSettled);
    EXPECT_FALSE(layer->bonusStepShown);

    // Turned into a plain piece by hand, as if it had gone off, so that the next call finds the
    // line as the only special left.
    bomb->setImgIndex(0);
    bomb->setRemType(remTypeNone);
    // Set back to settled so that the check below proves this call reopens the round by itself.
    layer->roundSettled = true;
    layer->endScoreAndShow();
    EXPECT_TRUE(line->getIsNeedRemove());
    EXPECT_FALSE(layer->roundSettled);
    EXPECT_FALSE(layer->bonusStepShown);

    // A special that refuses to fire holds the bonus no longer: its step starts, once.
    line->setIsNeedRemove(false);
    // With the removal mark cleared and checks ignored, the line is still a special but cannot be
    // fired. Without an end for this case the bonus would wait on it for ever.
    line->setIgnoreCheck(true);
    layer->refillPending = false;
    layer->endScoreAndShow();
    EXPECT_TRUE(layer->bonusStepShown);
    // The closing step runs as an action on the layer, so an unchanged count after one more call
    // shows that it was not started again.
    const size_t actions = layer->getNumberOfRunningActions();
    layer->endScoreAndShow();
    EXPECT_EQ(layer->getNumberOfRunningActions(), actions);
}

// The snow at (5, 3) touches the run in row 4 only at (4, 3). That one pass must cost it two
// lives.
TEST_F(ChainCheckTest, InTheBonusObstaclesTakeTheHitsOfAPassTwice) {
    startMove();
    layer->bonusTime = true;
    UpObstacle* snow = putUp(5, 3, upObstacleSnow3);
    layer->pieces[at(5, 3)] = nullptr;  // snow lies over an empty cell here
    paint(rowCells(4, 2, 4));
    // Taken before the check, so the test depends on the loss and not on how many lives this kind
    // of snow starts with.
    const int life = snow->getLife();
    layer->checkAndRemoveChain();
    EXPECT_EQ(snow->getLife(), life - 2);
}

// A single painted piece forms no run, so its goal has to be counted by the removal itself and not
// by the chain check.
TEST_F(ChainCheckTest, APieceRemovedWithoutARunCountsOnceAndLeavesTheBoard) {
    startMove();
    step();
    ASSERT_FALSE(layer->boardBusy) << "an idle frame";
    layer->roundSettled = false;  // that frame closed the round
    // The target of 10 leaves room above one, so a piece counted twice would show as 2 and not be
    // hidden by a goal already met.
    setLevel({"0", "1", "2", "3", "4", "5"}, {{"5", "10"}});
    SushiSprite* piece = paint({{4, 4}})[0];
    const eng::RefPtr<SushiSprite> held(piece);
    piece->setIsNeedRemove(true);  // as an item marks it
    layer->removeSushi();
    EXPECT_TRUE(layer->boardBusy);
    ASSERT_TRUE(runUntil([this] { return !layer->boardBusy && !layer->refillPending; }));
    // Runs on past the settling, so that a late callback counting the piece again would still be
    // seen.
    stepSeconds(1);
    EXPECT_EQ(user()->curLevelConfig->ConditionTable[0].progress, 1);
    EXPECT_EQ(piece->getParent(), nullptr);
    // The piece is still held, so a refilled piece cannot share its address and the comparison is
    // reliable.
    EXPECT_NE(pieceAt(4, 4), piece);

    // A slot another node took over stays with that node.
    SushiSprite* other = pieceAt(2, 2);
    SushiSprite* stranger = pieceAt(3, 3);
    // Keeps the piece alive after it leaves the board, as its parent is read afterwards.
    const eng::RefPtr<SushiSprite> keep(other);
    layer->pieces[at(2, 2)] = stranger;
    // Called directly, as the end of a removal would call it. The slot may be cleared only if it
    // still points at the finished piece; clearing it blindly would lose the piece that has since
    // moved in. The finished piece leaves its parent either way.
    layer->actionEndCallback(other);
    EXPECT_EQ(pieceAt(2, 2), stranger);
    EXPECT_EQ(other->getParent(), nullptr);
    EXPECT_EQ(stranger->getParent(), layer->boardLayer);
}

}  // namespace
}  // namespace boardtest
