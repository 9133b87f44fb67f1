/*
 * Drives the backpack through taps on a known inventory and checks the cells, the item bubble and
 * what using an item does to the player's data. The fixture fills the inventory first and then
 * opens the layer, so cell i shows entry i of the list given to it. A tap on a cell opens the
 * bubble, whose button uses the item; the tests then compare inventory, stamina and tips. To prove
 * that a use was stored, the fixture throws away the state in memory and loads it again from
 * storage.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Data/SQLManager.h"
#include "Data/TipsLayer.h"
#include "UI/ItemNode.h"
#include "UI/backpackLayer.h"
#include "engine/io/KeyValueStore.h"
#include "engine/media/SkeletonAnimation.h"
#include "engine/ui/Text.h"
#include "ui/StoreFixture.h"

namespace {

using storetest::StoreFixture;
using Inventory = std::vector<std::pair<std::string, int>>;

class BackpackTest : public StoreFixture {
protected:
    // Empties the inventory before adding the items one by one, so nothing from an earlier case is
    // left and the order of the list is the order of the cells. The 0.2 seconds let the opening
    // finish before a test taps.
    backpackLayer* open(const Inventory& items) {
        user()->itemDetailList.clear();
        for (const auto& [id, count] : items) user()->updateItemDetailList(id, count, true);
        backpackLayer* pack = backpackLayer::create();
        EXPECT_NE(pack, nullptr);
        if (pack) scene()->addChild(pack, 1);
        stepSeconds(0.2);
        return pack;
    }

    static eng::Node* bubble(backpackLayer* pack) { return pack->panel->getChildByTag(backpackLayer::kBubbleTag); }
    // Both marks of a selection have to show, the picture and the effect. A cell that does not
    // exist counts as not selected.
    static bool selected(backpackLayer* pack, int i) {
        ItemNode* cell = pack->cellAt(i);
        return cell && eng::ui::find<eng::Node>(cell, "Image_2")->isVisible() && cell->selectEffect->isVisible();
    }
    // Keeps the order of the list, so comparing two inventories checks the positions as well as
    // the counts.
    static Inventory inventory() {
        Inventory out;
        for (const ItemDetail& item : user()->itemDetailList) out.emplace_back(item.itemId, item.m_Num);
        return out;
    }
    void use() {
        auto* button = eng::ui::find<eng::ui::Button>(scene(), "btn_SY");
        ASSERT_NE(button, nullptr);
        // The bubble contains this button even for items that cannot be used and merely hides it,
        // so finding it is not enough.
        ASSERT_TRUE(button->isVisibleInTree());
        tapNode(button);
    }
    // The process is killed and starts again: what was stored is read back by the loaders.
    static void restart() {
        // The cached store, the open database and the user data are all dropped before loading.
        // Whatever had not been written by then is lost, just as the tests need it.
        eng::KeyValueStore::reset();
        SQLManager::getInstance()->closeDataBase();
        UserData::resetForTests();
        LoadingSaveData::getInstance()->loadSavedState();
    }
};

TEST_F(BackpackTest, TheBubbleSitsBesideItsSlotByColumn) {
    Inventory items;
    // The ids run from item_3 to item_10, which leaves out item_1 and item_2, whose bubbles offer
    // a use button.
    for (int n = 1; n <= 8; ++n) items.emplace_back("item_" + std::to_string(n + 2), 1);
    backpackLayer* pack = open(items);
    struct Case {
        int index;
        float dx;
        float backgroundShift;
    };
    // Slots stand four to a row, so index 6 is in the third column like index 2 and gets the same
    // offsets. In the last column the bubble moves to 250 left of the slot and its background 200
    // to the right, to x = 350.
    for (const Case& c : std::vector<Case>{{0, 50, 0}, {1, 50, 0}, {2, -100, 50}, {3, -250, 200}, {6, -100, 50}}) {
        SCOPED_TRACE(c.index);
        tapNode(pack->cellAt(c.index));
        eng::Node* shown = bubble(pack);
        ASSERT_NE(shown, nullptr);
        const eng::Vec2 slot = eng::ui::find<eng::Node>(pack->panel, "Image_" + std::to_string(c.index))->getPosition();
        EXPECT_EQ(shown->getPosition(), eng::Vec2(slot.x + c.dx, slot.y - 360));
        EXPECT_EQ(shown->getAnchorPoint(), eng::Vec2(1, 0));
        EXPECT_FLOAT_EQ(eng::ui::find<eng::Node>(shown, "Image_BGS")->getPositionX(), 150 + c.backgroundShift);
        EXPECT_EQ(pack->selectedIndex, c.index);
        EXPECT_EQ(eng::ui::find<eng::ui::Text>(shown, "Text_MC")->getString(),
                  user()->getItemDetailFromConfig(items[static_cast<size_t>(c.index)].first)->itemName);
        // None of these items is usable here.
        EXPECT_FALSE(eng::ui::find<eng::Node>(shown, "btn_SY")->isVisible());
    }
}

TEST_F(BackpackTest, ATapSelectsOneCellAndATapElsewhereClearsIt) {
    backpackLayer* pack = open({{"item_1", 2}, {"item_3", 1}, {"item_4", 1}});
    // item_1 and item_3 differ in which picture node shows them: one uses Image_DJ1, the other
    // Image_1.
    EXPECT_TRUE(eng::ui::find<eng::Node>(pack->cellAt(0), "Image_DJ1")->isVisible());
    EXPECT_FALSE(eng::ui::find<eng::Node>(pack->cellAt(1), "Image_DJ1")->isVisible());
    EXPECT_TRUE(eng::ui::find<eng::Node>(pack->cellAt(1), "Image_1")->isVisible());
    tapNode(pack->cellAt(2));
    EXPECT_EQ((std::vector<bool>{selected(pack, 0), selected(pack, 1), selected(pack, 2)}),
              (std::vector<bool>{false, false, true}));
    ASSERT_NE(bubble(pack), nullptr);
    tapNode(pack->cellAt(0));
    EXPECT_EQ((std::vector<bool>{selected(pack, 0), selected(pack, 1), selected(pack, 2)}),
              (std::vector<bool>{true, false, false}));
    EXPECT_TRUE(eng::ui::find<eng::Node>(bubble(pack), "btn_SY")->isVisible());
    // Nowhere near a cell: the bubble goes, nothing stays selected, the backpack stays.
    tap(eng::Vec2(20, 20));
    EXPECT_EQ(bubble(pack), nullptr);
    EXPECT_FALSE(selected(pack, 0));
    EXPECT_EQ(pack->getParent(), scene());
}

TEST_F(BackpackTest, OnlyTheFirstFifteenKindsGetCells) {
    Inventory items;
    // Sixteen kinds are one more than there are cells. The sixteenth is dropped without disturbing
    // the others, so the last cell, index 14, holds item_15.
    for (int n = 1; n <= 16; ++n) items.emplace_back("item_" + std::to_string(n), 1);
    backpackLayer* pack = open(items);
    for (int i = 0; i < 15; ++i) EXPECT_NE(pack->cellAt(i), nullptr) << i;
    EXPECT_EQ(pack->cellAt(15), nullptr);
    EXPECT_EQ(pack->cellAt(14)->item.itemId, "item_15");
}

TEST_F(BackpackTest, EachUseIsStoredAtOnce) {
    struct Case {
        const char* name;
        Inventory items;
        int stamina;
        Inventory left;
        int staminaAfter;
        int maximumAfter;
        int extraMoves;
        std::vector<int> tips;
        bool bubbleStays;
    };
    // item_1 adds 5 stamina but stops at the maximum: 10 becomes 15, 28 becomes 30. item_2 fills
    // up to the maximum. When stamina is full already, both are refused with a tip and not used
    // up. One use of item_11 takes all three and gives 2 extra moves; one use of item_12 takes
    // both and raises the maximum from 30 to 35, leaving stamina at 30.
    const std::vector<Case> cases = {
        {"item_1 below the maximum", {{"item_1", 2}, {"item_3", 1}}, 10, {{"item_1", 1}, {"item_3", 1}}, 15, 30, 0, {}, true},
        {"item_1 near the maximum", {{"item_1", 1}}, 28, {}, 30, 30, 0, {}, false},
        {"item_1 at the maximum", {{"item_1", 2}}, 30, {{"item_1", 2}}, 30, 30, 0, {TipsLayer::StaminaFull}, true},
        {"item_2 below the maximum", {{"item_2", 2}}, 10, {{"item_2", 1}}, 30, 30, 0, {}, true},
        {"item_2 at the maximum", {{"item_2", 1}}, 30, {{"item_2", 1}}, 30, 30, 0, {TipsLayer::StaminaFull}, true},
        {"three item_11", {{"item_11", 3}, {"item_13", 1}}, 30, {{"item_13", 1}}, 30, 30, 2, {}, false},
        {"item_12", {{"item_12", 2}}, 30, {}, 30, 35, 0, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        user()->loveNum = c.stamina;
        user()->maxLoveNum = 30;
        user()->addTowStep = 0;
        // Stores the starting values of this case, so the restart below cannot bring back those of
        // the case before.
        LoadingSaveData::getInstance()->saveCommonInfo();
        backpackLayer* pack = open(c.items);
        tapNode(pack->cellAt(0));
        use();
        EXPECT_EQ(takeTips(), c.tips);
        EXPECT_EQ(inventory(), c.left);
        EXPECT_EQ(bubble(pack) != nullptr, c.bubbleStays);
        if (c.bubbleStays) {
            EXPECT_TRUE(selected(pack, 0));
        }
        // The later cells move up; the last one goes.
        EXPECT_EQ(pack->cellAt(static_cast<int>(c.left.size())), nullptr);
        if (!c.left.empty()) {
            EXPECT_EQ(pack->cellAt(0)->item.itemId, c.left[0].first);
        }
        pack->removeFromParent();

        restart();
        EXPECT_EQ(inventory(), c.left);
        EXPECT_EQ(user()->loveNum, c.staminaAfter);
        EXPECT_EQ(user()->maxLoveNum, c.maximumAfter);
        EXPECT_EQ(user()->addTowStep, c.extraMoves);
        // The restart has reset the user data, so the demo configurations are fed in again before
        // the next case looks up its items.
        RequestData::getInstance()->PareJson(nettest::loginReply(nettest::demoConfigs()), IF_UpdateInfo);
    }
}

TEST_F(BackpackTest, ABubbleWhoseItemLeftTheInventoryUsesNothing) {
    user()->loveNum = 10;
    backpackLayer* pack = open({{"item_1", 1}, {"item_2", 1}});
    tapNode(pack->cellAt(0));
    // Used up elsewhere while the bubble shows.
    user()->itemDetailList.erase(user()->itemDetailList.begin());
    use();
    // item_2 has moved to index 0, where the bubble's item used to be. It must not be used in its
    // place, which would have raised the stamina.
    EXPECT_EQ(user()->loveNum, 10);
    EXPECT_EQ(inventory(), (Inventory{{"item_2", 1}}));
    EXPECT_EQ(bubble(pack), nullptr);
    EXPECT_EQ(pack->cellAt(0)->item.itemId, "item_2");
    EXPECT_EQ(pack->cellAt(1), nullptr);
}

TEST_F(BackpackTest, TheCloseButtonShrinksTheBackpackAway) {
    backpackLayer* pack = open({});
    // Holds a reference, so the layer can still be examined after it has left the scene.
    eng::RefPtr<backpackLayer> keep(pack);
    tapNode(eng::ui::find<eng::ui::Button>(pack, "btn_FH"));
    EXPECT_EQ(pack->getParent(), scene());
    stepSeconds(0.2);
    EXPECT_EQ(pack->getParent(), nullptr);
    EXPECT_EQ(pack->root->getOpacity(), 255) << "it shrinks opaque";
}

}  // namespace
