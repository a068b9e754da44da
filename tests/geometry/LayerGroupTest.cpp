// Tests of layer groups: the end layers, deleting, duplicating and flipping layers, the walks
// over the group, and the layer parameter blocks of the design text.
#include "support/CopperFixture.h"
#include "support/PadFixture.h"

#include "design/Design.h"
#include "geometry/Layer.h"
#include "geometry/LayerGroup.h"
#include "geometry/PegOperation.h"
#include "geometry/SaveStream.h"
#include "geometry/Token.h"
#include "geometry/TvError.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

// A mil is 2540 length units, and plain numbers in a parameter block are read as mils, so
// "AnnularRing 25" becomes 25 * 2540 = 63500.
constexpr int32_t kMil = 2540;

class LayerGroupTest : public CopperTest {};

// Counts the pegs a walk visits.
class CountPegs : public PegOperation {
public:
    // Called once for each peg a walk visits; the trace argument is not used, so the count is of
    // pegs only.
    void Op(LayerPeg&, Trace*) override { ++count; }
    int count = 0;
};

// The outer flag of each layer in index order, so a whole group can be compared against one
// expected vector.
std::vector<bool> OuterFlags(const LayerGroup& group) {
    std::vector<bool> flags;
    for (int index = 0; index < group.size(); ++index) {
        flags.push_back(group[index]->IsOuter());
    }
    return flags;
}

std::vector<std::string> Names(const LayerGroup& group) {
    std::vector<std::string> names;
    for (int index = 0; index < group.size(); ++index) {
        names.push_back(group[index]->Name());
    }
    return names;
}

// The parameter blocks of every layer in the group, as the text they are written to.
std::string WriteBlocks(const LayerGroup& group) {
    StringSave out;
    group.WriteParams(out);
    return out.Text();
}

// Reads every block of `text` into `group`; the blocks follow each other.
void ReadBlocks(LayerGroup& group, const char* text) {
    // The token starts before the text, so the first ++ moves onto the first word; after each
    // block one more ++ is taken, and the loop ends once no token is current.
    CStringToken token(text);
    ++token;
    while (token.current()) {
        group.ReadParams(token);
        ++token;
    }
}

// The error of reading one block into a fresh copper group of `layers` layers; no error fails.
template <typename Error> Error ReadFailure(const char* text, int layers = 4) {
    CopperBoard board(layers);
    try {
        ReadBlocks(board.group, text);
    } catch (const Error& error) {
        return error;
    }
    // Reaching here means nothing was thrown: the failure is recorded, and an error with a fixed
    // message is returned so the caller's own checks can still run.
    ADD_FAILURE() << "no error reading: " << text;
    return Error("none");
}

