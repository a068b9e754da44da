// Tests of layers: the strip arithmetic, planting and the invariants of the strip index after each
// kind of edit, the neighbourhood queries, peg references, resizing, dumping and the reports.
#include "support/CapturedDiagnostics.h"
#include "support/CopperFixture.h"
#include "support/PadFixture.h"

#include "design/Design.h"
#include "geometry/Diagnostics.h"
#include "geometry/Layer.h"
#include "geometry/PegOperation.h"
#include "geometry/SuperWeb.h"
#include "parts/PadType.h"
#include "parts/Pin.h"
#include "parts/PinPeg.h"
#include "parts/Signal.h"
#include "platform/framework/LDocument.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int32_t kStrip = Layer::kStripWidth;
constexpr int32_t kInch = 2540000;
constexpr int32_t kMil = 2540;

class LayerTest : public CopperTest {};

// One layer of a design, with free copper to plant in it. Going, it clears the planted flags of
// its copper itself, not through the layer under test, so that the copper may be freed whatever
// state a test left the index in.
struct Board {
    explicit Board(LDocument* document = nullptr) : design(document), layer(0, design) {}
    ~Board() {
        for (LayerPeg* peg : copper.Pegs()) {
            peg->SetPlanted(false);
        }
        for (Trace* trace : copper.Traces()) {
            trace->SetPlanted(false);
        }
    }
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    // A peg planted at (x, y).
    LayerPeg* Planted(int32_t x, int32_t y) {
        LayerPeg* peg = copper.NewPeg(x, y);
        layer.PlantPeg(*peg);
        return peg;
    }
    // A trace between two new pegs, all planted.
    Trace* PlantedTrace(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t width = 0,
                        int32_t spacing = 0) {
        LayerPeg* first = Planted(x1, y1);
        LayerPeg* second = Planted(x2, y2);
        Trace* trace = copper.Join(first, second, width, spacing);
        layer.PlantTrace(*trace);
        return trace;
    }

    Design design;
    Layer layer;
    CopperBuilder copper;
};

// A web pointer that no copper of these tests points at: the "other web" handed to the
// interference queries, which only compare it with the webs of the copper they find.
const PegWeb* ForeignWeb() {
    alignas(PegWeb) static unsigned char storage[sizeof(PegWeb)];
    return reinterpret_cast<const PegWeb*>(storage);
}

// The invariants of the strip index over all the copper of `board`: a planted peg stands once in
// the X and once in the Y list of its position, a planted trace once in every list of its span in
// its axis, and the lists hold nothing else.
void ExpectIndexConsistent(const Board& board) {
    const Layer& layer = board.layer;
    std::size_t plantedPegs = 0;
    for (const LayerPeg* peg : board.copper.Pegs()) {
        EXPECT_EQ(layer.IsPlanted(*peg), peg->IsPlanted())
            << "peg at (" << peg->X() << "," << peg->Y() << ")";
        plantedPegs += peg->IsPlanted() ? 1 : 0;
    }
    std::size_t listedX = 0;
    std::size_t listedTraces = 0;
    for (int strip = 0; strip < layer.XStrips(); ++strip) {
        listedX += layer.PegListX(strip).size();
        listedTraces += layer.TraceListX(strip).size();
    }
    std::size_t listedY = 0;
    for (int strip = 0; strip < layer.YStrips(); ++strip) {
        listedY += layer.PegListY(strip).size();
        listedTraces += layer.TraceListY(strip).size();
    }
    EXPECT_EQ(listedX, plantedPegs);
    EXPECT_EQ(listedY, plantedPegs);

    std::size_t traceEntries = 0;
    for (const Trace* trace : board.copper.Traces()) {
        if (!trace->Planted()) {
            continue;
        }
        EXPECT_TRUE(layer.IsPlanted(*trace)) << "trace (" << trace->X1() << "," << trace->Y1()
                                             << ")-(" << trace->X2() << "," << trace->Y2() << ")";
        traceEntries += layer.ListedByX(*trace)
                            ? layer.StripX(trace->MaxX()) - layer.StripX(trace->MinX()) + 1
                            : layer.StripY(trace->MaxY()) - layer.StripY(trace->MinY()) + 1;
    }
    EXPECT_EQ(listedTraces, traceEntries);
}

// Records the pegs a walk visits, and optionally stops after a number of them.
class OpRecordPegs : public PegOperation {
public:
    explicit OpRecordPegs(std::size_t stopAfter = SIZE_MAX) : stopAfter_(stopAfter) {}

    void Op(LayerPeg& peg, Trace* arriving) override {
        visited.push_back(&peg);
        arrivals.push_back(arriving);
    }
    bool Break() override { return visited.size() >= stopAfter_; }

    std::vector<LayerPeg*> visited;
    std::vector<Trace*> arrivals;

private:
    std::size_t stopAfter_;
};

class TOpRecordTraces : public TraceOperation {
public:
    void Op(Trace& trace) override { visited.push_back(&trace); }
    bool Break() override {
        ADD_FAILURE() << "the neighbour-trace walk asks no stop";
        return true;
    }

    std::vector<Trace*> visited;
};

