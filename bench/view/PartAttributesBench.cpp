// Benchmarks of the part attributes window over the large design's 10,000 components (its
// resistors and DIPs, the vias left out), all selected: the window made, filled and showing its
// first part; a change of the selected row shown in the fields; and OK applying edits of 1,000
// parts (each turned by 90 degrees).
#include "../tools/LargeDesignWindow.h"

#include "design/Design.h"
#include "design/DoOp.h"
#include "parts/Part.h"
#include "view/CTavrinView.h"
#include "view/PartAttributesWindow.h"

#include "platform/framework/LDialogBox.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <list>
#include <memory>
#include <string>

namespace {

// The large design with its components selected.
class AttributesBoard {
public:
    AttributesBoard() : window_(largedesign::Counts()) {
        for (const PartPtr& handle : window_.TheDesign().AllParts()) {
            Part* part = handle.Ptr();
            if (part != nullptr && part->Name().rfind("VIA", 0) != 0) {
                window_.TheDesign().SelectPart(part);
            }
        }
        DoOp::FlushAll();
    }

    CTavrinView& View() { return window_.View(); }
    Design& TheDesign() { return window_.TheDesign(); }

private:
    largedesign::LargeDesignWindow window_;
};

// The dialog as Handle makes it: built under the view, the live selected parts listed, shown,
// the first row selected and shown.
std::unique_ptr<StDialogHandler> OpenWindow(AttributesBoard& board) {
    auto handler =
        std::make_unique<StDialogHandler>(PartAttributesWindow::kLayoutID, &board.View());
    auto* window = dynamic_cast<PartAttributesWindow*>(handler->GetDialog());
    window->SetView(&board.View());
    for (const PartPtr& handle : board.TheDesign().SelectedParts()) {
        if (Part* part = handle.Ptr()) {
            window->List()->AddToList(*part);
        }
    }
    window->Show();
    window->List()->SelectFirstPart();
    return handler;
}

PartAttributesWindow& WindowOf(StDialogHandler& handler) {
    return *dynamic_cast<PartAttributesWindow*>(handler.GetDialog());
}

void BM_AttributesWindowFilledShowingItsFirstPart(benchmark::State& state) {
    AttributesBoard board;
    for (auto _ : state) {
        std::unique_ptr<StDialogHandler> handler = OpenWindow(board);
        state.PauseTiming();
        if (WindowOf(*handler).ShownPart() == nullptr) {
            state.SkipWithError("no part shown");
        }
        handler.reset();
        state.ResumeTiming();
    }
    state.counters["parts"] = static_cast<double>(board.TheDesign().SelectedParts().size());
}
BENCHMARK(BM_AttributesWindowFilledShowingItsFirstPart)->Unit(benchmark::kMillisecond);

void BM_AttributesWindowSelectionChange(benchmark::State& state) {
    AttributesBoard board;
    std::unique_ptr<StDialogHandler> handler = OpenWindow(board);
    PartAttributesWindow& window = WindowOf(*handler);
    AttributeListTable& list = *window.List();
    const uint32_t rows = list.CountRows();
    uint32_t step = 0;
    for (auto _ : state) {
        // Rows spread over the list, most shown for the first time.
        const uint32_t row = 1 + static_cast<uint32_t>((uint64_t{step++} * 7919) % rows);
        list.SelectCell({row, 1});
        window.HandlePartSelection();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_AttributesWindowSelectionChange)->Unit(benchmark::kMicrosecond);

void BM_AttributesOkWith1000ChangedParts(benchmark::State& state) {
    AttributesBoard board;
    constexpr uint32_t kChanged = 1000;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<StDialogHandler> handler = OpenWindow(board);
        PartAttributesWindow& window = WindowOf(*handler);
        AttributeListTable& list = *window.List();
        for (uint32_t row = 1; row <= kChanged; ++row) {
            list.SelectCell({row * 10, 1});
            window.HandlePartSelection();
            window.FindPaneByID(PartAttributesWindow::kRotationID)->SetDescriptor("90");
        }
        DoOp::FlushAll();
        state.ResumeTiming();
        const bool applied = window.ApplyChanges();
        state.PauseTiming();
        if (!applied || DoOp::UndoList().empty()) {
            state.SkipWithError("OK applied nothing");
        }
        handler.reset();
        DoOp::UndoAll();
        DoOp::FlushAll();
        state.ResumeTiming();
    }
    state.counters["changed"] = kChanged;
}
BENCHMARK(BM_AttributesOkWith1000ChangedParts)->Unit(benchmark::kMillisecond);

} // namespace
