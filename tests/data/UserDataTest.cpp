/*
 * Checks the player object: stamina over time, inventory, level progress, shop lists, the boss of
 * a level and the state of a new player. The stamina tests drive two clocks, wall time and engine
 * frames, which advance together while the player is attached to a running scene and apart when
 * the app is closed. What holds them together is that loveTime marks the start of the current
 * period and loveTick the seconds already counted in it. Saves and sounds go through replaceable
 * hooks, which the fixture points at counters. A test that resets the player has to fetch the
 * instance again and reinstall the counters if it wants to count.
 */
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Data/LoadingSaveData.h"
#include "Data/UserData.h"
#include "Network/RequestData.h"
#include "engine/core/Layer.h"
#include "engine/core/WallClock.h"
#include "support/GameTest.h"

namespace {

class UserDataTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        user = UserData::getInstance();
        installCounters();
    }
    // The hooks are reached through a static accessor and capture this fixture, so SetUp installs
    // them for each test, and a test that swaps in a new player does so again before counting
    // saves.
    void installCounters() {
        UserData::Hooks hooks;
        hooks.saveCommonInfo = [this] { ++commonSaves; };
        hooks.saveItemDetail = [this] { ++itemSaves; };
        hooks.playSound = [this](const std::string& file) { sounds.push_back(file); };
        UserData::hooks() = std::move(hooks);
    }

    static eng::WallClock& wall() { return eng::WallClock::instance(); }
    static int64_t now() { return wall().now(); }

    // The app closed (or no screen running the clock) for a while.
    void offline(int64_t seconds) { wall().advance(seconds); }
    // Seconds with the clock attached to the running scene: wall time and frames together.
    void attachedFor(int seconds) {
        // Goes second by second, so that wall time and frames never drift apart by more than one
        // second. Advancing the whole span first would look like time spent away.
        for (int i = 0; i < seconds; ++i) {
            wall().advance(1);
            step(eng::Director::kFramesPerSecond);
        }
    }
    void attach() { user->initUpdateTime(scene()); }

    // Writes the fields directly, so no save is counted and no sound played. The tick and the
    // period start are set together: a tick of 0 means that the period begins now.
    void setStamina(int love, int max) {
        user->loveNum = love;
        user->maxLoveNum = max;
        user->loveTick = 0;
        user->loveTime = now();
    }

    UserData* user = nullptr;
    int commonSaves = 0;
    int itemSaves = 0;
    std::vector<std::string> sounds;
};

// ---- stamina clock and offline catch-up ----

