#include "geometry/PointerMap.h"

#include "support/ErasePatterns.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace {

// Every key with a value is found with its own value and every other key finds nothing: the map
// lost no entry when another left the cluster it sat in.
void ExpectHeld(const PointerMap<int, std::size_t>& map, const std::vector<int>& keys,
                const std::vector<bool>& held) {
    std::size_t count = 0;
    for (std::size_t n = 0; n < keys.size(); ++n) {
        const std::size_t* value = map.Find(&keys[n]);
        if (held[n]) {
            ++count;
            ASSERT_NE(value, nullptr) << n;
            ASSERT_EQ(*value, n);
        } else {
            ASSERT_EQ(value, nullptr) << n;
            ASSERT_FALSE(map.Contains(&keys[n])) << n;
        }
    }
    EXPECT_EQ(map.Size(), count);
}

TEST(PointerMapTest, EntriesStayFoundAsOthersAreErasedFromTheirClusters) {
    // The keys are the neighbouring addresses of one array, as a design's parts often are; each
    // pattern erases a different share of them, then enters them again.
    for (const testsupport::ErasePattern& c : testsupport::ErasePatterns(3000, 5000)) {
        SCOPED_TRACE(c.name);
        const std::vector<int> keys(c.count, 0);
        std::vector<bool> held(c.count, true);
        PointerMap<int, std::size_t> map;
        for (std::size_t n = 0; n < c.count; ++n) {
            bool added = false;
            map.Insert(&keys[n], added) = n;
            ASSERT_TRUE(added);
        }
        ExpectHeld(map, keys, held);
        for (std::size_t n = c.from; n < c.count; n += c.every) {
            ASSERT_TRUE(map.Erase(&keys[n]));
            held[n] = false;
        }
        ExpectHeld(map, keys, held);
        for (std::size_t n = c.from; n < c.count; n += c.every) {
            EXPECT_FALSE(map.Erase(&keys[n])) << "erased twice: " << n;
        }
        for (std::size_t n = c.from; n < c.count; n += c.every) {
            map[&keys[n]] = n;
            held[n] = true;
        }
        ExpectHeld(map, keys, held);
        map.Clear();
        ExpectHeld(map, keys, std::vector<bool>(c.count, false));
    }
}

TEST(PointerMapTest, InsertKeepsTheValueOfAKeyHeldAndReserveKeepsEntries) {
    int a = 0;
    int b = 0;
    PointerMap<int, int> map;
    EXPECT_EQ(map.Find(&a), nullptr);
    EXPECT_EQ(map.Find(nullptr), nullptr);
    EXPECT_FALSE(map.Erase(&a)) << "erasing from an empty map";
    bool added = false;
    EXPECT_EQ(map.Insert(&a, added), 0) << "a new value is value-initialised";
    EXPECT_TRUE(added);
    map[&a] = 7;
    EXPECT_EQ(map.Insert(&a, added), 7);
    EXPECT_FALSE(added);
    map[&b] = 9;
    map.Reserve(1000);
    ASSERT_NE(map.Find(&a), nullptr);
    EXPECT_EQ(*map.Find(&a), 7);
    EXPECT_EQ(*map.Find(&b), 9);
    EXPECT_EQ(map.Size(), 2U);
    EXPECT_TRUE(map.Erase(&a));
    EXPECT_EQ(map.Find(&a), nullptr);
    EXPECT_EQ(*map.Find(&b), 9);
}

} // namespace
