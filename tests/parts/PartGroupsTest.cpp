// Tests of parts made from parts: types with sub-parts instantiated and copied, parts turned into
// types, a part taking another's place, and groups handed back to the design.
#include "support/PartFixture.h"
#include "support/PlacedParts.h"
#include "support/ViewTestSupport.h"

#include "design/Design.h"
#include "design/DoOp.h"
#include "geometry/PegWeb.h"
#include "parts/Part.h"
#include "parts/Pin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using parttest::kInch;
using parttest::kMil;
using parttest::PartBoard;
using parttest::PartTest;

// The names of the design's placed parts, sorted.
std::vector<std::string> PlacedNames(const Design& design) {
    // Only handles whose Ptr() is non-null add a name, so empty slots in the part list are
    // skipped. Duplicates are kept, so the deep case can expect the name "1" twice. Sorting makes
    // the comparison independent of the order in which the design lists its parts.
    std::vector<std::string> names;
    for (const PartPtr& held : design.AllParts()) {
        if (const Part* part = held.Ptr()) {
            names.push_back(std::string(part->Name()));
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

// All of the setup comes from PartTest; this class only gathers these tests under their own name.
class PartGroupsTest : public PartTest {};

// A type "G" holding a typed sub-part (type "R", at (200, 0) mils, on the back, turned by 90)
// and a sub-part without type carrying one template pin at (0, 300) mils.
struct GroupType {
    explicit GroupType(PartBoard& board) {
        resistor = board.Type("R");
        board.AddPin(*resistor, "Pin 1 { A 0 A 100 0 32 P }");
        group = board.Type("G");
        // The typed sub-part is built in the type's own frame before it is appended, so the values
        // checked later are the ones set here.
        auto* typed = new Part;
        typed->SetTemplate(resistor);
        typed->PositionAt(Peg(200 * kMil, 0));
        // Reversing and rotating about the same point that PositionAt used keeps the origin at
        // (200, 0) mils, which is what both Instantiate and CopyTemplate are checked against.
        typed->Reverse(Peg(200 * kMil, 0));
        typed->Rotate(Peg(200 * kMil, 0), 90.0);
        group->appendPart(*typed);
        auto* untyped = new Part;
        // The sub-part is given a name but never a template, so Instantiate has to build it from
        // itself and its PartTemplate stays null.
        untyped->Rename("V");
        untyped->appendPin(
            *pintest::ReadPin("Pin 7 { A 0 A 0 300 32 P }", board.families.container).release());
        group->appendPart(*untyped);
    }

    // Both pointers come from board.Type, so they are only valid while the board lives.
    Part* resistor;
    Part* group;
};

TEST_F(PartGroupsTest, InstantiatePlacesEachSubPartAndCopyTemplateLeavesUntypedOnesOut) {
    PartBoard board(2);
    GroupType types(board);

    // The placed group keeps its sub-parts in append order: the typed one first and the untyped
    // "V" last, which is how the next lines pick them out.
    Part* placed = types.group->Instantiate(board.design);
    ASSERT_EQ(placed->SubParts().size(), 2u);
    const Part* typed = placed->SubParts().front().Ptr();
    const Part* untyped = placed->SubParts().back().Ptr();
    EXPECT_EQ(typed->PartTemplate(), types.resistor);
    EXPECT_EQ(typed->Origin(), Peg(200 * kMil, 0));
    EXPECT_FALSE(typed->FrontSide());
    EXPECT_EQ(typed->Rotation(), 90.0);
    EXPECT_EQ(typed->Parent(), placed);
    EXPECT_EQ(untyped->PartTemplate(), nullptr) << "made from itself, without type";
    EXPECT_EQ(untyped->GetFirstPin()->Position(), Peg(0, 300 * kMil));
    EXPECT_EQ(placed->PartTemplate(), types.group);
    // With one untyped sub-part present, HasVoidSubPart reports true.
    EXPECT_TRUE(placed->HasVoidSubPart());

    // The copy's typed sub-part is checked under the type's name "R", and its origin, side and
    // turn are taken straight from the type's sub-part.
    Part* copy = types.group->CopyTemplate();
    ASSERT_EQ(copy->SubParts().size(), 1u) << "the sub-part without type is not copied";
    const Part* copied = copy->SubParts().front().Ptr();
    EXPECT_EQ(copied->Name(), "R");
    EXPECT_EQ(copied->Origin(), Peg(200 * kMil, 0));
    EXPECT_FALSE(copied->FrontSide());
    EXPECT_EQ(copied->Rotation(), 90.0);
    placed->Destroy();
    copy->Destroy();
}

// A sub-part's labels stand on the silk of its own side (the silk layers list the labels the
// plots write), through the placing of its group and a flip of the whole group.
TEST_F(PartGroupsTest, ASubPartsLabelsStandOnTheSilkOfItsOwnSide) {
    PartBoard board(2);
    GroupType types(board);
    Part* placed = board.Place(*types.group, "G1", Peg(kInch, kInch));
    const Part* typed = placed->SubParts().front().Ptr();
    const Part* untyped = placed->SubParts().back().Ptr();
    // Front is silk index 0 and back is the last index of the silk layer group, whatever its size.
    const int front = 0;
    const int back = board.design.SilkLayerGroup().size() - 1;
    EXPECT_EQ(placed->NameLayerReference().LayerID(), front);
    // The typed sub-part was reversed inside the type, so its label starts on back silk while the
    // group's own label and the untyped one's are on the front.
    EXPECT_EQ(typed->NameLayerReference().LayerID(), back);
    EXPECT_EQ(untyped->NameLayerReference().LayerID(), front);
    // The flip swaps every label to the other end of the silk group, including the labels that
    // were already on the back.
    board.design.FlipPart(*placed);
    DoOp::FlushAll();
    EXPECT_EQ(placed->NameLayerReference().LayerID(), back);
    EXPECT_EQ(typed->NameLayerReference().LayerID(), front);
    EXPECT_EQ(untyped->NameLayerReference().LayerID(), back);
}

TEST_F(PartGroupsTest, TemplatizeMakesAFrontSideTypeAboutTheOrigin) {
    PartBoard board(2);
    Part* resistor = board.Type("R");
    board.AddPin(*resistor, "Pin 1 { A 0 A 100 0 32 P }");
    // The member sits at (2, 1) inches and the group origin is (1, 1) inches, so relative to the
    // group it is at (1, 0) inches. This is the origin the sub-part of the type is expected to
    // have.
    Part* member = board.Make(*resistor, "R1", Peg(2 * kInch, kInch));
    auto* group = new Part;
    group->SetOrigin(Peg(kInch, kInch));
    group->SetNameLayer(board.design);
    group->appendPart(*member);
    // Empties the last handle in board.loose, the one Make left for the member, so that only the
    // group holds the member.
    board.loose.back() = PartPtr();

    // Templatizing about (0, 0) puts the new type's origin there, and the type is made without a
    // template of its own.
    Part* type = group->Templatize(Peg(0, 0));
    EXPECT_EQ(type->Origin(), Peg(0, 0));
    EXPECT_EQ(type->PartTemplate(), nullptr);
    ASSERT_EQ(type->SubParts().size(), 1u);
    const Part* sub = type->SubParts().front().Ptr();
    EXPECT_EQ(sub->PartTemplate(), resistor);
    EXPECT_EQ(sub->Origin(), Peg(kInch, 0)) << "the member's place relative to the group";
    EXPECT_FALSE(sub->IsDeferred());
    // The typed sub-part of a type carries no pins of its own, only the reference to its type "R".
    EXPECT_EQ(sub->PinCount(), 0) << "a typed sub-part of a type is a reference only";
    type->Destroy();
    group->Destroy();
}

TEST_F(PartGroupsTest, MimicTakesTheOtherPartsPlaceSideAndLabels) {
    PartBoard board(2);
    Part* resistor = board.Type("R");
    board.AddPin(*resistor, "Pin 1 { A 0 A 100 0 32 P }");
    // The model is turned by 90 degrees and placed on the back, so every property the follower
    // copies differs from the follower's starting state at (0, 0), front and unturned.
    Part* model = board.Make(*resistor, "U2", Peg(kInch, 2 * kInch), 90.0, true);
    model->Revalue("10k");
    // The sub-design index 4 is pushed as a number and read back on the follower as the string
    // "4".
    model->PushSubDesignIndex(4);
    model->MyNameData().MoveBy(Peg(5 * kMil, 0));
    Part* follower = board.Make(*resistor, "old", Peg(0, 0));
    follower->MyNameData().MoveBy(Peg(5 * kMil, 0));
    follower->Mimic(*model);
    EXPECT_EQ(follower->Name(), "U2");
    EXPECT_EQ(follower->Value(), "10k");
    EXPECT_EQ(follower->Origin(), model->Origin());
    EXPECT_FALSE(follower->FrontSide());
    EXPECT_EQ(follower->Rotation(), 90.0);
    EXPECT_EQ(follower->SubDesignString(), "4");
    EXPECT_EQ(follower->MyNameData(), model->MyNameData());
    // The follower's pins move with it to the model's place and turn, not just its origin.
    EXPECT_EQ(follower->GetFirstPin()->Position(), model->GetFirstPin()->Position());
}

TEST_F(PartGroupsTest, InstantiateTemplatePutsACopyOfTheTypeWhereThePartIs) {
    PartBoard board(2);
    Part* resistor = board.Type("R");
    board.AddPin(*resistor, "Pin 1 { A 0 A 100 0 32 P }");
    Part* part = board.Make(*resistor, "R1", Peg(kInch, kInch), 90.0);
    // The copy of the type is named after the type, "R", not after the part "R1", and it takes the
    // part's origin and turn.
    Part* copy = part->InstantiateTemplate(board.design);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Name(), "R");
    EXPECT_EQ(copy->Origin(), Peg(kInch, kInch));
    EXPECT_EQ(copy->Rotation(), 90.0);
    EXPECT_EQ(copy->GetFirstPin()->Position(), part->GetFirstPin()->Position());
    // The copy is taken out with Extract before Destroy.
    copy->Extract();
    copy->Destroy();
    auto* untyped = new Part;
    // A part with no template has nothing to copy, so the call gives back null.
    EXPECT_EQ(untyped->InstantiateTemplate(board.design), nullptr);
    untyped->Destroy();
}

TEST_F(PartGroupsTest, UngroupHandsWebsSubPartsAndPinsToTheDesign) {
    struct Case {
        const char* name;
        bool deep;
        std::vector<std::string> placed;
    };
    const Case cases[] = {
        {"one level", false, {"G2", "R1", "TP"}},
        {"deep", true, {"1", "1", "2", "2", "TP"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PartBoard board(2);
        viewtest::TestView view;
        view.SetDesign(board.design);
        Part* resistor = board.Type("R");
        board.AddPin(*resistor, "Pin 1 { A 0 A 0 0 32 P }");
        board.AddPin(*resistor, "Pin 2 { A 0 A 100 0 32 P }");
        Part* r1 = board.Make(*resistor, "R1", Peg(kInch, kInch));
        Part* r2 = board.Make(*resistor, "R2", Peg(2 * kInch, kInch));
        // The board's loose handles are dropped, so that R1 and R2 are held only through the
        // groups built below.
        board.loose.clear();
        auto* inner = new Part;
        inner->Rename("G2");
        inner->SetNameLayer(board.design);
        inner->appendPart(*r2);
        auto* group = new Part;
        group->Rename("G");
        group->SetNameLayer(board.design);
        group->appendPart(*r1);
        group->appendPart(*inner);
        // The test point is a placed copy of the resistor's first pin, renamed "TP" and attached
        // to the outer group, so that ungrouping must hand pins over as well as parts.
        Pin* testPoint = pintest::Place(*resistor->GetFirstPin(), board.design).release();
        testPoint->SetName("TP");
        group->appendPin(*testPoint);
        // The outline lies on silk layer 0 and belongs to the group, so it checks that webs are
        // handed over too.
        const LayerReference silk('S', 0, &board.design.SilkLayerGroup());
        PegWeb* outline = CopperBoard::WebOn("{ 0 0 100 0 }", silk);
        group->appendWeb(*outline);
        board.design.AddPart(group);

        if (c.deep) {
            group->UngroupDeep(board.design, view);
        } else {
            group->Ungroup(board.design, view);
        }
        EXPECT_EQ(PlacedNames(board.design), c.placed);
        // After either kind of ungroup the group is off the design's part list and empty of pins,
        // webs and sub-parts. The outline belongs to no part but is listed and installed in the
        // design.
        EXPECT_FALSE(board.design.InPartList(group));
        EXPECT_EQ(group->PinCount() + group->WebCount(), 0);
        EXPECT_TRUE(group->SubParts().empty());
        EXPECT_EQ(outline->MyPart(), nullptr);
        EXPECT_NE(board.design.PathIndex(outline), Design::kNotListed);
        EXPECT_TRUE(outline->Installed());
        // No part left in the design keeps a parent, so nothing still points back into the emptied
        // group.
        for (const PartPtr& held : board.design.AllParts()) {
            EXPECT_EQ(held->Parent(), nullptr);
        }
        // The group is destroyed on its own, and the outline is taken out of the design's web list
        // before its web is deleted and the object freed.
        group->Destroy();
        board.design.RemovePegWeb(outline);
        outline->DeleteWeb();
        delete outline;
    }
}

} // namespace
