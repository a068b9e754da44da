// The design file as a whole: designs written, read back and written again; the "Setup" block;
// the reader's dispatch, its end and its skipping; the skipping of records by partial readers;
// and files cut short or malformed, which must be refused with a line and column and leave
// nothing behind.
#include "design/Design.h"
#include "design/DoOp.h"
#include "geometry/LayerGroup.h"
#include "geometry/LayerPeg.h"
#include "geometry/PegWeb.h"
#include "geometry/SaveStream.h"
#include "geometry/Supporter.h"
#include "geometry/Token.h"
#include "geometry/Trace.h"
#include "geometry/TvError.h"
#include "parts/PadType.h"
#include "parts/Part.h"
#include "parts/Pin.h"
#include "parts/PinPeg.h"
#include "parts/Signal.h"
#include "parts/TextPart.h"

#include "support/BytesToken.h"
#include "support/CopperFixture.h"
#include "support/DesignTexts.h"
#include "support/PlacedHandles.h"
#include "support/ReadErrorCheck.h"
#include "support/ViewTestSupport.h"

#include "platform/core/HeadlessAlertService.h"
#include "platform/core/StringLists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <list>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

using readerror::ExpectRefused;
using readerror::ExpectSomeRefusal;
using readerror::Kind;
using viewtest::TestView;

constexpr int32_t kMil = 2540;

// Every test: no copper, pin, net, part, tie or undo record may be left once its designs are
// gone; the placeholder part types and the shapes go after each test.
class DesignFileTest : public CopperTest {
protected:
    void SetUp() override {
        DoOp::FlushAll();
        Part::SetFakeTemplateFlag(false);
        TextPart::reportNotInLib = false;
        Design::defaultMetric = false;
    }
    void TearDown() override {
        EXPECT_FALSE(DoOp::HasStuff()) << "the undo log kept records";
        DoOp::FlushAll();
        Part::DumpFakeTemplates();
        Design::defaultMetric = false;
        CopperTest::TearDown();
        PadType::DumpPads();
    }
};

// A design shown in a headless board view, as a document holds one.
struct Opened {
    Opened() { view.SetDesign(design); }

    Design design;
    TestView view;
};

// Reads a whole design text into the design.
void ReadInto(Opened& opened, const std::string& text) {
    CStringToken token(text.c_str());
    opened.design.Read(token, opened.view);
}

std::string Written(Design& design) {
    StringSave out;
    design.Write(out);
    return out.Text();
}

// The text a design read from `text` writes; then that text is read into a fresh design, which
// must write it again unchanged.
std::string RoundTrip(const std::string& text) {
    std::string first;
    {
        Opened opened;
        ReadInto(opened, text);
        first = Written(opened.design);
    }
    Opened again;
    ReadInto(again, first);
    EXPECT_EQ(Written(again.design), first);
    return first;
}

// How many times `word` stands in the text as a token at the start of a line.
int Records(const std::string& text, const std::string& word) {
    int count = 0;
    std::size_t at = 0;
    while ((at = text.find(word + " ", at)) != std::string::npos) {
        if (at == 0 || text[at - 1] == '\n') {
            ++count;
        }
        at += word.size();
    }
    return count;
}

// No copper, pin, net or part is left alive.
void ExpectNothingAlive() {
    EXPECT_EQ(LayerPeg::Count(), 0);
    EXPECT_EQ(Trace::Count(), 0);
    EXPECT_EQ(PegWeb::Count(), 0);
    EXPECT_EQ(Supporter::Count(), 0);
    EXPECT_EQ(Pin::Count(), 0);
    EXPECT_EQ(Signal::Count(), 0);
    EXPECT_EQ(Part::Count(), 0);
}

// ---- Texts the designs are read from ----

const std::string& kResistorType = designtext::kResistorType;
const char* const kViaType = "Type VIA { Pad A { Circle 50 } Pin 1 { A A A 0 0 20 P } }\n";
// Glyphs for board text.
const char* const kGlyphs = "Type 'A' { Path Silk { 0 0 6 14 12 0 } }\n"
                            "Type 'B' { Path Silk { 0 0 0 14 8 14 8 0 0 0 } }\n";

std::string Types() {
    return std::string(kResistorType) + kViaType;
}

// ---- Round trips ----

struct RoundTripCase {
    const char* name;
    std::string text;
    // Texts the written design must hold.
    std::vector<std::string> holds = {};
};

