// Tests of moving, turning and flipping a part as a whole, entering it into the design's layers
// and indexes and taking it out again, and drawing it on the board view and in the part preview.
#include "support/CapturedDiagnostics.h"
#include "support/PlacedParts.h"
#include "support/RecordingView.h"
#include "support/RecordingWriters.h"

#include "design/Design.h"
#include "geometry/Layer.h"
#include "geometry/LayerGroup.h"
#include "geometry/NameLayer.h"
#include "geometry/OriginLayer.h"
#include "geometry/PegWeb.h"
#include "parts/Part.h"
#include "parts/Pin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using parttest::kInch;
using parttest::kMil;
using parttest::PartBoard;
using parttest::PartShape;

// Adds nothing to the shared part fixture. Each test below builds its own PartBoard, so no layer
// or index state passes from one test to the next.
class PartTransformsTest : public parttest::PartTest {};

// A two-pin part type with a silk outline, a front copper leg and both labels.
Part* TwoPinType(PartBoard& board) {
    Part* type = board.Type("RES");
    // The two pins stand 100 mils left and right of the origin. The turn test relies on this: pin
    // 1 at (-100, 0) mils turned by 90 degrees lands at (0, -100) mils from the origin.
    board.AddPin(*type, "Pin 1 { A 0 A -100 0 32 P }");
    board.AddPin(*type, "Pin 2 { A 0 A 100 0 32 P }");
    // The outline and the leg are webs on the 'S' and 'L' groups. The flip test expects the layers
    // they end up on to change when the part goes to the back.
    board.AddWeb(*type, 'S', 1, "{ -150 -50 W 10 150 -50 150 50 -150 50 }");
    board.AddWeb(*type, 'L', 1, "{ -50 100 W 20 50 100 }");
    // The labels take their sizes and places from the type. Here the name is 50 mils high at
    // (-100, 60) mils, and the value is 40 mils high at (-100, -100) mils.
    type->MyNameData().SetSize(50 * kMil);
    type->MyNameData().SetPosition(-100 * kMil, 60 * kMil);
    type->MyValueData().SetSize(40 * kMil);
    type->MyValueData().SetPosition(-100 * kMil, -100 * kMil);
    return type;
}

// Every strip entry, web and part of every layer of the design, counted.
std::vector<std::size_t> LayerCounts(Design& design) {
    std::vector<std::size_t> counts;
    // Every layer adds four numbers in a fixed order: pegs summed over all strips, traces summed
    // over all strips, webs, then parts. CopperCounts relies on that order.
    for (const char letter : {'L', 'S', 'M', 'A', 'R'}) {
        LayerGroup& group = *design.WhichLayerGroup(letter);
        for (int index = 0; index < group.size(); ++index) {
            const Layer& layer = *group[index];
            std::size_t pegs = 0;
            std::size_t traces = 0;
            for (int strip = 0; strip < layer.XStrips(); ++strip) {
                pegs += layer.PegListX(strip).size();
                traces += layer.TraceListX(strip).size();
            }
            counts.push_back(pegs);
            counts.push_back(traces);
            counts.push_back(layer.Webs().size());
            counts.push_back(layer.Parts().size());
        }
    }
    return counts;
}

// What the strip index check reports over every layer of the design; empty when every planted
// peg and trace stands where it is.
std::string PlantReport(Design& design) {
    // The diagnostics are captured only while this object lives. So the text returned holds only
    // what the CheckPlants calls below report.
    CapturedDiagnostics captured;
    for (const char letter : {'L', 'S', 'M', 'A', 'R'}) {
        LayerGroup& group = *design.WhichLayerGroup(letter);
        for (int index = 0; index < group.size(); ++index) {
            LayerReference(letter, index, &group).CheckPlants();
        }
    }
    return captured.Text();
}

// Looks for the part's own address among the parts of one silk layer, where 0 and 1 are the two
// sides the flip tests move a part between.
bool ListedOn(Design& design, int silkLayer, const Part* part) {
    for (const auto& held : design.SilkLayerGroup()[silkLayer]->Parts()) {
        if (&*held == part) {
            return true;
        }
    }
    return false;
}

// Takes a placed part off the layers and indexes, as the edit records do before a change, and
// puts it back after.
template <typename Change> void Replanted(Part& part, Design& design, Change change) {
    // The change runs between the two halves. The part's strip entries, name and origin are taken
    // out while it still stands where they were entered, and they go back in once it stands where
    // the change put it.
    part.Unplant();
    part.UnplantName(design);
    part.UnplantOrigin(design);
    change();
    part.Plant();
    part.PlantName(design);
    part.PlantOrigin(design);
}

bool Near(const Peg& a, const Peg& b) {
    // Two places count as alike when they differ by at most one dot on each axis, since each turn
    // rounds to the nearest dot. For example (100, 200) and (101, 199) are alike, but (102, 200)
    // and (100, 200) are not.
    return std::abs(a.X() - b.X()) <= 1 && std::abs(a.Y() - b.Y()) <= 1;
}

// ---- Geometry ----

