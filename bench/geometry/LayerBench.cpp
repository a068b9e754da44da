// Benchmarks of a layer's strip index: neighbour pegs, the interference searches and planting, on
// boards of growing size at one copper density. Each search is asked at points spread at random
// over the board, and (the "Walk" benchmarks) at points along a walk over the board in steps of a
// tenth of an inch, as the check of a layer asks them, trace by trace along each web.
#include "design/Design.h"
#include "geometry/Layer.h"
#include "geometry/LayerPeg.h"
#include "geometry/PegOperation.h"
#include "geometry/PegWeb.h"
#include "geometry/QueryOps.h"
#include "geometry/Trace.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace {

constexpr int32_t kInch = 2540000;
constexpr int32_t kMil = 2540;
// The copper grid: traces run along its lines, so a point midway between lines keeps 25 mil from
// every centre line and a probe there interferes with nothing (its search walks the whole range).
constexpr int32_t kGrid = 50 * kMil;
// 100,000 traces and 200,000 pegs on 20 x 20 inch.
constexpr int kTracesPerSquareInch = 250;

// A web pointer no copper of the board points at: the "other web" of the interference searches,
// which only compare it.
const PegWeb* ForeignWeb() {
    alignas(PegWeb) static unsigned char storage[sizeof(PegWeb)];
    return reinterpret_cast<const PegWeb*>(storage);
}

// A planted board: Manhattan traces 10 mil wide with 10 mil spacing, up to a quarter inch long,
// on the grid, each with its own two end pegs.
struct Board {
    explicit Board(int inches) : layer(0, design) {
        const int32_t size = inches * kInch;
        layer.Resize(size, size);
        const int lines = size / kGrid;
        std::mt19937 random(20260101u + static_cast<unsigned>(inches));
        std::uniform_int_distribution<int> line(0, lines - 1);
        std::uniform_int_distribution<int> length(1, 5);
        std::uniform_int_distribution<int> coin(0, 1);
        const int traceCount = kTracesPerSquareInch * inches * inches;
        for (int i = 0; i < traceCount; ++i) {
            const int32_t x = line(random) * kGrid;
            const int32_t y = line(random) * kGrid;
            const int32_t run = length(random) * kGrid;
            const bool horizontal = coin(random) != 0;
            LayerPeg* a = NewPeg(x, y);
            LayerPeg* b = NewPeg(horizontal ? x + run : x, horizontal ? y : y + run);
            traces.push_back(std::make_unique<Trace>(a, b, 10 * kMil, 10 * kMil));
            a->AddTrace(traces.back().get());
            b->AddTrace(traces.back().get());
            layer.PlantPeg(*a);
            layer.PlantPeg(*b);
            layer.PlantTrace(*traces.back());
        }
        for (int i = 0; i < kQueries; ++i) {
            queries.emplace_back(line(random) * kGrid + kGrid / 2,
                                 line(random) * kGrid + kGrid / 2);
        }
        // Rows a strip apart, each walked in steps of two grid lines, every other row backwards;
        // past the last row the walk starts again at the first.
        const int steps = lines / 2;
        const int rows = std::max(1, lines / 8);
        for (int i = 0; i < kQueries; ++i) {
            const int row = (i / steps) % rows;
            const int step = row % 2 == 0 ? i % steps : steps - 1 - i % steps;
            walk.emplace_back(step * 2 * kGrid + kGrid / 2, row * 8 * kGrid + kGrid / 2);
        }
        for (const std::vector<Peg>* points : {&queries, &walk}) {
            std::vector<std::unique_ptr<LayerPeg>>& own = points == &queries ? probes : walkProbes;
            for (const Peg& point : *points) {
                own.push_back(std::make_unique<LayerPeg>());
                own.back()->SetPosition(point);
            }
        }
    }
    ~Board() {
        for (auto& trace : traces) {
            layer.UnplantTrace(*trace);
        }
        for (auto& peg : pegs) {
            layer.UnplantPeg(*peg);
        }
    }
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    LayerPeg* NewPeg(int32_t x, int32_t y) {
        pegs.push_back(std::make_unique<LayerPeg>());
        pegs.back()->SetPosition(x, y);
        return pegs.back().get();
    }