TEST_F(DesignFileTest, DesignsWriteReadAndWriteAgainTheSameText) {
    const RoundTripCase cases[] = {
        {"an empty design", ""},
        {"types only", Types()},
        {"placed, turned, back-side, locked and deferred parts",
         Types() + "Part R0805 { Name R1 Value 10k Loc { 1000 1000 } }\n"
                   "Part R0805 { Name R2 Value 4k7 Loc { 2000 1000 90 } }\n"
                   "Part R0805 { Name R3 Locked Loc { 3000 1000 Back 45 } }\n"
                   "Part R0805 { Name R4 Value 1k }\n"
                   "Part VIA { Name VIA1 Loc { 1500 2000 } }\n"},
        {"parts of sub-designs, one with two indices",
         Types() + "Part R0805 { Name R1 SubDesign \"1 2\" Loc { 1000 1000 } }\n"
                   "Part R0805 { Name R1 SubDesign 3 Loc { 2000 1000 } }\n"
                   "Part R0805 { Name R9 SubDesign \"4 5\" }\n"},
        {"a group of parts", Types() +
                                 "Part void { Name G1 SubPart R0805 { Name R5 Loc { 500 500 } }"
                                 " SubPart R0805 { Name R6 Loc { 800 500 } } }\n"},
        {"placed and deferred text parts",
         std::string(kGlyphs) +
             "TextPart { Name AB Lay { S 1 1.0 } Size { 70 } Loc { 100 200 } }\n"
             "TextPart { Name BA Lay { L 2 1.0 } Size { 50 } Loc { 300 200 90 } }\n"
             "TextPart { Name A Size { 70 } }\n"},
        {"layer blocks",
         "Setup { Layers 3 }\n"
         "Layer 2 { Plane Inner AnnularRing 12 VoidRing 14 SurroundWidth 16 PathColor 1 2 3 }\n"
         "SilkLayer 1 { Outer PathColor 65535 0 0 Invisible }\n"
         "MaskLayer 2 { Outer PadColor 4 5 6 }\n"
         "AuxLayer 1 { Outer Visible }\n"},
        {"free paths and floods on every group",
         "Path L 1 { W 10 S 8 0 0 100 0 100 100 { 150 0 } }\n"
         "FloodPath L 2 { W 10 0 0 500 0 500 500 0 500 }\n"
         "Path S 1 { W 8 0 0 0 300 }\n"
         "Path M 2 { W 20 1000 1000 1200 1000 }\n"
         "Path A 1 { W 5 2000 2000 2100 2100 }\n"
         "Path L 3 D 2 { W 10 3000 0 3100 0 }\n"},
        {"nets with plain and quoted names",
         Types() + "Part R0805 { Name R1 Loc { 1000 1000 } }\n"
                   "Part R0805 { Name R2 Loc { 2000 1000 } }\n"
                   "Part VIA { Name VIA1 Loc { 1500 2000 } }\n"
                   "Signal \"net one\" { R1-1 R2-1 }\n"
                   "Signal GND { R1-2 VIA1-1 }\n"
                   "Signal \"{odd} #name\" { R2-2 }\n",
         {"Signal \"net one\"", "Signal GND", "R1-2 VIA1-1"}},
        {"pin, pad and mask-pad changes",
         Types() + "Part R0805 { Name R1 Loc { 1000 1000 } }\n"
                   "Part VIA { Name VIA1 Loc { 1500 2000 } }\n"
                   "Part VIA { Name VIA2 Loc { 1500 2000 } }\n"
                   "PinChange { 0 1500 2000 Hole { 30 U } NoMask }\n"
                   "PinChange { -1 1500 2000 Hole { 25 P } }\n"
                   "PadChange { 1 0 960 1000 Pad { Circle 70 } }\n"
                   "PadChange { 3 -1 1500 2000 Pad { Circle 80 } Surround 3 }\n"
                   "MaskPadChange { 1 1040 1000 Pad { Circle 90 } }\n",
         {"PinChange { 0 1500 2000 \nHole { 30 U } NoMask }", "PinChange { -1 1500 2000",
          "PadChange { 1 0 960 1000", "PadChange { 3 -1 1500 2000", "Surround 3",
          "MaskPadChange { 1 1040 1000"}},
        {"an unconnected duplicate of a connected part",
         Types() + "Part R0805 { Name R1 Loc { 1000 1000 } }\n"
                   "Part R0805 { Name R9 Loc { 2000 1000 } }\n"
                   "Signal N1 { R1-1 R9-1 }\n"
                   "Part R0805 { Name R1 Loc { 3000 1000 } }\n",
         {"Name R1_1", "Signal N1 \n{ R1-1 R9-1 }"}},
        {"a path between the pads of two parts",
         Types() + "Part R0805 { Name R1 Loc { 1000 1000 } }\n"
                   "Part R0805 { Name R2 Loc { 2000 1000 } }\n"
                   "Path L 1 { W 10 P R1-2 1040 1000 1500 1000 P R2-1 1960 1000 }\n"},
    };
    for (const RoundTripCase& test : cases) {
        SCOPED_TRACE(test.name);
        platform::ScopedHeadlessAlerts alerts;
        const std::string written = RoundTrip(test.text);
        for (const std::string& held : test.holds) {
            EXPECT_NE(written.find(held), std::string::npos) << held << " in\n" << written;
        }
        EXPECT_TRUE(alerts->Shown().empty());
    }
}

// The user's texts of a design as the reader left them, each in brackets so that blanks show:
// the types with their pins, the placed and deferred parts with their sub-parts, the nets with
// their pins in name order.
void DescribePart(std::string& out, const Part& part) {
    const Part* type = part.PartTemplate();
    out += (type != nullptr ? "[" + std::string(type->Name()) + "]" : std::string("<void>")) +
           " [" + std::string(part.Name()) + "] [" + part.Value() + "] [" + part.Note() + "]";
    for (const PartPtr& sub : part.SubParts()) {
        out += " (";
        DescribePart(out, *sub.Ptr());
        out += ")";
    }
}

std::string Described(Design& design) {
    std::string out;
    for (const PartPtr& type : design.LibraryParts()) {
        out += "type [" + std::string(type->Name()) + "]";
        for (const Pin* pin : type->Pins()) {
            out += " [" + pin->Name() + "]";
        }
        out += "\n";
    }
    const std::list<PartPtr> placed = testsupport::PlacedHandles(design);
    for (const std::list<PartPtr>* parts : {&placed, &design.DeferredParts()}) {
        for (const PartPtr& part : *parts) {
            out += "part ";
            DescribePart(out, *part.Ptr());
            out += "\n";
        }
    }
    for (const auto& signal : design.Signals()) {
        std::vector<std::string> pins;
        for (const Pin* pin : signal->Pins()) {
            pins.push_back("[" + pin->CompleteName() + "]");
        }
        std::sort(pins.begin(), pins.end());
        out += "net [" + signal->Name() + "]";
        for (const std::string& pin : pins) {
            out += " " + pin;
        }
        out += "\n";
    }
    return out;
}

// Reads the text, writes it, reads that and writes it again: the two written texts must be equal
// and the design read back must hold what the first read did. Returns the first design's
// description.
std::string DescribedRoundTrip(const std::string& text) {
    std::string first;
    std::string described;
    {
        Opened opened;
        ReadInto(opened, text);
        described = Described(opened.design);
        first = Written(opened.design);
    }
    Opened again;
    ReadInto(again, first);
    EXPECT_EQ(Written(again.design), first);
    EXPECT_EQ(Described(again.design), described);
    return described;
}

TEST_F(DesignFileTest, UsersTextsAndTypeNamesReadBackAsTheyStand) {
    platform::ScopedHeadlessAlerts alerts;
    const std::string described = DescribedRoundTrip(
        "Type \"R \" { Pad A { Rectangle 50 60 } Pin \"1 \" { A 0 0 -40 0 0 U }"
        " Pin 2 { A 0 0 40 0 0 U } Note \" a note \" }\n"
        "Type \"void\" { Pad A { Circle 50 } Pin 1 { A A A 0 0 20 P } }\n"
        "Type \"\" { Pad A { Circle 40 } Pin 1 { A A A 0 0 20 P } }\n"
        "Part \"R \" { Name \"R1 \" Value \"10k \" Note \" by hand\" Loc { 1000 1000 } }\n"
        "Part \"void\" { Name U1 Loc { 2000 1000 } }\n"
        "Part \"\" { Name \"  \" Loc { 3000 1000 } }\n"
        "Part void { Name G1 SubPart \"void\" { Name U3 Loc { 500 500 } } }\n"
        "Part \"void\" { Name U4 }\n"
        "Signal \"net \" { \"R1 -1 \" U1-1 }\n");
    EXPECT_EQ(described, "type [R ] [1 ] [2]\n"
                         "type [void] [1]\n"
                         "type [] [1]\n"
                         "part [R ] [R1 ] [10k ] [ by hand]\n"
                         "part [void] [U1] [] []\n"
                         "part [] [  ] [] []\n"
                         "part <void> [G1] [] [] ([void] [U3] [] [])\n"
                         "part [void] [U4] [] []\n"
                         "net [net ] [R1 -1 ] [U1-1]\n");
    EXPECT_TRUE(alerts->Shown().empty());
}

