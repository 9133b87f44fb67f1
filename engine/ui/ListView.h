#pragma once
// A scroll view that lays its items out in a line: a vertical list top-down from the top
// of the inner container, a horizontal one left to right (a direction of None or Both
// lays out vertically). Consecutive items are `items margin` apart; across the line they
// are placed by the gravity (Left, Right, CenterHorizontal for a vertical list; Top,
// Bottom, CenterVertical for a horizontal one; a gravity of the other axis means Left or
// Top). Items are placed by their bounding box, so anchor and scale are respected. The
// inner container spans the items (at least the view). The layout is redone at once on
// every change made through the list; forceDoLayout() (or refreshView()) redoes it after
// items changed their own size.

#include <vector>

#include "engine/ui/ScrollView.h"

namespace eng::ui {

class ListView : public ScrollView {
public:
    enum class Gravity { Left, Right, CenterHorizontal, Top, Bottom, CenterVertical };

    static ListView* create() { return eng::create<ListView>(); }

    // Null items, items with a parent and indexes past the end are refused (logged).
    void pushBackCustomItem(Widget* item);
    void insertCustomItem(Widget* item, size_t index);
    void removeItem(size_t index);
    void removeLastItem();
    void removeAllItems();
    // In list order.
    std::vector<Widget*> getItems() const;
    size_t getItemCount() const { return getItems().size(); }
    // Null past the end.
    Widget* getItem(size_t index) const;
    // -1 when not an item of this list.
    int getIndex(const Widget* item) const;

    void setGravity(Gravity gravity);
    Gravity getGravity() const { return gravity_; }
    void setItemsMargin(float margin);
    float getItemsMargin() const { return margin_; }
    void forceDoLayout();
    void refreshView() { forceDoLayout(); }

    void setDirection(Direction direction) override;
    void setContentSize(const Size& size) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren(bool cleanup = true) override;
    const char* kindName() const override { return "ListView"; }

private:
    // Forgets items that left the inner container by other ways.
    void prune() const;

    mutable std::vector<RefPtr<Widget>> items_;
    Gravity gravity_ = Gravity::Left;
    float margin_ = 0;
};

}  // namespace eng::ui
