// The table of part listings: each part finds its own record, through the number it keeps, while
// others come and go, and a number a part keeps from elsewhere finds nothing.
#include "geometry/PartListing.h"
#include "parts/Part.h"

#include "support/ErasePatterns.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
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

} // namespace
