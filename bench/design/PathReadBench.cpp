// Benchmarks of reading one long path: a design file holding a single path of 10^4, 10^5 and
// 10^6 points, as a script's export may write one, read into a fresh design. The points run in
// dense zigzag rows on a 10 x 10 inch board, so that tens of thousands stand in each bin of the
// layer's strip index. "Chain": one leg of n points; "Branches": each point opens a branch of
// its own (a tree nested n deep). The target is a read of 10^6 points under 2 s, the time
// growing as n log n at worst.
#include "LargeDesign.h"

#include "design/Design.h"
#include "geometry/Token.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

// Points in mils: zigzag rows of 400 points 1 mil apart (no three in a line, so that no bend is
// taken out), rows 3 mils apart: a strip 0.4 inch wide holds all of them, some 50,000 in each bin
// at 10^6 points.
std::string PointText(int64_t index) {
    const int64_t x = 10 + index % 400;
    const int64_t y = 10 + 3 * (index / 400) + index % 2;
    return std::to_string(x) + " " + std::to_string(y) + " ";
}

std::string PathDesign(int64_t points, bool nested) {
    std::string text = "View { Width 10 Height 10 }\nSetup { Layers 2 }\nPath L 1 { W 8 S 8 ";
    for (int64_t i = 0; i < points; ++i) {
        if (nested && i > 0) {
            text += "{ ";
        }
        text += PointText(i);
        if (i % 8 == 7) {
            text += "\n";
        }
    }
    for (int64_t i = 1; nested && i < points; ++i) {
        text += "} ";
    }
    text += "}\n";
    return text;
}

void ReadPath(benchmark::State& state, bool nested) {
    const std::string text = PathDesign(state.range(0), nested);
    state.counters["points"] = static_cast<double>(state.range(0));
    for (auto _ : state) {
        largedesign::HeadlessView view;
        Design design;
        view.view.SetDesign(design);
        CStringToken token(text.c_str());
        design.Read(token, view.view);
        state.PauseTiming();
        design.DumpDesign();
        largedesign::ReleaseShared();
        state.ResumeTiming();
    }
}

void BM_ReadPathChain(benchmark::State& state) {
    ReadPath(state, false);
}

void BM_ReadPathBranches(benchmark::State& state) {
    ReadPath(state, true);
}

BENCHMARK(BM_ReadPathChain)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_ReadPathBranches)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
