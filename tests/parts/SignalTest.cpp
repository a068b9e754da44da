// Tests of nets: membership and the explicit pins, web marks and connectivity through planes, the
// nearest peg, the rats nest (against a plain all-pairs builder on random nets), and the
// IPC-D-356 records.
#include "parts/Signal.h"

#include "support/NetFixture.h"
#include "support/RecordingWriters.h"
#include "support/ViewTestSupport.h"

#include "design/CopperRecords.h"
#include "design/DoOp.h"
#include "geometry/ConnectivityOps.h"
#include "geometry/LayerPeg.h"
#include "geometry/LayerReference.h"
#include "geometry/SaveStream.h"
#include "geometry/SuperWeb.h"
#include "geometry/Trace.h"
#include "parts/Part.h"
#include "parts/Pin.h"
#include "parts/PinPeg.h"
#include "parts/PinPlaces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <list>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using nettest::kMil;
using nettest::NetBoard;

class SignalTest : public pintest::PinTest {};

// A part the pins of a test belong to (new parts start deferred); deleted with the test, before
// its pins. It holds no pins of its own.
struct TestPart {
    explicit TestPart(const char* name) { part->Rename(name); }
    ~TestPart() { part->Destroy(); }
    TestPart(const TestPart&) = delete;
    TestPart& operator=(const TestPart&) = delete;

    Part* part = new Part;
};

// ---- Membership ----

TEST_F(SignalTest, RenameAndIndexAreTheNetsOwn) {
    Signal net("GND");
    net.Rename("VCC");
    EXPECT_EQ(net.Name(), "VCC");
    net.SetIndex(12);
    EXPECT_EQ(net.Index(), 12);
}

TEST_F(SignalTest, APinLeavesTheExplicitPinsWhenRemovedOrDeleted) {
    viewtest::TestView view;
    NetBoard board;
    Signal& net = board.AddNet("N");
    Pin& kept = board.AddPin(0, 0);
    Pin& removed = board.AddPin(100, 0);
    kept.SetSignal(&net, view);
    removed.SetSignal(&net, view);
    ASSERT_TRUE(net.IsExplicitPin(removed));

    net.RemovePin(removed);
    EXPECT_FALSE(net.IsExplicitPin(removed));
    EXPECT_EQ(net.Pins(), std::list<Pin*>{&kept});

    // Deleted while in the net: the net forgets it, so no pin made later at its address passes
    // for an explicit pin.
    const Pin* address = &kept;
    board.pins.erase(board.pins.begin());
    EXPECT_TRUE(net.Pins().empty());
    EXPECT_FALSE(net.IsExplicitPin(*address));
}

TEST_F(SignalTest, RemoveSignalOfAnIsolatedPinTakesItOffTheNetsList) {
    NetBoard board;
    Signal& net = board.AddNet("N");
    Pin& pin = board.AddPin(0, 0);
    pin.SetNewSignal(&net);
    pin.RemoveSignal();
    EXPECT_TRUE(net.Pins().empty());
    EXPECT_TRUE(net.Webs().empty());
}

TEST_F(SignalTest, ANetGoingFirstLeavesItsPinsPointingNowhere) {
    NetBoard board;
    Pin& pin = board.AddPin(0, 0);
    {
        Signal net("N");
        pin.SetNewSignal(&net);
    }
    EXPECT_EQ(pin.GetSignal(), nullptr);
}

TEST_F(SignalTest, RemoveExtraneousPinsLetsGoOfPinsNotAssignedUndoably) {
    viewtest::TestView view;
    NetBoard board;
    view.SetDesign(board.design());
    Signal& net = board.AddNet("N");
    Pin& assigned = board.AddPin(0, 0);
    Pin& extra = board.AddPin(100, 0);
    assigned.SetSignal(&net, view);
    // Joined without being assigned.
    extra.SetNewSignal(&net);
    ASSERT_FALSE(net.IsExplicitPin(extra));

    DoOp::FlushAll();
    net.RemoveExtraneousPins(view);
    EXPECT_EQ(net.Pins(), std::list<Pin*>{&assigned});
    EXPECT_EQ(net.Webs().size(), 1U);
    EXPECT_EQ(extra.GetSignal(), nullptr);
    DoOp::UndoAll();
    EXPECT_EQ(extra.GetSignal(), &net);
    EXPECT_EQ(net.Webs().size(), 2U);
    DoOp::RedoAll();
    EXPECT_EQ(extra.GetSignal(), nullptr);
    DoOp::FlushAll();
    // The extracted group is the pin's alone now; it goes with its pin's removal.
    extra.RemoveSignal();
}

