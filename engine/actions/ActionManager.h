#pragma once
// Runs the actions of all nodes, one tick per frame.
//
// Actions tick in the order they were started; one started while the frame counter is
// F first ticks in frame F+1, and only while its node is running and not paused. The manager holds one
// reference to each action until it is done or stopped; it does not own the nodes, but
// retains node and action across each tick, so a tick may stop, start or remove
// anything, including its own node and the node's last reference.

#include <cstdint>
#include <list>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"

namespace eng {

class Action;
class Node;

class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Starts the action on the node. Refused (logged) for a null argument and for an
    // action that is already running.
    void addAction(Action* action, Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    // Unfinished actions of the node itself.
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    size_t getNumberOfRunningActions() const;

    void tick(int64_t frame);
    void clear();

private:
    struct Entry {
        RefPtr<Action> action;
        Node* target;
        int64_t startFrame;
        bool live = true;
    };
    using EntryList = std::list<Entry>;

    // Takes an entry out of the lookups and stops its action. Outside a tick the entry
    // moves to `graveyard`, which the caller destroys last: releasing an action may free
    // objects whose destructors call back into the manager. During a tick it is marked.
    void drop(EntryList::iterator it, EntryList& graveyard);

    EntryList entries_;
    std::unordered_map<const Node*, std::vector<EntryList::iterator>> byTarget_;
    bool ticking_ = false;
    bool deadWhileTicking_ = false;  // entries marked during the tick wait for its sweep
    const Action* current_ = nullptr;  // the action inside step()
};

}  // namespace eng
