#pragma once
// The backpack: the first 15 inventory entries as cells on the slots of "beibao.csb"; a
// touch on a cell selects it and opens a bubble with the item's name and description, and
// for the four usable items a use button. Every use is saved at once, the inventory and the
// common info in one save group. The screen takes every touch; its cells and panels take none, so that its own
// listener sees where each touch ends. Main thread only.

#include <string>

#include "engine/core/Layer.h"
#include "engine/core/Types.h"

namespace eng {
class Event;
class Touch;
}  // namespace eng

class ItemNode;

class backpackLayer : public eng::Layer {
public:
    static constexpr const char* kScreenFile = "beibao.csb";
    static constexpr const char* kBubbleFile = "DJxiangqing.csb";
    static constexpr int kSlots = 15;
    static constexpr int kCellTag = 1000;
    static constexpr int kBubbleTag = 10000;
    static constexpr int kTipZ = 10;

    static backpackLayer* create();
    bool init() override;
    void initCsb();
    void updateLayer();
    void createPropNode(int index);
    void bpLayerClickBack(eng::Ref* sender);
    bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    void onTouchMoved(eng::Touch* touch, eng::Event* event);
    void onTouchEnded(eng::Touch* touch, eng::Event* event);

    const char* kindName() const override { return "backpackLayer"; }

    ItemNode* cellAt(int index) const;

    eng::Node* panel = nullptr;
    int selectedIndex = 0;
    eng::Node* root = nullptr;
    // The item whose bubble is open.
    std::string selectedItem;

private:
    // The slot image of an index, null (logged) without one.
    eng::Node* slotOf(int index) const;
    void placeCell(int index);
    void removeBubble();
    void useSelected();
};