TEST_F(SignalTest, ShowNetHighlightsThePinsOfPartsOnTheBoardOnly) {
    viewtest::TestView view;
    NetBoard board;
    Signal& net = board.AddNet("N");
    TestPart placed("R1");
    placed.part->SetDeferred(false);
    TestPart deferred("R2");
    Pin& shown = board.AddPin(0, 0);
    Pin& hidden = board.AddPin(300, 0);
    Pin& partless = board.AddPin(600, 0);
    shown.SetPartLink(placed.part);
    hidden.SetPartLink(deferred.part);
    for (Pin* pin : {&shown, &hidden, &partless}) {
        pin->SetNewSignal(&net);
    }
    const auto flags = [](const Pin& pin) { return pin.PegOnLayerNumber(0)->Flags(); };
    shown.GetSignalWeb()->SetMark(true);
    net.ShowNet(view);
    EXPECT_EQ(flags(shown), PinPeg::kNetConnectedFlag);
    EXPECT_EQ(flags(hidden), 0);
    EXPECT_EQ(flags(partless), 0);
    net.EraseNet();
    EXPECT_EQ(flags(shown), 0);
    net.UnmarkWebs();
}

// ---- Marks and connectivity ----

// Three pins joined in a row on the front layer, in one net: one copper group of three pins.
void Chain(NetBoard& board, Signal& net, int32_t yMils, std::vector<Pin*>& pins) {
    for (int index = 0; index < 3; ++index) {
        Pin& pin = board.AddPin(index * 100, yMils);
        pin.SetNewSignal(&net);
        if (index > 0) {
            ASSERT_NE(NetBoard::Join(*pins.back(), pin), nullptr);
        }
        pins.push_back(&pin);
    }
}

TEST_F(SignalTest, MarkMostPopulousKeepsTheFirstOfEqualWebs) {
    NetBoard board;
    Signal& net = board.AddNet("N");
    std::vector<Pin*> first;
    std::vector<Pin*> second;
    Chain(board, net, 0, first);
    Chain(board, net, 500, second);
    ASSERT_EQ(net.Webs().size(), 2U);
    net.MarkMostPopulous();
    EXPECT_TRUE(first[0]->GetSignalWeb()->GetMark());
    EXPECT_FALSE(second[0]->GetSignalWeb()->GetMark());

    // A fourth pin makes the second web the most populous.
    net.UnmarkWebs();
    Pin& fourth = board.AddPin(300, 500);
    fourth.SetNewSignal(&net);
    ASSERT_NE(NetBoard::Join(*second.back(), fourth), nullptr);
    net.MarkMostPopulous();
    EXPECT_FALSE(first[0]->GetSignalWeb()->GetMark());
    EXPECT_TRUE(second[0]->GetSignalWeb()->GetMark());
    net.UnmarkWebs();
}

// Ties a pin's pad on copper layer n to that layer's plane.
void Tie(Pin& pin, int layer) {
    pin.PegOnLayerNumber(layer)->SetSurround(0x100);
}

