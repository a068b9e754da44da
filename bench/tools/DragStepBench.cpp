// Benchmark of one step of a drag of the selection, as the drag loop runs it for each new point:
// the overlay cleared and the ghost (pads with their holes, paths, single pegs) shown at the new
// offset, composited from the image drawn when the drag began, or, for comparison, drawn afresh
// at every step. A selection of about 2,000 pins and 10,000 trace segments must take a step well
// within a 60 Hz frame (16.7 ms), without redrawing the board.
#include "../design/LargeDesign.h"

#include "design/Design.h"
#include "tools/CToolBox.h"
#include "tools/ToolTable.h"
#include "view/CTavrinView.h"

#include "platform/framework/Controls.h"
#include "platform/framework/LApplication.h"
#include "platform/framework/LWindow.h"
#include "platform/framework/URegistrar.h"
#include "platform/headless/HeadlessSession.h"

#include <benchmark/benchmark.h>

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

class DragBoard {
public:
    DragBoard() {
        URegistrar::RegisterClass<LWindow>(FourCC("Twnd"));
        URegistrar::RegisterClass<LPane>(FourCC("Colo"));
        URegistrar::RegisterClass<LBevelButton>(FourCC("LPop"));
        CTavrinView::RegisterClasses();
        CToolBox::RegisterClasses();
        window_ = LWindow::CreateWindow(128, &app_);
        view_ = dynamic_cast<CTavrinView*>(window_->FindPaneByID(1002));
        palette_ = dynamic_cast<CToolBox*>(window_->FindPaneByID(1003));
        view_->SetDesign(design_);
        view_->SetToolBox(palette_);
        palette_->SetView(view_);
        largedesign::Counts counts = largedesign::Counts().Scaled(2000.0 / 44000.0);
        counts.segments = 10000;
        built = largedesign::Build(design_, *view_, counts);
        window_->Show();
        window_->Select();
        view_->Resize(design_.BoardWidth(), design_.BoardHeight());
        // Every part and every path, the routed ones too, so that all the copper is dragged.
        design_.SelectAll();
        for (PegWeb* path : design_.AllPaths()) {
            if (!design_.InSelectedList(path)) {
                design_.SelectPegWeb(path, *view_);
            }
        }
        tool_ = new DraggingSelectTool(*palette_);
        palette_->ReplaceTool(3001, tool_);
        tool_->Gather(design_, Peg(0, 0));
    }
    ~DragBoard() {
        delete window_;
        design_.DumpDesign();
        largedesign::ReleaseShared();
    }
    DragBoard(const DragBoard&) = delete;
    DragBoard& operator=(const DragBoard&) = delete;

    // One step: what DorevoTrackTool does for a new point.
    void Step(const Peg& point) {
        view_->EnterOverlayDorevo();
        tool_->Move(*view_, point);
        view_->FinishLine();
        view_->ExitOverlayDorevo();
    }
    DraggingSelectTool& Tool() { return *tool_; }
    CTavrinView& View() { return *view_; }
    CToolBox& Palette() { return *palette_; }

    largedesign::Built built;

private:
    HeadlessSession session_;
    LDocApplication app_{"Bench"};
    Design design_;
    LWindow* window_ = nullptr;
    CTavrinView* view_ = nullptr;
    CToolBox* palette_ = nullptr;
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
