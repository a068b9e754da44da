// Benchmarks of the wrap and fillet tools. A step of a wrap drag (the overlay cleared, the
// obstacle found in the strip index's neighbourhood, the corners rebuilt when it or the side
// changed, the ghost drawn) must fit in a 60 Hz frame (16.7 ms) on a design of about 100,000
// trace segments. A fillet click on a corner whose long legs fit no circle must stay under 50 ms
// with 300 pegs a leg and well under a second with 2,000.
#include "LargeDesignWindow.h"

#include "design/Design.h"
#include "design/DoOp.h"
#include "geometry/BigRect.h"
#include "geometry/LayerPeg.h"
#include "geometry/PegWeb.h"
#include "geometry/Token.h"
#include "geometry/Trace.h"
#include "tools/CToolBox.h"
#include "tools/WrapFilletTools.h"
#include "view/CTavrinView.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int32_t kMil = 2540;

// The large design in the design window, zoomed in on a trace with pads about it.
class WrapBoard {
public:
    WrapBoard() : window_(largedesign::Counts().Scaled(20000.0 / 44000.0)) {
        Design& design = window_.TheDesign();
        CTavrinView& view = window_.View();
        built = window_.WhatWasBuilt();
        view.Resize(design.BoardWidth(), design.BoardHeight());
        // A trace of a routed path near the middle of the list: one among many.
        const std::vector<PegWeb*> paths(design.AllPaths().begin(), design.AllPaths().end());
        for (std::size_t i = paths.size() / 2; i < paths.size() && trace == nullptr; ++i) {
            LayerPeg* start = paths[i]->WrittenStart();
            Trace* first = start != nullptr ? start->AnyTrace() : nullptr;
            if (first != nullptr && first->Length() > 50.0 * kMil) {
                trace = first;
            }
        }
        const Peg a = trace->Peg1()->Pos();
        const Peg b = trace->Peg2()->Pos();
        middle = Peg((a.X() + b.X()) / 2, (a.Y() + b.Y()) / 2);
        BigRect area;
        area.left = middle.X() - 500 * kMil;
        area.right = middle.X() + 500 * kMil;
        area.bottom = middle.Y() - 400 * kMil;
        area.top = middle.Y() + 400 * kMil;
        view.ZoomTo(area);
        auto tool = std::make_unique<WrapTool>(window_.Palette());
        tool_ = tool.get();
        window_.Palette().ReplaceTool(3006, std::move(tool));
        tool_->BeginDrag(*trace, middle);
        view.MakeOverlayWindow();
    }
    ~WrapBoard() { tool_->EndDrag(); }
    WrapBoard(const WrapBoard&) = delete;
    WrapBoard& operator=(const WrapBoard&) = delete;

    // One step: what DorevoTrackTool does for a new point.
    void Step(const Peg& point) {
        CTavrinView& view = window_.View();
        view.EnterOverlayDorevo();
        tool_->Move(view, point);
        view.FinishLine();
        view.ExitOverlayDorevo();
    }
    WrapTool& Tool() { return *tool_; }

    largedesign::Built built;
    Trace* trace = nullptr;
    Peg middle;

private:
    largedesign::LargeDesignWindow window_;
    WrapTool* tool_ = nullptr;
};

// Points on a circle of 100 mils round the trace's middle and beyond, crossing the trace and
// passing the pads about it, so that the obstacle and the side change as a drag's would.
void BM_WrapDragStep(benchmark::State& state) {
    WrapBoard board;
    int step = 0;
    int wrapped = 0;
    for (auto _ : state) {
        step = (step + 1) % 64;
        const double angle = step * 2.0 * 3.14159265358979 / 64.0;
        const double reach = (50.0 + 10.0 * (step % 16)) * kMil;
        const Peg point(board.middle.X() + static_cast<int32_t>(reach * std::cos(angle)),
                        board.middle.Y() + static_cast<int32_t>(reach * std::sin(angle)));
        board.Step(point);
        wrapped += board.Tool().Corners().empty() ? 0 : 1;
    }
    state.counters["segments"] = board.built.traces;
    state.counters["steps with corners"] =
        benchmark::Counter(wrapped, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WrapDragStep)->Unit(benchmark::kMillisecond);

// A straight path of 2n + 1 pegs 10 mils apart, its middle peg the corner: collinear legs, where
// no circle fits, so that the search walks every pair of leg ends within reach.
class FilletBoard {
public:
    explicit FilletBoard(int pegsPerLeg) : window_(largedesign::Counts().Scaled(0.05)) {
        std::string text = "Path L 1 { W 10 S 10";
        for (int i = -pegsPerLeg; i <= pegsPerLeg; ++i) {
            text += " " + std::to_string(10000 + 10 * i) + " 10000";
        }
        text += " }\n";
        Design& design = window_.TheDesign();
        CStringToken token(text.c_str());
        design.Read(token, window_.View());
        DoOp::FlushAll();
        corner = design.NearestMovablePeg(Peg(10000 * kMil, 10000 * kMil));
        auto tool = std::make_unique<FilletTool>(window_.Palette());
        tool_ = tool.get();
        window_.Palette().ReplaceTool(3019, std::move(tool));
    }

    // The search of a click on the corner, both ways round as the click tries it.
    bool Search() {
        Trace& first = *corner->FirstTrace();
        Trace& second = *corner->SecondTrace();
        return tool_->FindFillet(*corner, first, second) ||
               tool_->FindFillet(*corner, second, first);
    }
    FilletTool& Tool() { return *tool_; }

    LayerPeg* corner = nullptr;

private:
    largedesign::LargeDesignWindow window_;
    FilletTool* tool_ = nullptr;
};

// The argument: pegs per leg.
void BM_FilletSearchWhereNothingFits(benchmark::State& state) {
    FilletBoard board(static_cast<int>(state.range(0)));
    if (board.corner == nullptr || board.corner->TraceCount() != 2) {
        state.SkipWithError("no corner of two traces");
        return;
    }
    for (auto _ : state) {
        if (board.Search()) {
            state.SkipWithError("a circle fitted");
            return;
        }
    }
    state.counters["pairs tested"] = static_cast<double>(board.Tool().PairsTested());
}
BENCHMARK(BM_FilletSearchWhereNothingFits)->Arg(300)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace
