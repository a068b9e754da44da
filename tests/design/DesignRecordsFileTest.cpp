// Tests of the design file's small records: pins told apart by their number at a shared point, pin,
// pad and mask-pad changes written through the report visitors and read back, ties, sync indices
// and nets, a path joining a netted and a netless pin, and the refusal of malformed records.
#include "design/Design.h"

#include "support/PartTextSupport.h"
#include "support/PinFixture.h"
#include "support/ReadErrorCheck.h"
#include "support/RecordFixture.h"
#include "support/ViewTestSupport.h"

#include "design/DoOp.h"
#include "design/PartRecords.h"
#include "geometry/ConnectivityOps.h"
#include "geometry/LayerGroup.h"
#include "geometry/LayerPeg.h"
#include "geometry/LayerReference.h"
#include "geometry/PegWeb.h"
#include "geometry/SaveStream.h"
#include "geometry/SuperWeb.h"
#include "geometry/Supporter.h"
#include "geometry/Token.h"
#include "geometry/Trace.h"
#include "parts/PadType.h"
#include "parts/PadTypeFamily.h"
#include "parts/Part.h"
#include "parts/Pin.h"
#include "parts/PinPeg.h"
#include "parts/Signal.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using parttext::kMil;
using readerror::Kind;
using testing::HasSubstr;

// A one-pin test point and a two-pin part with pads on every copper layer; the pins have holes, so
// that the inner layers give them plane pads.
const char* const kTestPoint = "Type TP { Pad A { Circle 50 } Pin 1 { A A A 0 0 20 P } }";
const char* const kResistor = "Type R { Pad A { Circle 50 } Pin 1 { A A A 0 0 20 P } "
                              "Pin 2 { A A A 100 0 20 P } }";

// A design of placed parts read from their records, with a view for the net reader. Going, its
// nets go first, while the pins they list still stand, then the copper of its layers, as the
// design empties itself: a path joined to a pin must not outlive the pin.
struct RecordBoard : parttext::PartBoard {
    RecordBoard() {
        view.SetDesign(design);
        AddType(kTestPoint);
        AddType(kResistor);
    }
    ~RecordBoard() {
        DoOp::FlushAll();
        design.DumpNetList();
        for (const char letter : {'L', 'S', 'M', 'A', 'R'}) {
            design.WhichLayerGroup(letter)->DumpAllTraces();
        }
    }
    RecordBoard(const RecordBoard&) = delete;
    RecordBoard& operator=(const RecordBoard&) = delete;

    // A part of a library type placed at a point (mils), in a sub-design when above 0.
    Part* Place(const std::string& type, const std::string& name, int xMils, int yMils,
                int subDesign = 0) {
        Part* part =
            ReadPart("Part " + type + " { Name " + name + " Loc { " + std::to_string(xMils) + " " +
                         std::to_string(yMils) + " Front 0 } }",
                     subDesign);
        design.AddPart(part);
        return part;
    }
    // The pin a reference (part "-" pin) names, of the first part of that name.
    Pin* PinOf(const std::string& reference) {
        Part* part = design.GetNamedPart(Design::ExtractPartName(reference).c_str());
        if (part == nullptr) {
            return nullptr;
        }
        for (Pin* pin : part->Pins()) {
            if (pin->IsNamed(Design::ExtractPinName(reference))) {
                return pin;
            }
        }
        return nullptr;
    }

    viewtest::TestView view;
};

// The first pin of a part.
Pin* FirstPin(Part* part) {
    return part->Pins().front();
}

// Reads the records of a text one after the other with the design's readers, each entered on its
// keyword, each of which must stop on its record's "}"; a sync index must be 0.
void ReadRecords(Design& design, CTavrinView& view, const std::string& text, int subDesign = 0) {
    CStringToken token(text.c_str());
    for (++token; token.current(); ++token) {
        if (token == "PinChange") {
            design.ReadPinChange(token, subDesign);
        } else if (token == "PadChange") {
            design.ReadPadChange(token, subDesign);
        } else if (token == "MaskPadChange") {
            design.ReadMaskPadChange(token);
        } else if (token == "Tie") {
            design.ReadSupport(token, subDesign);
        } else if (token == "Signal") {
            design.ReadNewSignal(token, subDesign, view);
        } else if (token == "SyncIndex") {
            design.ReadSyncIndex(token, 0);
        } else {
            FAIL() << "unexpected " << token();
        }
        ASSERT_EQ(token, "}");
    }
}

