#pragma once
// Intrusive reference counting.
//
// A new object starts with one reference owned by its creator. create() hands that
// reference to the autorelease pool, which drops it at the end of the current frame;
// whoever wants to keep the object longer (a parent node, an action, a RefPtr) retains it.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace eng {

void assertionFailed(const char* message, const char* file, int line);

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    // Inline: handles retain and release around every callback of every frame.
    void retain() {
        if (refs_ == 0) [[unlikely]] assertionFailed("retain of a released object", __FILE__, __LINE__);
        ++refs_;
    }
    // Drops one reference; the object is deleted when the count reaches zero.
    void release() {
        if (refs_ == 0) [[unlikely]] {
            assertionFailed("release of a released object", __FILE__, __LINE__);
            return;
        }
        if (--refs_ == 0) delete this;
    }
    // Hands one reference to the autorelease pool. Returns this.
    Ref* autorelease();
    unsigned referenceCount() const { return refs_; }

    // Nodes and actions come and go by the thousand each battle: small ones are kept in
    // per-thread free lists of their size instead of going back to the heap. Sanitizer
    // builds use the heap, so that a use after release is still caught.
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size);

protected:
    Ref() = default;
    virtual ~Ref();

private:
    unsigned refs_ = 1;
};

// Holds the references given by autorelease() until drain(). The director drains it
// once per frame, as the last work of the frame.
class AutoreleasePool {
public:
    static void add(Ref* object);
    static void drain();
    static size_t size();
};

// Owning handle: retains on copy, releases on destruction.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : p_(p) { if (p_) p_->retain(); }  // NOLINT: implicit on purpose
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <class U>
    RefPtr(const RefPtr<U>& o) : RefPtr(o.get()) {}  // NOLINT
    ~RefPtr() { if (p_) p_->release(); }
    RefPtr& operator=(RefPtr o) noexcept { std::swap(p_, o.p_); return *this; }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    void reset() { RefPtr().swap(*this); }
    void swap(RefPtr& o) noexcept { std::swap(p_, o.p_); }
    friend bool operator==(const RefPtr& a, const RefPtr& b) { return a.p_ == b.p_; }
    friend bool operator==(const RefPtr& a, const T* b) { return a.p_ == b; }

private:
    T* p_ = nullptr;
};

// Two-phase creation: constructs T, runs init(args...), and returns the object
// autoreleased, or null (the half-built object deleted) when init fails.
template <class T, class... Args>
T* create(Args&&... args) {
    T* object = new T();
    if (!object->init(std::forward<Args>(args)...)) {
        object->release();
        return nullptr;
    }
    object->autorelease();
    return object;
}

}  // namespace eng
