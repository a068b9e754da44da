// Benchmark of the change-pin tool: a click on the large design (10,000 parts) finds its pad
// through the strip index and edits that one pin (its hole, its pads on every layer and its mask
// records), and must stay under 1 ms. The view only takes note of the change; no redraw is timed.
#include "LargeDesignWindow.h"

#include "design/Design.h"
#include "design/DoOp.h"
#include "design/StUndoableAction.h"
#include "geometry/BigRect.h"
#include "parts/Part.h"
#include "parts/Pin.h"
#include "tools/CToolBox.h"
#include "tools/PadPinSurroundTools.h"
#include "view/CTavrinView.h"
#include "view/PadPinDialogs.h"

#include <benchmark/benchmark.h>

#include <iterator>
#include <memory>

namespace {

constexpr int32_t kMil = 2540;

void BM_ChangePinClick(benchmark::State& state) {
    largedesign::LargeDesignWindow window{largedesign::Counts()};
    Design& design = window.TheDesign();
    CTavrinView& view = window.View();
    view.Resize(design.BoardWidth(), design.BoardHeight());
    // A pin of a part near the middle of the list, zoomed in on.
    const PlacedPartList parts = design.AllParts();
    Part* part = (*std::next(parts.begin(), static_cast<long>(parts.size() / 2))).Ptr();
    const Peg at = part->GetFirstPin()->Position();
    BigRect area;
    area.left = at.X() - 500 * kMil;
    area.right = at.X() + 500 * kMil;
    area.bottom = at.Y() - 400 * kMil;
    area.top = at.Y() + 400 * kMil;
    view.ZoomTo(area);
    auto made = std::make_unique<ChangePinTool>(window.Palette());
    ChangePinTool& tool = *made;
    window.Palette().ReplaceTool(3017, std::move(made));
    tool.SetupOptions(&view);
    PinChangeDialog& dialog = *tool.Dialog();
    dialog.Hide();
    SMouseDownEvent click;
    click.whereLocal = {view.PixelX(at.X()), view.PixelY(at.Y())};
    // The click must reach the pin, or nothing is measured.
    dialog.SetHole(40 * kMil, true);
    {
        StUndoableAction action(view, tool.RedoIndex());
        tool.Apply(view, click);
        action.Commit();
    }
    if (part->GetFirstPin()->HoleSize() != 40 * kMil) {
        state.SkipWithError("the click did not change the pin");
        return;
    }
    int edits = 0;
    for (auto _ : state) {
        // Each click changes the pin: the hole goes from one size to the other.
        state.PauseTiming();
        dialog.SetHole((edits % 2 == 0 ? 35 : 30) * kMil, true);
        if (edits % 256 == 0) {
            DoOp::FlushAll();
        }
        state.ResumeTiming();
        StUndoableAction action(view, tool.RedoIndex());
        tool.Apply(view, click);
        action.Commit();
        ++edits;
    }
    DoOp::FlushAll();
    state.counters["parts"] = window.WhatWasBuilt().parts;
}
BENCHMARK(BM_ChangePinClick)->Unit(benchmark::kMicrosecond);

} // namespace
