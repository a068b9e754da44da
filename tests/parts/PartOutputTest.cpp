// Tests of a part's share of the fabrication files, through the recording writers: the datum pin,
// drill hits, hole keys and marks, DXF pads and webs, the records of unconnected pins, and the
// pick-and-place line with its pick point where the part puts its type's pick location.
#include "parts/Part.h"

#include "support/DecimalCommaLocale.h"
#include "support/PartTextSupport.h"
#include "support/RecordingWriters.h"
#include "support/TemporaryFolder.h"

#include "geometry/LayerGroup.h"
#include "geometry/LayerReference.h"
#include "parts/Pin.h"
#include "parts/Signal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace parttext;
using calltest::Call;

constexpr int32_t kInch = 1000 * kMil;

const char* const kResistor = "Type R { Pad A { Circle 50 } Pin 1 { A A A 0 0 20 P } "
                              "Pin 2 { A A A 100 0 20 P } }";
const char* const kDatum = "Type DATUM { Pad A { Circle 50 } Pin S_DATUM { A A A 0 0 0 U } }";
const char* const kVia = "Type VIA { Pad A { Circle 30 } Pin 1 { A A A 0 0 12 P } }";
const char* const kVia2 = "Type VIA2 { Pad A { Circle 30 } Pin 1 { A A A 0 0 12 P } }";
// No pin named "1"; a pin "1" twice.
const char* const kNoPinOne = "Type Q { Pad A { Circle 50 } Pin A { A A A 100 100 20 P } }";
const char* const kTwoPinOnes = "Type D2 { Pad A { Circle 50 } Pin 1 { A A A 0 0 20 P } "
                                "Pin 1 { A A A 300 0 20 P } }";
// A pin "P" standing at the pick location, which lies off both axes.
const char* const kPicked = "Type PK { Pad A { Circle 50 } PickLocation { 250 150 } "
                            "Pin 1 { A A A 0 0 20 P } Pin P { A A A 250 150 20 P } }";

struct OutputBoard : PartBoard {
    OutputBoard() {
        for (const char* type : {kResistor, kDatum, kVia, kVia2, kNoPinOne, kTwoPinOnes, kPicked}) {
            AddType(type);
        }
    }
};

std::vector<std::string> PickLine(const std::string& line) {
    return {Call("AddToItem", line), Call("WriteItemLine")};
}

// ---- Pick and place ----

TEST_F(PartTextTest, APickAndPlaceLineGivesThePointsInInchesFromTheDatum) {
    struct Case {
        const char* name;
        const char* part;
        Peg datum;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"a via of the type named VIA writes nothing",
         "Part VIA { Name V1 Loc { 1000 1000 } }",
         Peg(),
         {}},
        {"a via of another VIA type writes its line", "Part VIA2 { Name V2 Loc { 1000 1000 } }",
         Peg(), PickLine("V2\tVIA2\t1.000\t1.000\t1.000\t1.000\t1.000\t1.000\tTop\t0.0")},
        {"a part without type writes nothing", "Part void { Name G1 Loc { 0 0 } }", Peg(), {}},
        {"no pick location: the pick point is the origin", "Part R { Name R1 Loc { 2000 3000 } }",
         Peg(), PickLine("R1\tR\t2.000\t3.000\t2.000\t3.000\t2.000\t3.000\tTop\t0.0")},
        {"from a datum at (1 in, 1 in)", "Part R { Name R1 Loc { 2000 3000 } }", Peg(kInch, kInch),
         PickLine("R1\tR\t1.000\t2.000\t1.000\t2.000\t1.000\t2.000\tTop\t0.0")},
        {"left of and below the datum", "Part R { Name R1 Loc { -500 -250 } }", Peg(),
         PickLine("R1\tR\t-0.500\t-0.250\t-0.500\t-0.250\t-0.500\t-0.250\tTop\t0.0")},
        // The rotation as the design file keeps it, so that a design read back writes the same.
        {"450 degrees written as 90", "Part R { Name R1 Loc { 2000 3000 450 } }", Peg(),
         PickLine("R1\tR\t2.000\t3.000\t2.000\t3.000\t2.000\t3.000\tTop\t90.0")},
        {"270 degrees written as -90", "Part R { Name R1 Loc { 2000 3000 270 } }", Peg(),
         PickLine("R1\tR\t2.000\t3.000\t2.000\t3.000\t2.000\t3.000\tTop\t-90.0")},
        {"a back-side part", "Part R { Name R1 Loc { 2000 3000 -90 back } }", Peg(),
         PickLine("R1\tR\t2.000\t3.000\t2.000\t3.000\t2.000\t3.000\tBottom\t-90.0")},
        {"no pin named 1: the pin-1 point is the origin", "Part Q { Name Q1 Loc { 500 0 } }", Peg(),
         PickLine("Q1\tQ\t0.500\t0.000\t0.500\t0.000\t0.500\t0.000\tTop\t0.0")},
        {"of two pins named 1 the last", "Part D2 { Name D1 Loc { 500 0 } }", Peg(),
         PickLine("D1\tD2\t0.500\t0.000\t0.500\t0.000\t0.800\t0.000\tTop\t0.0")},
    };
    OutputBoard board;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Part* part = board.ReadPart(c.part);
        calltest::RecordingGerberFile file;
        part->Write_PIK(file, c.datum);
        EXPECT_EQ(file.calls, c.calls);
    }
}

