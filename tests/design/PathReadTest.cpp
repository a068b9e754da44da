// Tests of the path records read into a design: the header and its layer, pasting onto another
// layer, the partial path a read error leaves, pin joins ("P") and pin ties ("T").
#include "design/Design.h"

#include "support/OwningBoard.h"
#include "support/PartTextSupport.h"
#include "support/ReadErrorCheck.h"
#include "support/RecordFixture.h"

#include "design/DoOp.h"
#include "geometry/LayerPeg.h"
#include "geometry/PegWeb.h"
#include "geometry/Supporter.h"
#include "geometry/Token.h"
#include "parts/Part.h"
#include "parts/Pin.h"
#include "parts/PinPeg.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using designtest::OwningBoard;
using parttext::kMil;
using parttext::PartTextTest;
using readerror::Kind;

// The number of pegs of a web.
std::size_t PegCount(PegWeb& web) {
    // The web hands each of its pegs to the collector, so the count is the length of the list it
    // gathered.
    recordtest::OpCollect collect;
    web.ForAllPegs(collect);
    return collect.pegs.size();
}

// Reads a path record into the board's design as the design file does: the web read is added
// to the design.
PegWeb* ReadPath(Design& design, const std::string& text, int subDesign = 0) {
    // Advancing once steps past the record's name ("Path" or "FloodPath"), so the read starts at
    // the layer letter.
    CStringToken token(text.c_str());
    ++token;
    PegWeb* web = PegWeb::Read(token, design, subDesign);
    design.AddPegWeb(web);
    return web;
}

TEST_F(PartTextTest, APathHeaderNamesALayerOfTheDesign) {
    struct Case {
        const char* name;
        const char* text;
        int subDesign;
        char type;
        int layer;
        int index;
    };
    // Layer numbers in the text count from 1 and the web's layer ID from 0, so "L 4" gives 3. The
    // caller's sub-design passed as 0 lets the text's "D" value stand: "D 3" gives index 3. A
    // nonzero caller's value replaces it: "D 3" read with 5 gives 5.
    const Case read[] = {
        {"first copper layer", "Path L 1 { 0 0 10 0 }", 0, 'L', 0, 0},
        {"last copper layer, a sub-design", "Path L 4 D 3 { 0 0 10 0 }", 0, 'L', 3, 3},
        {"the record's sub-design wins", "FloodPath M 2 D 3 { 0 0 10 0 }", 5, 'M', 1, 5},
        {"front aux", "Path A 1 { 0 0 }", 0, 'A', 0, 0},
    };
    for (const Case& c : read) {
        SCOPED_TRACE(c.name);
        OwningBoard board;
        PegWeb* web = ReadPath(board.design, c.text, c.subDesign);
        ASSERT_NE(web, nullptr);
        EXPECT_EQ(web->MyLayerReference().LayerType(), c.type);
        EXPECT_EQ(web->MyLayerReference().LayerID(), c.layer);
        EXPECT_EQ(static_cast<int>(web->SubDesignIndex()), c.index);
        // A web read this way is installed and is the design's only path.
        EXPECT_TRUE(web->Installed());
        EXPECT_EQ(board.design.AllPaths(), std::list<PegWeb*>{web});
    }

    struct Refused {
        const char* name;
        const char* text;
        readerror::Refusal refusal;
    };
    const Refused refused[] = {
        {"an unknown letter", "Path X 1 { 0 0 }", {Kind::read, 1, 8, "at layer 1"}},
        {"the rats-nest layer", "Path R 1 { 0 0 }", {Kind::read, 1, 8, "at layer 1"}},
        {"layer 0", "Path L 0 { 0 0 }", {Kind::read, 1, 8, "at layer 0"}},
        {"a layer past the copper", "Path\nL 5 { 0 0 }", {Kind::read, 2, 3, "at layer 5"}},
        {"a third silk layer", "Path S 3 { 0 0 }", {Kind::read, 1, 8, "at layer 3"}},
        {"a negative layer", "Path M -1 { 0 0 }", {Kind::read, 1, 8, "at layer -1"}},
        {"no brace after the sub-design", "Path L 1 D 3 0 0 }", {Kind::syntax, 1, 14, "0"}},
    };
    for (const Refused& c : refused) {
        SCOPED_TRACE(c.name);
        OwningBoard board;
        readerror::ExpectRefused([&] { ReadPath(board.design, c.text); }, c.refusal);
        // A refused header leaves no web behind in the design.
        EXPECT_TRUE(board.design.AllPaths().empty());
    }
}

