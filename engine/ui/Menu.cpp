/*
 * Turns touches into item activations through one listener tied to the menu. The item under the
 * start of a touch is held in pressed_, and it is activated if itemAt() finds the same item under
 * the end.
 */
#include "engine/ui/Menu.h"

#include "engine/core/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchListener.h"
#include "engine/ui/MenuItemLabel.h"

namespace eng {

Menu* Menu::create(std::initializer_list<MenuItemLabel*> items) {
    Menu* menu = eng::create<Menu>();
    if (!menu) return nullptr;
    for (MenuItemLabel* item : items) {
        if (item) menu->addItem(item);
    }
    return menu;
}

bool Menu::init() {
    if (!Node::init()) return false;
    listener_ = TouchListener::create();
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](Touch* touch, Event*) {
        if (!isVisibleInTree()) return false;
        pressed_ = itemAt(touch->getLocation());
        return pressed_.get() != nullptr;
    };
    listener_->onTouchEnded = [this](Touch* touch, Event*) {
        // Moved to a local before activation, so that the callback finds no pressed item and this
        // one stays alive even if the callback removes it.
        const RefPtr<MenuItemLabel> item = std::move(pressed_);
        pressed_ = nullptr;
        if (item && itemAt(touch->getLocation()) == item.get()) item->activate();
    };
    listener_->onTouchCancelled = [this](Touch*, Event*) { pressed_ = nullptr; };
    Director::instance().getEventDispatcher().addListener(listener_.get(), this);
    return true;
}

void Menu::addItem(MenuItemLabel* item) { addChild(item); }

MenuItemLabel* Menu::itemAt(const Vec2& worldPoint) const {
    const auto& children = getChildren();
    // Walked backwards because later children lie in front, so of two overlapping items the upper
    // one is hit.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItemLabel*>(*it);
        if (item && item->hitTest(worldPoint)) return item;
    }
    return nullptr;
}

}  // namespace eng
