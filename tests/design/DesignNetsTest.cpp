// Tests of the design's nets: adding them, finding them by name, free generated names, and
// stepping through the nets that are not all connected.
#include "support/OpenedDesign.h"
#include "support/OwningBoard.h"
#include "support/PartTextSupport.h"
#include "support/PlacedHandles.h"

#include "design/Design.h"
#include "parts/Part.h"
#include "parts/Pin.h"
#include "parts/PinPlaces.h"
#include "parts/Signal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace {

class DesignNetsTest : public parttext::PartTextTest {};

TEST_F(DesignNetsTest, AddedNetsAreOwnedListedAndFoundByName) {
    Design design;
    auto* gnd = new Signal("GND");
    auto* vcc = new Signal("VCC");
    design.AddSignal(nullptr);
    design.AddSignal(gnd);
    design.AddSignal(vcc);
    design.AddSignal(gnd);
    ASSERT_EQ(design.Signals().size(), 2u);
    EXPECT_EQ(design.Signals().front().get(), gnd);
    EXPECT_EQ(design.GetNamedSignal("VCC"), vcc);
    EXPECT_EQ(design.GetNamedSignal("vcc"), nullptr);
    EXPECT_EQ(design.GetNamedSignal(""), nullptr);
}

TEST_F(DesignNetsTest, ANetTakenOutIsNoLongerHeldAndMayBeAddedAgain) {
    Design design;
    Design other;
    auto* gnd = new Signal("GND");
    auto* vcc = new Signal("VCC");
    design.AddSignal(gnd);
    design.AddSignal(vcc);
    EXPECT_EQ(other.TakeOutSignal(*gnd), nullptr) << "a design gave out a net it does not hold";
    EXPECT_EQ(design.GetNamedSignal("GND"), gnd);

    std::unique_ptr<Signal> taken = design.TakeOutSignal(*gnd);
    ASSERT_EQ(taken.get(), gnd);
    EXPECT_EQ(design.GetNamedSignal("GND"), nullptr);
    EXPECT_EQ(design.TakeOutSignal(*gnd), nullptr) << "taken out twice";
    ASSERT_EQ(design.Signals().size(), 1u);

    other.AddSignal(taken.release());
    EXPECT_EQ(other.GetNamedSignal("GND"), gnd);
    ASSERT_EQ(other.Signals().size(), 1u);
    std::unique_ptr<Signal> back = other.TakeOutSignal(*gnd);
    design.AddSignal(back.release());
    ASSERT_EQ(design.Signals().size(), 2u);
    EXPECT_EQ(design.Signals().back().get(), gnd) << "a net added again goes to the end";
    EXPECT_EQ(design.GetNamedSignal("GND"), gnd);
    EXPECT_EQ(design.GetNamedSignal("VCC"), vcc);
}

TEST_F(DesignNetsTest, AGeneratedNameTakesTheFirstFreeNumber) {
    struct Case {
        const char* name;
        std::vector<std::string> existing;
        const char* expected;
    };
    const Case cases[] = {
        {"no nets", {}, "**Signal 1**"},
        {"a gap", {"**Signal 1**", "**Signal 3**"}, "**Signal 2**"},
        {"a run", {"**Signal 2**", "**Signal 1**"}, "**Signal 3**"},
        {"names that only look alike", {"Signal 1", "**signal 1**"}, "**Signal 1**"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Design design;
        for (const std::string& name : c.existing) {
            design.AddSignal(new Signal(name));
        }
        auto* fresh = new Signal("**Signal**");
        design.MakeUniqueSignalName(*fresh);
        EXPECT_EQ(fresh->Name(), c.expected);
        design.AddSignal(fresh);
        EXPECT_EQ(design.GetNamedSignal(c.expected), fresh);
    }
}

TEST_F(DesignNetsTest, PinPlacesFollowThePlacedThenTheDeferredPartsAndEachPartsPins) {
    // U2 is placed before U1; G1 is a group with a pin of its own and a sub-part; D1 waits to be
    // placed (no location) though it comes first in the text.
    designtest::OpenedDesign board(
        "Setup { Layers 2 }\n"
        "Type TWO { Pad A { Circle 50 } Pin 1 { A A A 0 0 20 P } Pin 2 { A A A 100 0 20 P } }\n"
        "Part TWO { Name D1 }\n"
        "Part TWO { Name U2 Loc { 1000 1000 } }\n"
        "Part TWO { Name U1 Loc { 2000 1000 } }\n"
        "Part void { Name G1 Loc { 0 0 } SubPart TWO { Name S Loc { 500 2000 } }\n"
        "  Pad A { Circle 50 } Pin 9 { A A A 300 2000 20 P } }\n");
    std::list<Pin*> pins;
    const std::list<PartPtr> placed = testsupport::PlacedHandles(board.design);
    for (const std::list<PartPtr>* parts : {&board.design.DeferredParts(), &placed}) {
        for (const PartPtr& held : *parts) {
            held->GatherPins(pins);
        }
    }
    pins.reverse();
    std::vector<std::string> names;
    for (const Pin* pin : board.design.PinPlaceOrder().InPlaceOrder(pins)) {
        names.push_back(pin->CompleteName());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"U2-1", "U2-2", "U1-1", "U1-2", "G1-9", "G1-1",
                                               "G1-2", "D1-1", "D1-2"}));
}