TEST_F(PartTransformsTest, PositionAtTheOriginMovesNothingAndElsewhereMovesEverything) {
    PartBoard board;
    Part* part = board.Make(*TwoPinType(board), "R1", Peg(3 * kInch, 2 * kInch), 30.0);
    const PartShape before(*part);
    // Moving to the place the part already holds must leave the pins, labels, side and rotation
    // exactly as they were.
    part->PositionAt(part->Origin());
    EXPECT_EQ(PartShape(*part), before);

    // The move from (3, 2) inches to (4, 1) inches shifts everything by (+1, -1) inch. The
    // rotation stays 30, since moving never turns.
    part->PositionAt(Peg(4 * kInch, kInch));
    const PartShape after(*part);
    EXPECT_EQ(after.origin, Peg(4 * kInch, kInch));
    for (std::size_t i = 0; i < before.pins.size(); ++i) {
        EXPECT_EQ(after.pins[i], before.pins[i].Offset(kInch, -kInch));
    }
    EXPECT_EQ(after.name.Position(), before.name.Position().Offset(kInch, -kInch));
    EXPECT_EQ(after.value.Position(), before.value.Position().Offset(kInch, -kInch));
    EXPECT_EQ(after.rotation, 30.0);
}

TEST_F(PartTransformsTest, FourTurnsOf90GiveARotationOf360AndTheSamePlaces) {
    PartBoard board;
    const Peg at(3 * kInch, 2 * kInch);
    Part* part = board.Make(*TwoPinType(board), "R1", at);
    const PartShape before(*part);
    for (int turn = 0; turn < 4; ++turn) {
        // Each turn is about the origin itself, so only the rotation and the places relative to
        // the origin change, never the origin.
        part->Rotate(at, 90.0);
    }
    PartShape after(*part);
    EXPECT_EQ(after.rotation, 360.0) << "the part's rotation is not normalised";
    EXPECT_EQ(after.name.Rotation(), 0.0) << "a label's is";
    // The rotation is put back by hand so that the rest of the shape can be compared as a whole.
    // Four quarter turns must then give back the same pins and labels.
    after.rotation = before.rotation;
    EXPECT_EQ(after, before);

    // A fifth turn gives 450 in all. Pin 1, at (-100, 0) mils from the origin, goes to (0, -100)
    // mils, which is 100 mils below (3, 2) inches.
    part->Rotate(at, 90.0);
    EXPECT_EQ(part->Pins().front()->Position(), Peg(3 * kInch, 2 * kInch - 100 * kMil));
    // A turn by NaN throws and leaves the rotation at 450, so a failed turn changes nothing.
    EXPECT_THROW(part->Rotate(at, std::nan("")), std::logic_error);
    EXPECT_EQ(part->Rotation(), 450.0);
}

TEST_F(PartTransformsTest, ReverseTwiceRestoresEverythingAndNeverChangesTheRotation) {
    PartBoard board;
    const Peg at(3 * kInch, 2 * kInch);
    Part* part = board.Place(*TwoPinType(board), "R1", at, 30.0);
    Design& design = board.design;
    const PartShape before(*part);
    const Peg label = before.name.Position();
    // A point 100 dots up and right of the name's anchor falls on the label. The name layer must
    // find the part there before the flip and not after it.
    ASSERT_EQ(design.MyNameLayer().NamePart(label.Offset(100, 100)), part);
    ASSERT_TRUE(ListedOn(design, 0, part));

    // Flipping about the origin mirrors every x across it: x becomes 2 * 3 inches - x. A pin 100
    // mils right of the origin ends up 100 mils left of it, while every y stays the same.
    Replanted(*part, design, [&] { part->Reverse(at); });
    const PartShape flipped(*part);
    EXPECT_FALSE(flipped.front);
    EXPECT_EQ(flipped.rotation, 30.0);
    EXPECT_EQ(flipped.origin, at);
    EXPECT_EQ(flipped.layers, (std::vector<int>{1, 3})) << "silk and copper on the back";
    EXPECT_EQ(flipped.nameLayer, 1);
    EXPECT_TRUE(ListedOn(design, 1, part));
    EXPECT_FALSE(ListedOn(design, 0, part));
    for (std::size_t i = 0; i < before.pins.size(); ++i) {
        EXPECT_EQ(flipped.pins[i], Peg(2 * at.X() - before.pins[i].X(), before.pins[i].Y()));
    }
    EXPECT_EQ(flipped.name.Position(), Peg(2 * at.X() - label.X(), label.Y()));
    // The part keeps its rotation of 30, but its name label turns the other way once mirrored.
    EXPECT_EQ(flipped.name.Rotation(), -30.0);
    EXPECT_EQ(PlantReport(design), "") << "the copper is indexed where it now is";
    EXPECT_EQ(design.MyNameLayer().NamePart(label.Offset(100, 100)), nullptr);
    // The probe is mirrored as well, now 100 dots to the left of the moved anchor. The name layer
    // must list the label only at its new place.
    EXPECT_EQ(design.MyNameLayer().NamePart(flipped.name.Position().Offset(-100, 100)), part);

    Replanted(*part, design, [&] { part->Reverse(at); });
    // A second flip about the same point restores the whole shape. The part is then listed on the
    // front silk again and no longer on the back.
    EXPECT_EQ(PartShape(*part), before);
    EXPECT_TRUE(ListedOn(design, 0, part));
    EXPECT_FALSE(ListedOn(design, 1, part));
    EXPECT_EQ(PlantReport(design), "");
    EXPECT_EQ(design.MyNameLayer().NamePart(label.Offset(100, 100)), part);
}

TEST_F(PartTransformsTest, AFlipOfAPartNeverInstalledListsItOnNoLayer) {
    PartBoard board;
    const Peg at(3 * kInch, 2 * kInch);
    Part* part = board.Make(*TwoPinType(board), "R1", at);
    const std::vector<std::size_t> counts = LayerCounts(board.design);
    // A part that was made but never installed still switches its name to the back layer
    // reference. No layer's pegs, traces, webs or parts change in either direction.
    part->Reverse(at);
    EXPECT_EQ(part->NameLayerReference().LayerID(), 1);
    EXPECT_FALSE(ListedOn(board.design, 0, part));
    EXPECT_FALSE(ListedOn(board.design, 1, part));
    EXPECT_EQ(LayerCounts(board.design), counts);
    part->Reverse(at);
    EXPECT_EQ(LayerCounts(board.design), counts);
}

