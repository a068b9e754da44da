// The table of part listings: each part finds its own record, through the number it keeps, while
// others come and go, and a number a part keeps from elsewhere finds nothing.
#include "geometry/PartListing.h"
#include "parts/Part.h"

#include "support/ErasePatterns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <list>
#include <vector>

namespace {

// Parts that go when the test ends.
struct Parts {
    explicit Parts(std::size_t count) {
        for (std::size_t n = 0; n < count; ++n) {
            made.push_back(new Part);
        }
    }
    ~Parts() {
        for (Part* part : made) {
            part->Destroy();
        }
    }
    Parts(const Parts&) = delete;
    Parts& operator=(const Parts&) = delete;

    std::vector<Part*> made;
};

// A record marked with the part's place among `parts`.
Peg Mark(std::size_t n) {
    return Peg(static_cast<int32_t>(n) + 1, -static_cast<int32_t>(n));
}

// Every part with a record finds its own mark, and every other part finds nothing; the table
// holds `others` records besides.
void ExpectHeld(const PartListings& listings, const std::vector<Part*>& parts,
                const std::vector<bool>& held, std::size_t others = 0) {
    std::size_t count = 0;
    for (std::size_t n = 0; n < parts.size(); ++n) {
        const PartListing* listing = listings.Find(parts[n]);
        if (held[n]) {
            ++count;
            ASSERT_NE(listing, nullptr) << n;
            ASSERT_EQ(listing->origin, Mark(n)) << n;
        } else {
            ASSERT_EQ(listing, nullptr) << n;
            ASSERT_FALSE(listings.Contains(parts[n])) << n;
        }
    }
    EXPECT_EQ(listings.Size(), count + others);
}

TEST(PartListingsTest, RecordsStayTheirPartsAsOthersLeaveAndNewOnesTakeTheirNumbers) {
    // Counts beyond one block of records, and a few within the first.
    for (const testsupport::ErasePattern& pattern : testsupport::ErasePatterns(2600, 2100)) {
        SCOPED_TRACE(pattern.name);
        Parts first(pattern.count);
        Parts later(pattern.count);
        PartListings listings;
        std::vector<bool> held(pattern.count, true);
        for (std::size_t n = 0; n < pattern.count; ++n) {
            bool added = false;
            listings.Insert(first.made[n], added).origin = Mark(n);
            ASSERT_TRUE(added);
        }
        std::size_t erased = 0;
        for (std::size_t n = pattern.from; n < pattern.count; n += pattern.every) {
            ASSERT_TRUE(listings.Erase(first.made[n]));
            ASSERT_FALSE(listings.Erase(first.made[n])) << "erased twice";
            held[n] = false;
            ++erased;
        }
        ExpectHeld(listings, first.made, held);
        // New parts take the freed numbers: the parts whose numbers they were still find nothing.
        for (std::size_t n = 0; n < erased; ++n) {
            bool added = false;
            PartListing& listing = listings.Insert(later.made[n], added);
            ASSERT_TRUE(added);
            ASSERT_EQ(listing.origin, Peg()) << "a new record is value-initialised";
            listing.origin = Mark(pattern.count + n);
        }
        ExpectHeld(listings, first.made, held, erased);
        for (std::size_t n = 0; n < erased; ++n) {
            const PartListing* listing = listings.Find(later.made[n]);
            ASSERT_NE(listing, nullptr) << n;
            ASSERT_EQ(listing->origin, Mark(pattern.count + n)) << n;
        }
    }
    EXPECT_EQ(Part::Count(), 0);
}

TEST(PartListingsTest, APartFindsNothingInATableThatDoesNotHoldItOrWasClearedSince) {
    Parts ours(3);
    Parts theirs(3);
    PartListings listings;
    PartListings other;
    EXPECT_EQ(listings.Find(nullptr), nullptr);
    EXPECT_FALSE(listings.Erase(ours.made[0])) << "erasing from an empty table";
    for (std::size_t n = 0; n < 3; ++n) {
        listings[ours.made[n]].origin = Mark(n);
        other[theirs.made[n]].origin = Mark(n);
    }
    // Each part's number is in range in the other table, where it is another part's.
    for (std::size_t n = 0; n < 3; ++n) {
        EXPECT_EQ(other.Find(ours.made[n]), nullptr) << n;
        EXPECT_EQ(listings.Find(theirs.made[n]), nullptr) << n;
        EXPECT_FALSE(other.Erase(ours.made[n])) << n;
    }
    EXPECT_EQ(other.Size(), 3U);
    listings.Clear();
    EXPECT_TRUE(listings.Empty());
    EXPECT_EQ(listings.Find(ours.made[1]), nullptr);
    bool added = false;
    EXPECT_EQ(listings.Insert(ours.made[1], added).origin, Peg());
    EXPECT_TRUE(added);
    EXPECT_EQ(listings.Find(ours.made[0]), nullptr) << "its old number is the new record's";
    ExpectHeld(other, theirs.made, {true, true, true});
}

// The chain of placed parts, as the table walks it.
std::vector<Part*> Chain(const PartListings& listings) {
    std::vector<Part*> parts;
    for (const PartPtr& held : listings.Placed()) {
        parts.push_back(held.Held());
    }
    return parts;
}

TEST(PartListingsTest, TheChainOfPlacedPartsKeepsTheOrderOfAListThroughEveryChange) {
    // Each step puts part `part` before part `before` (-1: at the end), or takes it off the chain
    // (`off`), or erases its record (`erase`); a list of the same parts takes the same steps.
    enum class Step { Link, Off, Erase };
    struct Case {
        const char* name;
        Step step;
        int part;
        int before;
    };
    const Case cases[] = {
        {"the first at the end", Step::Link, 0, -1},
        {"a second at the end", Step::Link, 1, -1},
        {"before the first", Step::Link, 2, 0},
        {"between two", Step::Link, 3, 0},
        {"before a part off the chain goes to the end", Step::Link, 4, 5},
        {"a part on it moves before another", Step::Link, 4, 2},
        {"the last moves to the front", Step::Link, 1, 2},
        {"the first leaves", Step::Off, 1, -1},
        {"one in the middle leaves", Step::Off, 3, -1},
        {"a part off the chain leaves again", Step::Off, 3, -1},
        {"the last is erased", Step::Erase, 0, -1},
        {"a new part takes the erased number", Step::Link, 6, 4},
        {"the one it was put before leaves", Step::Off, 4, -1},
        {"back at the end", Step::Link, 3, -1},
        {"the first is erased", Step::Erase, 2, -1},
    };
    Parts parts(7);
    PartListings listings;
    std::list<Part*> model;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Part* part = parts.made[static_cast<std::size_t>(c.part)];
        model.remove(part);
        if (c.step == Step::Link) {
            Part* before = c.before < 0 ? nullptr : parts.made[static_cast<std::size_t>(c.before)];
            const auto at = std::find(model.begin(), model.end(), before);
            model.insert(at, part);
            listings.Link(part, before);
        } else if (c.step == Step::Off) {
            listings.Unlink(part);
            EXPECT_NE(listings.Find(part), nullptr) << "the record stays";
        } else {
            listings.Erase(part);
        }
        ASSERT_EQ(Chain(listings), std::vector<Part*>(model.begin(), model.end()));
        ASSERT_EQ(listings.Placed().size(), model.size());
        std::size_t index = 0;
        for (Part* placed : model) {
            EXPECT_TRUE(listings.Linked(placed));
            EXPECT_EQ(listings.IndexOf(placed), index);
            EXPECT_EQ(listings.AtIndex(index), placed);
            const auto next = std::next(std::find(model.begin(), model.end(), placed));
            EXPECT_EQ(listings.After(placed), next == model.end() ? nullptr : *next);
            ++index;
        }
        EXPECT_FALSE(listings.Linked(part) && c.step != Step::Link);
        EXPECT_EQ(listings.AtIndex(model.size()), nullptr);
        if (!model.empty()) {
            EXPECT_EQ(listings.Placed().back().Held(), model.back());
        }
    }
}

} // namespace
