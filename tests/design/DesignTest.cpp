// The design's core: a new design's fields, its rules and units, the current layer and the walks
// over the layer stack, the colour copy, the index check and the leak report, and what a design
// frees when it goes.
#include "design/Design.h"

#include "support/CapturedDiagnostics.h"
#include "support/CopperFixture.h"
#include "support/PlacedHandles.h"
#include "support/PlacedParts.h"

#include "design/CopperRecords.h"
#include "design/DoOp.h"
#include "geometry/Layer.h"
#include "geometry/LayerOp.h"
#include "geometry/PegOperation.h"
#include "geometry/SaveStream.h"
#include "geometry/Supporter.h"
#include "geometry/Token.h"
#include "geometry/Trace.h"
#include "parts/Part.h"
#include "parts/Pin.h"
#include "parts/PinPeg.h"
#include "parts/Signal.h"
#include "parts/TextPart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <list>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int32_t kMil = 2540;

// The names of the layers in a list of references.
std::vector<std::string> Names(const std::list<LayerReference>& layers) {
    std::vector<std::string> names;
    for (const LayerReference& layer : layers) {
        names.push_back(layer.Name() != nullptr ? *layer.Name() : "?");
    }
    return names;
}

// Every layer of the design marked selected, by name.
std::vector<std::string> SelectedLayers(Design& design) {
    std::vector<std::string> selected;
    for (const char letter : {'L', 'S', 'M', 'A', 'R'}) {
        const LayerGroup& group = *design.WhichLayerGroup(letter);
        for (int index = 0; index < group.size(); ++index) {
            if (group[index]->Selected()) {
                selected.push_back(group[index]->Name());
            }
        }
    }
    return selected;
}

// The full layer stack of a four-copper design, front to back, as LayerList and ForAllLayers are
// expected to produce it; SelectIndexedLayer indices in the tests below count into this list, so 0
// is Front Aux, 5 is Copper 3 and 10 is Rats Nest.
const std::vector<std::string> kStackingOrder = {
    "Front Aux", "Front Mask", "Front Silk", "Copper 1", "Copper 2",  "Copper 3",
    "Copper 4",  "Back Silk",  "Back Mask",  "Back Aux", "Rats Nest",
};

// Keeps defaultMetric as it was around a test that changes it.
struct KeepDefaultMetric {
    bool saved = Design::defaultMetric;
    ~KeepDefaultMetric() { Design::defaultMetric = saved; }
};

class DesignTest : public CopperTest {
protected:
    // The undo log is global, so it is flushed before and after each test; a record left from one
    // test could otherwise point at copper that a later test has already freed.
    void SetUp() override { DoOp::FlushAll(); }
    void TearDown() override {
        DoOp::FlushAll();
        CopperTest::TearDown();
    }
};

TEST_F(DesignTest, ANewDesignHasItsRulesLayersAndSettings) {
    Design design;
    const LayerGroup& copper = design.NormalLayerGroup();
    ASSERT_EQ(copper.size(), 4);
    for (int index = 0; index < 4; ++index) {
        EXPECT_EQ(copper[index]->Name(), "Copper " + std::to_string(index + 1));
    }
    const LayerReference& current = design.CurrentLayerReference();
    EXPECT_EQ(current.LayerType(), 'L');
    EXPECT_EQ(current.LayerID(), 0);
    EXPECT_EQ(current.GetLayerGroup(), &design.NormalLayerGroup());
    // A new design selects only its current layer, Copper 1, with no other layer of any group
    // marked.
    EXPECT_EQ(SelectedLayers(design), std::vector<std::string>{"Copper 1"});
    EXPECT_EQ(design.BoardWidth(), 10 * Design::dotsPerInch);
    EXPECT_EQ(design.BoardHeight(), 10 * Design::dotsPerInch);

    struct Rule {
        const char* name;
        int32_t value;
        int32_t expected;
    };
    const Rule rules[] = {
        {"inner width", design.InnerTraceWidth(), 10 * kMil},
        {"outer width", design.OuterTraceWidth(), 10 * kMil},
        {"inner spacing", design.InnerTraceSpacing(), 10 * kMil},
        {"outer spacing", design.OuterTraceSpacing(), 10 * kMil},
        {"mask ring", design.SolderMaskRing(), 10 * kMil},
        {"copper 1 width", copper[0]->DefaultWidth(), 10 * kMil},
        {"copper 2 spacing", copper[1]->DefaultSpacing(), 10 * kMil},
        {"minimum stroke", design.MinimumStroke(), 5 * kMil},
    };
    for (const Rule& rule : rules) {
        SCOPED_TRACE(rule.name);
        EXPECT_EQ(rule.value, rule.expected);
    }

    EXPECT_EQ(design.Name(), "");
    EXPECT_EQ(design.GetCurrentSignal(), nullptr);
    // The default-constructed options are the baseline, so any non-default Gerber setting in a new
    // design shows up as a difference here.
    EXPECT_EQ(design.MyGerberOptions(), GerberOptions());
    EXPECT_EQ(design.DuplicateOffset(), Peg(0, 0));
    EXPECT_FALSE(design.DuplicateFlag());
    EXPECT_EQ(design.PasteLocation(), Peg(0, 0));
    EXPECT_FALSE(design.PasteFlag());
    EXPECT_FALSE(design.IsDirty());
}

TEST_F(DesignTest, DesignsAreListedInOrderOfCreationUntilTheyGo) {
    // designList is global and may already hold designs made by the fixture, so the expectation is
    // built on a snapshot of it rather than on an empty list.
    const std::list<Design*> before = Design::designList;
    auto first = std::make_unique<Design>();
    auto second = std::make_unique<Design>();
    std::list<Design*> expected = before;
    expected.push_back(first.get());
    expected.push_back(second.get());
    EXPECT_EQ(Design::designList, expected);
    // Destroying the first design takes only its own entry out and leaves the later one in place,
    // so removal does not depend on position.
    first.reset();
    expected = before;
    expected.push_back(second.get());
    EXPECT_EQ(Design::designList, expected);
    second.reset();
    EXPECT_EQ(Design::designList, before);
}

