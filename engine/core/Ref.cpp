#include "engine/core/Ref.h"

#include "engine/core/Log.h"

namespace eng {
namespace {
std::vector<Ref*>& pool() {
    static std::vector<Ref*> objects;
    return objects;
}
}  // namespace

Ref::~Ref() = default;

void Ref::retain() {
    ENG_ASSERT(refs_ > 0, "retain of a released object");
    ++refs_;
}

void Ref::release() {
    ENG_ASSERT(refs_ > 0, "release of a released object");
    if (--refs_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::add(this);
    return this;
}

void AutoreleasePool::add(Ref* object) { pool().push_back(object); }

void AutoreleasePool::drain() {
    // Releasing may free objects that autorelease others from their destructors.
    while (!pool().empty()) {
        std::vector<Ref*> batch;
        batch.swap(pool());
        for (Ref* object : batch) object->release();
    }
}

size_t AutoreleasePool::size() { return pool().size(); }

}  // namespace eng
