// Benchmark of the part editor on the large design: a DIP-16 opened in a part editor (the window,
// its private design, the part taken apart and centred) and handed back at once with OK (grouped,
// made a type and put in the part's place, its sixteen pins keeping their nets). Opening and OK
// should cost what the part holds, not what the board holds: neither walks the board's parts or
// nets. Finding the part by name after an OK, the lookup's own benchmark, should find the name
// index current: only renames of the design's own placed and deferred parts make it rebuild the
// index, not the editor's renames of its parts nor the new part taking the old one's name before
// it is placed.
#include "../tools/LargeDesignWindow.h"

#include "design/Design.h"
#include "parts/Part.h"
#include "view/PartEditWindow.h"

#include "platform/framework/URegistrar.h"

#include <benchmark/benchmark.h>

namespace {

void BM_EditDipAndOK(benchmark::State& state) {
    largedesign::LargeDesignWindow board{largedesign::Counts()};
    URegistrar::RegisterClass<PartEditWindow>();
    CTavrinView& view = board.View();
    Design& design = board.TheDesign();
    for (auto _ : state) {
        // OK replaces the part by a new one of the same name: look it up each round.
        state.PauseTiming();
        Part* dip = design.GetNamedPart("U500");
        state.ResumeTiming();
        if (dip == nullptr || dip->PinCount() != 16) {
            state.SkipWithError("the large design has no DIP-16 named U500");
            break;
        }
        PartEditWindow* editor = PartEditWindow::Acquire(&view);
        editor->SetParentView(&view);
        editor->SetPart(dip);
        if (!editor->HandleOK()) {
            state.SkipWithError("OK stored nothing");
            break;
        }
        editor->DoClose();
    }
    state.counters["parts"] = static_cast<double>(design.AllParts().size());
}
BENCHMARK(BM_EditDipAndOK)->Unit(benchmark::kMillisecond);

void BM_FindPartAfterEditing(benchmark::State& state) {
    largedesign::LargeDesignWindow board{largedesign::Counts()};
    URegistrar::RegisterClass<PartEditWindow>();
    CTavrinView& view = board.View();
    Design& design = board.TheDesign();
    for (auto _ : state) {
        state.PauseTiming();
        PartEditWindow* editor = PartEditWindow::Acquire(&view);
        editor->SetParentView(&view);
        editor->SetPart(design.GetNamedPart("U500"));
        editor->HandleOK();
        editor->DoClose();
        state.ResumeTiming();
        benchmark::DoNotOptimize(design.GetNamedPart("U500"));
    }
}
BENCHMARK(BM_FindPartAfterEditing)->Unit(benchmark::kMillisecond);

} // namespace