TEST_F(SignalTest, AllConnectedCountsJoinsThroughPlanes) {
    struct Case {
        const char* name;
        int firstPlane; // the layer the first pin is tied on; -1 for none
        int secondPlane;
        bool connected;
    };
    const Case cases[] = {
        {"tied to one plane", 1, 1, true},
        {"tied to different planes", 1, 2, false},
        {"only one tied", 1, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NetBoard board;
        Signal& net = board.AddNet("N");
        Pin& first = board.AddPin(0, 0);
        Pin& second = board.AddPin(500, 0);
        first.SetNewSignal(&net);
        second.SetNewSignal(&net);
        if (c.firstPlane >= 0) {
            Tie(first, c.firstPlane);
        }
        if (c.secondPlane >= 0) {
            Tie(second, c.secondPlane);
        }
        EXPECT_EQ(net.AllConnected(), c.connected);
        // Marks are cleared after the query.
        EXPECT_FALSE(first.GetSignalWeb()->GetMark());
        EXPECT_FALSE(second.GetSignalWeb()->GetMark());
    }

    // One web, and no web at all, are one whole.
    NetBoard board;
    Signal& net = board.AddNet("N");
    EXPECT_TRUE(net.AllConnected());
    board.AddPin(0, 0).SetNewSignal(&net);
    EXPECT_TRUE(net.AllConnected());
}

TEST_F(SignalTest, MarksSpreadThroughAPlaneLearntAfterTheWebWasPassed) {
    // Pins in list order X, S, Y. S is marked and tied on the back layer 3; X is tied on 3 and on
    // the front layer 0; Y on 0 only. The second pass marks X through layer 3 after passing X's
    // front pad, so layer 0 is learnt only by a third pass, which a pass without a new plane must
    // not prevent.
    NetBoard board;
    Signal& net = board.AddNet("N");
    Pin& x = board.AddPin(0, 0);
    Pin& s = board.AddPin(300, 0);
    Pin& y = board.AddPin(600, 0);
    for (Pin* pin : {&x, &s, &y}) {
        pin->SetNewSignal(&net);
    }
    Tie(x, 0);
    Tie(x, 3);
    Tie(s, 3);
    Tie(y, 0);
    s.GetSignalWeb()->SetMark(true);
    net.MarkConnectedWebs();
    EXPECT_TRUE(x.GetSignalWeb()->GetMark());
    EXPECT_TRUE(y.GetSignalWeb()->GetMark());
    EXPECT_TRUE(net.AllMarked());
    net.UnmarkWebs();
}

TEST_F(SignalTest, NearestPegOnALayerIsTheNetsPegOnThatLayer) {
    NetBoard board;
    Signal& net = board.AddNet("N");
    Pin& left = board.AddPin(-100, 0);
    Pin& right = board.AddPin(100, 0);
    Pin& far = board.AddPin(0, 300, "0 0 A");
    left.SetNewSignal(&net);
    right.SetNewSignal(&net);
    far.SetNewSignal(&net);
    const LayerReference front = left.PegOnLayerNumber(0)->MyLayerReference();
    const LayerReference back = left.PegOnLayerNumber(3)->MyLayerReference();
    EXPECT_EQ(net.NearestPeg(front, Peg(0, 0)), left.PegOnLayerNumber(0));
    EXPECT_EQ(net.NearestPeg(front, Peg(10 * kMil, 0)), right.PegOnLayerNumber(0));
    // The far pin has no front pad; on the back it is the nearest to a point beside it.
    EXPECT_EQ(net.NearestPeg(front, Peg(0, 290 * kMil)), left.PegOnLayerNumber(0));
    EXPECT_EQ(net.NearestPeg(back, Peg(0, 290 * kMil)), far.PegOnLayerNumber(3));

    Signal empty("E");
    EXPECT_EQ(empty.NearestPeg(front, Peg(0, 0)), nullptr);
}

TEST_F(SignalTest, NearestPegOnALayerBreaksTiesByPositionWhateverTheOrderOfThePins) {
    // Mils; pins of the net unless marked otherwise. A strip is 400 mils wide.
    struct Spot {
        int32_t x;
        int32_t y;
        bool onNet;
    };
    const std::vector<Spot> spots = {
        {100, 0, true},       {-100, 0, true},      {1000, 100, true},
        {1000, -100, true},   {1100, 0, true},      {5000, -3000, true},
        {4100, -3000, false}, {4000, -2990, false}, {-900, 0, false},
    };
    struct Case {
        const char* name;
        Peg point;
        Peg expected;
    };
    const std::vector<Case> cases = {
        {"equally near across X: the lower X", Peg(0, 0), Peg(-100 * kMil, 0)},
        {"equally near at one X: the lower Y", Peg(1000 * kMil, 0), Peg(1000 * kMil, -100 * kMil)},
        {"several strips away, past nearer pegs of another net", Peg(4000 * kMil, -3000 * kMil),
         Peg(5000 * kMil, -3000 * kMil)},
        {"far off the board", Peg(-2000000000, -2000000000), Peg(-100 * kMil, 0)},
        {"exactly on a peg", Peg(1100 * kMil, 0), Peg(1100 * kMil, 0)},
    };
    for (const bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "pins made in reverse order" : "pins made in order");
        NetBoard board;
        Signal& net = board.AddNet("N");
        Signal& other = board.AddNet("O");
        std::vector<Spot> order = spots;
        if (reversed) {
            std::reverse(order.begin(), order.end());
        }
        for (const Spot& spot : order) {
            board.AddPin(spot.x, spot.y).SetNewSignal(spot.onNet ? &net : &other);
        }
        const LayerReference front = board.pins.front()->PegOnLayerNumber(0)->MyLayerReference();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const LayerPeg* nearest = net.NearestPeg(front, c.point);
            ASSERT_NE(nearest, nullptr);
            EXPECT_EQ(nearest->Pos(), c.expected);
            EXPECT_EQ(nearest->GetSignal(), &net);
        }
    }
}

