/*
 * Builds one row per battle item, each with its texts, a button and a demonstration skeleton, and
 * lets a single demonstration play at a time. AddItemList stores the buttons and skeletons that
 * updateAnimation later works on. A tap goes through ildlClcikBack, which turns the button's tag
 * back into an item number.
 */
#include "UI/itemListDescriptionLayer.h"

#include <string>

#include "Data/CREATE_EFFECT_SPINE.h"
#include "engine/media/SkeletonAnimation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Find.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScreenLoader.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

namespace {
constexpr int kButtonTagBase = 10;
}

itemListDescriptionLayer* itemListDescriptionLayer::create() { return eng::create<itemListDescriptionLayer>(); }

bool itemListDescriptionLayer::init() { return initPopup(2200); }

const char* itemListDescriptionLayer::demoAnimation(int item) {
    // The order is by item number, starting at 3, and not by animation number: item 3 plays
    // "animation2" and item 5 plays "animation1". Changing the item range means changing this
    // table with it.
    static constexpr const char* names[] = {"animation2", "animation6", "animation1", "animation3",
                                            "animation4", "animation5", "animation7", "animation8"};
    return item >= kFirstItem && item <= kLastItem ? names[item - kFirstItem] : "";
}

void itemListDescriptionLayer::AddItemList() {
    for (int n = kLastItem; n >= kFirstItem; --n) {
        eng::Node* row = eng::ui::ScreenLoader::createNode(kRowFile);
        // A row that fails to load leaves its itemDemos entry null, which updateAnimation skips.
        if (!row) continue;
        eng::Node* panel = row->getChildByName("Panel_1");
        const std::string id = "item_" + std::to_string(n);
        if (auto* picture = eng::ui::find<eng::ui::ImageView>(panel, "Image_DJ")) picture->loadTexture(id + ".png");
        lookUpItem(id);
        if (auto* name = eng::ui::find<eng::ui::Text>(panel, "Text_MC")) name->setString(shownItemName);
        if (auto* desc = eng::ui::find<eng::ui::Text>(panel, "Text_NR")) desc->setString(shownItemDesc);
        auto* button = eng::ui::find<eng::ui::Button>(panel, "Button_1");
        if (button) {
            // The tag carries the item number plus 10, so item 3 gets 13 and the click handler
            // subtracts 10 again.
            button->setTag(n + kButtonTagBase);
            button->setLocalZOrder(10);
            button->addClickEventListener([this](eng::Ref* sender) { ildlClcikBack(sender); });
            itemButtons.emplace_back(button);
        }
        eng::SkeletonAnimation* demo = CREATE_EFFECT_SPINE(kDemoSkeleton, row, false, eng::Vec2(0.5f, 0.5f));
        if (demo) {
            if (button) demo->setPosition(button->getPosition());
            demo->setLocalZOrder(5);
            demo->setTag(kButtonTagBase);
        }
        itemDemos[static_cast<size_t>(n - kFirstItem)] = demo;
        row->setAnchorPoint(eng::Vec2(0, 0));
        // Item 3 lands at 2890 - 825 = 2065 and item 10 at 140, with 275 between neighbours.
        row->setPosition(333, 2890.0f - 275.0f * static_cast<float>(n));
        scrollView->addChild(row, 10, n);
    }
}

void itemListDescriptionLayer::updateAnimation(int item) {
    if (item < kFirstItem || item > kLastItem) return;
    if (eng::SkeletonAnimation* demo = itemDemos[static_cast<size_t>(item - kFirstItem)]) {
        // Stopping a track leaves the skeleton in its last pose, so the pose is reset before the
        // loop starts afresh.
        demo->setToSetupPose();
        demo->setAnimation(0, demoAnimation(item), true);
    }
    for (const eng::RefPtr<eng::ui::Button>& button : itemButtons) {
        // The playing item's button hides so the demonstration is not covered; the other buttons
        // come back.
        button->setVisible(button->getTag() - kButtonTagBase != item);
    }
    for (int n = kFirstItem; n <= kLastItem; ++n) {
        eng::SkeletonAnimation* demo = itemDemos[static_cast<size_t>(n - kFirstItem)];
        if (demo && n != item) demo->clearTrack(0);
    }
}

void itemListDescriptionLayer::ildlClcikBack(eng::Ref* sender) {
    ItemHelpPopup::ildlClcikBack(sender);
    auto* widget = dynamic_cast<eng::Node*>(sender);
    // The base handler has already seen the sender. The tag is read as an item only for row
    // buttons, since other senders do not follow the plus-10 scheme.
    if (widget && widget->getName() == "Button_1") updateAnimation(widget->getTag() - kButtonTagBase);
}