// The pin changes, then the pad changes of the copper and the mask groups, as the design file
// writes them.
std::string ChangeText(Design& design) {
    StringSave out;
    design.WritePinChanges(out);
    design.NormalLayerGroup().WritePadChanges(out, design);
    design.MaskLayerGroup().WriteMaskPadChanges(out);
    return out.Text();
}

class DesignRecordsFileTest : public parttext::PartTextTest {};

// ---- Pins at one point ----

TEST_F(DesignRecordsFileTest, PinsAtOnePointAreNumberedInPinOrder) {
    RecordBoard board;
    Part* first = board.Place("TP", "TP1", 1000, 1000);
    Part* second = board.Place("TP", "TP2", 1000, 1000);
    Part* alone = board.Place("TP", "TP3", 3000, 1000);
    const Peg shared(1000 * kMil, 1000 * kMil);

    EXPECT_EQ(board.design.PinID(*FirstPin(first)), 0);
    EXPECT_EQ(board.design.PinID(*FirstPin(second)), -1);
    EXPECT_EQ(board.design.PinID(*FirstPin(alone)), 0);

    board.design.IndexAll();
    const int secondID = FirstPin(second)->AnyPeg()->ID();
    ASSERT_GT(secondID, 0);
    struct Case {
        const char* name;
        Peg point;
        int index;
        Pin* pin;
    };
    const Case cases[] = {
        {"first in pin order", shared, 0, FirstPin(first)},
        {"second in pin order", shared, -1, FirstPin(second)},
        {"past the pins there", shared, -2, nullptr},
        {"a peg ID", shared, secondID, FirstPin(second)},
        {"an ID no pad carries: the first in pin order", shared, 9999, FirstPin(first)},
        {"the only pin, whatever the index", Peg(3000 * kMil, 1000 * kMil), -5, FirstPin(alone)},
        {"no pin there", Peg(5000 * kMil, 1000 * kMil), 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(board.design.IndexedPinAt(c.point, c.index, 0), c.pin);
    }
    // Within a sub-design only its pins count.
    Part* imported = board.Place("TP", "TP1", 1000, 1000, 2);
    EXPECT_EQ(board.design.IndexedPinAt(shared, 0, 2), FirstPin(imported));
}

TEST_F(DesignRecordsFileTest, PinsOfOneNameAtOnePointAreNumberedInPlaceOrder) {
    // A group's own pin and its sub-part's pin share the group's name, the pin name, the hole
    // and the point: the part's own pins come first, then its sub-parts', whichever was read (and
    // made, and so lies first in memory) first.
    struct Case {
        const char* name;
        const char* part;
    };
    const Case cases[] = {
        {"the sub-part read first",
         "Part void { Name G1 Loc { 0 0 } SubPart TP { Name S Loc { 1000 1000 } }\n"
         "  Pad A { Circle 50 } Pin 1 { A A A 1000 1000 20 P } }"},
        {"the own pin read first",
         "Part void { Name G1 Loc { 0 0 } Pad A { Circle 50 } Pin 1 { A A A 1000 1000 20 P }\n"
         "  SubPart TP { Name S Loc { 1000 1000 } } }"},
    };
    const Peg shared(1000 * kMil, 1000 * kMil);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordBoard board;
        Part* group = board.ReadPart(c.part);
        board.design.AddPart(group);
        ASSERT_EQ(group->SubParts().size(), 1u);
        Pin* own = FirstPin(group);
        Pin* sub = FirstPin(group->SubParts().front().Ptr());
        ASSERT_EQ(own->CompleteName(), sub->CompleteName());
        EXPECT_EQ(board.design.PinID(*own), 0);
        EXPECT_EQ(board.design.PinID(*sub), -1);
        EXPECT_EQ(board.design.IndexedPinAt(shared, 0, 0), own);
        EXPECT_EQ(board.design.IndexedPinAt(shared, -1, 0), sub);
    }
}

