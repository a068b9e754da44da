// Tests of the strip index shared by the layers and the label and origin indexes: what a search
// over the near strips finds around strip edges, replacing and removing entries, the order of a
// search and the choice of the axis it walks.
#include "geometry/StripIndex.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int32_t kStrip = StripScheme::kStripWidth;
constexpr int32_t kHalf = StripScheme::kHalfStrip;

struct Item {
    int id;
};

// An entry storing the coordinate its item was listed at, as the layers' entries do.
struct ItemEntry {
    Item* object;
    int32_t at;
};

using Axis = StripAxis<ItemEntry>;

std::vector<int> IdsIn(const Axis& axis, int strip) {
    std::vector<int> ids;
    for (const Item* item : axis.ObjectsIn(strip)) {
        ids.push_back(item->id);
    }
    return ids;
}

// An entry listed in the strip of its coordinate is found by a search over the near strips of
// every point less than half a strip from it, whichever side of a strip edge either lies on.
TEST(StripIndexTest, TheNearStripsOfAPointFindEveryEntryWithinHalfAStrip) {
    struct Case {
        const char* name;
        int32_t at;
    };
    const Case cases[] = {
        {"the last dot below a strip edge", 3 * kStrip - 1},
        {"a strip edge", 3 * kStrip},
        {"the first dot above a strip edge", 3 * kStrip + 1},
        {"the middle of a strip", 3 * kStrip + kHalf},
        {"just below the middle", 3 * kStrip + kHalf - 1},
        {"the origin", 0},
        {"left of the origin", -kHalf / 2},
        {"the last strip", 9 * kStrip + 1},
        {"beyond the board", 12 * kStrip},
    };
    const int32_t offsets[] = {0, 1, -1, kHalf / 2, -kHalf / 2, kHalf - 1, -(kHalf - 1)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Axis axis(10);
        Item far{1};
        Item item{2};
        // An item well away in its own strip, listed first: the search must pass over it.
        axis.Append(axis.StripOf(c.at + 3 * kStrip), {&far, c.at + 3 * kStrip});
        axis.Append(axis.StripOf(c.at), {&item, c.at});
        for (int32_t offset : offsets) {
            SCOPED_TRACE("point at offset " + std::to_string(offset));
            const int32_t point = c.at + offset;
            const Item* found =
                axis.FirstMatch(axis.NearStrips(point), [point](const ItemEntry& e) {
                    return e.at - point < kStrip && point - e.at < kStrip;
                });
            EXPECT_EQ(found, &item);
        }
    }
}

TEST(StripIndexTest, ReplantingReplacesTheEntriesAndRemovingLeavesTheOthersInOrder) {
    StripIndex<ItemEntry> index(8, 8);
    Item a{1};
    Item b{2};
    Item c{3};
    for (Item* item : {&a, &b, &c}) {
        index.X().Append(StripRange{1, 3}, {item, 0});
        index.Y().Append(2, {item, 0});
    }
    // `b` moves: it is taken out of the strips it was listed in, wherever that was, and listed
    // over its new span, once in each strip.
    index.RemoveEverywhere(&b);
    index.X().Append(StripRange{3, 5}, {&b, 0});
    index.Y().Append(2, {&b, 0});
    const std::vector<int> none;
    EXPECT_EQ(IdsIn(index.X(), 0), none);
    EXPECT_EQ(IdsIn(index.X(), 1), (std::vector<int>{1, 3}));
    EXPECT_EQ(IdsIn(index.X(), 2), (std::vector<int>{1, 3}));
    EXPECT_EQ(IdsIn(index.X(), 3), (std::vector<int>{1, 3, 2}));
    EXPECT_EQ(IdsIn(index.X(), 5), (std::vector<int>{2}));
    EXPECT_EQ(IdsIn(index.Y(), 2), (std::vector<int>{1, 3, 2}));
    for (int strip = 3; strip <= 5; ++strip) {
        EXPECT_EQ(index.X().Occurrences(strip, &b), 1) << "X strip " << strip;
    }
    EXPECT_EQ(index.X().CountOver({0, 7}), 9u);

    // Removing from one strip answers how many entries went and touches no other strip.
    EXPECT_EQ(index.X().Remove(3, &a), 1u);
    EXPECT_EQ(index.X().Remove(3, &a), 0u);
    EXPECT_EQ(IdsIn(index.X(), 3), (std::vector<int>{3, 2}));
    EXPECT_EQ(IdsIn(index.X(), 2), (std::vector<int>{1, 3}));

    for (Item* item : {&a, &b, &c}) {
        index.RemoveEverywhere(item);
    }
    EXPECT_TRUE(index.Empty());
    EXPECT_THROW(index.X().ObjectsIn(8), std::out_of_range);
}

TEST(StripIndexTest, ASearchGoesInStripOrderThenListOrder) {
    Axis axis(4);
    Item items[5] = {{0}, {1}, {2}, {3}, {4}};
    axis.Append(2, {&items[0], 0});
    axis.Append(1, {&items[1], 0});
    axis.Append(2, {&items[2], 0});
    axis.Append(1, {&items[3], 0});
    axis.Append(3, {&items[4], 0});

    auto even = [](const ItemEntry& entry) { return entry.object->id % 2 == 0; };
    EXPECT_EQ(axis.FirstMatch({1, 3}, even), &items[0]);
    EXPECT_EQ(axis.FirstMatch({3, 3}, even), &items[4]);
    EXPECT_EQ(axis.FirstMatch({0, 0}, even), nullptr);
}

TEST(StripIndexTest, ASearchWalksXOnlyWhenItListsStrictlyFewer) {
    struct Case {
        const char* name;
        int inX;
        int inY;
        bool byX;
    };
    const Case cases[] = {
        {"both empty: Y", 0, 0, false}, {"equal: Y", 2, 2, false},   {"fewer by X", 1, 2, true},
        {"none by X", 0, 1, true},      {"fewer by Y", 3, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StripIndex<ItemEntry> index(5, 5);
        Item item{0};
        for (int i = 0; i < c.inX; ++i) {
            index.X().Append(1, {&item, 0});
        }
        for (int i = 0; i < c.inY; ++i) {
            index.Y().Append(4, {&item, 0});
        }
        // Entries elsewhere are not counted.
        index.X().Append(2, {&item, 0});
        index.Y().Append(3, {&item, 0});
        const auto walk = index.FewerAt(kStrip + 5, INT32_MAX);
        EXPECT_EQ(walk.byX, c.byX);
        EXPECT_EQ(&walk.axis, c.byX ? &index.X() : &index.Y());
        EXPECT_EQ(walk.range.low, c.byX ? 1 : 4);
        EXPECT_EQ(walk.range.high, walk.range.low);
    }
}

} // namespace
