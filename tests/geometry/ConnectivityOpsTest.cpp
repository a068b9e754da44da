// Tests of the connectivity and statistics visitors, fed peg by peg in a web's walk order.
#include "support/CopperFixture.h"
#include "support/PadFixture.h"

#include "geometry/ConnectivityOps.h"
#include "geometry/SuperWeb.h"
#include "parts/PadType.h"
#include "parts/Pin.h"
#include "parts/PinPeg.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <vector>

namespace {

class ConnectivityOpsTest : public CopperTest {};

// One step of a walk: the peg visited and the trace it was reached through.
struct Visit {
    LayerPeg* peg;
    Trace* arriving;
};

void Walk(PegOperation& op, const std::vector<Visit>& visits) {
    for (const Visit& visit : visits) {
        op.Op(*visit.peg, visit.arriving);
    }
}

// A chain through the given points, and its walk from the first peg.
std::vector<Visit> Chain(CopperBuilder& copper, const std::vector<Peg>& points,
                         const std::vector<int32_t>& widths = {}) {
    std::vector<Visit> walk{{copper.NewPeg(points[0].X(), points[0].Y()), nullptr}};
    for (std::size_t i = 1; i < points.size(); ++i) {
        LayerPeg* next = copper.NewPeg(points[i].X(), points[i].Y());
        const int32_t width = i - 1 < widths.size() ? widths[i - 1] : 0;
        walk.push_back({next, copper.Join(walk.back().peg, next, width, 2 * width)});
    }
    return walk;
}

TEST_F(ConnectivityOpsTest, WebStatMeasuresAndTellsClosedOutlines) {
    CopperBuilder copper;
    const std::vector<Peg> square = {Peg(0, 0), Peg(100, 0), Peg(100, 100), Peg(0, 100), Peg(0, 0)};
    std::vector<Visit> closed = Chain(copper, square, {10, 30, 20, 10});
    OpWebStat stat;
    Walk(stat, closed);
    EXPECT_TRUE(stat.Closed());
    EXPECT_EQ(stat.PegCount(), 5);
    EXPECT_EQ(stat.MinX(), 0);
    EXPECT_EQ(stat.MaxX(), 100);
    EXPECT_EQ(stat.MinY(), 0);
    EXPECT_EQ(stat.MaxY(), 100);
    EXPECT_EQ(stat.MinWidth(), 10);
    EXPECT_EQ(stat.MaxWidth(), 30);
    EXPECT_EQ(stat.MinSpacing(), 20);
    EXPECT_EQ(stat.MaxSpacing(), 60);
    EXPECT_FALSE(stat.HasPin());

    // A branch at a corner makes the same chain no outline.
    LayerPeg* spur = copper.NewPeg(200, 100);
    Trace* toSpur = copper.Join(closed[2].peg, spur);
    OpWebStat branched;
    std::vector<Visit> walk = closed;
    walk.insert(walk.begin() + 3, Visit{spur, toSpur});
    Walk(branched, walk);
    EXPECT_FALSE(branched.Closed());

    // An open chain, and a single trace whose ends lie apart or together.
    struct Case {
        const char* name;
        std::vector<Peg> points;
        bool closed;
    };
    const Case cases[] = {
        {"an open chain", {Peg(0, 0), Peg(50, 0), Peg(50, 50)}, false},
        {"one trace", {Peg(0, 0), Peg(50, 0)}, false},
        {"one trace of no length", {Peg(7, 7), Peg(7, 7)}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpWebStat open;
        Walk(open, Chain(copper, c.points));
        EXPECT_EQ(open.Closed(), c.closed);
    }
    OpWebStat none;
    EXPECT_EQ(none.PegCount(), 0);
    EXPECT_FALSE(none.Closed());
}

TEST_F(ConnectivityOpsTest, GatherHoldsEachPegAndTraceOnceInWalkOrder) {
    CopperBuilder copper;
    const std::vector<Visit> chain = Chain(copper, {Peg(0, 0), Peg(10, 0), Peg(20, 0)});
    LayerPeg* const a = chain[0].peg;
    LayerPeg* const b = chain[1].peg;
    LayerPeg* const c = chain[2].peg;
    Trace* const ab = chain[1].arriving;
    Trace* const bc = chain[2].arriving;
    // Walked from either end: whichever way the pegs lie in memory, one of the two walks runs
    // against it. A walk that meets a peg and a trace twice still gathers each once.
    const std::vector<Visit> forward{{a, nullptr}, {b, ab}, {c, bc}, {b, bc}};
    const std::vector<Visit> backward{{c, nullptr}, {b, bc}, {a, ab}, {b, ab}};
    OpGather fromA;
    Walk(fromA, forward);
    EXPECT_EQ(fromA.Pegs(), (std::vector<LayerPeg*>{a, b, c}));
    EXPECT_EQ(fromA.Traces(), (std::vector<Trace*>{ab, bc}));
    OpGather fromC;
    Walk(fromC, backward);
    EXPECT_EQ(fromC.Pegs(), (std::vector<LayerPeg*>{c, b, a}));
    EXPECT_EQ(fromC.Traces(), (std::vector<Trace*>{bc, ab}));
}

TEST_F(ConnectivityOpsTest, DumpDeletesFreeCopperAndClearsMarksNoLayerBacks) {
    // Built outside any owner: the dump frees it.
    auto* a = new LayerPeg();
    auto* b = new LayerPeg();
    auto* c = new LayerPeg();
    b->SetPosition(10, 0);
    c->SetPosition(20, 0);
    auto* ab = new Trace(a, b, 0, 0);
    auto* bc = new Trace(b, c, 0, 0);
    a->AddTrace(ab);
    b->AddTrace(ab);
    b->AddTrace(bc);
    c->AddTrace(bc);
    // Fake-planted copper (a preview) is listed by no layer: its mark is simply cleared.
    for (LayerPeg* peg : {a, b, c}) {
        peg->SetPlanted(true);
    }
    ab->SetPlanted(true);
    bc->SetPlanted(true);
    {
        OpDump dump(nullptr);
        Walk(dump, {{a, nullptr}, {b, ab}, {c, bc}});
        EXPECT_EQ(dump.Visits(), 3);
        EXPECT_FALSE(a->IsPlanted());
        EXPECT_FALSE(bc->Planted());
    }
    // The live counts of the fixture show that all five went.
}

// Free pads (all on layer 0) in the super webs of nets; their keys say whether they are tied.
struct PlanePads {
    PlanePads() {
        for (SuperWeb* web : {&start, &other, &loose, &solid}) {
            web->SetMark(false);
        }
        const std::vector<std::pair<PinPeg*, SuperWeb*>> pads = {{&tied, &start},
                                                                 {&tiedOther, &other},
                                                                 {&untied, &loose},
                                                                 {&solidPad, &solid},
                                                                 {&sameWeb, &start}};
        for (const auto& [pad, web] : pads) {
            pad->SetSignalWeb(web);
        }
        tied.SetSurround(0x177);
        tiedOther.SetSurround(0x100);
        untied.SetSurround(0x77);
        solidPad.SetSurround(511);
        pins = {{&tied, &tiedPin},
                {&tiedOther, &tiedOtherPin},
                {&untied, &untiedPin},
                {&solidPad, &solidPin},
                {&sameWeb, &sameWebPin}};
        for (const auto& [pad, pin] : pins) {
            pad->SetPin(pin);
        }
    }
    ~PlanePads() {
        for (const auto& [pad, pin] : pins) {
            pad->SetPin(nullptr);
        }
    }
    // Every pad once, the tied pad of the start web first.
    void Pass(PegOperation& op) {
        for (PinPeg* pad : {&tied, &tiedOther, &untied, &solidPad, &sameWeb}) {
            op.Op(*pad, nullptr);
        }
    }

    SuperWeb start{nullptr};
    SuperWeb other{nullptr};
    SuperWeb loose{nullptr};
    SuperWeb solid{nullptr};
    PinPeg tied;
    PinPeg tiedOther;
    PinPeg untied;
    PinPeg solidPad;
    PinPeg sameWeb;
    Pin tiedPin;
    Pin tiedOtherPin;
    Pin untiedPin;
    Pin solidPin;
    Pin sameWebPin;
    std::vector<std::pair<PinPeg*, Pin*>> pins;
};

TEST_F(ConnectivityOpsTest, MarkPlaneConnectionsSpreadsMarksOnlyThroughTiedPads) {
    PlanePads pads;
    pads.start.SetMark(true);
    OpMarkPlaneConnections mark;
    // The first pass learns the plane from the marked net's tied pad, and marks the other tied
    // net met after it; pads not tied (key without 0x100, or solid 511) pass nothing on.
    pads.Pass(mark);
    EXPECT_TRUE(mark.NewPlane());
    EXPECT_TRUE(pads.other.GetMark());
    EXPECT_FALSE(pads.loose.GetMark());
    EXPECT_FALSE(pads.solid.GetMark());

    // A second pass finds no new plane.
    mark.SetNewPlane(false);
    pads.Pass(mark);
    EXPECT_FALSE(mark.NewPlane());
    EXPECT_FALSE(pads.loose.GetMark());

    // Without a marked net nothing spreads; a pad in no net is passed over.
    PlanePads unmarked;
    PinPeg noNet;
    noNet.SetSurround(0x177);
    OpMarkPlaneConnections idle;
    idle.Op(noNet, nullptr);
    unmarked.Pass(idle);
    EXPECT_FALSE(idle.NewPlane());
    EXPECT_FALSE(unmarked.other.GetMark());
}

TEST_F(ConnectivityOpsTest, GatherConnectedPinsFollowsPlanesOnlyThroughTiedPads) {
    PlanePads pads;
    std::set<Pin*> pins;
    OpGatherConnectedPins gather(pins, &pads.start);
    pads.Pass(gather);
    EXPECT_TRUE(gather.NewPlane());
    EXPECT_TRUE(gather.NewWeb());
    EXPECT_EQ(pins, (std::set<Pin*>{&pads.tiedPin, &pads.sameWebPin}));

    // The web reached through the plane gives its pins in the next pass; the untied and solid
    // pads' nets never join.
    gather.SetNewPlane(false);
    gather.SetNewWeb(false);
    pads.Pass(gather);
    EXPECT_FALSE(gather.NewPlane() || gather.NewWeb());
    EXPECT_EQ(pins, (std::set<Pin*>{&pads.tiedPin, &pads.sameWebPin, &pads.tiedOtherPin}));

    // A pad without a pin gives nothing.
    PinPeg pinless;
    pinless.SetSignalWeb(&pads.start);
    pinless.SetSurround(0x177);
    std::set<Pin*> none;
    OpGatherConnectedPins alone(none, &pads.start);
    alone.Op(pinless, nullptr);
    EXPECT_TRUE(none.empty());
    EXPECT_FALSE(alone.NewPlane());
}

TEST_F(ConnectivityOpsTest, GatherConnectedPinsEntersNoPlaneThroughAnUntiedPad) {
    // One pin of the start net with a pad on each of two layers; on each layer a tied pad of
    // another net. Only the layers where the start pin's pad is tied bring the other net in.
    struct Case {
        const char* name;
        int frontKey;
        int backKey;
        bool frontJoins;
        bool backJoins;
    };
    const Case cases[] = {
        {"tied on both layers", 0x177, 0x177, true, true},
        {"untied in front, tied at the back", 0x77, 0x177, false, true},
        {"solid in front, tied at the back", 511, 0x100, false, true},
        {"untied on both layers", 0x77, 0x77, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DumpPadsAtEnd dumpShapes;
        const PadType* shape = PadType::BuildPad('C', 100000, 100000, 0, 0.0);
        SuperWeb start(nullptr);
        SuperWeb frontNet(nullptr);
        SuperWeb backNet(nullptr);
        Pin startPin;
        Pin frontPin;
        Pin backPin;
        CopperBoard board;
        BoardPads pads(board);
        PinPeg* startFront = pads.Add(0, 0, 0, shape, shape);
        PinPeg* startBack = pads.Add(1, 0, 0, shape, shape);
        PinPeg* otherFront = pads.Add(0, 500, 0, shape, shape);
        PinPeg* otherBack = pads.Add(1, 500, 0, shape, shape);
        const std::vector<std::tuple<PinPeg*, Pin*, SuperWeb*, int>> setup = {
            {startFront, &startPin, &start, c.frontKey},
            {startBack, &startPin, &start, c.backKey},
            {otherFront, &frontPin, &frontNet, 0x177},
            {otherBack, &backPin, &backNet, 0x177},
        };
        for (const auto& [pad, pin, web, key] : setup) {
            pad->SetPin(pin);
            pad->SetSignalWeb(web);
            pad->SetSurround(key);
        }

        std::set<Pin*> pins;
        OpGatherConnectedPins gather(pins, &start);
        // The other nets' pads come first in each pass, as a layer's walk may meet them.
        int passes = 0;
        do {
            gather.SetNewPlane(false);
            gather.SetNewWeb(false);
            for (PinPeg* pad : {otherFront, otherBack, startFront, startBack}) {
                gather.Op(*pad, nullptr);
            }
        } while ((gather.NewPlane() || gather.NewWeb()) && ++passes < 5);
        EXPECT_LT(passes, 5) << "the passes did not settle";

        std::set<Pin*> expected{&startPin};
        if (c.frontJoins) {
            expected.insert(&frontPin);
        }
        if (c.backJoins) {
            expected.insert(&backPin);
        }
        EXPECT_EQ(pins, expected);
        for (PinPeg* pad : {startFront, startBack, otherFront, otherBack}) {
            pad->SetSignalWeb(nullptr);
        }
    }
}

} // namespace