TEST_F(PartTextTest, PastedTextFromADesignWithMoreLayers) {
    OwningBoard board;
    Design& design = board.design;
    // Copper layer ID 1 of the normal group, the layer a paste onto the current layer goes to.
    const LayerReference second('L', 1, &design.NormalLayerGroup());
    const char* const text = "Path L 6 D 4 { 0 0 100 0 }";

    // Onto the current layer: the text's layer does not matter, nor its sub-design.
    CStringToken onCurrent(text);
    ++onCurrent;
    // Pasting onto the current layer (true) ignores the text's "L 6" and "D 4": the web takes
    // layer 1 and sub-design 0, with one peg for each of the two points.
    PegWeb* web = PegWeb::Paste(onCurrent, true, design, second);
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->MyLayerReference().LayerID(), 1);
    EXPECT_EQ(web->SubDesignIndex(), 0);
    EXPECT_EQ(PegCount(*web), 2u);
    design.AddPegWeb(web);

    // Onto the layer the text names: this design has no copper layer 6.
    CStringToken onNamed(text);
    ++onNamed;
    // Pasting onto the named layer (false) reads "L 6", which this four-layer design lacks, so it
    // is refused at the layer number, column 8.
    readerror::ExpectRefused([&] { PegWeb::Paste(onNamed, false, design, second); },
                             {Kind::read, 1, 8, "at layer 6"});

    // A layer this design has is taken as named.
    CStringToken onThird("Path L 3 D 4 { 0 0 100 0 }");
    ++onThird;
    // "L 3" gives layer ID 2, while the text's "D 4" is still dropped to sub-design 0 by the
    // paste.
    PegWeb* third = PegWeb::Paste(onThird, false, design, second);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->MyLayerReference().LayerID(), 2);
    EXPECT_EQ(third->SubDesignIndex(), 0);
    design.AddPegWeb(third);
}

TEST_F(PartTextTest, APathCutShortByAReadErrorStaysInTheDesign) {
    OwningBoard board;
    Design& design = board.design;
    readerror::ExpectRefused(
        [&] { ReadPath(design, "Path L 2 D 2 { 0 0 100 0 { 100 100 } 200 0 P U9-1 5 5 }"); },
        {Kind::read, 1, 46, "no pad of the pin at the path's point: U9-1"});
    ASSERT_EQ(design.AllPaths().size(), 1u);
    PegWeb* kept = design.AllPaths().front();
    EXPECT_EQ(PegCount(*kept), 4u);
    EXPECT_TRUE(kept->Installed());
    EXPECT_EQ(kept->MyLayerReference().LayerID(), 1);
    EXPECT_EQ(kept->SubDesignIndex(), 2);
    // The copper read is whole: reading its text again gives an equal web.
    const std::string written = recordtest::WrittenWebText(*kept);
    DoOp::FlushAll();
    // The text read back is a second web in the same design, compared with the kept one by value.
    PegWeb* again = ReadPath(design, written);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(*again == *kept);

    // An error before the first point leaves nothing.
    OwningBoard empty;
    // A read error before any point leaves the design with no path at all.
    readerror::ExpectRefused([&] { ReadPath(empty.design, "Path L 1 { W }"); },
                             {Kind::read, 1, 14, ""});
    EXPECT_TRUE(empty.design.AllPaths().empty());
}