// Two designs built alike: the changes made in the first, written and read into the second,
// reach the same pins and write the same text again.
TEST_F(DesignRecordsFileTest, PinAndPadChangesReachThePinTheirNumberNames) {
    auto build = [](RecordBoard& board) {
        // Layer 3 is a signal plane: every pad on it is written.
        board.design.SetCurrentLayer(2);
        board.design.MakeSignalPlane(10 * kMil, 20 * kMil, 30 * kMil);
        board.design.SetCurrentLayer(0);
        board.Place("TP", "TP2", 1000, 1000);
        board.Place("TP", "TP1", 1000, 1000);
        board.Place("R", "R1", 2000, 1000);
        DoOp::FlushAll();
    };
    RecordBoard source;
    build(source);
    Pin* tp2 = source.PinOf("TP2-1");
    ASSERT_NE(tp2, nullptr);
    OpChangeHole::Do(tp2, 40 * kMil, false, true);
    OpChangeSolderMask::Do(tp2, false, source.design);
    Pin* r1 = source.PinOf("R1-2");
    ASSERT_NE(r1, nullptr);
    r1->ChangePad(LayerReference('L', 0, &source.design.NormalLayerGroup()),
                  PadTypeFamily(pintest::Square(70), pintest::Square(60)), 0);
    PinPeg* mask = source.PinOf("R1-1")->FrontMaskPeg();
    ASSERT_NE(mask, nullptr);
    mask->Unplant();
    mask->SetIsolatedPadType(pintest::Circle(90));
    mask->SetChanged(true);
    mask->Plant();
    DoOp::FlushAll();
    const std::string written = ChangeText(source.design);
    EXPECT_THAT(written, HasSubstr("PinChange { -1 1000 1000 \nHole { 40 U } NoMask }\n"));
    EXPECT_THAT(written, HasSubstr("PadChange { 1 0 2100 1000 \nPad { Connected Rectangle 60 60 "
                                   "Isolated Rectangle 70 70 "));
    EXPECT_THAT(written, HasSubstr("PadChange { 3 -1 1000 1000 "));
    EXPECT_THAT(written, HasSubstr("MaskPadChange { 1 2000 1000 \nPad { Circle 90 } P R1-1 }"));

    RecordBoard copy;
    build(copy);
    ReadRecords(copy.design, copy.view, written);
    DoOp::FlushAll();
    EXPECT_EQ(ChangeText(copy.design), written);
    Pin* copied = copy.PinOf("TP2-1");
    EXPECT_EQ(copied->HoleSize(), 40 * kMil);
    EXPECT_FALSE(copied->IsPlated());
    EXPECT_EQ(copied->FrontMaskPeg(), nullptr);
    // The other pin at the point is untouched.
    EXPECT_EQ(copy.PinOf("TP1-1")->HoleSize(), 20 * kMil);
    EXPECT_NE(copy.PinOf("TP1-1")->FrontMaskPeg(), nullptr);
    EXPECT_EQ(copy.PinOf("R1-2")->PegOnLayerNumber(0)->IsolatedPadType(), pintest::Square(70));
    EXPECT_EQ(copy.PinOf("R1-1")->FrontMaskPeg()->IsolatedPadType(), pintest::Circle(90));
}

// The pin-change writer's numbers name the pins of a design; without one, every pin is 0.
TEST_F(DesignRecordsFileTest, ThePinAndPadReportsNumberPinsByTheDesign) {
    RecordBoard board;
    board.Place("TP", "TP1", 1000, 1000);
    board.Place("TP", "TP2", 1000, 1000);
    Pin* pin = board.PinOf("TP2-1");
    pin->ChangeHole(30 * kMil, true);
    StringSave withDesign;
    pin->ReportPinChange(withDesign, Peg(0, 0), &board.design);
    EXPECT_EQ(withDesign.Text(), "PinChange { -1 1000 1000 \nHole { 30 P } }\n");
    StringSave withoutDesign;
    pin->ReportPinChange(withoutDesign, Peg(0, 0), nullptr);
    EXPECT_EQ(withoutDesign.Text(), "PinChange { 0 1000 1000 \nHole { 30 P } }\n");

    StringSave pad;
    pin->PegOnLayerNumber(3)->ReportChange(pad, Peg(0, 0), &board.design);
    EXPECT_THAT(pad.Text(), HasSubstr("PadChange { 4 -1 1000 1000 "));
}