    Design design;
    Layer layer;
    std::vector<std::unique_ptr<LayerPeg>> pegs;
    std::vector<std::unique_ptr<Trace>> traces;
    // Points midway between grid lines, at random and along the walk, and unplanted pegs
    // standing on them.
    static constexpr int kQueries = 4096;
    std::vector<Peg> queries;
    std::vector<Peg> walk;
    std::vector<std::unique_ptr<LayerPeg>> probes;
    std::vector<std::unique_ptr<LayerPeg>> walkProbes;

    const std::vector<Peg>& Points(bool walked) const { return walked ? walk : queries; }
    const std::vector<std::unique_ptr<LayerPeg>>& Probes(bool walked) const {
        return walked ? walkProbes : probes;
    }
};

Board& BoardOf(int inches) {
    static std::map<int, std::unique_ptr<Board>> boards;
    std::unique_ptr<Board>& board = boards[inches];
    if (board == nullptr) {
        board = std::make_unique<Board>(inches);
    }
    return *board;
}

class OpCount : public PegOperation {
public:
    void Op(LayerPeg&, Trace*) override { ++count; }
    long count = 0;
};

void NeighborPegs(benchmark::State& state, bool walked) {
    Board& board = BoardOf(static_cast<int>(state.range(0)));
    const std::vector<Peg>& points = board.Points(walked);
    std::size_t next = 0;
    long visited = 0;
    for (auto _ : state) {
        OpCount count;
        board.layer.ForAllNeighborPegs(points[next++ % points.size()], count);
        visited += count.count;
    }
    state.counters["pegs"] = static_cast<double>(board.pegs.size());
    state.counters["visited"] =
        benchmark::Counter(static_cast<double>(visited), benchmark::Counter::kAvgIterations);
}

void BM_ForAllNeighborPegs(benchmark::State& state) {
    NeighborPegs(state, false);
}
void BM_ForAllNeighborPegsWalk(benchmark::State& state) {
    NeighborPegs(state, true);
}

// The nearest trace to a point between the grid lines, as a click on the board asks for it.
void NearestTrace(benchmark::State& state, bool walked) {
    Board& board = BoardOf(static_cast<int>(state.range(0)));
    const std::vector<Peg>& points = board.Points(walked);
    std::size_t next = 0;
    for (auto _ : state) {
        const Peg& point = points[next++ % points.size()];
        TOpNearestTrace nearest(point);
        board.layer.ForAllNeighborTraces(point, nearest);
        benchmark::DoNotOptimize(nearest.Nearest());
    }
    state.counters["traces"] = static_cast<double>(board.traces.size());
}

void BM_NearestTrace(benchmark::State& state) {
    NearestTrace(state, false);
}
void BM_NearestTraceWalk(benchmark::State& state) {
    NearestTrace(state, true);
}

void InterTrace(benchmark::State& state, bool walked) {
    Board& board = BoardOf(static_cast<int>(state.range(0)));
    const auto& probes = board.Probes(walked);
    std::size_t next = 0;
    long found = 0;
    for (auto _ : state) {
        const LayerPeg& probe = *probes[next++ % probes.size()];
        Trace* hit = board.layer.FirstInterTrace(probe, ForeignWeb());
        benchmark::DoNotOptimize(hit);
        found += hit != nullptr ? 1 : 0;
    }
    state.counters["traces"] = static_cast<double>(board.traces.size());
    state.counters["found"] = static_cast<double>(found);
}

void BM_FirstInterTrace(benchmark::State& state) {
    InterTrace(state, false);
}
void BM_FirstInterTraceWalk(benchmark::State& state) {
    InterTrace(state, true);
}

// Unplanted probe traces between grid lines, a tenth of an inch long, with their ends.
struct ProbeTraces {
    ProbeTraces(const Board& board, bool walked) {
        for (const Peg& point : board.Points(walked)) {
            ends.push_back(std::make_unique<LayerPeg>());
            ends.back()->SetPosition(point);
            ends.push_back(std::make_unique<LayerPeg>());
            ends.back()->SetPosition(point.X() + 2 * kGrid, point.Y());
            traces.push_back(std::make_unique<Trace>(ends[ends.size() - 2].get(), ends.back().get(),
                                                     10 * kMil, 10 * kMil));
        }
    }
    std::vector<std::unique_ptr<LayerPeg>> ends;
    std::vector<std::unique_ptr<Trace>> traces;
};

