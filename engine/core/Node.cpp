/*
 * Keeps the tree of nodes and derives transforms, displayed colour and traversal order from it on
 * demand. Attaching and detaching go through addChild and detachChild, which keep the reference
 * count, the parent pointer and the running state in step. Enter, exit, pause and cleanup travel
 * down the tree over retained snapshots, because overrides may change the children meanwhile.
 * Timers, actions and touch listeners live in the Director's services, keyed by node, and the
 * methods here forward to them.
 */
#include "engine/core/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/core/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/core/Log.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"

namespace eng {

// One counter for all parents; only the relative order among siblings matters.
unsigned Node::nextArrival_ = 0;

Node::Node() = default;

Node::~Node() {
    // Safety net for nodes dropped without a cleanup: nothing may call into a dead node.
    Director& director = Director::instance();
    director.getActionManager().removeAllActionsFromTarget(this);
    director.getScheduler().unscheduleAll(this);
    director.getEventDispatcher().removeListenersForNode(this);
    NotificationCenter::instance().removeAllObservers(this);
    std::vector<Node*> children;
    // The list is emptied before any child is released, so code run by a child's destruction does
    // not find half-released siblings here.
    children.swap(children_);
    for (Node* child : children) {
        // A child that someone else still retains outlives this node and must not keep a pointer
        // to it.
        child->parent_ = nullptr;
        child->release();
    }
}

// ---- hierarchy ----

void Node::addChild(Node* child) {
    if (child) addChild(child, child->localZ_);
    else log("Node::addChild: null child ignored");
}

void Node::addChild(Node* child, int localZOrder) {
    if (!child) {
        log("Node::addChild: null child ignored");
        return;
    }
    if (child->parent_) {
        log("Node::addChild: %s \"%s\" already has a parent; ignored", child->kindName(), child->name_.c_str());
        return;
    }
    // The walk starts at this node, so adding a node to itself is refused as well as adding an
    // ancestor. Either would make a cycle, and the loops that climb parent_ would not end.
    for (const Node* n = this; n; n = n->parent_) {
        if (n == child) {
            log("Node::addChild: a node cannot be added below itself; ignored");
            return;
        }
    }
    // This reference belongs to the parent; detachChild or the destructor gives it back.
    child->retain();
    child->parent_ = this;
    insertChild(child, localZOrder);
    // Pausing comes before onEnter, so the child is already held when its entry code runs. A child
    // added to a parent that is not running enters later, with the parent.
    if (paused_) child->pause();
    if (running_ && !child->running_) child->onEnter();
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    // Set first so that onEnter already sees the tag. It stays changed even if the add is then
    // refused.
    if (child) child->tag_ = tag;
    addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (child) child->name_ = name;
    addChild(child, localZOrder);
}

// Does the list work alone, with no checks, retain or lifecycle calls; addChild has done the
// checks and the retain by then. The new child goes to the end and is sorted into place at the
// next getChildren.
void Node::insertChild(Node* child, int z) {
    child->localZ_ = z;
    child->arrival_ = nextArrival_++;
    children_.push_back(child);
    childrenDirty_ = true;
}

void Node::removeFromParent(bool cleanup) {
    // The parent may hold the last reference, so this node can be gone when the call returns.
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) {
        log("Node::removeChild: null child ignored");
        return;
    }
    if (child->parent_ != this) {
        log("Node::removeChild: %s \"%s\" is not a child of this node; ignored", child->kindName(),
            child->name_.c_str());
        return;
    }
    detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    // Goes straight to detachChild, so an override of removeChild is not called for removals by
    // tag, by name or of all children.
    if (Node* child = getChildByTag(tag)) detachChild(child, cleanup);
    else log("Node::removeChildByTag: no child with tag %d", tag);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name)) detachChild(child, cleanup);
    else log("Node::removeChildByName: no child named \"%s\"", name.c_str());
}

void Node::removeAllChildren(bool cleanup) {
    for (const RefPtr<Node>& child : childSnapshot()) {
        // Callbacks of one child may already have removed or moved another. Children added during
        // the loop are not in the snapshot and stay.
        if (child->parent_ == this) detachChild(child.get(), cleanup);
    }
}

// The order is exit, cleanup, unlink: overrides of onExit and cleanup still see their parent. With
// cleanup false the node's actions and timers stay registered, so it can be added again and go on.
void Node::detachChild(Node* child, bool cleanup) {
    // Keeps the child alive to the end of this function, even if a callback or the release below
    // drops the last other reference.
    RefPtr<Node> keep(child);
    if (child->running_) child->onExit();
    if (cleanup) child->cleanup();
    // An override of onExit or cleanup may have taken the child away already.
    if (child->parent_ != this) return;
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    // Erasing keeps the order of the rest, so no new sort is needed.
    children_.erase(it);
    child->parent_ = nullptr;
    child->release();
}

std::vector<RefPtr<Node>> Node::childSnapshot() const {
    // Taken in sorted order, so lifecycle calls reach the children by z-order.
    const auto& sorted = getChildren();
    return std::vector<RefPtr<Node>>(sorted.begin(), sorted.end());
}