// A hole read from a file fits the plane pads as the hole command does; a later pad change
// still decides its own pad.
TEST_F(DesignRecordsFileTest, AReadHoleFitsThePlanePadsAndAPadChangeStillOverrides) {
    RecordBoard board;
    Pin* byHand = FirstPin(board.Place("TP", "TP1", 1000, 1000));
    Pin* read = FirstPin(board.Place("TP", "TP2", 2000, 1000));
    const PadType* before = read->PegOnLayerNumber(1)->PlanePadType();
    ASSERT_NE(before, nullptr);
    OpChangeHole::Do(byHand, 60 * kMil, false, true);
    DoOp::FlushAll();

    ReadRecords(board.design, board.view, "PinChange { 0 2000 1000 \nHole { 60 U } }\n");
    DoOp::FlushAll();
    EXPECT_NE(read->PegOnLayerNumber(1)->PlanePadType(), before);
    for (int layer = 0; layer < read->StackSize(); ++layer) {
        SCOPED_TRACE(layer);
        EXPECT_EQ(read->PegOnLayerNumber(layer)->PlanePadType(),
                  byHand->PegOnLayerNumber(layer)->PlanePadType());
    }

    ReadRecords(board.design, board.view,
                "PinChange { 0 2000 1000 \nHole { 80 U } }\n"
                "PadChange { 2 0 2000 1000 \nPad { Circle 50 Thermal Circle 200 } }\n");
    DoOp::FlushAll();
    EXPECT_EQ(read->HoleSize(), 80 * kMil);
    EXPECT_EQ(read->PegOnLayerNumber(1)->PlanePadType(), pintest::Circle(200));
}

TEST_F(DesignRecordsFileTest, APinChangePassesOverUnknownWordsAndTheirBlocks) {
    RecordBoard board;
    Pin* pin = FirstPin(board.Place("TP", "TP1", 1000, 1000));
    ReadRecords(board.design, board.view,
                "PinChange { 0 1000 1000 Colour { Hole { 5 U } } Hole { 40 U } Later }");
    EXPECT_EQ(pin->HoleSize(), 40 * kMil);
}

// ---- Ties ----

TEST_F(DesignRecordsFileTest, ATieIsReadBackAndOneWithMissingPegsIsDropped) {
    RecordBoard board;
    Part* via = board.Place("TP", "TP1", 1000, 1000);
    const LayerReference layer('L', 0, &board.design.NormalLayerGroup());
    board.design.AddPegWeb(CopperBoard::WebOn("{ 1000 1100 W 10 S 10 1000 1300 }", layer));
    LayerPeg* end = recordtest::PegAt(layer, 1000, 1100);
    ASSERT_NE(end, nullptr);
    auto* tie = new Supporter(FirstPin(via)->PegOnLayerNumber(0), end, 2);
    tie->Attach();
    tie->Adjust();
    DoOp::FlushAll();
    StringSave out;
    board.design.NormalLayerGroup().WriteSupports(out);
    const std::string written = out.Text();
    ASSERT_THAT(written, HasSubstr("Tie 1 { 2 "));
    FirstPin(via)->PegOnLayerNumber(0)->BlastSupport();
    ASSERT_EQ(Supporter::Count(), 0);

    ReadRecords(board.design, board.view, written);
    ASSERT_NE(end->Support(), nullptr);
    EXPECT_EQ(end->Support()->Base(), FirstPin(via)->PegOnLayerNumber(0));
    EXPECT_EQ(end->Support()->Corner(), 2);

    // No peg at either point: dropped, and the records after it still read.
    ReadRecords(board.design, board.view,
                "Tie 1 { 2 0 4000 4000 0 4000 4100 }\n"
                "PinChange { 0 1000 1000 \nHole { 40 U } }\n");
    EXPECT_EQ(Supporter::Count(), 1);
    EXPECT_EQ(FirstPin(via)->HoleSize(), 40 * kMil);
}

// ---- Sync indices ----

TEST_F(DesignRecordsFileTest, ASyncIndexMustMatchTheRunningCounter) {
    RecordBoard board;
    StringSave out;
    board.design.WriteSyncIndex(out, 7);
    EXPECT_EQ(out.Text(), "SyncIndex { 7 }\n");
    {
        CStringToken token(out.Text().c_str());
        ++token;
        board.design.ReadSyncIndex(token, 7);
        EXPECT_EQ(token, "}");
    }
    CStringToken token(out.Text().c_str());
    ++token;
    readerror::ExpectRefused([&] { board.design.ReadSyncIndex(token, 6); },
                             {Kind::read, 1, 13, "Read Error"});
}

// ---- Nets ----

