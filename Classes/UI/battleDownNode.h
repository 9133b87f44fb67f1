#pragma once
// The item bar under the board: eight item slots in a horizontal scroll view, each with
// the item's picture and the count owned, and a help button. A tap uses the item within
// its per-battle limit, or offers to buy it when none is owned. Items that act on the
// board are handed to it with "cmd_itemusefunc" and counted when it answers with the item
// id; the moves item and the reshuffle act at once. Once the goals are met (or the battle
// is over) every tap is refused, so nothing is spent. One bar per battle. Main thread only.

#include <array>
#include <string>
#include <vector>

#include "Data/ItemDetail.h"
#include "engine/core/Node.h"
#include "engine/ui/Widget.h"

namespace eng {
class Event;
class SkeletonAnimation;
class Touch;
namespace ui {
class Button;
class ImageView;
class ScrollView;
}  // namespace ui
}  // namespace eng

class battleDownNode : public eng::Node {
public:
    static constexpr const char* kScreenFile = "ZhanDou_Down.csb";
    static constexpr const char* kSlotFile = "Tiaojian1.csb";
    static constexpr int kSlots = 8;
    static constexpr int kFirstItem = 3;
    static constexpr int kRowTag = 5000;
    static constexpr int kButtonTag = 1000;
    static constexpr std::array<int, kSlots> kLimits{3, 1, 3, 2, 1, 1, 1, 1};
    static constexpr int kMovesSlot = 1;
    static constexpr int kReshuffleSlot = 2;

    static battleDownNode* create();
    bool init() override;

    // "item_<slot + 3>".
    static std::string itemOfSlot(int slot);
    // The slot of an item id, or -1.
    static int slotOfItem(const std::string& item);

    virtual bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    virtual void onTouchMoved(eng::Touch* touch, eng::Event* event);
    virtual void onTouchEnded(eng::Touch* touch, eng::Event* event);

    void bdNClickBack(eng::Ref* sender);
    void ItemUseFuncBack(eng::Ref* object);
    void updateItemBack(eng::Ref* object);
    void updateNode();
    void listTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    // The same arrows for scroll events; never registered.
    void scrollMoveCallBack(eng::Ref* sender);

    const char* kindName() const override { return "battleDownNode"; }

    std::vector<ItemDetail> itemSlots;
    eng::Node* csbNode = nullptr;
    int pendingSlot = -1;
    eng::ui::ScrollView* itemScroll = nullptr;
    eng::ui::ImageView* leftArrow = nullptr;
    eng::ui::ImageView* rightArrow = nullptr;
    eng::SkeletonAnimation* leftArrowGlow = nullptr;
    eng::SkeletonAnimation* rightArrowGlow = nullptr;
    eng::ui::Button* helpButton = nullptr;
    // Taps are refused from the goals met ("cmd_completioncon") or the battle's end on.
    bool itemsClosed = false;

private:
    void useSlot(int slot);
    void closeItems(eng::Ref* object);
    // Arrows by how far the list is scrolled: past 0.51 only the left, up to `leftEdge`
    // only the right, both in between.
    void updateArrows(float leftEdge);
    void showPair(eng::Node* arrow, eng::Node* glow, bool visible);
};