// Siblings may share a tag; the first in sorted order wins, which is the one with the lowest z.
// Names work the same way.
Node* Node::getChildByTag(int tag) const {
    for (Node* child : getChildren()) {
        if (child->tag_ == tag) return child;
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : getChildren()) {
        if (child->name_ == name) return child;
    }
    return nullptr;
}

Node* Node::findDescendant(const std::string& name) const {
    for (Node* child : getChildren()) {
        if (child->name_ == name) return child;
        if (Node* found = child->findDescendant(name)) return found;
    }
    return nullptr;
}

const std::vector<Node*>& Node::getChildren() const {
    // Sorting is put off until someone reads the list, so adding many children costs one sort. The
    // reference is to the live list: adding or removing children while walking it invalidates the
    // iterators.
    sortChildren();
    return children_;
}

void Node::sortChildren() const {
    if (!childrenDirty_) return;
    std::sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        // Arrival breaks ties because std::sort is not stable. Children with z 0, 1, 0 and
        // arrivals 5, 6, 7 end up as 5, 7, 6.
        return a->localZ_ != b->localZ_ ? a->localZ_ < b->localZ_ : a->arrival_ < b->arrival_;
    });
    childrenDirty_ = false;
}

Scene* Node::getScene() const {
    const Node* root = this;
    while (root->parent_) root = root->parent_;
    // Null when the topmost ancestor is not a Scene, as in a detached subtree. A scene returns
    // itself.
    return dynamic_cast<Scene*>(const_cast<Node*>(root));
}

void Node::setLocalZOrder(int z) {
    if (z == localZ_) return;
    localZ_ = z;
    // The arrival number is kept, so a node that returns to its old z also returns to its old
    // place among equals.
    if (parent_) parent_->childrenDirty_ = true;
}

// ---- geometry ----

void Node::setPosition(const Vec2& p) { position_ = p; }

void Node::setAnchorPoint(const Vec2& anchor) { anchor_ = anchor; }

Vec2 Node::getAnchorPointInPoints() const {
    // The anchor is a fraction of the size: (0.5, 0.5) on 100 x 40 gives (50, 20).
    return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
}

void Node::setContentSize(const Size& size) { contentSize_ = size; }

void Node::setScale(float s) {
    scaleX_ = s;
    scaleY_ = s;
}

void Node::setScale(float sx, float sy) {
    scaleX_ = sx;
    scaleY_ = sy;
}

void Node::setScaleX(float sx) { scaleX_ = sx; }

void Node::setScaleY(float sy) { scaleY_ = sy; }

void Node::setRotation(float degrees) { rotation_ = degrees; }

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->parent_) {
        if (!n->visible_) return false;
    }
    return true;
}

Affine Node::getNodeToParentTransform() const {
    // T(position) * R(clockwise) * S(scale) * T(-anchor in points)
    const double radians = static_cast<double>(rotation_) * std::numbers::pi / 180.0;
    const float c = static_cast<float>(std::cos(radians));
    const float s = static_cast<float>(std::sin(radians));
    Affine m;
    m.a = c * scaleX_;
    // The minus sign sits here because positive angles turn clockwise with y pointing up: at 90
    // degrees and scale 1 the point (1, 0) goes to (0, -1).
    m.b = -s * scaleX_;
    m.c = s * scaleY_;
    m.d = c * scaleY_;
    const Vec2 anchor = getAnchorPointInPoints();
    // The translation is chosen so that the anchor point lands exactly on position_, whatever the
    // rotation and scale.
    m.tx = position_.x - (m.a * anchor.x + m.c * anchor.y);
    m.ty = position_.y - (m.b * anchor.x + m.d * anchor.y);
    return m;
}

Affine Node::getNodeToWorldTransform() const {
    Affine m = getNodeToParentTransform();
    // Each parent multiplies from the left, so a point passes through the innermost transform
    // first. Nothing is cached; the cost grows with the depth.
    for (const Node* p = parent_; p; p = p->parent_) m = p->getNodeToParentTransform() * m;
    return m;
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getNodeToWorldTransform().inverse().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().apply(Rect(Vec2(), contentSize_));
}

// ---- colour and opacity ----

void Node::setOpacity(uint8_t opacity) { opacity_ = opacity; }

uint8_t Node::getDisplayedOpacity() const {
    // The recursion stops at the first ancestor that does not cascade, so that one and those above
    // it have no effect.
    if (!parent_ || !parent_->cascadeOpacity_) return opacity_;
    // Integer arithmetic that rounds down: 128 under a parent at 128 gives 16384 / 255 = 64.
    return static_cast<uint8_t>(opacity_ * parent_->getDisplayedOpacity() / 255);
}

void Node::setColor(const Color3B& color) { color_ = color; }

