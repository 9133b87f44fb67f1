/*
 * Keeps cells only for the rows in view, working from tops_, the running sum of cell heights.
 * reloadData rebuilds that table from the data source, restores the scroll distance and calls
 * refreshCells, which also runs after each offset change on a loaded table. refreshCells first
 * queues the cells that left the view and then asks the source for missing ones, so the source can
 * reuse them through dequeueCell. Touches either drag the offset or, when they stay put, look up
 * an index in the same table for the delegate.
 */
#include "engine/ui/TableView.h"

#include <algorithm>

#include "engine/core/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/core/Log.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchListener.h"
#include "engine/ui/Widget.h"

namespace eng {

TableView* TableView::create(TableViewDataSource* source, const Size& viewSize) {
    return eng::create<TableView>(source, viewSize);
}

bool TableView::init(TableViewDataSource* source, const Size& viewSize) {
    source_ = source;
    container_ = Node::create();
    addChild(container_);
    // Needs container_ in place; as nothing is loaded yet, it only positions the container and
    // does not ask the source.
    setContentSize(viewSize);
    listener_ = TouchListener::create();
    listener_->onTouchBegan = [this](Touch* touch, Event*) { return touchBegan(touch); };
    listener_->onTouchMoved = [this](Touch* touch, Event*) { touchMoved(touch); };
    listener_->onTouchEnded = [this](Touch* touch, Event*) { touchEnded(touch); };
    listener_->onTouchCancelled = [this](Touch* touch, Event*) {
        // Frees the table for the next touch without reporting a tap.
        if (touch->getId() == touchId_) touchId_ = -1;
    };
    Director::instance().getEventDispatcher().addListener(listener_.get(), this);
    return true;
}

void TableView::onEnter() {
    Node::onEnter();
    if (!loaded_) reloadData();
}

void TableView::setContentSize(const Size& size) {
    Node::setContentSize(size);
    if (loaded_) reloadData();
    else if (container_) container_->setPosition(minContainerOffset());
}

// tops_ holds at least the leading 0, so back() is valid before any load.
float TableView::contentHeight() const { return std::max(getContentSize().height, tops_.back()); }

Vec2 TableView::minContainerOffset() const { return {0, std::min(0.0f, getContentSize().height - contentHeight())}; }

Vec2 TableView::getContentOffset() const { return container_->getPosition(); }

void TableView::setContentOffset(const Vec2& offset) {
    container_->setPosition({0, std::clamp(offset.y, minContainerOffset().y, 0.0f)});
    // While a cell is being supplied only the position changes; a nested refresh would alter used_
    // inside the running loop.
    if (loaded_ && !supplying_) refreshCells();
}

void TableView::reloadData() {
    if (supplying_) {
        log("TableView::reloadData: asked while a cell is being supplied; ignored");
        return;
    }
    // Taken before tops_ changes. With view 100, content 300 and y -150 it is 50; if the content
    // becomes 500, the new y is -400 + 50 = -350. Should the content shrink too far, the clamp
    // below stops at the bottom.
    const float fromTop = container_->getPositionY() - minContainerOffset().y;
    while (!used_.empty()) enqueue(used_.begin()->first);

    int count = source_ ? source_->numberOfCellsInTableView(this) : 0;
    if (count < 0) {
        log("TableView: negative cell count %d taken as 0", count);
        count = 0;
    }
    tops_.assign(1, 0);
    bool badSize = false;
    for (int i = 0; i < count; ++i) {
        float height = source_->tableCellSizeForIndex(this, i).height;
        // Written as a negation so that NaN is caught too; tops_ must never decrease, as the
        // binary searches rely on its order.
        if (!(height >= 0)) {
            badSize = true;
            height = 0;
        }
        tops_.push_back(tops_.back() + height);
    }
    if (badSize) log("TableView: cell heights below 0 taken as 0");
    container_->setContentSize({getContentSize().width, contentHeight()});
    loaded_ = true;
    container_->setPosition({0, std::clamp(minContainerOffset().y + fromTop, minContainerOffset().y, 0.0f)});
    refreshCells();
}

// The index must be in used_. The local reference keeps the cell alive once the map and the
// container have let go of it.
void TableView::enqueue(int idx) {
    auto it = used_.find(idx);
    RefPtr<TableViewCell> cell = it->second;
    used_.erase(it);
    if (cell->getParent() == container_) container_->removeChild(cell.get(), true);
    cell->reset();
    queue_.push_back(cell);
}

TableViewCell* TableView::dequeueCell() {
    if (queue_.empty()) return nullptr;
    // A cell taken here but not handed back from tableCellAtIndex is lost to the table, as nothing
    // returns it to the queue.
    RefPtr<TableViewCell> cell = queue_.back();
    queue_.pop_back();
    // Alive until the end of the frame unless the table takes it back.
    cell->retain();
    cell->autorelease();
    return cell.get();
}

TableViewCell* TableView::cellAtIndex(int idx) const {
    auto it = used_.find(idx);
    return it == used_.end() ? nullptr : it->second.get();
}

void TableView::refreshCells() {
    const float height = contentHeight();
    const float windowBottom = -container_->getPositionY();
    // The window as distances from the top of the content.
    const float fromTop = height - (windowBottom + getContentSize().height);
    // With view 100, five cells of 60 and y -140, the window runs from 60 to 160 below the
    // content's top. Cell 0 ends exactly at 60 and is out; cells 1 and 2 are shown.
    const float toBottom = height - windowBottom;
    const int count = numberOfCells();
    const auto isShown = [&](int i) {
        return tops_[static_cast<size_t>(i) + 1] > fromTop && tops_[static_cast<size_t>(i)] < toBottom;
    };

    // Collected first, because enqueue erases from the map being walked.
    std::vector<int> gone;
    for (const auto& [idx, cell] : used_) {
        if (idx >= count || !isShown(idx)) gone.push_back(idx);
    }
    for (int idx : gone) enqueue(idx);

    // Searches the bottom edges, which start at tops_[1], for the first one below the window's
    // top.
    const int first = static_cast<int>(std::upper_bound(tops_.begin() + 1, tops_.end(), fromTop) - (tops_.begin() + 1));
    // Makes reloadData refuse calls from the source, which would rebuild tops_ and empty used_
    // under this loop.
    supplying_ = true;
    for (int i = first; i < count && tops_[static_cast<size_t>(i)] < toBottom; ++i) {
        if (!isShown(i) || used_.count(i)) continue;
        TableViewCell* cell = source_->tableCellAtIndex(this, i);
        if (!cell || cell->getParent()) {
            log("TableView: the data source gave %s for index %d; skipped", cell ? "a cell in use" : "no cell", i);
            // The index stays out of used_, so the next refresh asks for it again.
            continue;
        }
        cell->setIdx(i);
        // The cell's bottom edge, counted up from the container's bottom: content 300 and cell 1
        // ending at 120 give 180.
        cell->setPosition(0, height - tops_[static_cast<size_t>(i) + 1]);
        container_->addChild(cell);
        used_[i] = cell;
    }
    supplying_ = false;
}

int TableView::indexAt(const Vec2& worldPoint) const {
    if (!ui::worldBoundingBox(this).containsPoint(worldPoint)) return -1;
    const float fromTop = contentHeight() - container_->convertToNodeSpace(worldPoint).y;
    // A list shorter than the view leaves blank space below its last cell, which belongs to no
    // index.
    if (fromTop < 0 || fromTop >= tops_.back()) return -1;
    const auto it = std::upper_bound(tops_.begin() + 1, tops_.end(), fromTop);
    return static_cast<int>(it - (tops_.begin() + 1));
}

bool TableView::touchBegan(Touch* touch) {
    // One touch at a time; touchId_ is -1 when none is followed.
    if (!touchEnabled_ || touchId_ >= 0 || !ui::worldBoundingBox(this).containsPoint(touch->getLocation())) {
        return false;
    }
    touchId_ = touch->getId();
    touchStart_ = touch->getLocation();
    touchIndex_ = indexAt(touchStart_);
    dragging_ = false;
    return true;
}

void TableView::touchMoved(Touch* touch) {
    if (touch->getId() != touchId_) return;
    if (!dragging_ && touch->getLocation().distance(touchStart_) > kTapSlop) dragging_ = true;
    if (dragging_) setContentOffset(getContentOffset() + Vec2(0, touch->getDelta().y));
}

void TableView::touchEnded(Touch* touch) {
    if (touch->getId() != touchId_) return;
    // Cleared before any return and before the delegate runs, so a new touch can be claimed.
    touchId_ = -1;
    if (dragging_ || !delegate_ || touchIndex_ < 0 || indexAt(touch->getLocation()) != touchIndex_) return;
    // Holds the cell through the call, even if the delegate reloads the table. The lookup is by
    // index, so a reload during the touch reports the cell now shown there.
    const RefPtr<TableViewCell> cell(cellAtIndex(touchIndex_));
    if (cell) delegate_->tableCellTouched(this, cell.get());
}

void TableView::describeExtra(std::string& line) const {
    line += formatText(" cells=%d shown=%zu", numberOfCells(), used_.size());
}

}  // namespace eng
