// Tests of the copper model's block pool: blocks of every size apart and aligned, and a freed
// block handed out again, to its own size or a slightly smaller one.
#include "geometry/PegPool.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

TEST(PegPoolTest, BlocksOfEverySizeAreAlignedAndDoNotOverlap) {
    struct Case {
        const char* name;
        std::size_t size;
    };
    // Sizes at the edges of the 8-byte classes, the pool's largest block and one past it.
    const Case cases[] = {
        {"one byte", 1},
        {"one class", 8},
        {"just over a class", 9},
        {"a trace", 32},
        {"a pin pad", 104},
        {"the largest block", PegPool::kLargestBlock},
        {"past the largest block", PegPool::kLargestBlock + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // More blocks than one slab holds, each filled with its own number.
        constexpr int kBlocks = 3000;
        std::vector<unsigned char*> blocks;
        for (int n = 0; n < kBlocks; ++n) {
            auto* block = static_cast<unsigned char*>(PegPool::Allocate(c.size));
            ASSERT_NE(block, nullptr);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 8, 0u);
            std::memset(block, n % 251, c.size);
            blocks.push_back(block);
        }
        for (int n = 0; n < kBlocks; ++n) {
            const unsigned char* block = blocks[static_cast<std::size_t>(n)];
            for (std::size_t byte = 0; byte < c.size; ++byte) {
                ASSERT_EQ(block[byte], n % 251) << "block " << n << " byte " << byte;
            }
        }
        for (unsigned char* block : blocks) {
            PegPool::Release(block, c.size);
        }
    }
    PegPool::Release(nullptr, 8);
}

TEST(PegPoolTest, AFreedBlockIsCountedFreeAndServesTheNextOfItsSize) {
    void* first = PegPool::Allocate(104);
    const std::size_t freeBefore = PegPool::FreeBytes();
    PegPool::Release(first, 104);
    void* second = PegPool::Allocate(104);
    EXPECT_EQ(PegPool::FreeBytes(), freeBefore);
#if !defined(__SANITIZE_ADDRESS__)
    // Without the sanitizer's own heap, the same block comes back.
    EXPECT_EQ(second, first);
#endif
    PegPool::Release(second, 104);
}

TEST(PegPoolTest, ASizeWithoutFreeBlocksTakesAFreedBlockAtMostAnEighthLarger) {
    // Sizes no object of the model has and no other case shares with a size it may take from, so
    // that the free lists a case reads hold only its own block.
    struct Case {
        const char* name;
        std::size_t freed;
        std::size_t wanted;
        bool taken;
    };
    const Case cases[] = {
        {"one class larger", 248, 240, true},
        {"an eighth larger", 216, 192, true},
        {"more than an eighth larger", 168, 144, false},
        {"smaller", 96, 112, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        void* freed = PegPool::Allocate(c.freed);
        PegPool::Release(freed, c.freed);
#if !defined(__SANITIZE_ADDRESS__)
        const std::size_t freeBefore = PegPool::FreeBytes();
#endif
        void* block = PegPool::Allocate(c.wanted);
        ASSERT_NE(block, nullptr);
        std::memset(block, 0x5a, c.wanted);
#if !defined(__SANITIZE_ADDRESS__)
        EXPECT_EQ(block == freed, c.taken);
        if (c.taken) {
            // The spare bytes of the larger block stay counted free.
            EXPECT_EQ(freeBefore - PegPool::FreeBytes(), c.wanted);
        }
#endif
        PegPool::Release(block, c.wanted);
    }
}

} // namespace