TEST_F(UserDataTest, StaminaIsCreditedOncePerPeriodWhateverCountsIt) {
    // Names ending in an underscore are the values expected after play has run. The period here is
    // 300 s for one point.
    struct Case {
        const char* name;
        int love, max;
        std::function<void()> play;
        int love_, tick_;
        int64_t periodAge;  // now - loveTime afterwards
        int commonSaves_;
    };
    const Case cases[] = {
        {"full and idle with the clock running", 30, 30,
         [this] {
             // Time spent at full earns nothing and starts no period, so the age stays 0 after
             // 1000 s, and the catch-up has nothing to save.
             attach();
             attachedFor(1000);
             user->catchUpStamina();
         },
         30, 0, 0, 0},
        {"idle at full with the clock running, then spend and catch up", 30, 30,
         [this] {
             attach();
             attachedFor(2000);
             // The 2000 s at full must not pay for the 5 points just spent. The period starts at
             // the moment stamina drops below full, so the catch-up right after it credits 0
             // points.
             user->reduceLoveNum(5);
             user->catchUpStamina();
         },
         25, 0, 0, 1},
        {"idle at full while closed, then spend and catch up", 30, 30,
         [this] {
             offline(2000);
             // No frame ran during the 2000 s, so spending itself has to move the period start to
             // now. With the old start, 2000 / 300 would give 6 points and refill the player at
             // once.
             user->reduceLoveNum(5);
             user->catchUpStamina();
         },
         25, 0, 0, 1},
        {"idle at full while closed, then set below full", 30, 30,
         [this] {
             offline(2000);
             user->setLoveNum(10);
             // One second short of a period counted from setLoveNum: no point yet, and the 299 s
             // are kept as the tick.
             offline(299);
             user->catchUpStamina();
         },
         10, 299, 299, 1},
        {"closed 1000 s at 25 of 30", 25, 30, [this] {
             // 1000 s is three periods of 300 s and 100 s over: 25 + 3 = 28, with the remainder
             // carried as the tick.
             offline(1000);
             user->catchUpStamina();
         },
         28, 100, 100, 1},
        {"closed 1500 s at 25 of 30 fills", 25, 30, [this] {
             // Five periods exactly, 25 + 5 = 30. At full the tick and the period age are both 0.
             offline(1500);
             user->catchUpStamina();
         },
         30, 0, 0, 1},
        {"closed for days fills", 0, 30, [this] {
             // 432017 s would be worth 1440 points. The credit stops at the maximum and the rest
             // is discarded, not stored for later spending.
             offline(5 * 86400 + 17);
             user->catchUpStamina();
         },
         30, 0, 0, 1},
        {"clock ran 400 s, then catch up", 25, 30,
         [this] {
             attach();
             attachedFor(400);
             // The clock has already paid for the first 300 s and moved loveTime on with it, so
             // the catch-up finds 100 s and adds no second point.
             user->catchUpStamina();
         },
         26, 100, 100, 2},  // the clock's point and the catch-up's zero-point save
        {"clock ran 400 s, then closed 250 s", 25, 30,
         [this] {
             attach();
             attachedFor(400);
             // 650 s in all: one point from the clock at 300 s, one from the catch-up at 600 s,
             // and 50 s left.
             offline(250);
             user->catchUpStamina();
         },
         27, 50, 50, 2},
        {"closed at full, then the maximum raised", 30, 30,
         [this] {
             offline(2000);
             // Raising the maximum puts a full player below full, 30 of 35. The time away before
             // that was spent at full and earns nothing, so a new period starts here.
             user->addMaxLoveNum(5);
             user->catchUpStamina();
         },
         30, 0, 0, 1},
        {"maximum raised at full, then the clock runs a period", 30, 30,
         [this] {
             attach();
             attachedFor(10);
             // The 10 s at full don't count towards the new period. The point comes after the 300
             // s that follow, which leaves both tick and age at 0.
             user->addMaxLoveNum(5);
             attachedFor(300);
         },
         31, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts with a new player. The pointer is fetched again so that the row does not
        // work on the previous one, and the save counter is cleared because it belongs to the
        // fixture.
        UserData::resetForTests();
        user = UserData::getInstance();
        installCounters();
        commonSaves = 0;
        setStamina(c.love, c.max);
        c.play();
        EXPECT_EQ(user->loveNum, c.love_);
        EXPECT_EQ(user->loveTick, c.tick_);
        EXPECT_EQ(now() - user->loveTime, c.periodAge);
        EXPECT_EQ(commonSaves, c.commonSaves_);
        // What the common-info document stores as "loveTime" is the period's start.
        user->getLocationTime();
        EXPECT_EQ(user->nowTime - user->loveTick, user->loveTime);
    }
}

// Models a restart by carrying over just the points and the period start. After 400 s the player
// has 26 points and a start 100 s back; 250 s more makes 350 s, so one further point and 50 s
// over. Saving the current time instead of the start would lose those 100 s.
TEST_F(UserDataTest, ARestartFromTheSavedPeriodStartCountsNothingTwice) {
    setStamina(25, 30);
    attach();
    attachedFor(400);
    // Refreshes nowTime first; the subtraction below is meaningful only if nowTime is current.
    user->getLocationTime();
    const int64_t savedLoveTime = user->nowTime - user->loveTick;
    const int savedLove = user->loveNum;

    UserData::resetForTests();
    user = UserData::getInstance();
    user->loveNum = savedLove;
    user->loveTime = savedLoveTime;
    offline(250);
    user->catchUpStamina();

    EXPECT_EQ(user->loveNum, 27);
    EXPECT_EQ(user->loveTick, 50);
}

// Saved after coming back and stopped before the next catch-up: the reload still credits
// the time away, as the catch-up in memory would have.
TEST_F(UserDataTest, ASaveAfterABackgroundStayKeepsTheTimeAway) {
    setStamina(20, 30);
    attach();
    attachedFor(100);
    offline(1000);  // in the background: no frame ticks the clock
    // At this point the tick in memory still says 100 while the period is 1100 s old. Storing now
    // minus the tick would drop the 1000 s in the background. With the true start kept, the reload
    // credits 1100 / 300 = 3 points and keeps 200 s.
    RequestData::getInstance()->ConvertCommonInfoToJson();
    const std::string saved = user->commonInfoJson;

    UserData::resetForTests();
    user = UserData::getInstance();
    installCounters();
    LoadingSaveData::getInstance()->PareJson(saved);
    user->catchUpStamina();
    EXPECT_EQ(user->loveNum, 23);
    EXPECT_EQ(user->loveTick, 200);
}

TEST_F(UserDataTest, ClockBeforeTheLastBookkeepingCreditsNothing) {
    setStamina(20, 30);
    // The elapsed time is negative, -1000 s. It must neither take points away nor leave loveTime
    // in the future, where it would hold up the next points until the clock caught up.
    user->loveTime = now() + 1000;  // the device clock was put back
    user->catchUpStamina();
    EXPECT_EQ(user->loveNum, 20);
    EXPECT_EQ(user->loveTick, 0);
    EXPECT_EQ(user->nowTime, user->loveTime);
}

// The countdown runs to full stamina, not to the next point. At 29 of 30 that is one period, 300
// s, so the first second shows 299 s as 00:04:59.
TEST_F(UserDataTest, CountdownTextFollowsTheClock) {
    setStamina(29, 30);
    attach();
    attachedFor(1);
    EXPECT_EQ(user->loveCountDownText, "00:04:59");
    EXPECT_EQ(user->loveTick, 1);

    // Second 299 of the period: one second left, and neither the point nor its save may come
    // early.
    attachedFor(298);
    EXPECT_EQ(user->loveCountDownText, "00:00:01");
    EXPECT_EQ(user->loveNum, 29);
    EXPECT_EQ(commonSaves, 0);

    attachedFor(1);
    EXPECT_EQ(user->loveNum, 30);
    EXPECT_EQ(user->loveTick, 0);
    EXPECT_EQ(user->loveCountDownText, "00:00:00");
    EXPECT_EQ(commonSaves, 1);

    // Once full, further seconds leave the text at zero and cause no more saves.
    attachedFor(5);
    EXPECT_EQ(user->loveCountDownText, "00:00:00");
    EXPECT_EQ(user->loveCountDown, 0);
    EXPECT_EQ(commonSaves, 1);

    // 40 missing points of 300 s each are 12000 s; one second later 11999 s remain, which is 3 h
    // 19 min 59 s.
    setStamina(10, 50);
    attachedFor(1);
    EXPECT_EQ(user->loveCountDownText, "03:19:59");
}

// At full the clock leaves a started tick alone, neither counting it up nor clearing it, while the
// countdown reads 0.
TEST_F(UserDataTest, AtFullStaminaTheClockKeepsTheTick) {
    setStamina(30, 30);
    user->loveTick = 120;
    attach();
    attachedFor(3);
    EXPECT_EQ(user->loveTick, 120);
    EXPECT_EQ(user->loveCountDown, 0);
}

// The clock works by making the player a child of the given node. Removing that node must detach
// the player without destroying it, since getInstance has to keep returning the same object.
TEST_F(UserDataTest, ClockRunsOnlyWhileAttachedAndThePlayerOutlivesItsScreen) {
    setStamina(20, 30);
    attachedFor(5);  // created, but not under a running screen
    EXPECT_EQ(user->loveTick, 0);

    eng::Layer* menu = eng::Layer::create();
    scene()->addChild(menu);
    user->initUpdateTime(menu);
    user->initUpdateTime(menu);  // attaching again does not double the clock
    attachedFor(3);
    EXPECT_EQ(user->loveTick, 3);
    EXPECT_EQ(user->getParent(), menu);

    menu->removeFromParent();
    step();
    attachedFor(3);
    EXPECT_EQ(user->loveTick, 3);
    EXPECT_EQ(UserData::getInstance(), user);
    EXPECT_EQ(user->getParent(), nullptr);

    // The tick goes on from 3 to 5: the clock did not count the 3 s spent without a parent.
    attach();
    attachedFor(2);
    EXPECT_EQ(user->loveTick, 5);
}

// ---- stamina operations ----

TEST_F(UserDataTest, AddLoveNumClampsPlaysForSeveralPointsAndAlwaysSaves) {
    struct Case {
        int love, n, love_;
        bool sound;
    };
    const Case cases[] = {
        {10, 1, 11, false}, {28, 5, 30, true}, {30, 1, 30, false}, {10, 0, 10, false},
        {2, -5, 0, false},  {20, 2, 22, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.love << " + " << c.n);
        setStamina(c.love, 30);
        sounds.clear();
        commonSaves = 0;
        user->addLoveNum(c.n);
        EXPECT_EQ(user->loveNum, c.love_);
        EXPECT_EQ(sounds, c.sound ? std::vector<std::string>{"addheart.MP3"} : std::vector<std::string>{});
        EXPECT_EQ(commonSaves, 1);
    }
}

// setLoveNum does no clamping, so -3 is stored as given. Neither call saves or plays a sound,
// which leaves saving to the caller.
TEST_F(UserDataTest, ReduceLoveNumFloorsAtZeroAndSetLoveNumSetsAnyValue) {
    setStamina(3, 30);
    user->reduceLoveNum(5);
    EXPECT_EQ(user->loveNum, 0);
    setStamina(10, 30);
    user->reduceLoveNum(3);
    EXPECT_EQ(user->loveNum, 7);
    user->setLoveNum(-3);
    EXPECT_EQ(user->loveNum, -3);
    EXPECT_EQ(commonSaves, 0);
    EXPECT_TRUE(sounds.empty());
}

// ---- inventory ----

TEST_F(UserDataTest, UpdateItemDetailListAddsAppendsRemovesAndSavesAsAsked) {
    user->itemConfigList = {{"item_7", "Hammer", "Breaks one piece", "item_7.png"}};

    user->updateItemDetailList("item_7", 2, false);
    ASSERT_EQ(user->itemDetailList.size(), 1u);
    // A reference into the vector, good only until the list next changes. The checks that use it
    // come before the next update.
    const ItemDetail& added = user->itemDetailList[0];
    EXPECT_EQ(added.itemId, "item_7");
    EXPECT_EQ(added.m_Num, 2);
    EXPECT_EQ(added.name, "Hammer");
    EXPECT_EQ(added.desc, "Breaks one piece");
    EXPECT_EQ(added.iconPath, "");
    EXPECT_EQ(itemSaves, 0);

    // The third argument asks for the save. Goods already held are added to the same entry, 2 + 3
    // = 5, and an item touches the item save but not the common one.
    user->updateItemDetailList("item_7", 3, true);
    EXPECT_EQ(user->getItemDetailByName("item_7")->m_Num, 5);
    EXPECT_EQ(itemSaves, 1);
    EXPECT_EQ(commonSaves, 0);

    user->updateItemDetailList("item_9", 1, false);  // not in the catalogue
    EXPECT_EQ(user->getItemDetailByName("item_9")->name, "");

    // A count that falls to 0 removes the entry, so lookups return null instead of an empty item.
    user->updateItemDetailList("item_7", -5, true);
    EXPECT_EQ(user->getItemDetailByName("item_7"), nullptr);
    EXPECT_EQ(itemSaves, 2);

    // More taken than held leaves none, as the save keeps it.
    user->updateItemDetailList("item_3", -1, false);
    EXPECT_EQ(user->getItemDetailByName("item_3"), nullptr);
    user->updateItemDetailList("item_3", 1, false);
    EXPECT_EQ(user->getItemDetailByName("item_3")->m_Num, 1);

    // Gold goes to a counter of its own, not into the item list. A saving call for it runs both
    // hooks, the item save and the common save.
    user->updateItemDetailList("gold", 100, true);
    EXPECT_EQ(user->goldNum, 100);
    EXPECT_EQ(itemSaves, 3);
    EXPECT_EQ(commonSaves, 1);

    user->updateItemDetailList("diamond", 5, false);
    EXPECT_EQ(user->diamondNum, 5);
    EXPECT_EQ(commonSaves, 1);

    // The item save still runs for unknown goods because it was asked for: the count goes from 3
    // to 4.
    user->updateItemDetailList("key", 3, true);  // unknown goods change nothing
    EXPECT_EQ(user->itemDetailList.size(), 2u);
    EXPECT_EQ(user->goldNum, 100);
    EXPECT_EQ(user->diamondNum, 5);
    EXPECT_EQ(itemSaves, 4);
    EXPECT_EQ(commonSaves, 1);
}

// Ids compare by the number after the prefix, so item_2 comes before item_10, where a plain string
// comparison would put item_10 first.
TEST_F(UserDataTest, InventoryStaysSortedByItemNumberWhateverTheIds) {
    for (const char* id : {"item_12", "item_2", "item_10"}) user->updateItemDetailList(id, 1, false);
    std::vector<std::string> ids;
    for (const ItemDetail& item : user->itemDetailList) ids.push_back(item.itemId);
    EXPECT_EQ(ids, (std::vector<std::string>{"item_2", "item_10", "item_12"}));

    // Short and non-numeric ids read as 0 and sort first, keeping their order.
    user->updateItemDetailList("item", 1, false);
    user->updateItemDetailList("item_x", 1, false);
    ids.clear();
    for (const ItemDetail& item : user->itemDetailList) ids.push_back(item.itemId);
    EXPECT_EQ(ids, (std::vector<std::string>{"item", "item_x", "item_2", "item_10", "item_12"}));

    std::vector<ItemDetail> awards(6);
    const char* awardIds[] = {"item_5", "", "gold", "item_", "item_3x", "item_1"};
    for (size_t i = 0; i < awards.size(); ++i) awards[i].itemId = awardIds[i];
    // A stable sort is needed because ids that read as 0 compare equal. The part after the prefix
    // must be a number as a whole: item_3x reads as 0, not 3, and so stays ahead of item_1.
    std::stable_sort(awards.begin(), awards.end(), UserData::sortItemDetail);
    ids.clear();
    for (const ItemDetail& item : awards) ids.push_back(item.itemId);
    EXPECT_EQ(ids, (std::vector<std::string>{"", "gold", "item_", "item_3x", "item_1", "item_5"}));
}

// ---- progress ----

TEST_F(UserDataTest, SortCpStateListOpensOneLevelAfterACleared) {
    struct Case {
        std::vector<int> states, states_;
    };
    const Case cases[] = {
        {{3, 3, 1, 1}, {3, 3, 2, 1}}, {{3, 2, 1}, {3, 2, 1}},       {{4, 1, 3, 1}, {4, 2, 3, 1}},
        {{3, 2, 3, 1}, {3, 2, 3, 2}}, {{1, 1, 1}, {1, 1, 1}},       {{2, 3}, {2, 3}},
        {{}, {}},                     {{4, 0, 1}, {4, 2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.states));
        user->clearCpStateList();
        for (size_t i = 0; i < c.states.size(); ++i) {
            checkpointState level;
            level.level = static_cast<int>(i) + 1;
            level.state = c.states[i];
            user->cpStateList.push_back(level);
        }
        user->sortCpStateList();
        std::vector<int> after;
        for (const checkpointState& level : user->cpStateList) after.push_back(level.state);
        EXPECT_EQ(after, c.states_);
    }
}

// A talk is due when the level has a row, the row's isfirst is not set and a conversation has its
// id. Level 3 fails on the flag, set at index 2, and level 4 has a conversation but no row among
// the three.
TEST_F(UserDataTest, JudgeIsNeedTalk) {
    user->cpStateList.resize(3);
    user->cpStateList[2].isfirst = true;
    for (int id : {2, 3, 3, 4}) {
        UserData::ConverInfo talk;
        talk.id = id;
        user->converInfoList.push_back(talk);
    }
    struct Case {
        int level;
        bool need;
    };
    for (const Case c : {Case{1, false}, Case{2, true}, Case{3, false}, Case{4, false}, Case{0, false},
                         Case{-1, false}}) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(user->judgeIsNeedTalk(c.level), c.need);
    }
}

