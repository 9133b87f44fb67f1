#pragma once
// A menu of items: a node at the origin of its parent (place it with setPosition) whose
// items are its children. A touch that begins on an item is the menu's (swallowed); the
// item is activated when the touch ends on it, not when it ends elsewhere or is cancelled.

#include <initializer_list>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"

namespace eng {

class MenuItemLabel;
class TouchListener;

class Menu : public Node {
public:
    // Null items are skipped.
    static Menu* create(std::initializer_list<MenuItemLabel*> items = {});
    bool init() override;

    void addItem(MenuItemLabel* item);
    // The front-most item under the world point, or null.
    MenuItemLabel* itemAt(const Vec2& worldPoint) const;

    const char* kindName() const override { return "Menu"; }

private:
    RefPtr<TouchListener> listener_;
    RefPtr<MenuItemLabel> pressed_;
};

}  // namespace eng
