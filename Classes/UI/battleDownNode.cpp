/*
 * Runs a battle's item bar: a horizontal scroll of item rows with their owned counts, and the taps
 * that spend them. A tap on a row leads to useSlot, which opens the purchase screen, refuses at
 * the battle limit, spends the moves and reshuffle items itself, or posts a request for a board
 * item. A board item's use is counted when its completion notice returns. itemSlots holds the uses
 * in this battle, while the displayed counts come from UserData. One slot index links item id, row
 * tag, button tag and limit.
 */
#include "UI/battleDownNode.h"

#include <cmath>

#include "Data/AudioManager.h"
#include "Data/CREATE_EFFECT_SPINE.h"
#include "Data/NotificationNames.h"
#include "Data/TipsLayer.h"
#include "Data/UserData.h"
#include "Network/ThirdSdkMgr.h"
#include "UI/BattleShared.h"
#include "UI/itemListDescriptionLayer.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/TextObject.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/TouchListener.h"
#include "engine/media/SkeletonAnimation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Find.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScreenLoader.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextBMFont.h"

namespace {

constexpr const char* kClickSound = "Button01.MP3";
constexpr const char* kArrowGlow = "jiantoufaguang";

std::string levelText() { return numberText(UserData::getInstance()->getcurLevel()); }

}  // namespace

battleDownNode* battleDownNode::create() { return eng::create<battleDownNode>(); }

std::string battleDownNode::itemOfSlot(int slot) { return "item_" + std::to_string(slot + kFirstItem); }

// The reverse of itemOfSlot, found by building each slot's id and comparing. An id that belongs to
// no slot gives -1, which callers must test before indexing.
int battleDownNode::slotOfItem(const std::string& item) {
    for (int slot = 0; slot < kSlots; ++slot) {
        if (itemOfSlot(slot) == item) return slot;
    }
    return -1;
}

