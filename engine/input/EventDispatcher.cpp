/*
 * Turns injected touches and keys into listener callbacks. A beginning touch or a key takes a
 * retained snapshot of the eligible listeners in front-to-back order, and each is checked again
 * just before its callback, as earlier callbacks may have changed things. Listeners that claim a
 * touch are recorded with it, and its later moves and its end go straight to them without a new
 * sort. Touch state is held by shared pointers, so a callback may end the touch or clear the
 * dispatcher while a delivery still uses it. A touch must begin before it can move or end; unknown
 * ids are logged and ignored.
 */
#include "engine/input/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/Director.h"
#include "engine/input/Event.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"

namespace eng {
namespace {

// The largest size_t, a number the walk does not reach, marks owners it has not met.
constexpr size_t kNotDrawn = static_cast<size_t>(-1);

// Numbers the nodes in draw order; only the ones asked about (the keys of `order`) keep
// their number.
void visit(const Node* node, std::unordered_map<const Node*, size_t>& order, size_t& next) {
    const auto& children = node->getChildren();
    // Relies on the children being sorted by z: the first loop stops at the first z >= 0 and the
    // last loop takes the rest. A parent with children at z -1 and z 0 gives them 0 and 2 and
    // takes 1 itself.
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) visit(children[i], order, next);
    if (auto it = order.find(node); it != order.end()) it->second = next;
    ++next;
    for (; i < children.size(); ++i) visit(children[i], order, next);
}

bool ownerRunning(const EventListener* listener) {
    // The registration test must come first, because an unregistered listener has a null owner.
    return listener->isRegistered() && listener->isEnabled() && listener->getOwner()->isRunning();
}

}  // namespace

EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher() { clear(); }

void EventDispatcher::addListener(EventListener* listener, Node* owner) {
    if (!listener || !owner) {
        log("EventDispatcher::addListener: null %s ignored", listener ? "owner" : "listener");
        return;
    }
    if (listener->isRegistered()) {
        log("EventDispatcher::addListener: the listener is already registered; ignored");
        return;
    }
    // A non-null owner is what marks a listener as registered.
    listener->owner_ = owner;
    listeners_.emplace_back(listener);
}

void EventDispatcher::removeListener(EventListener* listener) {
    if (!listener || !listener->isRegistered()) return;
    // Cleared before the erase, so a delivery that holds this listener in its snapshot skips it
    // from now on.
    listener->owner_ = nullptr;
    auto it = std::find(listeners_.begin(), listeners_.end(), listener);
    if (it == listeners_.end()) return;
    // Released after the list is consistent: the release may reach back in here.
    RefPtr<EventListener> removed = std::move(*it);
    listeners_.erase(it);
}

void EventDispatcher::removeListenersForNode(Node* owner) {
    // Holds the references until the list has been compacted, so that releases happen on return,
    // when the list is consistent again.
    std::vector<RefPtr<EventListener>> removed;
    for (RefPtr<EventListener>& listener : listeners_) {
        if (listener->owner_ != owner) continue;
        listener->owner_ = nullptr;
        removed.push_back(std::move(listener));
    }
    if (removed.empty()) return;
    // The moved-out slots are null and are dropped together. The others keep their order, which
    // decides between listeners of one owner.
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), RefPtr<EventListener>()), listeners_.end());
}

std::vector<RefPtr<EventListener>> EventDispatcher::frontToBack(EventListener::Type type) const {
    std::vector<RefPtr<EventListener>> chosen;
    Scene* scene = Director::instance().getRunningScene();
    if (!scene) return chosen;
    // The owners in question become the keys first, then one walk of the scene numbers them, so
    // the tree is not searched once per listener.
    std::unordered_map<const Node*, size_t> order;
    for (const RefPtr<EventListener>& listener : listeners_) {
        if (listener->getType() == type && ownerRunning(listener.get())) order.emplace(listener->getOwner(), kNotDrawn);
    }
    size_t next = 0;
    visit(scene, order, next);
    for (const RefPtr<EventListener>& listener : listeners_) {
        if (listener->getType() != type || !ownerRunning(listener.get())) continue;
        if (order.at(listener->getOwner()) == kNotDrawn) continue;  // not on the running scene
        // Visibility matters only to touch listeners that may claim; keyboard listeners and
        // observers pass without it.
        if (type == EventListener::Type::Touch && !static_cast<const TouchListener*>(listener.get())->isObserveOnly() &&
            !listener->getOwner()->isVisibleInTree()) {
            continue;
        }
        chosen.push_back(listener);
    }
    // The highest number was drawn last and so lies in front. Equal numbers mean the same owner,
    // and the stable sort keeps those in the order added.
    std::stable_sort(chosen.begin(), chosen.end(), [&](const RefPtr<EventListener>& a, const RefPtr<EventListener>& b) {
        return order.at(a->getOwner()) > order.at(b->getOwner());
    });
    return chosen;
}