Color3B Node::getDisplayedColor() const {
    if (!parent_ || !parent_->cascadeColor_) return color_;
    const Color3B p = parent_->getDisplayedColor();
    // Each channel is scaled on its own: 200 under a parent's 100 gives 78.
    return {static_cast<uint8_t>(color_.r * p.r / 255), static_cast<uint8_t>(color_.g * p.g / 255),
            static_cast<uint8_t>(color_.b * p.b / 255)};
}

// ---- lifecycle ----

void Node::onEnter() {
    // Set before the children are visited, so that a child added by one of their callbacks is
    // entered by addChild itself. The check below skips children that are already running.
    running_ = true;
    for (const RefPtr<Node>& child : childSnapshot()) {
        if (child->parent_ == this && !child->running_) child->onEnter();
    }
}

void Node::onExit() {
    // Touches held by this node's listeners would otherwise never end for them.
    Director::instance().getEventDispatcher().cancelClaimsOf(this);
    for (const RefPtr<Node>& child : childSnapshot()) {
        // Children leave before this node stops counting as running.
        if (child->parent_ == this && child->running_) child->onExit();
    }
    running_ = false;
}

// Does not touch the running state or the tree, and works on a node outside the scene too.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    for (const RefPtr<Node>& child : childSnapshot()) {
        if (child->parent_ == this) child->cleanup();
    }
}

// Works by marking the whole subtree, so the flag of a node can be read without climbing to its
// ancestors.
void Node::pause() {
    paused_ = true;
    // A finger already down would otherwise go on acting on a node that stands still.
    Director::instance().getEventDispatcher().cancelClaimsOf(this);
    for (const RefPtr<Node>& child : childSnapshot()) {
        if (child->parent_ == this) child->pause();
    }
}

void Node::resume() {
    paused_ = false;
    // Pauses are not counted: one resume also frees a descendant that was paused on its own. The
    // live list will do here, because the walk only clears flags and calls no overridable code.
    for (Node* child : children_) child->resume();
}

// ---- scheduling ----

void Node::scheduleUpdate() { Director::instance().getScheduler().scheduleUpdate(this); }

void Node::unscheduleUpdate() { Director::instance().getScheduler().unscheduleUpdate(this); }

bool Node::isUpdateScheduled() const { return Director::instance().getScheduler().isUpdateScheduled(this); }

void Node::update(float) {}

void Node::schedule(std::function<void(float)> fn, float interval, const std::string& key) {
    // A delay of -1 makes the first call wait one full interval.
    schedule(std::move(fn), interval, Scheduler::kForever, -1, key);
}

void Node::schedule(std::function<void(float)> fn, float interval, int repeat, float delay,
                    const std::string& key) {
    Director::instance().getScheduler().schedule(this, std::move(fn), interval, repeat, delay, key);
}

void Node::scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key) {
    // Interval 0 and repeat 0 leave just the single call after the delay.
    schedule(std::move(fn), 0, 0, delay, key);
}

void Node::unschedule(const std::string& key) { Director::instance().getScheduler().unschedule(this, key); }

bool Node::isScheduled(const std::string& key) const {
    return Director::instance().getScheduler().isScheduled(this, key);
}

void Node::unscheduleAllCallbacks() { Director::instance().getScheduler().unscheduleAll(this); }

// ---- actions ----

Action* Node::runAction(Action* action) {
    if (!action) {
        log("Node::runAction: null action ignored");
        return nullptr;
    }
    Director::instance().getActionManager().addAction(action, this);
    return action;
}

void Node::stopAction(Action* action) {
    // An action that runs on another node is left alone, as is null.
    if (action && action->getTarget() == this) Director::instance().getActionManager().removeAction(action);
}

void Node::stopActionByTag(int tag) { Director::instance().getActionManager().removeActionByTag(tag, this); }

void Node::stopAllActions() { Director::instance().getActionManager().removeAllActionsFromTarget(this); }

Action* Node::getActionByTag(int tag) const {
    return Director::instance().getActionManager().getActionByTag(tag, this);
}

// Reads a count kept by the action manager, so asking is cheap and needs no search.
size_t Node::getNumberOfRunningActions() const { return runningActions_; }

// ---- description ----

std::string Node::describeTree() const {
    std::string out;
    describeInto(out, 0);
    return out;
}

void Node::describeExtra(std::string&) const {}

void Node::describeInto(std::string& out, int depth) const {
    std::string line(static_cast<size_t>(depth) * 2, ' ');
    line += kindName();
    line += formatText(" name=\"%s\" tag=%d pos=(%g,%g) z=%d", name_.c_str(), tag_, static_cast<double>(position_.x),
                       static_cast<double>(position_.y), localZ_);
    if (!visible_) line += " hidden";
    // A kind's extra fields come after the common ones and before the line break, so an override
    // should append no newline.
    describeExtra(line);
    out += line;
    out += '\n';
    // Each level indents by two spaces, so a grandchild of the starting node gets four. Children
    // follow in z-order, hidden ones included.
    for (const Node* child : getChildren()) child->describeInto(out, depth + 1);
}

}  // namespace eng
