// The label and origin indexes take a part out of the strips it was listed in, even when its label
// or origin moved while it was planted, and sizing them lists the parts again in planting order.
// The two share one table of records: what one does to its part leaves the other's record.
#include "support/CopperFixture.h"

#include "geometry/NameLayer.h"
#include "geometry/OriginLayer.h"
#include "geometry/StripIndex.h"
#include "parts/Part.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int32_t kInch = 2540000;
constexpr int32_t kMil = 2540;

// A part with a name label at `anchor`, freed with its handle when the test ends.
struct NamedPart {
    NamedPart(const std::string& name, const Peg& anchor) {
        part->Rename(name);
        part->MyNameData() = NameData(50 * kMil, 0.0);
        MoveLabel(anchor);
        part->SetOrigin(anchor);
    }
    ~NamedPart() { part->Destroy(); }
    NamedPart(const NamedPart&) = delete;
    NamedPart& operator=(const NamedPart&) = delete;

    void MoveLabel(const Peg& anchor) { part->MyNameData().SetPosition(anchor.X(), anchor.Y()); }

    Part* part = new Part;
};

class LabelIndexListingTest : public CopperTest {};

TEST_F(LabelIndexListingTest, APartIsTakenOutWhereItWasListedThoughItMovedSince) {
    struct Case {
        const char* name;
        Peg from;
        Peg to;
    };
    // Moves within a strip, across strips, and across the board.
    const Case cases[] = {
        {"within its strip", Peg(kInch, kInch), Peg(kInch + 20 * kMil, kInch + 20 * kMil)},
        {"to the next strips", Peg(kInch, kInch),
         Peg(kInch + StripScheme::kStripWidth, kInch + StripScheme::kStripWidth)},
        {"across the board", Peg(kInch, kInch), Peg(9 * kInch, 8 * kInch)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NamedPart moved("U1", c.from);
        NamedPart other("U2", c.from.Offset(0, 200 * kMil));
        PartListings listings;
        NameLayer names{listings};
        OriginLayer origins{listings};
        names.Resize(10 * kInch, 10 * kInch);
        origins.Resize(10 * kInch, 10 * kInch);
        names.Plant(other.part);
        names.Plant(moved.part);
        origins.Plant(other.part);
        origins.Plant(moved.part);
        const Peg inOldLabel = c.from.Offset(5 * kMil, 5 * kMil);
        ASSERT_EQ(names.NamePart(inOldLabel), moved.part);
        ASSERT_EQ(origins.OriginPart(c.from, 1000), moved.part);

        // Planted again after a move: listed where it is now, no longer where it was.
        moved.MoveLabel(c.to);
        moved.part->SetOrigin(c.to);
        names.Plant(moved.part);
        origins.Plant(moved.part);
        EXPECT_EQ(names.NamePart(inOldLabel), nullptr);
        EXPECT_EQ(names.NamePart(c.to.Offset(5 * kMil, 5 * kMil)), moved.part);
        EXPECT_EQ(origins.OriginPart(c.from, 1000), nullptr);
        EXPECT_EQ(origins.OriginPart(c.to, 1000), moved.part);

        // Moved back while planted, then taken out: nothing of it is left anywhere.
        moved.MoveLabel(c.from);
        moved.part->SetOrigin(c.from);
        names.Unplant(moved.part);
        origins.Unplant(moved.part);
        EXPECT_FALSE(names.IsPlanted(moved.part));
        EXPECT_FALSE(origins.IsPlanted(moved.part));
        for (const Peg& place : {c.from, c.to}) {
            EXPECT_EQ(names.NamePart(place.Offset(5 * kMil, 5 * kMil)), nullptr);
            EXPECT_EQ(origins.OriginPart(place, 1000), nullptr);
        }
        // The other part is untouched.
        EXPECT_EQ(names.NamePart(c.from.Offset(5 * kMil, 205 * kMil)), other.part);
        EXPECT_EQ(origins.OriginPart(c.from.Offset(0, 200 * kMil), 1000), other.part);
        EXPECT_EQ(names.Parts(), std::vector<PartPtr>{other.part});
        EXPECT_EQ(origins.Parts(), std::vector<PartPtr>{other.part});
    }
}

TEST_F(LabelIndexListingTest, SizingListsThePartsAgainInPlantingOrder) {
    // Three labels over one point and three origins at one point: the first planted is found.
    const Peg anchor(2 * kInch, 3 * kInch);
    NamedPart first("R1", anchor);
    NamedPart second("R2", anchor);
    NamedPart third("R3", anchor);
    PartListings listings;
    NameLayer names{listings};
    OriginLayer origins{listings};
    names.Resize(5 * kInch, 5 * kInch);
    origins.Resize(5 * kInch, 5 * kInch);
    for (Part* part : {second.part, first.part, third.part}) {
        names.Plant(part);
        origins.Plant(part);
    }
    // Planting a planted part again keeps its place in the order.
    names.Plant(second.part);
    origins.Plant(second.part);
    const Peg inLabel = anchor.Offset(5 * kMil, 5 * kMil);

    struct Step {
        const char* name;
        int32_t boardInches;
        Part* unplant;
        Part* found;
        std::vector<PartPtr> order;
    };
    const Step steps[] = {
        {"as planted", 5, nullptr, second.part, {second.part, first.part, third.part}},
        {"sized larger", 12, nullptr, second.part, {second.part, first.part, third.part}},
        {"the first taken out", 12, second.part, first.part, {first.part, third.part}},
        {"sized smaller", 3, nullptr, first.part, {first.part, third.part}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.unplant != nullptr) {
            names.Unplant(step.unplant);
            origins.Unplant(step.unplant);
        }
        names.Resize(step.boardInches * kInch, step.boardInches * kInch);
        origins.Resize(step.boardInches * kInch, step.boardInches * kInch);
        EXPECT_EQ(names.NamePart(inLabel), step.found);
        EXPECT_EQ(origins.OriginPart(anchor, 1000), step.found);
        EXPECT_EQ(names.Parts(), step.order);
        EXPECT_EQ(origins.Parts(), step.order);
    }
}

TEST_F(LabelIndexListingTest, WhatOneIndexDoesLeavesTheOtherIndexsRecordOfThePart) {
    enum class Act { PlantAgain, Unplant, Resize, Dump, Destroy };
    struct Case {
        const char* name;
        bool labels;
        Act act;
    };
    const Case cases[] = {
        {"labels planted again", true, Act::PlantAgain},
        {"labels taken out", true, Act::Unplant},
        {"label index sized", true, Act::Resize},
        {"label index dumped", true, Act::Dump},
        {"label index gone", true, Act::Destroy},
        {"origin planted again", false, Act::PlantAgain},
        {"origin taken out", false, Act::Unplant},
        {"origin index sized", false, Act::Resize},
        {"origin index dumped", false, Act::Dump},
        {"origin index gone", false, Act::Destroy},
    };
    const Peg from(kInch, kInch);
    const Peg to(6 * kInch, 7 * kInch);
    const Peg inOldLabel = from.Offset(5 * kMil, 5 * kMil);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NamedPart held("U1", from);
        Part* part = held.part;
        PartListings listings;
        auto names = std::make_unique<NameLayer>(listings);
        auto origins = std::make_unique<OriginLayer>(listings);
        names->Resize(10 * kInch, 10 * kInch);
        origins->Resize(10 * kInch, 10 * kInch);
        names->Plant(part);
        origins->Plant(part);
        EXPECT_EQ(listings.Size(), 1u);
        // Label and origin move while planted: each index must take the part out where it listed
        // it, whatever the other index did with the part meanwhile.
        held.MoveLabel(to);
        part->SetOrigin(to);
        switch (c.act) {
        case Act::PlantAgain:
            c.labels ? names->Plant(part) : origins->Plant(part);
            break;
        case Act::Unplant:
            c.labels ? names->Unplant(part) : origins->Unplant(part);
            break;
        case Act::Resize:
            c.labels ? names->Resize(10 * kInch, 10 * kInch)
                     : origins->Resize(10 * kInch, 10 * kInch);
            break;
        case Act::Dump:
            c.labels ? names->Dump() : origins->Dump();
            break;
        case Act::Destroy:
            c.labels ? names.reset() : origins.reset();
            break;
        }
        // Back where the other index listed it: found there while its entries stand, and not
        // once the other index took it out by its record.
        held.MoveLabel(from);
        part->SetOrigin(from);
        if (c.labels) {
            ASSERT_TRUE(origins->IsPlanted(part));
            EXPECT_EQ(origins->OriginPart(from, 1000), part);
            origins->Unplant(part);
            EXPECT_EQ(origins->OriginPart(from, 1000), nullptr);
            EXPECT_EQ(origins->OriginPart(to, 1000), nullptr);
        } else {
            ASSERT_TRUE(names->IsPlanted(part));
            EXPECT_EQ(names->NamePart(inOldLabel), part);
            names->Unplant(part);
            EXPECT_EQ(names->NamePart(inOldLabel), nullptr);
            EXPECT_EQ(names->NamePart(to.Offset(5 * kMil, 5 * kMil)), nullptr);
        }
        // The acting index, where it still holds the part, lets it go too: no record is left,
        // and an index made afresh finds the part unmarked.
        if (names) {
            names->Unplant(part);
        }
        if (origins) {
            origins->Unplant(part);
        }
        EXPECT_EQ(listings.Size(), 0u);
        PartListings freshListings;
        const NameLayer freshNames{freshListings};
        const OriginLayer freshOrigins{freshListings};
        EXPECT_FALSE(freshNames.IsPlanted(part));
        EXPECT_FALSE(freshOrigins.IsPlanted(part));
    }
}

} // namespace
