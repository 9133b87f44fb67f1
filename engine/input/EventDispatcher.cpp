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

void visit(const Node* node, std::unordered_map<const Node*, size_t>& order) {
    const auto& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) visit(children[i], order);
    order.emplace(node, order.size());
    for (; i < children.size(); ++i) visit(children[i], order);
}

bool ownerRunning(const EventListener* listener) {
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
    listener->owner_ = owner;
    listeners_.emplace_back(listener);
}

void EventDispatcher::removeListener(EventListener* listener) {
    if (!listener || !listener->isRegistered()) return;
    listener->owner_ = nullptr;
    auto it = std::find(listeners_.begin(), listeners_.end(), listener);
    if (it == listeners_.end()) return;
    // Released after the list is consistent: the release may reach back in here.
    RefPtr<EventListener> removed = std::move(*it);
    listeners_.erase(it);
}

void EventDispatcher::removeListenersForNode(Node* owner) {
    std::vector<RefPtr<EventListener>> removed;
    for (RefPtr<EventListener>& listener : listeners_) {
        if (listener->owner_ != owner) continue;
        listener->owner_ = nullptr;
        removed.push_back(std::move(listener));
    }
    if (removed.empty()) return;
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), RefPtr<EventListener>()), listeners_.end());
}

std::vector<RefPtr<EventListener>> EventDispatcher::frontToBack(EventListener::Type type) const {
    std::vector<RefPtr<EventListener>> chosen;
    Scene* scene = Director::instance().getRunningScene();
    if (!scene) return chosen;
    std::unordered_map<const Node*, size_t> order;
    visit(scene, order);
    for (const RefPtr<EventListener>& listener : listeners_) {
        if (listener->getType() != type || !ownerRunning(listener.get())) continue;
        if (!order.count(listener->getOwner())) continue;
        if (type == EventListener::Type::Touch && !listener->getOwner()->isVisibleInTree()) continue;
        chosen.push_back(listener);
    }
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
    RefPtr<Touch> touch = Touch::create(id, location);
    touches_[id].touch = touch;
    Event event(Event::Type::Touch);
    for (const RefPtr<EventListener>& entry : frontToBack(EventListener::Type::Touch)) {
        auto* listener = static_cast<TouchListener*>(entry.get());
        // Earlier callbacks may have removed, disabled, hidden or taken out this one.
        if (!ownerRunning(listener) || !listener->getOwner()->isVisibleInTree()) continue;
        RefPtr<Node> owner(listener->getOwner());
        // Copies: a callback may replace itself.
        const auto began = listener->onTouchBegan;
        const bool claimed = began && began(touch.get(), &event);
        if (claimed) {
            auto active = touches_.find(id);
            if (active != touches_.end() && active->second.touch == touch) {
                active->second.claimers.emplace_back(listener);
            }
            if (listener->isSwallowTouches()) break;
        }
        if (event.isStopped()) break;
    }
}

void EventDispatcher::touchMoved(int id, const Vec2& location) {
    auto active = touches_.find(id);
    if (active == touches_.end()) {
        log("EventDispatcher::touchMoved: touch %d is not down; ignored", id);
        return;
    }
    RefPtr<Touch> touch = active->second.touch;
    const std::vector<RefPtr<TouchListener>> claimers = active->second.claimers;
    touch->moveTo(location);
    Event event(Event::Type::Touch);
    for (const RefPtr<TouchListener>& listener : claimers) {
        if (!ownerRunning(listener.get())) continue;
        RefPtr<Node> owner(listener->getOwner());
        const auto moved = listener->onTouchMoved;
        if (moved) moved(touch.get(), &event);
        if (event.isStopped()) break;
    }
}

void EventDispatcher::touchEnded(int id, const Vec2& location) { finishTouch(id, location, false); }

void EventDispatcher::touchCancelled(int id, const Vec2& location) { finishTouch(id, location, true); }

void EventDispatcher::finishTouch(int id, const Vec2& location, bool cancelled) {
    auto active = touches_.find(id);
    if (active == touches_.end()) {
        log("EventDispatcher::%s: touch %d is not down; ignored", cancelled ? "touchCancelled" : "touchEnded", id);
        return;
    }
    // The id is free again before the callbacks, which may start a new touch on it.
    ActiveTouch finished = std::move(active->second);
    touches_.erase(active);
    finished.touch->moveTo(location);
    Event event(Event::Type::Touch);
    for (const RefPtr<TouchListener>& listener : finished.claimers) {
        if (!ownerRunning(listener.get())) continue;
        RefPtr<Node> owner(listener->getOwner());
        const auto callback = cancelled ? listener->onTouchCancelled : listener->onTouchEnded;
        if (callback) callback(finished.touch.get(), &event);
        if (event.isStopped()) break;
    }
}

void EventDispatcher::tap(const Vec2& location) {
    int id = 0;
    while (touches_.count(id)) ++id;
    touchBegan(id, location);
    touchEnded(id, location);
}

void EventDispatcher::keyPressed(KeyCode code) { deliverKey(code, true); }

void EventDispatcher::keyReleased(KeyCode code) { deliverKey(code, false); }

void EventDispatcher::deliverKey(KeyCode code, bool pressed) {
    Event event(Event::Type::Keyboard);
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
    std::vector<RefPtr<EventListener>> listeners;
    listeners.swap(listeners_);
    std::map<int, ActiveTouch> touches;
    touches.swap(touches_);
    for (const RefPtr<EventListener>& listener : listeners) listener->owner_ = nullptr;
}

}  // namespace eng
