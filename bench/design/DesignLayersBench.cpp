// Duplicating and deleting a copper layer of the large design (250,000 trace segments, 10,000
// parts and 10,000 vias on four copper layers), through the board view's command as the Layer
// menu runs it: every part copies its pads onto the new layer and every layer behind it is
// renumbered. Each duplicate is deleted again untimed (and each deletion's layer made untimed),
// so that every round starts from the same four layers.
#include "LargeDesign.h"

#include "design/Design.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kDuplicate = 0;
constexpr int kDelete = 1;

void BM_CopperLayer(benchmark::State& state) {
    {
        largedesign::HeadlessView shown;
        Design design;
        shown.view.SetDesign(design);
        const largedesign::Built built =
            largedesign::Build(design, shown.view, largedesign::Counts());
        design.SetCurrentLayer(0);
        for (auto _ : state) {
            if (state.range(0) == kDuplicate) {
                shown.view.DuplicateLayer(false);
                state.PauseTiming();
                design.DeleteLayer();
                design.SetCurrentLayer(0);
                state.ResumeTiming();
            } else {
                state.PauseTiming();
                shown.view.DuplicateLayer(false);
                state.ResumeTiming();
                design.DeleteLayer();
                design.SetCurrentLayer(0);
            }
        }
        state.counters["layers"] = design.Layers();
        state.counters["parts"] = built.parts;
        state.counters["traces"] = built.traces;
        state.SetLabel(state.range(0) == kDuplicate ? "duplicate" : "delete");
    }
    largedesign::ReleaseShared();
}

BENCHMARK(BM_CopperLayer)
    ->ArgName("delete")
    ->Arg(kDuplicate)
    ->Arg(kDelete)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
