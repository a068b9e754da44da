// PegPool: fixed-size blocks for the copper model's many small objects (pegs, pin pads, traces,
// webs) and for the parts, without malloc's per-block header and rounding.
#pragma once

#include <cstddef>

// Blocks of one size, carved from slabs and kept on a free list once given back. A board holds
// hundreds of thousands of pegs, traces and webs, a part list millions of parts; malloc would add a
// header of 8 bytes to each and round it up to 16, a fifth of their memory. Sizes are rounded up to
// 8 bytes; each size has its own free list, so a freed pin pad is reused by the next pin pad; a
// size without a free block of its own takes one at most an eighth larger before a new slab is cut
// (a freed web serves a peg). Slabs are kept for the life of the program (the blocks of a closed
// board serve the next one).
//
// The classes that use it declare operator new and delete through `PegPool::Allocate` and
// `PegPool::Release` (a class with a virtual destructor gets the size of the object's own class
// back). Under AddressSanitizer every block is its own heap allocation, so that a use after free
// is still caught. The copper model runs on one thread; so does the pool.
class PegPool {
public:
    // The largest block the pool serves; larger sizes go to the heap.
    static constexpr std::size_t kLargestBlock = 256;

    // A block of at least `size` bytes, aligned for any of the model's objects; throws
    // std::bad_alloc when memory runs out.
    static void* Allocate(std::size_t size);
    // Gives back a block from Allocate with the same size; null is ignored.
    static void Release(void* block, std::size_t size) noexcept;

    // The bytes of the slabs taken so far that are not handed out: memory the heap counts as in
    // use that holds no object (for the memory benchmarks).
    static std::size_t FreeBytes();
};