TEST_F(PartTextTest, TheDatumPinSetsThePickAndPlaceOrigin) {
    OutputBoard board;
    const Part* datumPart = board.ReadPart("Part DATUM { Name D1 Loc { 1000 1000 } }");
    const Part* part = board.ReadPart("Part R { Name R1 Loc { 2000 3000 } }");
    Peg datum;
    datumPart->FindSDatum(datum);
    EXPECT_EQ(datum, Peg(kInch, kInch));
    calltest::RecordingGerberFile file;
    part->Write_PIK(file, datum);
    EXPECT_EQ(file.calls, PickLine("R1\tR\t1.000\t2.000\t1.000\t2.000\t1.000\t2.000\tTop\t0.0"));
}

TEST_F(PartTextTest, ThePickAndPlaceLineKeepsItsDecimalPointUnderACommaLocale) {
    OutputBoard board;
    const Part* part = board.ReadPart("Part R { Name R1 Loc { 2500 -1250 33.5 } }");
    TemporaryFolder folder;
    ScopedDecimalCommaLocale commaLocale(folder.Path());
    if (!commaLocale.Active()) {
        GTEST_SKIP() << "no locale with a decimal comma on this machine";
    }
    calltest::RecordingGerberFile file;
    part->Write_PIK(file, Peg());
    EXPECT_EQ(file.calls,
              PickLine("R1\tR\t2.500\t-1.250\t2.500\t-1.250\t2.500\t-1.250\tTop\t33.5"));
}

// The pick point is where the part put its type's pick location: the pin standing there, on
// either side and at any turn, the back side made by the reader's "back" and by the selection's
// flip (turned back to 0, reversed about the origin, turned again).
TEST_F(PartTextTest, ThePickPointIsWhereThePartPutsItsPickLocation) {
    enum class Side { front, readBack, flipped };
    struct Case {
        const char* name;
        Side side;
        double rotation;
    };
    const Case cases[] = {
        {"front at 0", Side::front, 0.0},
        {"front at 90", Side::front, 90.0},
        {"front at 33", Side::front, 33.0},
        {"read on the back at 0", Side::readBack, 0.0},
        {"read on the back at 90", Side::readBack, 90.0},
        {"read on the back at 33", Side::readBack, 33.0},
        {"flipped at 0", Side::flipped, 0.0},
        {"flipped at 90", Side::flipped, 90.0},
        {"flipped at 33", Side::flipped, 33.0},
    };
    OutputBoard board;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ostringstream text;
        text << "Part PK { Name U1 Loc { 2000 1000 " << c.rotation
             << (c.side == Side::readBack ? " back" : "") << " } }";
        Part* part = board.ReadPart(text.str());
        if (c.side == Side::flipped) {
            const Peg origin = part->Origin();
            part->Rotate(origin, -c.rotation);
            part->Reverse(origin);
            part->Rotate(origin, c.rotation);
        }
        const Pin* atPick = part->Pins().back();
        ASSERT_TRUE(atPick->IsNamed("P"));
        char pinFields[64];
        std::snprintf(pinFields, sizeof pinFields, "%5.3f\t%5.3f",
                      atPick->Position().X() / static_cast<double>(kInch),
                      atPick->Position().Y() / static_cast<double>(kInch));

        calltest::RecordingGerberFile file;
        part->Write_PIK(file, Peg());
        ASSERT_EQ(file.calls.size(), 2u);
        std::vector<std::string> fields;
        std::istringstream line(file.calls.front().substr(std::string("AddToItem ").size()));
        for (std::string field; std::getline(line, field, '\t');) {
            fields.push_back(field);
        }
        ASSERT_EQ(fields.size(), 10u);
        EXPECT_EQ(fields[2] + "\t" + fields[3], pinFields);
        EXPECT_EQ(fields[8], c.side == Side::front ? "Top" : "Bottom");
    }
}

