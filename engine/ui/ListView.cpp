/*
 * Keeps an ordered list of items beside the children of the inner container and places them in a
 * line by that list's order. Items can also leave the container by other calls, so methods that
 * index the list prune it first. Changes made here end in forceDoLayout(), which sizes the inner
 * container before it positions the items inside.
 */
#include "engine/ui/ListView.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace eng::ui {

void ListView::prune() const {
    std::erase_if(items_, [this](const RefPtr<Widget>& item) { return item->getParent() != getInnerContainer(); });
}

void ListView::pushBackCustomItem(Widget* item) {
    prune();
    // Pruned above so that size() counts current items only; insertCustomItem() prunes again, and
    // an older count could then lie past the end.
    insertCustomItem(item, items_.size());
}

void ListView::insertCustomItem(Widget* item, size_t index) {
    prune();
    if (!item || item->getParent()) {
        log("ListView::insertCustomItem: %s item ignored", item ? "an attached" : "a null");
        return;
    }
    if (index > items_.size()) {
        log("ListView::insertCustomItem: index %zu past the end (%zu items) ignored", index, items_.size());
        return;
    }
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), item);
    getInnerContainer()->addChild(item);
    forceDoLayout();
}

void ListView::removeItem(size_t index) {
    prune();
    if (index >= items_.size()) {
        log("ListView::removeItem: index %zu past the end (%zu items) ignored", index, items_.size());
        return;
    }
    // This reference keeps the item alive after its list entry is erased, until removeChild() has
    // used the pointer.
    const RefPtr<Widget> item = items_[index];
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
    getInnerContainer()->removeChild(item.get());
    forceDoLayout();
}

void ListView::removeLastItem() {
    prune();
    if (!items_.empty()) removeItem(items_.size() - 1);
}

void ListView::removeAllItems() {
    std::vector<RefPtr<Widget>> items;
    // The list is emptied before the children go, so a layout that runs in between finds nothing
    // to place.
    items.swap(items_);
    for (const RefPtr<Widget>& item : items) {
        if (item->getParent() == getInnerContainer()) getInnerContainer()->removeChild(item.get());
    }
    forceDoLayout();
}

std::vector<Widget*> ListView::getItems() const {
    prune();
    std::vector<Widget*> out;
    for (const RefPtr<Widget>& item : items_) out.push_back(item.get());
    return out;
}

Widget* ListView::getItem(size_t index) const {
    prune();
    return index < items_.size() ? items_[index].get() : nullptr;
}

int ListView::getIndex(const Widget* item) const {
    prune();
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].get() == item) return static_cast<int>(i);
    }
    return -1;
}

void ListView::setGravity(Gravity gravity) {
    gravity_ = gravity;
    forceDoLayout();
}

void ListView::setItemsMargin(float margin) {
    margin_ = margin;
    forceDoLayout();
}

void ListView::setDirection(Direction direction) {
    ScrollView::setDirection(direction);
    forceDoLayout();
}

void ListView::setContentSize(const Size& size) {
    ScrollView::setContentSize(size);
    // A size can be set before the inner container exists; the layout needs the container and has
    // to wait.
    if (getInnerContainer()) forceDoLayout();
}

void ListView::removeChild(Node* child, bool cleanup) {
    ScrollView::removeChild(child, cleanup);
    forceDoLayout();
}

void ListView::removeAllChildren(bool cleanup) {
    ScrollView::removeAllChildren(cleanup);
    forceDoLayout();
}

void ListView::forceDoLayout() {
    prune();
    const bool horizontal = getDirection() == Direction::Horizontal;
    float length = 0;
    for (size_t i = 0; i < items_.size(); ++i) {
        const Rect box = items_[i]->getBoundingBox();
        // The margin counts between items only: three items 50 high with margin 10 give 50 + 60 +
        // 60 = 170.
        length += (horizontal ? box.size.width : box.size.height) + (i > 0 ? margin_ : 0);
    }
    const Size& view = getContentSize();
    setInnerContainerSize(horizontal ? Size(length, view.height) : Size(view.width, length));
    // Read back rather than reused, since the container is at least as large as the view: a length
    // of 170 in a view 400 high starts at 400.
    const Size& inner = getInnerContainerSize();

    float cursor = horizontal ? 0 : inner.height;
    for (const RefPtr<Widget>& item : items_) {
        const Rect box = item->getBoundingBox();
        Vec2 origin;
        if (horizontal) {
            origin.x = cursor;
            if (gravity_ == Gravity::Bottom) origin.y = 0;
            else if (gravity_ == Gravity::CenterVertical) origin.y = (inner.height - box.size.height) / 2;
            else origin.y = inner.height - box.size.height;
            cursor += box.size.width + margin_;
        } else {
            origin.y = cursor - box.size.height;
            if (gravity_ == Gravity::Right) origin.x = inner.width - box.size.width;
            else if (gravity_ == Gravity::CenterHorizontal) origin.x = (inner.width - box.size.width) / 2;
            else origin.x = 0;
            cursor -= box.size.height + margin_;
        }
        // Position minus box origin is the anchor's offset in the box. An item 100 wide, anchored
        // at its middle and standing at x 80, has its box at 30; the offset 50 puts it at x 50 for
        // origin 0.
        item->setPosition(origin + (item->getPosition() - box.origin));
    }
}

}  // namespace eng::ui