bool battleDownNode::init() {
    if (!eng::Node::init()) return false;
    csbNode = eng::ui::ScreenLoader::createNode(kScreenFile);
    eng::Node* panel = csbNode ? csbNode->getChildByName("Panel_1") : nullptr;
    // Panel_1 is the one node the bar cannot do without. The check comes before anything is
    // attached or registered, so a failed init leaves no observers behind.
    if (!panel) {
        eng::log("%s: no Panel_1; no item bar", kScreenFile);
        return false;
    }
    addChild(csbNode);

    itemScroll = eng::ui::ScrollView::create();
    itemScroll->setDirection(eng::ui::ScrollView::Direction::Horizontal);
    itemScroll->setContentSize(eng::Size(500, 120));
    // The content is 1100 wide in a view of 500, so it can scroll by 600. The arrow thresholds in
    // updateArrows depend on these two widths.
    itemScroll->setInnerContainerSize(eng::Size(1100, 120));
    itemScroll->setTouchEnabled(true);
    itemScroll->setAnchorPoint(eng::Vec2(0, 0));
    itemScroll->setPosition(120, 0);
    itemScroll->addTouchEventListener(
        [this](eng::Ref* sender, eng::ui::Widget::TouchEventType type) { listTouchEvent(sender, type); });
    panel->addChild(itemScroll, 10);

    helpButton = eng::ui::find<eng::ui::Button>(panel, "btn_DJSM");
    if (helpButton) helpButton->addClickEventListener([this](eng::Ref* sender) { bdNClickBack(sender); });
    leftArrow = eng::ui::find<eng::ui::ImageView>(panel, "Image_L");
    rightArrow = eng::ui::find<eng::ui::ImageView>(panel, "Image_R");

    leftArrowGlow = CREATE_EFFECT_SPINE(kArrowGlow, this, false, eng::Vec2(0.5f, 0.5f));
    if (leftArrowGlow) {
        // The bar starts at its left end with nothing further left, so the left arrow and its glow
        // begin hidden and the right pair begins visible.
        leftArrowGlow->setVisible(false);
        leftArrowGlow->setAnimation(0, "animation", true);
        leftArrowGlow->setScale(1.5f);
        if (leftArrow) leftArrowGlow->setPosition(leftArrow->getPositionX(), leftArrow->getPositionY() + 7);
    }
    rightArrowGlow = CREATE_EFFECT_SPINE(kArrowGlow, this, false, eng::Vec2(0.5f, 0.5f));
    if (rightArrowGlow) {
        rightArrowGlow->setAnimation(0, "animation", true);
        // The negative horizontal scale mirrors the same animation so that it faces the other way.
        rightArrowGlow->setScale(-1.5f, 1.5f);
        if (rightArrow) rightArrowGlow->setPosition(rightArrow->getPositionX(), rightArrow->getPositionY() + 7);
    }
    if (leftArrow) leftArrow->setVisible(false);

    UserData* user = UserData::getInstance();
    itemSlots.clear();
    for (int i = 0; i < kSlots; ++i) {
        const std::string item = itemOfSlot(i);
        ItemDetail slot;
        slot.itemId = item;
        eng::Node* row = eng::ui::ScreenLoader::createNode(kSlotFile);
        eng::Node* rowPanel = row ? row->getChildByName("Panel_1") : nullptr;
        auto* picture = eng::ui::find<eng::ui::ImageView>(rowPanel, "Image_TJ");
        auto* button = eng::ui::find<eng::ui::Button>(rowPanel, "btn_TJ");
        auto* count = eng::ui::find<eng::ui::TextBMFont>(rowPanel, "fnt_TJ");
        if (picture) {
            picture->loadTexture(item + ".png");
            picture->setScale(1.1f);
        }
        if (button) {
            // The click handler subtracts kButtonTag from this tag to get the slot back.
            button->setTag(kButtonTag + i);
            button->addClickEventListener([this](eng::Ref* sender) { bdNClickBack(sender); });
        }
        if (count) {
            count->setString("0");
            if (button) count->setPosition(button->getPositionX() + 15, button->getPositionY() - 35);
        }
        if (ItemDetail* owned = user->getItemDetailByName(item)) {
            slot.m_Num = owned->m_Num;
            // The inventory entry outlives this bar, so its count of uses in battle is reset here
            // for the new one.
            owned->usedInBattle = 0;
            if (count) count->setString(numberText(owned->m_Num));
        }
        slot.usedInBattle = 0;
        // Added before the check for a missing row, so itemSlots has an entry for each slot and
        // can be indexed by slot even if a row failed to load.
        itemSlots.push_back(slot);
        if (!row) continue;
        // Rows stand 140 apart starting at 30, so slot 0 is at 30 and slot 3 at 450.
        row->setPosition(140.0f * static_cast<float>(i) + 30, 40);
        itemScroll->addChild(row, 0, kRowTag + i);
    }

    auto* listener = eng::TouchListener::create();
    // The listener claims touches without swallowing them, so they still reach whatever lies
    // beneath.
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [this](eng::Touch* touch, eng::Event* event) { return onTouchBegan(touch, event); };
    eng::Director::instance().getEventDispatcher().addListener(listener, this);

    eng::NotificationCenter& centre = eng::NotificationCenter::instance();
    centre.addObserver(this, Notify::cmd_itemusefuncComplete, &battleDownNode::ItemUseFuncBack);
    centre.addObserver(this, Notify::PurchaseLove, &battleDownNode::updateItemBack);
    centre.addObserver(this, Notify::cmd_completioncon, &battleDownNode::closeItems);
    centre.addObserver(this, Notify::cmd_battleover, &battleDownNode::closeItems);
    return true;
}

bool battleDownNode::onTouchBegan(eng::Touch*, eng::Event*) { return true; }

void battleDownNode::onTouchMoved(eng::Touch*, eng::Event*) {}

void battleDownNode::onTouchEnded(eng::Touch*, eng::Event*) {}

// Two notices lead here, and nothing in this class's methods reopens the items afterwards.
void battleDownNode::closeItems(eng::Ref*) { itemsClosed = true; }

void battleDownNode::bdNClickBack(eng::Ref* sender) {
    auto* widget = dynamic_cast<eng::Node*>(sender);
    if (!widget) return;
    AudioManager::getInstance()->PlaySound(kClickSound, false);
    // The help button is compared by pointer first, because its tag does not encode a slot. It
    // keeps working after the items are closed.
    if (widget == helpButton) {
        addToRunningScene(itemListDescriptionLayer::create(), 1000);
        return;
    }
    const int slot = widget->getTag() - kButtonTag;
    // Guards the array accesses in useSlot, which does not check the slot itself.
    if (slot < 0 || slot >= kSlots) return;
    // Tested ahead of useSlot, so closed items do not open the purchase screen either.
    if (itemsClosed) {
        eng::log("battleDownNode: %s not used, the goals are met", itemOfSlot(slot).c_str());
        return;
    }
    useSlot(slot);
}

