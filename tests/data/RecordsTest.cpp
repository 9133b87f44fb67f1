/*
 * Pins down the value semantics of the data records: what a new one contains, that copies are
 * independent down to nested lists, and that they can be moved cheaply. The type traits are
 * checked while compiling, so a record that loses its moves or its virtual destructor stops the
 * build. The tests then cover defaults, including objects created with plain new, and change a
 * copy at several depths to see that the source stays as it was.
 */
#include <memory>
#include <string>
#include <type_traits>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Data/BoardSize.h"
#include "Data/CheckInValue.h"
#include "Data/ConverInfo.h"
#include "Data/EmailValue.h"
#include "Data/EnemyDes.h"
#include "Data/FriendValue.h"
#include "Data/ItemDetailConfigure.h"
#include "Data/StoreValue.h"
#include "Data/battleBead.h"
#include "Data/checkpointState.h"
#include "Data/chestItem.h"
#include "Data/enemyInfo.h"
#include "Data/leadCharacter.h"
#include "Data/levelConfigureItem.h"
#include "Data/openChestItem.h"
#include "Data/rankUnit.h"
#include "Data/twoInt.h"

namespace {

// Lists are replaced and records passed around by value everywhere; a missing move
// (a user-declared destructor silently drops it) would turn every move into a deep copy.
template <class... Records>
constexpr bool valueRecords() {
    // A record without a move constructor still counts as move constructible, because the copy
    // takes over. The nothrow traits expose this for records with strings or vectors, whose copies
    // can throw; records of plain numbers pass either way. Vectors also need the nothrow move, or
    // they copy their elements when they grow.
    return ((std::is_copy_constructible_v<Records> && std::is_copy_assignable_v<Records> &&
             std::is_nothrow_move_constructible_v<Records> &&
             std::is_nothrow_move_assignable_v<Records>) && ...);
}
static_assert(valueRecords<levelConfigureItem, ConditionItem, purchaseItem, battleBead, midcell,
                           enemyInfo, EnemyDes, ItemDetailConfigure, ItemDetail, leadCharacter,
                           leadCharInfo1, leadCharacterInfo, StoreValue, rankUnit, checkpointState,
                           twoInt, openChestItem, chestItem, CheckInValue, EmailValue, FriendValue,
                           ConverInfo, OneConverInfo>());
// A virtual destructor is itself user-declared and suppresses the implicit moves.
// levelConfigureItem and rankUnit hold strings, so they satisfy this assert and the one above only
// when they declare their moves too.
static_assert(std::has_virtual_destructor_v<levelConfigureItem> &&
              std::has_virtual_destructor_v<battleBead> && std::has_virtual_destructor_v<rankUnit>);

TEST(RecordDefaults, NumbersStartAtTheirDocumentedValues) {
    struct Case {
        const char* field;
        double actual;
        double expected;
    };
    // The objects are const and have no initialiser, which the language accepts only if the type
    // has its own default constructor or gives every plain number a default.
    const StoreValue store;
    const rankUnit rank;
    const ConditionItem goal;
    const levelConfigureItem level;
    const CheckInValue day;
    const EmailValue mail;
    const ConverInfo talk;
    const ItemDetail item;
    // Everything is compared as double so that one table can hold all number types; 0 and -1 are
    // exact there. Integers need the explicit double(), because braces reject the narrowing
    // conversion, while floats widen without it.
    const Case cases[] = {
        {"StoreValue::tag", double(store.tag), -1},
        {"StoreValue::forever_linit_cnt", double(store.forever_linit_cnt), 0},
        {"StoreValue::purchase_num", double(store.purchase_num), 0},
        {"StoreValue::cost_CNY", store.cost_CNY, 0},
        {"StoreValue::cost_diamond", double(store.cost_diamond), 0},
        {"StoreValue::gold", store.gold, 0},
        {"StoreValue::origin_cost", double(store.origin_cost), 0},
        {"rankUnit::rank", double(rank.rank), 0},
        {"rankUnit::headIndex", double(rank.headIndex), 0},
        {"rankUnit::score", double(rank.score), 0},
        {"ConditionItem::progress", double(goal.progress), 0},
        {"levelConfigureItem::autoBossAni", double(level.autoBossAni), 0},
        {"levelConfigureItem::enemyHpRatio", level.enemyHpRatio, 0},
        {"CheckInValue::pictureType", double(day.pictureType), -1},
        {"EmailValue::index", double(mail.index), -1},
        {"ConverInfo::id", double(talk.id), -1},
        {"ItemDetail::m_Num", double(item.m_Num), 0},
        {"ItemDetail::usedInBattle", double(item.usedInBattle), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.actual, c.expected) << c.field;
    }
    EXPECT_FALSE(goal.isDone);
    EXPECT_FALSE(purchaseItem().isBought);
    EXPECT_FALSE(mail.isNew);
    EXPECT_TRUE(rank.userName.empty() && rank.uid.empty());
    // An empty boss reference marks a level without boss.
    EXPECT_TRUE(level.enemyId.empty());
}

// Default-initialised on the heap, as the progress list creates them: no field may be
// left to whatever the allocator returned.
TEST(RecordDefaults, ProgressAndEdgesNeedNoValueInitialisation) {
    // Keep new without parentheses: for a type with no constructor of its own, new
    // checkpointState() would zero the memory first and hide a field that lacks a default.
    const std::unique_ptr<checkpointState> progress(new checkpointState);
    EXPECT_EQ(progress->level, 0);
    EXPECT_EQ(progress->state, 0);
    EXPECT_EQ(progress->starNum, 0);
    EXPECT_EQ(progress->score, 0);
    EXPECT_EQ(progress->step, 0);
    EXPECT_EQ(progress->time, 0);
    EXPECT_FALSE(progress->isfirst);

    const std::unique_ptr<midcell> edges(new midcell);
    // The default is -1, not 0, so memory that merely happens to be zero fails here.
    EXPECT_EQ(edges->upEdge, -1);
    EXPECT_EQ(edges->leftEdge, -1);
}

TEST(RecordDefaults, NewBoardLayoutIsEmptyEverywhere) {
    const auto bead = std::make_shared<battleBead>();
    static_assert(kBoardCells == kBoardRows * kBoardCols && kBoardCells == 81);
    EXPECT_THAT(bead->TableTable, testing::Each(-1));
    EXPECT_THAT(bead->DownTable, testing::Each(-1));
    EXPECT_THAT(bead->UpTable, testing::Each(-1));
    EXPECT_THAT(bead->MidTable, testing::Each(midcell{-1, -1}));
}

TEST(RecordCopy, HeroCopyOwnsItsLevelRows) {
    leadCharacter hero;
    hero.curInfo = {2, "hero"};
    leadCharacterInfo row;
    row.level = 1;
    row.AttackPow = 100;
    row.skillTable = {3, 4};
    hero.lcInfoTable = {row, row};

    // The copy is changed at every depth: the nested curInfo, a number in a row, the list inside a
    // row, and the number of rows.
    leadCharacter copy = hero;
    copy.curInfo.curLevel = 3;
    copy.curInfo.name = "renamed";
    copy.lcInfoTable[0].AttackPow = 999;
    copy.lcInfoTable[1].skillTable.push_back(5);
    copy.lcInfoTable.pop_back();

    EXPECT_EQ(hero.curInfo.curLevel, 2);
    EXPECT_EQ(hero.curInfo.name, "hero");
    // Fatal, because the next lines index both rows and would read past the end if pop_back() had
    // reached the original.
    ASSERT_EQ(hero.lcInfoTable.size(), 2u);
    EXPECT_EQ(hero.lcInfoTable[0].AttackPow, 100);
    EXPECT_THAT(hero.lcInfoTable[1].skillTable, testing::ElementsAre(3, 4));
}

// A battle works on the configuration in hand while a reply may bring a new list; a copy
// of a shared entry must not share its goals or offers.
TEST(RecordCopy, LevelConfigurationCopyOwnsGoalsAndOffers) {
    const auto original = std::make_shared<levelConfigureItem>();
    original->ConditionTable = {{"3", "20", 0, false}};
    original->PurchaseTable = {{"item_13", "300", false}};
    original->TypeTable = {"0", "1"};

    // Dereferencing makes a new object. Copying the pointer instead would leave both names on one
    // configuration, and every check below would fail.
    const levelConfigureItemPtr copy = std::make_shared<levelConfigureItem>(*original);
    copy->ConditionTable[0].progress = 20;
    copy->ConditionTable[0].isDone = true;
    copy->PurchaseTable[0].isBought = true;
    copy->TypeTable.clear();

    EXPECT_EQ(original->ConditionTable[0].progress, 0);
    EXPECT_FALSE(original->ConditionTable[0].isDone);
    EXPECT_FALSE(original->PurchaseTable[0].isBought);
    EXPECT_EQ(original->TypeTable.size(), 2u);
}

TEST(RecordCopy, NestedRewardAndLineListsAreCopied) {
    ItemDetail gold;
    gold.itemId = "gold";
    gold.m_Num = 50;

    StoreValue row;
    row.dict = {gold};
    StoreValue rowCopy = row;
    rowCopy.dict[0].m_Num = 1;
    EXPECT_EQ(row.dict[0].m_Num, 50);

    EmailValue mail;
    mail.awards = {gold};
    EmailValue mailCopy = mail;
    mailCopy.awards.clear();
    EXPECT_EQ(mail.awards.size(), 1u);

    ConverInfo talk;
    talk.id = 4;
    talk.lines = {{1, 0, 2, "hello"}};
    // Assigned after construction, unlike the two copies above, so copy assignment is covered as
    // well. The id starts at -1, so the 4 checked below can only come from the assignment.
    ConverInfo talkCopy;
    talkCopy = talk;
    talkCopy.lines[0].text = "changed";
    EXPECT_EQ(talk.lines[0].text, "hello");
    EXPECT_EQ(talkCopy.id, 4);
}

// Ranking rows are owned through rankUnit pointers; the whole row must be destroyed.
TEST(RankUnit, DeletedThroughBasePointerReleasesDerivedState) {
    struct annotatedRank : rankUnit {
        std::string note = std::string(64, 'x');  // heap-allocated: a leak shows under ASan
    };
    // unique_ptr<rankUnit> deletes through the base type, which is the case under test. A
    // shared_ptr made from the derived type would remember how to destroy it and pass even without
    // a virtual destructor.
    std::unique_ptr<rankUnit> row = std::make_unique<annotatedRank>();
    row->rank = 1;
    row.reset();
    // The body has no expectation of its own: without a leak checker this test shows only that the
    // deletion does not crash.
    SUCCEED();
}

}  // namespace