// ---- The datum ----

TEST_F(PartTextTest, TheLastDatumPinMetWins) {
    struct Case {
        const char* name;
        const char* part;
        Peg datum;
    };
    const Peg untouched(7, 7);
    const Case cases[] = {
        {"no datum pin leaves the point alone", "Part R { Name R1 Loc { 500 500 } }", untouched},
        {"a datum part", "Part DATUM { Name D1 Loc { 1000 1000 } }", Peg(kInch, kInch)},
        {"the name is compared exactly",
         "Part void { Name G Loc { 0 0 } Pad A { Circle 50 } Pin s_datum { A A A 1 2 0 U } }",
         untouched},
        {"the part's own pin after its sub-parts'",
         "Part void { Name G Loc { 0 0 } SubPart DATUM { Name D2 Loc { 500 500 } }\n"
         "Pad A { Circle 50 } Pin S_DATUM { A A A 200 300 0 U } }",
         Peg(200 * kMil, 300 * kMil)},
        {"of two sub-parts the later",
         "Part void { Name G Loc { 0 0 } SubPart DATUM { Name D2 Loc { 500 500 } }\n"
         "SubPart void { SubPart DATUM { Name D3 Loc { 100 -100 } } } }",
         Peg(100 * kMil, -100 * kMil)},
    };
    OutputBoard board;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Peg datum = untouched;
        board.ReadPart(c.part)->FindSDatum(datum);
        EXPECT_EQ(datum, c.datum);
    }
}

// ---- Holes ----

// A group whose resistor sub-part has two plated 20 mil holes, and whose own pins have a plated
// and an unplated 20 mil hole, a plated 32 mil hole and no hole.
const char* const kHoledGroup = "Part void { Name G Loc { 0 0 } SubPart R { Name R1 Loc { 0 0 } }\n"
                                "Pad A { Circle 60 }\n"
                                "Pin 1 { A A A 1000 0 20 P }\n"
                                "Pin 2 { A A A 2000 0 20 U }\n"
                                "Pin 3 { A A A 3000 0 32 P }\n"
                                "Pin 4 { A A A 4000 0 0 U } }";

TEST_F(PartTextTest, HolesAreCountedUnderTheirSizeNegatedWhenUnplated) {
    OutputBoard board;
    const Part* group = board.ReadPart(kHoledGroup);
    std::map<int, int> holes{{32 * kMil, 5}};
    group->CountHoles(holes);
    const std::map<int, int> expected{{-20 * kMil, 1}, {20 * kMil, 3}, {32 * kMil, 6}};
    EXPECT_EQ(holes, expected);
}

TEST_F(PartTextTest, DrillHitsAreThePinsOfOneSizeAndPlatingFromTheDatum) {
    struct Case {
        const char* name;
        int size;
        bool plated;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"plated 20 mil, the sub-part's first",
         20 * kMil,
         true,
         {Call("DrillAt", -100 * kMil, -50 * kMil), Call("DrillAt", 0, -50 * kMil),
          Call("DrillAt", 900 * kMil, -50 * kMil)}},
        {"unplated 20 mil", 20 * kMil, false, {Call("DrillAt", 1900 * kMil, -50 * kMil)}},
        {"plated 32 mil", 32 * kMil, true, {Call("DrillAt", 2900 * kMil, -50 * kMil)}},
        {"unplated 32 mil: none", 32 * kMil, false, {}},
    };
    OutputBoard board;
    const Part* group = board.ReadPart(kHoledGroup);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calltest::RecordingGerberFile file;
        group->WriteDrill(file, c.size, c.plated, Peg(100 * kMil, 50 * kMil));
        EXPECT_EQ(file.calls, c.calls);
    }
}