// ---- The rats nest ----

// The rats nest as plainly described: the joined pins gathered afresh from the start pin's
// group by the plane walk, then every pair of a joined and an outside pin compared.
void ReferenceRatsNest(Signal& net) {
    std::vector<Pin*> members;
    for (Pin* pin : net.Pins()) {
        if (!pin->IsDeferred() && std::find(members.begin(), members.end(), pin) == members.end()) {
            members.push_back(pin);
        }
    }
    if (members.empty()) {
        return;
    }
    double sumX = 0;
    double sumY = 0;
    for (const Pin* pin : members) {
        sumX += pin->X();
        sumY += pin->Y();
    }
    const auto count = static_cast<double>(members.size());
    const Peg centre(static_cast<int32_t>(std::lrint(sumX / count)),
                     static_cast<int32_t>(std::lrint(sumY / count)));
    Pin* start = members.front();
    for (Pin* pin : members) {
        if (pin->DistanceTo(centre) < start->DistanceTo(centre)) {
            start = pin;
        }
    }
    const auto free = [](const Pin* pin) {
        return pin->RatsPeg() != nullptr && !pin->RatsPeg()->full();
    };
    for (std::size_t step = 0; step <= members.size(); ++step) {
        std::set<Pin*> connected;
        OpGatherConnectedPins gather(connected, start->GetSignalWeb());
        do {
            gather.SetNewPlane(false);
            gather.SetNewWeb(false);
            for (Pin* pin : members) {
                pin->ForAllPegs(gather);
            }
        } while (gather.NewPlane() || gather.NewWeb());
        std::vector<Pin*> inside;
        std::vector<Pin*> outside;
        for (Pin* pin : members) {
            (connected.contains(pin) ? inside : outside).push_back(pin);
        }
        if (outside.empty()) {
            return;
        }
        Pin* bestA = nullptr;
        Pin* bestB = nullptr;
        double best = 0;
        for (Pin* a : inside) {
            for (Pin* b : outside) {
                if (free(a) && free(b) && (bestA == nullptr || a->DistanceTo(*b) < best)) {
                    bestA = a;
                    bestB = b;
                    best = a->DistanceTo(*b);
                }
            }
        }
        if (bestA == nullptr || bestA->RatsPeg()->JoinPeg(bestB->RatsPeg()) == nullptr) {
            return;
        }
    }
    ADD_FAILURE() << "the reference nest did not end";
}

