/*
 * Turns touches into highlights, touch events and clicks, and shares them with an enclosing scroll
 * view. The listener is made when touch is first enabled and passes each touch to the onTouch
 * methods. A claimed touch is also told to the scroll view, which may take it over during a move;
 * from then on the widget only forwards it. Ending or cancelling lets go of the scroll view and
 * clears that state for the next touch.
 */
#include "engine/ui/Widget.h"

#include <algorithm>
#include <utility>

#include "engine/core/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/core/Log.h"
#include "engine/ui/TableView.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchListener.h"
#include "engine/ui/ScrollView.h"

namespace eng::ui {

// All four corners count, so a rotated node gets a box larger than itself and can be hit just
// outside its visible edge.
Rect worldBoundingBox(const Node* node) {
    return node->getNodeToWorldTransform().apply(Rect(Vec2(), node->getContentSize()));
}

// Out of line: the handles need the complete listener and scroll view types.
Widget::Widget() = default;
Widget::~Widget() = default;

bool Widget::init() {
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

void Widget::setTouchEnabled(bool enabled) {
    touchEnabled_ = enabled;
    if (enabled) ensureListener();
    // Disabling keeps the listener but switches it off; a widget never enabled for touch has none.
    if (listener_) listener_->setEnabled(enabled);
}

void Widget::ensureListener() {
    if (!listener_) {
        listener_ = TouchListener::create();
        // The flag may have been set before the listener existed, so it is handed over here.
        listener_->setSwallowTouches(swallow_);
        listener_->onTouchBegan = [this](Touch* touch, Event*) {
            // One touch at a time: a second finger is not this widget's.
            if (Director::instance().getEventDispatcher().holdsTouch(listener_.get())) return false;
            return onTouchBegan(touch);
        };
        listener_->onTouchMoved = [this](Touch* touch, Event*) { onTouchMoved(touch); };
        listener_->onTouchEnded = [this](Touch* touch, Event*) { onTouchEnded(touch); };
        listener_->onTouchCancelled = [this](Touch* touch, Event*) { onTouchCancelled(touch); };
    }
    // A director reset forgets every listener; a widget that outlives it registers again.
    if (!listener_->isRegistered()) Director::instance().getEventDispatcher().addListener(listener_.get(), this);
}

void Widget::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled) setHighlighted(false);
}

void Widget::setSwallowTouches(bool swallow) {
    swallow_ = swallow;
    if (listener_) listener_->setSwallowTouches(swallow);
}

void Widget::setIgnoreContentAdaptWithSize(bool ignore) {
    ignoreContentAdapt_ = ignore;
    // Turning this on takes the content's size at once; turning it off leaves the current size in
    // place.
    if (ignore) adaptSize();
}

bool Widget::hitTest(const Vec2& worldPoint) const {
    if (!worldBoundingBox(this).containsPoint(worldPoint)) return false;
    // Content scrolled out of a view is not there to be touched.
    for (const Node* p = getParent(); p; p = p->getParent()) {
        if ((dynamic_cast<const ScrollView*>(p) || dynamic_cast<const TableView*>(p)) &&
            !worldBoundingBox(p).containsPoint(worldPoint)) {
            return false;
        }
    }
    return true;
}

bool Widget::acceptsTouchAt(const Vec2& worldPoint) const {
    return enabled_ && touchEnabled_ && isRunning() && isVisibleInTree() && hitTest(worldPoint);
}

bool Widget::performClick() {
    if (!enabled_) return false;
    // Keeps the widget alive through the click, whose listener may drop the last other reference
    // to it.
    RefPtr<Widget> keep(this);
    onClicked();
    return true;
}

void Widget::onClicked() {
    if (onClick_) {
        const ClickCallback callback = onClick_;  // the callback may replace itself
        callback(this);
    }
}

void Widget::setHighlighted(bool highlighted) {
    // Subclasses hear only of real changes, so repeated moves inside the box do not redraw the
    // state.
    if (highlighted_ == highlighted) return;
    highlighted_ = highlighted;
    onHighlightChanged();
}

void Widget::emitTouchEvent(TouchEventType type) {
    if (onTouchEvent_) {
        const TouchCallback callback = onTouchEvent_;
        callback(this, type);
    }
}

ScrollView* Widget::enclosingScrollView() const {
    for (Node* p = getParent(); p; p = p->getParent()) {
        // The nearest scroll view decides alone: if it takes no child drags, the search ends and
        // views further out are not asked.
        if (auto* view = dynamic_cast<ScrollView*>(p)) return view->takesChildDrags() ? view : nullptr;
    }
    return nullptr;
}

bool Widget::onTouchBegan(Touch* touch) {
    if (!acceptsTouchAt(touch->getLocation())) return false;
    dragTaken_ = false;
    // Chosen once per touch and held by reference, so the view that heard the beginning also hears
    // the end even if the widget changes parents meanwhile.
    dragParent_ = enclosingScrollView();
    if (dragParent_) dragParent_->childTouchBegan(touch);
    setHighlighted(true);
    emitTouchEvent(TouchEventType::Began);
    return true;
}

void Widget::onTouchMoved(Touch* touch) {
    if (dragTaken_) {
        // The flag is set only after a scroll view has answered true, so there is a view to call
        // here.
        dragParent_->childTouchMoved(touch);
        return;
    }
    // The scroll view is asked first on each move. When it takes over, the widget reports a cancel
    // in place of the move.
    if (dragParent_ && dragParent_->childTouchMoved(touch)) {
        dragTaken_ = true;
        setHighlighted(false);
        emitTouchEvent(TouchEventType::Canceled);
        return;
    }
    // Sliding off the widget removes the highlight and sliding back restores it; the touch stays
    // claimed either way.
    setHighlighted(hitTest(touch->getLocation()));
    emitTouchEvent(TouchEventType::Moved);
}

void Widget::onTouchEnded(Touch* touch) {
    // The local reference keeps the view alive through this call, while the field is given up for
    // the next touch.
    const RefPtr<ScrollView> parent = std::move(dragParent_);
    if (parent) parent->childTouchEnded(touch);
    // A touch taken over has already been reported as cancelled, so neither an end nor a click
    // follows.
    if (std::exchange(dragTaken_, false)) return;
    setHighlighted(false);
    emitTouchEvent(TouchEventType::Ended);
    // Checked after the Ended event, whose listener may have disabled the widget or taken it out
    // of the scene. A release outside the box still reports Ended, but no click.
    if (enabled_ && touchEnabled_ && isRunning() && hitTest(touch->getLocation())) onClicked();
}

void Widget::onTouchCancelled(Touch* touch) {
    const RefPtr<ScrollView> parent = std::move(dragParent_);
    if (parent) parent->childTouchCancelled(touch);
    // The takeover already sent the cancel; this avoids a second one.
    if (std::exchange(dragTaken_, false)) return;
    setHighlighted(false);
    emitTouchEvent(TouchEventType::Canceled);
}

void Widget::describeExtra(std::string& line) const {
    // Only states that differ from a new widget's are written, so a plain one adds nothing.
    if (touchEnabled_) line += " touch";
    if (!enabled_) line += " disabled";
}

}  // namespace eng::ui