// Levels count from 1 and lists from 0, so level 2 is entry 1. Level 0 and a level past the end
// have to leave the player's data as it was.
TEST_F(UserDataTest, LevelLookupsIgnoreLevelsBelowOne) {
    user->cpStateList.resize(2);
    checkpointState cleared;
    cleared.level = 2;
    cleared.state = 3;
    user->updateCpState(cleared, 0);
    user->updateCpState(cleared, 3);
    EXPECT_EQ(user->cpStateList[0].state, 0);
    EXPECT_EQ(user->cpStateList[1].state, 0);
    user->updateCpState(cleared, 2);
    EXPECT_EQ(user->cpStateList[1].state, 3);

    auto layout = std::make_shared<battleBead>();
    layout->TableTable.fill(4);
    layout->MidTable[10].upEdge = 2;
    user->battleBeadList = {layout, nullptr};
    user->getbattleBeadFromListByIndex(0);
    user->getbattleBeadFromListByIndex(3);
    EXPECT_EQ(user->tableTable[0], -1);

    user->getbattleBeadFromListByIndex(1);
    EXPECT_EQ(user->tableTable[80], 4);
    EXPECT_EQ(user->midTable[10].upEdge, 2);

    user->getbattleBeadFromListByIndex(2);  // a missing layout reads as random pieces, no obstacles
    EXPECT_TRUE(std::all_of(user->tableTable.begin(), user->tableTable.end(), [](int v) { return v == -2; }));
    EXPECT_TRUE(std::all_of(user->upTable.begin(), user->upTable.end(), [](int v) { return v == -1; }));
    EXPECT_EQ(user->midTable[10], midcell{});
}