TEST_F(PartTransformsTest, TheFlipOfATurnedPartIsTheReadersOrder) {
    PartBoard board;
    const Peg at(3 * kInch, 2 * kInch);
    Part* type = TwoPinType(board);
    // Flipped as the selection is: turned back, mirrored, turned again.
    Part* flipped = board.Make(*type, "R1", at, 30.0);
    // The selection flips a turned part by turning it back to 0, mirroring it, then turning it
    // again. The design text instead builds the same part already on the back at 30 degrees.
    flipped->Rotate(at, -30.0);
    flipped->Reverse(at);
    flipped->Rotate(at, 30.0);
    // Read from the design text: moved there, mirrored, turned.
    Part* read = board.Make(*type, "R2", at, 30.0, true);

    const PartShape a(*flipped);
    const PartShape b(*read);
    EXPECT_EQ(a.front, b.front);
    EXPECT_EQ(a.rotation, b.rotation);
    EXPECT_EQ(a.layers, b.layers);
    EXPECT_EQ(a.origin, b.origin);
    ASSERT_EQ(a.pins.size(), b.pins.size());
    for (std::size_t i = 0; i < a.pins.size(); ++i) {
        // The two routes round differently, so places are compared to the dot while side,
        // rotation, layers and origin must match exactly.
        EXPECT_TRUE(Near(a.pins[i], b.pins[i])) << i;
    }
    EXPECT_TRUE(Near(a.name.Position(), b.name.Position()));
    EXPECT_EQ(a.name.Rotation(), b.name.Rotation());
    // The first web's first peg checks that the copper followed the same route as the pins.
    EXPECT_TRUE(
        Near(flipped->Webs().front()->FirstPeg()->Pos(), read->Webs().front()->FirstPeg()->Pos()));
}

TEST_F(PartTransformsTest, ALockedPartStillMoves) {
    PartBoard board;
    Part* part = board.Make(*TwoPinType(board), "R1", Peg(kInch, kInch));
    // The lock is only a flag as far as MoveBy goes. The move still applies, and the part stays
    // locked afterwards.
    part->Lock(true);
    const PartShape before(*part);
    part->MoveBy(10 * kMil, -20 * kMil);
    EXPECT_TRUE(part->IsLocked());
    // MoveBy(10, -20) mils from (1, 1) inch gives (1 inch + 10 mils, 1 inch - 20 mils), and the
    // pins move by the same amount.
    EXPECT_EQ(part->Origin(), Peg(kInch + 10 * kMil, kInch - 20 * kMil));
    EXPECT_EQ(part->Pins().front()->Position(), before.pins.front().Offset(10 * kMil, -20 * kMil));
}

// ---- Building parts from parts ----

// The two parts stand alike: side, rotation, layers and origin exactly, pins and labels to the dot
// (each turn rounds to the nearest dot).
void ExpectPlacedAlike(const PartShape& a, const PartShape& b) {
    EXPECT_EQ(a.front, b.front);
    // Rotation is compared exactly because it is a stored number, not a rounded place. The origin
    // is compared to the dot, since a copy made by turning may land one dot off.
    EXPECT_EQ(a.rotation, b.rotation);
    EXPECT_EQ(a.layers, b.layers);
    EXPECT_TRUE(Near(a.origin, b.origin));
    ASSERT_EQ(a.pins.size(), b.pins.size());
    for (std::size_t i = 0; i < a.pins.size(); ++i) {
        EXPECT_TRUE(Near(a.pins[i], b.pins[i])) << "pin " << i;
    }
    EXPECT_TRUE(Near(a.name.Position(), b.name.Position()));
    EXPECT_TRUE(Near(a.value.Position(), b.value.Position()));
    EXPECT_EQ(a.name.Rotation(), b.name.Rotation());
}

// A group type: an instance of the two-pin type at (200, 0) mils, on the back, turned by 90
// degrees, and a sub-part without type carrying its own template pin at (-200, 50) mils.
struct GroupType {
    // Builds a type whose sub-parts are, in order, a typed instance and a part without a type. The
    // tests take SubParts().front() as the first and back() as the second, so the order of
    // appendPart matters.
    explicit GroupType(PartBoard& board) {
        resistor = TwoPinType(board);
        group = board.Type("GROUP");
        // The instance stands 200 mils right of the group's origin, on the back, turned by 90
        // degrees, made from the two-pin type.
        typed = board.Make(*resistor, "S1", Peg(200 * kMil, 0), 90.0, true);
        group->appendPart(*typed);
        // The part without a type carries its own template pin at (-200, 50) mils. CopyTemplate is
        // expected to leave it out and Instantiate to keep it.
        untyped = board.Type("");
        board.AddPin(*untyped, "Pin 9 { A 0 A -200 50 32 P }");
        group->appendPart(*untyped);
    }

    Part* resistor;
    Part* group;
    Part* typed;
    Part* untyped;
};

