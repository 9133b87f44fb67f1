#pragma once
// Base of the screen widgets: a node that can take touches and report clicks.
//
// A touch-enabled widget owns a touch listener registered for itself (so it hears touches
// in its place in the scene graph: in front of its parent, behind its children). It claims
// a touch that begins inside its world bounding box, and inside every enclosing scroll or
// table view, while it is running, visible with all its ancestors, enabled and touch
// enabled; a claimed touch is swallowed unless the swallow flag is off. A click is
// reported once, when a claimed touch ends inside the box and the widget is still
// enabled and running. It holds one touch at a time: others that begin on it while it
// holds one are not its own and go on to the listeners behind. Leaving the scene
// mid-touch cancels the touch for it.
//
// Inside a scroll view a touch that begins on a widget stays the widget's until it has
// moved past the scroll view's drag threshold along a direction the view scrolls: then
// the widget gets a cancel, no click, and the scroll view drags its content.

#include <functional>

#include "engine/core/Node.h"
#include "engine/core/Types.h"

namespace eng {
class Touch;
class TouchListener;
}  // namespace eng

namespace eng::ui {

class ScrollView;

// Axis-aligned box around the node's content rectangle in world coordinates.
Rect worldBoundingBox(const Node* node);

class Widget : public Node {
public:
    enum class TouchEventType { Began, Moved, Ended, Canceled };
    using ClickCallback = std::function<void(Ref*)>;
    using TouchCallback = std::function<void(Ref*, TouchEventType)>;

    Widget();
    static Widget* create() { return eng::create<Widget>(); }
    bool init() override;

    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    // A disabled widget takes no touch and cannot be clicked.
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    // Look only: a widget that is not bright shows its disabled state.
    void setBright(bool bright) { bright_ = bright; }
    bool isBright() const { return bright_; }
    // On by default.
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return swallow_; }
    // True while a claimed touch is held inside the widget.
    bool isHighlighted() const { return highlighted_; }

    // Whether a point in world coordinates hits the widget (box and enclosing views).
    bool hitTest(const Vec2& worldPoint) const;

    // Each replaces the previous listener of its kind; an empty function removes it.
    void addClickEventListener(ClickCallback callback) { onClick_ = std::move(callback); }
    void addTouchEventListener(TouchCallback callback) { onTouchEvent_ = std::move(callback); }
    // Reports a click as a touch would, for code paths without a touch. False (nothing
    // reported) while the widget is disabled.
    bool performClick();

    // True (the default for pictures and texts): the size follows the content. False:
    // the size stays as set.
    void setIgnoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return ignoreContentAdapt_; }

    const char* kindName() const override { return "Widget"; }

protected:
    ~Widget() override;
    // Touch handling, overridden by widgets with their own gestures.
    virtual bool onTouchBegan(Touch* touch);
    virtual void onTouchMoved(Touch* touch);
    virtual void onTouchEnded(Touch* touch);
    virtual void onTouchCancelled(Touch* touch);
    // What a click does; the base reports it to the click listener.
    virtual void onClicked();
    virtual void onHighlightChanged() {}
    // Takes the content's natural size, if the size follows the content.
    virtual void adaptSize() {}

    // Whether the widget may claim a touch at this point now.
    bool acceptsTouchAt(const Vec2& worldPoint) const;
    void setHighlighted(bool highlighted);
    void emitTouchEvent(TouchEventType type);
    void describeExtra(std::string& line) const override;

private:
    void ensureListener();
    // The nearest enclosing scroll view that takes drags over its children.
    ScrollView* enclosingScrollView() const;

    RefPtr<TouchListener> listener_;
    ClickCallback onClick_;
    TouchCallback onTouchEvent_;
    RefPtr<ScrollView> dragParent_;  // the scroll view told about the current touch
    bool dragTaken_ = false;         // the scroll view took the current touch over
    bool touchEnabled_ = false;
    bool enabled_ = true;
    bool bright_ = true;
    bool swallow_ = true;
    bool highlighted_ = false;
    bool ignoreContentAdapt_ = true;
};

}  // namespace eng::ui