// The level picks the row at curLevel - 1: the hero at level 2 gets the second row, attack 20. The
// -7 planted before each call shows whether a bad level or index left the old info untouched.
TEST_F(UserDataTest, CurSelectLeadCharInfoCopiesOnlyAnExistingRow) {
    leadCharacter hero;
    hero.lcInfoTable.resize(2);
    hero.lcInfoTable[0].AttackPow = 10;
    hero.lcInfoTable[1].AttackPow = 20;
    hero.curInfo.curLevel = 2;
    leadCharacter noLevel = hero;
    noLevel.curInfo.curLevel = 0;
    leadCharacter beyond = hero;
    beyond.curInfo.curLevel = 3;
    user->leadCharList = {hero, noLevel, beyond};

    struct Case {
        int index, attack;
    };
    for (const Case c : {Case{0, 20}, Case{1, -7}, Case{2, -7}, Case{3, -7}, Case{-1, -7}}) {
        SCOPED_TRACE(c.index);
        user->curSelectLeadCharInfo.AttackPow = -7;
        user->curSelectLeadIndex = c.index;
        user->getCurSelectLeadCharInfo();
        EXPECT_EQ(user->curSelectLeadCharInfo.AttackPow, c.attack);
    }
}

// ---- shop lists ----

TEST_F(UserDataTest, PackageRowsGoOneAtATimeOnceTheirLimitIsReached) {
    auto row = [](const char* id, int limit, int bought) {
        StoreValue value;
        value.goodsID = id;
        value.forever_linit_cnt = limit;
        value.purchase_num = bought;
        return value;
    };
    user->packageShopList = {row("1", 0, 5), row("2", 2, 2), row("3", 1, 3), row("4", 3, 1)};
    auto ids = [this] {
        std::string out;
        for (const StoreValue& value : user->packageShopList) out += value.goodsID;
        return out;
    };
    user->updatepackageVector();
    EXPECT_EQ(ids(), "134");
    user->updatepackageVector();
    EXPECT_EQ(ids(), "14");
    user->updatepackageVector();
    EXPECT_EQ(ids(), "14");

    // This list drops its rows in a single call, and a limit of 0 does not protect a bought row:
    // row 2, bought once, goes together with row 3.
    user->specialShopList = {row("1", 0, 0), row("2", 0, 1), row("3", 1, 2), row("4", 1, 0)};
    user->updateSpecialVector();
    ASSERT_EQ(user->specialShopList.size(), 2u);
    EXPECT_EQ(user->specialShopList[0].goodsID, "1");
    EXPECT_EQ(user->specialShopList[1].goodsID, "4");
}

