// Tests of a layer's neighbourhood searches against brute force: random boards of pegs and traces
// (short and long, in both axes, on strip edges and at the ends of the 32-bit range) are searched
// through the strip index and by walking every planted object in planting order, which is the
// order the index lists them in; both must meet the same objects in the same order, through
// random moves of the copper.
#include "support/CopperFixture.h"

#include "design/Design.h"
#include "geometry/Layer.h"
#include "geometry/LayerPeg.h"
#include "geometry/PegOperation.h"
#include "geometry/Trace.h"
#include "parts/PadType.h"
#include "parts/PinPeg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int32_t kStrip = Layer::kStripWidth;
constexpr int32_t kMil = 2540;

class StripSearchTest : public CopperTest {};

// A web pointer no copper of these tests points at: the "other web" of the interference searches.
const PegWeb* ForeignWeb() {
    alignas(PegWeb) static unsigned char storage[sizeof(PegWeb)];
    return reinterpret_cast<const PegWeb*>(storage);
}

class OpRecordPegs : public PegOperation {
public:
    void Op(LayerPeg& peg, Trace*) override { met.push_back(&peg); }
    std::vector<const LayerPeg*> met;
};

class TOpRecordTraces : public TraceOperation {
public:
    void Op(Trace& trace) override { met.push_back(&trace); }
    std::vector<const Trace*> met;
};

// A layer and its copper, with the planted pegs and traces in planting order: the brute-force
// searches below walk these lists, in the order of the strips the index would walk.
struct Board {
    Board(int32_t width, int32_t height) : layer(0, design) { layer.Resize(width, height); }
    ~Board() {
        for (Trace* trace : traces) {
            layer.UnplantTrace(*trace);
        }
        for (LayerPeg* peg : pegs) {
            layer.UnplantPeg(*peg);
        }
    }
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    void Plant(LayerPeg* peg) {
        layer.PlantPeg(*peg);
        pegs.push_back(peg);
    }
    void Plant(Trace* trace) {
        layer.PlantTrace(*trace);
        traces.push_back(trace);
    }
    void Unplant(LayerPeg* peg) {
        layer.UnplantPeg(*peg);
        std::erase(pegs, peg);
    }
    void Unplant(Trace* trace) {
        layer.UnplantTrace(*trace);
        std::erase(traces, trace);
    }

    // ---- Brute force ----

    std::vector<const LayerPeg*> NeighborPegs(const Peg& point) const {
        int xLow = 0;
        int xHigh = 0;
        int yLow = 0;
        int yHigh = 0;
        layer.FindXRange(point, xLow, xHigh);
        layer.FindYRange(point, yLow, yHigh);
        auto inX = [&](const LayerPeg* peg) {
            return xLow <= layer.StripX(peg->X()) && layer.StripX(peg->X()) <= xHigh;
        };
        auto inY = [&](const LayerPeg* peg) {
            return yLow <= layer.StripY(peg->Y()) && layer.StripY(peg->Y()) <= yHigh;
        };
        const auto countX = std::count_if(pegs.begin(), pegs.end(), inX);
        const auto countY = std::count_if(pegs.begin(), pegs.end(), inY);
        std::vector<const LayerPeg*> met;
        if (countX == 0 || countY == 0) {
            return met;
        }
        const bool walkX = countY > countX;
        const int low = walkX ? xLow : yLow;
        const int high = walkX ? xHigh : yHigh;
        for (int strip = low; strip <= high; ++strip) {
            for (const LayerPeg* peg : pegs) {
                const int own = walkX ? layer.StripX(peg->X()) : layer.StripY(peg->Y());
                const int64_t across =
                    walkX ? int64_t{peg->Y()} - point.Y() : int64_t{peg->X()} - point.X();
                if (own == strip && std::llabs(across) < kStrip) {
                    met.push_back(peg);
                }
            }
        }
        return met;
    }