void EventDispatcher::touchBegan(int id, const Vec2& location) {
    if (touches_.count(id)) {
        log("EventDispatcher::touchBegan: touch %d is already down; ignored", id);
        return;
    }
    auto active = std::make_shared<ActiveTouch>();
    active->touch = Touch::create(id, location);
    // Recorded before any callback runs, so a callback can already move or end this touch by its
    // id.
    touches_[id] = active;
    Touch* touch = active->touch.get();
    const std::vector<RefPtr<EventListener>> listeners = frontToBack(EventListener::Type::Touch);
    for (const RefPtr<EventListener>& entry : listeners) {
        auto* observer = static_cast<TouchListener*>(entry.get());
        if (!observer->isObserveOnly() || !ownerRunning(observer)) continue;
        RefPtr<Node> owner(observer->getOwner());
        // A new event for each observer: stopping it affects neither the other observers nor the
        // claiming pass below.
        Event seen(Event::Type::Touch);
        if (const auto began = observer->onTouchBegan) began(touch, &seen);
    }
    Event event(Event::Type::Touch);
    for (const RefPtr<EventListener>& entry : listeners) {
        auto* listener = static_cast<TouchListener*>(entry.get());
        // Earlier callbacks may have removed, disabled, hidden or taken out this one.
        if (listener->isObserveOnly() || !ownerRunning(listener) || !listener->getOwner()->isVisibleInTree()) continue;
        RefPtr<Node> owner(listener->getOwner());
        // Copies: a callback may replace itself.
        const auto began = listener->onTouchBegan;
        const bool claimed = began && began(touch, &event);
        if (claimed) {
            if (!owner->isRunning()) {
                // It left inside its own callback, before the claim was recorded.
                Event cancel(Event::Type::Touch);
                if (const auto cancelled = listener->onTouchCancelled) cancelled(touch, &cancel);
            } else if (auto current = touches_.find(id); current != touches_.end() && current->second == active) {
                // Recorded only if this very touch is still down. The callback may have ended it
                // and begun another on the same id, which the pointer comparison tells apart.
                active->claimers.emplace_back(listener);
            }
            if (listener->isSwallowTouches()) break;
        }
        // Checked after the claim is recorded, so a listener can claim without swallowing and
        // still stop the event.
        if (event.isStopped()) break;
    }
}

void EventDispatcher::deliver(ActiveTouch& active, Phase phase) {
    // One event serves all claimers, so stopping it ends this delivery for those after it.
    Event event(Event::Type::Touch);
    // By index: claims cancelled during the delivery empty their slots. An end or a cancel
    // empties the slot before it is told, so that a listener that hears it (and pauses or
    // removes its own node meanwhile) is not cancelled on top.
    for (size_t i = 0; i < active.claimers.size(); ++i) {
        const RefPtr<TouchListener> listener =
            phase == Phase::Moved ? active.claimers[i] : std::move(active.claimers[i]);
        // The slot is null once its claim was cancelled. During a move, a listener that is merely
        // disabled keeps its claim and hears later moves when enabled again.
        if (!listener || !ownerRunning(listener.get())) continue;
        RefPtr<Node> owner(listener->getOwner());
        const auto callback = phase == Phase::Moved   ? listener->onTouchMoved
                              : phase == Phase::Ended ? listener->onTouchEnded
                                                      : listener->onTouchCancelled;
        if (callback) callback(active.touch.get(), &event);
        if (event.isStopped()) break;
    }
}

void EventDispatcher::touchMoved(int id, const Vec2& location) {
    auto found = touches_.find(id);
    if (found == touches_.end()) {
        log("EventDispatcher::touchMoved: touch %d is not down; ignored", id);
        return;
    }
    // A copy of the pointer, because a callback may end the touch and erase the map entry.
    const std::shared_ptr<ActiveTouch> active = found->second;
    active->touch->moveTo(location);
    deliver(*active, Phase::Moved);
}