TEST_F(DesignTest, RulesTakeTheOuterValueFirstAndReachTheCopperLayers) {
    Design design;
    // The first argument is the outer value and the second the inner, for both SetTraceWidth and
    // SetSpacing.
    design.SetTraceWidth(12 * kMil, 8 * kMil);
    design.SetSpacing(15 * kMil, 6 * kMil);
    EXPECT_EQ(design.OuterTraceWidth(), 12 * kMil);
    EXPECT_EQ(design.InnerTraceWidth(), 8 * kMil);
    EXPECT_EQ(design.OuterTraceSpacing(), 15 * kMil);
    EXPECT_EQ(design.InnerTraceSpacing(), 6 * kMil);
    const LayerGroup& copper = design.NormalLayerGroup();
    // With four copper layers, indices 0 and 3 are the outer faces and take 12 mil and 15 mil; the
    // middle two take the inner 8 mil and 6 mil.
    const int32_t widths[] = {12 * kMil, 8 * kMil, 8 * kMil, 12 * kMil};
    const int32_t spacings[] = {15 * kMil, 6 * kMil, 6 * kMil, 15 * kMil};
    for (int index = 0; index < 4; ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(copper[index]->DefaultWidth(), widths[index]);
        EXPECT_EQ(copper[index]->DefaultSpacing(), spacings[index]);
    }
    // A new layer set-up takes the rules as they stand.
    design.SetLayers(3);
    EXPECT_EQ(design.NormalLayerGroup()[1]->DefaultWidth(), 8 * kMil);
    // After SetLayers(3), index 1 is the only inner layer and keeps 8 mil, while index 2 is now
    // the back face and takes the outer 15 mil spacing; changing the rule values does not mark the
    // design dirty.
    EXPECT_EQ(design.NormalLayerGroup()[2]->DefaultSpacing(), 15 * kMil);
    EXPECT_FALSE(design.IsDirty());
}

TEST_F(DesignTest, ANewMaskRingMakesTheUndoLogFinalAndTheSameRingLeavesIt) {
    CopperBuilder copper;
    // The trace lives in a builder outside the design, so the undo record made below has a real
    // trace to point at without the design owning it.
    Trace* trace = copper.Join(copper.NewPeg(0, 0), copper.NewPeg(1000, 0), 100, 100);
    Design design;
    struct Case {
        const char* name;
        int32_t ring;
        bool flushed;
    };
    // 10 mil is the ring a new design already has, so setting it again is expected to keep the
    // pending record, while 4 mil is a change and is expected to flush the log.
    const Case cases[] = {
        {"the same ring", 10 * kMil, false},
        {"a new ring", 4 * kMil, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DoOp::FlushAll();
        // Each case first puts one record in the log so that the effect of SetSolderMaskRing on it
        // can be observed.
        OpChangeOneTrace::Do(trace, 200, 200);
        design.SetSolderMaskRing(c.ring);
        EXPECT_EQ(design.SolderMaskRing(), c.ring);
        EXPECT_EQ(DoOp::UndoList().empty(), c.flushed);
        EXPECT_EQ(DoOp::HasStuff(), !c.flushed);
    }
}

TEST_F(DesignTest, SeemsMetricTellsMillimetresFromMils) {
    KeepDefaultMetric keep;
    struct Case {
        int32_t dots;
        bool metricDefault;
        bool metric;
    };
    // The cases are read as dots: 1000 is 0.01 mm but not a whole number of 254-dot steps, so it
    // is metric under either default; 254 and 25400 are imperial under either default; 0, 2540000
    // and -254000 fit both units and follow defaultMetric.
    const Case cases[] = {
        {254, false, false},         {1000, false, true}, {25400, false, false},
        {100000, false, true},       {0, false, false},   {-1000, false, true},
        {1000, true, true},          {254, true, false},  {25400, true, false},
        {2540000, true, true},       {0, true, true},     {-254000, true, true},
        {-1000 * 254, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dots) + (c.metricDefault ? " metric" : " imperial"));
        Design::defaultMetric = c.metricDefault;
        EXPECT_EQ(Design::SeemsMetric(c.dots), c.metric);
    }
}

TEST_F(DesignTest, UnitsConvertBothWaysAndRoundToTheNearestDot) {
    // 2540 dots make one mil, 100000 dots one millimetre, and 35278 dots one point.
    EXPECT_DOUBLE_EQ(Design::D_mil(2540), 1.0);
    EXPECT_DOUBLE_EQ(Design::D_mil(-25400), -10.0);
    EXPECT_DOUBLE_EQ(Design::D_mm(150000), 1.5);
    EXPECT_DOUBLE_EQ(Design::D_pt(35278), 1.0);

    constexpr int32_t kMost = std::numeric_limits<int32_t>::max();
    constexpr int32_t kLeast = std::numeric_limits<int32_t>::min();
    struct Case {
        const char* name;
        int32_t dots;
        int32_t expected;
    };
    // Each conversion rounds to the nearest dot: 1.4 dots gives 1, 1.6 gives 2, and -0.6 gives -1;
    // an exact half goes to the even neighbour, so 0.5 gives 0.
    const Case cases[] = {
        {"10 mil", Design::I_mil(10.0), 25400},
        {"a dot and a bit", Design::I_mil(1.4 / 2540), 1},
        {"a dot and more than half", Design::I_mil(1.6 / 2540), 2},
        {"minus 0.6 dot", Design::I_mm(-0.000006), -1},
        {"1.5 mm", Design::I_mm(1.5), 150000},
        {"2 pt", Design::I_pt(2.0), 70556},
        {"a half dot goes to even", Design::I_pt(0.5 / 35278), 0},
        {"past the range", Design::I_mil(1e9), kMost},
        {"below the range", Design::I_mm(-1e9), kLeast},
        {"infinite", Design::I_pt(std::numeric_limits<double>::infinity()), kMost},
        {"not a number", Design::I_mil(std::nan("")), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.dots, c.expected);
    }
}

TEST_F(DesignTest, TheNameComesFromALengthPrefixedString) {
    Design design;
    // The first byte is the length, 7, so only "Board A" is taken and the rest of the buffer is
    // ignored.
    const unsigned char name[] = "\x07"
                                 "Board A and more";
    design.SetName(name);
    EXPECT_EQ(design.Name(), "Board A");
    // A zero length byte and a null pointer both leave an empty name, even after a name has been
    // set before.
    const unsigned char empty[] = "\x00";
    design.SetName(empty);
    EXPECT_EQ(design.Name(), "");
    design.SetName(name);
    design.SetName(nullptr);
    EXPECT_EQ(design.Name(), "");
}

