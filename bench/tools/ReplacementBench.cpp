// Benchmarks of the replacement window over the large design with all of its 10,000 parts
// selected: the dialog made, its lists filled, shown with the first part in the preview, and
// cancelled (under 100 ms); and a click that moves the selection of the list of parts to another
// row, the preview redrawn (under 1 ms: the selection is changed and redrawn without a pass over
// the rows). Run them from a Release build on one core.
#include "LargeDesignWindow.h"

#include "design/Design.h"
#include "parts/Part.h"
#include "view/CTavrinView.h"
#include "view/ReplacementWindow.h"

#include "platform/draw/PixelBackingStore.h"
#include "platform/framework/LDialogBox.h"

#include <benchmark/benchmark.h>

#include <list>

namespace {

// The design's 10,000 components (its vias are parts too, but not among those a user replaces),
// as the selection hands them to the window.
std::list<PartPtr> AllSelected(largedesign::LargeDesignWindow& window) {
    window.TheDesign().SelectAll();
    std::list<PartPtr> parts;
    for (const PartPtr& held : window.TheDesign().SelectedParts()) {
        const Part* type = held->PartTemplate();
        if (type == nullptr || type->Name() != "VIA") {
            parts.push_back(held);
        }
    }
    return parts;
}

void BM_ReplacementWindowFilledAndShown(benchmark::State& state) {
    InstallPixelBackingStores();
    largedesign::LargeDesignWindow window{largedesign::Counts()};
    std::list<PartPtr> parts = AllSelected(window);
    for (auto _ : state) {
        window.Backend().AnswerDialog(ReplacementWindow::kLayoutID).Press(msg_Cancel);
        ReplacementWindow::Pairs out;
        ReplacementWindow::HandleReplacement(window.View(), parts, out);
    }
    state.counters["parts"] = static_cast<double>(parts.size());
    SetBackingStoreFactory(nullptr);
}
BENCHMARK(BM_ReplacementWindowFilledAndShown)->Unit(benchmark::kMillisecond);

void BM_ReplacementWindowSelectionChange(benchmark::State& state) {
    InstallPixelBackingStores();
    largedesign::LargeDesignWindow window{largedesign::Counts()};
    std::list<PartPtr> parts = AllSelected(window);
    {
        // The dialog as HandleReplacement shows it, kept open by its handler.
        StDialogHandler handler(ReplacementWindow::kLayoutID, &window.View());
        auto* dialog = dynamic_cast<ReplacementWindow*>(handler.GetDialog());
        dialog->ShowLibraryParts(&window.View());
        for (const PartPtr& held : parts) {
            dialog->Parts()->AddToList(*held.Ptr());
        }
        dialog->Show();
        dialog->Parts()->SelectFirstPart();
        dialog->UpdatePort();
        const ReplaceListTable& list = *dialog->Parts();
        const Point rows[] = {HeadlessBackend::CellCenter(list, {2, 1}),
                              HeadlessBackend::CellCenter(list, {3, 1})};
        int next = 0;
        for (auto _ : state) {
            window.Backend().Click(rows[next]);
            window.Backend().RunPending();
            dialog->UpdatePort();
            next = 1 - next;
        }
        state.counters["rows"] = static_cast<double>(list.CountRows());
        if (list.SelectedCells().size() != 1) {
            state.SkipWithError("the click did not select one row");
        }
    }
    SetBackingStoreFactory(nullptr);
}
BENCHMARK(BM_ReplacementWindowSelectionChange)->Unit(benchmark::kMicrosecond);

} // namespace