TEST_F(DesignFileTest, PathsFromPinPadsKeepTheirPlaceInTheFile) {
    // A path that starts on a pin pad is read into that pad's web, which the part listed before
    // any free path; it must still be written where the file had it.
    const std::string text = Types() + "Part R0805 { Name R1 Loc { 1000 1000 } }\n"
                                       "Path L 1 { W 10 3000 3000 3100 3000 }\n"
                                       "Path L 1 { W 10 P R1-1 960 1000 500 1000 }\n";
    const std::string written = RoundTrip(text);
    const std::size_t free = written.find("3000 3000");
    const std::size_t fromPad = written.find("P R1-1");
    ASSERT_NE(free, std::string::npos) << written;
    ASSERT_NE(fromPad, std::string::npos) << written;
    EXPECT_LT(free, fromPad) << written;
}

TEST_F(DesignFileTest, TheWrittenDesignHoldsItsRecordsInFileOrder) {
    Opened opened;
    ReadInto(opened, Types() + std::string(kGlyphs) +
                         "Part R0805 { Name R4 }\n"
                         "Part R0805 { Name R1 Loc { 1000 1000 } }\n"
                         "TextPart { Name AB Lay { S 1 1.0 } Size { 70 } Loc { 100 200 } }\n"
                         "Path L 1 { W 10 0 0 100 0 }\n");
    ASSERT_EQ(opened.design.AllParts().size(), 2u);
    ASSERT_EQ(opened.design.DeferredParts().size(), 1u);
    const std::string text = Written(opened.design);
    std::vector<std::size_t> places;
    for (const char* word : {"Setup {", "GerberOptions {", "Type R0805", "Part R0805 { Name R1",
                             "TextPart {", "Part R0805 { Name R4", "Layer 1", "SilkLayer 1",
                             "MaskLayer 1", "AuxLayer 1", "Path L 1", "End"}) {
        SCOPED_TRACE(word);
        const std::size_t at = text.find(word);
        ASSERT_NE(at, std::string::npos) << text;
        if (!places.empty()) {
            EXPECT_GT(at, places.back()) << text;
        }
        places.push_back(at);
    }
    EXPECT_EQ(text.substr(text.size() - 4), "End\n");
    EXPECT_EQ(Records(text, "Type"), 4);
}

TEST_F(DesignFileTest, PartsReadBackWithTheirPlaceSideAndSubDesigns) {
    Opened opened;
    ReadInto(opened, Types() +
                         "Part R0805 { Name R3 SubDesign \"1 2\" Loc { 3000 1000 Back 90 } }\n"
                         "Part R0805 { Name R4 Value 1k }\n");
    Opened again;
    ReadInto(again, Written(opened.design));
    ASSERT_EQ(again.design.AllParts().size(), 1u);
    ASSERT_EQ(again.design.DeferredParts().size(), 1u);
    Part* placed = again.design.AllParts().front().Ptr();
    Part* deferred = again.design.DeferredParts().front().Ptr();
    EXPECT_EQ(placed->Name(), "R3");
    EXPECT_FALSE(placed->FrontSide());
    EXPECT_EQ(placed->Rotation(), 90.0);
    EXPECT_EQ(placed->Origin(), Peg(3000 * kMil, 1000 * kMil));
    EXPECT_EQ(placed->SubDesignString(), "1 2");
    EXPECT_EQ(placed->PartTemplate(), again.design.GetLibraryPart("R0805"));
    EXPECT_EQ(deferred->Name(), "R4");
    EXPECT_TRUE(deferred->IsDeferred());
    EXPECT_EQ(deferred->Value(), "1k");
}

TEST_F(DesignFileTest, ChangedPinsAndPadsReadBackOntoTheirPins) {
    std::string written;
    {
        Opened opened;
        ReadInto(opened, Types() + "Part R0805 { Name R1 Loc { 1000 1000 } }\n"
                                   "Part VIA { Name VIA1 Loc { 1500 2000 } }\n"
                                   "Part VIA { Name VIA2 Loc { 1500 2000 } }\n"
                                   "PinChange { -1 1500 2000 Hole { 30 U } NoMask }\n"
                                   "PadChange { 1 0 960 1000 Pad { Circle 70 } }\n");
        written = Written(opened.design);
    }
    Opened opened;
    ReadInto(opened, written);
    auto pinOf = [&](const char* part) { return opened.design.GetNamedPart(part)->Pins().front(); };
    // The second of the two vias at one point, in pin order, has the changed hole.
    const Pin* first = pinOf("VIA1");
    const Pin* second = pinOf("VIA2");
    const Pin* changed = first->HoleSize() == 30 * kMil ? first : second;
    const Pin* unchanged = changed == first ? second : first;
    EXPECT_EQ(changed->HoleSize(), 30 * kMil);
    EXPECT_FALSE(changed->IsPlated());
    EXPECT_EQ(changed->FrontMaskPeg(), nullptr);
    EXPECT_EQ(unchanged->HoleSize(), 20 * kMil);
    EXPECT_NE(unchanged->FrontMaskPeg(), nullptr);
    EXPECT_EQ(opened.design.PinID(*changed), -1);
    const PinPeg* pad = pinOf("R1")->PegOnLayerNumber(0);
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(pad->IsolatedPadType()->Width(), 70 * kMil);
}

