/*
 * Fills one backpack cell from an inventory entry and switches its selection look. Creation loads
 * the screen, keeps its panel and runs updateCsb, which can be called again with a changed entry;
 * setSelect then works on the frame and effect found there.
 */
#include "UI/ItemNode.h"

#include "Data/CREATE_EFFECT_SPINE.h"
#include "UI/BattleShared.h"
#include "UI/store/StoreShared.h"
#include "engine/core/Log.h"
#include "engine/media/SkeletonAnimation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Find.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScreenLoader.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"

bool ItemNode::isUsable(const std::string& itemId) {
    // Whole ids are compared, so "item_11" is usable while "item_10" is not.
    return itemId == "item_1" || itemId == "item_2" || itemId == "item_11" || itemId == "item_12";
}

ItemNode* ItemNode::create(ItemDetail& entry) { return eng::create<ItemNode>(entry); }

ItemNode::~ItemNode() {
    if (selectEffect) selectEffect->removeFromParent(true);
}

bool ItemNode::init(ItemDetail& entry) {
    if (!eng::Node::init()) return false;
    initCsb(entry);
    // Without the panel there is nothing to fill, so init fails and does not leave a blank cell in
    // the backpack.
    return panel != nullptr;
}

void ItemNode::initCsb(ItemDetail& entry) {
    eng::Node* root = eng::ui::ScreenLoader::createNode(kScreenFile);
    panel = root ? root->getChildByName("Panel_1") : nullptr;
    if (!panel) {
        eng::log("%s: no Panel_1; no cell for %s", kScreenFile, entry.itemId.c_str());
        return;
    }
    addChild(root);
    // A button takes and swallows its touches: the backpack's own listener must see them.
    if (auto* button = eng::ui::find<eng::ui::Button>(panel, "btn_DJ")) button->setTouchEnabled(false);
    updateCsb(entry);
}

void ItemNode::updateCsb(ItemDetail& entry) {
    if (auto* icon = eng::ui::find<eng::ui::ImageView>(panel, "Image_DJ")) {
        store::showPicture(icon, entry.itemId + ".png", kScreenFile);
        icon->setScale(1.4f);
    }
    if (auto* count = eng::ui::find<eng::ui::TextBMFont>(panel, "fnt_DJ")) count->setString(numberText(entry.m_Num));
    if (auto* name = eng::ui::find<eng::ui::Text>(panel, "Text_DJ")) name->setString(entry.name);
    eng::Node* frame = eng::ui::find<eng::Node>(panel, "Image_2");
    if (frame) frame->setVisible(false);
    // Created on the first update only; later updates reuse the same effect and do not stack
    // another on the panel.
    if (!selectEffect) {
        selectEffect = CREATE_EFFECT_SPINE(kSelectEffect, panel, false, eng::Vec2(0.5f, 0.5f));
        if (selectEffect) {
            selectEffect->setAnimation(0, "animation", true);
            if (frame) {
                const eng::Size size = frame->getContentSize();
                // Moves from the frame's position by half its size: a frame at (10, 20) measuring
                // 100 x 80 puts the effect at (60, 60).
                selectEffect->setPosition(frame->getPosition() + eng::Vec2(size.width / 2, size.height / 2));
            }
            selectEffect->setVisible(false);
        }
    }
    const bool usable = isUsable(entry.itemId);
    // The two marks exclude each other: "item_1" shows Image_DJ1 and hides Image_1, any other
    // unusable id the reverse.
    if (eng::Node* mark = eng::ui::find<eng::Node>(panel, "Image_DJ1")) mark->setVisible(usable);
    if (eng::Node* mark = eng::ui::find<eng::Node>(panel, "Image_1")) mark->setVisible(!usable);
    // A copy, so later changes to the caller's entry reach the cell only through another
    // updateCsb.
    item = entry;
}

// Frame and effect are switched together, and either may be missing without stopping the other.
void ItemNode::setSelect(bool selected) {
    if (eng::Node* frame = eng::ui::find<eng::Node>(panel, "Image_2")) frame->setVisible(selected);
    if (selectEffect) selectEffect->setVisible(selected);
}

void ItemNode::itemClickBack(eng::Ref*) {
    if (eng::Node* frame = eng::ui::find<eng::Node>(panel, "Image_2")) frame->setVisible(true);
}
