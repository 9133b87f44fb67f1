/*
 * Shows the inventory held by UserData as cells on the panel and lets the player use an item from
 * a bubble. A touch that ends on a cell selects it and opens the bubble, which records the item's
 * id; the use button looks that id up again, applies the effect, lowers the count and saves. List
 * position, slot image and cell tag share one index, so cells must be redrawn whenever entries are
 * erased. Cells and bubble are found by tag on the panel instead of through kept pointers.
 */
#include "UI/backpackLayer.h"

#include <algorithm>

#include "Data/AudioManager.h"
#include "Data/LoadingSaveData.h"
#include "Data/SaveGroup.h"
#include "Data/TipsLayer.h"
#include "Data/UserData.h"
#include "UI/BattleShared.h"
#include "UI/ItemNode.h"
#include "UI/SettingShared.h"
#include "UI/store/StoreShared.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/input/Touch.h"
#include "engine/ui/Button.h"
#include "engine/ui/Find.h"
#include "engine/ui/ScreenLoader.h"
#include "engine/ui/Text.h"

namespace {

constexpr int kColumns = 4;
constexpr int kItem11Steps = 2;
constexpr int kItem12Maximum = 5;
constexpr int kItem1Points = 5;

int inventorySize() { return static_cast<int>(UserData::getInstance()->itemDetailList.size()); }

}  // namespace

backpackLayer* backpackLayer::create() { return eng::create<backpackLayer>(); }

bool backpackLayer::init() {
    if (!eng::Layer::init()) return false;
    initCsb();
    return panel != nullptr;
}

void backpackLayer::initCsb() {
    // The call fills in panel as well as returning the root; init reports failure when panel is
    // still null afterwards.
    root = settings::addCentredScreen(this, kScreenFile, 10, 0, panel);
    if (!root) return;
    settings::popIn(root, 0.01f, 0.2f);
    settings::addDim(this, 100, 5);

    UserData* user = UserData::getInstance();
    const int shown = std::min(inventorySize(), kSlots);
    for (int i = 0; i < shown; ++i) {
        // Taken by reference, so the configured texts are written into the inventory entry itself,
        // where the bubble later reads them. An entry without a configuration row keeps the texts
        // it had.
        ItemDetail& entry = user->itemDetailList[static_cast<size_t>(i)];
        if (const ItemDetailConfigure* row = user->getItemDetailFromConfig(entry.itemId)) {
            entry.desc = row->itemDesc;
            entry.name = row->itemName;
        }
        placeCell(i);
    }
    if (auto* close = eng::ui::find<eng::ui::Button>(panel, "btn_FH")) {
        // Above the cells at 0 and the bubble at 3, so an open bubble cannot cover the close
        // button.
        close->setLocalZOrder(10);
        close->addClickEventListener([this](eng::Ref* sender) { bpLayerClickBack(sender); });
    } else {
        eng::log("%s: no btn_FH", kScreenFile);
    }
    store::listenForTouches(this, this);
}

eng::Node* backpackLayer::slotOf(int index) const {
    eng::Node* slot = eng::ui::find<eng::Node>(panel, "Image_" + std::to_string(index));
    if (!slot) eng::log("%s: no Image_%d", kScreenFile, index);
    return slot;
}

void backpackLayer::removeBubble() {
    if (eng::Node* bubble = panel ? panel->getChildByTag(kBubbleTag) : nullptr) bubble->removeFromParent(true);
}

// Cell tags run from 1000 to 1014, well clear of the bubble's 10000. Null means that no cell
// stands on that slot.
ItemNode* backpackLayer::cellAt(int index) const {
    return panel ? dynamic_cast<ItemNode*>(panel->getChildByTag(kCellTag + index)) : nullptr;
}

// The index must lie inside the inventory, since the list is read unchecked; both callers test it
// first. The anchor at the lower left corner makes the position that corner, and the 152 by 152
// size is also the box that touches are tested against.
void backpackLayer::placeCell(int index) {
    eng::Node* slot = slotOf(index);
    if (!slot) return;
    ItemNode* cell = ItemNode::create(UserData::getInstance()->itemDetailList[static_cast<size_t>(index)]);
    if (!cell) return;
    cell->setContentSize(eng::Size(152, 152));
    cell->setPosition(slot->getPositionX() - 7, slot->getPositionY() - 12);
    cell->setAnchorPoint(eng::Vec2(0, 0));
    panel->addChild(cell, 0, kCellTag + index);
}

