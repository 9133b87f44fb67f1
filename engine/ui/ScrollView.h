#pragma once
// A view onto a larger inner container that the player drags. The scroll view's own size
// is the view; children added to it go into the inner container, whose size is at least
// the view's. The inner container's position is its offset: (0, view height - inner
// height) shows the top-left corner, which is where a new scroll view starts; positions
// run from (view - inner) to (0, 0) on each axis.
//
// Touch enabled from the start. A drag that begins on the view, or that a child widget
// hands over once it has moved more than kDragThreshold along a scrolling axis, moves the
// inner container along the view's direction(s). Without bounce the container stays in
// range; with bounce it follows the finger past the ends and is brought back into range
// when the touch ends, after the touch-event listener has heard the end. Began, Moved,
// Ended and Canceled go to the touch-event listener, also for drags handed over by a
// child. Changing the view or inner size keeps the content's top edge in place on screen.

#include "engine/ui/Layout.h"

namespace eng::ui {

class ScrollView : public Layout {
public:
    enum class Direction { None, Vertical, Horizontal, Both };
    static constexpr float kDragThreshold = 10;
    static constexpr int kScrollActionTag = 0x5c011;

    static ScrollView* create() { return eng::create<ScrollView>(); }
    bool init() override;

    virtual void setDirection(Direction direction) { direction_ = direction; }
    Direction getDirection() const { return direction_; }
    void setBounceEnabled(bool enabled) { bounce_ = enabled; }
    bool isBounceEnabled() const { return bounce_; }

    Layout* getInnerContainer() const { return inner_; }
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    // Clamped to the range.
    void setInnerContainerPosition(const Vec2& position);
    const Vec2& getInnerContainerPosition() const;
    // Over `seconds` (0 or less: at once); a later scroll or a drag replaces it.
    void scrollToTop(float seconds);
    void scrollToBottom(float seconds);
    // 0 shows the top (left), 100 the bottom (right); clamped to 0-100.
    void jumpToPercentVertical(float percent);
    void jumpToPercentHorizontal(float percent);

    // The view size.
    void setContentSize(const Size& size) override;

    // Children are the inner container's.
    using Node::addChild;
    void addChild(Node* child, int localZOrder) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeChildByTag(int tag, bool cleanup = true) override;
    void removeChildByName(const std::string& name, bool cleanup = true) override;
    void removeAllChildren(bool cleanup = true) override;
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    const std::vector<Node*>& getChildren() const;
    size_t getChildrenCount() const { return getChildren().size(); }

    const char* kindName() const override { return "ScrollView"; }

protected:
    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    // After the inner container's size changed.
    void refitInner(const Size& oldView, const Size& oldInner);

private:
    friend class Widget;
    // Drags over child widgets.
    bool takesChildDrags() const;
    void childTouchBegan(Touch* touch);
    // True once the view has taken the drag over.
    bool childTouchMoved(Touch* touch);
    void childTouchEnded(Touch* touch);
    void childTouchCancelled(Touch* touch);

    void dragBy(Vec2 delta);
    void settle();
    Vec2 clamp(Vec2 position) const;
    void moveInner(const Vec2& target, float seconds);

    Layout* inner_ = nullptr;  // a child, retained as such
    Size requestedInner_;
    Direction direction_ = Direction::Vertical;
    bool bounce_ = false;
    Vec2 childStart_;
    bool childTaken_ = false;
};

}  // namespace eng::ui
