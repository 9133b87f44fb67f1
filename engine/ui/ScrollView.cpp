/*
 * Wraps one inner container and moves it to scroll, with the container's own position as the
 * scroll state. Size changes go through refitInner, jumps and timed scrolls compute a target from
 * view and inner size, and drags arrive from the view's own touches or from a child widget's. The
 * positions these set pass through clamp, except a drag with bounce, which settle brings back when
 * the touch ends. Child calls are forwarded to the container, so init must have made it first.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/MoveTo.h"
#include "engine/input/Touch.h"

namespace eng::ui {

bool ScrollView::init() {
    if (!Layout::init()) return false;
    inner_ = Layout::create();
    // The qualified call puts the container under the view itself; this class's addChild would
    // forward to inner_ and add the container to itself.
    Node::addChild(inner_, 0);
    setTouchEnabled(true);
    return true;
}

void ScrollView::setContentSize(const Size& size) {
    // Copied, because the base call below replaces the view size that refitInner still needs.
    const Size oldView = getContentSize();
    const Size oldInner = inner_ ? inner_->getContentSize() : Size();
    Layout::setContentSize(size);
    if (inner_) refitInner(oldView, oldInner);
}

void ScrollView::setInnerContainerSize(const Size& size) {
    requestedInner_ = size;
    refitInner(getContentSize(), inner_->getContentSize());
}

const Size& ScrollView::getInnerContainerSize() const { return inner_->getContentSize(); }

void ScrollView::refitInner(const Size& oldView, const Size& oldInner) {
    const Size& view = getContentSize();
    const Size inner(std::max(requestedInner_.width, view.width), std::max(requestedInner_.height, view.height));
    // Gap between the top of the view and the top of the content, kept across the change.
    const float topGap = oldView.height - (inner_->getPositionY() + oldInner.height);
    // The gap has to be computed before this: setInnerContainerSize passes the container's own
    // size by reference as oldInner. With view 100, inner 300 and y -150 the gap is -50; growing
    // to 400 gives y = 100 - 400 + 50 = -250, so the top edge stays at 150.
    inner_->setContentSize(inner);
    inner_->setPosition(clamp({inner_->getPositionX(), view.height - inner.height - topGap}));
}

void ScrollView::setInnerContainerPosition(const Vec2& position) {
    inner_->stopActionByTag(kScrollActionTag);
    inner_->setPosition(clamp(position));
}

const Vec2& ScrollView::getInnerContainerPosition() const { return inner_->getPosition(); }

// View 100 and inner 300 allow -200 to 0. The min keeps the lower bound at or below 0 when the
// content is smaller than the view, since std::clamp needs ordered bounds.
Vec2 ScrollView::clamp(Vec2 position) const {
    const Size& view = getContentSize();
    const Size& inner = inner_->getContentSize();
    position.x = std::clamp(position.x, std::min(0.0f, view.width - inner.width), 0.0f);
    position.y = std::clamp(position.y, std::min(0.0f, view.height - inner.height), 0.0f);
    return position;
}

void ScrollView::moveInner(const Vec2& target, float seconds) {
    // Two moves on the container would fight over its position, so the earlier one goes first; the
    // tag leaves its other actions running.
    inner_->stopActionByTag(kScrollActionTag);
    if (seconds <= 0) {
        inner_->setPosition(clamp(target));
        return;
    }
    Action* move = MoveTo::create(seconds, clamp(target));
    move->setTag(kScrollActionTag);
    inner_->runAction(move);
}

void ScrollView::scrollToTop(float seconds) {
    moveInner({inner_->getPositionX(), getContentSize().height - inner_->getContentSize().height}, seconds);
}

void ScrollView::scrollToBottom(float seconds) { moveInner({inner_->getPositionX(), 0}, seconds); }

void ScrollView::jumpToPercentVertical(float percent) {
    // NaN would pass through std::clamp unchanged and end up in the position, so it counts as 0.
    const float share = std::isnan(percent) ? 0 : std::clamp(percent, 0.0f, 100.0f) / 100;
    const float top = getContentSize().height - inner_->getContentSize().height;
    // The share is inverted because the top is the lowest y: view 100, inner 300 and 25 percent
    // give -200 * 0.75 = -150.
    setInnerContainerPosition({inner_->getPositionX(), top * (1 - share)});
}

void ScrollView::jumpToPercentHorizontal(float percent) {
    const float share = std::isnan(percent) ? 0 : std::clamp(percent, 0.0f, 100.0f) / 100;
    const float right = getContentSize().width - inner_->getContentSize().width;
    setInnerContainerPosition({right * share, inner_->getPositionY()});
}

// ---- children live in the inner container ----

void ScrollView::addChild(Node* child, int localZOrder) {
    // Until init has created the container, children go to the view itself.
    if (inner_) inner_->addChild(child, localZOrder);
    else Layout::addChild(child, localZOrder);
}

void ScrollView::removeChild(Node* child, bool cleanup) { inner_->removeChild(child, cleanup); }

void ScrollView::removeChildByTag(int tag, bool cleanup) { inner_->removeChildByTag(tag, cleanup); }

void ScrollView::removeChildByName(const std::string& name, bool cleanup) {
    inner_->removeChildByName(name, cleanup);
}

void ScrollView::removeAllChildren(bool cleanup) { inner_->removeAllChildren(cleanup); }

Node* ScrollView::getChildByTag(int tag) const { return inner_->getChildByTag(tag); }

Node* ScrollView::getChildByName(const std::string& name) const { return inner_->getChildByName(name); }

const std::vector<Node*>& ScrollView::getChildren() const { return inner_->getChildren(); }

// ---- dragging ----

void ScrollView::dragBy(Vec2 delta) {
    if (direction_ == Direction::Vertical || direction_ == Direction::None) delta.x = 0;
    if (direction_ == Direction::Horizontal || direction_ == Direction::None) delta.y = 0;
    inner_->stopActionByTag(kScrollActionTag);
    const Vec2 target = inner_->getPosition() + delta;
    inner_->setPosition(bounce_ ? target : clamp(target));
}

void ScrollView::settle() {
    // Jumps back at once, without an action.
    if (bounce_) inner_->setPosition(clamp(inner_->getPosition()));
}

bool ScrollView::onTouchBegan(Touch* touch) {
    if (!acceptsTouchAt(touch->getLocation())) return false;
    emitTouchEvent(TouchEventType::Began);
    return true;
}

void ScrollView::onTouchMoved(Touch* touch) {
    dragBy(touch->getDelta());
    emitTouchEvent(TouchEventType::Moved);
}

void ScrollView::onTouchEnded(Touch*) {
    emitTouchEvent(TouchEventType::Ended);
    settle();
}

void ScrollView::onTouchCancelled(Touch*) {
    emitTouchEvent(TouchEventType::Canceled);
    settle();
}

bool ScrollView::takesChildDrags() const {
    return isEnabled() && isTouchEnabled() && direction_ != Direction::None && isRunning();
}

void ScrollView::childTouchBegan(Touch* touch) {
    childStart_ = touch->getLocation();
    childTaken_ = false;
    emitTouchEvent(TouchEventType::Began);
}

bool ScrollView::childTouchMoved(Touch* touch) {
    if (!childTaken_) {
        // Measured from the start of the touch, not per step. In a vertical view a move of (30, 8)
        // stays with the child, while (30, 12) is taken over; with both directions the straight
        // distance counts.
        const Vec2 moved = touch->getLocation() - childStart_;
        float along = moved.length();
        if (direction_ == Direction::Vertical) along = std::abs(moved.y);
        if (direction_ == Direction::Horizontal) along = std::abs(moved.x);
        if (along <= kDragThreshold) return false;
        childTaken_ = true;
    }
    // Only this step's delta is applied, so the distance covered before the takeover is not made
    // up.
    onTouchMoved(touch);
    return true;
}

void ScrollView::childTouchEnded(Touch* touch) { onTouchEnded(touch); }

void ScrollView::childTouchCancelled(Touch* touch) { onTouchCancelled(touch); }

}  // namespace eng::ui
