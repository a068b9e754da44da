// The block pool of the copper model.
#include "geometry/PegPool.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <new>
#include <type_traits>

#if defined(__SANITIZE_ADDRESS__)
#define TAVRIN_PEG_POOL_BYPASS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAVRIN_PEG_POOL_BYPASS 1
#endif
#endif

namespace {

// Every block its own heap allocation, for the address sanitizer.
#ifdef TAVRIN_PEG_POOL_BYPASS
constexpr bool kBypass = true;
#else
constexpr bool kBypass = false;
#endif

constexpr std::size_t kGrain = 8;
constexpr std::size_t kClasses = PegPool::kLargestBlock / kGrain;
// A size's first slab holds about this many bytes of blocks, and each next one twice as many as
// the one before, up to kLargestSlabBytes: a size that few blocks use keeps little spare, and a
// board of a million pegs asks the heap for a slab a few dozen times rather than a few thousand.
// Each request for a large block costs more than its size suggests: the heap first merges the
// small blocks freed meanwhile (the undo records of a read are freed in batches).
constexpr std::size_t kSlabBytes = 64 * 1024 - 64;
constexpr std::size_t kLargestSlabBytes = 2 * 1024 * 1024 - 64;
// A size takes a free block at most this fraction larger than its own (an eighth) when it has none
// of its own.
constexpr std::size_t kBorrowFraction = 8;

struct FreeBlock {
    FreeBlock* next;
};

struct SizeClass {
    FreeBlock* free = nullptr;
    // The unused tail of the newest slab.
    char* next = nullptr;
    char* end = nullptr;
    // The bytes of the size's next slab.
    std::size_t nextSlabBytes = kSlabBytes;
};

struct Pools {
    std::array<SizeClass, kClasses> classes{};
    std::size_t slabBytes = 0;
    std::size_t blockBytes = 0;
};

// Made before any code runs and never destroyed (nothing to destroy), so that objects of the
// model that static objects hold may be freed during exit, and a block is taken or given back
// without a check that the pools were made.
static_assert(std::is_trivially_destructible_v<Pools>);
constinit Pools thePools{};

Pools& ThePools() {
    return thePools;
}

std::size_t ClassOf(std::size_t size) {
    return size == 0 ? 0 : (size - 1) / kGrain;
}

} // namespace

void* PegPool::Allocate(std::size_t size) {
    if (kBypass || size > kLargestBlock) {
        return ::operator new(size);
    }
    Pools& pools = ThePools();
    SizeClass& sizeClass = pools.classes[ClassOf(size)];
    const std::size_t blockBytes = (ClassOf(size) + 1) * kGrain;
    if (FreeBlock* block = sizeClass.free) {
        sizeClass.free = block->next;
        pools.blockBytes += blockBytes;
        return block;
    }
    // Before a new slab, a free block of a slightly larger size: a board that is built frees
    // blocks of one kind (webs merged away) while it still takes blocks of another (pegs), and
    // those freed blocks would otherwise stay empty. The spare bytes of the block are lost to it
    // (counted free, never handed out) when it comes back, as a block of the smaller size.
    const std::size_t largest = blockBytes + blockBytes / kBorrowFraction;
    for (std::size_t larger = ClassOf(size) + 1;
         larger < kClasses && (larger + 1) * kGrain <= largest; ++larger) {
        SizeClass& other = pools.classes[larger];
        if (FreeBlock* block = other.free) {
            other.free = block->next;
            pools.blockBytes += blockBytes;
            return block;
        }
    }
    if (sizeClass.next == nullptr ||
        static_cast<std::size_t>(sizeClass.end - sizeClass.next) < blockBytes) {
        const std::size_t slabBytes = sizeClass.nextSlabBytes / blockBytes * blockBytes;
        char* slab = static_cast<char*>(::operator new(slabBytes));
        sizeClass.nextSlabBytes = std::min(sizeClass.nextSlabBytes * 2 + 64, kLargestSlabBytes);
        pools.slabBytes += slabBytes;
        sizeClass.next = slab;
        sizeClass.end = slab + slabBytes;
    }
    void* block = sizeClass.next;
    sizeClass.next += blockBytes;
    pools.blockBytes += blockBytes;
    return block;
}

void PegPool::Release(void* block, std::size_t size) noexcept {
    if (block == nullptr) {
        return;
    }
    if (kBypass || size > kLargestBlock) {
        ::operator delete(block);
        return;
    }
    Pools& pools = ThePools();
    SizeClass& sizeClass = pools.classes[ClassOf(size)];
    pools.blockBytes -= (ClassOf(size) + 1) * kGrain;
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = sizeClass.free;
    sizeClass.free = freed;
}

std::size_t PegPool::FreeBytes() {
    const Pools& pools = ThePools();
    return pools.slabBytes - pools.blockBytes;
}