void battleDownNode::useSlot(int slot) {
    pendingSlot = slot;
    const std::string item = itemOfSlot(slot);
    const ItemDetail* owned = UserData::getInstance()->getItemDetailByName(item);
    // No entry and a count of zero are treated alike: the purchase screen opens for this item.
    // This comes before the limit test, so a player who has none left is offered more even at the
    // limit.
    if (!owned || owned->m_Num < 1) {
        openOnRunningScene("PurchaseItem", 10, ScreenArgs{{}, {item}});
        return;
    }
    ItemDetail& entry = itemSlots[static_cast<size_t>(slot)];
    // The count is of uses already made. With a limit of 3, the uses made at counts 0, 1 and 2
    // pass and the fourth is refused.
    if (entry.usedInBattle >= kLimits[static_cast<size_t>(slot)]) {
        addToRunningScene(TipsLayer::create(TipsLayer::ItemLimitReached), 30);
        return;
    }
    eng::NotificationCenter& centre = eng::NotificationCenter::instance();
    if (slot == kMovesSlot || slot == kReshuffleSlot) {
        // These two items take effect through a single notice with no completion to wait for. The
        // use is counted and the inventory lowered before posting, so observers already see the
        // new numbers.
        ++entry.usedInBattle;
        UserData::getInstance()->updateItemDetailList(item, -1, true);
        if (slot == kMovesSlot) {
            centre.post(Notify::cmd_resetstep, eng::TextObject::create(numberText(5)));
        } else {
            centre.post(Notify::washBoard);
        }
        updateNode();
        ThirdSdkMgr::getInstance()->consumeItemState(item, levelText());
        return;
    }
    // Nothing is counted yet for a board item. If no completion follows, its uses in this battle
    // stay unchanged.
    centre.post(Notify::cmd_itemusefunc, eng::TextObject::create(item));
}

void battleDownNode::ItemUseFuncBack(eng::Ref* object) {
    pendingSlot = -1;
    const std::string* item = eng::textOf(object);
    const int slot = item ? slotOfItem(*item) : -1;
    // The moves and reshuffle items were counted when tapped, so accepting them here would count
    // them twice. A notice without text also ends up here through slot -1; the numbers are redrawn
    // in each case.
    if (slot < 0 || slot == kMovesSlot || slot == kReshuffleSlot) {
        eng::log("battleDownNode: completion of \"%s\" is not a board item; not counted", item ? item->c_str() : "");
        updateNode();
        return;
    }
    ++itemSlots[static_cast<size_t>(slot)].usedInBattle;
    updateNode();
    ThirdSdkMgr::getInstance()->consumeItemState(*item, levelText());
}

void battleDownNode::updateItemBack(eng::Ref*) { updateNode(); }

void battleDownNode::updateNode() {
    UserData* user = UserData::getInstance();
    for (int i = 0; i < kSlots; ++i) {
        eng::Node* row = itemScroll->getChildByTag(kRowTag + i);
        eng::Node* rowPanel = row ? row->getChildByName("Panel_1") : nullptr;
        auto* button = eng::ui::find<eng::ui::Button>(rowPanel, "btn_TJ");
        auto* count = eng::ui::find<eng::ui::TextBMFont>(rowPanel, "fnt_TJ");
        if (!count) continue;
        // Reset first, because an item whose entry has left the inventory gives null below and
        // must show 0 instead of its last number.
        count->setString("0");
        if (button) count->setPosition(button->getPositionX() + 15, button->getPositionY() - 35);
        if (const ItemDetail* owned = user->getItemDetailByName(itemOfSlot(i))) {
            count->setString(numberText(owned->m_Num));
        }
    }
}

void battleDownNode::showPair(eng::Node* arrow, eng::Node* glow, bool visible) {
    if (arrow) arrow->setVisible(visible);
    if (glow) glow->setVisible(visible);
}

void battleDownNode::updateArrows(float leftEdge) {
    const float width = itemScroll->getInnerContainerSize().width;
    // The scrolled share of the content; the absolute value is taken because the container moves
    // to negative x. At the far right it is 600 / 1100, about 0.55, which is over 0.51 and hides
    // the right pair. A left edge of 0.2 shows the left pair past 220 points, and 0.1 past 110. An
    // empty container counts as unscrolled.
    const float r = width > 0 ? std::fabs(itemScroll->getInnerContainerPosition().x) / width : 0;
    const bool left = r > leftEdge;
    const bool right = r <= 0.51f;
    showPair(leftArrow, leftArrowGlow, left);
    showPair(rightArrow, rightArrowGlow, right);
}

void battleDownNode::listTouchEvent(eng::Ref*, eng::ui::Widget::TouchEventType type) {
    if (type == eng::ui::Widget::TouchEventType::Ended) updateArrows(0.2f);
}

void battleDownNode::scrollMoveCallBack(eng::Ref*) { updateArrows(0.1f); }
