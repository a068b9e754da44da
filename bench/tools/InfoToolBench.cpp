// Benchmark of the info tool: a click on the large design (10,000 parts) through the palette finds
// the trace, the peg and the part peg under it through the strip index and fills the five panels
// of the info window; it must stay under 2 ms. Clicks alternate between two pins, so that every
// panel changes each time.
#include "LargeDesignWindow.h"

#include "design/Design.h"
#include "geometry/BigRect.h"
#include "parts/Part.h"
#include "parts/Pin.h"
#include "tools/CToolBox.h"
#include "tools/ToolTable.h"
#include "view/CTavrinView.h"
#include "view/InfoWindow.h"

#include "platform/framework/Controls.h"

#include <benchmark/benchmark.h>

#include <iterator>
#include <vector>

namespace {

constexpr int32_t kMil = 2540;

void BM_InfoClick(benchmark::State& state) {
    largedesign::LargeDesignWindow window{largedesign::Counts()};
    Design& design = window.TheDesign();
    CTavrinView& view = window.View();
    CToolBox& palette = window.Palette();
    view.Resize(design.BoardWidth(), design.BoardHeight());
    // The first two pins of the middle one of the parts of two pins or more, zoomed in on.
    std::vector<Part*> candidates;
    for (const PartPtr& handle : design.AllParts()) {
        if (handle.Ptr() != nullptr && handle.Ptr()->Pins().size() >= 2) {
            candidates.push_back(handle.Ptr());
        }
    }
    if (candidates.empty()) {
        state.SkipWithError("no part of two pins");
        return;
    }
    Part* part = candidates[candidates.size() / 2];
    auto pin = part->Pins().begin();
    const Peg first = (*pin)->Position();
    const Peg second = (*std::next(pin))->Position();
    BigRect area;
    area.left = first.X() - 500 * kMil;
    area.right = first.X() + 500 * kMil;
    area.bottom = first.Y() - 400 * kMil;
    area.top = first.Y() + 400 * kMil;
    view.ZoomTo(area);
    palette.HandleSelect(tooltable::kInfo.buttonID);
    SMouseDownEvent clicks[2];
    clicks[0].whereLocal = {view.PixelX(first.X()), view.PixelY(first.Y())};
    clicks[1].whereLocal = {view.PixelX(second.X()), view.PixelY(second.Y())};
    // The click must reach the part, or nothing is measured.
    palette.Apply(view, clicks[0]);
    LStaticText* partName =
        InfoWindow::Existing() != nullptr ? InfoWindow::Existing()->Field(5, 1) : nullptr;
    if (partName == nullptr || partName->GetDescriptor() != part->TopPart()->Name()) {
        state.SkipWithError("the click did not show the part");
        return;
    }
    int next = 1;
    for (auto _ : state) {
        palette.Apply(view, clicks[next]);
        next = 1 - next;
    }
    state.counters["parts"] = window.WhatWasBuilt().parts;
}
BENCHMARK(BM_InfoClick)->Unit(benchmark::kMicrosecond);

} // namespace
