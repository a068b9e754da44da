// Tests of the strip index shared by the layers and the label and origin indexes: what a search
// over the near strips finds around strip edges, replacing and removing entries, the order of a
// search and the choice of the axis it walks.
#include "geometry/StripIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <iterator>
#include <random>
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

// An entry keeping the stretch along its strip that it was appended over; `placed` is false for
// one appended without a stretch.
struct StretchEntry {
    Item* object;
    int32_t low;
    int32_t high;
    bool placed;
};

bool SameEntries(const std::vector<StretchEntry>& a, const std::vector<StretchEntry>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const StretchEntry& x, const StretchEntry& y) {
                          return x.object == y.object && x.low == y.low && x.high == y.high;
                      });
}

std::string Ids(const std::vector<StretchEntry>& entries) {
    std::string ids;
    for (const StretchEntry& entry : entries) {
        ids += std::to_string(entry.object->id) + ' ';
    }
    return ids;
}

// Random lists kept side by side in a binned axis and in plain lists, one per strip, appended to
// at the end and removed from in place: the order of every strip and every search of a window
// along it must be the same. Stretches are points, short runs, runs over many bins, stretches
// ending on bin edges and at both ends of the 32-bit range, and entries with no stretch.
TEST(StripIndexTest, BinnedSearchesMeetWhatPlainListsMeetInTheSameOrder) {
    struct Case {
        const char* name;
        unsigned seed;
        int strips;
        int bins;
    };
    const Case cases[] = {
        {"one strip of one bin", 1u, 1, 1}, {"a small board", 2u, 4, 3},
        {"a square board", 3u, 12, 12},     {"a long thin board", 4u, 3, 40},
        {"a wide board", 5u, 40, 2},        {"another square board", 6u, 12, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937 random(c.seed);
        auto pick = [&random](int low, int high) {
            return std::uniform_int_distribution<int>(low, high)(random);
        };
        const int64_t length = int64_t{c.bins} * kStrip;
        // A coordinate along the strips: mostly on the board, some on bin edges, some beyond it,
        // some at the ends of the range.
        auto along = [&]() -> int32_t {
            switch (pick(0, 9)) {
            case 0:
                return pick(0, 1) == 0 ? INT32_MIN : INT32_MAX;
            case 1:
                return static_cast<int32_t>(int64_t{pick(0, c.bins)} * kStrip + pick(-1, 1));
            case 2:
                return pick(INT32_MIN, INT32_MAX);
            default:
                return static_cast<int32_t>(
                    std::uniform_int_distribution<int64_t>(-kStrip, length)(random));
            }
        };
        auto stretch = [&](StretchEntry& entry) {
            const int32_t from = along();
            int64_t to = from;
            switch (pick(0, 4)) {
            case 0:
                break;
            case 1:
                to = int64_t{from} + pick(0, kStrip);
                break;
            case 2:
                to = int64_t{from} + int64_t{pick(2, 12)} * kStrip;
                break;
            case 3:
                to = along();
                break;
            default:
                entry.placed = false;
                break;
            }
            const auto end = static_cast<int32_t>(std::clamp<int64_t>(to, INT32_MIN, INT32_MAX));
            entry.low = std::min(from, end);
            entry.high = std::max(from, end);
        };

        std::vector<Item> items(300);
        for (int i = 0; i < 300; ++i) {
            items[static_cast<std::size_t>(i)].id = i;
        }
        StripAxis<StretchEntry> axis(c.strips, c.bins);
        std::vector<std::vector<StretchEntry>> plain(static_cast<std::size_t>(c.strips));
        auto listOf = [&plain](int strip) -> std::vector<StretchEntry>& {
            return plain[static_cast<std::size_t>(strip)];
        };
        auto check = [&](int round) {
            SCOPED_TRACE("round " + std::to_string(round));
            for (int strip = 0; strip < c.strips; ++strip) {
                SCOPED_TRACE("strip " + std::to_string(strip));
                const std::vector<StretchEntry>& list = listOf(strip);
                ASSERT_TRUE(SameEntries(axis.EntriesIn(strip), list))
                    << Ids(axis.EntriesIn(strip)) << "| " << Ids(list);
                ASSERT_EQ(axis.Size(strip), list.size());
                for (int window = 0; window < 8; ++window) {
                    const int32_t a = along();
                    const int32_t b = pick(0, 1) == 0 ? a : along();
                    const AlongSpan span{std::min(a, b), std::max(a, b)};
                    const StripRange bins = axis.Bins(span);
                    const int32_t low = bins.low == 0 ? INT32_MIN : bins.low * kStrip;
                    const int32_t high =
                        bins.high == c.bins - 1 ? INT32_MAX : (bins.high + 1) * kStrip - 1;
                    auto inWindow = [low, high](const StretchEntry& entry) {
                        return entry.low <= high && low <= entry.high;
                    };
                    // What the bins hold comes in list order, and holds every entry reaching
                    // into them.
                    const std::vector<StretchEntry> near = axis.EntriesNear(strip, bins);
                    std::vector<StretchEntry> expected;
                    std::vector<StretchEntry> met;
                    std::copy_if(list.begin(), list.end(), std::back_inserter(expected), inWindow);
                    std::copy_if(near.begin(), near.end(), std::back_inserter(met), inWindow);
                    ASSERT_TRUE(SameEntries(met, expected)) << Ids(met) << "| " << Ids(expected);
                    auto at = list.begin();
                    for (const StretchEntry& entry : near) {
                        at = std::find_if(at, list.end(), [&entry](const StretchEntry& e) {
                            return e.object == entry.object;
                        });
                        ASSERT_NE(at, list.end()) << "met out of order: " << entry.object->id;
                    }
                    const int divisor = pick(1, 4);
                    auto match = [&](const StretchEntry& entry) {
                        return inWindow(entry) && entry.object->id % divisor == 0;
                    };
                    const auto first = std::find_if(list.begin(), list.end(), match);
                    EXPECT_EQ(axis.FirstMatch({strip, strip}, bins, match),
                              first == list.end() ? nullptr : first->object);
                }
            }
        };

        for (int round = 0; round < 30; ++round) {
            for (int step = 0; step < 40; ++step) {
                Item* item = &items[static_cast<std::size_t>(pick(0, 299))];
                const int strip = pick(0, c.strips - 1);
                auto listed =
                    std::find_if(listOf(strip).begin(), listOf(strip).end(),
                                 [item](const StretchEntry& e) { return e.object == item; });
                if (listed == listOf(strip).end()) {
                    StretchEntry entry{item, 0, 0, true};
                    stretch(entry);
                    if (entry.placed) {
                        axis.Append(strip, entry, {entry.low, entry.high});
                    } else {
                        axis.Append(strip, entry);
                    }
                    listOf(strip).push_back(entry);
                    continue;
                }
                const StretchEntry entry = *listed;
                listOf(strip).erase(listed);
                // Taken out where it was put, or by a search of the whole strip.
                if (entry.placed && pick(0, 2) != 0) {
                    ASSERT_EQ(axis.Occurrences(strip, item, {entry.low, entry.high}), 1);
                    ASSERT_EQ(axis.Remove(strip, item, {entry.low, entry.high}), 1u);
                } else {
                    ASSERT_EQ(axis.Occurrences(strip, item), 1);
                    ASSERT_EQ(axis.Remove(strip, item), 1u);
                }
            }
            check(round);
        }
        std::size_t total = 0;
        for (int strip = 0; strip < c.strips; ++strip) {
            total += listOf(strip).size();
        }
        EXPECT_EQ(axis.CountOver({0, c.strips - 1}), total);
        for (Item& item : items) {
            axis.RemoveEverywhere(&item);
        }
        EXPECT_TRUE(axis.Empty());
    }
}

// Append numbers of a single byte run out after 255 appends and are given again from 0 in list
// order: random appends and removals over many wraps must keep every strip, and every window
// along one, in list order, and an axis holding too many entries to number refuses more.
TEST(StripIndexTest, RenumberingKeepsListOrderWhenTheNumbersRunOut) {
    using SmallAxis = StripAxis<StretchEntry, uint8_t>;
    constexpr int kStrips = 3;
    constexpr int kBins = 4;
    std::mt19937 random(7u);
    auto pick = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    std::vector<Item> items(40);
    for (int i = 0; i < 40; ++i) {
        items[static_cast<std::size_t>(i)].id = i;
    }
    SmallAxis axis(kStrips, kBins);
    std::vector<std::vector<StretchEntry>> plain(kStrips);
    for (int step = 0; step < 3000; ++step) {
        Item* item = &items[static_cast<std::size_t>(pick(0, 39))];
        std::vector<StretchEntry>& list = plain[static_cast<std::size_t>(pick(0, kStrips - 1))];
        const int strip = static_cast<int>(&list - plain.data());
        auto listed = std::find_if(list.begin(), list.end(),
                                   [item](const StretchEntry& e) { return e.object == item; });
        if (listed != list.end()) {
            ASSERT_EQ(axis.Remove(strip, item), 1u);
            list.erase(listed);
        } else {
            // A point, a run over two bins or no stretch at all.
            const int32_t low = pick(0, kBins - 1) * kStrip + pick(0, kStrip - 1);
            const int32_t high = pick(0, 1) == 0 ? low : low + kStrip;
            StretchEntry entry{item, low, high, pick(0, 3) != 0};
            if (entry.placed) {
                axis.Append(strip, entry, {low, high});
            } else {
                axis.Append(strip, entry);
            }
            list.push_back(entry);
        }
        if (step % 50 != 0) {
            continue;
        }
        SCOPED_TRACE("step " + std::to_string(step));
        for (int s = 0; s < kStrips; ++s) {
            const std::vector<StretchEntry>& own = plain[static_cast<std::size_t>(s)];
            ASSERT_TRUE(SameEntries(axis.EntriesIn(s), own))
                << Ids(axis.EntriesIn(s)) << "| " << Ids(own);
            const int bin = pick(0, kBins - 1);
            std::vector<StretchEntry> expected;
            std::copy_if(own.begin(), own.end(), std::back_inserter(expected),
                         [bin](const StretchEntry& e) {
                             return !e.placed || (e.low / kStrip <= bin && bin <= e.high / kStrip);
                         });
            ASSERT_TRUE(SameEntries(axis.EntriesNear(s, {bin, bin}), expected))
                << Ids(axis.EntriesNear(s, {bin, bin})) << "| " << Ids(expected);
        }
    }

    // 255 entries in one strip leave no number for another, however they are renumbered.
    SmallAxis full(1, 1);
    std::vector<Item> many(255);
    for (Item& item : many) {
        full.Append(0, StretchEntry{&item, 0, 0, false});
    }
    Item extra{1000};
    EXPECT_THROW(full.Append(0, StretchEntry{&extra, 0, 0, false}), std::length_error);
    EXPECT_EQ(full.Size(0), 255u);
    EXPECT_EQ(full.ObjectsIn(0).front(), &many.front());
}

// An entry taken out and put back at the place it had stands where it stood, in a strip-wide
// list as over several bins; a place from before a renumbering names nothing, and the entry is
// appended.
TEST(StripIndexTest, AnEntryReinsertedAtItsPlaceStandsWhereItStood) {
    using SmallAxis = StripAxis<StretchEntry, uint8_t>;
    struct Case {
        const char* name;
        AlongSpan along;
    };
    const Case cases[] = {
        {"one bin", {0, 0}},
        {"two bins", {0, kStrip}},
        {"strip-wide", {0, 6 * kStrip}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SmallAxis axis(2, 8);
        std::vector<Item> items(4);
        for (int i = 0; i < 4; ++i) {
            items[static_cast<std::size_t>(i)].id = i;
            axis.Append(1, StretchEntry{&items[static_cast<std::size_t>(i)], 0, 0, true}, c.along);
        }
        const StretchEntry middle{&items[1], 0, 0, true};
        const StripPlace place = axis.PlaceOf(1, &items[1], c.along);
        ASSERT_TRUE(place.known);
        EXPECT_FALSE(axis.PlaceOf(0, &items[1], c.along).known);
        ASSERT_EQ(axis.Remove(1, &items[1], c.along), 1u);
        axis.Reinsert(1, middle, c.along, place);
        EXPECT_EQ(Ids(axis.EntriesIn(1)), "0 1 2 3 ");
        EXPECT_EQ(axis.Size(1), 4u);
        EXPECT_EQ(axis.Occurrences(1, &items[1], c.along), 1);

        // Enough appends and removals to run out of numbers renumber the axis.
        const StripPlace stale = axis.PlaceOf(1, &items[1], c.along);
        Item passing{9};
        for (int round = 0; round < 300; ++round) {
            axis.Append(0, StretchEntry{&passing, 0, 0, true}, c.along);
            axis.Remove(0, &passing, c.along);
        }
        ASSERT_EQ(axis.Remove(1, &items[1], c.along), 1u);
        axis.Reinsert(1, middle, c.along, stale);
        EXPECT_EQ(Ids(axis.EntriesIn(1)), "0 2 3 1 ");
    }
}

// An object listed several times in one strip, each time over several bins, is taken out once
// for each listing, whether it is removed over its stretch or from the whole strip, and the
// entries of other objects stay in order; the same object in another strip stays listed.
TEST(StripIndexTest, AnObjectListedManyTimesInAStripIsRemovedOnceForEachListing) {
    struct Case {
        const char* name;
        bool overItsStretch;
        bool alsoWithoutStretch;
        std::size_t removed;
    };
    const Case cases[] = {
        {"removed over its stretch", true, false, 3},
        {"removed from the whole strip", false, true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StripAxis<StretchEntry> axis(2, 6);
        Item a{1};
        Item b{2};
        Item d{3};
        // Four bins: the most an entry is kept in, so that three listings hold twelve slots.
        const AlongSpan wide{kStrip + 1, 5 * kStrip - 1};
        const StretchEntry aEntry{&a, wide.low, wide.high, true};
        const StretchEntry bEntry{&b, 0, 2 * kStrip - 1, true};
        const StretchEntry dEntry{&d, 2 * kStrip, 2 * kStrip, true};
        axis.Append(0, aEntry, wide);
        axis.Append(1, bEntry, {bEntry.low, bEntry.high});
        axis.Append(1, aEntry, wide);
        axis.Append(1, dEntry, {dEntry.low, dEntry.high});
        axis.Append(1, aEntry, wide);
        if (c.alsoWithoutStretch) {
            axis.Append(1, StretchEntry{&a, 0, 0, false});
        }
        axis.Append(1, aEntry, wide);
        axis.Append(1, bEntry, {bEntry.low, bEntry.high});

        const std::size_t removed =
            c.overItsStretch ? axis.Remove(1, &a, wide) : axis.Remove(1, &a);
        EXPECT_EQ(removed, c.removed);
        EXPECT_TRUE(SameEntries(axis.EntriesIn(1), {bEntry, dEntry, bEntry}))
            << Ids(axis.EntriesIn(1));
        EXPECT_EQ(axis.Size(1), 3u);
        EXPECT_EQ(axis.Occurrences(1, &a), 0);
        EXPECT_EQ(axis.Occurrences(0, &a, wide), 1);
    }
}

// An entry may carry a flag in its reference: the flag comes back with the entry, and the entry
// is still found, counted and removed by its plain pointer.
TEST(StripIndexTest, AFlaggedReferenceIsTheObjectItPointsAt) {
    struct FlaggedEntry {
        StripRef<Item> object;
        int32_t at;
    };
    StripAxis<FlaggedEntry> axis(2, 2);
    Item plain{1};
    Item flagged{2};
    axis.Append(1, FlaggedEntry{&plain, 0}, {kStrip, kStrip});
    axis.Append(1, FlaggedEntry{StripRef<Item>(&flagged, true), 5}, {kStrip, 2 * kStrip});
    const std::vector<FlaggedEntry> entries = axis.EntriesIn(1);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_FALSE(entries[0].object.Flag());
    EXPECT_TRUE(entries[1].object.Flag());
    EXPECT_EQ(entries[1].object->id, 2);
    EXPECT_EQ(entries[1].at, 5);
    EXPECT_EQ(axis.ObjectsIn(1), (std::vector<Item*>{&plain, &flagged}));
    EXPECT_EQ(axis.Occurrences(1, &flagged), 1);
    EXPECT_EQ(axis.Remove(1, &flagged, {kStrip, 2 * kStrip}), 1u);
    EXPECT_EQ(axis.ObjectsIn(1), (std::vector<Item*>{&plain}));
}

} // namespace

// A list grows by a small share of its length rather than doubling, and gives its storage back
// once emptied or cut to a quarter: the index is most of the heap of a large board's copper.
TEST(StripIndexTest, ListsHoldLittleMoreThanTheirEntries) {
    struct Case {
        const char* name;
        bool binned;
    };
    const Case cases[] = {{"a bin of the strip", true}, {"the strip-wide list", false}};
    constexpr int kItems = 400;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Item> items(kItems);
        Axis axis(1, 4);
        auto append = [&](Item& item) {
            if (c.binned) {
                axis.Append(0, ItemEntry{&item, 0}, AlongSpan{kHalf, kHalf});
            } else {
                axis.Append(0, ItemEntry{&item, 0});
            }
        };
        // The bins themselves stay once made; what they hold is measured above that.
        append(items[0]);
        axis.Remove(0, &items[0]);
        const std::size_t empty = axis.Bytes();
        append(items[0]);
        const std::size_t slot = axis.Bytes() - empty;
        ASSERT_GT(slot, 0u);
        for (int i = 1; i < kItems; ++i) {
            append(items[static_cast<std::size_t>(i)]);
        }
        const std::size_t full = axis.Bytes() - empty;
        EXPECT_LE(full, slot * kItems * 9 / 8 + slot);
        for (int i = 0; i < kItems - kItems / 5; ++i) {
            ASSERT_EQ(axis.Remove(0, &items[static_cast<std::size_t>(i)]), 1u);
        }
        EXPECT_EQ(axis.Size(0), static_cast<std::size_t>(kItems / 5));
        EXPECT_LE(axis.Bytes() - empty, full / 2);
        for (int i = kItems - kItems / 5; i < kItems; ++i) {
            ASSERT_EQ(axis.Remove(0, &items[static_cast<std::size_t>(i)]), 1u);
        }
        EXPECT_EQ(axis.Bytes(), empty);
    }
}

// A point index keeps its Y axis as a mirror of its X lists: after random plantings, removals
// and puts back at known and stale places (with numbers of one byte, so that they run out and
// are given again many times), every search of either axis meets what an index keeping both
// axes meets, in the same order, and counts the same; the axis a search walks is chosen alike.
TEST(StripIndexTest, APointIndexMeetsWhatTwoListedAxesMeetInTheSameOrder) {
    struct Point {
        Item* object;
        int32_t x;
        int32_t y;
    };
    struct Case {
        const char* name;
        unsigned seed;
        int xStrips;
        int yStrips;
    };
    const Case cases[] = {
        {"one strip each", 1u, 1, 1},
        {"a square board", 2u, 6, 6},
        {"more X strips than a merge takes at once", 3u, 14, 4},
        {"more Y strips than a merge takes at once", 4u, 3, 12},
    };
    auto same = [](const std::vector<Point>& a, const std::vector<Point>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                          [](const Point& p, const Point& q) {
                              return p.object == q.object && p.x == q.x && p.y == q.y;
                          });
    };
    auto ids = [](const std::vector<Point>& points) {
        std::string text;
        for (const Point& point : points) {
            text += std::to_string(point.object->id) + " ";
        }
        return text;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937 random(c.seed);
        auto pick = [&random](int low, int high) {
            return std::uniform_int_distribution<int>(low, high)(random);
        };
        // Mostly on the board, some beyond it on either side, some on strip edges.
        auto coordinate = [&](int strips) -> int32_t {
            switch (pick(0, 7)) {
            case 0:
                return -pick(1, kStrip);
            case 1:
                return (strips + pick(0, 2)) * kStrip + pick(0, kStrip - 1);
            case 2:
                return pick(0, strips) * kStrip + pick(-1, 0);
            default:
                return pick(0, strips * kStrip - 1);
            }
        };
        constexpr std::size_t kItems = 60;
        std::vector<Item> items(kItems);
        for (std::size_t i = 0; i < kItems; ++i) {
            items[i].id = static_cast<int>(i);
        }
        PointStripIndex<Point, uint8_t> index(c.xStrips, c.yStrips);
        // Both axes listed, numbered alike, so that their numbers run out with the index's.
        StripAxis<Point, uint8_t> byX(c.xStrips, c.yStrips);
        StripAxis<Point, uint8_t> byY(c.yStrips, c.xStrips);
        // Each item's point, whether it is listed, and its places from when it was last taken
        // out (unknown for an item never taken out or put somewhere new).
        struct Places {
            StripPlace index;
            StripPlace x;
            StripPlace y;
        };
        std::vector<Point> points(kItems, Point{nullptr, 0, 0});
        std::vector<bool> listed(kItems, false);
        std::vector<Places> places(kItems);
        for (int step = 0; step < 4000; ++step) {
            const auto at = static_cast<std::size_t>(pick(0, static_cast<int>(kItems) - 1));
            Point& point = points[at];
            if (listed[at]) {
                places[at] = {index.PlaceOf(point.object, point.x, point.y),
                              byX.PlaceOf(byX.StripOf(point.x), point.object, {point.y, point.y}),
                              byY.PlaceOf(byY.StripOf(point.y), point.object, {point.x, point.x})};
                ASSERT_EQ(index.Remove(point.object, point.x, point.y), 1u);
                byX.Remove(byX.StripOf(point.x), point.object, {point.y, point.y});
                byY.Remove(byY.StripOf(point.y), point.object, {point.x, point.x});
                listed[at] = false;
            } else {
                // Put back where it stood, or somewhere new after the others.
                if (point.object == nullptr || pick(0, 1) == 0) {
                    point = {&items[at], coordinate(c.xStrips), coordinate(c.yStrips)};
                    places[at] = {};
                }
                index.Reinsert(point, point.x, point.y, places[at].index);
                byX.Reinsert(byX.StripOf(point.x), point, {point.y, point.y}, places[at].x);
                byY.Reinsert(byY.StripOf(point.y), point, {point.x, point.x}, places[at].y);
                listed[at] = true;
            }
            if (step % 40 != 0) {
                continue;
            }
            SCOPED_TRACE("step " + std::to_string(step));
            for (const bool alongX : {true, false}) {
                const StripAxis<Point, uint8_t>& plain = alongX ? byX : byY;
                const auto& kept = alongX ? index.X() : index.Y();
                for (int strip = 0; strip < plain.Count(); ++strip) {
                    ASSERT_TRUE(same(kept.EntriesIn(strip), plain.EntriesIn(strip)))
                        << ids(kept.EntriesIn(strip)) << "| " << ids(plain.EntriesIn(strip));
                    const int low = pick(-1, plain.BinCount());
                    const StripRange bins{low, low + pick(0, plain.BinCount())};
                    ASSERT_TRUE(same(kept.EntriesNear(strip, bins), plain.EntriesNear(strip, bins)))
                        << ids(kept.EntriesNear(strip, bins)) << "| "
                        << ids(plain.EntriesNear(strip, bins));
                    std::size_t visited = 0;
                    kept.VisitNear(strip, bins, [&visited](const Point&) { ++visited; });
                    EXPECT_EQ(visited, plain.EntriesNear(strip, bins).size());
                    EXPECT_EQ(kept.Size(strip), plain.Size(strip));
                }
            }
            for (std::size_t i = 0; i < kItems; ++i) {
                const Point& placed = points[i];
                if (placed.object == nullptr) {
                    continue;
                }
                const int expected = listed[i] ? 1 : 0;
                EXPECT_EQ(index.Occurrences(placed.object, placed.x, placed.y), expected);
                EXPECT_EQ(index.Y().Occurrences(index.Y().StripOf(placed.y), placed.object,
                                                {placed.x, placed.x}),
                          expected);
            }
            const int x = pick(0, c.xStrips - 1);
            const int y = pick(0, c.yStrips - 1);
            const StripRange xRange{x, std::min(x + pick(0, 2), c.xStrips - 1)};
            const StripRange yRange{y, std::min(y + pick(0, 2), c.yStrips - 1)};
            EXPECT_EQ(index.Fewer(xRange, yRange).byX,
                      byX.CountOver(xRange) < byY.CountOver(yRange));
        }
    }
}
