/*
 * Keeps observers in two maps that must change together: a list per name in order of registration,
 * and a count per target of its entries across those lists. Adding and removing edit both, while
 * post() walks a copy of one list. Each observer is shared between list and copy, so its live
 * flag, cleared on removal, tells a running post to skip it. Removed handlers are destroyed last,
 * since their captures may call back in here.
 */
#include "engine/core/NotificationCenter.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Ref.h"

namespace eng {

NotificationCenter& NotificationCenter::instance() {
    // Never destroyed: nodes released late at exit still remove their observers.
    static NotificationCenter* center = new NotificationCenter();
    return *center;
}

void NotificationCenter::reset() {
    NotificationCenter& center = instance();
    // Handlers die after the maps are empty: their captures may reach back in here.
    std::unordered_map<std::string, ObserverList> gone;
    gone.swap(center.byName_);
    center.countOf_.clear();
    for (auto& [name, observers] : gone) {
        // A post still walking its own copy of a list sees the cleared flag and calls none of
        // these.
        for (auto& observer : observers) observer->live = false;
    }
}

void NotificationCenter::add(const void* target, Ref* ref, const std::string& name, Handler handler) {
    if (!handler) {
        log("NotificationCenter::addObserver: empty handler for \"%s\" ignored", name.c_str());
        return;
    }
    ObserverList& observers = byName_[name];
    const bool known = std::any_of(observers.begin(), observers.end(),
                                   [&](const std::shared_ptr<Observer>& o) { return o->target == target; });
    if (known) return;
    observers.push_back(std::make_shared<Observer>(Observer{target, ref, std::move(handler)}));
    ++countOf_[target];
}

void NotificationCenter::remove(const void* target, const std::string& name) {
    auto found = byName_.find(name);
    if (found == byName_.end()) return;
    ObserverList& observers = found->second;
    auto it = std::find_if(observers.begin(), observers.end(),
                           [&](const std::shared_ptr<Observer>& o) { return o->target == target; });
    if (it == observers.end()) return;
    // Held until return, so the handler is destroyed only after both maps are settled.
    std::shared_ptr<Observer> removed = std::move(*it);
    removed->live = false;
    observers.erase(it);
    if (observers.empty()) byName_.erase(found);
    if (--countOf_[target] == 0) countOf_.erase(target);
}

size_t NotificationCenter::removeAll(const void* target) {
    auto counted = countOf_.find(target);
    // The count spares a target without observers the walk over every name below.
    if (counted == countOf_.end()) return 0;
    countOf_.erase(counted);
    std::vector<std::shared_ptr<Observer>> removed;
    for (auto it = byName_.begin(); it != byName_.end();) {
        ObserverList& observers = it->second;
        for (auto& observer : observers) {
            if (observer->target != target) continue;
            observer->live = false;
            // Moving out leaves a null slot, which the erase below strips while the others keep
            // their order.
            removed.push_back(std::move(observer));
        }
        observers.erase(std::remove(observers.begin(), observers.end(), nullptr), observers.end());
        it = observers.empty() ? byName_.erase(it) : std::next(it);
    }
    return removed.size();
}

void NotificationCenter::post(const std::string& name, Ref* object) {
    auto found = byName_.find(name);
    if (found == byName_.end()) return;
    // Copies the pointers, so handlers may add or remove observers without disturbing this loop,
    // and one that removes itself stays alive until its call returns.
    const ObserverList snapshot = found->second;
    RefPtr<Ref> keep(object);
    for (const std::shared_ptr<Observer>& observer : snapshot) {
        if (!observer->live) continue;
        // A destroyed node has removed its observers; one still in its destructor (no
        // reference left) is not called.
        if (observer->ref && observer->ref->referenceCount() == 0) continue;
        RefPtr<Ref> target(observer->ref);
        observer->handler(object);
    }
}

size_t NotificationCenter::observerCount(const std::string& name) const {
    auto found = byName_.find(name);
    return found == byName_.end() ? 0 : found->second.size();
}

}  // namespace eng
