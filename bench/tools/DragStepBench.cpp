// Benchmark of one step of a drag of the selection, as the drag loop runs it for each new point:
// the overlay cleared and the ghost (pads with their holes, paths, single pegs) shown at the new
// offset, composited from the image drawn when the drag began, or, for comparison, drawn afresh
// at every step. A selection of about 2,000 pins and 10,000 trace segments must take a step well
// within a 60 Hz frame (16.7 ms), without redrawing the board.
#include "LargeDesignWindow.h"

#include "design/Design.h"
#include "tools/CToolBox.h"
#include "tools/SelectMoveTools.h"
#include "view/CTavrinView.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <utility>

namespace {

// The select tool with the drag set of the whole selection gathered, as a drag has it.
class DraggingSelectTool : public SelectTool {
public:
    using SelectTool::SelectTool;
    void Gather(Design& design, const Peg& anchor) {
        GatherGroup(design);
        anchor_ = anchor;
        dragging_ = true;
    }
    // What the drag does before its first step: the ghost drawn, and kept as an image unless
    // `keepImage` is false (then every step draws it afresh).
    void Prepare(CTavrinView& view, bool keepImage) {
        PrepareOverlay(view);
        if (!keepImage) {
            view.EndGhostImage();
        }
    }
    // 0: the whole drag set; 1: its pads alone; 2: its paths alone.
    void KeepOnly(int part) {
        if (part == 1) {
            paths_.clear();
            pegs_.clear();
        } else if (part == 2) {
            pads_.clear();
            pegs_.clear();
        }
    }
};

// The large design scaled to about 2,000 pins and 10,000 trace segments in the design window,
// all of it selected, with the select tool's drag set gathered.
class DragBoard {
public:
    DragBoard() : window_(Scaled()) {
        Design& design = window_.TheDesign();
        CTavrinView& view = window_.View();
        built = window_.WhatWasBuilt();
        view.Resize(design.BoardWidth(), design.BoardHeight());
        // Every part and every path, the routed ones too, so that all the copper is dragged.
        design.SelectAll();
        for (PegWeb* path : design.AllPaths()) {
            if (!design.InSelectedList(path)) {
                design.SelectPegWeb(path, view);
            }
        }
        auto tool = std::make_unique<DraggingSelectTool>(window_.Palette());
        tool_ = tool.get();
        window_.Palette().ReplaceTool(3001, std::move(tool));
        tool_->Gather(design, Peg(0, 0));
    }

    // One step: what DorevoTrackTool does for a new point.
    void Step(const Peg& point) {
        CTavrinView& view = window_.View();
        view.EnterOverlayDorevo();
        tool_->Move(view, point);
        view.FinishLine();
        view.ExitOverlayDorevo();
    }
    DraggingSelectTool& Tool() { return *tool_; }
    CTavrinView& View() { return window_.View(); }
    CToolBox& Palette() { return window_.Palette(); }

    largedesign::Built built;

private:
    static largedesign::Counts Scaled() {
        largedesign::Counts counts = largedesign::Counts().Scaled(2000.0 / 44000.0);
        counts.segments = 10000;
        return counts;
    }

    largedesign::LargeDesignWindow window_;
    DraggingSelectTool* tool_ = nullptr;
};

void BM_DragStepOfTheSelection(benchmark::State& state) {
    DragBoard board;
    board.Tool().KeepOnly(static_cast<int>(state.range(0)));
    board.Tool().Prepare(board.View(), state.range(1) != 0);
    const uint64_t redrawsBefore = board.Palette().DrawCount();
    int32_t step = 0;
    for (auto _ : state) {
        step = (step + 1) % 50;
        board.Step(Peg(step * 25400, step * 12700));
    }
    if (board.Palette().DrawCount() != redrawsBefore) {
        state.SkipWithError("the board was redrawn during the drag");
    }
    state.counters["pins"] = board.built.pins;
    state.counters["segments"] = board.built.traces;
    state.counters["dragged pads"] = static_cast<double>(board.Tool().DraggedPads().size());
    state.counters["dragged paths"] = static_cast<double>(board.Tool().DraggedPaths().size());
    state.counters["image drawings"] = board.View().GhostImageDrawings();
}
// The start of a drag of the whole selection: the ghost drawn into the image the steps composite
// (about the cost of one step drawn afresh; paid again only when a step needs what the image
// does not hold, or after a zoom).
void BM_DragStartOfTheSelection(benchmark::State& state) {
    DragBoard board;
    for (auto _ : state) {
        board.Tool().Prepare(board.View(), true);
    }
    state.counters["image drawings"] = board.View().GhostImageDrawings();
}
BENCHMARK(BM_DragStartOfTheSelection)->Unit(benchmark::kMillisecond);

// First argument 0: the whole selection; 1: its pads alone; 2: its paths alone. Second argument
// 1: the ghost kept as an image (what a drag does); 0: drawn afresh at every step.
BENCHMARK(BM_DragStepOfTheSelection)
    ->ArgsProduct({{0, 1, 2}, {1, 0}})
    ->Unit(benchmark::kMillisecond);

} // namespace