TEST_F(DesignTest, TheDuplicateOffsetAddsUpAndStaysInRange) {
    Design design;
    design.SetDuplicateOffset(Peg(100, -200));
    design.AdjustDuplicateOffset(Peg(50, 50));
    EXPECT_EQ(design.DuplicateOffset(), Peg(150, -150));
    // Adding the int32 maximum to an x of 150 would overflow, so the offset is expected to clamp
    // at the maximum instead of wrapping to a negative value.
    design.AdjustDuplicateOffset(Peg(std::numeric_limits<int32_t>::max(), 0));
    EXPECT_EQ(design.DuplicateOffset().X(), std::numeric_limits<int32_t>::max());
    design.SetDuplicateFlag(true);
    design.SetPasteLocation(Peg(7, 8));
    design.SetPasteFlag(true);
    EXPECT_TRUE(design.DuplicateFlag());
    EXPECT_EQ(design.PasteLocation(), Peg(7, 8));
    EXPECT_TRUE(design.PasteFlag());
}

TEST_F(DesignTest, LayerListAndForAllLayersFollowTheStackingOrder) {
    Design design;
    std::list<LayerReference> layers;
    design.LayerList(layers);
    EXPECT_EQ(Names(layers), kStackingOrder);

    // Records each layer's name as ForAllLayers hands it over, so the order of the calls can be
    // compared against LayerList.
    struct CollectNames : LayerOp {
        void Op(LayerReference& layer) override { names.push_back(*layer.Name()); }
        std::vector<std::string> names;
    } collect;
    design.ForAllLayers(collect);
    EXPECT_EQ(collect.names, kStackingOrder);

    // With one copper layer the stack is shorter, and LayerList appends to what it is given.
    design.SetLayers(1);
    std::list<LayerReference> more{LayerReference()};
    design.LayerList(more);
    ASSERT_EQ(more.size(), 9U);
    EXPECT_EQ(*std::next(more.begin(), 4)->Name(), "Copper 1");
    EXPECT_EQ(*more.back().Name(), "Rats Nest");
}

