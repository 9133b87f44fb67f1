#pragma once
// The scene-graph node.
//
// A node owns its children (one reference each). Children are kept sorted by local
// z-order, ties in order of arrival; that order is also the touch order (front-most,
// i.e. last in a depth-first visit, first). A node is "running" between onEnter and
// onExit, that is while it is part of the running scene; only running nodes get
// their scheduled callbacks, actions and touches.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Types.h"

namespace eng {

class Action;
class Scene;

class Node : public Ref {
public:
    Node();
    static Node* create() { return eng::create<Node>(); }
    virtual bool init() { return true; }

    // ---- hierarchy ----
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    // cleanup = true stops the removed node's actions and callbacks (recursively).
    virtual void removeFromParent(bool cleanup = true);
    virtual void removeChild(Node* child, bool cleanup = true);
    virtual void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren(bool cleanup = true);
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    // Depth-first search for a descendant with this name (children before grandchildren
    // of later children: pre-order). Null when none.
    Node* findDescendant(const std::string& name) const;
    // Sorted by (local z-order, arrival).
    const std::vector<Node*>& getChildren() const;
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    // The scene this node belongs to, or null.
    Scene* getScene() const;

    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }
    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZ_; }

    // ---- geometry ----
    virtual void setPosition(const Vec2& p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const;
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }
    virtual void setScale(float s);
    virtual void setScale(float sx, float sy);
    virtual void setScaleX(float sx);
    virtual void setScaleY(float sy);
    // The x scale (the uniform scale when both are equal).
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Degrees, clockwise.
    virtual void setRotation(float degrees);
    float getRotation() const { return rotation_; }
    virtual void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }
    // Visible and every ancestor visible.
    bool isVisibleInTree() const;

    // Rectangle of the content in the parent's coordinates.
    Rect getBoundingBox() const;
    Affine getNodeToParentTransform() const;
    Affine getNodeToWorldTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;

    // ---- colour and opacity; cascading is on by default ----
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return opacity_; }
    // Own opacity times the parent's displayed opacity when the parent cascades.
    uint8_t getDisplayedOpacity() const;
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return color_; }
    Color3B getDisplayedColor() const;
    // Whether this node passes its displayed opacity and colour on to its children.
    void setCascadeOpacityEnabled(bool on) { cascadeOpacity_ = on; }
    void setCascadeColorEnabled(bool on) { cascadeColor_ = on; }

    // ---- lifecycle ----
    virtual void onEnter();
    virtual void onExit();
    bool isRunning() const { return running_; }
    // Stops all actions and scheduled callbacks of this node and its descendants.
    virtual void cleanup();
    // Holds the updates, timers and actions of this node and its descendants (media nodes
    // included, which advance in their updates); paused frames are not counted, so resume()
    // goes on where things stood. A child added to a paused node starts paused. The
    // touches its listeners claimed are cancelled for them, as when it leaves the scene;
    // touches that begin later are not affected.
    void pause();
    void resume();
    bool isPaused() const { return paused_; }

    // ---- scheduling (see Scheduler.h for timing) ----
    // Per-frame update(dt). Idempotent.
    void scheduleUpdate();
    void unscheduleUpdate();
    bool isUpdateScheduled() const;
    virtual void update(float dt);
    // Calls fn every `interval` seconds (0: every frame), `repeat` extra times after the
    // first (-1: for ever), the first call after `delay` (-1: after one interval).
    // Scheduling an existing key again replaces its interval and callback.
    void schedule(std::function<void(float)> fn, float interval, const std::string& key);
    void schedule(std::function<void(float)> fn, float interval, int repeat, float delay,
                  const std::string& key);
    void scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();

    // ---- actions (see Action.h) ----
    Action* runAction(Action* action);
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActions();
    Action* getActionByTag(int tag) const;
    // Actions running on this node itself, not on its children.
    size_t getNumberOfRunningActions() const;

    // A free slot for the owner's bookkeeping; not owned.
    void setUserPointer(void* p) { userPointer_ = p; }
    void* getUserPointer() const { return userPointer_; }

    // Multi-line dump of the subtree: kind, name, tag, position, z-order, visibility.
    std::string describeTree() const;
    // Short kind name shown by describeTree ("Node", "Sprite", ...).
    virtual const char* kindName() const { return "Node"; }

protected:
    ~Node() override;
    // Appends extra fields of a kind to describeTree's line (e.g. a sprite's picture).
    virtual void describeExtra(std::string& line) const;

private:
    // The action manager keeps the count of the node's running actions here: boards ask
    // it of every piece each frame.
    friend class ActionManager;

    // The children, retained, so that callbacks may change the list while it is walked.
    std::vector<RefPtr<Node>> childSnapshot() const;
    void insertChild(Node* child, int z);
    void sortChildren() const;
    void detachChild(Node* child, bool cleanup);
    void describeInto(std::string& out, int depth) const;

    Node* parent_ = nullptr;
    size_t runningActions_ = 0;
    mutable std::vector<Node*> children_;
    mutable bool childrenDirty_ = false;
    unsigned arrival_ = 0;
    static unsigned nextArrival_;

    int tag_ = -1;
    std::string name_;
    int localZ_ = 0;

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    bool visible_ = true;

    uint8_t opacity_ = 255;
    Color3B color_ = Color3B::white();
    bool cascadeOpacity_ = true;
    bool cascadeColor_ = true;

    bool running_ = false;
    bool paused_ = false;
    void* userPointer_ = nullptr;
};

// Tag value of a node that has none.
inline constexpr int kInvalidTag = -1;

}  // namespace eng