    // The traces listed in strip `strip` of an axis, in planting order.
    std::vector<const Trace*> ListedIn(int strip, bool byX) const {
        std::vector<const Trace*> listed;
        for (const Trace* trace : traces) {
            if (layer.ListedByX(*trace) != byX) {
                continue;
            }
            const int low = byX ? layer.StripX(trace->MinX()) : layer.StripY(trace->MinY());
            const int high = byX ? layer.StripX(trace->MaxX()) : layer.StripY(trace->MaxY());
            if (low <= strip && strip <= high) {
                listed.push_back(trace);
            }
        }
        return listed;
    }

    std::vector<const Trace*> NeighborTraces(const Peg& point) const {
        std::vector<const Trace*> met;
        int low = 0;
        int high = 0;
        layer.FindXRange(point, low, high);
        for (int strip = low; strip <= high; ++strip) {
            for (const Trace* trace : ListedIn(strip, true)) {
                met.push_back(trace);
            }
        }
        layer.FindYRange(point, low, high);
        for (int strip = low; strip <= high; ++strip) {
            for (const Trace* trace : ListedIn(strip, false)) {
                met.push_back(trace);
            }
        }
        return met;
    }

    // The first trace of the strips of X then of Y, in strip order and planting order, that
    // `match` accepts.
    template <typename Match>
    const Trace* FirstTrace(int xLow, int xHigh, int yLow, int yHigh, Match match) const {
        for (int strip = xLow; strip <= xHigh; ++strip) {
            for (const Trace* trace : ListedIn(strip, true)) {
                if (match(*trace)) {
                    return trace;
                }
            }
        }
        for (int strip = yLow; strip <= yHigh; ++strip) {
            for (const Trace* trace : ListedIn(strip, false)) {
                if (match(*trace)) {
                    return trace;
                }
            }
        }
        return nullptr;
    }

    const Trace* InterTrace(const LayerPeg& peg) const {
        int xLow = 0;
        int xHigh = 0;
        int yLow = 0;
        int yHigh = 0;
        layer.FindXRange(peg.Pos(), xLow, xHigh);
        layer.FindYRange(peg.Pos(), yLow, yHigh);
        return FirstTrace(xLow, xHigh, yLow, yHigh,
                          [&peg](const Trace& trace) { return peg.Interferes(trace); });
    }

    const Trace* CrossingTrace(const Trace& trace) const {
        return FirstTrace(layer.StripX(trace.MinX()), layer.StripX(trace.MaxX()),
                          layer.StripY(trace.MinY()), layer.StripY(trace.MaxY()),
                          [&trace](const Trace& other) { return trace.Crosses(other); });
    }

    const LayerPeg* InterPeg(const Trace& trace) const {
        const int xLow = layer.MinIndexX(trace.MinX());
        const int xHigh = layer.MaxIndexX(trace.MaxX());
        const int yLow = layer.MinIndexY(trace.MinY());
        const int yHigh = layer.MaxIndexY(trace.MaxY());
        auto inX = [&](const LayerPeg* peg) {
            return xLow <= layer.StripX(peg->X()) && layer.StripX(peg->X()) <= xHigh;
        };
        auto inY = [&](const LayerPeg* peg) {
            return yLow <= layer.StripY(peg->Y()) && layer.StripY(peg->Y()) <= yHigh;
        };
        const auto countX = std::count_if(pegs.begin(), pegs.end(), inX);
        const auto countY = std::count_if(pegs.begin(), pegs.end(), inY);
        if (countX == 0 || countY == 0) {
            return nullptr;
        }
        const bool walkY = countY <= countX;
        const int low = walkY ? yLow : xLow;
        const int high = walkY ? yHigh : xHigh;
        for (int strip = low; strip <= high; ++strip) {
            for (const LayerPeg* peg : pegs) {
                const int own = walkY ? layer.StripY(peg->Y()) : layer.StripX(peg->X());
                if (own == strip && (walkY ? inX(peg) : inY(peg)) && peg->Interferes(trace)) {
                    return peg;
                }
            }
        }
        return nullptr;
    }

