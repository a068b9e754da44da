// Benchmark of one preview step of the fast router, as its idle pass runs it when the pointer
// reaches a new grid point: the net's nearest peg and the nearest trace asked for a better end,
// the overlay cleared, and the rubber band and a 20-point route drawn. The design is the large
// design of about 100,000 trace segments with a net of 3,000 pins left to route, the whole board
// shown, drawn into pixels; the pointer over a layer where the net has pads, and over one where it
// has none. A step must keep up with the mouse: under 8 ms. A pass with the pointer where it was
// does nothing.
#include "LargeDesignWindow.h"

#include "design/Design.h"
#include "geometry/BigRect.h"
#include "geometry/LayerPeg.h"
#include "geometry/Trace.h"
#include "parts/Pin.h"
#include "parts/PinPeg.h"
#include "parts/Signal.h"
#include "tools/CToolBox.h"
#include "tools/FastRouterTool.h"
#include "tools/ToolTable.h"
#include "view/CTavrinView.h"
#include "view/FastRouterWindow.h"

#include "platform/draw/PixelBackingStore.h"
#include "platform/headless/HeadlessBackend.h"

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <vector>

namespace {

constexpr int32_t kMil = 2540;
constexpr int kUnroutedPins = 3000;
constexpr int kRoutePoints = 20;

// The design windows of the benchmark draw into pixels, as the program's do.
struct PixelStores {
    PixelStores() { InstallPixelBackingStores(); }
    ~PixelStores() { SetBackingStoreFactory(nullptr); }
    PixelStores(const PixelStores&) = delete;
    PixelStores& operator=(const PixelStores&) = delete;
};

// The large design scaled to about 100,000 segments, with "GND" of 3,000 unrouted pins, the whole
// board shown, the fast router chosen and a route of 20 points open on a rats line of GND.
class RouterBoard {
public:
    RouterBoard() : window_(Scaled()) {
        Design& design = window_.TheDesign();
        CTavrinView& view = window_.View();
        built = window_.WhatWasBuilt();
        BigRect board;
        board.left = 0;
        board.bottom = 0;
        board.right = design.BoardWidth();
        board.top = design.BoardHeight();
        view.ZoomTo(board);
        design.ConstructRatsNest();
        window_.Palette().HandleSelect(tooltable::kFastRouter.buttonID);
        router_ = dynamic_cast<FastRouterTool*>(
            window_.Palette().ToolAt(tooltable::kFastRouter.buttonID));
        Signal* ground = design.GetNamedSignal("GND");
        if (router_ == nullptr || ground == nullptr) {
            throw std::logic_error("no fast router or no GND net");
        }
        netPins = static_cast<int>(ground->Pins().size());
        OpenRoute(*ground);
        // The pointer's path: round the route's last corner, a few pixels a step, so that every
        // step meets a new grid point.
        const Point centre = Port(router_->Route().back().pos);
        Rect frame;
        view.CalcPortFrameRect(frame);
        const FastRouterWindow* styles = FastRouterWindow::Existing();
        const Rect covered = styles != nullptr ? styles->GetGlobalBounds() : Rect{};
        for (int step = 0; step < 64; ++step) {
            const Point port{centre.h + (step % 16) * 3 - 24, centre.v + (step / 16) * 5 - 10};
            const Point global = HeadlessBackend::GlobalPoint(view, port);
            // The rubber band is drawn only for a pointer in the view and not over the window.
            const bool inView = port.h >= frame.left && port.h < frame.right &&
                                port.v >= frame.top && port.v < frame.bottom;
            const bool overStyles = global.h >= covered.left && global.h < covered.right &&
                                    global.v >= covered.top && global.v < covered.bottom;
            if (!inView || overStyles) {
                throw std::logic_error("the pointer's path leaves the view");
            }
            pointer.push_back(global);
        }
    }

    FastRouterTool& Router() { return *router_; }
    // Makes copper layer `index` current, as the layer menu does while a route is open.
    void Layer(int index) { window_.TheDesign().SetCurrentLayer(index); }
    CToolBox& Palette() { return window_.Palette(); }