TEST_F(SignalTest, ThreePinsInARowAreJoinedFromTheMiddle) {
    NetBoard board;
    Signal& net = board.AddNet("N");
    for (const int x : {0, 100, 200}) {
        board.AddPin(x, 0).SetNewSignal(&net);
    }
    EXPECT_FALSE(net.HasRatsConnection());
    net.ConstructRatsNest();
    EXPECT_TRUE(net.HasRatsConnection());
    EXPECT_EQ(board.RatsLines(), (std::vector<std::pair<int, int>>{{1, 0}, {1, 2}}));
    EXPECT_EQ(net.Webs().size(), 1U);
    EXPECT_TRUE(net.AllConnected());

    // Removing the nest gives the net its three groups back.
    net.DestroyRatsNest();
    EXPECT_FALSE(net.HasRatsConnection());
    EXPECT_TRUE(board.RatsLines().empty());
    EXPECT_EQ(net.Webs().size(), 3U);
    EXPECT_FALSE(net.AllConnected());
}

TEST_F(SignalTest, OfTwoPinsEquallyNearTheCentreTheEarlierStarts) {
    // The start pin is the first end of the line it draws.
    struct Case {
        const char* name;
        bool leftFirst;
        std::pair<int, int> line;
    };
    const Case cases[] = {{"left listed first", true, {0, 1}},
                          {"right listed first", false, {1, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NetBoard board;
        Signal& net = board.AddNet("N");
        Pin& left = board.AddPin(0, 0);
        Pin& right = board.AddPin(200, 0);
        for (Pin* pin :
             c.leftFirst ? std::vector<Pin*>{&left, &right} : std::vector<Pin*>{&right, &left}) {
            pin->SetNewSignal(&net);
        }
        net.ConstructRatsNest();
        EXPECT_EQ(board.RatsLines(), (std::vector<std::pair<int, int>>{c.line}));
    }
}

TEST_F(SignalTest, ACopperGroupIsJoinedOnceAndAPlaneJoinsWithoutALine) {
    NetBoard board;
    Signal& net = board.AddNet("N");
    Pin& a = board.AddPin(0, 0);
    Pin& b = board.AddPin(100, 0);
    Pin& c = board.AddPin(1000, 0);
    Pin& d = board.AddPin(1100, 0);
    Pin& e = board.AddPin(5000, 0);
    for (Pin* pin : {&a, &b, &c, &d, &e}) {
        pin->SetNewSignal(&net);
    }
    ASSERT_NE(NetBoard::Join(a, b), nullptr);
    ASSERT_NE(NetBoard::Join(c, d), nullptr);
    // e reaches the group of a and b through a plane.
    Tie(a, 2);
    Tie(e, 2);
    net.ConstructRatsNest();
    // The centre is at x = 1440: d starts; its group joins a and b's by the nearest pair (b, c),
    // and e needs no line.
    EXPECT_EQ(board.RatsLines(), (std::vector<std::pair<int, int>>{{2, 1}}));
    EXPECT_TRUE(net.AllConnected());
}

TEST_F(SignalTest, APinWhoseRatsPadFillsUpLeavesTheRestToOthers) {
    // A pin at the centre with six around it, each nearer the centre than its neighbours: the
    // centre takes three lines, the other three go to the nearest pins joined meanwhile.
    NetBoard board;
    Signal& net = board.AddNet("N");
    board.AddPin(0, 0).SetNewSignal(&net);
    const int32_t ring[6][2] = {{100, 0}, {50, 87}, {-50, 87}, {-100, 0}, {-50, -87}, {50, -87}};
    for (const auto& at : ring) {
        board.AddPin(at[0], at[1]).SetNewSignal(&net);
    }
    net.ConstructRatsNest();
    const auto lines = board.RatsLines();
    EXPECT_EQ(lines.size(), 6U);
    EXPECT_EQ(board.pins[0]->RatsPeg()->TraceCount(), 3);
    EXPECT_EQ(net.Webs().size(), 1U);
    for (const auto& pin : board.pins) {
        EXPECT_TRUE(pin->HasRatsConnection());
    }
}

TEST_F(SignalTest, ANestAndItsRemovalLeaveTheRecordsOfTheActionWhole) {
    // Records filed before the nest is built are undone and redone after it is removed; the debug
    // check would stop the test had a record named a rats line.
    viewtest::TestView view;
    NetBoard board;
    view.SetDesign(board.design());
    Signal& net = board.AddNet("N");
    Pin& a = board.AddPin(0, 0);
    Pin& b = board.AddPin(100, 0);
    Pin& c = board.AddPin(200, 0);
    for (Pin* pin : {&a, &b, &c}) {
        pin->SetNewSignal(&net);
    }
    DoOp::FlushAll();
    ASSERT_NE(OpJoinPegs::Do(a.PegOnLayerNumber(0), b.PegOnLayerNumber(0)), nullptr);
    net.ConstructRatsNest();
    EXPECT_EQ(board.RatsLines().size(), 1U);
    net.DestroyRatsNest();
    DoOp::UndoAll();
    EXPECT_EQ(net.Webs().size(), 3U);
    DoOp::RedoAll();
    EXPECT_EQ(net.Webs().size(), 2U);
    net.ConstructRatsNest();
    net.DestroyRatsNest();
    DoOp::UndoAll();
    DoOp::FlushAll();
    EXPECT_EQ(net.Webs().size(), 3U);
}

// A random net: pins on a coarse grid (so that many distances tie), some joined by copper on the
// front layer, some tied to the planes of the inner layers, some rats lines already drawn.
void BuildRandomNet(NetBoard& board, Signal& net, unsigned seed) {
    std::mt19937 random(seed);
    const int pins = std::uniform_int_distribution<int>(1, 14)(random);
    // Some nets crowd their pins on a small grid, where pads fill up and distances tie often.
    std::uniform_int_distribution<int> grid(0, 1 + static_cast<int>(seed % 4));
    for (int index = 0; index < pins; ++index) {
        board.AddPin(grid(random) * 100, grid(random) * 100).SetNewSignal(&net);
    }
    std::uniform_int_distribution<int> pick(0, pins - 1);
    std::uniform_int_distribution<int> percent(0, 99);
    for (int join = 0; join < pins / 2; ++join) {
        NetBoard::Join(*board.pins[static_cast<std::size_t>(pick(random))],
                       *board.pins[static_cast<std::size_t>(pick(random))]);
    }
    for (const auto& pin : board.pins) {
        if (percent(random) < 25) {
            Tie(*pin, 1 + percent(random) % 2);
        }
        if (percent(random) < 10) {
            pin->RatsPeg()->JoinPeg(board.pins[static_cast<std::size_t>(pick(random))]->RatsPeg());
        }
    }
}

TEST_F(SignalTest, TheNestIsThatOfTheAllPairsBuilderOnRandomNets) {
    for (unsigned seed = 1; seed <= 1000; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        NetBoard built;
        NetBoard reference;
        Signal& builtNet = built.AddNet("N");
        Signal& referenceNet = reference.AddNet("N");
        BuildRandomNet(built, builtNet, seed);
        BuildRandomNet(reference, referenceNet, seed);
        const auto before = built.RatsLines();
        ASSERT_EQ(before, reference.RatsLines());

        builtNet.ConstructRatsNest();
        ReferenceRatsNest(referenceNet);
        const auto lines = built.RatsLines();
        ASSERT_EQ(lines, reference.RatsLines());
        EXPECT_EQ(builtNet.Webs().size(), referenceNet.Webs().size());

        // The same nest every time.
        builtNet.DestroyRatsNest();
        builtNet.ConstructRatsNest();
        if (before.empty()) {
            EXPECT_EQ(built.RatsLines(), lines);
        }
    }
}

TEST_F(SignalTest, PinsOfDeferredPartsGetNoRatsLine) {
    NetBoard board;
    Signal& net = board.AddNet("N");
    TestPart deferred("U1");
    ASSERT_TRUE(deferred.part->IsDeferred());
    for (const int x : {0, 100, 200}) {
        Pin& pin = board.AddPin(x, 0);
        pin.SetPartLink(deferred.part);
        pin.SetNewSignal(&net);
    }
    net.ConstructRatsNest();
    EXPECT_FALSE(net.HasRatsConnection());

    // With one pin on the board there is nothing to join either.
    board.AddPin(300, 0).SetNewSignal(&net);
    net.ConstructRatsNest();
    EXPECT_FALSE(net.HasRatsConnection());
    for (const auto& pin : board.pins) {
        pin->SetPartLink(nullptr);
    }
}

TEST_F(SignalTest, TheNestStopsWhenNoJoinedPinHasAFreeRatsSlot) {
    // The first pin's rats pad is full with lines to three pins of a deferred part; the other two
    // pins stay without a line rather than the build going round for ever.
    NetBoard board;
    Signal& net = board.AddNet("N");
    TestPart deferred("U1");
    Pin& full = board.AddPin(0, 0);
    full.SetNewSignal(&net);
    for (const int y : {100, 200, 300}) {
        Pin& pin = board.AddPin(0, y);
        pin.SetPartLink(deferred.part);
        pin.SetNewSignal(&net);
        ASSERT_NE(full.RatsPeg()->JoinPeg(pin.RatsPeg()), nullptr);
    }
    Pin& left = board.AddPin(500, 0);
    Pin& right = board.AddPin(-500, 0);
    left.SetNewSignal(&net);
    right.SetNewSignal(&net);
    const auto before = board.RatsLines();
    net.ConstructRatsNest();
    EXPECT_EQ(board.RatsLines(), before);
    EXPECT_FALSE(left.HasRatsConnection());
    EXPECT_FALSE(right.HasRatsConnection());
    for (const auto& pin : board.pins) {
        pin->SetPartLink(nullptr);
    }
}

// ---- Output ----

TEST_F(SignalTest, WriteListsEachReferenceOnceInByteOrder) {
    NetBoard board;
    TestPart r1("R1");
    TestPart r2("R2");
    TestPart c1("C1");
    TestPart imported("R3");
    imported.part->PushSubDesignIndex(1);
    Signal& net = board.AddNet("GND");
    const std::pair<Part*, int> pins[] = {
        {r2.part, 1}, {r1.part, 2}, {imported.part, 1}, {c1.part, 1}, {r1.part, 1}};
    for (const auto& [part, name] : pins) {
        Pin& pin = board.AddPin(0, 0);
        pin.SetName(std::to_string(name));
        pin.SetPartLink(part);
        pin.SetNewSignal(&net);
    }
    // A pin listed twice is written once; a pin of no part is not written.
    net.JustAppendPin(*board.pins[1]);
    board.AddPin(0, 0).SetNewSignal(&net);

    StringSave out;
    net.Write(out);
    EXPECT_EQ(out.Text(), "Signal GND \n{ C1-1 R1-1 R1-2 R2-1 [1]R3-1 }\n");

    // Nothing at all for a net without pins, or only pins of no part.
    Signal empty("E");
    StringSave none;
    empty.Write(none);
    Signal partless("P");
    board.AddPin(0, 0).SetNewSignal(&partless);
    partless.Write(none);
    EXPECT_EQ(none.Text(), "");
    for (const auto& pin : board.pins) {
        pin->SetPartLink(nullptr);
    }
    partless.RemovePin(*board.pins.back());
}

TEST_F(SignalTest, IpcRecordsFollowThePinListAndCarryTheNetIndex) {
    NetBoard board;
    Signal& net = board.AddNet("CLK");
    Pin& second = board.AddPin(200, 0);
    Pin& first = board.AddPin(100, 0);
    first.SetNewSignal(&net);
    second.SetNewSignal(&net);
    net.SetIndex(7);

    // Pins of no part have no place: they keep the list's order (PinPlacesTest orders by place).
    calltest::RecordingGerberFile file;
    net.Write_IPC_356(file, Peg(0, 0), PinPlaces({}));
    calltest::RecordingGerberFile expected;
    first.Write_IPC_356(expected, Peg(0, 0));
    second.Write_IPC_356(expected, Peg(0, 0));
    EXPECT_EQ(file.calls, expected.calls);
    // Each record is one item of 80 columns, the net field in columns 4 to 17.
    ASSERT_GT(file.calls.size(), 1U);
    ASSERT_GE(file.calls[0].size(), 80U);
    EXPECT_EQ(file.calls[0].substr(file.calls[0].size() - 80 + 3, 14), "NNAME00007    ");
}

} // namespace