// A part sent back to the deferred list keeps its changed pins and pads through a save and a
// read, also when it was turned while placed (a deferred part reads back unturned).
TEST_F(DesignFileTest, ADeferredPartKeepsItsChangedPinsAndPads) {
    std::string written;
    {
        Opened opened;
        ReadInto(opened, Types() + "Part R0805 { Name R1 Loc { 1000 1000 90 } }\n"
                                   "Part VIA { Name VIA1 Loc { 1500 2000 } }\n"
                                   "Part R0805 { Name R2 Loc { 3000 1000 } }\n"
                                   "PinChange { 0 1500 2000 Hole { 30 U } NoMask }\n"
                                   "PadChange { 1 0 1000 960 Pad { Circle 70 } }\n"
                                   "MaskPadChange { 1 1000 1040 Pad { Circle 95 } }\n");
        opened.design.SelectPart(opened.design.GetNamedPart("R1"));
        opened.design.SelectPart(opened.design.GetNamedPart("VIA1"));
        opened.design.DeferSelected(opened.view);
        DoOp::FlushAll();
        ASSERT_EQ(opened.design.DeferredParts().size(), 2u);
        written = Written(opened.design);
    }
    Opened opened;
    ReadInto(opened, written);
    ASSERT_EQ(opened.design.DeferredParts().size(), 2u);
    const Pin* via = opened.design.GetNamedPart("VIA1")->Pins().front();
    EXPECT_TRUE(via->MyPart()->IsDeferred());
    EXPECT_EQ(via->HoleSize(), 30 * kMil);
    EXPECT_FALSE(via->IsPlated());
    EXPECT_FALSE(via->SolderMask());
    EXPECT_EQ(via->FrontMaskPeg(), nullptr);
    const Part* r1 = opened.design.GetNamedPart("R1");
    const PinPeg* changed = r1->Pins().front()->PegOnLayerNumber(0);
    const PinPeg* unchanged = r1->Pins().back()->PegOnLayerNumber(0);
    ASSERT_NE(changed, nullptr);
    ASSERT_NE(unchanged, nullptr);
    EXPECT_EQ(changed->IsolatedPadType()->Width(), 70 * kMil);
    EXPECT_EQ(unchanged->IsolatedPadType()->Width(), 50 * kMil);
    EXPECT_EQ(r1->Pins().back()->FrontMaskPeg()->IsolatedPadType()->Width(), 95 * kMil);
    // The changed pad's own opening follows it: 70 mil and the ring round it.
    EXPECT_EQ(r1->Pins().front()->FrontMaskPeg()->IsolatedPadType()->Width(), 90 * kMil);
    // The deferred parts' pads stay off the board.
    EXPECT_FALSE(changed->IsPlanted());
    EXPECT_FALSE(via->AnyPeg()->GetLayerWeb()->Installed());
    // The placed part is untouched. Read back, the deferred part is unturned: from there on the
    // text reads back as written (RoundTrip).
    EXPECT_EQ(opened.design.GetNamedPart("R2")
                  ->Pins()
                  .front()
                  ->PegOnLayerNumber(0)
                  ->IsolatedPadType()
                  ->Width(),
              50 * kMil);
    const std::string again = RoundTrip(written);
    EXPECT_EQ(Records(again, "PinChange"), 1) << again;
    EXPECT_EQ(Records(again, "PadChange"), 5) << again;
    EXPECT_EQ(Records(again, "MaskPadChange"), 1) << again;
}

TEST_F(DesignFileTest, ATieToAPadGoesThroughTheWholeFile) {
    std::string written;
    {
        Opened opened;
        ReadInto(opened, Types() + "Part VIA { Name VIA1 Loc { 1000 1000 } }\n"
                                   "Path L 1 { W 10 S 10 1000 1100 1000 1300 }\n");
        const PegWeb* path = opened.design.AllPaths().front();
        LayerPeg* end = path->FirstPeg();
        if (end->Pos() != Peg(1000 * kMil, 1100 * kMil)) {
            end = end->TraceN(0)->OtherSide(end);
        }
        PinPeg* base = opened.design.GetNamedPart("VIA1")->Pins().front()->PegOnLayerNumber(0);
        auto* tie = new Supporter(base, end, 2);
        tie->Attach();
        tie->Adjust();
        written = Written(opened.design);
    }
    EXPECT_EQ(Records(written, "Tie"), 1) << written;
    Opened opened;
    ReadInto(opened, written);
    EXPECT_EQ(Written(opened.design), written);
    ASSERT_EQ(Supporter::Count(), 1);
    PinPeg* base = opened.design.GetNamedPart("VIA1")->Pins().front()->PegOnLayerNumber(0);
    ASSERT_NE(base->Supports(), nullptr);
    EXPECT_EQ(base->Supports()->Corner(), 2);
    EXPECT_EQ(base->Supports()->CornerPeg()->GetLayerWeb(), opened.design.AllPaths().front());
}

TEST_F(DesignFileTest, ATieWhosePegsAreMissingIsDroppedAndTheRestRead) {
    Opened opened;
    ReadInto(opened, Types() + "Tie 1 { 2 0 4000 4000 0 4000 4100 }\n"
                               "Part R0805 { Name R1 Loc { 1000 1000 } }\nEnd\n");
    EXPECT_EQ(Supporter::Count(), 0);
    EXPECT_EQ(opened.design.AllParts().size(), 1u);
}

TEST_F(DesignFileTest, PartsSharingANameAreWrittenUniqueAndReadBackSo) {
    std::string written;
    {
        Opened opened;
        ReadInto(opened, Types() + "Part R0805 { Name R1 Loc { 1000 1000 } }\n"
                                   "Part R0805 { Name R9 Loc { 2000 1000 } }\n"
                                   "Signal N1 { R1-1 R9-1 }\n"
                                   "Part R0805 { Name R1 Loc { 3000 1000 } }\n"
                                   "Part R0805 { Name R9 Loc { 4000 1000 } }\n"
                                   "Signal N2 { R9-2 }\n");
        written = Written(opened.design);
    }
    Opened opened;
    ReadInto(opened, written);
    std::vector<std::string> names;
    for (const PartPtr& held : opened.design.AllParts()) {
        names.push_back(std::string(held.Ptr()->Name()));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"R1", "R9", "R1_1", "R9_1"}));
    // Each net has the pins it had, no part of a shared name joining it by accident.
    const Signal* first = opened.design.GetNamedSignal("N1");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Pins().size(), 2u);
    const Signal* second = opened.design.GetNamedSignal("N2");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->Pins().size(), 2u);
}

// The running peg counter starts at 0 and moves on by one for each pin and web of every part
// read and for each free path, as the writer numbers them; a sync index checks it.
TEST_F(DesignFileTest, TheRunningPegCounterFollowsTheWritersNumbering) {
    const std::string records = Types() + "SyncIndex { 0 }\n"
                                          "Part R0805 { Name R1 Loc { 1000 1000 } }\n"
                                          "Part R0805 { Name R2 }\n"
                                          "SyncIndex { 6 }\n"
                                          "Path L 1 { W 10 0 0 100 0 }\n"
                                          "Path S 1 { W 10 0 0 100 0 }\n"
                                          "SyncIndex { 8 }\n";
    {
        Opened opened;
        ReadInto(opened, records);
        EXPECT_EQ(opened.design.AllPaths().size(), 2u);
    }
    Opened opened;
    ExpectRefused([&] { ReadInto(opened, records + "SyncIndex { 9 }\n"); },
                  {Kind::read, 15, 0, "Read Error"});
}

// ---- The "Setup" block ----

std::string SetupText(Design& design) {
    StringSave out;
    design.WriteSetup(out);
    return out.Text();
}