// The front layer exists from one layer up, the back from two and the inner from three; in these
// cases the back is the last index and the inner is index 1.
TEST_F(LayerGroupTest, EndLayersExistOnlyWhereTheGroupHasThem) {
    struct Case {
        const char* name;
        int layers;
        bool front;
        bool back;
        bool inner;
    };
    const Case cases[] = {
        {"empty", 0, false, false, false},
        {"rats nest", 1, true, false, false},
        {"two layers", 2, true, true, false},
        {"three layers", 3, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CopperBoard board(c.layers);
        EXPECT_EQ(board.group.FrontLayer() != nullptr, c.front);
        EXPECT_EQ(board.group.BackLayer() != nullptr, c.back);
        EXPECT_EQ(board.group.InnerLayer() != nullptr, c.inner);
        if (c.back) {
            EXPECT_EQ(board.group.BackLayer(), board.group[c.layers - 1]);
        }
        if (c.inner) {
            EXPECT_EQ(board.group.InnerLayer(), board.group[1]);
        }
    }
}

TEST_F(LayerGroupTest, ColoursAlternateAndWidthsFollowTheOuterFlag) {
    CopperBoard board(4);
    const RGBColor red{0xFFFF, 0, 0};
    const RGBColor blue{0, 0, 0xFFFF};
    // The front colour goes to even indices and the back colour to odd ones, so layer 2 comes out
    // red like layer 0.
    board.group.SetColors(red, blue);
    // The first value goes to outer layers and the second to inner ones: outer layer 0 gets 10
    // mils, inner layer 1 gets 8.
    board.group.SetDefaultWidth(10 * kMil, 8 * kMil);
    // Spacing splits the same way: inner layer 2 gets 6 mils and outer layer 3 gets 12.
    board.group.SetDefaultSpacing(12 * kMil, 6 * kMil);
    EXPECT_EQ(board.group.GetFrontColor(), red);
    EXPECT_EQ(board.group.GetBackColor(), blue);
    EXPECT_EQ(board.group[2]->GetTraceColor(), red);
    EXPECT_EQ(board.group[0]->DefaultWidth(), 10 * kMil);
    EXPECT_EQ(board.group[1]->DefaultWidth(), 8 * kMil);
    EXPECT_EQ(board.group[2]->DefaultSpacing(), 6 * kMil);
    EXPECT_EQ(board.group[3]->DefaultSpacing(), 12 * kMil);
}

TEST_F(LayerGroupTest, DeleteLayerMovesRenamesAndReflagsTheLayersBehind) {
    struct Case {
        const char* name;
        int layers;
        int index;
        std::vector<std::string> names;
        std::vector<bool> outer;
    };
    // Layers behind the deleted one move up and take the name "Layer n" for their new position n
    // counted from 1, so deleting index 1 of A B C D leaves A, "Layer 2", "Layer 3". When the last
    // layer goes, the one that becomes last turns outer; an index outside the group changes
    // nothing.
    const Case cases[] = {
        {"second of four", 4, 1, {"A", "Layer 2", "Layer 3"}, {true, false, true}},
        {"first of four", 4, 0, {"Layer 1", "Layer 2", "Layer 3"}, {true, false, true}},
        {"last of four: the new last is outer", 4, 3, {"A", "B", "C"}, {true, false, true}},
        {"last of three: the new last is outer", 3, 2, {"A", "B"}, {true, true}},
        {"first of two", 2, 0, {"Layer 1"}, {true}},
        {"beyond the group: nothing", 3, 3, {"A", "B", "C"}, {true, false, true}},
        {"negative: nothing", 3, -1, {"A", "B", "C"}, {true, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CopperBoard board(c.layers);
        std::vector<PegWeb*> webs;
        for (int index = 0; index < c.layers; ++index) {
            // Each layer gets a one-letter name and one web, so renaming and moved webs can be
            // seen layer by layer.
            board.group[index]->SetName(std::string(1, static_cast<char>('A' + index)));
            webs.push_back(board.Web("{ 0 0 100 0 }", index));
        }
        board.group.DeleteLayer(c.index, board.design);
        EXPECT_EQ(Names(board.group), c.names);
        EXPECT_EQ(OuterFlags(board.group), c.outer);
        const bool deleted = c.index >= 0 && c.index < c.layers;
        // The deleted layer's web goes with it, leaving one web fewer; the count is unchanged when
        // nothing was deleted.
        EXPECT_EQ(PegWeb::Count(), deleted ? c.layers - 1 : c.layers);
        for (int index = 0; index < board.group.size(); ++index) {
            // Layer IDs are renumbered to match the positions after the deletion.
            EXPECT_EQ(board.group[index]->LayerID(), index);
            // Every surviving web names the position its layer moved to.
            ASSERT_EQ(board.group[index]->Webs().size(), 1U);
            EXPECT_EQ(board.group[index]->Webs().front()->MyLayerReference().GetLayerID(), index);
        }
    }
}

TEST_F(LayerGroupTest, DuplicateLayerCopiesFlagsAndWidthsAndReindexes) {
    struct Case {
        const char* name;
        int layers;
        int index;
        bool before;
        int copyAt;
        std::vector<bool> outer;
    };
    // The copy goes in at the index when `before` is set and just after it otherwise. In every
    // case only the first and last positions come out outer, so whichever layer lands between them
    // turns inner.
    const Case cases[] = {
        {"inner layer after itself", 3, 1, false, 2, {true, false, false, true}},
        {"inner layer before itself", 3, 1, true, 1, {true, false, false, true}},
        {"back layer after: the old back turns inner", 2, 1, false, 2, {true, false, true}},
        {"front layer before: the old front turns inner", 2, 0, true, 0, {true, false, true}},
        {"front layer after", 2, 0, false, 1, {true, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CopperBoard board(c.layers);
        for (int index = 0; index < c.layers; ++index) {
            board.group[index]->SetDefaultWidth((index + 1) * kMil);
            board.group[index]->SetDefaultSpacing((index + 1) * 2 * kMil);
            board.group[index]->SetName("old");
        }
        PegWeb* backWeb = board.Web("{ 0 0 100 0 }", c.layers - 1);
        board.group.DuplicateLayer(c.index, c.before);
        ASSERT_EQ(board.group.size(), c.layers + 1);
        EXPECT_EQ(OuterFlags(board.group), c.outer);
        const Layer* copy = board.group[c.copyAt];
        // The copy starts unnamed and without traces, but takes the width and spacing of its
        // source: copying index 1 gives 2 mils and 4 mils.
        EXPECT_EQ(copy->Name(), "");
        EXPECT_EQ(copy->DefaultWidth(), (c.index + 1) * kMil);
        EXPECT_EQ(copy->DefaultSpacing(), (c.index + 1) * 2 * kMil);
        EXPECT_TRUE(copy->IsEmpty());
        for (int index = 0; index < board.group.size(); ++index) {
            EXPECT_EQ(board.group[index]->LayerID(), index);
        }
        // The old back layer is now last but one or last, and its web says so.
        const int backAt = c.index == c.layers - 1 && !c.before ? c.layers - 1 : c.layers;
        EXPECT_EQ(backWeb->MyLayerReference().GetLayerID(), backAt);
    }
    CopperBoard board(2);
    // An index past the end or below zero adds no layer, so the group stays at two.
    board.group.DuplicateLayer(2, false);
    board.group.DuplicateLayer(-1, true);
    EXPECT_EQ(board.group.size(), 2);
}

TEST_F(LayerGroupTest, FlippingFourLayersSwapsSettingsAndMirroredWebs) {
    CopperBoard board(4);
    for (int index = 0; index < 4; ++index) {
        Layer& layer = *board.group[index];
        layer.SetName("L" + std::to_string(index + 1));
        layer.SetDefaultWidth((index + 1) * kMil);
        layer.SetTraceColor(RGBColor{static_cast<uint16_t>(index), 0, 0});
        layer.SetPlaneSignal("N" + std::to_string(index + 1));
    }
    board.group[0]->SetVisible(true);
    board.group[1]->SetSignalPlane(true);
    board.group[0]->SetCopperFlood(true);
    PegWeb* front = board.Web("{ 100 0 200 50 }", 0);
    PegWeb* second = board.Web("{ 300 0 400 0 }", 1);

    // The flip mirrors x about the given peg and maps layer i of four to 3 - i, so the 1-mil width
    // moves from layer 0 to layer 3.
    board.group.RealReverse(Peg(0, 0));

    // Settings that go with the copper moved; names, flags and visibility stayed.
    EXPECT_EQ(board.group[3]->DefaultWidth(), 1 * kMil);
    EXPECT_EQ(board.group[0]->DefaultWidth(), 4 * kMil);
    EXPECT_EQ(board.group[3]->PlaneSignal(), "N1");
    EXPECT_EQ(board.group[2]->PlaneSignal(), "N2");
    EXPECT_EQ(board.group[3]->GetTraceColor().red, 0);
    EXPECT_EQ(board.group[0]->GetTraceColor().red, 3);
    EXPECT_TRUE(board.group[3]->CopperFlood());
    EXPECT_FALSE(board.group[0]->CopperFlood());
    EXPECT_TRUE(board.group[2]->IsSignalPlane());
    EXPECT_FALSE(board.group[1]->IsSignalPlane());
    EXPECT_EQ(board.group[0]->Name(), "L1");
    EXPECT_TRUE(board.group[0]->AlwaysVisible());
    EXPECT_FALSE(board.group[3]->AlwaysVisible());
    EXPECT_EQ(OuterFlags(board.group), (std::vector<bool>{true, false, false, true}));

    ASSERT_EQ(board.group[3]->Webs().size(), 1U);
    // The web object itself moves to the mirrored layer, and its layer reference follows: 0
    // becomes 3 and 1 becomes 2.
    EXPECT_EQ(board.group[3]->Webs().front(), front);
    EXPECT_EQ(front->MyLayerReference().GetLayerID(), 3);
    EXPECT_EQ(second->MyLayerReference().GetLayerID(), 2);
    EXPECT_TRUE(board.group[0]->IsEmpty());
    // Web coordinates are in mils: x = 100 mils mirrored about x = 0 gives -100 mils, and the
    // moved peg is found in the new layer's index.
    EXPECT_EQ(front->FirstPeg()->X(), -100 * kMil);
    EXPECT_TRUE(board.group[3]->IsPlanted(*front->FirstPeg()));
    EXPECT_TRUE(board.group[3]->HasTraces());
    EXPECT_FALSE(board.group[0]->HasTraces());
}

TEST_F(LayerGroupTest, FlippingThreeLayersKeepsTheInnerSettingsAndMirrorsItsWebs) {
    CopperBoard board(3);
    board.group[1]->SetDefaultWidth(7 * kMil);
    board.group[1]->SetPlaneSignal("GND");
    board.group[0]->SetDefaultWidth(1 * kMil);
    board.group[2]->SetDefaultWidth(3 * kMil);
    PegWeb* inner = board.Web("{ 100 10 200 10 }", 1);

    // Mirroring about x = 50 mils sends the peg at 100 mils to 2 * 50 - 100 = 0 while y stays 10
    // mils; the middle of three layers maps to itself, so its settings stay and only the two outer
    // widths swap.
    board.group.RealReverse(Peg(50 * kMil, 0));

    EXPECT_EQ(board.group[1]->DefaultWidth(), 7 * kMil);
    EXPECT_EQ(board.group[1]->PlaneSignal(), "GND");
    EXPECT_EQ(board.group[0]->DefaultWidth(), 3 * kMil);
    EXPECT_EQ(board.group[2]->DefaultWidth(), 1 * kMil);
    ASSERT_EQ(board.group[1]->Webs().size(), 1U);
    EXPECT_EQ(inner->MyLayerReference().GetLayerID(), 1);
    EXPECT_EQ(inner->FirstPeg()->X(), 0);
    EXPECT_EQ(inner->FirstPeg()->Y(), 10 * kMil);
    EXPECT_TRUE(board.group[1]->IsPlanted(*inner->FirstPeg()));
}

TEST_F(LayerGroupTest, WalksCoverTheVisibleLayersOrAllLayers) {
    CopperBoard board(3);
    board.Web("{ 0 0 100 0 200 0 }", 0);
    board.Web("{ 0 0 100 0 }", 2);
    EXPECT_FALSE(board.group.IsEmpty());
    EXPECT_TRUE(board.group.HasTraces());

    CountPegs all;
    board.group.ForAllPegs(all);
    // Three pegs on layer 0 and two on layer 2 give 5 for a walk over all layers.
    EXPECT_EQ(all.count, 5);

    CountPegs none;
    board.group.ForAllVisiblePegs(none);
    // No layer is visible or selected yet, so the visible walk finds nothing; selecting layer 2
    // then adds its two pegs, and making layer 0 visible adds its three.
    EXPECT_EQ(none.count, 0);

    board.group[2]->SetSelected(true);
    CountPegs current;
    board.group.ForAllVisiblePegs(current);
    EXPECT_EQ(current.count, 2);

    board.group[0]->SetVisible(true);
    CountPegs visible;
    board.group.ForAllVisiblePegs(visible);
    EXPECT_EQ(visible.count, 5);

    std::set<Pin*> pins;
    board.group.GatherPinsAt(Peg(0, 0), pins, 0);
    // No pins are gathered at (0, 0), though both webs start there.
    EXPECT_TRUE(pins.empty());

    board.group.DumpAllTraces();
    // Dumping every trace leaves the group both empty and without traces.
    EXPECT_TRUE(board.group.IsEmpty());
    EXPECT_FALSE(board.group.HasTraces());
}

TEST_F(LayerGroupTest, WriteWebsStampsOneIdPerFreehandWebAndSkipsSinglePegs) {
    CopperBoard board(2);
    PegWeb* first = board.Web("{ 0 0 100 0 }", 0);
    PegWeb* single = board.Web("{ 500 500 }", 0);
    PegWeb* back = board.Web("{ 0 0 0 100 100 100 }", 1);
    single->FirstPeg()->SetID(-1);

    int counter = 1;
    StringSave out;
    // Each web of more than one peg is stamped with the counter's value, which then goes up by
    // one: the front web gets 1, the back web 2, and the counter ends at 3. The single-peg web is
    // not written, so its ID stays -1 and its coordinate 500 is absent from the text.
    board.group.WriteWebs(counter, out);
    const std::string text = out.Text();

    EXPECT_EQ(counter, 3);
    EXPECT_EQ(first->MaxID(), 1);
    EXPECT_EQ(back->MaxID(), 2);
    EXPECT_EQ(single->FirstPeg()->ID(), -1);
    EXPECT_NE(text.find("Path L 1"), std::string::npos) << text;
    EXPECT_NE(text.find("Path L 2"), std::string::npos) << text;
    EXPECT_EQ(text.find("500"), std::string::npos) << text;
    EXPECT_EQ(text.back(), '\n');
}

TEST_F(LayerGroupTest, FreehandCopperGivesEmptyPadAndTieSectionsEndedByALineEnd) {
    CopperBoard board(2);
    board.Web("{ 0 0 100 0 }", 0);
    board.Web("{ 0 0 100 0 }", 1);
    board.group[1]->SetSignalPlane(true);
    StringSave out;
    board.group.WriteSupports(out);
    board.group.WritePadChanges(out, board.design);
    board.group.WriteMaskPadChanges(out);
    // With only freehand copper, even with a plane layer, each of the three sections is written as
    // a bare line end.
    EXPECT_EQ(out.Text(), "\n\n\n");
}

// ---- Parameter blocks ----

constexpr const char* kFullBlock = "Layer 2 { Plane Inner AnnularRing 25 VoidRing 30 "
                                   "SurroundWidth 12 PathColor 1 2 3 PlaneSignal \"A B\" "
                                   "Invisible CopperFlood PadColor 4 5 6 }";

TEST_F(LayerGroupTest, ReadsEveryWordOfABlock) {
    CopperBoard board(4);
    // "Plane" sets the signal plane flag and "Inner" clears the outer flag; the quoted net name
    // keeps its blank.
    ReadBlocks(board.group, kFullBlock);
    const Layer& layer = *board.group[1];
    EXPECT_TRUE(layer.IsSignalPlane());
    EXPECT_FALSE(layer.IsOuter());
    EXPECT_EQ(layer.AnnularRing(), 25 * kMil);
    EXPECT_EQ(layer.VoidRing(), 30 * kMil);
    EXPECT_EQ(layer.SurroundWidth(), 12 * kMil);
    EXPECT_EQ(layer.GetTraceColor(), (RGBColor{1, 2, 3}));
    EXPECT_EQ(layer.PlaneSignal(), "A B");
    EXPECT_FALSE(layer.AlwaysVisible());
    // Copper flood is kept but has no effect on a plane.
    EXPECT_FALSE(layer.CopperFlood());
    // The pad colour is a pointer that stays null until a colour is set, as layer 2 shows.
    ASSERT_NE(layer.PadColor(), nullptr);
    EXPECT_EQ(*layer.PadColor(), (RGBColor{4, 5, 6}));
    // Nothing else was touched.
    EXPECT_FALSE(board.group[0]->IsSignalPlane());
    EXPECT_EQ(board.group[2]->PadColor(), nullptr);
}

TEST_F(LayerGroupTest, ReadsWordsInAnyOrderAndCaseAndKeepsTheLastOfARepeat) {
    struct Case {
        const char* name;
        const char* text;
        bool outer;
        bool visible;
        int32_t annularRing;
        RGBColor pathColor;
    };
    // The "any case" entry reads 0.5 mil as 1270 units, the "other units" entry reads 1m as
    // 100000, and the empty block leaves the starting annular ring of 20 mils.
    const Case cases[] = {
        {"any order", "Layer 2 { Visible VoidRing 1 Inner AnnularRing 5 }", false, true, 5 * kMil,
         RGBColor{}},
        {"any case", "layer 2 { INNER visible annularring 0.5 pathcolor 9 9 9 }", false, true, 1270,
         RGBColor{9, 9, 9}},
        {"repeats: the last wins",
         "Layer 2 { Inner Outer AnnularRing 5 AnnularRing 7 Visible Invisible PathColor 1 1 1 "
         "PathColor 2 2 2 }",
         true, false, 7 * kMil, RGBColor{2, 2, 2}},
        {"lengths in other units", "Layer 2 { AnnularRing 1m }", false, false, 100000, RGBColor{}},
        {"an empty block changes nothing", "Layer 2 { }", false, false, 20 * kMil, RGBColor{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CopperBoard board(4);
        ReadBlocks(board.group, c.text);
        const Layer& layer = *board.group[1];
        EXPECT_EQ(layer.IsOuter(), c.outer);
        EXPECT_EQ(layer.AlwaysVisible(), c.visible);
        EXPECT_EQ(layer.AnnularRing(), c.annularRing);
        EXPECT_EQ(layer.GetTraceColor(), c.pathColor);
    }
}

TEST_F(LayerGroupTest, ABlockWithoutPadColorKeepsThePadColour) {
    CopperBoard board(2);
    // A colour set before the read survives a block that names only PathColor.
    board.group[0]->SetPadColor(RGBColor{7, 8, 9});
    ReadBlocks(board.group, "Layer 1 { PathColor 1 2 3 }");
    ASSERT_NE(board.group[0]->PadColor(), nullptr);
    EXPECT_EQ(*board.group[0]->PadColor(), (RGBColor{7, 8, 9}));
}

// In a two-layer group "Inner" leaves a layer outer, even if the block then fails; in a
// three-layer group it clears the flag, even on the last layer.
TEST_F(LayerGroupTest, LayersOfASmallGroupStayOuterWhateverTheBlockSays) {
    {
        CopperBoard board(2);
        ReadBlocks(board.group, "Layer 2 { Inner }");
        EXPECT_TRUE(board.group[1]->IsOuter());
    }
    {
        // Also when the block fails after the word.
        CopperBoard board(2);
        EXPECT_THROW(ReadBlocks(board.group, "Layer 2 { Inner Bogus }"), SyntaxError);
        EXPECT_TRUE(board.group[1]->IsOuter());
    }
    {
        CopperBoard board(3);
        ReadBlocks(board.group, "Layer 3 { Inner }");
        EXPECT_FALSE(board.group[2]->IsOuter());
    }
}

TEST_F(LayerGroupTest, ALayerNumberOutsideTheGroupIsRefusedBeforeTheBlockIsRead) {
    struct Case {
        const char* name;
        const char* text;
        const char* quoted;
    };
    // Layer numbers count from 1, so a four-layer group takes 1 to 4; the refusal is a ReadError
    // at column 7, where the number starts after "Layer ".
    const Case cases[] = {
        {"zero", "Layer 0 { Plane Inner }", "no such layer: 0"},
        {"one past the last", "Layer 5 { Plane Inner }", "no such layer: 5"},
        {"negative", "Layer -2 { Plane Inner }", "no such layer: -2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CopperBoard board(4);
        try {
            ReadBlocks(board.group, c.text);
            ADD_FAILURE() << "no error";
        } catch (const SyntaxError&) {
            ADD_FAILURE() << "a syntax error instead of the layer error";
        } catch (const ReadError& error) {
            EXPECT_NE(std::string(error.Message()).find(c.quoted), std::string::npos)
                << error.Message();
            EXPECT_EQ(error.Line(), 1);
            EXPECT_EQ(error.Column(), 7);
        }
        for (int index = 0; index < 4; ++index) {
            EXPECT_FALSE(board.group[index]->IsSignalPlane());
        }
        // No layer changed, since the number is refused before any word of the block is read.
        EXPECT_EQ(OuterFlags(board.group), (std::vector<bool>{true, false, false, true}));
    }
}

TEST_F(LayerGroupTest, AnUnknownWordOrAMissingBraceIsASyntaxErrorAtItsPosition) {
    struct Case {
        const char* name;
        const char* text;
        const char* token;
        int line;
        int column;
    };
    const Case cases[] = {
        {"unknown word", "Layer 1 { VoidRing 30\n  Bogus AnnularRing 40 }", "Bogus", 2, 3},
        {"no opening brace", "Layer 1 Plane }", "Plane", 1, 9},
        {"a brace for a plane net", "Layer 1 { VoidRing 30 PlaneSignal }", "}", 1, 35},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CopperBoard board(2);
        try {
            ReadBlocks(board.group, c.text);
            ADD_FAILURE() << "no error";
        } catch (const SyntaxError& error) {
            EXPECT_NE(std::string(error.Message()).find(c.token), std::string::npos)
                << error.Message();
            EXPECT_EQ(error.Line(), c.line);
            EXPECT_EQ(error.Column(), c.column);
        }
        // What came before the error stays; what came after was not read.
        EXPECT_EQ(board.group[0]->AnnularRing(), 20 * kMil);
    }
    CopperBoard board(2);
    EXPECT_THROW(ReadBlocks(board.group, "Layer 1 { VoidRing 30 Bogus }"), SyntaxError);
    // The VoidRing value read before the unknown word is kept.
    EXPECT_EQ(board.group[0]->VoidRing(), 30 * kMil);
}

TEST_F(LayerGroupTest, BadValuesAreReadErrors) {
    struct Case {
        const char* name;
        const char* text;
        const char* quoted;
    };
    // Colour parts must lie in 0..65535, and a length or layer number given as a word is refused;
    // each message quotes the offending text.
    const Case cases[] = {
        {"colour above 65535", "Layer 1 { PathColor 1 65536 3 }", "65536"},
        {"negative colour", "Layer 1 { PadColor -1 0 0 }", "-1"},
        {"a word for a length", "Layer 1 { VoidRing Outer }", "Outer"},
        {"a word for a layer number", "Layer one { }", "one"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadError error = ReadFailure<ReadError>(c.text);
        EXPECT_NE(std::string(error.Message()).find(c.quoted), std::string::npos)
            << error.Message();
        EXPECT_EQ(error.Line(), 1);
        EXPECT_GT(error.Column(), 0);
    }
}

TEST_F(LayerGroupTest, EveryTruncationOfAFullBlockIsAReadError) {
    const std::string text = kFullBlock;
    const std::size_t end = text.rfind('}');
    // From the keyword and its blank up to the last byte before the closing brace.
    for (std::size_t length = 6; length < end; ++length) {
        const std::string prefix = text.substr(0, length);
        SCOPED_TRACE(prefix);
        CopperBoard board(4);
        try {
            ReadBlocks(board.group, prefix.c_str());
            ADD_FAILURE() << "a cut-off block was taken";
        } catch (const ReadError& error) {
            EXPECT_EQ(error.Line(), 1);
        }
    }
}

TEST_F(LayerGroupTest, AFullParameterSetRoundTrips) {
    CopperBoard board(4);
    ReadBlocks(board.group, kFullBlock);
    // A second read sets layers 1 and 3 with other units, a full-range colour and an unquoted net,
    // so more fields differ from their defaults before writing.
    ReadBlocks(board.group,
               "Layer 1 { Outer AnnularRing 0.5 VoidRing 1m SurroundWidth 3p PathColor 65535 0 "
               "0 Visible CopperFlood } Layer 3 { PlaneSignal VCC }");
    const std::string written = WriteBlocks(board.group);

    CopperBoard copy(4);
    ReadBlocks(copy.group, written.c_str());
    // Writing the read copy again must give the same text, and each field compared below must
    // match.
    EXPECT_EQ(WriteBlocks(copy.group), written);
    for (int index = 0; index < 4; ++index) {
        SCOPED_TRACE(index);
        const Layer& a = *board.group[index];
        const Layer& b = *copy.group[index];
        EXPECT_EQ(a.IsSignalPlane(), b.IsSignalPlane());
        EXPECT_EQ(a.IsOuter(), b.IsOuter());
        EXPECT_EQ(a.AnnularRing(), b.AnnularRing());
        EXPECT_EQ(a.VoidRing(), b.VoidRing());
        EXPECT_EQ(a.SurroundWidth(), b.SurroundWidth());
        EXPECT_EQ(a.GetTraceColor(), b.GetTraceColor());
        EXPECT_EQ(a.PlaneSignal(), b.PlaneSignal());
        EXPECT_EQ(a.AlwaysVisible(), b.AlwaysVisible());
        EXPECT_EQ(a.CopperFlood(), b.CopperFlood());
        EXPECT_EQ(a.PadColor() != nullptr, b.PadColor() != nullptr);
        if (a.PadColor() != nullptr && b.PadColor() != nullptr) {
            EXPECT_EQ(*a.PadColor(), *b.PadColor());
        }
    }
    EXPECT_TRUE(copy.group[0]->CopperFlood());
    EXPECT_EQ(copy.group[0]->SurroundWidth(), board.group[0]->SurroundWidth());
}

TEST_F(LayerGroupTest, BlocksAreWrittenInTheirFixedOrder) {
    CopperBoard board(2);
    board.group[1]->SetSignalPlane(true);
    board.group[1]->SetPlaneSignal("GND");
    board.group[0]->SetCopperFlood(true);
    board.group[0]->SetVisible(true);
    const std::string text = WriteBlocks(board.group);
    // Lengths are written as mils, so 20 * kMil appears as 20; CopperFlood appears only in layer
    // 1's block, where it was set, and each block ends with a blank line before its brace.
    EXPECT_EQ(text, "Layer 1 { Outer\nAnnularRing 20 VoidRing 20 SurroundWidth\n10 PathColor 0 0 "
                    "0 Visible\nCopperFlood\n\n}\nLayer 2 { Plane Outer\nAnnularRing 20 "
                    "VoidRing 20 SurroundWidth\n10 PathColor 0 0 0 PlaneSignal GND Invisible\n\n}"
                    "\n\n");
}

TEST_F(LayerGroupTest, EachGroupWritesItsKeywordAndTheRatsNestNone) {
    struct Case {
        const char* name;
        char type;
        const char* keyword;
    };
    const Case cases[] = {
        {"copper", 'L', "Layer 1 {"},
        {"silk", 'S', "SilkLayer 1 {"},
        {"mask", 'M', "MaskLayer 1 {"},
        {"aux", 'A', "AuxLayer 1 {"},
    };
    Design design;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The type letter picks the block keyword: L, S, M and A give Layer, SilkLayer, MaskLayer
        // and AuxLayer.
        LayerGroup group(c.type, 0, false);
        group.BuildLayers(2, design);
        // rfind from position 0 checks only whether the written text starts with the keyword.
        EXPECT_EQ(WriteBlocks(group).rfind(c.keyword, 0), 0U);
    }
    LayerGroup rats('R', 0, false);
    rats.BuildLayers(1, design);
    StringSave out;
    // The rats nest group, letter R, has no block to write and throws instead.
    EXPECT_THROW(rats.WriteParams(out), WriteError);
}

TEST_F(LayerGroupTest, IgnoreSkipsABlockAndRefusesACutOffOne) {
    CopperBoard board(2);
    CStringToken token("SilkLayer 9 { Plane { nested } Inner } Layer 1 { Plane }");
    ++token;
    // Ignore skips the whole block, nested braces included, and leaves the token on the next
    // keyword, which ReadParams can then take.
    LayerGroup::Ignore(token);
    EXPECT_TRUE(token == "Layer");
    board.group.ReadParams(token);
    EXPECT_TRUE(board.group[0]->IsSignalPlane());

    CStringToken cut("Layer 1 { Plane Inner");
    ++cut;
    // Running out of text before the closing brace is a ReadError; a missing opening brace is a
    // SyntaxError.
    EXPECT_THROW(LayerGroup::Ignore(cut), ReadError);
    CStringToken unopened("Layer 1 Plane }");
    ++unopened;
    EXPECT_THROW(LayerGroup::Ignore(unopened), SyntaxError);
}

TEST_F(LayerGroupTest, APlaneBlockGivesThePinPadsOfItsLayerTheirPlanePads) {
    DumpPadsAtEnd dumpShapes;
    CopperBoard board(4);
    BoardPads pads(board);
    const PadType* round = PadType::BuildPad('C', 60 * 2540, 60 * 2540, 0, 0.0);
    // Both pins use a 60-mil round pad; the one added with 1 belongs to index 1, the layer that
    // "Layer 2" names, and the other to index 2.
    PinPeg* onPlane = pads.Add(1, 0, 0, round, round);
    PinPeg* elsewhere = pads.Add(2, 0, 0, round, round);
    ReadBlocks(board.group, "Layer 2 { Plane AnnularRing 20 VoidRing 20 SurroundWidth 10 }");
    EXPECT_TRUE(onPlane->Plane());
    // With both rings at 20 mils the 60-mil pad gets a 40-mil round plane pad, which also becomes
    // its pad type; its surround key is 0 and its void flag is set.
    EXPECT_EQ(onPlane->PlanePadType(), PadType::BuildPad('C', 40 * 2540, 40 * 2540, 0, 0.0));
    EXPECT_EQ(onPlane->padType(), onPlane->PlanePadType());
    EXPECT_EQ(onPlane->SurroundKey(), 0);
    EXPECT_NE(onPlane->Flags() & PinPeg::kPlaneVoidFlag, 0);
    EXPECT_FALSE(elsewhere->Plane());
    EXPECT_EQ(elsewhere->PlanePadType(), nullptr);

    // A block without "Plane" leaves the pads alone.
    ReadBlocks(board.group, "Layer 3 { AnnularRing 20 }");
    EXPECT_EQ(elsewhere->PlanePadType(), nullptr);
}

} // namespace
