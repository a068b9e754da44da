// Benchmarks of the tools' idle read-out on a board of about 20,000 pads: one pass with the
// pointer moved (the nearest pin asked of the design, the pin and coordinates shown) and one
// with the pointer where it was (skipped). Idle passes run many times a second, so a pass must
// stay in microseconds.
#include "LargeDesignWindow.h"

#include "tools/CToolBox.h"
#include "tools/Tools.h"
#include "view/CTavrinView.h"

#include "platform/headless/HeadlessBackend.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// The design window with its palette over the large design scaled to about 20,000 pads.
class ReadoutBoard {
public:
    ReadoutBoard() : window_(largedesign::Counts().Scaled(20000.0 / 44000.0)) {
        pins = window_.WhatWasBuilt().pins;
        CTavrinView& view = window_.View();
        Rect frame;
        view.CalcPortFrameRect(frame);
        for (int32_t v = frame.top + 3; v < frame.bottom; v += 7) {
            for (int32_t h = frame.left + 3; h < frame.right; h += 7) {
                points.push_back(HeadlessBackend::GlobalPoint(view, {h, v}));
            }
        }
    }

    Tools& Tool() { return *window_.Palette().CurrentTool(); }

    int pins = 0;
    std::vector<Point> points;

private:
    largedesign::LargeDesignWindow window_;
};

void BM_ReadoutPassPointerMoved(benchmark::State& state) {
    ReadoutBoard board;
    size_t next = 0;
    EventRecord event;
    for (auto _ : state) {
        event.where = board.points[next];
        next = (next + 1) % board.points.size();
        board.Tool().SpendTime(event);
    }
    state.counters["pads"] = board.pins;
}
BENCHMARK(BM_ReadoutPassPointerMoved)->Unit(benchmark::kMicrosecond);

void BM_ReadoutPassPointerStill(benchmark::State& state) {
    ReadoutBoard board;
    EventRecord event;
    event.where = board.points[board.points.size() / 2];
    board.Tool().SpendTime(event);
    for (auto _ : state) {
        board.Tool().SpendTime(event);
    }
    state.counters["pads"] = board.pins;
}
BENCHMARK(BM_ReadoutPassPointerStill)->Unit(benchmark::kMicrosecond);

} // namespace
