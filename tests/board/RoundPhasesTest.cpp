// The round's phases on a live battle: combo texts and where the machine goes on, item
// rounds, the colour-bomb pause, the bonus time and the end of the battle.

#include <algorithm>

#include "Data/NotificationNames.h"
#include "board/BattleFixture.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/TextObject.h"
#include "support/NotificationRecorder.h"

namespace boardtest {
namespace {

using testsupport::NotificationRecorder;

// Drives the round machine by hand and counts what it posts. endRound puts the layer in the state
// of a board that has just come to rest and starts the phases; the tests then step frames, at 60
// to the second, and compare notifications, sounds and the layer's flags with exact frame counts.
// Recorders are made after the battle waits, so its start is not counted. The bonus tests build on
// the same helpers and begin with the goals met, not with a finished round.
class RoundPhasesTest : public BattleFixture {
protected:
    // The board has just come to rest after a move of `steps` scoring steps.
    void endRound(int steps) {
        // The fields are set before the call because overRoundNextShow goes on from them: phase 0
        // is the start of the sequence and comboCount chooses the text.
        layer->comboCount = steps;
        layer->roundPhase = 0;
        layer->phasesRunning = true;
        layer->roundSettled = true;
        layer->overRoundNextShow();
    }

    bool played(const std::string& sound) const {
        // Kept in a local so that both iterators come from the same vector. The whole log is
        // searched, so a sound from earlier in the test counts as well.
        const std::vector<std::string> sounds = playedEffects();
        return std::find(sounds.begin(), sounds.end(), sound) != sounds.end();
    }