TEST_F(PartTextTest, HoleMarksGoBesideTheCrossesOfMarkedSizes) {
    OutputBoard board;
    const Part* group = board.ReadPart(kHoledGroup);
    // Plated 20 mil is the blank-marked size; the 32 mil mark is the low byte of its entry; the
    // unplated size has no entry.
    const std::map<int, int> marks{{20 * kMil, ' '}, {32 * kMil, 0x100 + 'B'}};
    calltest::RecordingDXF_File file;
    group->Write_DXF_Holes(file, marks);
    const std::vector<std::string> expected{
        Call("PlotCross", FloatVector(0.0, 0.0)), Call("PlotCross", FloatVector(0.1, 0.0)),
        Call("PlotCross", FloatVector(1.0, 0.0)), Call("PlotCross", FloatVector(2.0, 0.0)),
        Call("PlotCross", FloatVector(3.0, 0.0)), Call("PlotMark", FloatVector(3.0, 0.0), 'B'),
    };
    EXPECT_EQ(file.calls, expected);
}

// ---- DXF pads and webs, unconnected pins ----

TEST_F(PartTextTest, DXFPadsAreTheSubPartsThenTheOwnPinsOnTheLayer) {
    OutputBoard board;
    const Part* group = board.ReadPart("Part void { Name G Loc { 0 0 } SubPart R { Name R1 Loc { "
                                       "0 0 } }\nPad B { Rectangle 40 80 }\n"
                                       "Pin 9 { B 0 0 500 0 20 P } }");
    const LayerReference front('L', 0, &board.design.NormalLayerGroup());
    const LayerReference back('L', 3, &board.design.NormalLayerGroup());
    calltest::RecordingDXF_File onFront;
    group->Write_DXF_Pads(onFront, front);
    const std::vector<std::string> frontCalls{
        Call("PlotCircle", FloatVector(0.0, 0.0), 0.025),
        Call("PlotCircle", FloatVector(0.1, 0.0), 0.025),
        Call("PlotRectangle", FloatVector(0.5, 0.0), 0.04, 0.08, 0.0)};
    EXPECT_EQ(onFront.calls, frontCalls);
    calltest::RecordingDXF_File onBack;
    group->Write_DXF_Pads(onBack, back);
    EXPECT_EQ(onBack.calls.size(), 2u);
}

TEST_F(PartTextTest, OnlyTheWebsOnTheLayerAreWalkedForDXF) {
    OutputBoard board;
    const Part* part = board.ReadPart("Part void { Name G Loc { 0 0 } Path L 2 { 0 0 100 0 } }");
    ASSERT_EQ(part->WebCount(), 1);
    const LayerReference web = part->Webs().front()->MyLayerReference();
    calltest::RecordingDXF_File file;
    part->Write_DXF_Web(file, LayerReference('L', web.LayerID() + 1, web.GetLayerGroup()));
    part->Write_DXF_Web(file, LayerReference('S', web.LayerID(), web.GetLayerGroup()));
    EXPECT_TRUE(file.calls.empty());
    // The web on the layer is walked by the DXF plot operation: one line per trace, in inches.
    part->Write_DXF_Web(file, web);
    const std::vector<std::string> lines{
        Call("PlotLine", FloatVector(0.0, 0.0), FloatVector(0.1, 0.0))};
    EXPECT_EQ(file.calls, lines);
}

TEST_F(PartTextTest, UnconnectedPinsWriteTheirTestRecordsFromTheDatum) {
    OutputBoard board;
    Part* group = board.ReadPart("Part void { Name G Loc { 0 0 } SubPart R { Name R1 Loc { 0 0 "
                                 "} }\nPad A { Circle 60 }\nPin 5 { A A A 500 0 20 P } }");
    Pin* connected = group->SubParts().front()->Pins().front();
    Signal net("N");
    connected->ResetSignal(&net);
    const Peg datum(10 * kMil, 20 * kMil);
    calltest::RecordingGerberFile expected;
    for (const Pin* pin : {group->SubParts().front()->Pins().back(), group->Pins().front()}) {
        pin->Write_IPC_356(expected, datum);
    }
    calltest::RecordingGerberFile file;
    group->Write_Unused_IPC_356(file, datum);
    connected->ResetSignal(nullptr);
    EXPECT_EQ(std::count(expected.calls.begin(), expected.calls.end(), Call("WriteItemLine")), 2);
    EXPECT_EQ(file.calls, expected.calls);
}

} // namespace