// Nets in list order: A and C have pins on copper groups apart (not all connected), B has one pin
// and D none (both all connected).
struct SteppingBoard {
    SteppingBoard() {
        Part* first = board.Add("Name U1 Loc { 0 0 Front 0 }");
        Part* second = board.Add("Name U2 Loc { 1000 0 Front 0 }");
        Part* third = board.Add("Name U3 Loc { 2000 0 Front 0 }");
        Signal* nets[] = {&board.AddNet("A"), &board.AddNet("B"), &board.AddNet("C"),
                          &board.AddNet("D")};
        a = nets[0];
        b = nets[1];
        c = nets[2];
        d = nets[3];
        first->Pins().front()->SetNewSignal(a);
        second->Pins().front()->SetNewSignal(a);
        first->Pins().back()->SetNewSignal(b);
        third->Pins().front()->SetNewSignal(c);
        third->Pins().back()->SetNewSignal(c);
    }

    designtest::OwningBoard board;
    Signal* a = nullptr;
    Signal* b = nullptr;
    Signal* c = nullptr;
    Signal* d = nullptr;
};

TEST_F(DesignNetsTest, SteppingFindsTheNeighbouringNetNotAllConnectedWithoutWrapping) {
    SteppingBoard nets;
    ASSERT_FALSE(nets.a->AllConnected());
    ASSERT_TRUE(nets.b->AllConnected());
    ASSERT_FALSE(nets.c->AllConnected());
    ASSERT_TRUE(nets.d->AllConnected());
    Signal stranger("E");
    struct Case {
        const char* name;
        Signal* current;
        Signal* next;
        Signal* previous;
    };
    const Case cases[] = {
        {"no current net: from either end", nullptr, nets.a, nets.c},
        {"the first net", nets.a, nets.c, nullptr},
        {"an all-connected net between", nets.b, nets.c, nets.a},
        {"the last unconnected net", nets.c, nullptr, nets.a},
        {"the last net, connected", nets.d, nullptr, nets.c},
        {"a net of no design", &stranger, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nets.board.design.SetCurrentSignal(c.current);
        EXPECT_EQ(nets.board.design.GetNextSignal(), c.next);
        EXPECT_EQ(nets.board.design.GetPreviousSignal(), c.previous);
        EXPECT_EQ(nets.board.design.GetCurrentSignal(), c.current);
    }
    nets.board.design.SetCurrentSignal(nullptr);
}

TEST_F(DesignNetsTest, SteppingOverNetsThatAreAllConnectedFindsNothing) {
    designtest::OwningBoard board;
    EXPECT_EQ(board.design.GetNextSignal(), nullptr) << "no nets";
    EXPECT_EQ(board.design.GetPreviousSignal(), nullptr) << "no nets";
    Part* part = board.Add("Name U1");
    Signal& single = board.AddNet("ONE");
    part->Pins().front()->SetNewSignal(&single);
    Signal& empty = board.AddNet("NONE");
    for (Signal* current : {static_cast<Signal*>(nullptr), &single, &empty}) {
        SCOPED_TRACE(current != nullptr ? current->Name() : "no current net");
        board.design.SetCurrentSignal(current);
        EXPECT_EQ(board.design.GetNextSignal(), nullptr);
        EXPECT_EQ(board.design.GetPreviousSignal(), nullptr);
    }
}

TEST_F(DesignNetsTest, ANetOfTheDesignGivenAFreeNameIsFoundByIt) {
    Design design;
    auto* net = new Signal("**Signal 1**");
    design.AddSignal(net);
    auto* renamed = new Signal("OLD");
    design.AddSignal(renamed);
    design.MakeUniqueSignalName(*renamed);
    EXPECT_EQ(renamed->Name(), "**Signal 2**");
    EXPECT_EQ(design.GetNamedSignal("**Signal 2**"), renamed);
    EXPECT_EQ(design.GetNamedSignal("OLD"), nullptr);
    EXPECT_EQ(design.GetNamedSignal("**Signal 1**"), net);
}

} // namespace
