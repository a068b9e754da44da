// Benchmark of one via placed through the via tool on the large design of 10,000 vias: the click
// as the palette hands it on, the via made and named (its name the first free "VIAn", found
// through the design's name lookup), a drag released where it began, the via placed through its
// record and drawn. The board is not redrawn. It must take no noticeable time: well under 100 ms.
#include "LargeDesignWindow.h"

#include "design/Design.h"
#include "tools/CToolBox.h"
#include "tools/ToolTable.h"
#include "view/CTavrinView.h"

#include "platform/framework/PlatformBackend.h"
#include "platform/headless/HeadlessBackend.h"

#include <benchmark/benchmark.h>

namespace {

void BM_PlaceOneViaWithTheTool(benchmark::State& state) {
    largedesign::LargeDesignWindow window{largedesign::Counts()};
    Design& design = window.TheDesign();
    CTavrinView& view = window.View();
    CToolBox& palette = window.Palette();
    auto* backend = dynamic_cast<HeadlessBackend*>(&PlatformBackend::Current());
    if (backend == nullptr) {
        state.SkipWithError("no headless backend");
        return;
    }
    palette.HandleSelect(tooltable::kVia.buttonID);
    Rect frame;
    view.CalcPortFrameRect(frame);
    SMouseDownEvent event;
    event.wherePort = {static_cast<int16_t>((frame.left + frame.right) / 2),
                       static_cast<int16_t>((frame.top + frame.bottom) / 2)};
    event.whereLocal = event.wherePort;
    event.macEvent.what = mouseDown;
    event.macEvent.where = HeadlessBackend::GlobalPoint(view, event.wherePort);
    const std::size_t partsBefore = design.AllParts().size();
    const uint64_t redrawsBefore = palette.DrawCount();
    int64_t placed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The release that ends the drag where it began.
        backend->MouseUp(event.macEvent.where);
        state.ResumeTiming();
        palette.Apply(view, event);
        ++placed;
    }
    if (design.AllParts().size() != partsBefore + static_cast<std::size_t>(placed)) {
        state.SkipWithError("a click placed no via");
    }
    if (palette.DrawCount() != redrawsBefore) {
        state.SkipWithError("the board was redrawn");
    }
    state.counters["parts before"] = static_cast<double>(partsBefore);
}
BENCHMARK(BM_PlaceOneViaWithTheTool)->Unit(benchmark::kMillisecond);

} // namespace