    Design design;
    Layer layer;
    CopperBuilder copper;
    std::vector<LayerPeg*> pegs;
    std::vector<Trace*> traces;
};

// The traces a neighbourhood walk met against every trace of its strips in list order: those met
// come in that order, and take in every trace no farther from `at` than the nearest, so that the
// nearest trace (the first of the least distance) is the same.
void ExpectNearestMet(const std::vector<const Trace*>& met, const std::vector<const Trace*>& all,
                      const Peg& at) {
    double nearest = -1;
    for (const Trace* trace : all) {
        const double distance = trace->DistanceTo(at);
        nearest = nearest < 0 ? distance : std::min(nearest, distance);
    }
    std::size_t next = 0;
    for (const Trace* trace : all) {
        if (next < met.size() && met[next] == trace) {
            ++next;
        } else {
            ASSERT_GT(trace->DistanceTo(at), nearest)
                << "a trace as near as the nearest was missed";
        }
    }
    ASSERT_EQ(next, met.size()) << "the walk met traces out of list order";
    auto first = [&at](const std::vector<const Trace*>& traces) {
        const Trace* found = nullptr;
        double best = 0;
        for (const Trace* trace : traces) {
            if (found == nullptr || trace->DistanceTo(at) < best) {
                found = trace;
                best = trace->DistanceTo(at);
            }
        }
        return found;
    };
    EXPECT_EQ(first(met), first(all));
}