// U1 at (1000, 1000) mils and an imported U1 (sub-design 2) at (3000, 1000): pin 1 at the part's
// point, pin 2 100 mils to the right.
struct PinBoard : OwningBoard {
    PinBoard() {
        top = Add("Name U1 Loc { 1000 1000 Front 0 }");
        // The second U1 is added in sub-design 2, so the same reference names two parts told apart
        // only by sub-design.
        imported = Add("Name U1 Loc { 3000 1000 Front 0 }", 2);
    }
    LayerPeg* Pad(const Part* part, bool first = true) const {
        const Pin* pin = first ? part->Pins().front() : part->Pins().back();
        // The pad of the first or last pin on the first copper layer.
        return pin->PegOnLayerNumber(0);
    }
    Part* top = nullptr;
    Part* imported = nullptr;
};

TEST_F(PartTextTest, PinJoinsInsideAPathAndTheirRefusals) {
    {
        SCOPED_TRACE("a point, then a pad 0.4 mil off, then on to the other pin");
        PinBoard board;
        // A join need not be exact: the pad 0.4 mil off still joins U1-1 at (1000, 1000), so the
        // web holds the point and the two pads, three pegs, and U1-1's pad carries the traces on
        // both sides of it.
        PegWeb* web = ReadPath(board.design, "Path L 1 { 1000 2000 P U1-1 1000.4 1000 "
                                             "P U1-2 1100 1000 }");
        ASSERT_NE(web, nullptr);
        EXPECT_EQ(board.Pad(board.top)->GetLayerWeb(), web);
        EXPECT_EQ(board.Pad(board.top, false)->GetLayerWeb(), web);
        EXPECT_EQ(PegCount(*web), 3u);
        EXPECT_EQ(board.Pad(board.top)->TraceCount(), 2);
    }
    {
        SCOPED_TRACE("the same pad twice closes the path");
        PinBoard board;
        readerror::ExpectRefused(
            [&] {
                // The path comes back to U1-1 after a point, so the same pad would join the path
                // twice; the read refuses this at column 41.
                ReadPath(board.design, "Path L 1 { P U1-1 1000 1000 1000 2000 P U1-1 1000 1000 }");
            },
            {Kind::read, 1, 41, "cannot be joined"});
    }
    {
        SCOPED_TRACE("a pad alone is no path, even cut short");
        PinBoard board;
        LayerPeg* pad = board.Pad(board.top);
        PegWeb* own = pad->GetLayerWeb();
        // A path of only a pad makes no web, whether read, cut short by an error, or pasted; the
        // pad stays in its own installed web.
        EXPECT_EQ(ReadPath(board.design, "Path L 1 { P U1-1 1000 1000 }"), nullptr);
        readerror::ExpectRefused(
            [&] { ReadPath(board.design, "Path L 1 { P U1-1 1000 1000 W } }"); },
            {Kind::read, 1, 31, "whole number or length"});
        CStringToken pasted("Path L 1 { P U1-1 1000 1000 }");
        ++pasted;
        EXPECT_EQ(PegWeb::Paste(pasted, false, board.design, LayerReference()), nullptr);
        EXPECT_TRUE(board.design.AllPaths().empty());
        EXPECT_EQ(pad->GetLayerWeb(), own);
        EXPECT_TRUE(own->Installed());
    }
    {
        SCOPED_TRACE("the record's sub-design finds the imported part after a point");
        PinBoard board;
        // Read in sub-design 2, "U1-1" resolves to the imported part at (3000, 1000), and the top
        // part's pad gets no trace.
        PegWeb* web = ReadPath(board.design, "Path L 1 { 3000 2000 P U1-1 3000 1000 }", 2);
        ASSERT_NE(web, nullptr);
        EXPECT_EQ(board.Pad(board.imported)->GetLayerWeb(), web);
        EXPECT_EQ(board.Pad(board.top)->TraceCount(), 0);
    }
}