TEST_F(PartTransformsTest, InstantiatePlacesEachSubPartLikeTheOneInTheType) {
    PartBoard board;
    GroupType type(board);
    Part* made = type.group->Instantiate(board.design);
    // The new instance is put in the board's loose list rather than the design, which lists no
    // parts here.
    board.loose.emplace_back(made);
    ASSERT_EQ(made->SubParts().size(), 2u);
    Part* typed = made->SubParts().front().Ptr();
    Part* untyped = made->SubParts().back().Ptr();
    // The typed sub-part is still made from the two-pin type, and it is placed as the type's
    // sub-part was, to the dot.
    EXPECT_EQ(typed->PartTemplate(), type.resistor);
    ExpectPlacedAlike(PartShape(*typed), PartShape(*type.typed));
    EXPECT_EQ(untyped->PartTemplate(), nullptr) << "made from itself, without a type";
    ASSERT_EQ(untyped->Pins().size(), 1u);
    EXPECT_EQ(untyped->Pins().front()->Position(), Peg(-200 * kMil, 50 * kMil));

    // Put down, the whole group moves and turns as one.
    const Peg at(3 * kInch, 2 * kInch);
    made->PositionAt(at);
    // Turning the group by 90 degrees about its origin carries each sub-part around that point.
    // The untyped pin at (-200, 50) mils goes to (-50, -200) mils, and the typed part's origin
    // goes from (200, 0) mils to (0, 200) mils, its rotation from 90 to 180.
    made->Rotate(at, 90.0);
    EXPECT_EQ(untyped->Pins().front()->Position(), at.Offset(-50 * kMil, -200 * kMil));
    EXPECT_EQ(typed->Origin(), at.Offset(0, 200 * kMil));
    EXPECT_EQ(typed->Rotation(), 180.0);
}

TEST_F(PartTransformsTest, CopyTemplateCopiesTypedSubPartsInPlaceAndLeavesTheOthersOut) {
    PartBoard board;
    GroupType type(board);
    // The copy keeps only sub-parts that have a type: one of the two here.
    Part* copy = type.group->CopyTemplate();
    board.loose.emplace_back(copy);
    ASSERT_EQ(copy->SubParts().size(), 1u);
    Part* sub = copy->SubParts().front().Ptr();
    // The copied sub-part is named after its type, "RES", not after the instance "S1". It keeps
    // the instance's side, rotation and place within the group.
    EXPECT_EQ(sub->Name(), "RES");
    EXPECT_FALSE(sub->FrontSide());
    EXPECT_EQ(sub->Rotation(), 90.0);
    EXPECT_EQ(sub->Origin(), Peg(200 * kMil, 0));
    const PartShape original(*type.typed);
    ASSERT_EQ(sub->Pins().size(), original.pins.size());
    std::size_t i = 0;
    for (Pin* pin : sub->Pins()) {
        EXPECT_TRUE(Near(pin->Position(), original.pins[i++]));
    }
}

TEST_F(PartTransformsTest, InstantiateTemplatePutsACopyOfTheTypeWhereThePartIs) {
    PartBoard board;
    const Peg at(3 * kInch, 2 * kInch);
    Part* part = board.Place(*TwoPinType(board), "R1", at, 30.0, true);
    const std::vector<std::size_t> counts = LayerCounts(board.design);
    // The copy is built from the part's type and stands where the part does: on the back, turned
    // 30 degrees, pins to the dot.
    Part* copy = part->InstantiateTemplate(board.design);
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->FrontSide());
    EXPECT_EQ(copy->Rotation(), 30.0);
    EXPECT_TRUE(Near(copy->Origin(), at));
    const PartShape placed(*part);
    std::size_t i = 0;
    for (Pin* pin : copy->Pins()) {
        EXPECT_TRUE(Near(pin->Position(), placed.pins[i++]));
    }
    // AllParts still holds only R1. Extract and Destroy then leave every layer counted as it was
    // before the copy was made.
    EXPECT_TRUE(board.design.AllParts().size() == 1u) << "the copy is on no list of the design";
    copy->Extract();
    copy->Destroy();
    EXPECT_EQ(LayerCounts(board.design), counts);

    Part* voidPart = board.Make(*TwoPinType(board), "V1", at);
    // With its type cleared, the part has nothing to copy, and InstantiateTemplate returns null.
    voidPart->SetTemplate(nullptr);
    EXPECT_EQ(voidPart->InstantiateTemplate(board.design), nullptr);
}