    static void post(const char* name, const char* text = nullptr) {
        // Without a text the observers get no object at all, which is a different message: for
        // cmd_stopplaytimer it means pause, while a text gives the delay until the board resumes.
        eng::NotificationCenter::instance().post(name, text ? eng::TextObject::create(text) : nullptr);
    }
};

TEST_F(RoundPhasesTest, PhaseTable) {
    struct Case {
        const char* name;
        int steps;
        bool itemRound = false;
        bool bonus = false;
        const char* sound = nullptr;
        const char* skeleton = nullptr;
        int textFrames = 0;  // the text's animation; the machine goes on 3 frames after it
        bool roundOver = true;
    };
    const std::vector<Case> cases = {
        {.name = "two scoring steps: no text", .steps = 2},
        {.name = "three: Good", .steps = 3, .sound = "combo3.MP3", .skeleton = "Good", .textFrames = 60},
        {.name = "nine: wonderful", .steps = 9, .sound = "combo7.MP3", .skeleton = "wonderful", .textFrames = 84},
        {.name = "a hundred and three: still wonderful", .steps = 103, .sound = "combo7.MP3", .skeleton = "wonderful",
         .textFrames = 84},
        {.name = "an item round: no round end, no hazard", .steps = 0, .itemRound = true, .roundOver = false},
        {.name = "a bonus round: no text, straight to the end", .steps = 5, .bonus = true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BattleTables tables;
        // A venom with free neighbours: it spreads in a normal round only.
        tables.ups = withCell(tables.ups, 4, 4, "7");
        startWaiting(tables);
        // Set only once the board waits, so that the flags apply to the round ended below and not
        // to the start of the battle.
        layer->itemRound = c.itemRound;
        layer->bonusTime = c.bonus;
        NotificationRecorder posts({Notify::cmd_oneroundover});
        script({0, 0});
        // The log runs on from earlier, so only the sounds after this point are compared.
        const size_t soundsBefore = playedEffects().size();
        endRound(c.steps);
        const std::vector<std::string> all = playedEffects();
        const std::vector<std::string> sounds(all.begin() + static_cast<std::ptrdiff_t>(soundsBefore), all.end());
        if (c.skeleton) {
            EXPECT_FALSE(layer->isUpdateScheduled());
            EXPECT_EQ(sounds, std::vector<std::string>{c.sound});
            const auto names = effectNamesOf(layer->effectLayer);
            ASSERT_EQ(std::count(names.begin(), names.end(), c.skeleton), 1);
            EXPECT_EQ(layer->effectLayer->getChildByTag(PlayLayer::kComboTag)->getPosition(), eng::Vec2(375, 667));
            // The machine goes on 0.05 s, or 3 frames, after the text. For "Good" that is frame
            // 63, so at 60 + 2 = 62 nothing may have been posted.
            step(c.textFrames + 2);
            EXPECT_EQ(posts.count(Notify::cmd_oneroundover), 0u) << "went on before the text's end + 0.05 s";
        } else {
            EXPECT_EQ(sounds, std::vector<std::string>{});
        }
        // Enough for the last frame of the wait and the phases after it; a case without a text has
        // these 30 frames in all.
        step(30);
        EXPECT_EQ(posts.count(Notify::cmd_oneroundover), c.roundOver ? 1u : 0u);
        EXPECT_EQ(layer->effectLayer->getChildByTag(PlayLayer::kComboTag), nullptr);
        EXPECT_TRUE(layer->isUpdateScheduled());
        EXPECT_FALSE(layer->phasesRunning);
        const bool spread = layer->upObstacles[at(3, 4)] != nullptr;
        // The venom shows whether the hazard phase ran: it must spread in the normal rounds and
        // stay as it is in the item and bonus rounds.
        EXPECT_EQ(spread, !c.itemRound && !c.bonus) << "the venom below";
    }
}

TEST_F(RoundPhasesTest, ColourBombPauseAndResume) {
    struct Case {
        const char* text;
        int resumeFrame;
    };
    // 1.5 s is 90 frames. Zero, a negative number and text that is no usable number resume on the
    // next frame, and 30 s is cut to 5 s, or 300 frames.
    const std::vector<Case> cases = {
        {"1.500000", 90}, {"0.000000", 1}, {"abc", 1}, {"-2", 1}, {"nan", 1}, {"30.0", 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        startWaiting();
        post(Notify::cmd_stopplaytimer);
        EXPECT_FALSE(layer->isUpdateScheduled());
        EXPECT_FALSE(layer->touchAllowed);
        // The pause has no end of its own; only a second post with a text lifts it.
        step(200);
        EXPECT_FALSE(layer->isUpdateScheduled()) << "resumed without being asked";
        post(Notify::cmd_stopplaytimer, c.text);
        // Stops one frame short, so the resume is pinned to its exact frame. With a resume frame
        // of 1 this steps no frame and shows that the post itself does not resume the board.
        step(c.resumeFrame - 1);
        EXPECT_FALSE(layer->isUpdateScheduled());
        step();
        EXPECT_TRUE(layer->isUpdateScheduled());
    }
}

// Adds the way into the bonus: startBonus meets the goals and checks the opening by time, with the
// board stopped at once, the banner up at 0.5 s and gone at 2 s, when bonusTime is set. The tests
// then follow the step that spends the moves left, or the edges around it: an open item round, a
// combo text still playing, the end of the battle. A failed ASSERT in startBonus leaves only the
// helper, and the calling test goes on.
class BonusTimeTest : public RoundPhasesTest {
protected:
    // The goals are met with `moves` left: the bonus runs to its step.
    void startBonus(int moves) {
        startWaiting();
        user()->remainStepNum = moves;
        post(Notify::cmd_completioncon);
        EXPECT_FALSE(layer->isUpdateScheduled());
        EXPECT_FALSE(layer->hintTimerOn);
        stepSeconds(0.5);
        EXPECT_TRUE(played("bounstime.MP3"));
        ASSERT_NE(findBanner(), nullptr);
        stepSeconds(1.5);
        EXPECT_TRUE(layer->bonusTime);
        EXPECT_EQ(findBanner(), nullptr);
    }

    // The banner is known only by its z-order among the layer's direct children; null means that
    // it is not shown.
    eng::Node* findBanner() const {
        for (eng::Node* child : layer->getChildren()) {
            if (child->getLocalZOrder() == PlayLayer::kBonusBannerZ) return child;
        }
        return nullptr;
    }

    int specials() const {
        int n = 0;
        for (const SushiSprite* p : layer->pieces) n += p && p->getDisplayMode() >= displayRowLine && p->getDisplayMode() <= displayArea;
        return n;
    }
};

TEST_F(BonusTimeTest, EachMoveLeftBecomesASpecialAndTheBoardResumesAfterTheFlights) {
    startBonus(5);
    NotificationRecorder posts({Notify::step, Notify::testloadingBar});
    // Both conditions are needed: together they mark the frame on which the bonus step has been
    // shown and holds the board, and the resume time is counted from there.
    ASSERT_TRUE(runUntil([this] { return layer->bonusStepShown && !layer->isUpdateScheduled(); }));
    const int64_t stepFrame = director().getFrameCount();
    ASSERT_TRUE(runUntil([this] { return layer->isUpdateScheduled(); }));
    EXPECT_EQ(director().getFrameCount() - stepFrame, 144);  // 5 x 0.4 + 0.4 s
    EXPECT_EQ(posts.count(Notify::step), 5u);
    EXPECT_EQ(posts.count(Notify::testloadingBar), 5u);
    EXPECT_FALSE(layer->roundSettled);
}

TEST_F(BonusTimeTest, MovesWithoutAPieceStillCountDown) {
    struct Case {
        const char* name;
        int moves;
        int plainPieces;  // -1: the whole board
        size_t steps;
        int resumeFrames;
    };
    // The wait is 0.4 s for each piece converted plus 0.4 s: none gives 24 frames, and two pieces
    // give 1.2 s, or 72, even with five moves left.
    const std::vector<Case> cases = {
        {"no move left: nothing converts, the board resumes after 0.4 s", 0, -1, 0, 24},
        {"fewer plain pieces than moves: each move counts once", 5, 2, 5, 72},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startBonus(c.moves);
        if (c.plainPieces >= 0) {
            // Coins everywhere but the first plain pieces.
            int kept = 0;
            for (SushiSprite* p : layer->pieces) {
                // The counter grows only on cells that hold a piece, so with 2 the first two
                // pieces stay plain and the rest turn into coins, which the bonus does not
                // convert.
                if (p && kept++ >= c.plainPieces) p->setImgIndex(pieceCoin);
            }
        }
        NotificationRecorder posts({Notify::step});
        ASSERT_TRUE(runUntil([this] { return layer->bonusStepShown && !layer->isUpdateScheduled(); }));
        // With 5 moves and 2 plain pieces, 3 steps are posted at once and the other 2 follow with
        // the flights. The max turns the -1 of the whole board into 0 before the cast to an
        // unsigned type.
        EXPECT_EQ(posts.count(Notify::step), c.steps - static_cast<size_t>(std::max(0, c.plainPieces)))
            << "the moves without a piece count at once";
        const int64_t stepFrame = director().getFrameCount();
        ASSERT_TRUE(runUntil([this] { return layer->isUpdateScheduled(); }));
        EXPECT_EQ(director().getFrameCount() - stepFrame, c.resumeFrames);
        EXPECT_EQ(posts.count(Notify::step), c.steps);
    }
}

TEST_F(BonusTimeTest, AnItemRoundOpenAtTheGoalStillEndsEveryBonusRound) {
    startWaiting();
    // An item round ends without cmd_oneroundover, so if this flag outlived the goals, the bonus
    // would never report its round end.
    layer->itemRound = true;
    user()->remainStepNum = 0;
    NotificationRecorder posts({Notify::cmd_oneroundover});
    post(Notify::cmd_completioncon);
    ASSERT_TRUE(runUntil([&] { return posts.count(Notify::cmd_oneroundover) == 1; }, 1200));
    EXPECT_FALSE(layer->itemRound);
}

TEST_F(BonusTimeTest, TheBannerWaitsForAComboTextInWholeSeconds) {
    startWaiting();
    endRound(3);  // "Good" plays for 1 s
    post(Notify::cmd_completioncon);
    // The first try for the banner falls at 0.5 s, while the text still plays, and is put off by a
    // full second.
    stepSeconds(0.5);
    EXPECT_EQ(findBanner(), nullptr);
    // Now at 1.45 s: the text has been gone for 0.4 s, yet the banner keeps to its next try. The
    // 0.1 s below carries the test past 1.5 s.
    stepSeconds(0.95);
    EXPECT_EQ(findBanner(), nullptr) << "the text goes after 1.05 s; the next try is at 1.5 s";
    stepSeconds(0.1);
    EXPECT_NE(findBanner(), nullptr);
}

TEST_F(BonusTimeTest, OneRoundEndBeforeTheBattleEndsAndNoneAfter) {
    // A special on the board fires in the bonus; the last round ends the battle.
    BattleTables tables;
    tables.pieces = withCell(tables.pieces, 2, 2, "13");
    startWaiting(tables);
    user()->remainStepNum = 2;
    NotificationRecorder posts({Notify::cmd_oneroundover, Notify::cmd_battleover, Notify::step});
    // The top panel's part: the round after the goals ends the battle.
    eng::NotificationCenter::instance().addObserver(layer, Notify::cmd_oneroundover, [](eng::Ref*) {
        eng::NotificationCenter::instance().post(Notify::cmd_battleover);
    });
    post(Notify::cmd_completioncon);
    ASSERT_TRUE(runUntil([&] { return posts.count(Notify::cmd_battleover) > 0; }, 1800));
    EXPECT_EQ(posts.count(Notify::cmd_oneroundover), 1u);
    // Taken at the moment the battle ends, so that a bonus step arriving late shows up as a
    // difference.
    const size_t steps = posts.count(Notify::step);
    // Nothing moves the board after it: no callback, hint, touch or bonus step.
    stepSeconds(10);
    EXPECT_EQ(posts.count(Notify::cmd_oneroundover), 1u);
    EXPECT_EQ(posts.count(Notify::step), steps);
    EXPECT_FALSE(layer->isUpdateScheduled());
    EXPECT_FALSE(layer->hintTimerOn);
    EXPECT_FALSE(layer->touchAllowed);
    // Each of these three calls would set a running battle going again: the bonus step, a resume
    // after 0.1 s and a reshuffle. The 3 s that follow outlast the delay, so a resume that was
    // merely late would be seen.
    layer->endGameStepShow();
    post(Notify::cmd_stopplaytimer, "0.1");
    post(Notify::washBoard);
    stepSeconds(3);
    EXPECT_FALSE(layer->isUpdateScheduled());
    EXPECT_EQ(posts.count(Notify::cmd_oneroundover), 1u);
}

}  // namespace
}  // namespace boardtest