TEST_F(LayerTest, StripRangesAtTheStripEdges) {
    // A new layer has 30 strips per axis.
    struct Case {
        const char* name;
        int32_t c;
        int findLow;
        int findHigh;
        int minIndex;
        int maxIndex;
    };
    const Case cases[] = {
        {"just below half a strip", 507999, 0, 0, 0, 0},
        {"exactly half a strip: only the near range widens", 508000, 0, 1, 0, 0},
        {"just past half a strip", 508001, 0, 1, 0, 1},
        {"a strip edge", kStrip, 0, 1, 0, 1},
        {"middle of strip 1", kStrip + 508000, 1, 2, 1, 1},
        {"just left of the origin", -1, 0, 0, 0, 0},
        {"far left of the origin", -5 * kStrip - 600000, 0, 0, 0, 0},
        {"upper half of the last strip", 29 * kStrip + 600000, 29, 29, 29, 29},
        {"far beyond the board", 100 * kStrip, 29, 29, 29, 29},
        {"largest coordinate", INT32_MAX, 29, 29, 29, 29},
        {"smallest coordinate", INT32_MIN, 0, 0, 0, 0},
    };
    Design design;
    const Layer layer(0, design);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int low = -1;
        int high = -1;
        layer.FindXRange(Peg(c.c, 0), low, high);
        EXPECT_EQ(low, c.findLow);
        EXPECT_EQ(high, c.findHigh);
        layer.FindYRange(Peg(0, c.c), low, high);
        EXPECT_EQ(low, c.findLow);
        EXPECT_EQ(high, c.findHigh);
        EXPECT_EQ(layer.MinIndexX(c.c), c.minIndex);
        EXPECT_EQ(layer.MinIndexY(c.c), c.minIndex);
        EXPECT_EQ(layer.MaxIndexX(c.c), c.maxIndex);
        EXPECT_EQ(layer.MaxIndexY(c.c), c.maxIndex);
    }
}