// Brings all 15 slots in line with the list by refreshing, adding or removing cells. After one of
// six entries is erased, cells 0 to 4 are redrawn with the entries that moved up and cell 5 is
// removed.
void backpackLayer::updateLayer() {
    UserData* user = UserData::getInstance();
    for (int i = 0; i < kSlots; ++i) {
        ItemNode* cell = cellAt(i);
        if (i < inventorySize()) {
            if (cell) {
                cell->updateCsb(user->itemDetailList[static_cast<size_t>(i)]);
            } else {
                placeCell(i);
            }
        } else if (cell) {
            cell->removeFromParent(true);
        }
    }
}

void backpackLayer::createPropNode(int index) {
    eng::Node* bubbleRoot = eng::ui::ScreenLoader::createNode(kBubbleFile);
    eng::Node* bubble = bubbleRoot ? bubbleRoot->getChildByName("Panel_1") : nullptr;
    if (!bubble) {
        eng::log("%s: no Panel_1; no bubble", kBubbleFile);
        return;
    }
    // A bad index returns before the selection is touched, so the previous selectedItem stays as
    // it was.
    if (index < 0 || index >= inventorySize()) return;
    eng::Node* slot = slotOf(index);
    if (!slot) return;
    selectedIndex = index;
    const ItemDetail entry = UserData::getInstance()->itemDetailList[static_cast<size_t>(index)];
    // The id is kept because an index would point at another item once the list shifts.
    selectedItem = entry.itemId;
    auto* use = eng::ui::find<eng::ui::Button>(bubble, "btn_SY");
    if (use) use->addClickEventListener([this](eng::Ref* sender) { bpLayerClickBack(sender); });
    if (auto* desc = eng::ui::find<eng::ui::Text>(bubble, "Text_NR")) desc->setString(entry.desc);
    if (auto* name = eng::ui::find<eng::ui::Text>(bubble, "Text_MC")) name->setString(entry.name);
    const bool usable = ItemNode::isUsable(entry.itemId);
    if (use) use->setVisible(usable);
    if (eng::Node* caption = eng::ui::find<eng::Node>(bubble, "Image_SY")) caption->setVisible(usable);

    const eng::Vec2 at = slot->getPosition();
    eng::Node* background = eng::ui::find<eng::Node>(bubble, "Image_BGS");
    // Slots run four to a row. Index 6 is in column 2 and opens 100 left of its slot, index 7 is
    // in column 3 and opens 250 left, and columns 0 and 1 open 50 to the right. The background
    // moves back right by 50 or 200 within the shifted bubble.
    switch (index % kColumns) {
        case 2:
            bubble->setPosition(at.x - 100, at.y - 360);
            if (background) background->setPositionX(background->getPositionX() + 50);
            break;
        case 3:
            bubble->setPosition(at.x - 250, at.y - 360);
            if (background) background->setPositionX(background->getPositionX() + 200);
            break;
        default: bubble->setPosition(at.x + 50, at.y - 360); break;
    }
    // A node has one parent at a time, so the bubble leaves its loaded root before the panel takes
    // it.
    bubble->removeFromParent(false);
    bubble->setAnchorPoint(eng::Vec2(1, 0));
    panel->addChild(bubble, 3, kBubbleTag);
}

void backpackLayer::bpLayerClickBack(eng::Ref* sender) {
    auto* widget = dynamic_cast<eng::Node*>(sender);
    if (!widget) return;
    AudioManager::getInstance()->PlaySound(store::kClickSound, false);
    const std::string& name = widget->getName();
    if (name == "btn_FH") {
        // It shrinks fully opaque: a fade-in of what is already shown.
        settings::popOut(root, this, 0.01f, true);
    } else if (name == "btn_SY") {
        useSelected();
    }
}

