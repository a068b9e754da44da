// The via and swap tools driven by injected drags in a headless design window: the via type made
// or copied on first use, via names, the via's net, undo and redo of a placing, cancelled drags
// that leave nothing behind; nets exchanged by a swap drag as one action, the pads a drag takes,
// and the hover text.
#include "tools/ViaSwapTools.h"

#include "design/StFinalChange.h"
#include "geometry/SuperWeb.h"
#include "geometry/Trace.h"
#include "parts/Part.h"
#include "parts/Pin.h"
#include "parts/PinPeg.h"
#include "parts/Signal.h"

#include "support/DesignTexts.h"
#include "support/ToolWindow.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

namespace {

using windowtest::kMil;
using windowtest::Mils;

constexpr PaneIDT kViaButton = 3020;
constexpr PaneIDT kSwapButton = 3023;
constexpr PaneIDT kCutButton = 3004;

// R1 and R2, two-pin surface resistors on the first of two copper layers, on nets N1 (their
// first pins) and N2 (their second pins).
std::string TwoNettedParts(const std::string& types = designtext::kResistorType) {
    return designtext::Setup(2) + types +
           "Part R0805 { Name R1 Loc { 1000 1000 } }\n"
           "Part R0805 { Name R2 Loc { 2000 1000 } }\n"
           "Signal N1 { R1-1 R2-1 }\n"
           "Signal N2 { R1-2 R2-2 }\n"
           "End\n";
}

class ViaSwapTest : public tooltest::ToolWindowTest {
protected:
    void OpenBoard(const std::string& text = TwoNettedParts()) {
        ToolWindowTest::OpenBoard(text, Area(0, 0, 3000, 2000));
    }
    Part* Named(const char* name) { return design->GetNamedPart(name); }
    std::string NetOf(const char* partName, int pin) {
        const Signal* net = PinOf(partName, pin).GetSignal();
        return net != nullptr ? net->Name() : "";
    }
    Part* LibraryVia() {
        for (const PartPtr& type : design->LibraryParts()) {
            if (type.Ptr() != nullptr && type->Name() == "VIA") {
                return type.Ptr();
            }
        }
        return nullptr;
    }
    // What stands in the design and its layers now: every count the sanitised suite watches.
    struct Live {
        int32_t parts, pins, pegs, webs;
        std::size_t placed;
        bool operator==(const Live&) const = default;
    };
    Live Counts() const {
        return {Part::Count(), Pin::Count(), LayerPeg::Count(), PegWeb::Count(),
                design->AllParts().size()};
    }
};

// ---- The via tool ----

class ViaToolTest : public ViaSwapTest {
protected:
    void SetUp() override {
        ViaSwapTest::SetUp();
        OpenBoard();
        Choose(kViaButton);
    }
};

TEST_F(ViaToolTest, TheFirstViaMakesTheTypeWhichIsWrittenAndReadsBackEqual) {
    ASSERT_EQ(LibraryVia(), nullptr);
    Drag(Mils(1500, 1500), Mils(1500, 1700));
    Part* via = Named("VIA1");
    ASSERT_NE(via, nullptr);
    EXPECT_EQ(via->Pins().front()->Position(), Mils(1500, 1700));
    Part* type = LibraryVia();
    ASSERT_NE(type, nullptr);
    ASSERT_EQ(type->Pins().size(), 1u);
    EXPECT_EQ(type->Pins().front()->HoleSize(), 20 * kMil);

    const std::string written = Written();
    EXPECT_NE(written.find("Type VIA"), std::string::npos);
    auto copy = std::make_unique<Design>();
    {
        CStringToken token(written.c_str());
        copy->Read(token, *view);
    }
    DoOp::FlushAll();
    Part* copied = nullptr;
    for (const PartPtr& held : copy->LibraryParts()) {
        if (held.Ptr() != nullptr && held->Name() == "VIA") {
            copied = held.Ptr();
        }
    }
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(*copied == *type);
    copy.reset();
}

TEST_F(ViaToolTest, AViaTypeOfAnotherOpenDesignIsCopiedFromThere) {
    Design other;
    {
        CStringToken token("Type VIA { Pad A { Circle 30 } Pin 1 { A A A 0 0 12 P } }");
        ++token;
        other.AddPartType(Part::NewPartTemplate(token, other));
    }
    Drag(Mils(1500, 1500), Mils(1600, 1500));
    Part* type = LibraryVia();
    ASSERT_NE(type, nullptr);
    EXPECT_NE(type, other.GetLibraryPart("VIA"));
    EXPECT_TRUE(*type == *other.GetLibraryPart("VIA"));
    ASSERT_NE(Named("VIA1"), nullptr);
    EXPECT_EQ(Named("VIA1")->Pins().front()->HoleSize(), 12 * kMil);
}

TEST_F(ViaToolTest, ViasTakeTheFirstFreeNumber) {
    Drag(Mils(1500, 1500), Mils(1500, 1600));
    Drag(Mils(1700, 1500), Mils(1700, 1600));
    Part* first = Named("VIA1");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(Named("VIA2"), nullptr);
    {
        StFinalChange change;
        design->SelectPart(first);
        design->CutSelected(*view, false);
    }
    DoOp::FlushAll();
    ASSERT_EQ(Named("VIA1"), nullptr);
    Drag(Mils(1900, 1500), Mils(1900, 1600));
    ASSERT_NE(Named("VIA1"), nullptr);
    EXPECT_EQ(Named("VIA1")->Pins().front()->Position(), Mils(1900, 1600));
    EXPECT_NE(Named("VIA2"), nullptr);
    EXPECT_EQ(Named("VIA3"), nullptr);
}

TEST_F(ViaToolTest, TheViaJoinsTheCurrentNetHighlightedOrStaysUnconnected) {
    Drag(Mils(1500, 1500), Mils(1500, 1600));
    EXPECT_EQ(Named("VIA1")->Pins().front()->GetSignal(), nullptr);

    Signal* net = design->GetNamedSignal("N1");
    design->SetCurrentSignal(net);
    Drag(Mils(1700, 1500), Mils(1700, 1600));
    Pin* pin = Named("VIA2")->Pins().front();
    EXPECT_EQ(pin->GetSignal(), net);
    // Its own copper group is not the net's marked one: the pad shows as not yet connected.
    const PinPeg* pad = pin->AnyPeg();
    ASSERT_NE(pad, nullptr);
    EXPECT_NE(pad->Flags() & PinPeg::kNetUnconnectedFlag, 0);
    EXPECT_FALSE(pin->GetSignalWeb()->GetMark());
}

TEST_F(ViaToolTest, UndoTakesTheViaAndItsNetAwayAndRedoBringsBoth) {
    // The first via makes the type, which undo leaves in the library.
    Drag(Mils(100, 100), Mils(200, 100));
    DoOp::FlushAll();
    Signal* net = design->GetNamedSignal("N2");
    design->SetCurrentSignal(net);
    const std::string before = Written();
    const std::size_t pinsBefore = net->Pins().size();
    Drag(Mils(1500, 1500), Mils(1500, 1600));
    const std::string after = Written();
    ASSERT_NE(Named("VIA2"), nullptr);
    EXPECT_EQ(net->Pins().size(), pinsBefore + 1);
    EXPECT_EQ(UndoItemText(), UndoText(21));
    ChooseUndo();
    EXPECT_EQ(Named("VIA2"), nullptr);
    EXPECT_EQ(net->Pins().size(), pinsBefore);
    EXPECT_EQ(Written(), before);
    ChooseRedo();
    ASSERT_NE(Named("VIA2"), nullptr);
    EXPECT_EQ(Named("VIA2")->Pins().front()->GetSignal(), net);
    EXPECT_EQ(Written(), after);
}

TEST_F(ViaToolTest, ACancelledDragPlacesNothingAndLeavesNothing) {
    // The type made on first use stays; what the drag made must go.
    Drag(Mils(100, 100), Mils(200, 100));
    DoOp::FlushAll();
    const std::string before = Written();
    const Live live = Counts();
    PinPeg* nearest = design->NearestPinPeg(Mils(1500, 1700));
    CancelledDrag(Mils(1500, 1500), Mils(1500, 1700));
    EXPECT_EQ(Written(), before);
    EXPECT_EQ(Counts(), live);
    EXPECT_FALSE(DoOp::HasStuff());
    EXPECT_EQ(Named("VIA2"), nullptr);
    EXPECT_EQ(design->NearestPinPeg(Mils(1500, 1700)), nearest);
    // The name the cancelled via had is free again.
    Drag(Mils(1500, 1500), Mils(1500, 1700));
    EXPECT_NE(Named("VIA2"), nullptr);
}

TEST_F(ViaToolTest, AViaTypeWithoutAPinPlacesNothingAndLeaksNothing) {
    {
        CStringToken token("Type VIA { Pad A { Circle 30 } }");
        ++token;
        design->AddPartType(Part::NewPartTemplate(token, *design));
    }
    DoOp::FlushAll();
    const std::string before = Written();
    const Live live = Counts();
    Drag(Mils(1500, 1500), Mils(1500, 1700));
    EXPECT_EQ(Written(), before);
    EXPECT_EQ(Counts(), live);
    EXPECT_FALSE(DoOp::HasStuff());
}

// ---- The swap tool ----

class SwapToolTest : public ViaSwapTest {
protected:
    void SetUp() override {
        ViaSwapTest::SetUp();
        OpenBoard();
        Choose(kSwapButton);
    }
    // The nets of R1-1, R1-2, R2-1 and R2-2.
    std::string PinNets() {
        return NetOf("R1", 1) + " " + NetOf("R1", 2) + " " + NetOf("R2", 1) + " " + NetOf("R2", 2);
    }
};

TEST_F(SwapToolTest, ADragFromOnePadToAnotherExchangesTheirNetsAsOneAction) {
    const std::string before = Written();
    ASSERT_EQ(PinNets(), "N1 N2 N1 N2");
    Drag(At("R1", 1), At("R2", 2));
    EXPECT_EQ(PinNets(), "N2 N2 N1 N1");
    const std::string after = Written();
    EXPECT_EQ(UndoItemText(), UndoText(24));
    ChooseUndo();
    EXPECT_EQ(PinNets(), "N1 N2 N1 N2");
    EXPECT_EQ(Written(), before);
    ChooseRedo();
    EXPECT_EQ(PinNets(), "N2 N2 N1 N1");
    EXPECT_EQ(Written(), after);
}

// The pins' rats pads change places with their nets, lines and all.
TEST_F(SwapToolTest, StandingRatsLinesFollowTheExchangedNetsAndComeBackOnUndo) {
    design->ConstructRatsNest();
    // Each rats line of the four pins, as "pin-pin" of its two ends' pins, with whether both
    // ends are on one net.
    auto ratsLines = [&] {
        std::set<std::string> lines;
        bool sameNets = true;
        for (const char* part : {"R1", "R2"}) {
            for (int number : {1, 2}) {
                const PinPeg* rats = PinOf(part, number).RatsPeg();
                for (int slot = 0; rats != nullptr && slot < 3; ++slot) {
                    const Trace* line = rats->TraceN(slot);
                    if (line == nullptr) {
                        continue;
                    }
                    const Pin* a = line->Peg1()->MyPin();
                    const Pin* b = line->Peg2()->MyPin();
                    sameNets = sameNets && a->GetSignal() == b->GetSignal();
                    std::string one = std::string(a->MyPart()->Name()) + "-" + a->Name();
                    std::string two = std::string(b->MyPart()->Name()) + "-" + b->Name();
                    lines.insert(one < two ? one + " " + two : two + " " + one);
                }
            }
        }
        return std::make_pair(lines, sameNets);
    };
    ASSERT_EQ(ratsLines().first, (std::set<std::string>{"R1-1 R2-1", "R1-2 R2-2"}));
    Drag(At("R1", 1), At("R2", 2));
    ASSERT_EQ(PinNets(), "N2 N2 N1 N1");
    EXPECT_EQ(ratsLines().first, (std::set<std::string>{"R1-1 R1-2", "R2-1 R2-2"}));
    EXPECT_TRUE(ratsLines().second);
    ChooseUndo();
    EXPECT_EQ(PinNets(), "N1 N2 N1 N2");
    EXPECT_EQ(ratsLines().first, (std::set<std::string>{"R1-1 R2-1", "R1-2 R2-2"}));
    EXPECT_TRUE(ratsLines().second);
}

TEST_F(SwapToolTest, AReleaseBesideAPadSwapsWithThatPad) {
    // 150 mils above R2-2's centre: far outside the 10 pixels a press may miss a pad by.
    const Peg beside = Mils(2040, 1150);
    ASSERT_FALSE(view->CloseEnough(At("R2", 2), beside, 10));
    Drag(At("R1", 1), beside);
    EXPECT_EQ(PinNets(), "N2 N2 N1 N1");
}

TEST_F(SwapToolTest, DragsThatMeetNoSecondPadFileNothing) {
    struct Case {
        const char* name;
        Peg from;
        Peg to;
        int layer;
    };
    const Case cases[] = {
        {"released on the start pad", At("R1", 1), At("R1", 1), 0},
        {"released back beside the start pad", At("R1", 1), Mils(960, 1100), 0},
        {"pressed away from every pad", Mils(1500, 1500), At("R2", 2), 0},
        {"pads of another layer than the current one", At("R1", 1), At("R2", 2), 1},
    };
    const std::string before = Written();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        design->SetCurrentLayer(c.layer);
        Drag(c.from, c.to);
        EXPECT_EQ(Written(), before);
        EXPECT_FALSE(DoOp::HasStuff());
        EXPECT_EQ(PinNets(), "N1 N2 N1 N2");
    }
}

TEST_F(SwapToolTest, ACancelledDragSwapsNothing) {
    const std::string before = Written();
    CancelledDrag(At("R1", 1), At("R2", 2));
    EXPECT_EQ(Written(), before);
    EXPECT_FALSE(DoOp::HasStuff());
    EXPECT_EQ(PinNets(), "N1 N2 N1 N2");
}

TEST_F(SwapToolTest, TheHoverTextShowsThePadUnderTheMouse) {
    Tools* tool = palette->ToolAt(kSwapButton);
    ASSERT_NE(tool, nullptr);
    tool->Move(*view, At("R2", 2));
    EXPECT_EQ(Message(), "R2-2  N2");
    tool->Move(*view, At("R1", 1));
    EXPECT_EQ(Message(), "R1-1  N1");
    // The second layer has no pads.
    design->SetCurrentLayer(1);
    tool->Move(*view, At("R2", 2));
    EXPECT_EQ(Message(), "");
}

} // namespace