TEST_F(DesignRecordsFileTest, ANetTakesThePinsItsReferencesName) {
    RecordBoard board;
    board.Place("R", "R1", 1000, 1000);
    board.Place("R", "R2", 2000, 1000);
    board.Place("R", "R1", 3000, 1000, 2);
    ReadRecords(board.design, board.view,
                "Signal GND \n{ R1-1 R2-\n2 }\nSignal \"V CC\" { R1-2 }\nSignal GND { R2-1 }");
    Signal* ground = board.design.GetNamedSignal("GND");
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(board.design.Signals().size(), 2U);
    EXPECT_EQ(board.PinOf("R1-1")->GetSignal(), ground);
    EXPECT_EQ(board.PinOf("R2-2")->GetSignal(), ground);
    // A net named again gains pins.
    EXPECT_EQ(board.PinOf("R2-1")->GetSignal(), ground);
    EXPECT_EQ(board.PinOf("R1-2")->GetSignal(), board.design.GetNamedSignal("V CC"));

    // From a sub-design: the name is prefixed, and the references name that sub-design's pins.
    ReadRecords(board.design, board.view, "Signal GND { R1-1 }", 2);
    Signal* imported = board.design.GetNamedSignal("[2]GND");
    ASSERT_NE(imported, nullptr);
    EXPECT_EQ(board.PinOf("R1-1")->GetSignal(), ground);
    Part* importedPart = board.design.AllParts().back().Ptr();
    EXPECT_EQ(FirstPin(importedPart)->GetSignal(), imported);
}