void ReadSetup(Design& design, const std::string& text) {
    CStringToken token(text.c_str());
    ++token;
    design.ReadSetup(token);
    EXPECT_TRUE(token == "}");
}

TEST_F(DesignFileTest, ASetupOfOnlyTwoLayersKeepsTheRules) {
    Design design;
    design.SetTraceWidth(20 * kMil, 15 * kMil);
    design.SetSpacing(9 * kMil, 7 * kMil);
    ReadSetup(design, "Setup { Layers 2 }");
    EXPECT_EQ(design.NormalLayerGroup().size(), 2);
    EXPECT_EQ(design.OuterTraceWidth(), 20 * kMil);
    EXPECT_EQ(design.InnerTraceWidth(), 15 * kMil);
    EXPECT_EQ(design.OuterTraceSpacing(), 9 * kMil);
    EXPECT_EQ(design.InnerTraceSpacing(), 7 * kMil);
}

TEST_F(DesignFileTest, OneTraceWidthSetsBothWidths) {
    Design design;
    ReadSetup(design, "Setup { TraceWidth 12 }");
    EXPECT_EQ(design.OuterTraceWidth(), 30'480);
    EXPECT_EQ(design.InnerTraceWidth(), 30'480);
    // The copper layers take them as their defaults.
    EXPECT_EQ(design.NormalLayerGroup()[0]->DefaultWidth(), 30'480);
    EXPECT_EQ(design.NormalLayerGroup()[1]->DefaultWidth(), 30'480);
}

TEST_F(DesignFileTest, DistinctInnerAndOuterRulesAreWrittenApartAndReadBack) {
    Design design;
    design.SetTraceWidth(20 * kMil, 15 * kMil);
    design.SetSpacing(9 * kMil, 7 * kMil);
    design.SetSolderMaskRing(3 * kMil);
    Design::defaultMetric = true;
    const std::string text = SetupText(design);
    EXPECT_EQ(text, "Setup {\n"
                    "Layers 4 \n"
                    "InnerTraceWidth 15 \n"
                    "OuterTraceWidth 20 \n"
                    "InnerTraceSpacing 7 \n"
                    "OuterTraceSpacing 9 \n"
                    "SolderMaskRing 3 \n"
                    "DefaultMetric \n"
                    "}\n");
    Design::defaultMetric = false;
    Design copy;
    ReadSetup(copy, text);
    EXPECT_EQ(copy.OuterTraceWidth(), 20 * kMil);
    EXPECT_EQ(copy.InnerTraceWidth(), 15 * kMil);
    EXPECT_EQ(copy.OuterTraceSpacing(), 9 * kMil);
    EXPECT_EQ(copy.InnerTraceSpacing(), 7 * kMil);
    EXPECT_EQ(copy.SolderMaskRing(), 3 * kMil);
    EXPECT_TRUE(Design::defaultMetric);
    // Inner layers get the inner rules, the outer ones the outer rules.
    EXPECT_EQ(copy.NormalLayerGroup()[0]->DefaultWidth(), 20 * kMil);
    EXPECT_EQ(copy.NormalLayerGroup()[1]->DefaultWidth(), 15 * kMil);
    EXPECT_EQ(copy.NormalLayerGroup()[1]->DefaultSpacing(), 7 * kMil);
    EXPECT_EQ(copy.NormalLayerGroup()[3]->DefaultSpacing(), 9 * kMil);
    EXPECT_EQ(SetupText(copy), text);
}

TEST_F(DesignFileTest, SetupPassesOverUnknownWordsAndTheirBlocks) {
    Design design;
    ReadSetup(design, "Setup { Grid 5 Future { Layers 9 TraceWidth 40 } TraceWidth 12 }");
    EXPECT_EQ(design.NormalLayerGroup().size(), 4);
    EXPECT_EQ(design.OuterTraceWidth(), 30'480);
}

TEST_F(DesignFileTest, ADesignWithPartsOrCopperKeepsItsLayers) {
    struct Case {
        const char* name;
        const char* content;
        const char* setup;
        bool alert;
    };
    const Case cases[] = {
        {"a placed part, another count", "Part R0805 { Name R1 Loc { 0 0 } }",
         "Setup { Layers 2 TraceWidth 12 }", true},
        {"a deferred part, another count", "Part R0805 { Name R1 }",
         "Setup { Layers 6 TraceWidth 12 }", true},
        {"free copper, another count", "Path L 1 { 0 0 10 0 }", "Setup { Layers 3 TraceWidth 12 }",
         true},
        {"a placed part, the same count", "Part R0805 { Name R1 Loc { 0 0 } }",
         "Setup { Layers 4 TraceWidth 12 }", false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        platform::ScopedHeadlessAlerts alerts;
        Opened opened;
        ReadInto(opened, Types() + test.content);
        ReadSetup(opened.design, test.setup);
        EXPECT_EQ(opened.design.NormalLayerGroup().size(), 4);
        // The rest of the block is applied.
        EXPECT_EQ(opened.design.OuterTraceWidth(), 30'480);
        if (test.alert) {
            ASSERT_EQ(alerts->Shown().size(), 1u);
            EXPECT_EQ(alerts->Shown()[0].message, GetIndString(710, 35));
        } else {
            EXPECT_TRUE(alerts->Shown().empty());
        }
    }
}

TEST_F(DesignFileTest, BadSetupsAreRefused) {
    struct Case {
        const char* name;
        const char* text;
        readerror::Refusal refusal;
    };
    const Case cases[] = {
        {"no layers", "Setup { Layers 0 }", {Kind::read, 1, 16, "0"}},
        {"a negative count", "Setup { Layers -2 }", {Kind::read, 1, 16, "-2"}},
        {"more layers than a board may have", "Setup { Layers 65 }", {Kind::read, 1, 16, "65"}},
        {"a count beyond 32 bits", "Setup { Layers 99999999999 }", {Kind::read, 1, 16, ""}},
        {"a negative width", "Setup { TraceWidth -1 }", {Kind::read, 1, 20, "-1"}},
        {"a bad length", "Setup { Spacing x }", {Kind::read, 1, 17, "x"}},
        {"no brace", "Setup Layers 2 }", {Kind::syntax, 1, 7, "Layers"}},
        {"cut after the brace", "Setup {", {Kind::read, 0, 0, ""}},
        {"cut inside", "Setup { Layers 2 TraceWidth 12", {Kind::read, 0, 0, ""}},
        {"cut in a nested block", "Setup { Future { 1 }", {Kind::read, 0, 0, ""}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Design design;
        ExpectRefused(
            [&] {
                CStringToken token(test.text);
                ++token;
                design.ReadSetup(token);
            },
            test.refusal);
    }
}

TEST_F(DesignFileTest, TheLargestLayerCountIsTaken) {
    Design design;
    ReadSetup(design, "Setup { Layers 64 }");
    EXPECT_EQ(design.NormalLayerGroup().size(), Design::kMaxCopperLayers);
}

// ---- The reader's dispatch and its end ----

TEST_F(DesignFileTest, TheReaderStopsAtEndInAnyCaseAndAtTheEndOfTheText) {
    struct Case {
        const char* name;
        std::string tail;
        std::size_t placed;
    };
    const Case cases[] = {
        {"End", "End\n", 1},
        {"end in lower case, a broken tail after it", "end\nPart R0805 { Name R7 Loc { 0", 1},
        {"no End", "", 1},
        {"no End, a record after the part", "Part R0805 { Name R8 Loc { 0 0 } }", 2},
        {"a top-level closing brace", "}\nPart R0805 { Name R9 Loc { 0 0 } }\n", 1},
        {"an unknown last word", "Zebra", 1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        platform::ScopedHeadlessAlerts alerts;
        Opened opened;
        ReadInto(opened, Types() + "Part R0805 { Name R1 Loc { 0 0 } }\n" + test.tail);
        EXPECT_EQ(opened.design.AllParts().size(), test.placed);
        EXPECT_TRUE(alerts->Shown().empty());
    }
}

TEST_F(DesignFileTest, AnUnknownWordIsPassedOverAndABlockAfterItSkippedWhole) {
    Opened opened;
    ReadInto(opened, Types() + "Future 12 { Part R0805 { Name R1 Loc { 0 0 } } }\n"
                               "{ Part R0805 { Name R2 Loc { 0 0 } } }\n"
                               "Part R0805 { Name R3 Loc { 0 0 } }\n");
    ASSERT_EQ(opened.design.AllParts().size(), 1u);
    EXPECT_EQ(opened.design.AllParts().front().Ptr()->Name(), "R3");
}

// A path of many points close together (a script's export) reads in time about linear in its
// points, not in time growing with their square, as when planting each trace looked through
// every entry of its bin of the strip index. CPU time, so that a busy
// machine does not decide.
TEST_F(DesignFileTest, APathOfManyPointsReadsInTimeLinearInItsPoints) {
    const auto pathText = [](int points) {
        std::string text = "Path L 1 { W 8 S 8 ";
        for (int i = 0; i < points; ++i) {
            // Zigzag rows of 400 points 1 mil apart, 3 mils between rows: all in one bin, no
            // three points in a line.
            text += std::to_string(10 + (i % 400)) + " " +
                    std::to_string(10 + 3 * (i / 400) + (i % 2)) + (i % 8 == 7 ? "\n" : " ");
        }
        return text + "}\n";
    };
    const auto readSeconds = [&](int points) {
        const std::string text = pathText(points);
        Opened opened;
        const std::clock_t start = std::clock();
        ReadInto(opened, text);
        const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
        EXPECT_EQ(opened.design.AllPaths().size(), 1u);
        return seconds;
    };
    readSeconds(2000); // warm: the allocator's first growth is not the path's
    const double small = readSeconds(10000);
    const double large = readSeconds(160000);
    // Sixteen times the points: about 16 times as long read linearly, over 100 times when each
    // planting looked through its bin.
    EXPECT_LT(large, 40 * std::max(small, 0.005)) << small << " s, then " << large << " s";
}

// A NUL byte in a design text is refused where it stands: a name is never cut short at it (and
// saved so), a keyword never fails lines later. The records before it stay read.
TEST_F(DesignFileTest, ANulByteIsRefusedAtItsOwnLineAndColumn) {
    const struct {
        const char* name;
        std::string text;
        int64_t line;
        int64_t column;
    } cases[] = {
        {"in a part's name",
         Types() + "Part R0805 { Name R1 Loc { 0 0 } }\n" +
             std::string("Part R0805 { Name R\0 9 Loc { 0 0 } }\n", 37),
         9, 20},
        {"in a keyword",
         Types() + "Part R0805 { Name R1 Loc { 0 0 } }\n" +
             std::string("Part R0805 { Name R2 L\0oc { 0 0 } }\n", 36),
         9, 23},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            Opened opened;
            BytesToken token(c.text);
            try {
                opened.design.Read(token, opened.view);
                ADD_FAILURE() << "read a NUL byte";
            } catch (const NulByteError& error) {
                EXPECT_EQ(error.Line(), c.line);
                EXPECT_EQ(error.Column(), c.column);
            }
            ASSERT_EQ(opened.design.AllParts().size(), 1u);
            EXPECT_EQ(opened.design.AllParts().front().Ptr()->Name(), "R1");
            DoOp::FlushAll();
        }
        ExpectNothingAlive();
    }
}

// Memory that runs out while reading (a count or a size too large for it) is a read error at
// the token where it happened, never std::bad_alloc passed on to the user's alert.
TEST_F(DesignFileTest, MemoryRunningOutIsAReadErrorAtItsPlace) {
    class Exhausting : public Token {
    public:
        explicit Exhausting(std::string text) : text_(std::move(text)) {}
        std::size_t ReadData(char* buffer, std::size_t count) override {
            if (offset_ == text_.size()) {
                throw std::bad_alloc();
            }
            const std::size_t size = std::min(count, text_.size() - offset_);
            text_.copy(buffer, size, offset_);
            offset_ += size;
            return size;
        }

    private:
        std::string text_;
        std::size_t offset_ = 0;
    } token(Types() + "Part R0805 { Name R1 Loc { 0 0 } }\nPart R0805 { Name");
    Opened opened;
    try {
        opened.design.Read(token, opened.view);
        ADD_FAILURE() << "read without an error";
    } catch (const ReadError& error) {
        EXPECT_STREQ(error.Message(), "Read Error: not enough memory to read the text");
        EXPECT_EQ(error.Line(), 9);
        EXPECT_EQ(error.Column(), 14);
    }
    DoOp::FlushAll();
}

// A text with bytes but no record of a design is another kind of file: refused, with nothing
// read, rather than read as an empty design that a save would write over it. The empty text is
// an empty design.
TEST_F(DesignFileTest, ATextWithoutADesignRecordIsNotADesign) {
    std::string program = "\x7f"
                          "ELF\x02\x01\x01";
    program += std::string(9, '\0') + "\x02\0>\0\x01\0\0\0\xa0\x10@\0{\x90\xff\xfe\n\x01\"x";
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"a program's bytes, a block left open", program},
        {"a program's source", "#include <stdio.h>\nint main(void) {\n    return 0;\n}\n"},
        {"a script", "#!/bin/sh\necho hello world\n"},
        {"a note of another kind", "Nothing here is a board.\n"},
        {"End alone", "End\n"},
        {"a closing brace before a record", "}\nSetup { Layers 2 }\n"},
        {"blanks and a comment", "  \n# nothing\n"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        {
            CStringToken probe(test.text.c_str());
            EXPECT_FALSE(Design::IsDesignText(probe));
        }
        {
            Opened opened;
            const int layers = opened.design.Layers();
            try {
                // Through a token of the whole text, NUL bytes and all.
                BytesToken token(test.text);
                opened.design.Read(token, opened.view);
                ADD_FAILURE() << "read as a design";
            } catch (const NotADesignError& error) {
                EXPECT_STREQ(error.Message(), GetIndString(710, 36).data());
                EXPECT_GE(error.Line(), 1);
                EXPECT_GE(error.Column(), 1);
            }
            EXPECT_EQ(opened.design.Layers(), layers);
            EXPECT_TRUE(opened.design.IsEmpty());
            EXPECT_FALSE(DoOp::HasStuff());
        }
        ExpectNothingAlive();
    }
    for (const char* text : {"", "Setup { Layers 2 }", "Zebra { 1 } Layer 1 { Outer }"}) {
        SCOPED_TRACE(text);
        CStringToken probe(text);
        EXPECT_TRUE(Design::IsDesignText(probe));
        Opened opened;
        ReadInto(opened, text);
    }
}

TEST_F(DesignFileTest, TheViewReadsItsSectionAndAViewWithoutAPalettePassesTheToolsOverWhole) {
    Opened opened;
    ReadInto(opened, "View {\nWidth 3.000000000\nGrid 7 7\nCustomGrid \"1 mm\"\n}\n"
                     "Tools {\nWidthTool { Part X }\nDrawTool { 1 2 }\n}\n" +
                         Types() + "Part R0805 { Name R1 Loc { 0 0 } }\nEnd\n");
    EXPECT_EQ(opened.view.GridSizeX(), 7 * 2540);
    EXPECT_EQ(opened.view.Width(), 3 * Design::dotsPerInch);
    EXPECT_EQ(opened.design.AllParts().size(), 1u);
    EXPECT_EQ(opened.design.DeferredParts().size(), 0u);
}

TEST_F(DesignFileTest, APartOfAMissingTypeGetsAPlaceholderAndOneNote) {
    platform::ScopedHeadlessAlerts alerts;
    Opened opened;
    ReadInto(opened, "Part GONE { Name U1 Loc { 0 0 } }\nPart GONE { Name U2 Loc { 0 0 } }\n");
    EXPECT_EQ(opened.design.AllParts().size(), 2u);
    ASSERT_EQ(alerts->Shown().size(), 1u);
    EXPECT_EQ(alerts->Shown()[0].message, GetIndString(710, 1));
}

// The chain of types a part's instance is built from nests no deeper than sub-part records may:
// a deeper chain, or one that comes back to itself, is refused at the type's name, never run to
// the end of the stack.
TEST_F(DesignFileTest, SubPartTypeChainsDeeperThanTheLimitAreRefused) {
    const auto chain = [](int types) {
        std::string text = "Type T0 { Pad A { Circle 50 } Pin 1 { A A A 0 0 20 P } }\n";
        for (int type = 1; type < types; ++type) {
            text += "Type T" + std::to_string(type) + " { SubPart T" + std::to_string(type - 1) +
                    " { } }\n";
        }
        return text;
    };
    {
        // 101 parts deep, the top one and 100 levels of sub-parts: as deep as records may nest.
        Opened opened;
        ReadInto(opened, chain(101) + "Part T100 { Name U1 Loc { 0 0 } }\n");
        ASSERT_EQ(opened.design.AllParts().size(), 1u);
        EXPECT_EQ(opened.design.AllParts().front()->NestingDepth(1000), 101);
    }
    ExpectNothingAlive();
    {
        Opened opened;
        ExpectRefused([&] { ReadInto(opened, chain(102)); }, {Kind::read, 102, 21, "T100"});
    }
    Part::DumpFakeTemplates();
    ExpectNothingAlive();
    {
        // A type whose sub-part is of the type itself.
        Opened opened;
        auto* type = new Part;
        type->Rename("LOOP");
        auto* sub = new Part;
        sub->SetTemplate(type);
        type->appendPart(*sub);
        opened.design.AddPartType(type);
        EXPECT_EQ(type->NestingDepth(100), 101);
        ExpectRefused([&] { ReadInto(opened, "Part LOOP { Name U1 Loc { 0 0 } }"); },
                      {Kind::read, 1, 6, "LOOP"});
        ExpectRefused([&] { ReadInto(opened, "Part void { SubPart LOOP { } }"); },
                      {Kind::read, 1, 21, "LOOP"});
        EXPECT_TRUE(opened.design.AllParts().empty());
        // The loop of holds is broken for the design to free the type.
        sub->SetTemplate(nullptr);
    }
    ExpectNothingAlive();
}

TEST_F(DesignFileTest, MalformedRecordsAreRefusedWithTheirPlace) {
    struct Case {
        const char* name;
        std::string text;
        readerror::Refusal refusal;
    };
    const Case cases[] = {
        {"a part without its brace",
         Types() + "Part R0805 Name R1 }",
         {Kind::syntax, 8, 12, "Name"}},
        {"a bad number in a part",
         Types() + "Part R0805 { Name R1 Loc { zz 0 } }",
         {Kind::read, 8, 28, "zz"}},
        {"a path on a layer the design lacks", "Path L 9 { 0 0 1 0 }", {Kind::read, 1, 8, "9"}},
        {"a layer block of a layer the design lacks", "Layer 5 { Outer }", {Kind::read, 1, 7, "5"}},
        {"a view without its brace", "View Width 3 }", {Kind::syntax, 1, 6, "Width"}},
        {"tools without their brace", "Tools WidthTool }", {Kind::syntax, 1, 7, "WidthTool"}},
        {"a type with an unknown word", "Type X { Bogus }", {Kind::read, 1, 10, "Bogus"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        {
            Opened opened;
            ExpectRefused([&] { ReadInto(opened, test.text); }, test.refusal);
            EXPECT_FALSE(DoOp::HasStuff());
        }
        EXPECT_EQ(LayerPeg::Count(), 0);
        EXPECT_EQ(Part::Count(), 0);
    }
}

// ---- Files cut short ----

// Where a written text may be cut: for every length of a prefix, the depth of braces open at its
// end, and whether it ends between two records (after a record's closing brace and its line
// end, or at the start). Quotes and escapes are followed as the writer makes them.
struct Cuts {
    explicit Cuts(const std::string& text) : depth(text.size() + 1), between(text.size() + 1) {
        int open = 0;
        bool quoted = false;
        bool escaped = false;
        char lastMark = '}';
        between[0] = true;
        for (std::size_t at = 0; at < text.size(); ++at) {
            const char c = text[at];
            if (escaped) {
                escaped = false;
                lastMark = 'x';
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                quoted = !quoted;
                lastMark = 'x';
            } else if (!quoted && c == '{') {
                ++open;
                lastMark = c;
            } else if (!quoted && c == '}') {
                --open;
                lastMark = c;
            } else if (c != ' ' && c != '\n') {
                lastMark = 'x';
            }
            depth[at + 1] = open;
            between[at + 1] = open == 0 && !quoted && c == '\n' && lastMark == '}';
        }
    }

    std::vector<int> depth;
    std::vector<bool> between;
};

// A design with a record of every kind the reader makes copper and parts from.
std::string RichDesign() {
    return Types() + kGlyphs +
           "Part R0805 { Name R1 Value 10k Loc { 1000 1000 } }\n"
           "Part R0805 { Name R2 SubDesign \"1 2\" Loc { 2000 1000 Back 90 } }\n"
           "Part R0805 { Name R3 }\n"
           "Part VIA { Name VIA1 Loc { 1500 2000 } }\n"
           "TextPart { Name AB Lay { S 1 1.0 } Size { 70 } Loc { 100 200 } }\n"
           "Layer 2 { Plane Inner AnnularRing 12 VoidRing 14 SurroundWidth 16 PathColor 1 2 3 }\n"
           "Path L 1 { W 10 P R1-2 1040 1000 1500 1000 { 1500 1200 } 1800 1000 }\n"
           "FloodPath L 4 { W 10 0 0 500 0 500 500 0 500 }\n"
           "Path S 1 { W 8 0 0 0 300 }\n"
           "Signal \"net one\" { R1-1 VIA1-1 }\n"
           "PinChange { 0 1500 2000 Hole { 30 U } NoMask }\n"
           "PadChange { 1 0 960 1000 Pad { Circle 70 } }\n"
           "MaskPadChange { 1 1040 1000 Pad { Circle 90 } }\n"
           "End\n";
}

TEST_F(DesignFileTest, ADesignCutAnywhereReadsToTheCutOrIsRefusedWithItsPlace) {
    std::string text;
    {
        Opened opened;
        ReadInto(opened, RichDesign());
        text = Written(opened.design);
    }
    ExpectNothingAlive();
    const Cuts cuts(text);
    int betweenRecords = 0;
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
        // Every end between records, and a sample of the other places.
        if (!cuts.between[cut] && cut % 3 != 0) {
            continue;
        }
        SCOPED_TRACE("cut at " + std::to_string(cut) + " of " + std::to_string(text.size()));
        const std::string prefix = text.substr(0, cut);
        bool read = false;
        {
            platform::ScopedHeadlessAlerts alerts;
            Opened opened;
            try {
                ReadInto(opened, prefix);
                read = true;
            } catch (const ReadError& error) {
                EXPECT_GE(error.Line(), 1) << error.Message();
                EXPECT_GE(error.Column(), 1) << error.Message();
            }
            EXPECT_FALSE(DoOp::HasStuff());
        }
        if (cuts.between[cut]) {
            ++betweenRecords;
            EXPECT_TRUE(read) << "between records: "
                              << prefix.substr(prefix.size() > 60 ? prefix.size() - 60 : 0);
        }
        if (cuts.depth[cut] > 0) {
            EXPECT_FALSE(read) << "inside a block: "
                               << prefix.substr(prefix.size() > 60 ? prefix.size() - 60 : 0);
        }
        // A part of a type cut short gets a placeholder type, kept until the program ends.
        Part::DumpFakeTemplates();
        ExpectNothingAlive();
        if (HasFailure()) {
            break;
        }
    }
    EXPECT_GT(betweenRecords, 10);
}

// ---- Skipping records ----

TEST_F(DesignFileTest, IgnoreOthersSkipsEveryRecordOfTheFile) {
    const std::pair<const char*, const char*> records[] = {
        {"View", "View { Width 3.0 Grid 7 7 }"},
        {"Tools", "Tools { WidthTool { 1 } }"},
        {"Setup", "Setup { Layers 2 }"},
        {"GerberOptions", "GerberOptions { Drill yes }"},
        {"Type", "Type R0805 { Pad A { Circle 5 } Pin 1 { A 0 0 0 0 0 U } }"},
        {"Part", "Part R0805 { Name R1 Loc { 0 0 } }"},
        {"TextPart", "TextPart { Name A Size { 70 } }"},
        {"Signal", "Signal \"net one\" { R1-1 R2-1 }"},
        {"Layer", "Layer 1 { Outer }"},
        {"SilkLayer", "SilkLayer 2 { Outer }"},
        {"MaskLayer", "MaskLayer 1 { Outer }"},
        {"AuxLayer", "AuxLayer 2 { Outer }"},
        {"PinChange", "PinChange { 0 100 100 Hole { 20 P } NoMask }"},
        {"PadChange", "PadChange { 1 0 100 100 Pad A { Circle 5 } Surround 3 }"},
        {"MaskPadChange", "MaskPadChange { 1 100 100 Pad A { Circle 5 } }"},
        {"Path", "Path L 1 { W 10 0 0 100 0 { 5 5 } }"},
        {"FloodPath", "FloodPath L 1 D 2 { 0 0 100 0 }"},
        {"Tie", "Tie 1 { 3 0 100 100 4 120 120 }"},
        {"SyncIndex", "SyncIndex { 12 }"},
    };
    for (const auto& [name, record] : records) {
        SCOPED_TRACE(name);
        const std::string text = std::string(record) + " Next";
        CStringToken token(text.c_str());
        ++token;
        Design::IgnoreOthers(token);
        EXPECT_STREQ(token(), "Next");
    }
}

TEST_F(DesignFileTest, IgnoreOthersRefusesWhatIsNoRecord) {
    struct Case {
        const char* name;
        const char* text;
        readerror::Refusal refusal;
    };
    const Case cases[] = {
        {"an unknown keyword", "\n  Zebra { }", {Kind::read, 2, 3, "Read Error"}},
        {"a record cut inside", "Signal N { R1-1", {Kind::read, 0, 0, ""}},
        {"a record without its brace", "SyncIndex 12 }", {Kind::syntax, 1, 11, "12"}},
        {"a record cut after its keyword", "MaskPadChange", {Kind::read, 0, 0, ""}},
        {"a view cut inside", "View { Width 3", {Kind::read, 0, 0, ""}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ExpectRefused(
            [&] {
                CStringToken token(test.text);
                ++token;
                Design::IgnoreOthers(token);
            },
            test.refusal);
    }
}

} // namespace