// ---- the level's boss ----

TEST_F(UserDataTest, BossOfLevelIsTheEntryAtEnemyIdAndNotANumberIsZero) {
    for (const char* name : {"cat", "dog", "owl"}) {
        enemyInfo boss;
        boss.name = name;
        user->enemyInfoList.push_back(boss);
    }
    struct Case {
        const char* enemyId;
        const char* boss;  // null: none
        bool logs;
    };
    const Case cases[] = {
        {"", nullptr, false}, {"0", "cat", false},  {"2", "owl", false}, {"3", nullptr, true},
        {"-1", nullptr, true}, {"99999999999", nullptr, true},
        // Not a number: 0, as the level's other numbers read.
        {"abc", "cat", true}, {"1x", "cat", true}, {" 1", "cat", true}, {"+2", "cat", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.enemyId);
        levelConfigureItem level;
        level.level = "7";
        level.enemyId = c.enemyId;
        const size_t linesBefore = log().lines().size();
        const enemyInfo* boss = user->bossOfLevel(level);
        if (c.boss) {
            ASSERT_NE(boss, nullptr);
            EXPECT_EQ(boss->name, c.boss);
        } else {
            EXPECT_EQ(boss, nullptr);
        }
        EXPECT_EQ(log().lines().size() > linesBefore, c.logs);
    }
}

