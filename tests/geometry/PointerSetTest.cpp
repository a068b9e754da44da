// Tests of the flat pointer set: each address taken once however the addresses lie, through the
// table's growth, and null a member like any other.
#include "geometry/PointerSet.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <set>
#include <vector>

namespace {

struct Object {
    char bytes[40];
};

TEST(PointerSetTest, TakesEachAddressOnceAsAnOrderedSetWould) {
    // Objects side by side (one stride apart, as pool blocks lie), every other one, and the
    // same objects met again in reverse: the walks that fill a set meet them so.
    std::vector<Object> objects(5000);
    struct Case {
        const char* name;
        std::size_t reserved;
        std::size_t stride;
    };
    const Case cases[] = {
        {"side by side, grown from empty", 0, 1},
        {"every other one, grown from empty", 0, 2},
        {"side by side, reserved", 5000, 1},
        {"reserved too small", 10, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PointerSet<Object> set(c.reserved);
        std::set<const Object*> expected;
        for (std::size_t n = 0; n < objects.size(); n += c.stride) {
            EXPECT_EQ(set.Insert(&objects[n]), expected.insert(&objects[n]).second);
        }
        for (std::size_t n = objects.size(); n-- > 0;) {
            EXPECT_EQ(set.Insert(&objects[n]), expected.insert(&objects[n]).second);
        }
        EXPECT_EQ(set.Size(), expected.size());
        for (const Object& object : objects) {
            EXPECT_TRUE(set.Contains(&object));
        }
        const Object outside{};
        EXPECT_FALSE(set.Contains(&outside));
    }
}

TEST(PointerSetTest, NullIsAMemberOnlyOnceAdded) {
    PointerSet<Object> set;
    Object object{};
    EXPECT_FALSE(set.Contains(nullptr));
    EXPECT_FALSE(set.Contains(&object));
    EXPECT_TRUE(set.Insert(nullptr));
    EXPECT_FALSE(set.Insert(nullptr));
    EXPECT_TRUE(set.Contains(nullptr));
    EXPECT_FALSE(set.Contains(&object));
    EXPECT_TRUE(set.Insert(&object));
    EXPECT_EQ(set.Size(), 2u);
}

} // namespace