void EventDispatcher::touchEnded(int id, const Vec2& location) { finishTouch(id, location, false); }

void EventDispatcher::touchCancelled(int id, const Vec2& location) { finishTouch(id, location, true); }

void EventDispatcher::finishTouch(int id, const Vec2& location, bool cancelled) {
    auto found = touches_.find(id);
    if (found == touches_.end()) {
        log("EventDispatcher::%s: touch %d is not down; ignored", cancelled ? "touchCancelled" : "touchEnded", id);
        return;
    }
    // The id is free again before the callbacks, which may start a new touch on it.
    const std::shared_ptr<ActiveTouch> finished = std::move(found->second);
    touches_.erase(found);
    finished->touch->moveTo(location);
    // Keeps the touch within reach of cancelClaimsOf(), so that claimers not yet told of the end
    // can still be cancelled.
    ending_.push_back(finished);
    deliver(*finished, cancelled ? Phase::Cancelled : Phase::Ended);
    // A reset inside a callback may have cleared the list already.
    if (auto it = std::find(ending_.begin(), ending_.end(), finished); it != ending_.end()) ending_.erase(it);
}

bool EventDispatcher::holdsTouch(const TouchListener* listener) const {
    // Touches whose end is being delivered have already left this map and do not count.
    for (const auto& [id, active] : touches_) {
        for (const RefPtr<TouchListener>& claimer : active->claimers) {
            if (claimer.get() == listener) return true;
        }
    }
    return false;
}

void EventDispatcher::cancelClaimsOf(Node* owner) {
    // Claims are gathered first and told afterwards, since the callbacks may change the maps and
    // vectors walked here.
    std::vector<std::pair<RefPtr<Touch>, RefPtr<TouchListener>>> cancelled;
    auto take = [&](ActiveTouch& active) {
        for (RefPtr<TouchListener>& claimer : active.claimers) {
            // Moving the claimer out empties its slot, so a delivery in progress passes over it.
            if (claimer && claimer->getOwner() == owner) cancelled.emplace_back(active.touch, std::move(claimer));
        }
    };
    for (auto& [id, active] : touches_) take(*active);
    for (const std::shared_ptr<ActiveTouch>& active : ending_) take(*active);
    if (cancelled.empty()) return;
    // A callback may drop the last other reference to the owner.
    RefPtr<Node> keep(owner);
    for (const auto& [touch, listener] : cancelled) {
        // Whether the owner runs is not asked: it is leaving or pausing, and its listeners must
        // still hear the cancel.
        if (!listener->isRegistered() || !listener->isEnabled()) continue;
        Event event(Event::Type::Touch);
        if (const auto callback = listener->onTouchCancelled) callback(touch.get(), &event);
    }
}

void EventDispatcher::tap(const Vec2& location) {
    // Takes the lowest free id: with 0 and 1 down, the tap uses 2.
    int id = 0;
    while (touches_.count(id)) ++id;
    touchBegan(id, location);
    touchEnded(id, location);
}

void EventDispatcher::keyPressed(KeyCode code) { deliverKey(code, true); }

void EventDispatcher::keyReleased(KeyCode code) { deliverKey(code, false); }

void EventDispatcher::deliverKey(KeyCode code, bool pressed) {
    Event event(Event::Type::Keyboard);
    // Keys have no claims: a press and its release each build their own list, so a listener may
    // hear one without the other.
    for (const RefPtr<EventListener>& entry : frontToBack(EventListener::Type::Keyboard)) {
        auto* listener = static_cast<KeyboardListener*>(entry.get());
        if (!ownerRunning(listener)) continue;
        RefPtr<Node> owner(listener->getOwner());
        const auto callback = pressed ? listener->onKeyPressed : listener->onKeyReleased;
        if (callback) callback(code, &event);
        if (event.isStopped()) break;
    }
}

void EventDispatcher::clear() {
    // The members are emptied before anything is released, so a release that reaches back in here
    // finds empty lists. No cancel callbacks are made.
    std::vector<RefPtr<EventListener>> listeners;
    listeners.swap(listeners_);
    std::map<int, std::shared_ptr<ActiveTouch>> touches;
    touches.swap(touches_);
    ending_.clear();
    // Deliveries still holding these listeners now see them as unregistered and skip them.
    for (const RefPtr<EventListener>& listener : listeners) listener->owner_ = nullptr;
}

}  // namespace eng
