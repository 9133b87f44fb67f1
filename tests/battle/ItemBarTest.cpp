/*
 * Drives the battle's item bar with taps and notifications, and checks what it spends, what it
 * reports to the host and which screens it opens. A tap either spends the item in the bar at once
 * or posts a request to the board; a board item counts as used only when a completion carrying its
 * id comes back. The tests play the board's part by posting that completion themselves. Stock is
 * set before the bar is created, or followed by a PurchaseLove post, so that the slots show it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BattleFixture.h"
#include "Data/SQLManager.h"
#include "Data/TipsLayer.h"
#include "UI/battleDownNode.h"
#include "UI/itemListDescriptionLayer.h"
#include "engine/io/HostBridge.h"
#include "engine/io/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/media/SkeletonAnimation.h"
#include "engine/ui/Find.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"

namespace {

using battletest::BattleFixture;
using battletest::Opened;

class ItemBarTest : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        // The level number comes back in each item report, which is why itemReports expects "2".
        playLevel(2);
    }

    battleDownNode* startBar() {
        battleDownNode* bar = battleDownNode::create();
        // ASSERT_NE can't be used in a function that returns a value, so a null bar is only
        // recorded here and each test asserts on the pointer before using it.
        EXPECT_NE(bar, nullptr);
        if (bar) scene()->addChild(bar, 10);
        return bar;
    }

    static void own(const std::string& item, int count) {
        const ItemDetail* held = user()->getItemDetailByName(item);
        // The update takes a change, not a total: with 4 held, own(item, 1) passes -3. An item
        // without a record counts as 0 held.
        user()->updateItemDetailList(item, count - (held ? held->m_Num : 0), true);
    }
    static int owned(const std::string& item) {
        const ItemDetail* held = user()->getItemDetailByName(item);
        return held ? held->m_Num : 0;
    }

    static eng::ui::Button* slotButton(battleDownNode* bar, int slot) {
        // Rows are found by tag, kRowTag plus the slot counted from 0.
        eng::Node* row = bar->itemScroll->getChildByTag(battleDownNode::kRowTag + slot);
        return eng::ui::find<eng::ui::Button>(row, "btn_TJ");
    }
    static std::string slotCount(battleDownNode* bar, int slot) {
        eng::Node* row = bar->itemScroll->getChildByTag(battleDownNode::kRowTag + slot);
        return eng::ui::find<eng::ui::TextBMFont>(row, "fnt_TJ")->getString();
    }
    // A failed click returns from this helper only; the calling test carries on.
    static void tapSlot(battleDownNode* bar, int slot) { ASSERT_TRUE(slotButton(bar, slot)->performClick()); }

    // Items reported used, as the host receives them (the two-text "setLevel": item, level).
    std::vector<std::string> itemReports() const {
        std::vector<std::string> items;
        for (const eng::HostCall& call : eng::HostBridge::instance().calls()) {
            // Other "setLevel" calls have a different number of arguments and are passed over. The
            // size is tested before the arguments are read, as the lines below index both and
            // expect text in them.
            if (call.methodName != "setLevel" || call.args.size() != 2) continue;
            items.push_back(std::get<std::string>(call.args[0]));
            EXPECT_EQ(std::get<std::string>(call.args[1]), "2");
        }
        return items;
    }

    std::vector<TipsLayer*> tips() const { return onScene<TipsLayer>(); }
};

TEST_F(ItemBarTest, SlotsShowTheInventory) {
    own("item_3", 4);
    own("item_10", 2);
    battleDownNode* bar = startBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->itemSlots.size(), 8u);
    // Slot 0 holds item_3 and slot 7 item_10, so the item number is the slot plus 3. Slot 1 was
    // given no stock and shows "0" rather than a blank.
    EXPECT_EQ(slotCount(bar, 0), "4");
    EXPECT_EQ(slotCount(bar, 7), "2");
    EXPECT_EQ(slotCount(bar, 1), "0");
    EXPECT_EQ(bar->itemSlots[0].m_Num, 4);
    EXPECT_EQ(bar->itemSlots[7].itemId, "item_10");
}

// Each slot acts up to its limit in a battle; one more tap shows message 17.
struct SlotCase {
    int slot;
    int limit;
    const char* posted;  // what a use posts
    bool countedAtOnce;  // the bar spends it, rather than the board
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SlotCase; without it a failing case would be printed as raw bytes.
void PrintTo(const SlotCase& c, std::ostream* os) { *os << "slot " << c.slot; }

class SlotTable : public ItemBarTest, public ::testing::WithParamInterface<SlotCase> {};

TEST_P(SlotTable, LimitsPerBattle) {
    const SlotCase& c = GetParam();
    const std::string item = battleDownNode::itemOfSlot(c.slot);
    // Five is above the highest limit in the table, 3, so the extra tap at the end meets the limit
    // and not an empty stock.
    own(item, 5);
    battleDownNode* bar = startBar();
    ASSERT_NE(bar, nullptr);
    Listener posted(c.posted);
    // The board's side: a board item completes at once, carrying its id.
    Listener board(Notify::cmd_itemusefunc);
    // Answers inside the request's own handler and passes the same object on, so the id returns
    // unchanged and the taps need no stepping between them.
    eng::NotificationCenter::instance().addObserver(this, Notify::cmd_itemusefunc, [](eng::Ref* object) {
        eng::NotificationCenter::instance().post(Notify::cmd_itemusefuncComplete, object);
    });
    for (int use = 1; use <= c.limit; ++use) {
        tapSlot(bar, c.slot);
        EXPECT_TRUE(tips().empty()) << "use " << use;
    }
    EXPECT_EQ(posted.count(), static_cast<size_t>(c.limit));
    // One side is made a std::string so that the text is compared; two plain char pointers would
    // be compared by address.
    if (std::string(c.posted) == Notify::cmd_itemusefunc) {
        EXPECT_EQ(posted.texts.front(), item);
    } else if (std::string(c.posted) == Notify::cmd_resetstep) {
        // The moves request carries its amount as text.
        EXPECT_EQ(posted.texts.front(), "5");
    }
    EXPECT_EQ(bar->itemSlots[static_cast<size_t>(c.slot)].usedInBattle, c.limit);
    // For slot 2 the bar spends three itself, 5 - 3 = 2. For a board item the stock stays at 5
    // even after the completions, though each use is still counted and reported.
    EXPECT_EQ(owned(item), c.countedAtOnce ? 5 - c.limit : 5);
    EXPECT_EQ(itemReports(), std::vector<std::string>(static_cast<size_t>(c.limit), item));

    tapSlot(bar, c.slot);
    ASSERT_EQ(tips().size(), 1u);
    EXPECT_EQ(tips().front()->messageIndex, 17);
    EXPECT_EQ(tips().front()->getLocalZOrder(), 30);
    EXPECT_EQ(posted.count(), static_cast<size_t>(c.limit));
    EXPECT_EQ(owned(item), c.countedAtOnce ? 5 - c.limit : 5);
    // The observer was added to the shared center under this fixture's pointer, so it is taken off
    // before the fixture goes away.
    eng::NotificationCenter::instance().removeAllObservers(this);
}

// Only slots 1 and 2 are spent by the bar itself; the other six go through the board. Slots 0 and
// 2 allow three uses, slot 3 two, the rest one.
INSTANTIATE_TEST_SUITE_P(Slots, SlotTable,
                         ::testing::Values(SlotCase{0, 3, Notify::cmd_itemusefunc, false},
                                           SlotCase{1, 1, Notify::cmd_resetstep, true},
                                           SlotCase{2, 3, Notify::washBoard, true},
                                           SlotCase{3, 2, Notify::cmd_itemusefunc, false},
                                           SlotCase{4, 1, Notify::cmd_itemusefunc, false},
                                           SlotCase{5, 1, Notify::cmd_itemusefunc, false},
                                           SlotCase{6, 1, Notify::cmd_itemusefunc, false},
                                           SlotCase{7, 1, Notify::cmd_itemusefunc, false}),
                         [](const ::testing::TestParamInfo<SlotCase>& info) {
                             // Test names must be unique within the suite and may not contain
                             // spaces or punctuation, so the slot number is enough.
                             return "Slot" + std::to_string(info.param.slot);
                         });

TEST_F(ItemBarTest, NoneOwnedOffersThePurchase) {
    own("item_6", 0);
    battleDownNode* bar = startBar();
    ASSERT_NE(bar, nullptr);
    Listener board(Notify::cmd_itemusefunc);
    // Slot 3 is item_6. With none held, the tap opens the purchase for that item and sends the
    // board nothing.
    tapSlot(bar, 3);
    EXPECT_EQ(opened(), (std::vector<Opened>{{"PurchaseItem", 10}}));
    EXPECT_EQ(purchased, (std::vector<std::string>{"item_6"}));
    EXPECT_EQ(board.count(), 0u);
    // A purchase refreshes the counts; the battle's use counts stay.
    own("item_6", 3);
    // own changes only the inventory; this notification is what makes the bar show the new count.
    post(Notify::PurchaseLove);
    EXPECT_EQ(slotCount(bar, 3), "3");
}

TEST_F(ItemBarTest, ACompletionIsCreditedToTheItemItCarries) {
    own("item_3", 2);
    own("item_6", 2);
    battleDownNode* bar = startBar();
    ASSERT_NE(bar, nullptr);
    tapSlot(bar, 0);  // the hammer waits for a cell
    tapSlot(bar, 3);  // then the glove is tapped before the board completes the hammer
    // The hammer completes although the glove was tapped last. Crediting the latest tap would
    // charge item_6; going by the carried id gives slot 0 the use, and slot 3 stays at 0.
    post(Notify::cmd_itemusefuncComplete, "item_3");
    EXPECT_EQ(bar->itemSlots[0].usedInBattle, 1);
    EXPECT_EQ(bar->itemSlots[3].usedInBattle, 0);
    EXPECT_EQ(itemReports(), (std::vector<std::string>{"item_3"}));
    EXPECT_EQ(bar->pendingSlot, -1);
    // A completion that names no board item counts nothing.
    post(Notify::cmd_itemusefuncComplete, "item_4");
    // This one carries no object at all, while item_4 above is an item the bar spends itself. Both
    // are logged and neither is reported, so the log count is 2 and the reports stay at 1.
    post(Notify::cmd_itemusefuncComplete);
    EXPECT_EQ(itemReports().size(), 1u);
    EXPECT_EQ(log().count("not a board item"), 2u);
}

TEST_F(ItemBarTest, SpentItemsStaySpentAfterARestart) {
    own("item_4", 2);
    own("item_5", 2);
    battleDownNode* bar = startBar();
    ASSERT_NE(bar, nullptr);
    tapSlot(bar, 1);
    tapSlot(bar, 2);
    EXPECT_EQ(slotCount(bar, 1), "1");
    bar->removeFromParent();
    // Nothing is flushed before the state is dropped and reloaded, so the 1 left of each item must
    // already have been stored by now.
    eng::KeyValueStore::reset();
    SQLManager::getInstance()->closeDataBase();
    UserData::resetForTests();
    LoadingSaveData::getInstance()->loadSavedState();
    EXPECT_EQ(owned("item_4"), 1);
    EXPECT_EQ(owned("item_5"), 1);
}

TEST_F(ItemBarTest, NothingIsSpentOnceTheGoalsAreMet) {
    for (const std::string item : {"item_3", "item_4", "item_5"}) own(item, 2);
    // Either notification alone has to shut the bar. Each pass builds a new one, since the bar of
    // the first pass has already been told that the battle is done.
    for (const char* end : {Notify::cmd_completioncon, Notify::cmd_battleover}) {
        battleDownNode* bar = startBar();
        ASSERT_NE(bar, nullptr);
        Listener moves(Notify::cmd_resetstep);
        Listener board(Notify::cmd_itemusefunc);
        Listener shuffle(Notify::washBoard);
        post(end);
        // These three slots cover the three kinds of request: board, moves and shuffle. Two of
        // each are held, so an empty stock can't be the reason that nothing is posted.
        for (int slot = 0; slot < 3; ++slot) tapSlot(bar, slot);
        EXPECT_EQ(moves.count() + board.count() + shuffle.count(), 0u) << end;
        EXPECT_EQ(owned("item_4"), 2);
        EXPECT_TRUE(itemReports().empty());
        EXPECT_TRUE(opened().empty());
        bar->removeFromParent();
    }
}

TEST_F(ItemBarTest, ArrowsFollowTheScroll) {
    battleDownNode* bar = startBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->leftArrow->isVisible());
    EXPECT_TRUE(bar->rightArrow->isVisible());
    EXPECT_TRUE(bar->rightArrowGlow->isVisible());
    // Dragging 800 to the left brings the row to its far end; the next drag, 170 back, leaves it
    // between the ends, where both arrows show.
    drag({600, 20}, {-200, 20});
    EXPECT_TRUE(bar->leftArrow->isVisible());
    EXPECT_TRUE(bar->leftArrowGlow->isVisible());
    EXPECT_FALSE(bar->rightArrow->isVisible());
    EXPECT_FALSE(bar->rightArrowGlow->isVisible());
    drag({130, 20}, {300, 20});
    EXPECT_TRUE(bar->leftArrow->isVisible());
    EXPECT_TRUE(bar->rightArrow->isVisible());
    drag({130, 20}, {700, 20});
    EXPECT_FALSE(bar->leftArrow->isVisible());
    EXPECT_TRUE(bar->rightArrow->isVisible());
}

TEST_F(ItemBarTest, HelpOpensTheItemIntroductions) {
    battleDownNode* bar = startBar();
    ASSERT_NE(bar, nullptr);
    clickWidget("btn_DJSM");
    ASSERT_EQ(onScene<itemListDescriptionLayer>().size(), 1u);
    EXPECT_EQ(onScene<itemListDescriptionLayer>().front()->getLocalZOrder(), 1000);
    EXPECT_EQ(playedEffects(), (std::vector<std::string>{"Button01.MP3"}));
}

}  // namespace
