#include "engine/core/Ref.h"

#include <array>
#include <cstddef>

#include "engine/core/Log.h"

namespace eng {
namespace {

// Freed blocks are kept for reuse, except where a checker must see every release:
// AddressSanitizer builds, and builds with BULAMO_REF_HEAP (memcheck, ThreadSanitizer).
#if defined(BULAMO_REF_HEAP) || defined(__SANITIZE_ADDRESS__)
constexpr bool kKeepBlocks = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kKeepBlocks = false;
#else
constexpr bool kKeepBlocks = true;
#endif
#else
constexpr bool kKeepBlocks = true;
#endif

constexpr std::size_t kGrain = 16;
constexpr std::size_t kLargestKept = 512;
constexpr std::size_t kBlocksPerChunk = 64;

struct FreeBlock {
    FreeBlock* next;
};

// Free blocks by size class. Never freed: objects may be released during the exit, after
// the thread's own storage is gone; the chunks are held for the life of the process.
struct BlockLists {
    std::array<FreeBlock*, kLargestKept / kGrain + 1> free{};
};

BlockLists& blockLists() {
    static thread_local BlockLists* lists = new BlockLists();
    return *lists;
}

std::vector<Ref*>& pool() {
    static std::vector<Ref*> objects;
    return objects;
}
}  // namespace

Ref::~Ref() = default;

void* Ref::operator new(std::size_t size) {
    if (!kKeepBlocks || size > kLargestKept) return ::operator new(size);
    const std::size_t sizeClass = (size + kGrain - 1) / kGrain;
    FreeBlock*& head = blockLists().free[sizeClass];
    if (!head) {
        const std::size_t bytes = sizeClass * kGrain;
        auto* chunk = static_cast<unsigned char*>(::operator new(bytes * kBlocksPerChunk));
        for (std::size_t i = kBlocksPerChunk; i-- > 0;) {
            auto* block = reinterpret_cast<FreeBlock*>(chunk + i * bytes);
            block->next = head;
            head = block;
        }
    }
    FreeBlock* block = head;
    head = block->next;
    return block;
}

void Ref::operator delete(void* block, std::size_t size) {
    if (!block) return;
    if (!kKeepBlocks || size > kLargestKept) {
        ::operator delete(block);
        return;
    }
    FreeBlock*& head = blockLists().free[(size + kGrain - 1) / kGrain];
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = head;
    head = freed;
}

Ref* Ref::autorelease() {
    AutoreleasePool::add(this);
    return this;
}

void AutoreleasePool::add(Ref* object) { pool().push_back(object); }

void AutoreleasePool::drain() {
    // Releasing may free objects that autorelease others from their destructors. The two
    // lists trade places and keep their room, so a frame allocates nothing here.
    static std::vector<Ref*> kept;
    static bool draining = false;
    std::vector<Ref*> own;
    std::vector<Ref*>& batch = draining ? own : kept;  // a drain from a destructor uses its own
    const bool outer = !draining;
    draining = true;
    while (!pool().empty()) {
        batch.swap(pool());
        for (Ref* object : batch) object->release();
        batch.clear();
    }
    if (outer) draining = false;
}

size_t AutoreleasePool::size() { return pool().size(); }

}  // namespace eng
