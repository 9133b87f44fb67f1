#pragma once
// Named notifications, delivered synchronously.
//
// post() calls every observer of the name in the order they registered, on the list
// as it stood when the post began: an observer removed during the post before its
// turn is not called, one added during the post waits for the next. A target observes
// a name at most once.
//
// A target derived from Ref is known by its Ref base, whatever the class it is given
// as, so a class whose Ref base is not its first one is still found when that base
// removes it; it is retained while each of its handlers runs, so a handler may remove
// its node and drop the last reference. Nodes remove their observers when destroyed;
// other Ref targets remove theirs before they go.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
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
    template <class T>
    void addObserver(T* target, const std::string& name, Handler handler) {
        add(keyOf(target), refOf(target), name, std::move(handler));
    }
    template <class T>
    void addObserver(T* target, const std::string& name, void (T::*method)(Ref*)) {
        addObserver(target, name, Handler([target, method](Ref* object) { (target->*method)(object); }));
    }
    template <class T>
    void removeObserver(T* target, const std::string& name) {
        remove(keyOf(target), name);
    }
    // Returns the number removed.
    template <class T>
    size_t removeAllObservers(T* target) {
        return removeAll(keyOf(target));
    }
    // The object, if any, is retained during the post.
    void post(const std::string& name, Ref* object = nullptr);
    size_t observerCount(const std::string& name) const;

    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

private:
    NotificationCenter() = default;

    template <class T>
    static constexpr bool kIsRef = std::is_base_of_v<Ref, std::remove_cv_t<T>>;
    template <class T>
    static const void* keyOf(T* target) {
        if constexpr (kIsRef<T>) return static_cast<const Ref*>(target);
        else return static_cast<const void*>(target);
    }
    template <class T>
    static Ref* refOf(T* target) {
        if constexpr (kIsRef<T> && !std::is_const_v<T>) return static_cast<Ref*>(target);
        else return nullptr;
    }

    void add(const void* key, Ref* ref, const std::string& name, Handler handler);
    void remove(const void* key, const std::string& name);
    size_t removeAll(const void* key);

    struct Observer {
        const void* target;
        Ref* ref;  // the target when it is a Ref, retained across each call
        Handler handler;
        bool live = true;
    };
    using ObserverList = std::vector<std::shared_ptr<Observer>>;

    std::unordered_map<std::string, ObserverList> byName_;
    std::unordered_map<const void*, size_t> countOf_;  // observations per target
};

}  // namespace eng
