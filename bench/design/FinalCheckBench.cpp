// Benchmark of the final check the Gerber set runs before it writes (every net's connections,
// the rats-nest layer, the deferred parts) on the large generated design (10,000 nets joined by
// 250,000 trace segments on 4 copper layers) and on one a fifth its size. Its target: under a
// tenth of the Gerber set's own time on the same design (output/GerberSetBench.cpp).
//
// Counter: "alerts", the alerts one check showed (0 when every net is connected and nothing is
// left on the rats nest or deferred, which is when the check looks at everything).
//
// Run pinned to one core, in Release, for example:
//   taskset -c 2 build-release/bench/design/final_check_bench --benchmark_repetitions=5
#include "LargeDesign.h"

#include "design/Design.h"
#include "platform/headless/HeadlessSession.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

void BM_FinalCheck(benchmark::State& state) {
    HeadlessSession session;
    {
        largedesign::HeadlessView view;
        Design design;
        view.view.SetDesign(design);
        largedesign::Build(design, view.view,
                           largedesign::Counts().Scaled(static_cast<double>(state.range(0)) / 5.0));
        for (auto _ : state) {
            session.Alerts().Clear();
            design.FinalCheck();
        }
        state.counters["alerts"] = static_cast<double>(session.Alerts().Shown().size());
    }
    largedesign::ReleaseShared();
}

} // namespace

// Argument: the size in fifths of the large design.
BENCHMARK(BM_FinalCheck)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);