TEST_F(StripSearchTest, IndexedSearchesMeetWhatBruteForceMeetsInTheSameOrder) {
    struct Case {
        const char* name;
        unsigned seed;
        int xStrips;
        int yStrips;
        int traces;
    };
    const Case cases[] = {
        {"a small crowded board", 11u, 3, 3, 150}, {"a square board", 12u, 8, 8, 250},
        {"a tall board", 13u, 2, 14, 200},         {"a wide board", 14u, 14, 2, 200},
        {"a sparse board", 15u, 10, 10, 60},       {"one strip", 16u, 1, 1, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937 random(c.seed);
        auto pick = [&random](int64_t low, int64_t high) {
            return std::uniform_int_distribution<int64_t>(low, high)(random);
        };
        const int64_t width = int64_t{c.xStrips} * kStrip - 1;
        const int64_t height = int64_t{c.yStrips} * kStrip - 1;
        Board board(static_cast<int32_t>(width), static_cast<int32_t>(height));
        ASSERT_EQ(board.layer.XStrips(), c.xStrips);
        ASSERT_EQ(board.layer.YStrips(), c.yStrips);
        // A coordinate: mostly on the board, some on strip edges, some off the board, a few at
        // the ends of the range.
        auto coordinate = [&](int64_t length, int strips) -> int32_t {
            switch (pick(0, 11)) {
            case 0:
                return pick(0, 1) == 0 ? INT32_MIN : INT32_MAX;
            case 1:
            case 2:
                return static_cast<int32_t>(pick(0, strips) * kStrip + pick(-1, 1));
            case 3:
                return static_cast<int32_t>(pick(-kStrip, length + kStrip));
            default:
                return static_cast<int32_t>(pick(0, length));
            }
        };
        auto point = [&]() {
            return Peg(coordinate(width, c.xStrips), coordinate(height, c.yStrips));
        };
        // A near end: a short run in either axis or diagonally, or anywhere at all (long).
        auto otherEnd = [&](const Peg& from) {
            const int64_t run = pick(0, 3) == 0 ? pick(0, 4 * kStrip) : pick(0, kStrip / 3);
            switch (pick(0, 4)) {
            case 0:
                return Peg(Peg::Clamp(int64_t{from.X()} + run), from.Y());
            case 1:
                return Peg(from.X(), Peg::Clamp(int64_t{from.Y()} - run));
            case 2:
                return Peg(Peg::Clamp(int64_t{from.X()} - run),
                           Peg::Clamp(int64_t{from.Y()} + run));
            case 3:
                return Peg(from.X(), from.Y());
            default:
                return point();
            }
        };
        auto newTrace = [&]() {
            const Peg from = point();
            const Peg to = otherEnd(from);
            LayerPeg* a = board.copper.NewPeg(from.X(), from.Y());
            LayerPeg* b = board.copper.NewPeg(to.X(), to.Y());
            const auto traceWidth = static_cast<int32_t>(pick(1, 60) * kMil);
            const auto spacing = static_cast<int32_t>(pick(1, 30) * kMil);
            Trace* trace = board.copper.Join(a, b, traceWidth, spacing);
            board.Plant(a);
            board.Plant(b);
            board.Plant(trace);
        };
        for (int i = 0; i < c.traces; ++i) {
            newTrace();
        }
        for (int i = 0; i < c.traces / 4; ++i) {
            const Peg at = point();
            board.Plant(board.copper.NewPeg(at.X(), at.Y()));
        }

        for (int round = 0; round < 12; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            // Move some copper: out of the index, to a new place, back in at the end of the lists.
            for (int move = 0; move < 10 && !board.traces.empty(); ++move) {
                Trace* trace = board.traces[static_cast<std::size_t>(
                    pick(0, static_cast<int64_t>(board.traces.size()) - 1))];
                LayerPeg* end = pick(0, 1) == 0 ? trace->Peg1() : trace->Peg2();
                board.Unplant(trace);
                board.Unplant(end);
                const Peg to = pick(0, 1) == 0 ? point() : otherEnd(end->Pos());
                end->SetPosition(to.X(), to.Y());
                board.Plant(end);
                board.Plant(trace);
            }
            newTrace();

            std::vector<std::unique_ptr<LayerPeg>> probes;
            for (int probe = 0; probe < 25; ++probe) {
                const Peg at = point();
                SCOPED_TRACE("point " + std::to_string(at.X()) + "," + std::to_string(at.Y()));
                OpRecordPegs pegs;
                board.layer.ForAllNeighborPegs(at, pegs);
                ASSERT_EQ(pegs.met, board.NeighborPegs(at));
                TOpRecordTraces traces;
                board.layer.ForAllNeighborTraces(at, traces);
                ExpectNearestMet(traces.met, board.NeighborTraces(at), at);
                // A bare peg there, and a peg of the board with its traces.
                probes.push_back(std::make_unique<LayerPeg>());
                probes.back()->SetPosition(at.X(), at.Y());
                EXPECT_EQ(board.layer.FirstInterTrace(*probes.back(), ForeignWeb()),
                          board.InterTrace(*probes.back()));
                const LayerPeg* planted = board.pegs[static_cast<std::size_t>(
                    pick(0, static_cast<int64_t>(board.pegs.size()) - 1))];
                EXPECT_EQ(board.layer.FirstInterTrace(*planted, ForeignWeb()),
                          board.InterTrace(*planted));
                const Trace* trace = board.traces[static_cast<std::size_t>(
                    pick(0, static_cast<int64_t>(board.traces.size()) - 1))];
                EXPECT_EQ(board.layer.FirstCrossingTrace(*trace, ForeignWeb()),
                          board.CrossingTrace(*trace));
                EXPECT_EQ(board.layer.FirstInterPeg(*trace, ForeignWeb()), board.InterPeg(*trace));
            }
        }
    }
}

// Pin pads of every kind of outline (round, oblong, square, hexagonal, turned, tiny, a dot wide,
// of no size) asked about the traces too near them, among random traces of random widths and
// spacings: the indexed searches, which pass over copper beyond a pad's reach when its outline
// allows, meet what the walks of every trace of a pad's strips and of every peg near a trace meet
// first.
class PadSearchTest : public CopperTest {
protected:
    void TearDown() override {
        CopperTest::TearDown();
        PadType::DumpPads();
    }
};

TEST_F(PadSearchTest, APadsIndexedSearchesMeetWhatBruteForceMeets) {
    struct Case {
        const char* name;
        unsigned seed;
        int strips;
        int traces;
        int pads;
    };
    const Case cases[] = {
        {"a crowded board", 21u, 3, 400, 150},
        {"a large board", 22u, 9, 500, 200},
        {"one strip", 23u, 1, 200, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937 random(c.seed);
        auto pick = [&random](int64_t low, int64_t high) {
            return std::uniform_int_distribution<int64_t>(low, high)(random);
        };
        // The pads outlive the board, which takes them out of the index as it goes.
        std::vector<std::unique_ptr<PinPeg>> pads;
        const int64_t side = int64_t{c.strips} * kStrip - 1;
        Board board(static_cast<int32_t>(side), static_cast<int32_t>(side));
        auto point = [&]() {
            return Peg(static_cast<int32_t>(pick(-kStrip / 4, side + kStrip / 4)),
                       static_cast<int32_t>(pick(-kStrip / 4, side + kStrip / 4)));
        };
        auto newTrace = [&](LayerPeg* from) {
            const Peg to = pick(0, 2) == 0
                               ? point()
                               : Peg(Peg::Clamp(int64_t{from->X()} + pick(-kStrip, kStrip)),
                                     Peg::Clamp(int64_t{from->Y()} + pick(-kStrip, kStrip)));
            LayerPeg* end = board.copper.NewPeg(to.X(), to.Y());
            Trace* trace = board.copper.Join(from, end, static_cast<int32_t>(pick(1, 80) * kMil),
                                             static_cast<int32_t>(pick(0, 40) * kMil));
            board.Plant(end);
            board.Plant(trace);
        };
        for (int i = 0; i < c.traces; ++i) {
            const Peg at = point();
            LayerPeg* from = board.copper.NewPeg(at.X(), at.Y());
            board.Plant(from);
            newTrace(from);
        }
        const std::array<char, 4> letters = {'C', 'O', 'R', 'H'};
        auto shape = [&]() {
            const char letter = letters[static_cast<std::size_t>(pick(0, 3))];
            int32_t width = static_cast<int32_t>(pick(1, 150) * kMil);
            int32_t height = static_cast<int32_t>(pick(1, 150) * kMil);
            switch (pick(0, 5)) {
            case 0:
                width = static_cast<int32_t>(pick(0, 3));
                break;
            case 1:
                height = 1;
                break;
            default:
                break;
            }
            const double rotation = pick(0, 1) == 0 ? 0.0 : static_cast<double>(pick(1, 359));
            return PadType::BuildPad(letter, width, height,
                                     static_cast<int32_t>(pick(-5, 40) * kMil), rotation);
        };
        for (int i = 0; i < c.pads; ++i) {
            const Peg at = point();
            pads.push_back(std::make_unique<PinPeg>());
            PinPeg& pad = *pads.back();
            pad.SetPosition(at.X(), at.Y());
            pad.SetIsolatedPadType(shape());
            pad.SetConnectedPadType(shape());
            board.Plant(&pad);
            // Some pads carry traces: their connected shape is in force, and they need more room
            // from traces wider than they can take.
            if (pick(0, 2) == 0) {
                newTrace(&pad);
            }
        }
        for (const std::unique_ptr<PinPeg>& pad : pads) {
            SCOPED_TRACE("pad at " + std::to_string(pad->X()) + "," + std::to_string(pad->Y()));
            ASSERT_EQ(board.layer.FirstInterTrace(*pad, ForeignWeb()), board.InterTrace(*pad));
        }
        for (const Trace* trace : board.traces) {
            SCOPED_TRACE("trace from " + std::to_string(trace->Peg1()->X()) + "," +
                         std::to_string(trace->Peg1()->Y()));
            ASSERT_EQ(board.layer.FirstInterPeg(*trace, ForeignWeb()), board.InterPeg(*trace));
        }
    }
}

} // namespace