TEST_F(DesignTest, SelectIndexedLayerMovesTheSelectionAlongTheStack) {
    struct Case {
        const char* name;
        int index;
        std::string current;
    };
    // An index outside 0 to 10, whether too large or negative, makes Copper 1 current instead of
    // leaving the old selection or failing.
    const Case cases[] = {
        {"the first", 0, "Front Aux"},          {"copper", 5, "Copper 3"},
        {"the last", 10, "Rats Nest"},          {"past the end", 11, "Copper 1"},
        {"far past the end", 1000, "Copper 1"}, {"below 0", -1, "Copper 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Design design;
        design.SelectIndexedLayer(c.index);
        EXPECT_EQ(*design.CurrentLayerReference().Name(), c.current);
        EXPECT_EQ(SelectedLayers(design), std::vector<std::string>{c.current});
    }
}

TEST_F(DesignTest, SetCurrentLayerStaysInTheCurrentGroup) {
    struct Case {
        const char* name;
        int select;
        int index;
        std::string current;
    };
    // SetCurrentLayer indexes within whatever group is current: from Front Silk (stack index 2),
    // index 1 is Back Silk; the rats group has only one layer, so index 1 there stays on Rats
    // Nest; copper indices out of range fall back to Copper 1.
    const Case cases[] = {
        {"copper 4", 3, 3, "Copper 4"},
        {"past the copper", 3, 4, "Copper 1"},
        {"below 0", 3, -1, "Copper 1"},
        {"back silk from front silk", 2, 1, "Back Silk"},
        {"no second rats-nest layer", 10, 1, "Rats Nest"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Design design;
        design.SelectIndexedLayer(c.select);
        design.SetCurrentLayer(c.index);
        EXPECT_EQ(*design.CurrentLayerReference().Name(), c.current);
        EXPECT_EQ(SelectedLayers(design), std::vector<std::string>{c.current});
    }
}

TEST_F(DesignTest, ANewLayerSetUpMakesCopperOneCurrentAgain) {
    Design design;
    // Stack index 8 is Back Mask, so the check shows that SetLayers moves the current layer back
    // into the copper group and clears the mask layer's selection.
    design.SelectIndexedLayer(8);
    design.SetLayers(2);
    EXPECT_EQ(*design.CurrentLayerReference().Name(), "Copper 1");
    EXPECT_EQ(design.CurrentLayerReference().GetLayerGroup(), &design.NormalLayerGroup());
    EXPECT_EQ(SelectedLayers(design), std::vector<std::string>{"Copper 1"});
}

TEST_F(DesignTest, ForAllPegsWalksTheGroupsInOrder) {
    Design design;
    // One single-peg web on copper 2, front silk, back mask, back aux and the rats nest, each at
    // its own x.
    const struct {
        char letter;
        int index;
        const char* text;
    } webs[] = {
        {'R', 0, "{ 5 0 }"}, {'A', 1, "{ 4 0 }"}, {'M', 1, "{ 3 0 }"},
        {'S', 0, "{ 2 0 }"}, {'L', 1, "{ 1 0 }"},
    };
    for (const auto& web : webs) {
        LayerGroup* group = design.WhichLayerGroup(web.letter);
        CopperBoard::WebOn(web.text, LayerReference(web.letter, web.index, group), true);
    }
    struct CollectX : PegOperation {
        // The web text gives positions in mils, so dividing the peg's dots by kMil recovers the 1
        // to 5 written in it.
        void Op(LayerPeg& peg, Trace*) override { xs.push_back(peg.X() / kMil); }
        std::vector<int32_t> xs;
    } collect;
    design.ForAllPegs(collect);
    EXPECT_EQ(collect.xs, (std::vector<int32_t>{1, 2, 3, 4, 5}));
}

TEST_F(DesignTest, CopyLayerColorsTakesTheOuterCopperAndTheSecondLayer) {
    Design from;
    from.SetLayers(6);
    Design to;
    // Each call gives a colour unique to n through its second component; at most 24 colours are
    // made, so 1000 * n stays within uint16_t.
    auto colour = [](int n) {
        return RGBColor{static_cast<uint16_t>(1000 * n), static_cast<uint16_t>(n), 7};
    };
    int n = 1;
    // from and to are coloured in turn within each group, so no colour of one design is also a
    // colour of the other and any copied value is traceable to its source.
    for (const char letter : {'L', 'S', 'M', 'A', 'R'}) {
        for (Design* design : {&from, &to}) {
            LayerGroup& group = *design->WhichLayerGroup(letter);
            for (int index = 0; index < group.size(); ++index) {
                group[index]->SetTraceColor(colour(n++));
            }
        }
    }
    // These colours are taken before the copy so the cases can check that copper 3, for which from
    // has no matching layer, and the rats-nest layer keep their own colours.
    const RGBColor copperThird = to.NormalLayerGroup()[2]->GetTraceColor();
    const RGBColor rats = to.RatsLayerGroup()[0]->GetTraceColor();
    to.CopyLayerColors(from);

    struct Case {
        const char* name;
        const Layer* target;
        RGBColor expected;
    };
    // The cases expect copper by position only at the faces and the second layer: to's last
    // copper, index 3, takes from's last, index 5, while the other groups copy index for index.
    const Case cases[] = {
        {"copper 1", to.NormalLayerGroup()[0], from.NormalLayerGroup()[0]->GetTraceColor()},
        {"copper 2", to.NormalLayerGroup()[1], from.NormalLayerGroup()[1]->GetTraceColor()},
        {"copper 3 stays", to.NormalLayerGroup()[2], copperThird},
        {"the last copper", to.NormalLayerGroup()[3], from.NormalLayerGroup()[5]->GetTraceColor()},
        {"back silk", to.SilkLayerGroup()[1], from.SilkLayerGroup()[1]->GetTraceColor()},
        {"front mask", to.MaskLayerGroup()[0], from.MaskLayerGroup()[0]->GetTraceColor()},
        {"back aux", to.AuxLayerGroup()[1], from.AuxLayerGroup()[1]->GetTraceColor()},
        {"the rats nest stays", to.RatsLayerGroup()[0], rats},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.target->GetTraceColor(), c.expected);
    }
}

TEST_F(DesignTest, CheckAllTracesReportsOnlyWhatTheIndexMisses) {
    Design design;
    // A two-point trace on copper 3 of the design, added to its paths, so CheckAllTraces has
    // something to compare against the layer's peg index.
    PegWeb* web = CopperBoard::WebOn("{ 0 0 W 10 100 0 200 0 }",
                                     LayerReference('L', 2, &design.NormalLayerGroup()), true);
    design.AddPegWeb(web);
    {
        CapturedDiagnostics captured;
        design.CheckAllTraces();
        EXPECT_EQ(captured.Text(), "");
    }
    // A peg taken out of the index behind the copper's back.
    LayerPeg* root = web->FirstPeg();
    // Taking the root out of copper 3's index without touching the web leaves the copper and the
    // index out of step, which is the mismatch CheckAllTraces is expected to report with the peg's
    // position.
    design.NormalLayerGroup()[2]->UnplantPeg(*root);
    {
        CapturedDiagnostics captured;
        design.CheckAllTraces();
        EXPECT_NE(captured.Text().find("Peg not planted at: (0,0)"), std::string::npos)
            << captured.Text();
    }
    // Plants the peg again so the index matches the copper before the design is destroyed at the
    // end of the test.
    design.NormalLayerGroup()[2]->PlantPeg(*root);
}

TEST_F(DesignTest, AssertNoLeaksPrintsTheFourCountsOnlyWhenOneIsNotZero) {
    {
        CapturedDiagnostics captured;
        Design::AssertNoLeaks();
        EXPECT_EQ(captured.Text(), "");
    }
    CopperBuilder copper;
    // One trace between two pegs plus a lone third peg; the expected report shows the trace count
    // first and the peg count second, with the other two counts zero.
    copper.Join(copper.NewPeg(0, 0), copper.NewPeg(10, 0));
    copper.NewPeg(20, 0);
    CapturedDiagnostics captured;
    Design::AssertNoLeaks();
    EXPECT_EQ(captured.Text(), "Leaks: 1 3 0 0\n");
}

TEST_F(DesignTest, ADesignGoingFreesItsCopperAndMakesTheLogFinal) {
    auto design = std::make_unique<Design>();
    // A three-trace path on the last layer of four different groups; the mask group is left out,
    // so removing copper is checked across the copper, silk, aux and rats groups.
    for (const char letter : {'L', 'S', 'A', 'R'}) {
        LayerGroup* group = design->WhichLayerGroup(letter);
        PegWeb* web = CopperBoard::WebOn("{ 0 0 W 10 100 0 200 0 300 0 }",
                                         LayerReference(letter, group->size() - 1, group), true);
        design->AddPegWeb(web);
    }
    // A cut trace owned by its record, which split the path in two.
    LayerPeg* root = design->AllPaths().front()->FirstPeg();
    LayerPeg* second = root->FirstNeighbor();
    OpCutTrace::Do(second->OtherSide(second->TraceConnecting(root)));
    ASSERT_TRUE(DoOp::HasStuff());
    ASSERT_GT(LayerPeg::Count(), 0);

    // Destroying the design is expected to flush the log as well, so the record's trace is freed
    // along with the layers' copper and all three live counts fall to zero.
    design.reset();
    EXPECT_TRUE(DoOp::UndoList().empty());
    EXPECT_FALSE(DoOp::HasStuff());
    EXPECT_EQ(Trace::Count(), 0);
    EXPECT_EQ(LayerPeg::Count(), 0);
    EXPECT_EQ(PegWeb::Count(), 0);
}

// ---- With parts and nets ----

class DesignPartsTest : public parttest::PartTest {};

// The width of a pin's front mask opening, in mils; 0 without one.
int FrontMaskMils(const Part& part) {
    const PinPeg* mask = part.Pins().front()->FrontMaskPeg();
    return mask != nullptr ? mask->IsolatedPadType()->Width() / kMil : 0;
}

TEST_F(DesignPartsTest, ANewMaskRingReshapesTheMasksOfPlacedAndDeferredParts) {
    parttest::PartBoard board;
    Design& design = board.design;
    Part* type = board.Type("R");
    board.AddPin(*type, "Pin 1 { A 0 A 0 0 32 P }");
    Part* placed = board.Place(*type, "R1", Peg(0, 0));
    Part* deferred = board.Make(*type, "R2", Peg(0, 0));
    // A deferred part is not on the board, so its masks are made here by hand to give the ring
    // change something to reshape.
    deferred->MakeSolderMasks(design);
    design.AppendDeferredPart(*deferred);
    // A 60 mil pad with a 10 mil ring on each side.
    ASSERT_EQ(FrontMaskMils(*placed), 80);
    ASSERT_EQ(FrontMaskMils(*deferred), 80);

    design.SetSolderMaskRing(5 * kMil);
    EXPECT_EQ(FrontMaskMils(*placed), 70);
    EXPECT_EQ(FrontMaskMils(*deferred), 70);
}

TEST_F(DesignPartsTest, DumpNetListDeletesEveryNetAndForgetsTheCurrentOne) {
    parttest::PartBoard board;
    Design& design = board.design;
    Part* type = board.Type("R");
    board.AddPin(*type, "Pin 1 { A 0 A 0 0 32 P }");
    Part* part = board.Place(*type, "R1", Peg(0, 0));
    // The net is created with new and handed to the design, which the test expects to delete it in
    // DumpNetList, as the drop of Signal::Count to 0 shows.
    auto* net = new Signal("GND");
    design.AddSignal(net);
    part->Pins().front()->SetNewSignal(net);
    design.AddSignal(new Signal("VCC"));
    design.SetCurrentSignal(net);
    ASSERT_EQ(Signal::Count(), 2);

    // Deleting the nets must also clear the pin's signal and the current signal, or both would be
    // left pointing at freed nets.
    design.DumpNetList();
    EXPECT_EQ(Signal::Count(), 0);
    EXPECT_TRUE(design.Signals().empty());
    EXPECT_EQ(design.GetNamedSignal("GND"), nullptr);
    EXPECT_EQ(design.GetCurrentSignal(), nullptr);
    EXPECT_EQ(part->Pins().front()->GetSignal(), nullptr);
    // A new net list may use the old names again, and the pins join its nets.
    auto* again = new Signal("GND");
    design.AddSignal(again);
    EXPECT_EQ(design.GetNamedSignal("GND"), again);
    part->Pins().front()->SetNewSignal(again);
    EXPECT_EQ(part->Pins().front()->GetSignal(), again);
    // A second dump deletes the new GND net so that no net outlives the test.
    design.DumpNetList();
}

TEST_F(DesignPartsTest, DumpDesignFreesPartsPadsCopperAndNetsEachByItsOwner) {
    // The pin families must outlive every pin read from them below, so they are declared before
    // the design that ends up holding those pins.
    pintest::Families families;
    auto owned = std::make_unique<Design>();
    Design& design = *owned;
    // A type of two drilled pins and a silk outline, held by the design's library only.
    auto* type = new Part;
    type->Rename("R");
    // The pins are released from their readers and handed to the type, which the design's library
    // then owns once AddPartType accepts it.
    type->appendPin(*pintest::ReadPin("Pin 1 { A 0 A 0 0 32 P }", families.container).release());
    type->appendPin(*pintest::ReadPin("Pin 2 { A 0 A 200 0 32 P }", families.container).release());
    type->appendWeb(*CopperBoard::WebOn("{ -50 -50 W 10 250 -50 }", LayerReference('S', 1)));
    // AddPartType returns the type it holds under that name; getting the same pointer back shows
    // that the library took this one.
    ASSERT_EQ(design.AddPartType(type), type);
    Part* placed = type->Instantiate(design);
    placed->Rename("R1");
    placed->PositionAt(Peg(500 * kMil, 500 * kMil));
    design.AddPart(placed);
    Part* deferred = type->Instantiate(design);
    deferred->Rename("R2");
    design.AppendDeferredPart(*deferred);
    // A free path joined to the first pad of the placed part, and one of its own.
    LayerPeg* pad = placed->Pins().front()->FrontPeg();
    PegWeb* path = CopperBoard::WebOn("{ 400 500 W 10 300 500 }",
                                      LayerReference('L', 0, &design.NormalLayerGroup()), true);
    design.AddPegWeb(path);
    // Joining the path's first peg to the pad ties free copper to a part's copper, so DumpDesign
    // has to free the two across owners.
    ASSERT_NE(path->FirstPeg()->JoinPeg(pad), nullptr);
    design.AddPegWeb(CopperBoard::WebOn("{ 0 0 W 10 100 0 }",
                                        LayerReference('A', 1, &design.AuxLayerGroup()), true));
    // Wrap ties: free copper held by a pad, a pad held by free copper, free copper held by free
    // copper that a pad holds in turn, and one deferred pad holding the other.
    const LayerReference front('L', 0, &design.NormalLayerGroup());
    PegWeb* wrapped = CopperBoard::WebOn("{ 600 400 W 10 700 400 }", front, true);
    PegWeb* holder = CopperBoard::WebOn("{ 600 700 W 10 700 700 }", front, true);
    design.AddPegWeb(wrapped);
    design.AddPegWeb(holder);
    // Each pair gives the supporting peg first and the held peg second; the third tie reaches the
    // far end of the holder's trace through Peg2.
    const std::pair<LayerPeg*, LayerPeg*> ties[] = {
        {pad, wrapped->FirstPeg()},
        {holder->FirstPeg(), placed->Pins().back()->FrontPeg()},
        {wrapped->FirstPeg(), holder->AnyTrace()->Peg2()},
        {deferred->Pins().front()->FrontPeg(), deferred->Pins().back()->FrontPeg()},
    };
    // Every peg of a tie is checked before use, since a null from FirstPeg or FrontPeg would
    // otherwise crash the Supporter constructor instead of failing the test.
    for (const auto& [base, held] : ties) {
        ASSERT_NE(base, nullptr);
        ASSERT_NE(held, nullptr);
        (new Supporter(base, held, 2))->Attach();
    }
    ASSERT_EQ(Supporter::Count(), 4);
    // Nets on the placed and the deferred part.
    for (Part* part : {placed, deferred}) {
        auto* net = new Signal("N" + std::string(part->Name()));
        design.AddSignal(net);
        part->Pins().back()->SetNewSignal(net);
        // The current signal ends as the deferred part's net, so the dump also has to clear a
        // current net that belongs to a part not on the board.
        design.SetCurrentSignal(net);
    }
    ASSERT_FALSE(design.IsEmpty());
    ASSERT_GT(Part::Count(), 0);

    design.DumpDesign();
    struct Count {
        const char* name;
        int32_t live;
    };
    // The counts are read after the dump, and each must be zero; parts are not among them because
    // a destroyed part outlives the dump.
    const Count counts[] = {
        {"pins", Pin::Count()},     {"nets", Signal::Count()}, {"pegs", LayerPeg::Count()},
        {"traces", Trace::Count()}, {"webs", PegWeb::Count()}, {"ties", Supporter::Count()},
    };
    for (const Count& count : counts) {
        EXPECT_EQ(count.live, 0) << count.name;
    }
    EXPECT_TRUE(design.IsEmpty());
    EXPECT_TRUE(design.AllParts().empty());
    EXPECT_TRUE(design.DeferredParts().empty());
    EXPECT_TRUE(design.LibraryParts().empty());
    EXPECT_TRUE(design.LibraryByName().empty());
    EXPECT_TRUE(design.Signals().empty());
    EXPECT_TRUE(design.AllPaths().empty());
    EXPECT_EQ(design.GetCurrentSignal(), nullptr);
    // A dumped design is no longer listed in designList, although the object itself still exists.
    EXPECT_EQ(std::count(Design::designList.begin(), Design::designList.end(), &design), 0);
    EXPECT_FALSE(placed->IsAlive());
    // A destroyed part is deleted with the last hold on it: the placed part's are its layers'.
    owned.reset();
    EXPECT_EQ(Part::Count(), 0);
}

TEST_F(DesignPartsTest, IsEmptyAsksTheLayersAndTheParts) {
    struct Case {
        const char* name;
        bool placed;
        bool deferred;
        bool copper;
    };
    // Each case adds exactly one kind of content, so IsEmpty is expected to turn false on a placed
    // part, a deferred part, or a lone peg of silk copper alike.
    const Case cases[] = {
        {"nothing", false, false, false},
        {"a placed part", true, false, false},
        {"a deferred part", false, true, false},
        {"copper", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        parttest::PartBoard board;
        Design& design = board.design;
        Part* type = board.Type("T");
        board.AddPin(*type, "Pin 1 { 0 0 0 0 0 0 U }");
        if (c.placed) {
            board.Place(*type, "T1", Peg(0, 0));
        }
        if (c.deferred) {
            design.AppendDeferredPart(*board.Make(*type, "T2", Peg(0, 0)));
        }
        if (c.copper) {
            design.AddPegWeb(CopperBoard::WebOn(
                "{ 0 0 }", LayerReference('S', 0, &design.SilkLayerGroup()), true));
        }
        EXPECT_EQ(design.IsEmpty(), !c.placed && !c.deferred && !c.copper);
    }
}

TEST_F(DesignTest, SetLayersRefusesNoCopperAndMakesTheLogFinal) {
    Design design;
    // Zero or negative copper counts throw invalid_argument and leave the existing four copper
    // layers as they were.
    EXPECT_THROW(design.SetLayers(0), std::invalid_argument);
    EXPECT_THROW(design.SetLayers(-3), std::invalid_argument);
    EXPECT_EQ(design.NormalLayerGroup().size(), 4);

    CopperBuilder copper;
    Trace* trace = copper.Join(copper.NewPeg(0, 0), copper.NewPeg(1000, 0), 100, 100);
    OpChangeOneTrace::Do(trace, 200, 200);
    // A valid new layer set-up flushes the pending record, since the record's copper may no longer
    // match the new layers.
    design.SetLayers(2);
    EXPECT_FALSE(DoOp::HasStuff());
    EXPECT_TRUE(DoOp::UndoList().empty());
}

TEST_F(DesignTest, ThePartEditorsLayersAreFrontInnerAndBack) {
    // Built with a null argument, the design is then given the part editor's three copper layers;
    // stack index 9 (Back Aux) is selected first to show that SetEditPartLayers moves the
    // selection to Front.
    Design design(nullptr);
    design.SelectIndexedLayer(9);
    design.SetEditPartLayers();
    const LayerGroup& copper = design.NormalLayerGroup();
    ASSERT_EQ(copper.size(), 3);
    const char* names[] = {"Front", "Inner", "Back"};
    for (int index = 0; index < 3; ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(copper[index]->Name(), names[index]);
        // The editor's copper layers are always visible while its mask layers are not, and only
        // the front and back are outer.
        EXPECT_TRUE(copper[index]->AlwaysVisible());
        EXPECT_EQ(copper[index]->DefaultWidth(), 10 * kMil);
    }
    EXPECT_TRUE(copper[0]->IsOuter());
    EXPECT_FALSE(copper[1]->IsOuter());
    std::list<LayerReference> layers;
    design.LayerList(layers);
    EXPECT_EQ(Names(layers), (std::vector<std::string>{"Front Aux", "Front Mask", "Front Silk",
                                                       "Front", "Inner", "Back", "Back Silk",
                                                       "Back Mask", "Back Aux", "Rats Nest"}));
    EXPECT_FALSE(design.MaskLayerGroup()[0]->AlwaysVisible());
    EXPECT_EQ(SelectedLayers(design), std::vector<std::string>{"Front"});
}

// The copper layer index of every pad of the part's pins, pin by pin; -1 for a missing pad.
std::vector<std::vector<int>> PadLayers(const Part& part) {
    std::vector<std::vector<int>> layers;
    for (const Pin* pin : part.Pins()) {
        std::vector<int> stack;
        for (int index = 0; index < pin->StackSize(); ++index) {
            // PegOnLayerNumber is asked for every position of the pin's stack, and an empty
            // position is recorded as -1 so a dropped pad shows up.
            const PinPeg* pad = pin->PegOnLayerNumber(index);
            stack.push_back(pad != nullptr ? pad->MyLayerReference().LayerID() : -1);
        }
        layers.push_back(stack);
    }
    return layers;
}

std::vector<std::string> CopperNames(Design& design) {
    std::vector<std::string> names;
    for (int index = 0; index < design.NormalLayerGroup().size(); ++index) {
        names.push_back(design.NormalLayerGroup()[index]->Name());
    }
    return names;
}

TEST_F(DesignPartsTest, DeletingALayerTakesItFromPlacedAndDeferredPartsAlike) {
    parttest::PartBoard board;
    Design& design = board.design;
    Part* type = board.Type("R");
    // Pads on the front, every inner layer and the back.
    board.AddPin(*type, "Pin 1 { A A C 0 0 32 P }");
    board.Place(*type, "R1", Peg(0, 0));
    Part* deferred = board.Make(*type, "R2", Peg(500 * kMil, 0));
    design.AppendDeferredPart(*deferred);
    ASSERT_EQ(PadLayers(*deferred), (std::vector<std::vector<int>>{{0, 1, 2, 3}}));
    // A path on copper 1 joined to the placed pad, and a record pointing at it.
    PegWeb* path = CopperBoard::WebOn("{ 100 0 W 10 200 0 }",
                                      LayerReference('L', 0, &design.NormalLayerGroup()), true);
    design.AddPegWeb(path);
    // The record points at the path about to be deleted, so DeleteLayer must flush the log or the
    // record would hold a freed trace.
    OpChangeOneTrace::Do(path->AnyTrace(), 5 * kMil, 5 * kMil);

    // Copper 1 is current, so it is the layer deleted; the path on it goes, and the three layers
    // left are renamed from "Layer 1".
    design.DeleteLayer();
    EXPECT_FALSE(DoOp::HasStuff());
    EXPECT_TRUE(DoOp::UndoList().empty());
    EXPECT_EQ(CopperNames(design), (std::vector<std::string>{"Layer 1", "Layer 2", "Layer 3"}));
    EXPECT_EQ(design.CurrentLayerReference().LayerID(), 0);
    EXPECT_EQ(SelectedLayers(design), std::vector<std::string>{"Layer 1"});
    EXPECT_TRUE(design.AllPaths().empty());
    EXPECT_EQ(PadLayers(*design.AllParts().front()), (std::vector<std::vector<int>>{{0, 1, 2}}));
    EXPECT_EQ(PadLayers(*deferred), (std::vector<std::vector<int>>{{0, 1, 2}}));

    // Placed later, the deferred part's pads stand on the layers that are left.
    design.AddPart(deferred);
    for (int index = 0; index < 3; ++index) {
        SCOPED_TRACE(index);
        EXPECT_TRUE(deferred->Pins().front()->PegOnLayerNumber(index)->GetLayerWeb()->Installed());
    }
    // Deleting an inner layer makes the one before it current.
    design.SetCurrentLayer(2);
    design.DeleteLayer();
    EXPECT_EQ(CopperNames(design), (std::vector<std::string>{"Layer 1", "Layer 2"}));
    EXPECT_EQ(SelectedLayers(design), std::vector<std::string>{"Layer 2"});
}

TEST_F(DesignTest, DeleteLayerLeavesTheLastCopperLayerAndOtherGroupsAlone) {
    struct Case {
        const char* name;
        int copperLayers;
        int select;
    };
    // Each case should leave the copper names unchanged: a design keeps at least one copper layer,
    // and when the current layer is front silk (stack index 2) or the rats nest (index 10) no
    // copper layer is deleted.
    const Case cases[] = {
        {"the only copper layer", 1, 3},
        {"front silk current", 4, 2},
        {"the rats nest current", 4, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Design design;
        design.SetLayers(c.copperLayers);
        design.SelectIndexedLayer(c.select);
        const std::vector<std::string> before = CopperNames(design);
        design.DeleteLayer();
        EXPECT_EQ(CopperNames(design), before);
    }
}

TEST_F(DesignPartsTest, DuplicatingALayerCopiesThePadsOfEveryPartAndRenamesTheCopper) {
    parttest::PartBoard board;
    Design& design = board.design;
    Part* type = board.Type("R");
    board.AddPin(*type, "Pin 1 { A A C 0 0 32 P }");
    Part* placed = board.Place(*type, "R1", Peg(0, 0));
    Part* deferred = board.Make(*type, "R2", Peg(500 * kMil, 0));
    design.AppendDeferredPart(*deferred);
    // Copper 3 is made current before the copy to check that the current index moves with its
    // layer when a layer is inserted before it.
    design.SetCurrentLayer(2);
    CopperBuilder copper;
    Trace* trace = copper.Join(copper.NewPeg(0, 0), copper.NewPeg(1000, 0), 100, 100);
    OpChangeOneTrace::Do(trace, 200, 200);

    // Copies copper 2 and inserts the copy before it: the original moves from 1 to 2 and copper 3
    // from 2 to 3, the copper is renamed "Layer 1" to "Layer 5", and the pending record is
    // flushed.
    design.DuplicateLayer(1, true);
    EXPECT_FALSE(DoOp::HasStuff());
    EXPECT_EQ(CopperNames(design),
              (std::vector<std::string>{"Layer 1", "Layer 2", "Layer 3", "Layer 4", "Layer 5"}));
    const RGBColor red{56000, 2000, 1500};
    const RGBColor blue{0, 0, 64000};
    for (int index = 0; index < 5; ++index) {
        SCOPED_TRACE(index);
        // After the copy the layer colours alternate red and blue by index, starting with red at
        // index 0.
        EXPECT_EQ(design.NormalLayerGroup()[index]->GetTraceColor(), index % 2 == 0 ? red : blue);
    }
    EXPECT_EQ(PadLayers(*placed), (std::vector<std::vector<int>>{{0, 1, 2, 3, 4}}));
    EXPECT_EQ(PadLayers(*deferred), (std::vector<std::vector<int>>{{0, 1, 2, 3, 4}}));
    // Copper 3 was current: it is layer 4 now.
    EXPECT_EQ(design.CurrentLayerReference().LayerID(), 3);
    EXPECT_EQ(design.NormalLayerGroup()[3]->Selected(), true);
    // The copy is sized to the board, and a deferred part's pads stay off the board.
    EXPECT_EQ(design.NormalLayerGroup()[1]->XStrips(), 26);
    // The copy holds only one web, the placed part's pad, because a deferred part's pads are not
    // on any layer.
    EXPECT_EQ(design.NormalLayerGroup()[1]->Webs().size(), 1U);

    // An index outside the copper changes nothing.
    design.DuplicateLayer(5, false);
    design.DuplicateLayer(-1, true);
    EXPECT_EQ(design.NormalLayerGroup().size(), 5);
}

// Stroke text of one upright B on a copper layer, with its glyph entered once in the library.
TextPart* CopperText(Design& design, int layer) {
    // The glyph type is looked up first so that every call after the first reuses it instead of
    // entering a second type under the same name.
    if (design.GetLibraryPart("'B'") == nullptr) {
        CStringToken token("Type 'B' { Path Silk { 0 0 0 14 } }");
        // The template reader is given the token only after it has been advanced past the word
        // "Type".
        ++token;
        design.AddPartType(Part::NewPartTemplate(token, design));
    }
    LayerReference copper('L', layer, &design.NormalLayerGroup());
    // The text is 70 mil high and drawn on the given copper layer; it is not yet added to the
    // design, so the caller decides whether it is placed or deferred.
    return TextPart::NewTextPart("B", copper, 70 * kMil, design);
}

// The "Lay" entry of a part's record, its tokens one blank apart.
std::string WrittenLayer(Part& part) {
    // Writes the whole part to a string and takes the span from the first "Lay" up to and
    // including the next closing brace.
    StringSave out;
    part.Write(out);
    const std::string text = out.Text();
    const std::size_t start = text.find("Lay");
    const std::size_t end = text.find('}', start);
    // When "Lay" is missing, find for the brace starts at npos and also returns npos, so this one
    // test covers both misses.
    if (start == std::string::npos || end == std::string::npos) {
        return "none";
    }
    std::string entry;
    // Each run of white space inside the entry becomes a single blank, and white space before the
    // first character is dropped, so the result does not depend on how Write lays out the record.
    for (std::size_t at = start; at <= end; ++at) {
        const bool blank = std::isspace(static_cast<unsigned char>(text[at])) != 0;
        if (!blank) {
            entry += text[at];
        } else if (!entry.empty() && entry.back() != ' ') {
            entry += ' ';
        }
    }
    return entry;
}

// The layers of a part's strokes, each as its copper index.
std::vector<int> StrokeLayers(const Part& part) {
    std::vector<int> layers;
    for (PegWeb* web : part.Webs()) {
        layers.push_back(web->MyLayerReference().LayerID());
    }
    return layers;
}

TEST_F(DesignPartsTest, DeletingALayerTakesItsTextAndMovesTheTextBehindItUp) {
    parttest::PartBoard board;
    Design& design = board.design;
    // Copper 2 is made current, so DeleteLayer below removes index 1.
    design.SetCurrentLayer(1);
    TextPart* placedGone = CopperText(design, 1);
    TextPart* placedBehind = CopperText(design, 3);
    TextPart* placedBefore = CopperText(design, 0);
    for (TextPart* text : {placedGone, placedBehind, placedBefore}) {
        design.AddPart(text);
    }
    TextPart* deferredGone = CopperText(design, 1);
    TextPart* deferredBehind = CopperText(design, 2);
    for (TextPart* text : {deferredGone, deferredBehind}) {
        design.AppendDeferredPart(*text);
    }
    design.SelectPart(placedGone);
    // The handles keep track of the two texts on the deleted layer, so the test can see them go
    // without reading freed parts through raw pointers.
    const PartPtr held[] = {placedGone, deferredGone};
    // The written layer number is one more than the index: the text on index 3 is written as L 4.
    ASSERT_EQ(WrittenLayer(*placedBehind), "Lay { L 4 1.0 }");

    design.DeleteLayer();
    EXPECT_FALSE(DoOp::HasStuff());
    // The text on the deleted layer went with its strokes.
    for (const PartPtr& gone : held) {
        EXPECT_EQ(gone.Ptr(), nullptr);
    }
    // Only texts on other layers stay placed, and they keep their order; the selection of a
    // deleted text is cleared along with it.
    EXPECT_EQ(testsupport::PlacedHandles(design), (std::list<PartPtr>{placedBehind, placedBefore}));
    EXPECT_EQ(design.DeferredParts(), std::list<PartPtr>{deferredBehind});
    EXPECT_TRUE(design.SelectedParts().empty());
    // The text behind it keeps to its strokes, one layer up.
    struct Case {
        const char* name;
        TextPart* text;
        int layer;
    };
    // Texts behind the deleted layer move up by one index, from 3 to 2 and from 2 to 1, while the
    // text on index 0 stays; the layer, the strokes and the written entry must all agree.
    const Case cases[] = {
        {"placed behind", placedBehind, 2},
        {"placed before", placedBefore, 0},
        {"deferred behind", deferredBehind, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.text->Layer(), c.layer);
        EXPECT_EQ(StrokeLayers(*c.text), std::vector<int>{c.layer});
        EXPECT_EQ(WrittenLayer(*c.text), "Lay { L " + std::to_string(c.layer + 1) + " 1.0 }");
    }
    // Placed later, the deferred text's strokes stand on its layer.
    design.AddPart(deferredBehind);
    // The deferred text now names index 1, so placing it must put its stroke web on that layer's
    // list.
    const auto& copper1 = design.NormalLayerGroup()[1]->Webs();
    EXPECT_NE(std::find(copper1.begin(), copper1.end(), deferredBehind->Webs().front()),
              copper1.end());
}

TEST_F(DesignPartsTest, DuplicatingALayerLeavesTextOnItsStrokesLayer) {
    struct Case {
        const char* name;
        bool before;
        // Where the text on copper 1, 2 and 3 (placed, deferred, deferred) ends up.
        std::vector<int> layers;
    };
    // Copying index 1 before itself moves every text on index 1 or later up by one; copying it
    // after leaves the text on index 1 in place and moves only the texts from index 2 on.
    const Case cases[] = {
        {"a copy before", true, {2, 3, 4}},
        {"a copy after", false, {1, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        parttest::PartBoard board;
        Design& design = board.design;
        TextPart* placed = CopperText(design, 1);
        design.AddPart(placed);
        TextPart* deferred = CopperText(design, 2);
        TextPart* deferredLast = CopperText(design, 3);
        design.AppendDeferredPart(*deferred);
        design.AppendDeferredPart(*deferredLast);

        design.DuplicateLayer(1, c.before);
        EXPECT_FALSE(DoOp::HasStuff());
        TextPart* texts[] = {placed, deferred, deferredLast};
        for (std::size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            const int layer = c.layers[i];
            EXPECT_EQ(texts[i]->Layer(), layer);
            EXPECT_EQ(StrokeLayers(*texts[i]), std::vector<int>{layer});
            EXPECT_EQ(WrittenLayer(*texts[i]), "Lay { L " + std::to_string(layer + 1) + " 1.0 }");
        }
        // The copy holds no text; placed later, the deferred text lands on its layer.
        const int copy = c.before ? 1 : 2;
        EXPECT_TRUE(design.NormalLayerGroup()[copy]->Webs().empty());
        design.AddPart(deferredLast);
        // deferredLast started on index 3 and ends on 4 in both cases, so once placed its stroke
        // must be in the webs of layer 4.
        const auto& last = design.NormalLayerGroup()[4]->Webs();
        EXPECT_NE(std::find(last.begin(), last.end(), deferredLast->Webs().front()), last.end());
    }
}

} // namespace