TEST_F(PartTransformsTest, ATemplatizedPartPlacedAgainStandsWhereItStood) {
    struct Case {
        const char* name;
        double rotation;
        bool back;
    };
    // The cases cover no turn, a turn on the front, the same turn on the back, and a quarter turn
    // on the back. These are where mirroring and turning can interact.
    const Case cases[] = {
        {"front, not turned", 0.0, false},
        {"front, turned", 30.0, false},
        {"back, turned", 30.0, true},
        {"back, turned a quarter", 90.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PartBoard board;
        const Peg at(3 * kInch, 2 * kInch);
        Part* part = board.Make(*TwoPinType(board), "R1", at, c.rotation, c.back);
        // Templatizing about the part's own origin gives a type standing at (0, 0) with no type of
        // its own. Placing it again with the same rotation and side must reproduce the part.
        Part* type = part->Templatize(part->Origin());
        // The new type is added to the board's types alongside the others this test makes.
        board.types.emplace_back(type);
        EXPECT_EQ(type->Origin(), Peg(0, 0));
        EXPECT_EQ(type->PartTemplate(), nullptr);
        Part* again = board.Make(*type, "R1", at, c.rotation, c.back);
        ExpectPlacedAlike(PartShape(*again), PartShape(*part));
    }
}

TEST_F(PartTransformsTest, MimicTakesThePlaceSideTurnNamesAndLabelsOfTheOther) {
    PartBoard board;
    Part* type = TwoPinType(board);
    const Peg at(3 * kInch, 2 * kInch);
    Part* original = board.Make(*type, "R7", at, 30.0, true);
    original->Revalue("1k");
    original->PushSubDesignIndex(2);
    // The name label is nudged 5 mils right so that copying the label data can be told apart from
    // rebuilding it from the type.
    original->MyNameData().MoveBy(Peg(5 * kMil, 0));
    Part* copy = board.Make(*type, "", Peg(0, 0));
    // The copy starts unnamed at (0, 0) on the front. Mimic must give it the name, value,
    // sub-design indices, labels and placement of R7.
    copy->Mimic(*original);
    EXPECT_EQ(copy->Name(), "R7");
    EXPECT_EQ(copy->Value(), "1k");
    EXPECT_EQ(copy->SubDesignIndices(), original->SubDesignIndices());
    EXPECT_EQ(copy->MyNameData(), original->MyNameData()) << "the labels are copied as they are";
    ExpectPlacedAlike(PartShape(*copy), PartShape(*original));
}

// ---- Ungrouping ----

// The copper of every layer of the design: strip entries and webs, without the parts listed.
std::vector<std::size_t> CopperCounts(Design& design) {
    std::vector<std::size_t> counts = LayerCounts(design);
    // Every fourth count, starting at index 3, is a layer's parts count (3, 7, 11 and so on).
    // Zeroing these compares only pegs, traces and webs, which ungrouping must leave unchanged.
    for (std::size_t i = 3; i < counts.size(); i += 4) {
        counts[i] = 0;
    }
    return counts;
}

// A placed group at `at`: its own two pins and two webs (of the two-pin type, without the type)
// and an instance of the type 300 mils to the right; `inner` is added as a sub-part too.
Part* PlacedGroup(PartBoard& board, Part& type, const Peg& at, Part* inner = nullptr) {
    Part* group = board.Make(type, "G", at);
    // The group is made from the two-pin type, so it has that type's pins and webs. Clearing its
    // template makes it a part without a type, which is what ungrouping expects of a group.
    group->SetTemplate(nullptr);
    // The sub-part stands 300 mils right of the group, turned by 90 degrees. It is appended before
    // the group is added to the design.
    Part* sub = board.Make(type, "R1", at.Offset(300 * kMil, 0), 90.0);
    group->appendPart(*sub);
    if (inner != nullptr) {
        group->appendPart(*inner);
    }
    board.design.AddPart(group);
    return group;
}

std::vector<std::string> PlacedNames(const Design& design) {
    std::vector<std::string> names;
    for (const PartPtr& held : design.AllParts()) {
        // An entry whose pointer is null shows as "(gone)", so a removed part still shows up in
        // the list.
        names.push_back(held.Ptr() != nullptr ? std::string(held.Ptr()->Name()) : "(gone)");
    }
    return names;
}

TEST_F(PartTransformsTest, UngroupHandsTheWebsSubPartsAndPinsToTheDesign) {
    PartBoard board;
    Design& design = board.design;
    const Peg at(3 * kInch, 2 * kInch);
    Part* type = TwoPinType(board);
    Part* group = PlacedGroup(board, *type, at);
    const std::vector<PegWeb*> webs(group->Webs().begin(), group->Webs().end());
    const std::vector<Peg> pins = PartShape(*group).pins;
    const std::vector<std::size_t> copper = CopperCounts(design);
    viewtest::RecordingView view;
    view.SetDesign(design);

    // After Ungroup, the sub-part R1 comes first in AllParts, followed by one single-pin part for
    // each pin, named "1" and "2". The group itself is no longer listed.
    group->Ungroup(design, view);
    EXPECT_EQ(PlacedNames(design), (std::vector<std::string>{"R1", "1", "2"}));
    EXPECT_EQ(group->WebCount(), 0);
    EXPECT_EQ(group->PinCount(), 0);
    EXPECT_TRUE(group->SubParts().empty());
    EXPECT_FALSE(design.MyNameLayer().IsPlanted(group));
    EXPECT_FALSE(ListedOn(design, 0, group));
    // Each of the group's webs is now listed among the design's paths and belongs to no part.
    for (PegWeb* web : webs) {
        EXPECT_EQ(design.PathIndex(web) != Design::kNotListed, true);
        EXPECT_EQ(web->MyPart(), nullptr);
    }
    auto placed = design.AllParts().begin();
    Part* sub = (*placed++).Ptr();
    EXPECT_EQ(sub->Parent(), nullptr);
    EXPECT_EQ(sub->PartTemplate(), type);
    for (const Peg& pin : pins) {
        Part* single = (*placed++).Ptr();
        // Each single-pin part has its origin where the pin stood and has no type. The origin
        // layer finds it within 1000 dots of that point.
        EXPECT_EQ(single->Origin(), pin);
        EXPECT_EQ(single->PinCount(), 1);
        EXPECT_EQ(single->PartTemplate(), nullptr);
        EXPECT_EQ(design.MyOriginLayer().OriginPart(pin, 1000), single);
    }
    // No peg, trace or web is added or lost: the copper stays listed once, at the same places.
    EXPECT_EQ(CopperCounts(design), copper) << "the copper is listed once, where it was";
    EXPECT_EQ(PlantReport(design), "");
}

TEST_F(PartTransformsTest, UngroupDeepLeavesOnlyWebsAndOnePinParts) {
    PartBoard board;
    Design& design = board.design;
    const Peg at(3 * kInch, 2 * kInch);
    Part* type = TwoPinType(board);
    // A group inside the group: its own webs and a part of the type.
    Part* inner = board.Make(*type, "H", at.Offset(0, 500 * kMil));
    inner->SetTemplate(nullptr);
    // The inner group holds a typed part, R2, 500 mils below the outer group. So UngroupDeep must
    // take apart two levels of groups.
    inner->appendPart(*board.Make(*type, "R2", at.Offset(0, -500 * kMil)));
    Part* group = PlacedGroup(board, *type, at, inner);
    const std::vector<std::size_t> copper = CopperCounts(design);
    viewtest::RecordingView view;
    view.SetDesign(design);

    group->UngroupDeep(design, view);
    // The group's, the inner group's and the three typed parts' pins, each a part of its own.
    EXPECT_EQ(design.AllParts().size(), 8u);
    for (const PartPtr& held : design.AllParts()) {
        ASSERT_NE(held.Ptr(), nullptr);
        EXPECT_EQ(held.Ptr()->PinCount(), 1);
        EXPECT_TRUE(held.Ptr()->SubParts().empty());
        EXPECT_EQ(held.Ptr()->WebCount(), 0);
    }
    EXPECT_EQ(design.AllPaths().size(), 8u) << "two webs of each of the four parts with webs";
    EXPECT_EQ(CopperCounts(design), copper);
    EXPECT_EQ(PlantReport(design), "");
}

// ---- Layers and indexes ----

TEST_F(PartTransformsTest, InstallThenExtractLeavesEveryLayerAsBefore) {
    PartBoard board;
    Part* part = board.Make(*TwoPinType(board), "R1", Peg(3 * kInch, 2 * kInch), 45.0);
    const std::vector<std::size_t> before = LayerCounts(board.design);
    // Installing enters the part's copper and parts entries on the layers, so the counts differ.
    // Extract must then take out exactly what Install entered.
    part->Install();
    EXPECT_NE(LayerCounts(board.design), before);
    EXPECT_EQ(PlantReport(board.design), "");
    EXPECT_TRUE(ListedOn(board.design, 0, part));
    part->Extract();
    EXPECT_EQ(LayerCounts(board.design), before);
    EXPECT_EQ(PlantReport(board.design), "");
}

TEST_F(PartTransformsTest, PlacingAndRemovingAPartEntersAndLeavesEveryIndex) {
    PartBoard board;
    Design& design = board.design;
    const std::vector<std::size_t> before = LayerCounts(design);
    Part* part = board.Make(*TwoPinType(board), "R1", Peg(3 * kInch, 2 * kInch));
    // A part that was made but not yet added counts as deferred, until AddPart enters it into the
    // design.
    ASSERT_TRUE(part->IsDeferred());
    design.AddPart(part);
    // Adding the same part twice lists it once, and it stays entered once in the name and origin
    // layers.
    design.AddPart(part);
    EXPECT_EQ(design.AllParts().size(), 1u) << "placed once";
    EXPECT_FALSE(part->IsDeferred());
    EXPECT_TRUE(design.MyNameLayer().IsPlanted(part));
    EXPECT_TRUE(design.MyOriginLayer().IsPlanted(part));
    EXPECT_EQ(design.MyOriginLayer().OriginPart(part->Origin(), 1000), part);
    EXPECT_EQ(PlantReport(design), "");

    design.RemovePart(part);
    EXPECT_TRUE(design.AllParts().empty());
    EXPECT_FALSE(design.MyNameLayer().IsPlanted(part));
    EXPECT_FALSE(design.MyOriginLayer().IsPlanted(part));
    // RemovePart takes the part off every list and layer it was entered on, but the Part object
    // stays alive for the caller.
    EXPECT_EQ(LayerCounts(design), before);
    EXPECT_TRUE(part->IsAlive()) << "taken out, not destroyed";
    // A null part passed to AddPart or RemovePart must not fail. No expectation follows, since the
    // test only needs these calls to return.
    design.AddPart(nullptr);
    design.RemovePart(nullptr);
}

TEST_F(PartTransformsTest, MarkSelectedMarksThePartItsSubPartsAndTheirCopper) {
    PartBoard board;
    Part* type = TwoPinType(board);
    Part* group = board.Make(*type, "G", Peg(kInch, kInch));
    Part* inner = type->Instantiate(board.design);
    group->appendPart(*inner);
    // Selecting the group marks its inner part and the traces of its webs too. Unselecting clears
    // both, so selection reaches the sub-parts and their copper.
    group->MarkSelected(true);
    EXPECT_TRUE(group->IsSelected());
    EXPECT_TRUE(inner->IsSelected());
    EXPECT_TRUE(group->Webs().front()->FirstPeg()->TraceN(0)->Selected());
    group->MarkSelected(false);
    EXPECT_FALSE(inner->IsSelected());
    EXPECT_FALSE(group->Webs().front()->FirstPeg()->TraceN(0)->Selected());
}

// ---- Drawing ----

// A small part that fits the recording view (the board from (0, 0) to (40000, 30000) dots): two
// pins 8 mils apart with holes, labels 2 mils high. The copper layers are shown.
Part* SmallType(PartBoard& board) {
    LayerGroup& copper = board.design.NormalLayerGroup();
    for (int index = 0; index < copper.size(); ++index) {
        // Every copper layer is made visible so that Draw records the pads and holes the order
        // test looks for.
        copper[index]->SetVisible(true);
    }
    Part* type = board.Type("TINY");
    // The pins stand 4 mils either side of the origin with pads 2 mils across. This keeps the part
    // well inside the recording view when it is placed at (20000, 15000).
    board.AddPin(*type, "Pin 1 { A 0 A -4 0 2 P }");
    board.AddPin(*type, "Pin 2 { A 0 A 4 0 2 P }");
    type->MyNameData().SetSize(2 * kMil);
    type->MyNameData().SetPosition(-4 * kMil, 2 * kMil);
    type->MyValueData().SetSize(2 * kMil);
    type->MyValueData().SetPosition(-4 * kMil, -3 * kMil);
    return type;
}

// The place of the first line of the log that starts with `op` and ends with `text` (quoted, as
// the records write texts); the log's end when none.
std::size_t Find(const std::vector<std::string>& log, const std::string& op,
                 const std::string& text = {}) {
    for (std::size_t i = 0; i < log.size(); ++i) {
        // With empty text, ends_with("") is always true, so the first line starting with op is
        // taken. Otherwise the text must end the line in quotes: "R1" does not match a search for
        // "1", because the line then ends with R1 in quotes.
        if (log[i].starts_with(op) && log[i].ends_with(text.empty() ? text : '"' + text + '"')) {
            return i;
        }
    }
    // Callers test a result against log.size() to tell found from not found.
    return log.size();
}

TEST_F(PartTransformsTest, DrawPutsBackLabelsFirstFrontLabelsAfterTheCopperAndTheOriginLast) {
    struct Case {
        const char* name;
        bool back;
    };
    const Case cases[] = {{"front", false}, {"back", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PartBoard board;
        Part* part = board.Place(*SmallType(board), "R1", Peg(20000, 15000), 0.0, c.back);
        part->Revalue("10k");
        viewtest::RecordingView view;
        view.SetDesign(board.design);
        // Both options are switched on so that the hole and the origin mark are recorded. ClearLog
        // then drops whatever setting up the view logged.
        view.showOrigin_ = true;
        view.showHoles_ = true;
        view.ClearLog();
        part->Draw(view);
        const std::vector<std::string> log = view.Log();
        const std::size_t name = Find(log, "ShowTextAtPoint", "R1");
        const std::size_t value = Find(log, "ShowTextAtPoint", "10k");
        const std::size_t pad = Find(log, "DrawCircle");
        const std::size_t hole = Find(log, "DrawHole");
        const std::size_t origin = Find(log, "AddArc");
        ASSERT_LT(name, log.size());
        ASSERT_LT(value, log.size());
        ASSERT_LT(pad, log.size());
        ASSERT_LT(hole, log.size());
        ASSERT_LT(origin, log.size());
        EXPECT_LT(name, value);
        // On the back, the labels come before any copper. On the front they come after the holes,
        // so copper covers back labels and front labels cover copper.
        if (c.back) {
            EXPECT_LT(value, pad);
        } else {
            EXPECT_GT(name, hole);
        }
        // The origin mark, recorded as an arc, comes after everything else of the part.
        EXPECT_GT(origin, std::max({name, value, pad, hole}));
    }
}

TEST_F(PartTransformsTest, LabelsAreHiddenWithTheSilkLayerOfTheirSideOrTheirOption) {
    struct Case {
        const char* name;
        bool back;
        bool frontSilk;
        bool backSilk;
        bool showValues;
        bool nameShown;
        bool valueShown;
    };
    // Each row gives the side, both silk layers, the values option, and whether the name and the
    // value should appear. Hiding the other side's silk never hides a label, and the values option
    // hides only the value.
    const Case cases[] = {
        {"front, all shown", false, true, true, true, true, true},
        {"front, front silk hidden", false, false, true, true, false, false},
        {"front, back silk hidden", false, true, false, true, true, true},
        {"back, back silk hidden", true, true, false, true, false, false},
        {"back, values off", true, true, true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PartBoard board;
        Part* part = board.Make(*SmallType(board), "R1", Peg(20000, 15000), 0.0, c.back);
        part->Revalue("10k");
        LayerReference('S', 0, &board.design.SilkLayerGroup()).SetVisible(c.frontSilk);
        LayerReference('S', 1, &board.design.SilkLayerGroup()).SetVisible(c.backSilk);
        viewtest::RecordingView view;
        view.SetDesign(board.design);
        view.showValues_ = c.showValues;
        view.ClearLog();
        part->Draw(view);
        const std::vector<std::string> log = view.Log();
        EXPECT_EQ(Find(log, "ShowTextAtPoint", "R1") < log.size(), c.nameShown);
        EXPECT_EQ(Find(log, "ShowTextAtPoint", "10k") < log.size(), c.valueShown);
    }
}

TEST_F(PartTransformsTest, PinNamesAreDrawnForTheOwnPinsInOrder) {
    PartBoard board;
    // Pin names stand off their pins by half the pad (60 mils): the pins lie below and left of
    // the view for their names to fall inside it.
    Part* part = board.Place(*SmallType(board), "R1", Peg(-50000, -60000));
    viewtest::RecordingView view;
    view.SetDesign(board.design);
    view.ClearLog();
    // Only the front silk layer is asked to draw pin names. It must draw pin 1's name before pin
    // 2's.
    board.design.SilkLayerGroup()[0]->DrawPinNames(view);
    const std::vector<std::string> log = view.Log();
    const std::size_t first = Find(log, "ShowTextAtPoint", "1");
    const std::size_t second = Find(log, "ShowTextAtPoint", "2");
    ASSERT_LT(second, log.size());
    EXPECT_LT(first, second);
    EXPECT_EQ(part->Pins().size(), 2u);
}

TEST_F(PartTransformsTest, ThePreviewShowsOnlySilkAndFrontLayerWebs) {
    PartBoard board;
    Part* type = board.Type("WEBS");
    // Each web is a 10-mil line at its own height, so the line in the log shows which web was
    // drawn. Only 'S' 1, 'L' 1, 'A' 1 and 'S' 4 are expected.
    board.AddWeb(*type, 'S', 1, "{ 0 0 10 0 }");
    board.AddWeb(*type, 'L', 1, "{ 0 100 10 100 }");
    board.AddWeb(*type, 'L', 7, "{ 0 200 10 200 }");
    board.AddWeb(*type, 'L', 2, "{ 0 300 10 300 }");
    board.AddWeb(*type, 'L', 4, "{ 0 400 10 400 }");
    board.AddWeb(*type, 'A', 1, "{ 0 500 10 500 }");
    board.AddWeb(*type, 'M', 5, "{ 0 600 10 600 }");
    board.AddWeb(*type, 'S', 4, "{ 0 700 10 700 }");
    calltest::RecordingPartPreview preview;
    type->DrawPreview(preview);
    const auto line = [](int y) {
        return calltest::Call("DrawLine", Peg(0, y * kMil), Peg(10 * kMil, y * kMil));
    };
    const std::string silk = calltest::Call("SetForeColor", 0, 32000, 4000);
    const std::string trace = calltest::Call("SetForeColor", 56000, 2000, 1500);
    // FocusDraw comes first, and a colour is set before every web drawn, even when it repeats. The
    // first trace colour is set again for the 'A' web.
    EXPECT_EQ(preview.calls, (std::vector<std::string>{"FocusDraw", silk, line(0), trace, line(100),
                                                       trace, line(500), silk, line(700)}));
}

// ---- Output ----

TEST_F(PartTransformsTest, LabelsOfSizeZeroOrLessWriteNoDxfText) {
    struct Case {
        const char* name;
        int32_t size;
        const char* text;
        bool written;
    };
    // Text is written only for a positive size and a non-empty text. Zero, a negative size or
    // empty text each write nothing.
    const Case cases[] = {
        {"a label", 50 * kMil, "R1", true},
        {"size zero", 0, "R1", false},
        {"negative size", -50 * kMil, "R1", false},
        {"no text", 50 * kMil, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case uses a bare part that is not on any board, and it is destroyed before the next
        // case.
        Part* part = new Part;
        part->Rename(c.text);
        part->MyNameData().SetSize(c.size);
        part->MyNameData().SetPosition(kInch, 2 * kInch);
        calltest::RecordingDXF_File file;
        part->Write_DXF_Text(file);
        EXPECT_EQ(file.calls.size(), c.written ? 1u : 0u);
        part->Destroy();
    }
}

// A part writes its own labels only: each sub-part stands on the silk layer of its own side,
// which writes its labels (ASilkLayerWritesTheLabelsOfThePartsOnItsSide).
TEST_F(PartTransformsTest, DxfTextGoesInInchesMirroredOnTheBackAndWithoutTheSubParts) {
    PartBoard board;
    Part* type = board.Type("EMPTY");
    type->MyNameData().SetSize(50 * kMil);
    // The name's justification is set on the type, and the back-side group takes it from there.
    type->MyNameData().SetJustification(3);
    type->MyValueData().SetSize(40 * kMil);
    Part* group = board.Make(*type, "G1", Peg(kInch, 2 * kInch), 0.0, true);
    group->Revalue("V");
    Part* inner = type->Instantiate(board.design);
    inner->Rename("U1");
    inner->PositionAt(Peg(2 * kInch, kInch));
    group->appendPart(*inner);
    calltest::RecordingDXF_File file;
    group->Write_DXF_Text(file);
    // Sizes are written in inches (50 mils as 0.05) with the back flag set. The name stands 0.1
    // inch right of the back group's origin (1.1 against 1), while on the front sub-part it stands
    // 0.1 inch left (1.9 against 2). The group writes no text for U1.
    EXPECT_EQ(file.calls,
              (std::vector<std::string>{
                  calltest::Call("PlotText", FloatVector(1.1, 2.0), 0.05, 0.0, true, "G1"),
                  calltest::Call("PlotText", FloatVector(1.0, 2.0), 0.04, 0.0, true, "V")}));
    calltest::RecordingDXF_File sub;
    inner->Write_DXF_Text(sub);
    EXPECT_EQ(sub.calls, (std::vector<std::string>{calltest::Call("PlotText", FloatVector(1.9, 1.0),
                                                                  0.05, 0.0, false, "U1")}));
}

TEST_F(PartTransformsTest, ASilkLayerWritesTheLabelsOfThePartsOnItsSide) {
    PartBoard board;
    Part* type = TwoPinType(board);
    // R1 is never given a value, so its empty value writes nothing and the front layer writes one
    // call.
    board.Place(*type, "R1", Peg(kInch, kInch));
    Part* back = board.Place(*type, "R2", Peg(2 * kInch, kInch), 0.0, true);
    back->Revalue("1k");
    calltest::RecordingDXF_File front;
    board.design.SilkLayerGroup()[0]->Write_DXF_Text(front);
    ASSERT_EQ(front.calls.size(), 1u) << "the name; no value";
    EXPECT_TRUE(front.calls[0].ends_with(" 0 R1"));
    calltest::RecordingDXF_File rear;
    board.design.SilkLayerGroup()[1]->Write_DXF_Text(rear);
    ASSERT_EQ(rear.calls.size(), 2u);
    // The back layer's calls carry 1 before the text where the front layer's carry 0. Its name
    // comes before its value.
    EXPECT_TRUE(rear.calls[0].ends_with(" 1 R2"));
    EXPECT_TRUE(rear.calls[1].ends_with(" 1 1k"));
}

} // namespace
