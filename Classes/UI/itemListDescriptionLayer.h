#pragma once
// Introduces the eight battle items "item_3".."item_10" (item 3 at the top), each row
// with a looping demonstration that plays when the row's button is tapped. The item bar
// opens it from its help button.

#include <array>
#include <vector>

#include "UI/ItemHelpPopup.h"
#include "engine/core/Ref.h"

namespace eng {
class SkeletonAnimation;
}

class itemListDescriptionLayer : public ItemHelpPopup {
public:
    static constexpr int kFirstItem = 3;
    static constexpr int kLastItem = 10;
    static constexpr const char* kRowFile = "DaoJuSM_M.csb";
    static constexpr const char* kDemoSkeleton = "daojuyindao";

    static itemListDescriptionLayer* create();
    bool init() override;

    void AddItemList() override;
    // Plays the demonstration of `item` (3..10) and stops the others.
    void updateAnimation(int item);
    void ildlClcikBack(eng::Ref* sender) override;

    const char* kindName() const override { return "itemListDescriptionLayer"; }

    // The demonstration animation of an item, empty outside 3..10.
    static const char* demoAnimation(int item);

    std::vector<eng::RefPtr<eng::ui::Button>> itemButtons;
    // Index item - 3; children of their rows.
    std::array<eng::SkeletonAnimation*, kLastItem - kFirstItem + 1> itemDemos{};
};
