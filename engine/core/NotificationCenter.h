#pragma once
// Named notifications, delivered synchronously.
//
// post() calls every observer of the name in the order they registered, on the list
// as it stood when the post began: an observer removed during the post before its
// turn is not called, one added during the post waits for the next. A target observes
// a name at most once. Nodes remove their observers when destroyed.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

class Ref;

class NotificationCenter {
public:
    using Handler = std::function<void(Ref* object)>;

    static NotificationCenter& instance();
    // Forgets every observer.
    static void reset();

    // A second add for the same target and name is ignored.
    void addObserver(const void* target, const std::string& name, Handler handler);
    template <class T>
    void addObserver(T* target, const std::string& name, void (T::*method)(Ref*)) {
        addObserver(static_cast<const void*>(target), name,
                    [target, method](Ref* object) { (target->*method)(object); });
    }
    void removeObserver(const void* target, const std::string& name);
    // Returns the number removed.
    size_t removeAllObservers(const void* target);
    // The object, if any, is retained during the post.
    void post(const std::string& name, Ref* object = nullptr);
    size_t observerCount(const std::string& name) const;

    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

private:
    NotificationCenter() = default;

    struct Observer {
        const void* target;
        Handler handler;
        bool live = true;
    };
    using ObserverList = std::vector<std::shared_ptr<Observer>>;

    std::unordered_map<std::string, ObserverList> byName_;
    std::unordered_map<const void*, size_t> countOf_;  // observations per target
};

}  // namespace eng