    largedesign::Built built;
    int netPins = 0;
    std::vector<Point> pointer;

private:
    static largedesign::Counts Scaled() {
        largedesign::Counts counts = largedesign::Counts().Scaled(0.4);
        counts.unroutedNetPins = kUnroutedPins;
        return counts;
    }

    Point Port(const Peg& at) {
        CTavrinView& view = window_.View();
        return {view.PixelX(at.X()), view.PixelY(at.Y())};
    }
    void Click(const Peg& at) {
        CTavrinView& view = window_.View();
        SMouseDownEvent event;
        event.wherePort = Port(at);
        event.whereLocal = event.wherePort;
        event.macEvent.what = mouseDown;
        event.macEvent.where = HeadlessBackend::GlobalPoint(view, event.wherePort);
        window_.Palette().Apply(view, event);
    }
    // A click on the rats line from the middle pin of the net, a quarter of the way along it,
    // then corners stepping away from it, each a click of its own.
    void OpenRoute(Signal& net) {
        auto pin = net.Pins().begin();
        std::advance(pin, net.Pins().size() / 2);
        const PinPeg* rats = (*pin)->RatsPeg();
        const Trace* line = rats != nullptr ? rats->AnyTrace() : nullptr;
        if (line == nullptr) {
            throw std::logic_error("the middle pin of GND has no rats line");
        }
        const Peg from = line->Peg1()->Pos();
        const Peg to = line->Peg2()->Pos();
        Click(Peg(from.X() + (to.X() - from.X()) / 4, from.Y() + (to.Y() - from.Y()) / 4));
        if (!router_->Routing()) {
            throw std::logic_error("the click on the rats line opened no route");
        }
        Peg corner = router_->Route().empty() ? from : router_->Route().back().pos;
        while (static_cast<int>(router_->Route().size()) < kRoutePoints) {
            const auto count = static_cast<int32_t>(router_->Route().size());
            corner = Peg(corner.X() + 60 * kMil, corner.Y() + (count % 2 == 0 ? 45 : -30) * kMil);
            Click(corner);
            if (!router_->Routing()) {
                throw std::logic_error("a corner ended the route");
            }
        }
    }

    PixelStores stores_;
    largedesign::LargeDesignWindow window_;
    FastRouterTool* router_ = nullptr;
};

// Argument 0: the pointer over the front layer, where the net has pads; 1: over an inner layer,
// where it has none, so that the search for its nearest peg reads the whole layer.
void BM_RouterPreviewStep(benchmark::State& state) {
    RouterBoard board;
    board.Layer(static_cast<int>(state.range(0)));
    EventRecord event;
    // The first pass draws what the clicks left to draw.
    event.where = board.pointer.back();
    board.Router().SpendTime(event);
    const uint64_t redrawsBefore = board.Palette().DrawCount();
    std::size_t next = 0;
    for (auto _ : state) {
        event.where = board.pointer[next];
        next = (next + 1) % board.pointer.size();
        board.Router().SpendTime(event);
    }
    if (board.Palette().DrawCount() != redrawsBefore) {
        state.SkipWithError("the board was redrawn during the preview");
    }
    if (!board.Router().Routing()) {
        state.SkipWithError("the route ended during the preview");
    }
    state.counters["segments"] = board.built.traces;
    state.counters["net pins"] = board.netPins;
    state.counters["route points"] = static_cast<double>(board.Router().Route().size());
}
BENCHMARK(BM_RouterPreviewStep)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_RouterPreviewPointerStill(benchmark::State& state) {
    RouterBoard board;
    EventRecord event;
    event.where = board.pointer.front();
    board.Router().SpendTime(event);
    for (auto _ : state) {
        board.Router().SpendTime(event);
    }
    state.counters["net pins"] = board.netPins;
}
BENCHMARK(BM_RouterPreviewPointerStill)->Unit(benchmark::kMicrosecond);

} // namespace
