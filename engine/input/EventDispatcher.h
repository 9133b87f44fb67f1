#pragma once
// Delivers injected touches and keys to listeners, front-most owner first.
//
// Order: the reverse of a depth-first visit of the running scene in which children
// with z < 0 come before their parent and children with z >= 0 after it (each group
// by z, then arrival); listeners of one owner in the order they were added. Only
// listeners that are enabled and whose owner is running take part; for touches the
// owner must also be visible with all its ancestors. Listeners added during a delivery
// wait for the next event; removed ones, and ones whose owner left, get nothing more.
// Owner and listener are retained across each callback.
//
// Observe-only touch listeners see each touch begin first, then the others in order.
// When a node leaves the scene or is paused, the touches its listeners claimed are
// cancelled for them at once (those that claim and leave inside their own onTouchBegan
// included).
//
// Events are delivered at once, between frames.

#include <map>
#include <memory>
#include <vector>

#include "engine/input/EventListener.h"
#include "engine/input/KeyboardListener.h"
#include "engine/core/Ref.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchListener.h"
#include "engine/core/Types.h"

namespace eng {

class Node;

class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // Retains the listener. Refused (logged) for null arguments and for a listener that
    // is already registered.
    void addListener(EventListener* listener, Node* owner);
    void removeListener(EventListener* listener);
    void removeListenersForNode(Node* owner);
    size_t getListenerCount() const { return listeners_.size(); }

    // Whether the listener holds a claim on a touch that is down.
    bool holdsTouch(const TouchListener* listener) const;
    // Called by a node as it leaves the scene or is paused: its listeners' claims are cancelled.
    void cancelClaimsOf(Node* owner);

    // ---- injection ----
    void touchBegan(int id, const Vec2& location);
    void touchMoved(int id, const Vec2& location);
    void touchEnded(int id, const Vec2& location);
    void touchCancelled(int id, const Vec2& location);
    // A touch that begins and ends at the same point, on a free id.
    void tap(const Vec2& location);
    void keyPressed(KeyCode code);
    void keyReleased(KeyCode code);

    // Forgets every listener and touch.
    void clear();

private:
    struct ActiveTouch {
        RefPtr<Touch> touch;
        // In the order they claimed; a slot is emptied when its claim is cancelled.
        std::vector<RefPtr<TouchListener>> claimers;
    };
    enum class Phase { Moved, Ended, Cancelled };

    // Listeners of a type that may take part now, front-most first.
    std::vector<RefPtr<EventListener>> frontToBack(EventListener::Type type) const;
    void deliver(ActiveTouch& active, Phase phase);
    void finishTouch(int id, const Vec2& location, bool cancelled);
    void deliverKey(KeyCode code, bool pressed);

    std::vector<RefPtr<EventListener>> listeners_;  // in the order added
    std::map<int, std::shared_ptr<ActiveTouch>> touches_;
    // Touches whose end is being told: their id is free, their claims still cancellable.
    std::vector<std::shared_ptr<ActiveTouch>> ending_;
};

}  // namespace eng
