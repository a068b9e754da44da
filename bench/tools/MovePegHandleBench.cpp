// Benchmarks of the move-peg tool's idle handle on the large design: one pass with the pointer
// moved (the nearest free peg asked of the design, the handle erased and drawn again, then the
// shared read-out) and one with the pointer where it was (nothing done). Idle passes run many
// times a second, so a pass must stay in microseconds.
#include "LargeDesignWindow.h"

#include "tools/CToolBox.h"
#include "tools/MovePegAttachTools.h"
#include "view/CTavrinView.h"

#include "platform/headless/HeadlessBackend.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr PaneIDT kMovePegButton = 3005;

// The design window over the large design, the move-peg tool chosen, and pointer points over the
// view's frame.
class HandleBoard {
public:
    HandleBoard() : window_(largedesign::Counts()) {
        window_.Palette().HandleSelect(kMovePegButton);
        CTavrinView& view = window_.View();
        Rect frame;
        view.CalcPortFrameRect(frame);
        for (int32_t v = frame.top + 3; v < frame.bottom; v += 7) {
            for (int32_t h = frame.left + 3; h < frame.right; h += 7) {
                points.push_back(HeadlessBackend::GlobalPoint(view, {h, v}));
            }
        }
    }

    MovePegTool& Tool() {
        return dynamic_cast<MovePegTool&>(*window_.Palette().ToolAt(kMovePegButton));
    }
    int Pins() const { return window_.WhatWasBuilt().pins; }

    std::vector<Point> points;

private:
    largedesign::LargeDesignWindow window_;
};

void BM_HandlePassPointerMoved(benchmark::State& state) {
    HandleBoard board;
    size_t next = 0;
    EventRecord event;
    for (auto _ : state) {
        event.where = board.points[next];
        next = (next + 1) % board.points.size();
        board.Tool().SpendTime(event);
    }
    state.counters["pads"] = board.Pins();
    state.counters["searches"] = static_cast<double>(board.Tool().HandleSearches());
}
BENCHMARK(BM_HandlePassPointerMoved)->Unit(benchmark::kMicrosecond);

void BM_HandlePassPointerStill(benchmark::State& state) {
    HandleBoard board;
    EventRecord event;
    event.where = board.points[board.points.size() / 2];
    board.Tool().SpendTime(event);
    const uint64_t searches = board.Tool().HandleSearches();
    for (auto _ : state) {
        board.Tool().SpendTime(event);
    }
    state.counters["pads"] = board.Pins();
    state.counters["searches"] = static_cast<double>(board.Tool().HandleSearches() - searches);
}
BENCHMARK(BM_HandlePassPointerStill)->Unit(benchmark::kMicrosecond);

} // namespace
