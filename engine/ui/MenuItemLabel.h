#pragma once
// A text menu item: a label whose activation calls a callback. It takes its size from the
// label and is hit where its box lies; a Menu activates it when a tap ends on it.

#include <functional>
#include <string>

#include "engine/core/Node.h"

namespace eng {

class Label;

class MenuItemLabel : public Node {
public:
    using Callback = std::function<void(Ref*)>;

    // Null for a null label.
    static MenuItemLabel* create(Label* label, Callback callback = {});
    using Node::init;
    bool init(Label* label, Callback callback);

    Label* getLabel() const { return label_; }
    void setString(const std::string& text);
    void setCallback(Callback callback) { callback_ = std::move(callback); }

    // A disabled item is not hit and not activated.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // The world point lies in the item's box; the item is enabled and shows.
    bool hitTest(const Vec2& worldPoint) const;
    // Calls the callback (the item stays alive while it runs); false while disabled.
    bool activate();

    const char* kindName() const override { return "MenuItemLabel"; }

private:
    void fitLabel();

    Label* label_ = nullptr;
    Callback callback_;
    bool enabled_ = true;
};

}  // namespace eng
