// Benchmarks of the tools' idle read-out on a board of about 20,000 pads: one pass with the
// pointer moved (the nearest pin asked of the design, the pin and coordinates shown) and one
// with the pointer where it was (skipped). Idle passes run many times a second, so a pass must
// stay in microseconds.
#include "../design/LargeDesign.h"

#include "design/Design.h"
#include "tools/CToolBox.h"
#include "tools/Tools.h"
#include "view/CTavrinView.h"

#include "platform/framework/Controls.h"
#include "platform/framework/LApplication.h"
#include "platform/framework/LWindow.h"
#include "platform/framework/URegistrar.h"
#include "platform/headless/HeadlessSession.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// The design window with its palette over the large design scaled to about 20,000 pads.
class ReadoutBoard {
public:
    ReadoutBoard() {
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
        const largedesign::Built built =
            largedesign::Build(design_, *view_, largedesign::Counts().Scaled(20000.0 / 44000.0));
        pins = built.pins;
        window_->Show();
        window_->Select();
        Rect frame;
        view_->CalcPortFrameRect(frame);
        for (int32_t v = frame.top + 3; v < frame.bottom; v += 7) {
            for (int32_t h = frame.left + 3; h < frame.right; h += 7) {
                points.push_back(HeadlessBackend::GlobalPoint(*view_, {h, v}));
            }
        }
    }
    ~ReadoutBoard() {
        delete window_;
        design_.DumpDesign();
        largedesign::ReleaseShared();
    }
    ReadoutBoard(const ReadoutBoard&) = delete;
    ReadoutBoard& operator=(const ReadoutBoard&) = delete;

    Tools& Tool() { return *palette_->CurrentTool(); }

    int pins = 0;
    std::vector<Point> points;

private:
    HeadlessSession session_;
    LDocApplication app_{"Bench"};
    Design design_;
    LWindow* window_ = nullptr;
    CTavrinView* view_ = nullptr;
    CToolBox* palette_ = nullptr;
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
