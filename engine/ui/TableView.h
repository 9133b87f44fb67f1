#pragma once
// A vertical scrolling list of cells supplied by a data source, filled top-down (index 0
// at the top), with cell reuse.
//
// The table's size is its view. Cells sit in a container node whose position is the
// content offset: (0, view height - content height) shows the top, (0, 0) the bottom;
// offsets are kept in that range. The content is as tall as all cells together, and at
// least the view. Only the cells that overlap the view exist; a cell that scrolls out, and
// every cell at a reload, goes to the queue, from which the data source takes cells back
// with dequeueCell(). The data is loaded by reloadData(), or when the table first enters
// the running scene; a reload keeps the scrolled distance from the top.
//
// Touches: the table claims a touch that begins inside its view, without swallowing it,
// so the listeners behind it (its screen's own) still see the touch begin. Moving more
// than kTapSlop from the start drags the content; a touch that ends without having
// moved that far, on the cell it began on, is reported to the delegate.

#include <map>
#include <vector>

#include "engine/core/Node.h"
#include "engine/ui/TableViewCell.h"
#include "engine/ui/TableViewDataSource.h"
#include "engine/ui/TableViewDelegate.h"
#include "engine/input/TouchListener.h"

namespace eng {

class Touch;

class TableView : public Node {
public:
    static constexpr float kTapSlop = 10;

    // The data source is not owned (it is usually the screen that holds the table).
    static TableView* create(TableViewDataSource* source, const Size& viewSize);
    using Node::init;
    bool init(TableViewDataSource* source, const Size& viewSize);

    void setDataSource(TableViewDataSource* source) { source_ = source; }
    TableViewDataSource* getDataSource() const { return source_; }
    // Not owned.
    void setDelegate(TableViewDelegate* delegate) { delegate_ = delegate; }
    TableViewDelegate* getDelegate() const { return delegate_; }

    // Asks the data source again for the count, the sizes and the visible cells. Ignored
    // (logged) when asked from inside the data source while it supplies a cell.
    void reloadData();
    // A cell from the queue, or null when the queue is empty.
    TableViewCell* dequeueCell();
    // The cell shown for the index, or null when it is not in view or out of range.
    TableViewCell* cellAtIndex(int idx) const;
    // The cell count of the last load.
    int numberOfCells() const { return static_cast<int>(tops_.size()) - 1; }

    void setViewSize(const Size& size) { setContentSize(size); }
    const Size& getViewSize() const { return getContentSize(); }
    void setContentSize(const Size& size) override;
    Vec2 getContentOffset() const;
    // Clamped to the range; x is always 0.
    void setContentOffset(const Vec2& offset);
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const { return {0, 0}; }
    Node* getContainer() const { return container_; }

    void setTouchEnabled(bool enabled) { touchEnabled_ = enabled; }
    bool isTouchEnabled() const { return touchEnabled_; }

    void onEnter() override;
    const char* kindName() const override { return "TableView"; }

protected:
    void describeExtra(std::string& line) const override;

private:
    // Container height for the current cells.
    float contentHeight() const;
    // Enqueues cells out of view and asks for the cells come into view.
    void refreshCells();
    void enqueue(int idx);
    // The index of the cell under a world point, or -1.
    int indexAt(const Vec2& worldPoint) const;

    bool touchBegan(Touch* touch);
    void touchMoved(Touch* touch);
    void touchEnded(Touch* touch);

    TableViewDataSource* source_ = nullptr;
    TableViewDelegate* delegate_ = nullptr;
    Node* container_ = nullptr;  // a child, retained as such
    // tops_[i]: distance from the top of the content to the top of cell i; the last
    // entry is the height of all cells.
    std::vector<float> tops_{0};
    std::map<int, RefPtr<TableViewCell>> used_;
    std::vector<RefPtr<TableViewCell>> queue_;
    RefPtr<TouchListener> listener_;
    bool loaded_ = false;
    bool supplying_ = false;
    bool touchEnabled_ = true;
    int touchId_ = -1;
    int touchIndex_ = -1;
    Vec2 touchStart_;
    bool dragging_ = false;
};

}  // namespace eng