TEST_F(DesignRecordsFileTest, NetNamesAreRefusedWhenEmptyOrTooLong) {
    RecordBoard board;
    board.Place("R", "R1", 1000, 1000);
    const std::string longest(79, 'N');
    ReadRecords(board.design, board.view, "Signal " + longest + " { R1-1 }");
    EXPECT_NE(board.design.GetNamedSignal(longest), nullptr);

    const std::string tooLong = "Signal " + std::string(80, 'N') + " { R1-2 }";
    struct Case {
        const char* name;
        std::string text;
        readerror::Refusal refusal;
    };
    const Case cases[] = {
        {"80 characters", tooLong, {Kind::syntax, 1, 8, ""}},
        {"a block for a name", "Signal { R1-2 }", {Kind::syntax, 1, 8, ""}},
        {"no block", "Signal GND R1-2 }", {Kind::syntax, 1, 12, ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CStringToken token(c.text.c_str());
        ++token;
        readerror::ExpectRefused([&] { board.design.ReadNewSignal(token, 0, board.view); },
                                 c.refusal);
    }
}

// A reference cut after its "-" by the block's end is not joined to the "}": the pin is missing.
TEST_F(DesignRecordsFileTest, AReferenceEndingInADashDoesNotSwallowTheBlockEnd) {
    RecordBoard board;
    board.Place("R", "R1", 1000, 1000);
    board.Place("R", "R2", 2000, 1000);
    const char* const text = "Signal GND { R1-1 R2- }\nSignal VCC { R2-1 }";
    CStringToken token(text);
    ++token;
    readerror::ExpectRefused([&] { board.design.ReadNewSignal(token, 0, board.view); },
                             {Kind::read, 1, 19, "no pin is named R2-"});
    // What was read before stays.
    EXPECT_EQ(board.PinOf("R1-1")->GetSignal(), board.design.GetNamedSignal("GND"));
    EXPECT_EQ(board.design.GetNamedSignal("VCC"), nullptr);
}

// ---- A path from a netted pin to a netless one ----

TEST_F(DesignRecordsFileTest, APathJoinsANettedAndANetlessPinWhicheverItStartsFrom) {
    struct Case {
        const char* name;
        const char* path;
        bool joins;
    };
    const Case cases[] = {
        {"from the netted pin", "Path L 1 { P R1-1 1000 1000 1000 1500 P R2-1 2000 1000 }", true},
        {"from the netless pin", "Path L 1 { P R2-1 2000 1000 1000 1500 P R1-1 1000 1000 }", true},
        {"two nets", "Path L 1 { P R1-1 1000 1000 1000 1500 P R3-1 3000 1000 }", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordBoard board;
        board.Place("R", "R1", 1000, 1000);
        board.Place("R", "R2", 2000, 1000);
        board.Place("R", "R3", 3000, 1000);
        ReadRecords(board.design, board.view, "Signal GND { R1-1 }\nSignal VCC { R3-1 }");
        DoOp::FlushAll();
        CStringToken token(c.path);
        ++token;
        if (!c.joins) {
            // The part read stays in the design, as after any error in a path.
            readerror::ExpectRefused([&] { PegWeb::Read(token, board.design, 0); },
                                     {Kind::read, 1, 41, "cannot be joined"});
            DoOp::FlushAll();
            continue;
        }
        PegWeb* web = PegWeb::Read(token, board.design, 0);
        ASSERT_NE(web, nullptr);
        EXPECT_EQ(token, "}");
        board.design.AddPegWeb(web);
        DoOp::FlushAll();
        EXPECT_EQ(board.PinOf("R1-1")->PegOnLayerNumber(0)->GetLayerWeb(), web);
        EXPECT_EQ(board.PinOf("R2-1")->PegOnLayerNumber(0)->GetLayerWeb(), web);
    }
}

// The pads of a pin that may hold a copper group: its stack, its mask openings, its rats pad.
std::vector<const PinPeg*> PadsOf(const Pin& pin) {
    std::vector<const PinPeg*> pads;
    for (int layer = 0; layer < pin.StackSize(); ++layer) {
        pads.push_back(pin.PegOnLayerNumber(layer));
    }
    for (const PinPeg* pad : {pin.FrontMaskPeg(), pin.BackMaskPeg(), pin.RatsPeg()}) {
        pads.push_back(pad);
    }
    return pads;
}

// After the net list went: no pin of `references` is in a net, and none of its pads holds a group.
void ExpectPinsFree(RecordBoard& board, std::initializer_list<const char*> references) {
    for (const char* reference : references) {
        SCOPED_TRACE(reference);
        const Pin* pin = board.PinOf(reference);
        EXPECT_EQ(pin->GetSignal(), nullptr);
        for (const PinPeg* pad : PadsOf(*pin)) {
            EXPECT_TRUE(pad == nullptr || pad->GetSignalWeb() == nullptr);
        }
    }
}

// The nets of the stray-group cases: GND { R1-1 R2-1 }, VCC { R1-2 }, OUT { TP1-1 }.
const char* const kStrayGroupNets =
    "Signal GND { R1-1 R2-1 }\nSignal VCC { R1-2 }\nSignal OUT { TP1-1 }";

// Places R1, R2 and TP1 and reads kStrayGroupNets.
void PlaceStrayGroupBoard(RecordBoard& board) {
    board.Place("R", "R1", 1000, 1000);
    board.Place("R", "R2", 2000, 1000);
    board.Place("TP", "TP1", 3000, 1000);
    ReadRecords(board.design, board.view, kStrayGroupNets);
}

// Makes every pad of `holder` a group reaches (its copper pads and its rats pad) hold a group that
// is not its net's: the net OUT's, or a new group of no net. Answers the group.
SuperWeb* HoldStrayGroup(RecordBoard& board, Pin& holder, bool ofAnotherNet) {
    SuperWeb* group = nullptr;
    if (ofAnotherNet) {
        group = board.PinOf("TP1-1")->GetSignalWeb();
    } else {
        group = new SuperWeb(nullptr);
        group->SetPeg(holder.AnyPeg());
    }
    if (group == nullptr) {
        return nullptr;
    }
    for (int layer = 0; layer < holder.StackSize(); ++layer) {
        if (PinPeg* pad = holder.PegOnLayerNumber(layer)) {
            pad->SetSignalWeb(group);
        }
    }
    holder.RatsPeg()->SetSignalWeb(group);
    return group;
}

TEST_F(DesignRecordsFileTest, DumpingTheNetListLeavesNoPegHoldingAGroupAndThePinsFreeToJoinAgain) {
    RecordBoard board;
    board.Place("R", "R1", 1000, 1000);
    board.Place("R", "R2", 2000, 1000);
    board.Place("R", "R3", 3000, 1000);
    const std::string nets = "Signal GND { R1-1 R2-1 }\nSignal VCC { R3-1 R1-2 }";
    ReadRecords(board.design, board.view, nets);
    CStringToken token("Path L 1 { P R1-1 1000 1000 1000 1500 P R2-1 2000 1000 }");
    ++token;
    PegWeb* path = PegWeb::Read(token, board.design, 0);
    ASSERT_NE(path, nullptr);
    board.design.AddPegWeb(path);
    DoOp::FlushAll();
    OpGather copper;
    path->ForAllPegs(copper);
    ASSERT_EQ(copper.Pegs().size(), 3U) << "two pads and the bend";
    const auto bendAt =
        std::find_if(copper.Pegs().begin(), copper.Pegs().end(),
                     [](const LayerPeg* peg) { return peg->MyPinPeg() == nullptr; });
    ASSERT_NE(bendAt, copper.Pegs().end());
    const LayerPeg* bend = *bendAt;
    ASSERT_NE(bend->GetSignalWeb(), nullptr);
    ASSERT_EQ(bend->GetSignalWeb(), board.PinOf("R1-1")->GetSignalWeb());

    board.design.DumpNetList();
    EXPECT_EQ(Signal::Count(), 0);
    for (const LayerPeg* peg : copper.Pegs()) {
        EXPECT_EQ(peg->GetSignalWeb(), nullptr) << "a peg of the path";
    }
    ExpectPinsFree(board, {"R1-1", "R1-2", "R2-1", "R3-1"});

    // The next list's nets take the pins, and the path groups its two pins again.
    ReadRecords(board.design, board.view, nets);
    const Pin* r11 = board.PinOf("R1-1");
    ASSERT_NE(r11->GetSignal(), nullptr);
    EXPECT_EQ(r11->GetSignal()->Name(), "GND");
    EXPECT_NE(r11->GetSignalWeb(), nullptr);
    EXPECT_EQ(board.PinOf("R2-1")->GetSignalWeb(), r11->GetSignalWeb());
    EXPECT_EQ(bend->GetSignalWeb(), r11->GetSignalWeb());
    EXPECT_EQ(board.PinOf("R1-2")->GetSignal(), board.PinOf("R3-1")->GetSignal());
}

TEST_F(DesignRecordsFileTest, DumpingTheNetListFreesTheGroupsItsPinsStillHoldAndLetsEveryPinGo) {
    // A pin whose pads hold a group that is not one of its net's (of no net, or of another net)
    // takes that group with it when the net list goes; its net's own groups go with the net.
    struct Case {
        const char* name;
        bool ofAnotherNet;
    };
    const Case cases[] = {{"a group of no net", false}, {"the group of another net", true}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        RecordBoard board;
        PlaceStrayGroupBoard(board);
        Pin* holder = board.PinOf("R2-1");
        ASSERT_NE(holder->GetSignal(), nullptr);
        SuperWeb* group = HoldStrayGroup(board, *holder, test.ofAnotherNet);
        ASSERT_NE(group, nullptr);
        ASSERT_EQ(holder->GetSignalWeb(), group);

        board.design.DumpNetList();
        EXPECT_EQ(Signal::Count(), 0);
        ExpectPinsFree(board, {"R1-1", "R1-2", "R2-1", "R2-2", "TP1-1"});
        // The next list's nets take every pin again.
        ReadRecords(board.design, board.view, kStrayGroupNets);
        for (const auto& [reference, net] :
             {std::pair{"R1-1", "GND"}, {"R2-1", "GND"}, {"R1-2", "VCC"}, {"TP1-1", "OUT"}}) {
            SCOPED_TRACE(reference);
            const Pin* pin = board.PinOf(reference);
            ASSERT_NE(pin->GetSignal(), nullptr);
            EXPECT_EQ(pin->GetSignal()->Name(), net);
            EXPECT_NE(pin->GetSignalWeb(), nullptr);
        }
    }
}

TEST_F(DesignRecordsFileTest, EmptyingTheDesignFreesEveryGroupOnceWhicheverPadsHoldIt) {
    // The nets of a design being emptied go without walking their groups: a pad holding a group
    // that is not its net's (a later net's, or of no net, or a pad of a pin in no net) must
    // neither free a net's group a second time nor keep a group of no net alive.
    struct Case {
        const char* name;
        const char* holder;
        bool ofAnotherNet;
    };
    const Case cases[] = {
        {"a pin of a net holding a later net's group", "R2-1", true},
        {"a pin of a net holding a group of no net", "R2-1", false},
        {"a pin of no net holding a net's group", "R2-2", true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        {
            RecordBoard board;
            PlaceStrayGroupBoard(board);
            PegWeb* path =
                CopperBoard::WebOn("{ 0 0 W 10 100 0 }",
                                   LayerReference('L', 0, &board.design.NormalLayerGroup()), true);
            board.design.AddPegWeb(path);
            Pin* holder = board.PinOf(test.holder);
            SuperWeb* group = HoldStrayGroup(board, *holder, test.ofAnotherNet);
            ASSERT_NE(group, nullptr);
            ASSERT_EQ(holder->GetSignalWeb(), group);
            // Free copper holding the group too: it is freed after the group, never reading it.
            for (LayerPeg* end : {path->AnyTrace()->Peg1(), path->AnyTrace()->Peg2()}) {
                end->SetSignalWeb(group);
            }

            board.design.DumpDesign();
            EXPECT_TRUE(board.design.Signals().empty());
            EXPECT_TRUE(board.design.IsEmpty());
        }
        // Whatever the board held is freed, each object once (the sanitiser sees a second free
        // and a group left behind).
        const std::pair<const char*, int32_t> counts[] = {
            {"nets", Signal::Count()},  {"pins", Pin::Count()},    {"pegs", LayerPeg::Count()},
            {"traces", Trace::Count()}, {"webs", PegWeb::Count()}, {"parts", Part::Count()},
        };
        for (const auto& [name, live] : counts) {
            EXPECT_EQ(live, 0) << name;
        }
    }
}

// ---- Malformed records ----

TEST_F(DesignRecordsFileTest, MalformedRecordsAreRefusedWithLineAndColumn) {
    struct Case {
        const char* name;
        const char* text;
        readerror::Refusal refusal;
    };
    const Case cases[] = {
        {"pad change on layer 0",
         "PadChange { 0 0 1000 1000 Pad { Circle 50 } }",
         {Kind::read, 1, 13, "no such layer: 0"}},
        {"pad change on layer 5 of 4",
         "PadChange { 5 0 1000 1000 Pad { Circle 50 } }",
         {Kind::read, 1, 13, "no such layer: 5"}},
        {"mask pad change on mask layer 3",
         "MaskPadChange { 3 1000 1000 Pad { Circle 50 } }",
         {Kind::read, 1, 17, "no such layer: 3"}},
        {"mask pad change on layer -1",
         "MaskPadChange { -1 1000 1000 Pad { Circle 50 } }",
         {Kind::read, 1, 17, "no such layer: -1"}},
        {"an unknown word in a pad change",
         "PadChange { 1 0 1000 1000 Pad { Circle 50 } Q }",
         {Kind::read, 1, 45, "unknown word in a pad change: Q"}},
        {"a block in a pad change",
         "PadChange { 1 0 1000 1000 Pad { Circle 50 } { } }",
         {Kind::read, 1, 45, "unknown word in a pad change: {"}},
        {"a pin change without its block", "PinChange 0 1000 1000 }", {Kind::syntax, 1, 11, ""}},
        {"a hole without its closing bracket",
         "PinChange { 0 1000 1000 Hole { 40 U U } }",
         {Kind::syntax, 1, 37, ""}},
        {"a bad number", "PinChange { 0 1000 x1000 }", {Kind::read, 1, 20, "x1000"}},
        {"a negative hole", "PinChange { 0 1000 1000 Hole { -4 U } }", {Kind::read, 1, 32, "-4"}},
        {"a tie on layer 9",
         "Tie 9 { 2 0 1000 1000 0 1000 1100 }",
         {Kind::read, 1, 5, "no such layer (letter or number) for a tie, at layer 9"}},
        {"a net of a missing pin",
         "Signal GND { R9-1 }",
         {Kind::read, 1, 14, "no pin is named R9-1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordBoard board;
        board.Place("TP", "TP1", 1000, 1000);
        readerror::ExpectRefused([&] { ReadRecords(board.design, board.view, c.text); }, c.refusal);
    }
}

// Every record cut short anywhere is refused with a position, never read as whole.
TEST_F(DesignRecordsFileTest, ARecordCutAnywhereIsAReadError) {
    const std::string records[] = {
        "PinChange { 0 1000 1000 \nHole { 40 U } NoMask }",
        "PadChange { 1 0 1000 1000 \nPad { Circle 60 Thermal Circle 70 } P TP1-1 Surround 375 }",
        "MaskPadChange { 1 1000 1000 \nPad { Circle 90 } P TP1-1 }",
        "Tie 1 { 2 0 1000 1000 0 1000 1100 }",
        "SyncIndex { 0 }",
        "Signal GND \n{ TP1-\n1 }",
    };
    for (const std::string& record : records) {
        // From the keyword and its blank on: a keyword cut short is another word, and a keyword
        // that ends the text is the file reader's to refuse.
        for (std::size_t length = record.find(' ') + 1; length < record.size(); ++length) {
            const std::string cut = record.substr(0, length);
            SCOPED_TRACE(cut);
            RecordBoard board;
            board.Place("TP", "TP1", 1000, 1000);
            readerror::ExpectSomeRefusal([&] { ReadRecords(board.design, board.view, cut); });
        }
        // Whole, it reads.
        RecordBoard board;
        board.Place("TP", "TP1", 1000, 1000);
        ReadRecords(board.design, board.view, record);
    }
}

} // namespace
