/*
 * Keeps the started actions in one list, in start order, and finds them by node through a map of
 * list iterators. Each node also carries a count of its entries, kept in step with the map, so
 * asking about an idle node costs no lookup. Outside a tick a removed entry leaves the list at
 * once. During a tick it is only marked, and the sweep after the walk takes it out, so the walk
 * never stands on an erased element.
 */
#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"

namespace eng {

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() { clear(); }

void ActionManager::addAction(Action* action, Node* target) {
    if (!action || !target) {
        log("ActionManager::addAction: null %s ignored", action ? "node" : "action");
        return;
    }
    // An action stopped from inside its own step() has lost its target while that step is still on
    // the stack, so current_ is checked as well.
    if (action->getTarget() || action == current_) {
        log("ActionManager::addAction: the action is already running; run a clone instead");
        return;
    }
    // The frame stamp makes tick() pass over the entry until a later frame: stamped 7, it is first
    // stepped by tick(8).
    entries_.push_back(Entry{action, target, Director::instance().getFrameCount()});
    byTarget_[target].push_back(std::prev(entries_.end()));
    ++target->runningActions_;
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    if (!action || !action->getTarget()) return;
    auto found = byTarget_.find(action->getTarget());
    if (found == byTarget_.end()) return;
    for (EntryList::iterator it : found->second) {
        if (it->action.get() != action) continue;
        // The graveyard outlives drop(), so the action is released only once list, map and count
        // agree again. The return matters too: drop() has changed the vector this loop walks.
        EntryList graveyard;
        drop(it, graveyard);
        return;
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (!target || target->runningActions_ == 0) return;
    auto found = byTarget_.find(target);
    if (found == byTarget_.end()) return;
    for (EntryList::iterator it : found->second) {
        if (it->action->getTag() != tag) continue;
        EntryList graveyard;
        drop(it, graveyard);
        return;
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    // Every node leaving asks; most have nothing running.
    if (!target || target->runningActions_ == 0) return;
    auto found = byTarget_.find(target);
    if (found == byTarget_.end()) return;
    // Map and count are cleared before any stop, so a nested call for the same node finds nothing
    // left to do. The list iterators stay valid in the local copy.
    std::vector<EntryList::iterator> mine = std::move(found->second);
    byTarget_.erase(found);
    target->runningActions_ = 0;
    EntryList graveyard;
    for (EntryList::iterator it : mine) {
        it->live = false;
        it->action->stop();
        if (ticking_) {
            deadWhileTicking_ = true;
        } else {
            graveyard.splice(graveyard.end(), entries_, it);
        }
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (!target || target->runningActions_ == 0) return nullptr;
    auto found = byTarget_.find(target);
    if (found == byTarget_.end()) return nullptr;
    for (EntryList::iterator it : found->second) {
        if (it->action->getTag() == tag) return it->action.get();
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    return target ? target->runningActions_ : 0;
}

// Counts through the map, because the list may still hold entries marked dead during a tick.
size_t ActionManager::getNumberOfRunningActions() const {
    size_t n = 0;
    for (const auto& [target, mine] : byTarget_) n += mine.size();
    return n;
}

void ActionManager::drop(EntryList::iterator it, EntryList& graveyard) {
    it->live = false;
    auto found = byTarget_.find(it->target);
    if (found != byTarget_.end()) {
        auto& mine = found->second;
        mine.erase(std::find(mine.begin(), mine.end(), it));
        --it->target->runningActions_;
        if (mine.empty()) byTarget_.erase(found);
    }
    it->action->stop();
    if (ticking_) {
        deadWhileTicking_ = true;
    } else {
        graveyard.splice(graveyard.end(), entries_, it);
    }
}

void ActionManager::tick(int64_t frame) {
    ticking_ = true;
    // Entries appended during the walk carry this frame as their start and are skipped.
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        // Tested afresh for each entry, so an action that pauses its node holds back the node's
        // later entries in the same frame. The live test comes first: the target of a dead entry
        // may already be freed.
        if (!it->live || it->startFrame >= frame || !it->target->isRunning() || it->target->isPaused()) continue;
        RefPtr<Node> keepNode(it->target);
        RefPtr<Action> keep = it->action;
        current_ = keep.get();
        keep->step();
        current_ = nullptr;
        // The step may have removed its own entry; a second drop() would search the lookups for an
        // iterator that is no longer there.
        if (it->live && keep->isDone()) {
            EntryList unused;  // nothing is moved while ticking
            drop(it, unused);
        }
    }
    ticking_ = false;
    if (!deadWhileTicking_) return;
    deadWhileTicking_ = false;

    EntryList graveyard;
    for (auto it = entries_.begin(); it != entries_.end();) {
        // Taken before the splice, after which the iterator would walk on inside the graveyard.
        auto next = std::next(it);
        if (!it->live) graveyard.splice(graveyard.end(), entries_, it);
        it = next;
    }
}

void ActionManager::clear() {
    std::unordered_map<const Node*, std::vector<EntryList::iterator>> lookups;
    // Both containers are emptied into locals first, so a stop or destructor that calls back meets
    // an empty manager.
    lookups.swap(byTarget_);
    EntryList graveyard;
    graveyard.swap(entries_);
    // Every target of a live entry is alive: a node takes its actions with it when it goes.
    // The counts go first, so a node freed by a stop below finds nothing left to remove.
    for (Entry& entry : graveyard) {
        if (entry.live) entry.target->runningActions_ = 0;
    }
    for (Entry& entry : graveyard) {
        if (entry.live) entry.action->stop();
    }
    ticking_ = false;
    deadWhileTicking_ = false;
    current_ = nullptr;
}

}  // namespace eng
