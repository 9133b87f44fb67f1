/*
 * Wraps a label in a node as large as its text and runs a callback on activation. Text changes
 * belong in setString(), because fitLabel() then resizes the box that hitTest() checks.
 */
#include "engine/ui/MenuItemLabel.h"

#include "engine/core/Label.h"
#include "engine/core/Log.h"

namespace eng {

MenuItemLabel* MenuItemLabel::create(Label* label, Callback callback) {
    if (!label) {
        log("MenuItemLabel: no label");
        return nullptr;
    }
    return eng::create<MenuItemLabel>(label, std::move(callback));
}

bool MenuItemLabel::init(Label* label, Callback callback) {
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    label_ = label;
    callback_ = std::move(callback);
    addChild(label);
    fitLabel();
    return true;
}

void MenuItemLabel::setString(const std::string& text) {
    label_->setString(text);
    fitLabel();
}

// The item is as large as its text; the label sits in the middle of it.
void MenuItemLabel::fitLabel() {
    const Size size = label_->getContentSize();
    setContentSize(size);
    label_->setAnchorPoint({0.5f, 0.5f});
    label_->setPosition(size.width / 2, size.height / 2);
}

bool MenuItemLabel::hitTest(const Vec2& worldPoint) const {
    if (!enabled_ || !isVisibleInTree()) return false;
    // In the item's own space the box runs from (0, 0) to its size, however the item or its
    // parents are moved or scaled; the edges count as inside.
    const Vec2 local = convertToNodeSpace(worldPoint);
    const Size size = getContentSize();
    return local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height;
}

bool MenuItemLabel::activate() {
    if (!enabled_) return false;
    // Needed because the callback may release the last other reference, for example by closing the
    // screen that holds the menu.
    RefPtr<MenuItemLabel> keep(this);
    if (callback_) {
        const Callback callback = callback_;  // the callback may replace itself
        callback(this);
    }
    return true;
}

}  // namespace eng