void backpackLayer::useSelected() {
    UserData* user = UserData::getInstance();
    // This points at the entry whose count is lowered below, so it must not be read after the
    // erase further down.
    ItemDetail* entry = user->getItemDetailByName(selectedItem);
    if (!entry || entry->m_Num < 1) {
        // The entry left the inventory since the bubble opened: nothing is used.
        eng::log("%s: %s is no longer in the inventory", kScreenFile, selectedItem.c_str());
        removeBubble();
        updateLayer();
        return;
    }
    const std::string id = entry->itemId;
    const bool staminaItem = id == "item_1" || id == "item_2";
    // At full stamina the item is refused before anything is spent, and the bubble stays open.
    if (staminaItem && user->getLoveNum() >= user->getmaxLoveNum()) {
        if (TipsLayer* tip = TipsLayer::create(TipsLayer::StaminaFull)) addToRunningScene(tip, kTipZ);
        return;
    }
    {
        // The use and its item land together: a stop never hands an item back.
        SaveGroup group;
        if (id == "item_1") {
            user->addLoveNum(kItem1Points);
            --entry->m_Num;
        } else if (id == "item_2") {
            user->setLoveNum(user->getmaxLoveNum());
            --entry->m_Num;
        } else if (id == "item_11") {
            // The step bonus is assigned, so it is 2 however often this runs. Items 11 and 12
            // empty their entry whatever its count, whereas items 1 and 2 take one, so a count of
            // 3 becomes 2.
            user->addTowStep = kItem11Steps;
            entry->m_Num = 0;
        } else if (id == "item_12") {
            user->addMaxLoveNum(kItem12Maximum);
            entry->m_Num = 0;
        } else {
            return;
        }
        // Worked out before the erase, which can move or destroy the entry. The erase drops all
        // entries at zero, not just this one.
        const bool emptied = entry->m_Num == 0;
        if (emptied) std::erase_if(user->itemDetailList, [](const ItemDetail& item) { return item.m_Num == 0; });
        LoadingSaveData* saver = LoadingSaveData::getInstance();
        saver->saveItemDetail();
        saver->saveCommonInfo();
        if (emptied) {
            removeBubble();
            updateLayer();
            return;
        }
    }
    updateLayer();
    // The entry may have moved if the inventory was reordered; select the cell it shows in.
    const auto& list = user->itemDetailList;
    const auto at = std::find_if(list.begin(), list.end(), [&](const ItemDetail& item) { return item.itemId == id; });
    // The index may be 15 or more, where no cell exists; cellAt then gives null and nothing is
    // highlighted.
    if (at != list.end()) selectedIndex = static_cast<int>(at - list.begin());
    if (ItemNode* cell = cellAt(selectedIndex)) cell->setSelect(true);
}

bool backpackLayer::onTouchBegan(eng::Touch*, eng::Event*) { return true; }

void backpackLayer::onTouchMoved(eng::Touch*, eng::Event*) {}

void backpackLayer::onTouchEnded(eng::Touch* touch, eng::Event*) {
    if (!panel || !touch) return;
    // The old bubble goes first, so a touch beside the cells simply closes it, and a touch on a
    // cell never leaves two open.
    removeBubble();
    // The cells' boxes are in the panel's space.
    const eng::Vec2 inPanel = panel->convertToNodeSpace(touch->getLocation());
    // Entries past the fifteenth have no cell and are skipped. Cells that were not hit are
    // deselected, which clears the previous selection.
    for (int i = 0; i < inventorySize(); ++i) {
        ItemNode* cell = cellAt(i);
        if (!cell) continue;
        if (cell->getBoundingBox().containsPoint(inPanel)) {
            cell->setSelect(true);
            createPropNode(i);
        } else {
            cell->setSelect(false);
        }
    }
    auto* close = eng::ui::find<eng::Node>(panel, "btn_FH");
    // The button's box is in its parent's space, so the touch is converted there before the test.
    // A hit removes the layer at once.
    if (close && close->getParent() &&
        close->getBoundingBox().containsPoint(close->getParent()->convertToNodeSpace(touch->getLocation()))) {
        removeFromParent(true);
    }
}