TEST_F(LayerTest, PegsStandInTheStripOfEachCoordinate) {
    struct Case {
        const char* name;
        int32_t x;
        int32_t y;
        int stripX;
        int stripY;
    };
    const Case cases[] = {
        {"the origin", 0, 0, 0, 0},
        {"the last dot of strip 0", kStrip - 1, kStrip, 0, 1},
        {"left of and below the origin", -3 * kStrip, -1, 0, 0},
        {"beyond the board", 40 * kStrip, 3 * kStrip + 5, 29, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Board board;
        LayerPeg* peg = board.Planted(c.x, c.y);
        EXPECT_EQ(board.layer.PegListX(c.stripX), std::vector<LayerPeg*>{peg});
        EXPECT_EQ(board.layer.PegListY(c.stripY), std::vector<LayerPeg*>{peg});
        ExpectIndexConsistent(board);
    }
}

TEST_F(LayerTest, ATraceIsListedInTheAxisWhereItSpansFewerStrips) {
    struct Case {
        const char* name;
        int32_t x1;
        int32_t y1;
        int32_t x2;
        int32_t y2;
        bool byX;
        int low;
        int high;
    };
    const Case cases[] = {
        {"long in x: by its one Y strip", 0, 0, 3000000, 100000, false, 0, 0},
        {"the same with the ends swapped", 3000000, 100000, 0, 0, false, 0, 0},
        {"long in y: by its one X strip", 0, 0, 100000, 3000000, true, 0, 0},
        {"equal spans: by X", 0, 0, 3000000, 3000000, true, 0, 2},
        {"a diagonal spanning more X strips", 0, 5000000, 4000000, 3000000, false, 2, 4},
        {"ends left of the origin clip to strip 0", -3000000, 50, 10, 40, true, 0, 0},
        {"a trace of no length", 5000000, 5000000, 5000000, 5000000, true, 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Board board;
        Trace* trace = board.PlantedTrace(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(board.layer.ListedByX(*trace), c.byX);
        for (int strip = 0; strip < board.layer.XStrips(); ++strip) {
            const bool expected = c.byX && c.low <= strip && strip <= c.high;
            EXPECT_EQ(board.layer.TraceListX(strip),
                      expected ? std::vector<Trace*>{trace} : std::vector<Trace*>{})
                << "X strip " << strip;
        }
        for (int strip = 0; strip < board.layer.YStrips(); ++strip) {
            const bool expected = !c.byX && c.low <= strip && strip <= c.high;
            EXPECT_EQ(board.layer.TraceListY(strip),
                      expected ? std::vector<Trace*>{trace} : std::vector<Trace*>{})
                << "Y strip " << strip;
        }
        EXPECT_TRUE(board.layer.HasTraces());
        ExpectIndexConsistent(board);
    }
}

TEST_F(LayerTest, PlantingAndUnplantingTwiceChangeNothingAndMarkTheDesignOnce) {
    LDocument document(nullptr);
    Board board(&document);
    LayerPeg* a = board.copper.NewPeg(0, 0);
    LayerPeg* b = board.copper.NewPeg(2000000, 0);
    Trace* trace = board.copper.Join(a, b);

    struct Step {
        const char* name;
        std::function<void()> edit;
        bool changes;
    };
    const Step steps[] = {
        {"plant a peg", [&] { board.layer.PlantPeg(*a); }, true},
        {"plant it again", [&] { board.layer.PlantPeg(*a); }, false},
        {"plant its neighbour", [&] { board.layer.PlantPeg(*b); }, true},
        {"plant the trace", [&] { board.layer.PlantTrace(*trace); }, true},
        {"plant the trace again", [&] { board.layer.PlantTrace(*trace); }, false},
        {"unplant the trace", [&] { board.layer.UnplantTrace(*trace); }, true},
        {"unplant the trace again", [&] { board.layer.UnplantTrace(*trace); }, false},
        {"unplant a peg", [&] { board.layer.UnplantPeg(*a); }, true},
        {"unplant it again", [&] { board.layer.UnplantPeg(*a); }, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        document.SetModified(false);
        step.edit();
        EXPECT_EQ(board.design.IsDirty(), step.changes);
        ExpectIndexConsistent(board);
    }
}

TEST_F(LayerTest, TheIndexStaysConsistentAfterEveryKindOfEdit) {
    Board board;
    LayerPeg* a = board.copper.NewPeg(100000, 100000);
    LayerPeg* b = board.copper.NewPeg(3000000, 200000);
    LayerPeg* c = board.copper.NewPeg(3100000, 4000000);
    Trace* ab = board.copper.Join(a, b);
    Trace* bc = board.copper.Join(b, c);
    LayerPeg* loose = board.copper.NewPeg(-500000, 9000000);
    Layer& layer = board.layer;

    struct Step {
        const char* name;
        std::function<void()> edit;
    };
    const Step steps[] = {
        {"plant pegs",
         [&] {
             for (LayerPeg* peg : {a, b, c, loose}) {
                 layer.PlantPeg(*peg);
             }
         }},
        {"plant traces",
         [&] {
             layer.PlantTrace(*ab);
             layer.PlantTrace(*bc);
         }},
        // Moving b turns ab from a Y-listed trace into an X-listed one.
        {"move a shared end across strips",
         [&] {
             layer.UnplantTrace(*ab);
             layer.UnplantTrace(*bc);
             layer.UnplantPeg(*b);
             b->SetPosition(200000, 6000000);
             layer.PlantPeg(*b);
             layer.PlantTrace(*ab);
             layer.PlantTrace(*bc);
         }},
        {"unplant a trace", [&] { layer.UnplantTrace(*bc); }},
        {"unplant a peg", [&] { layer.UnplantPeg(*loose); }},
        {"resize to a 10-inch board", [&] { layer.Resize(10 * kInch, 10 * kInch); }},
        {"resize to one strip", [&] { layer.Resize(0, 0); }},
        {"resize to a 30-inch board", [&] { layer.Resize(30 * kInch, 30 * kInch); }},
        {"dump", [&] { layer.DumpAllTraces(); }},
        {"plant again after the dump",
         [&] {
             layer.PlantPeg(*a);
             layer.PlantPeg(*b);
             layer.PlantTrace(*ab);
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.edit();
        ExpectIndexConsistent(board);
    }
}

TEST_F(LayerTest, ResizeMakesAStripPerStripOfBoardAndListsEverythingAgain) {
    struct Case {
        const char* name;
        int32_t width;
        int32_t height;
        int xStrips;
        int yStrips;
    };
    const Case cases[] = {
        {"a 10-inch board", 10 * kInch, 10 * kInch, 26, 26},
        {"a wide, low board", 20 * kInch, kStrip - 1, 51, 1},
        {"exactly one strip high", kInch, kStrip, 3, 2},
        {"no size", 0, 0, 1, 1},
        {"minus one strip gives one strip, not none", -kStrip, -kStrip, 1, 1},
        {"far negative", -5 * kInch, INT32_MIN, 1, 1},
        {"the largest size", INT32_MAX, INT32_MAX, 2114, 2114},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Board board;
        LayerPeg* corner = board.Planted(9 * kInch, 9 * kInch);
        board.PlantedTrace(kInch, kInch, 8 * kInch, 2 * kInch);
        board.PlantedTrace(-kInch, 5 * kInch, 0, 9 * kInch);
        board.layer.Resize(c.width, c.height);
        EXPECT_EQ(board.layer.XStrips(), c.xStrips);
        EXPECT_EQ(board.layer.YStrips(), c.yStrips);
        ExpectIndexConsistent(board);
        OpRecordPegs visit;
        board.layer.ForAllNeighborPegs(corner->Pos(), visit);
        EXPECT_EQ(std::count(visit.visited.begin(), visit.visited.end(), corner), 1);
    }
}

TEST_F(LayerTest, NeighbourPegsWalkTheAxisHoldingFewerPegs) {
    // The point lies in strip 0 of both axes and both of its ranges are strip 0 alone. The peg
    // `byY` stands in Y strip 0 but X strip 1, within a strip of the point in x: only a walk of
    // the Y strips visits it. The peg `byX` is its mirror image.
    const Peg point(100000, 100000);
    struct Case {
        const char* name;
        int extraInXRange;
        int extraInYRange;
        bool walksY;
    };
    const Case cases[] = {
        {"equal counts walk Y", 0, 0, true},
        {"fewer pegs by Y walk Y", 2, 0, true},
        {"fewer pegs by X walk X", 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Board board;
        LayerPeg* byY = board.Planted(1100000, 100000);
        LayerPeg* byX = board.Planted(100000, 1100000);
        LayerPeg* onPoint = board.Planted(100000, 100000);
        // Far away across the walked axis: counted, never visited.
        for (int i = 0; i < c.extraInXRange; ++i) {
            board.Planted(200000, 20 * kStrip);
        }
        for (int i = 0; i < c.extraInYRange; ++i) {
            board.Planted(20 * kStrip, 200000);
        }
        OpRecordPegs visit;
        board.layer.ForAllNeighborPegs(point, visit);
        const std::vector<LayerPeg*> expected =
            c.walksY ? std::vector<LayerPeg*>{byY, onPoint} : std::vector<LayerPeg*>{byX, onPoint};
        EXPECT_EQ(visit.visited, expected);
        EXPECT_EQ(visit.arrivals, std::vector<Trace*>(expected.size(), nullptr));
    }
}

TEST_F(LayerTest, NeighbourPegsNeedPegsInBothRanges) {
    Board board;
    // Only the Y range of the point holds pegs.
    board.Planted(20 * kStrip, 100000);
    OpRecordPegs visit;
    board.layer.ForAllNeighborPegs(Peg(100000, 100000), visit);
    EXPECT_TRUE(visit.visited.empty());
}

TEST_F(LayerTest, NeighbourPegsStopWhenTheVisitorAsks) {
    Board board;
    LayerPeg* first = board.Planted(0, 0);
    board.Planted(10, 10);
    board.Planted(20, 20);
    OpRecordPegs visit(1);
    board.layer.ForAllNeighborPegs(Peg(0, 0), visit);
    EXPECT_EQ(visit.visited, std::vector<LayerPeg*>{first});
}

TEST_F(LayerTest, APegLeftOfTheOriginIsFoundFromStripZero) {
    Board board;
    LayerPeg* peg = board.Planted(-700000, -20);
    OpRecordPegs visit;
    board.layer.ForAllNeighborPegs(Peg(-700000, -20), visit);
    EXPECT_EQ(visit.visited, std::vector<LayerPeg*>{peg});
    OpRecordPegs fromInside;
    board.layer.ForAllNeighborPegs(Peg(200000, 0), fromInside);
    EXPECT_EQ(fromInside.visited, std::vector<LayerPeg*>{peg});
}

TEST_F(LayerTest, NeighbourTracesVisitXStripsThenYStripsAndDropStaleEntries) {
    Board board;
    // Listed by X in strips 0..1, both in the point's X range: visited twice.
    Trace* tall = board.PlantedTrace(600000, 0, 1100000, 5000000);
    // Listed by Y in strip 0.
    Trace* wide = board.PlantedTrace(0, 100000, 5000000, 200000);
    // Listed by X in strip 8 only: out of range.
    board.PlantedTrace(8 * kStrip, 0, 8 * kStrip, 5000000);
    TOpRecordTraces visit;
    board.layer.ForAllNeighborTraces(Peg(600000, 100000), visit);
    EXPECT_EQ(visit.visited, (std::vector<Trace*>{tall, tall, wide}));

    // An entry whose trace lost an end is dropped from the strip the walk passes.
    LayerPeg* end = wide->Peg2();
    wide->SetPegs(wide->Peg1(), nullptr);
    TOpRecordTraces again;
    board.layer.ForAllNeighborTraces(Peg(600000, 100000), again);
    EXPECT_EQ(again.visited, (std::vector<Trace*>{tall, tall}));
    EXPECT_TRUE(board.layer.TraceListY(0).empty());
    wide->SetPegs(wide->Peg1(), end);
}

TEST_F(LayerTest, IndexedPegAtRanksThePegsOnThePoint) {
    Board board;
    const Peg point(1000000, 1000000);
    // LayerPegsComp puts the peg with fewer traces first; planted the other way round.
    LayerPeg* withTrace = board.Planted(point.X(), point.Y());
    LayerPeg* neighbour = board.Planted(2000000, 1000000);
    board.copper.Join(withTrace, neighbour);
    LayerPeg* bare = board.Planted(point.X(), point.Y());
    // Near, not on the point: not ranked.
    board.Planted(point.X() + 1, point.Y());

    struct Case {
        const char* name;
        int index;
        LayerPeg* expected;
    };
    const Case cases[] = {
        {"index 0: the first", 0, bare},
        {"index -1: the second", -1, withTrace},
        {"index -2: past the last", -2, nullptr},
        {"the most negative index", INT_MIN, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(board.layer.IndexedPegAt(point, c.index, 0), c.expected);
    }
    EXPECT_EQ(board.layer.IndexedPegAt(Peg(0, 0), 0, 0), nullptr);
    // Free copper belongs to no sub-design.
    EXPECT_EQ(board.layer.IndexedPegAt(point, 0, 1), nullptr);
}

// Pin pads planted in a board's layer, each of its own pin and maybe on a net's web. Going, it
// clears what the pads point at, as Board does for its copper: declare it after the board.
class PlantedPads {
public:
    explicit PlantedPads(Board& board) : board_(&board) {}
    ~PlantedPads() {
        for (auto& pad : pads_) {
            pad->SetPlanted(false);
            pad->SetSignalWeb(nullptr);
            pad->SetPin(nullptr);
        }
    }
    PlantedPads(const PlantedPads&) = delete;
    PlantedPads& operator=(const PlantedPads&) = delete;

    PinPeg* Add(Pin& pin, int32_t x, int32_t y, SuperWeb* signalWeb = nullptr) {
        pads_.push_back(std::make_unique<PinPeg>());
        PinPeg* pad = pads_.back().get();
        pad->SetPosition(x, y);
        pad->SetIsolatedPadType(shape_);
        pad->SetConnectedPadType(shape_);
        pad->SetPin(&pin);
        pad->SetSignalWeb(signalWeb);
        board_->layer.PlantPeg(*pad);
        return pad;
    }

private:
    DumpPadsAtEnd dumpShapes_;
    const PadType* shape_ = PadType::BuildPad('C', 60 * kMil, 60 * kMil, 0, 0.0);
    Board* board_;
    std::vector<std::unique_ptr<PinPeg>> pads_;
};

TEST_F(LayerTest, IndexedPegAtRanksNetsThenPadsThenPlainPegs) {
    Signal netA("netA");
    Signal netB("netB");
    SuperWeb onA(&netA);
    SuperWeb onB(&netB);
    Pin pin;
    pin.SetName("1");
    Board board;
    PlantedPads pads(board);
    const Peg point(1000000, 1000000);
    // Planted in the reverse of their order.
    LayerPeg* plain = board.Planted(point.X(), point.Y());
    PinPeg* pad = pads.Add(pin, point.X(), point.Y());
    LayerPeg* onNetB = board.Planted(point.X(), point.Y());
    onNetB->SetSignalWeb(&onB);
    PinPeg* padOnNetA = pads.Add(pin, point.X(), point.Y(), &onA);
    const struct {
        const char* name;
        int index;
        const LayerPeg* expected;
    } cases[] = {
        {"a pad on the first net by name", 0, padOnNetA},
        {"a plain peg on the second net", -1, onNetB},
        {"a pad on no net", -2, pad},
        {"a plain peg on no net", -3, plain},
        {"past the last", -4, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(board.layer.IndexedPegAt(point, c.index, 0), c.expected);
    }
    onNetB->SetSignalWeb(nullptr);
    onA.Forget();
    onB.Forget();
}

TEST_F(LayerTest, GatherNearbyPegsFindsThePinsInTheSquareOffTheWeb) {
    Signal net("net");
    SuperWeb onNet(&net);
    SuperWeb other(&net);
    Pin centre;
    Pin corner;
    Pin outside;
    Pin netted;
    Board board;
    PlantedPads pads(board);
    const Peg point(1000000, 1000000);
    // Wider than a strip, so that the square spans several.
    const int32_t radius = kStrip + 7;
    pads.Add(centre, point.X(), point.Y());
    pads.Add(corner, point.X() + radius, point.Y() - radius);
    pads.Add(outside, point.X() - radius - 1, point.Y());
    pads.Add(netted, point.X() - radius, point.Y() + radius, &onNet);
    // Pegs of no pin are never gathered, on the web or off it.
    board.Planted(point.X(), point.Y());
    board.Planted(point.X() + 1, point.Y())->SetSignalWeb(&onNet);

    const struct {
        const char* name;
        const SuperWeb* signalWeb;
        std::set<const Pin*> expected;
    } cases[] = {
        {"no web: the pads on a net", nullptr, {&netted}},
        {"the net's web: the pads off it", &onNet, {&centre, &corner}},
        {"another web: every pad inside", &other, {&centre, &corner, &netted}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::list<Pin*> found;
        board.layer.GatherNearbyPegs(found, point, radius, c.signalWeb);
        EXPECT_EQ(found.size(), c.expected.size());
        EXPECT_EQ(std::set<const Pin*>(found.begin(), found.end()), c.expected);
    }
    // The square grows with the radius: one more dot reaches the outside pad.
    std::list<Pin*> wider;
    board.layer.GatherNearbyPegs(wider, point, radius + 1, &other);
    EXPECT_EQ(std::set<const Pin*>(wider.begin(), wider.end()),
              (std::set<const Pin*>{&centre, &corner, &outside, &netted}));

    for (LayerPeg* peg : board.copper.Pegs()) {
        peg->SetSignalWeb(nullptr);
    }
    onNet.Forget();
    other.Forget();
}

TEST_F(LayerTest, IndexedPegAtByIdPrefersThePegCarryingIt) {
    Board board;
    const Peg point(1000000, 1000000);
    LayerPeg* first = board.Planted(point.X(), point.Y());
    first->SetID(3);
    // Not at the point, but carrying the ID, and walked between the two.
    LayerPeg* aside = board.Planted(point.X() + 100000, point.Y());
    aside->SetID(5);
    // Within half a mil of the point.
    LayerPeg* wanted = board.Planted(point.X() + kMil / 2, point.Y());
    wanted->SetID(5);

    EXPECT_EQ(board.layer.IndexedPegAt(point, 5, 0), wanted);
    EXPECT_EQ(board.layer.IndexedPegAt(point, 3, 0), first);
    // No peg at the point carries ID 9: the plain rule's answer, the last peg found there.
    EXPECT_EQ(board.layer.IndexedPegAt(point, 9, 0), wanted);
    // A peg just over half a mil away is not at the point.
    EXPECT_EQ(board.layer.IndexedPegAt(Peg(point.X() - kMil / 2 - 1, point.Y()), 3, 0), nullptr);
}

TEST_F(LayerTest, FirstInterTraceFindsAnotherWebsTraceTooNear) {
    Board board;
    // 10-mil traces with 10-mil spacing: a bare peg needs 15 mil from a centre line.
    const int32_t width = 10 * kMil;
    const int32_t spacing = 10 * kMil;
    LayerPeg* probe = board.copper.NewPeg(1000000, 1000000);
    board.PlantedTrace(0, 1000000 + 40 * kMil, 2000000, 1000000 + 40 * kMil, width, spacing);
    Trace* near =
        board.PlantedTrace(0, 1000000 - 14 * kMil, 2000000, 1000000 - 14 * kMil, width, spacing);

    EXPECT_EQ(board.layer.FirstInterTrace(*probe, ForeignWeb()), near);
    // Without a web given, the probe's own web (none) is passed over: all this copper is in it.
    EXPECT_EQ(board.layer.FirstInterTrace(*probe, nullptr), nullptr);
    // The search reaches half a strip across the walked axis, not a trace's whole clearance:
    // this one is listed by Y strip 0, and a probe in the upper half of strip 1 looks at strips
    // 1 and 2 only.
    Trace* wideClearance = board.PlantedTrace(0, 0, 3000000, 0, 0, 2000000);
    LayerPeg* above = board.copper.NewPeg(1000000, 1600000);
    EXPECT_TRUE(above->Interferes(*wideClearance));
    EXPECT_EQ(board.layer.FirstInterTrace(*above, ForeignWeb()), nullptr);
}

TEST_F(LayerTest, FirstCrossingTraceLooksOnlyInTheTracesOwnStrips) {
    Board board;
    Trace* trace = board.PlantedTrace(0, 0, 2000000, 2000000);
    Trace* crossing = board.PlantedTrace(0, 2000000, 2000000, 0);
    // Touching an end is no crossing.
    board.PlantedTrace(2000000, 2000000, 3000000, 0);

    EXPECT_EQ(board.layer.FirstCrossingTrace(*trace, ForeignWeb()), crossing);
    EXPECT_EQ(board.layer.FirstCrossingTrace(*crossing, ForeignWeb()), trace);
    EXPECT_EQ(board.layer.FirstCrossingTrace(*trace, nullptr), nullptr);
}

TEST_F(LayerTest, FirstInterPegFindsAPegTooNearTheTrace) {
    Board board;
    // The trace's own ends are left out of the index: in a web they would be passed over as
    // copper of the trace's own web, which the foreign web given here is not.
    Trace* trace = board.copper.Join(board.copper.NewPeg(0, 1000000),
                                     board.copper.NewPeg(3000000, 1000000), 10 * kMil, 10 * kMil);
    board.layer.PlantTrace(*trace);
    LayerPeg* clear = board.Planted(1500000, 1000000 + 16 * kMil);
    LayerPeg* near = board.Planted(2500000, 1000000 - 14 * kMil);
    // Far along the trace's axis, outside its strips.
    board.Planted(9000000, 1000000);

    EXPECT_FALSE(clear->Interferes(*trace));
    EXPECT_EQ(board.layer.FirstInterPeg(*trace, ForeignWeb()), near);
    EXPECT_EQ(board.layer.FirstInterPeg(*trace, nullptr), nullptr);
    board.layer.UnplantPeg(*near);
    EXPECT_EQ(board.layer.FirstInterPeg(*trace, ForeignWeb()), nullptr);
}

TEST_F(LayerTest, TheSearchesAnswerAsAskingEveryListedObjectWould) {
    // The searches pass over distant entries without asking LayerPeg::Interferes or
    // Trace::Crosses; on a crowded random board with widths and spacings from 0 up, their
    // answers must be those of asking every entry in the strips they search, in list order.
    Board board;
    std::mt19937 random(1234);
    std::uniform_int_distribution<int32_t> coordinate(-200000, 3 * kStrip);
    std::uniform_int_distribution<int32_t> offset(-60000, 60000);
    std::uniform_int_distribution<int32_t> size(0, 30000);
    std::vector<Trace*> traces;
    for (int i = 0; i < 400; ++i) {
        const int32_t x = coordinate(random);
        const int32_t y = coordinate(random);
        traces.push_back(board.PlantedTrace(x, y, x + 4 * offset(random), y + offset(random),
                                            size(random), size(random)));
    }
    const Layer& layer = board.layer;
    auto firstInterTrace = [&layer](const LayerPeg& peg) -> Trace* {
        int low = 0;
        int high = 0;
        layer.FindXRange(peg, low, high);
        for (int strip = low; strip <= high; ++strip) {
            for (Trace* trace : layer.TraceListX(strip)) {
                if (peg.Interferes(*trace)) {
                    return trace;
                }
            }
        }
        layer.FindYRange(peg, low, high);
        for (int strip = low; strip <= high; ++strip) {
            for (Trace* trace : layer.TraceListY(strip)) {
                if (peg.Interferes(*trace)) {
                    return trace;
                }
            }
        }
        return nullptr;
    };
    int found = 0;
    for (int i = 0; i < 1500; ++i) {
        // Probes near trace ends and in between, some with traces of their own.
        const Trace* near = traces[static_cast<std::size_t>(i) % traces.size()];
        LayerPeg* probe =
            board.copper.NewPeg(near->X1() + offset(random), near->Y1() + offset(random));
        if (i % 3 == 0) {
            board.copper.Join(probe, board.copper.NewPeg(probe->X() + 1000, probe->Y()),
                              size(random), size(random));
        }
        Trace* expected = firstInterTrace(*probe);
        EXPECT_EQ(layer.FirstInterTrace(*probe, ForeignWeb()), expected) << "probe " << i;
        found += expected != nullptr ? 1 : 0;
    }
    // Both answers occur often enough for the comparison to mean something.
    EXPECT_GT(found, 150);
    EXPECT_LT(found, 1350);

    int crossings = 0;
    for (Trace* trace : traces) {
        Trace* crossing = nullptr;
        for (int strip = 0; strip < layer.XStrips() && crossing == nullptr; ++strip) {
            if (strip < layer.StripX(trace->MinX()) || strip > layer.StripX(trace->MaxX())) {
                continue;
            }
            for (Trace* other : layer.TraceListX(strip)) {
                if (trace->Crosses(*other)) {
                    crossing = other;
                    break;
                }
            }
        }
        for (int strip = layer.StripY(trace->MinY());
             strip <= layer.StripY(trace->MaxY()) && crossing == nullptr; ++strip) {
            for (Trace* other : layer.TraceListY(strip)) {
                if (trace->Crosses(*other)) {
                    crossing = other;
                    break;
                }
            }
        }
        EXPECT_EQ(layer.FirstCrossingTrace(*trace, ForeignWeb()), crossing);
        crossings += crossing != nullptr ? 1 : 0;
    }
    EXPECT_GT(crossings, 20);

    // Every peg near a trace, in the order FirstInterPeg walks them.
    auto firstInterPeg = [&layer](const Trace& trace) -> LayerPeg* {
        const int xLow = layer.MinIndexX(trace.MinX());
        const int xHigh = layer.MaxIndexX(trace.MaxX());
        const int yLow = layer.MinIndexY(trace.MinY());
        const int yHigh = layer.MaxIndexY(trace.MaxY());
        std::size_t countX = 0;
        std::size_t countY = 0;
        for (int strip = xLow; strip <= xHigh; ++strip) {
            countX += layer.PegListX(strip).size();
        }
        for (int strip = yLow; strip <= yHigh; ++strip) {
            countY += layer.PegListY(strip).size();
        }
        const bool walkY = countY <= countX;
        for (int strip = walkY ? yLow : xLow; strip <= (walkY ? yHigh : xHigh); ++strip) {
            for (LayerPeg* peg : walkY ? layer.PegListY(strip) : layer.PegListX(strip)) {
                const int across = walkY ? layer.StripX(peg->X()) : layer.StripY(peg->Y());
                const bool inRange =
                    walkY ? xLow <= across && across <= xHigh : yLow <= across && across <= yHigh;
                if (inRange && peg->Interferes(trace)) {
                    return peg;
                }
            }
        }
        return nullptr;
    };
    // Probe traces outside the index, so that their own ends are not among the pegs searched.
    int interferences = 0;
    for (int i = 0; i < 600; ++i) {
        const Trace* near = traces[static_cast<std::size_t>(i) % traces.size()];
        LayerPeg* from =
            board.copper.NewPeg(near->X2() + offset(random), near->Y2() + offset(random));
        LayerPeg* to = board.copper.NewPeg(from->X() + offset(random), from->Y() + offset(random));
        Trace* probe = board.copper.NewTrace(from, to, size(random), size(random));
        LayerPeg* expected = firstInterPeg(*probe);
        EXPECT_EQ(layer.FirstInterPeg(*probe, ForeignWeb()), expected) << "probe " << i;
        interferences += expected != nullptr ? 1 : 0;
    }
    EXPECT_GT(interferences, 60);
    EXPECT_LT(interferences, 540);
}

TEST_F(LayerTest, DumpAllTracesEmptiesTheIndexAndTheLayerServesAgain) {
    Board board;
    board.PlantedTrace(0, 0, 5000000, 100000);
    board.Planted(-kInch, 12 * kInch);
    board.layer.DumpAllTraces();
    EXPECT_FALSE(board.layer.HasTraces());
    EXPECT_TRUE(board.layer.IsEmpty());
    for (const LayerPeg* peg : board.copper.Pegs()) {
        EXPECT_FALSE(peg->IsPlanted());
    }
    for (const Trace* trace : board.copper.Traces()) {
        EXPECT_FALSE(trace->Planted());
    }
    ExpectIndexConsistent(board);

    LayerPeg* again = board.Planted(0, 0);
    OpRecordPegs visit;
    board.layer.ForAllNeighborPegs(Peg(0, 0), visit);
    EXPECT_EQ(visit.visited, std::vector<LayerPeg*>{again});
}

// ---- Layers with webs ----

// The pegs of a web in walk order.
std::vector<LayerPeg*> WebPegs(PegWeb& web) {
    OpRecordPegs record;
    web.ForAllPegs(record);
    return record.visited;
}

TEST_F(LayerTest, ResizeListsTheInstalledWebsInTheNewStrips) {
    CopperBoard board(1);
    Layer& layer = *board.group[0];
    // Beyond the first 30 strips in X, which the resize will cover.
    PegWeb* far = board.Web("{ 0 0 20000 0 20000 5000 }");
    PegWeb* near = board.Web("{ 100 100 }");
    layer.Resize(32 * kInch, 12 * kInch);
    EXPECT_EQ(layer.XStrips(), 32 * kInch / kStrip + 1);
    for (PegWeb* web : {far, near}) {
        for (LayerPeg* peg : WebPegs(*web)) {
            EXPECT_TRUE(layer.IsPlanted(*peg));
            for (int slot = 0; slot < 3; ++slot) {
                if (peg->TraceN(slot) != nullptr) {
                    EXPECT_TRUE(layer.IsPlanted(*peg->TraceN(slot)));
                }
            }
        }
    }
    EXPECT_EQ(layer.StripX(20000 * kMil), 20 * kInch / kStrip);
    EXPECT_EQ(layer.PegListX(layer.StripX(20000 * kMil)).size(), 2u);
}

TEST_F(LayerTest, DumpAllTracesDestroysTheFreehandWebsAndTheLayerServesAgain) {
    CopperBoard board(1);
    Layer& layer = *board.group[0];
    board.Web("{ 0 0 100 0 { 100 100 } 200 0 }");
    board.Web("{ 500 500 }");
    layer.DumpAllTraces();
    EXPECT_EQ(PegWeb::Count(), 0);
    EXPECT_EQ(LayerPeg::Count(), 0);
    EXPECT_EQ(Trace::Count(), 0);
    EXPECT_TRUE(layer.IsEmpty());
    EXPECT_FALSE(layer.HasTraces());

    PegWeb* again = board.Web("{ 0 0 100 0 }");
    OpRecordPegs near;
    layer.ForAllNeighborPegs(Peg(0, 0), near);
    EXPECT_EQ(near.visited, WebPegs(*again));
    EXPECT_EQ(layer.Webs(), std::list<PegWeb*>{again});
}

TEST_F(LayerTest, DumpAllTracesFreesEveryFreehandWebWhereverItsRootStands) {
    // The dump finds the webs from their roots in the strip index; a listed web whose root is not
    // listed there is freed all the same.
    struct Case {
        const char* name;
        std::function<void(Layer&, PegWeb&)> displace;
    };
    const Case cases[] = {
        {"every root listed", [](Layer&, PegWeb&) {}},
        {"a root taken out of the index",
         [](Layer& layer, PegWeb& web) { layer.UnplantPeg(*web.FirstPeg()); }},
        {"a lone root taken out of the index",
         [](Layer& layer, PegWeb&) {
             for (PegWeb* listed : layer.Webs()) {
                 if (listed->FirstPeg()->isolated()) {
                     layer.UnplantPeg(*listed->FirstPeg());
                 }
             }
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        {
            CopperBoard board(1);
            Layer& layer = *board.group[0];
            PegWeb* path = board.Web("{ 0 0 100 0 { 100 100 } 200 0 }");
            board.Web("{ 500 500 }");
            board.Web("{ 700 0 800 0 }");
            test.displace(layer, *path);
            layer.DumpAllTraces();
            EXPECT_TRUE(layer.Webs().empty());
            EXPECT_EQ(PegWeb::Count(), 0);
            EXPECT_EQ(LayerPeg::Count(), 0);
            EXPECT_EQ(Trace::Count(), 0);
        }
    }
}

TEST_F(LayerTest, FindLoopsFindsTheClosedOutlines) {
    CopperBoard board(1);
    PegWeb* square = board.Web("{ 0 0 100 0 100 100 0 100 0 0 }");
    board.Web("{ 200 0 300 0 300 100 }");
    // A closed outline with a branch is not a loop.
    board.Web("{ 400 0 500 0 { 550 50 } 500 100 400 100 400 0 }");
    PegWeb* triangle = board.Web("{ 600 0 700 0 650 80 600 0 }");
    board.Web("{ 800 0 }");
    std::list<PegWeb*> loops;
    board.group[0]->FindLoops(loops);
    EXPECT_EQ(loops, (std::list<PegWeb*>{square, triangle}));
}

TEST_F(LayerTest, ReportsListTheStripsOnTheDiagnosticStream) {
    Board board;
    board.PlantedTrace(10, 20, 30, 2 * kStrip);
    board.Planted(3 * kStrip, 40);

    CapturedDiagnostics captured;
    board.layer.ReportPegs();
    EXPECT_EQ(captured.Text(), "X Index 0\n"
                               "  10  20\n"
                               "  30  2032000\n"
                               "X Index 3\n"
                               "  3048000  40\n"
                               "Total X: 3\n"
                               "Y Index 0\n"
                               "  10  20\n"
                               "  3048000  40\n"
                               "Y Index 2\n"
                               "  30  2032000\n"
                               "Total Y: 3\n");

    CapturedDiagnostics traces;
    board.layer.ReportTraces();
    EXPECT_EQ(traces.Text(), "Trace count: 1\n"
                             "  (10,20) (30,2032000)\n");
}

TEST_F(LayerTest, SettingsAndTheirDerivedValues) {
    Design design;
    Layer layer(2, design);
    EXPECT_EQ(layer.LayerID(), 2);
    EXPECT_EQ(layer.XStrips(), Layer::kInitialStrips);
    EXPECT_EQ(layer.YStrips(), Layer::kInitialStrips);
    EXPECT_TRUE(layer.IsOuter());
    EXPECT_FALSE(layer.Visible());
    EXPECT_TRUE(layer.IsEmpty());
    EXPECT_FALSE(layer.HasTraces());
    int32_t annular = 0;
    int32_t voidRing = 0;
    int32_t surround = 0;
    layer.GetPlaneParameters(annular, voidRing, surround);
    EXPECT_EQ(annular, 20 * kMil);
    EXPECT_EQ(voidRing, 20 * kMil);
    EXPECT_EQ(surround, 10 * kMil);

    // The current layer is drawn even when not always visible.
    layer.SetSelected(true);
    EXPECT_TRUE(layer.Visible());
    EXPECT_FALSE(layer.AlwaysVisible());

    // A plane never floods: the flag is refused while it is a plane and hidden when it becomes
    // one.
    layer.SetCopperFlood(true);
    EXPECT_TRUE(layer.CopperFlood());
    layer.SetSignalPlane(true);
    EXPECT_FALSE(layer.CopperFlood());
    layer.SetSignalPlane(false);
    EXPECT_TRUE(layer.CopperFlood());
    layer.SetSignalPlane(true);
    layer.SetCopperFlood(true);
    layer.SetSignalPlane(false);
    EXPECT_FALSE(layer.CopperFlood());

    EXPECT_EQ(layer.PadColor(), nullptr);
    layer.SetPadColor(RGBColor{1, 2, 3});
    const RGBColor* padColor = layer.PadColor();
    layer.SetPadColor(RGBColor{4, 5, 6});
    EXPECT_EQ(layer.PadColor(), padColor);
    EXPECT_EQ(*layer.PadColor(), (RGBColor{4, 5, 6}));

    layer.MakeSignalPlane(nullptr, 1, 2, 3);
    EXPECT_TRUE(layer.IsSignalPlane());
    layer.GetPlaneParameters(annular, voidRing, surround);
    EXPECT_EQ(annular, 1);
    EXPECT_EQ(voidRing, 2);
    EXPECT_EQ(surround, 3);
    layer.MakeNoSignalPlane();
    EXPECT_FALSE(layer.IsSignalPlane());
}

TEST_F(LayerTest, PlaneChangesGiveAndTakeThePinPadsPlanePads) {
    DumpPadsAtEnd dumpShapes;
    CopperBoard board(4);
    BoardPads pads(board);
    const PadType* round = PadType::BuildPad('C', 60 * 2540, 60 * 2540, 0, 0.0);
    PinPeg* pad = pads.Add(1, 0, 0, round, round);
    LayerPeg* plain = pads.Join(pad, 100, 0);
    const LayerReference layer = board.Layer(1);

    layer.MakeSignalPlane(nullptr, 20 * 2540, 20 * 2540, 10 * 2540);
    EXPECT_TRUE(pad->Plane());
    EXPECT_EQ(pad->PlanePadType(), PadType::BuildPad('C', 40 * 2540, 40 * 2540, 0, 0.0));
    EXPECT_EQ(plain->MyPinPeg(), nullptr);

    layer.MakeNoSignalPlane();
    EXPECT_FALSE(pad->Plane());
    EXPECT_EQ(pad->PlanePadType(), nullptr);

    layer.SetSignalPlane(true);
    EXPECT_TRUE(pad->Plane());
    EXPECT_EQ(pad->PlanePadType(), PadType::BuildPad('C', 40 * 2540, 40 * 2540, 0, 0.0));
}

TEST_F(LayerTest, PinPadsInterfereByTheirOutlinesInTheStripSearches) {
    DumpPadsAtEnd dumpShapes;
    CopperBoard board;
    BoardPads pads(board);
    // A 200 x 100 mil pad; a trace of another web 60 mil above its centre, with 20 mil spacing,
    // passes a bare peg but not the pad, whose top edge lies 50 mil up.
    PinPeg* pad = pads.Add(0, 0, 0, PadType::BuildPad('R', 200 * 2540, 100 * 2540, 0, 0.0),
                           PadType::BuildPad('R', 200 * 2540, 100 * 2540, 0, 0.0));
    PegWeb* other = board.Web("{ -300 60 W 0 S 20 300 60 }");
    Trace* passing = other->FirstPeg()->FirstTrace();
    ASSERT_NE(passing, nullptr);
    ASSERT_EQ(passing->GetSpacing(), 20 * 2540);
    const LayerReference layer = board.Layer(0);
    EXPECT_EQ(layer.FirstInterPeg(*passing, other), pad);
    EXPECT_EQ(layer.FirstInterTrace(*pad, pad->GetLayerWeb()), passing);

    // Without its shape the pad is a bare peg, and the trace is clear of it.
    pad->SetIsolatedPadType(nullptr);
    EXPECT_EQ(layer.FirstInterPeg(*passing, other), nullptr);
    EXPECT_EQ(layer.FirstInterTrace(*pad, pad->GetLayerWeb()), nullptr);
}

} // namespace