TEST_F(PartTextTest, PinTiesHoldThePathPegOrAreDropped) {
    struct Case {
        const char* name;
        const char* text;
        int subDesign;
        // The pad that holds the path's peg at (1050, 1200), by part and pin; none when dropped.
        bool tied;
        bool toImported;
        bool secondPin;
        int corner;
    };
    // Unlike a join, a tie needs the pad's exact position: 0.4 mil off drops it. A tie in a wrong
    // sub-design or to an unknown pin, before any point, or with corner 8 is dropped too. A
    // dropped tie never refuses the read, so the web is still made. Corners 1, 3, 5 and 7 are kept
    // as given.
    const Case cases[] = {
        {"exactly on the pad", "Path L 1 { 1050 1200 T { 3 U1-1 1000 1000 } 1050 1300 }", 0, true,
         false, false, 3},
        {"the last of the pins the reference names",
         "Path L 1 { 1050 1200 T { 5 U1-2 1100 1000 } 1050 1300 }", 0, true, false, true, 5},
        {"a sub-design prefix", "Path L 1 { 1050 1200 T { 1 [2]U1-1 3000 1000 } 1050 1300 }", 0,
         true, true, false, 1},
        {"the record's sub-design", "Path L 1 { 1050 1200 T { 7 U1-1 3000 1000 } 1050 1300 }", 2,
         true, true, false, 7},
        {"0.4 mil off the pad", "Path L 1 { 1050 1200 T { 3 U1-1 1000.4 1000 } 1050 1300 }", 0,
         false, false, false, 0},
        {"another sub-design's pad", "Path L 1 { 1050 1200 T { 3 U1-1 3000 1000 } 1050 1300 }", 0,
         false, false, false, 0},
        {"an unknown pin", "Path L 1 { 1050 1200 T { 3 U7-1 1000 1000 } 1050 1300 }", 0, false,
         false, false, 0},
        {"before the first point", "Path L 1 { T { 3 U1-1 1000 1000 } 1050 1200 1050 1300 }", 0,
         false, false, false, 0},
        {"a corner off the octagon", "Path L 1 { 1050 1200 T { 8 U1-1 1000 1000 } 1050 1300 }", 0,
         false, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PinBoard board;
        PegWeb* web = ReadPath(board.design, c.text, c.subDesign);
        ASSERT_NE(web, nullptr);
        recordtest::OpCollect collect;
        web->ForAllPegs(collect);
        LayerPeg* held = nullptr;
        // Only the peg read at (1050, 1200) mils can be held, so the test looks it up by position
        // among the web's pegs.
        for (LayerPeg* peg : collect.pegs) {
            if (peg->Pos() == Peg(1050 * kMil, 1200 * kMil)) {
                held = peg;
            }
        }
        ASSERT_NE(held, nullptr);
        if (!c.tied) {
            EXPECT_EQ(held->Support(), nullptr);
            // A dropped tie makes no supporter at all, not just none on this peg.
            EXPECT_EQ(Supporter::Count(), 0);
            continue;
        }
        ASSERT_NE(held->Support(), nullptr);
        EXPECT_EQ(held->Support()->Base(),
                  board.Pad(c.toImported ? board.imported : board.top, !c.secondPin));
        EXPECT_EQ(held->Support()->Corner(), c.corner);
        EXPECT_EQ(Supporter::Count(), 1);
    }
}

TEST_F(PartTextTest, AHeldPegOrAPadTakesNoFurtherTie) {
    PinBoard board;
    // The second tie falls on a peg the first already holds, and the last one follows "P U1-2", so
    // it would tie the pad itself. The test expects one supporter in all, with no support on
    // U1-2's pad.
    PegWeb* web = ReadPath(board.design, "Path L 1 { 1050 1200 T { 3 U1-1 1000 1000 } "
                                         "T { 4 U1-2 1100 1000 } P U1-2 1100 1000 "
                                         "T { 2 U1-1 1000 1000 } }");
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(Supporter::Count(), 1);
    EXPECT_EQ(board.Pad(board.top, false)->Support(), nullptr);
}

} // namespace
