// Benchmarks of the design file on the large design (the generator's default: 20,000 parts and
// vias, 250,000 trace segments on 4 copper layers) and on one a fifth its size: building it
// through the model, writing it, and reading it into a fresh design. The target is a read of the
// large design under 1 s on one core, writing faster; time should grow linearly with the size.
#include "LargeDesign.h"

#include "design/Design.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

largedesign::Counts CountsFor(int64_t fifths) {
    return largedesign::Counts().Scaled(static_cast<double>(fifths) / 5.0);
}

void BM_BuildLargeDesign(benchmark::State& state) {
    const largedesign::Counts counts = CountsFor(state.range(0));
    for (auto _ : state) {
        largedesign::HeadlessView view;
        Design design;
        view.view.SetDesign(design);
        const largedesign::Built built = largedesign::Build(design, view.view, counts);
        state.counters["traces"] = built.traces;
        state.counters["paths"] = built.paths;
        state.PauseTiming();
        design.DumpDesign();
        largedesign::ReleaseShared();
        state.ResumeTiming();
    }
}
// Argument: the size in fifths of the large design.
BENCHMARK(BM_BuildLargeDesign)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
