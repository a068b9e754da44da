// Tests of layer references: validity, their own logic and masks, forwarding to the layer, the
// plant check, and the layer visitor base.
#include "support/CapturedDiagnostics.h"
#include "support/CopperFixture.h"

#include "design/Design.h"
#include "geometry/Diagnostics.h"
#include "geometry/EditingOps.h"
#include "geometry/Layer.h"
#include "geometry/LayerGroup.h"
#include "geometry/LayerOp.h"
#include "geometry/LayerReference.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <type_traits>

namespace {

// Adds nothing to CopperTest; it only gives these tests their own suite name.
class LayerReferenceTest : public CopperTest {};

// A design's copper group of four layers.
struct FourLayers {
    // Runs after both members are built, so the design exists when the group hands it to its
    // layers; the result is layers 0 to 3, of which 0 and 3 are outer and 1 and 2 inner.
    FourLayers() { group.BuildLayers(4, design); }

    Design design;
    // Starts with no layers; the four come only from BuildLayers in the constructor.
    LayerGroup group{'L', 0, false};
};

TEST_F(LayerReferenceTest, ReferencesNamingNoLayerAnswerSafely) {
    FourLayers board;
    // Never given BuildLayers, so index 1 names a slot that holds no layer.
    LayerGroup emptySlots('L', 2, false);
    struct Case {
        const char* name;
        LayerReference reference;
    };
    // Each reference names no layer: a null group, an index outside 0..3 of the built board, or an
    // unbuilt slot.
    const Case cases[] = {
        {"no group", LayerReference('L', 0, nullptr)},
        {"index -1, as \"L 0\" reads", LayerReference('L', -1, &board.group)},
        {"index equal to the group size", LayerReference('L', 4, &board.group)},
        {"the most negative index", LayerReference('L', -32768, &board.group)},
        {"a group whose layers are not built", LayerReference('L', 1, &emptySlots)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LayerReference& reference = c.reference;
        // Every query must answer a neutral value (null, false, zero or empty) rather than reach
        // through to a layer.
        EXPECT_EQ(reference.ValidLayer(), nullptr);
        EXPECT_FALSE(reference.Visible());
        EXPECT_FALSE(reference.AlwaysVisible());
        EXPECT_FALSE(reference.Outer());
        EXPECT_FALSE(reference.Inner());
        EXPECT_FALSE(reference.CopperFlood());
        EXPECT_FALSE(reference.IsSignalPlane());
        EXPECT_EQ(reference.Name(), nullptr);
        EXPECT_EQ(*reference.GetTraceColor(), RGBColor{});
        EXPECT_EQ(reference.DefaultWidth(), 0);
        EXPECT_EQ(reference.DefaultSpacing(), 0);
        EXPECT_EQ(reference.AnnularRing(), 0);
        EXPECT_EQ(reference.PlaneSignal(), "");
        // Seeded with 7 so that outputs left untouched would show in the sum; a sum of 0 is
        // expected from three zeros.
        int32_t annular = 7;
        int32_t voidRing = 7;
        int32_t surround = 7;
        reference.GetPlaneParameters(annular, voidRing, surround);
        EXPECT_EQ(annular + voidRing + surround, 0);
        // The setters must do nothing here; the loop after the cases checks that no built layer
        // picked up the name or the visibility.
        reference.SetVisible(true);
        reference.SetName("ignored");

        CopperBuilder copper;
        LayerPeg* peg = copper.NewPeg(0, 0);
        Trace* trace = copper.Join(peg, copper.NewPeg(10, 0));
        // Planting through a reference with no layer must leave both planted flags clear, so the
        // copper can be freed without unplanting.
        reference.PlantPeg(*peg);
        reference.PlantTrace(*trace);
        EXPECT_FALSE(peg->IsPlanted());
        EXPECT_FALSE(trace->Planted());
        EXPECT_FALSE(reference.IsPlanted(*peg));
        EXPECT_EQ(reference.IndexedPegAt(Peg(0, 0), 0, 0), nullptr);
        EXPECT_EQ(reference.FirstInterTrace(*peg, nullptr), nullptr);

        // Captures the diagnostic stream from here on; the check and the report must write nothing
        // for a reference with no layer.
        CapturedDiagnostics captured;
        reference.CheckPlants();
        reference.ReportPegs();
        EXPECT_EQ(captured.Text(), "");
    }
    // Catches a setter that fell through to a real layer, for example index -1 or 4 landing on an
    // end layer.
    for (int index = 0; index < 4; ++index) {
        EXPECT_FALSE(board.group[index]->AlwaysVisible());
        EXPECT_EQ(board.group[index]->Name(), "");
    }
}

TEST_F(LayerReferenceTest, AnIndexBeyondSixteenBitsIsHeldNotWrapped) {
    FourLayers board;
    // 65538 would wrap onto layer 2 and -65535 onto layer 1.
    for (int index : {65538, -65535, 1 << 30}) {
        SCOPED_TRACE(index);
        LayerReference reference('L', index, &board.group);
        EXPECT_EQ(reference.ValidLayer(), nullptr);
        // Switching the index to 2 and back shows the reference resolves its layer from the stored
        // index each time.
        reference.SetLayerID(2);
        EXPECT_EQ(reference.ValidLayer(), board.group[2]);
        reference.SetLayerID(index);
        EXPECT_EQ(reference.ValidLayer(), nullptr);
    }
}

TEST_F(LayerReferenceTest, ReverseFrontBackAndGroupSize) {
    FourLayers board;
    struct Case {
        int index;
        int reversed;
        bool front;
        bool back;
    };
    // Reverse maps index i to size - 1 - i, so with 4 layers 0 goes to 3 and 1 goes to 2; Front is
    // index 0 and Back is the last index.
    const Case cases[] = {{0, 3, true, false}, {1, 2, false, false}, {3, 0, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        LayerReference reference('L', c.index, &board.group);
        EXPECT_EQ(reference.GroupSize(), 4);
        EXPECT_EQ(reference.Front(), c.front);
        EXPECT_EQ(reference.Back(), c.back);
        reference.Reverse();
        EXPECT_EQ(reference.LayerID(), c.reversed);
    }
    // With no group the size is 0, and Reverse leaves the index as it was instead of computing -1
    // - 1.
    LayerReference loose('L', 1, nullptr);
    EXPECT_EQ(loose.GroupSize(), 0);
    loose.Reverse();
    EXPECT_EQ(loose.LayerID(), 1);
}

TEST_F(LayerReferenceTest, TemplateReverseSwapsFrontAndBackKeepingInner) {
    struct Case {
        int mask;
        int reversed;
    };
    // The mask bits are front 1, inner 2 and back 4; TemplateReverse swaps bits 1 and 4 and keeps
    // 2, so 3 (front and inner) becomes 6 (inner and back).
    const Case cases[] = {{0, 0}, {1, 4}, {2, 2}, {3, 6}, {4, 1}, {5, 5}, {6, 3}, {7, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        LayerReference reference('L', c.mask, nullptr);
        reference.TemplateReverse();
        EXPECT_EQ(reference.LayerID(), c.reversed);
        EXPECT_EQ(reference.MapFront(), (c.reversed & 1) != 0);
        EXPECT_EQ(reference.MapInner(), (c.reversed & 2) != 0);
        EXPECT_EQ(reference.MapBack(), (c.reversed & 4) != 0);
    }
    // Bits above the mask are left alone.
    LayerReference wide('L', 9, nullptr);
    // 9 is 8 | 1; only the front bit moves to back, giving 8 | 4 = 12.
    wide.TemplateReverse();
    EXPECT_EQ(wide.LayerID(), 12);
}

TEST_F(LayerReferenceTest, MatchesComparesIndexAndTypeButNotTheGroup) {
    FourLayers one;
    FourLayers other;
    // Two references match when they have the same type letter and index, whatever group each
    // points at, including none.
    EXPECT_TRUE(LayerReference('L', 2, &one.group).Matches(LayerReference('L', 2, &other.group)));
    EXPECT_TRUE(LayerReference('L', 2, &one.group).Matches(LayerReference('L', 2, nullptr)));
    EXPECT_FALSE(LayerReference('L', 2, &one.group).Matches(LayerReference('S', 2, &one.group)));
    EXPECT_FALSE(LayerReference('L', 2, &one.group).Matches(LayerReference('L', 1, &one.group)));
}

TEST_F(LayerReferenceTest, BuildLayersMakesTheEndsOuter) {
    Design design;
    LayerGroup group('L', 0, false);
    group.BuildLayers(4, design);
    ASSERT_EQ(group.size(), 4);
    for (int index = 0; index < 4; ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(group[index]->LayerID(), index);
        EXPECT_EQ(group[index]->IsOuter(), index == 0 || index == 3);
        EXPECT_EQ(&group[index]->GetDesign(), &design);
        EXPECT_EQ(LayerReference('L', index, &group).Inner(), index == 1 || index == 2);
    }
    // An index outside 0..size-1 yields null rather than a layer.
    EXPECT_EQ(group[4], nullptr);
    EXPECT_EQ(group[-1], nullptr);
    // Building again replaces the four layers; a group of one layer makes that layer both ends, so
    // it is outer.
    group.BuildLayers(1, design);
    ASSERT_EQ(group.size(), 1);
    EXPECT_TRUE(group[0]->IsOuter());
}

TEST_F(LayerReferenceTest, SettingsReachTheNamedLayer) {
    FourLayers board;
    // The reference is const, yet every setter below changes the layer it names.
    const LayerReference reference('L', 2, &board.group);
    Layer& layer = *board.group[2];
    reference.SetName("Layer 3");
    reference.SetVisible(true);
    reference.SetTraceColor(RGBColor{1, 2, 3});
    reference.SetPlaneSignal("GND");
    // The second and third numbers come back as VoidRing and SurroundWidth below.
    reference.MakeSignalPlane(nullptr, 10, 20, 30);
    // Set on the layer directly and read through the reference, so reads are not cached in the
    // reference.
    layer.SetDefaultWidth(500);

    EXPECT_EQ(layer.Name(), "Layer 3");
    ASSERT_NE(reference.Name(), nullptr);
    EXPECT_EQ(*reference.Name(), "Layer 3");
    EXPECT_TRUE(reference.AlwaysVisible());
    EXPECT_TRUE(reference.Visible());
    EXPECT_EQ(*reference.GetTraceColor(), (RGBColor{1, 2, 3}));
    EXPECT_EQ(reference.PlaneSignal(), "GND");
    EXPECT_TRUE(reference.IsSignalPlane());
    EXPECT_EQ(reference.VoidRing(), 20);
    EXPECT_EQ(reference.SurroundWidth(), 30);
    EXPECT_EQ(reference.DefaultWidth(), 500);
    // Other layers of the group are untouched.
    EXPECT_EQ(board.group[1]->Name(), "");
    EXPECT_FALSE(board.group[1]->IsSignalPlane());
}

// CheckPlants reports a planted peg once for each strip list it stands in, X then Y. It reports
// the trace once, in the Y list: the trace is far longer in x than in y, so it spans fewer strips
// in Y.
TEST_F(LayerReferenceTest, CheckPlantsReportsStripEntriesNoWebHolds) {
    FourLayers board;
    const LayerReference reference('L', 0, &board.group);
    CopperBuilder copper;
    LayerPeg* a = copper.NewPeg(0, 0);
    LayerPeg* b = copper.NewPeg(3000000, 100000);
    Trace* trace = copper.Join(a, b);
    reference.PlantPeg(*a);
    reference.PlantTrace(*trace);

    // Planted, but in no web of the layer (the layer has none yet).
    CapturedDiagnostics captured;
    reference.CheckPlants();
    EXPECT_EQ(captured.Text(), "X planted peg not found.\n"
                               "Y planted peg not found.\n"
                               "Y planted trace not found.\n");
    // Unplants before the copper goes, so no strip entry outlives the peg or trace it points at;
    // the trace goes first.
    reference.UnplantTrace(*trace);
    reference.UnplantPeg(*a);
}

TEST_F(LayerReferenceTest, PlantCheckOfOnePegNamesWhatIsMissing) {
    FourLayers board;
    const LayerReference layer0('L', 0, &board.group);
    CopperBuilder copper;
    LayerPeg* a = copper.NewPeg(10, 20);
    LayerPeg* b = copper.NewPeg(30, 40);
    Trace* trace = copper.Join(a, b);

    struct Case {
        const char* name;
        LayerReference layer;
        bool plant;
        const char* expected;
    };
    // A peg in no web is on layer 'L' 0 of no group, which matches layer 0 of any group.
    const Case cases[] = {
        {"all planted", layer0, true, ""},
        {"nothing planted", layer0, false,
         "Peg not planted at: (30,40)\n"
         "Trace not planted between: (10,20) and (30,40)\n"},
        {"another layer", LayerReference('L', 1, &board.group), false,
         "Inconsistent layers.\n"
         "Peg not planted at: (30,40)\n"
         "Trace not planted between: (10,20) and (30,40)\n"},
    };
    // The same peg and trace serve every case, so each round unplants them at its end and only the
    // "all planted" case plants them first.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.plant) {
            layer0.PlantPeg(*b);
            layer0.PlantTrace(*trace);
        }
        // Checks peg b as reached over the trace; against layer 1, where nothing is planted, the
        // check also reports that the layers differ.
        OpCheckPlant check(c.layer);
        CapturedDiagnostics captured;
        check.Op(*b, trace);
        EXPECT_EQ(captured.Text(), c.expected);
        layer0.UnplantTrace(*trace);
        layer0.UnplantPeg(*b);
    }
}

TEST_F(LayerReferenceTest, ALayerVisitorIsDeletedThroughItsBase) {
    // Checked at compile time: deleting any visitor through a LayerOp pointer runs the derived
    // destructor.
    static_assert(std::has_virtual_destructor_v<LayerOp>);
    struct Counting : LayerOp {
        explicit Counting(int& destroyed) : destroyed_(destroyed) {}
        ~Counting() override { ++destroyed_; }
        void Op(LayerReference&) override {}
        int& destroyed_;
    };
    int destroyed = 0;
    std::unique_ptr<LayerOp> op = std::make_unique<Counting>(destroyed);
    // Destroying through the base pointer must run ~Counting exactly once.
    op.reset();
    EXPECT_EQ(destroyed, 1);
}

} // namespace