void InterPeg(benchmark::State& state, bool walked) {
    Board& board = BoardOf(static_cast<int>(state.range(0)));
    const ProbeTraces probeTraces(board, walked);
    const auto& probes = probeTraces.traces;
    std::size_t next = 0;
    long found = 0;
    for (auto _ : state) {
        LayerPeg* hit = board.layer.FirstInterPeg(*probes[next++ % probes.size()], ForeignWeb());
        benchmark::DoNotOptimize(hit);
        found += hit != nullptr ? 1 : 0;
    }
    state.counters["found"] = static_cast<double>(found);
}

void BM_FirstInterPeg(benchmark::State& state) {
    InterPeg(state, false);
}
void BM_FirstInterPegWalk(benchmark::State& state) {
    InterPeg(state, true);
}

// The crossing search: a probe between grid lines crosses the traces running across it.
void CrossingTrace(benchmark::State& state, bool walked) {
    Board& board = BoardOf(static_cast<int>(state.range(0)));
    const ProbeTraces probeTraces(board, walked);
    const auto& probes = probeTraces.traces;
    std::size_t next = 0;
    long found = 0;
    for (auto _ : state) {
        Trace* hit = board.layer.FirstCrossingTrace(*probes[next++ % probes.size()], ForeignWeb());
        benchmark::DoNotOptimize(hit);
        found += hit != nullptr ? 1 : 0;
    }
    state.counters["found"] =
        benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
}

void BM_FirstCrossingTrace(benchmark::State& state) {
    CrossingTrace(state, false);
}
void BM_FirstCrossingTraceWalk(benchmark::State& state) {
    CrossingTrace(state, true);
}

void UnplantAndPlantTrace(benchmark::State& state, bool walked) {
    Board& board = BoardOf(static_cast<int>(state.range(0)));
    // The traces in the order they were made (at random over the board), or along rows a strip
    // high, every other row backwards.
    std::vector<Trace*> order;
    for (const auto& trace : board.traces) {
        order.push_back(trace.get());
    }
    if (walked) {
        auto key = [](const Trace* trace) {
            const int32_t row = trace->MinY() / (8 * kGrid);
            return std::pair<int32_t, int32_t>(row, row % 2 == 0 ? trace->MinX() : -trace->MinX());
        };
        std::stable_sort(order.begin(), order.end(),
                         [&key](const Trace* a, const Trace* b) { return key(a) < key(b); });
    }
    std::size_t next = 0;
    for (auto _ : state) {
        Trace& trace = *order[next++ % order.size()];
        board.layer.UnplantTrace(trace);
        board.layer.UnplantPeg(*trace.Peg1());
        board.layer.UnplantPeg(*trace.Peg2());
        board.layer.PlantPeg(*trace.Peg1());
        board.layer.PlantPeg(*trace.Peg2());
        board.layer.PlantTrace(trace);
    }
}

void BM_UnplantAndPlantTrace(benchmark::State& state) {
    UnplantAndPlantTrace(state, false);
}
void BM_UnplantAndPlantTraceWalk(benchmark::State& state) {
    UnplantAndPlantTrace(state, true);
}

// Board sides in inches; the density is the same on each.
BENCHMARK(BM_ForAllNeighborPegs)->Arg(10)->Arg(20)->Arg(40);
BENCHMARK(BM_NearestTrace)->Arg(10)->Arg(20)->Arg(40);
BENCHMARK(BM_FirstInterTrace)->Arg(10)->Arg(20)->Arg(40);
BENCHMARK(BM_FirstInterPeg)->Arg(10)->Arg(20)->Arg(40);
BENCHMARK(BM_FirstCrossingTrace)->Arg(10)->Arg(20)->Arg(40);
BENCHMARK(BM_UnplantAndPlantTrace)->Arg(10)->Arg(20)->Arg(40);
BENCHMARK(BM_ForAllNeighborPegsWalk)->Arg(10)->Arg(20)->Arg(40);
BENCHMARK(BM_NearestTraceWalk)->Arg(10)->Arg(20)->Arg(40);
BENCHMARK(BM_FirstInterTraceWalk)->Arg(10)->Arg(20)->Arg(40);
BENCHMARK(BM_FirstInterPegWalk)->Arg(10)->Arg(20)->Arg(40);
BENCHMARK(BM_FirstCrossingTraceWalk)->Arg(10)->Arg(20)->Arg(40);
BENCHMARK(BM_UnplantAndPlantTraceWalk)->Arg(10)->Arg(20)->Arg(40);

} // namespace
