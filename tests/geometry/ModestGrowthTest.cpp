// Tests of appending to the lists with an entry per part: a long list keeps at most a quarter of
// its entries spare, and every list keeps its entries in order.
#include "geometry/ModestGrowth.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

TEST(ModestGrowthTest, ALongListKeepsAtMostAQuarterSpareAndEveryEntryInOrder) {
    struct Case {
        const char* name;
        // Entries appended; the spare room is checked after each once the list is long.
        std::size_t count;
    };
    const Case cases[] = {
        {"short of the threshold", kModestGrowthFrom - 1},
        {"just past it", kModestGrowthFrom + 1},
        {"many times past it", 40 * kModestGrowthFrom + 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint32_t> items;
        for (std::size_t n = 0; n < c.count; ++n) {
            AppendModestly(items, static_cast<std::uint32_t>(n));
            if (items.size() > kModestGrowthFrom) {
                ASSERT_LE(items.capacity() - items.size(), items.size() / 4) << "at " << n;
            }
        }
        ASSERT_EQ(items.size(), c.count);
        for (std::size_t n = 0; n < c.count; ++n) {
            ASSERT_EQ(items[n], n);
        }
    }
}

TEST(ModestGrowthTest, TrimmingGivesBackTheSpareRoomAndKeepsTheEntriesForMoreAppends) {
    for (const std::size_t count :
         {std::size_t{0}, kModestGrowthFrom - 1, 5 * kModestGrowthFrom + 3}) {
        SCOPED_TRACE(count);
        std::vector<std::uint32_t> items;
        for (std::size_t n = 0; n < count; ++n) {
            AppendModestly(items, static_cast<std::uint32_t>(n));
        }
        TrimSpare(items);
        EXPECT_EQ(items.capacity(), items.size());
        AppendModestly(items, static_cast<std::uint32_t>(count));
        ASSERT_EQ(items.size(), count + 1);
        for (std::size_t n = 0; n <= count; ++n) {
            ASSERT_EQ(items[n], n);
        }
    }
}

} // namespace