TEST_F(UserDataTest, CurrentLevelAndItsBossSurviveAReplacedLevelList) {
    enemyInfo boss;
    boss.name = "owl";
    // The blank first entry makes a wrong fallback to position 0 visible, because the boss wanted
    // is at position 1.
    user->enemyInfoList = {enemyInfo{}, boss};
    EXPECT_EQ(user->bossOfCurrentLevel(), nullptr);

    auto level = std::make_shared<levelConfigureItem>();
    level->level = "12";
    level->enemyId = "1";
    user->levelConItemList = {level};
    user->curLevelConfig = user->levelConItemList[0];
    level.reset();

    // The local pointer is already released, so clearing the list leaves curLevelConfig as the one
    // holder of the level shown here. It has to share ownership, or the checks below would read
    // freed memory.
    user->clearlevelConItemList();
    user->levelConItemList.push_back(std::make_shared<levelConfigureItem>());
    ASSERT_NE(user->curLevelConfig, nullptr);
    EXPECT_EQ(user->curLevelConfig->level, "12");
    ASSERT_NE(user->bossOfCurrentLevel(), nullptr);
    EXPECT_EQ(user->bossOfCurrentLevel()->name, "owl");
}

// ---- a new player ----

TEST_F(UserDataTest, NewPlayerHasNoBuiltInPasswordAndAnEmptyBoard) {
    EXPECT_EQ(user->password, "");
    EXPECT_EQ(user->account, "0000000000000000");
    EXPECT_EQ(user->roleName, "0000000000000000");
    EXPECT_TRUE(std::all_of(user->tableTable.begin(), user->tableTable.end(), [](int v) { return v == -1; }));
    EXPECT_TRUE(std::all_of(user->downTable.begin(), user->downTable.end(), [](int v) { return v == -1; }));
    EXPECT_TRUE(std::all_of(user->upTable.begin(), user->upTable.end(), [](int v) { return v == -1; }));
    EXPECT_TRUE(std::all_of(user->midTable.begin(), user->midTable.end(),
                            [](const midcell& m) { return m.upEdge == -1 && m.leftEdge == -1; }));
    // Hooks are optional: a player without persistence or audio installed still works.
    UserData::resetForTests();
    user = UserData::getInstance();
    // Five points at once ask for both the sound and the common save, so this reaches the hooks
    // while none are installed.
    user->addLoveNum(5);
    user->updateItemDetailList("gold", 1, true);
    EXPECT_EQ(user->goldNum, 1);
}

}  // namespace
