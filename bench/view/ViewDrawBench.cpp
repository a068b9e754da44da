// One full redraw of a dense board through the board view's primitives onto a full-HD image: at a
// zoom that shows the whole board, and at one that shows a tenth of it, where culling must cut the
// work. The budget is one 60 Hz frame (16.7 ms). The second benchmark times the view's whole
// redraw (background, grid, board outline, the design, the reference mark) of a large design and of
// the whole large board, the redraw of the band a scroll uncovers, and a View menu command with
// the redraw it asks for.
#include "view/CTavrinView.h"

#include "../design/LargeDesign.h"

#include "design/Design.h"
#include "geometry/LayerGroup.h"
#include "geometry/LayerReference.h"

#include "platform/draw/DrawingCaches.h"
#include "platform/draw/PixelImage.h"
#include "platform/draw/PixelPort.h"
#include "platform/framework/Layout.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/time.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <list>
#include <string>
#include <vector>

namespace {

constexpr int32_t kWidthPixels = 1920;
constexpr int32_t kHeightPixels = 1080;
// The board: 16 x 9 inches, 2540 dots a mil.
constexpr int32_t kMil = 2540;
constexpr int32_t kBoardWidth = 16000 * kMil;
constexpr int32_t kBoardHeight = 9000 * kMil;
constexpr int kCellsAcross = 40;
constexpr int kCellsUp = 25;
constexpr int kTracesPerPath = 100;
constexpr int kPadsAcross = 200;
constexpr int kPadsUp = 100;

struct Segment {
    Peg a;
    Peg b;
    int32_t width;
};

// 1000 paths of 100 traces, one in each cell of a 40 x 25 grid: a zigzag of horizontal runs and
// short rises, drawn end to end as a path is (100,000 traces in all).
std::vector<Segment> Traces() {
    std::vector<Segment> traces;
    traces.reserve(kCellsAcross * kCellsUp * kTracesPerPath);
    const int32_t cellWidth = kBoardWidth / kCellsAcross;
    const int32_t cellHeight = kBoardHeight / kCellsUp;
    const int32_t rise = cellHeight / (kTracesPerPath / 2 + 2);
    for (int i = 0; i < kCellsAcross; ++i) {
        for (int j = 0; j < kCellsUp; ++j) {
            const int32_t left = i * cellWidth + cellWidth / 10;
            const int32_t right = (i + 1) * cellWidth - cellWidth / 10;
            int32_t y = j * cellHeight + rise;
            Peg at(left, y);
            const int32_t width = (6 + (i + j) % 4 * 2) * kMil;
            for (int k = 0; k < kTracesPerPath; ++k) {
                Peg next =
                    k % 2 == 0 ? Peg(at.X() == left ? right : left, y) : Peg(at.X(), y += rise);
                traces.push_back({at, next, width});
                at = next;
            }
        }
    }
    return traces;
}

// A view of 1920 x 1080 pixels with its zoom set as the zoom operations set it.
class BenchView : public CTavrinView {
public:
    explicit BenchView(LStream* stream) : CTavrinView(stream) {
        fullWidth_ = true;
        solidPads_ = true;
        boardWidth_ = kBoardWidth;
        boardHeight_ = kBoardHeight;
    }

    // Shows `fraction` of the board's area, centred.
    void ZoomToFraction(double fraction) {
        const double whole = std::max(static_cast<double>(kBoardWidth) / kWidthPixels,
                                      static_cast<double>(kBoardHeight) / kHeightPixels);
        exactDotsPerPixel_ = whole * std::sqrt(fraction);
        dotsPerPixel_ = static_cast<int32_t>(std::lround(exactDotsPerPixel_));
        const int32_t imageWidth = std::max(kWidthPixels, kBoardWidth / dotsPerPixel_);
        const int32_t imageHeight = std::max(kHeightPixels, kBoardHeight / dotsPerPixel_);
        ResizeImageTo(imageWidth, imageHeight, false);
        imageTop_ = imageHeight * dotsPerPixel_;
        ScrollImageTo((imageWidth - kWidthPixels) / 2, (imageHeight - kHeightPixels) / 2, false);
    }
};

enum Part { kAll = 0, kTracesOnly = 1, kPadsOnly = 2 };

void Redraw(BenchView& view, const std::vector<Segment>& traces, int64_t part) {
    view.EnterDorevo(1.0);
    view.SetStrokeColor({0xC000, 0x2000, 0x2000});
    if (part != kPadsOnly) {
        for (const Segment& trace : traces) {
            view.DrawFatLine(trace.a, trace.b, trace.width);
        }
        view.FinishLine();
    }
    if (part == kTracesOnly) {
        view.ExitDorevo();
        return;
    }
    const int32_t stepX = kBoardWidth / kPadsAcross;
    const int32_t stepY = kBoardHeight / kPadsUp;
    for (int i = 0; i < kPadsAcross; ++i) {
        for (int j = 0; j < kPadsUp; ++j) {
            const Peg centre(i * stepX + stepX / 2, j * stepY + stepY / 2);
            const int flags = (i + j) % 7 == 0 ? 0x4 : 0;
            switch ((i + j) % 3) {
            case 0:
                view.DrawCircle(centre, 60 * kMil, flags, 1.0f);
                break;
            case 1:
                view.DrawCenterRectangle(centre, 60 * kMil, 40 * kMil, 0, flags, 1.0f);
                break;
            default:
                view.DrawOval(centre, 80 * kMil, 50 * kMil, 90, flags, 1.0f);
                break;
            }
        }
    }
    view.ExitDorevo();
}

void BM_BoardRedraw(benchmark::State& state) {
    const std::vector<Segment> traces = Traces();
    PixelImage image(kWidthPixels, kHeightPixels);
    PixelPort port(image);
    const LayoutPane layout{.classID = CTavrinView::class_ID,
                            .frame = {0, 0, kWidthPixels, kHeightPixels}};
    LStream stream(layout, nullptr, nullptr);
    BenchView view(&stream);
    view.SetPort(&port);
    view.ZoomToFraction(1.0 / static_cast<double>(state.range(0)));
    for (auto _ : state) {
        image.Fill(0xFFFFFFFF);
        Redraw(view, traces, state.range(1));
    }
    state.counters["traces"] = static_cast<double>(traces.size());
    state.counters["pads"] = kPadsAcross * kPadsUp;
}

// The first argument is the part of the board shown: 1 whole, 10 a tenth of its area. The second
// draws everything (0), the traces alone (1) or the pads alone (2).
BENCHMARK(BM_BoardRedraw)
    ->ArgNames({"shown", "part"})
    ->ArgsProduct({{1, 10}, {kAll, kTracesOnly, kPadsOnly}})
    ->Unit(benchmark::kMillisecond);

// The whole redraw of a design of 100,000 trace segments and about 20,000 pads on placed parts and
// vias over four copper layers, every layer shown, at the zoom that fits the board and at one
// that shows a tenth of its area about its centre; and of the whole large board (250,000
// segments, 10,000 parts, 10,000 vias) at the zoom that fits it.
// With `afterZoom`, every redraw is timed as the first after a change of zoom: the shapes the
// context measured to paint again are forgotten before each.

// The share of the large design the 100,000-segment design is.
constexpr double kRedrawDesignShare = 0.4;

// The large design, scaled by `share`, in a board view of 1920 x 1080 pixels drawing on an image
// of its own, showing `shown`-th of the board's area about its centre.
struct ShownDesign {
    explicit ShownDesign(double shown, double share = kRedrawDesignShare)
        : counts(largedesign::Counts().Scaled(share)) {
        view.SetPort(&port);
        view.SetDesign(design);
        const int32_t side = counts.boardMils * kMil;
        view.Resize(side, side);
        view.ZoomBy(std::sqrt(shown), Peg(side / 2, side / 2));
    }
    ShownDesign(const ShownDesign&) = delete;
    ShownDesign& operator=(const ShownDesign&) = delete;

    largedesign::Counts counts;
    Design design;
    largedesign::HeadlessView builder;
    largedesign::Built built = largedesign::BuildAllShown(design, builder.view, counts);
    PixelImage image{kWidthPixels, kHeightPixels};
    PixelPort port{image};
    LayoutPane layout{.classID = CTavrinView::class_ID,
                      .frame = {0, 0, kWidthPixels, kHeightPixels}};
    LStream stream{layout, nullptr, nullptr};
    CTavrinView view{&stream};
};

// The processor time the whole process has taken so far, on every thread, in seconds.
double ProcessorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& time) {
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) * 1e-6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// A checksum of the image's pixels (FNV-1a over them, as stored), shown as the label: a change
// meant only to make the redraw faster must leave it as it was.
std::string PixelsLabel(const PixelImage& image) {
    uint32_t hash = 2166136261U;
    for (const uint32_t pixel : image.Snapshot()) {
        for (int shift = 0; shift < 32; shift += 8) {
            hash = (hash ^ ((pixel >> shift) & 0xFFU)) * 16777619U;
        }
    }
    char label[32];
    std::snprintf(label, sizeof label, "pixels %08x", hash);
    return label;
}

void DrawSelfOfLargeDesign(benchmark::State& state, bool afterZoom,
                           double share = kRedrawDesignShare) {
    ShownDesign shown(static_cast<double>(state.range(0)), share);
    if (!afterZoom) {
        // Timed warm: the first redraws at the zoom, which measure the shapes and learn where on
        // the image the painting's work lies, are not timed.
        constexpr int kWarmingRedraws = 8;
        for (int redraw = 0; redraw < kWarmingRedraws; ++redraw) {
            shown.view.DrawSelf();
        }
    }
    const double processorBefore = ProcessorSeconds();
    for (auto _ : state) {
        if (afterZoom) {
            state.PauseTiming();
            ForgetPaintedShapes();
            state.ResumeTiming();
        }
        shown.view.DrawSelf();
    }
    // The processor time of all threads for a redraw: less at the mercy of other work on the
    // machine than the wall-clock time, and what the threads share between them.
    state.counters["all_cpu_ms"] =
        (ProcessorSeconds() - processorBefore) * 1000 / static_cast<double>(state.iterations());
    state.counters["traces"] = shown.built.traces;
    state.counters["pins"] = shown.built.pins;
    state.SetLabel(PixelsLabel(shown.image));
}

void BM_DrawSelf(benchmark::State& state) {
    DrawSelfOfLargeDesign(state, false);
    largedesign::ReleaseShared();
}

void BM_DrawSelfAfterZoom(benchmark::State& state) {
    DrawSelfOfLargeDesign(state, true);
    largedesign::ReleaseShared();
}

// The whole large board, not scaled: 2.5 times the segments of BM_DrawSelf's design.
void BM_DrawSelfWholeLargeBoard(benchmark::State& state) {
    DrawSelfOfLargeDesign(state, state.range(1) != 0, 1.0);
    largedesign::ReleaseShared();
}

// What the view's window does for a scroll down by `rows` pixels, step after step over a tenth of
// the board: the pixels still valid are moved and the band uncovered at the bottom is redrawn, the
// port clipped to it as the window's update clips it. Each band shows copper not drawn before.
// At the image's bottom the view goes back to its top and is drawn whole, untimed.
void BM_DrawSelfAfterScroll(benchmark::State& state) {
    {
        ShownDesign shown(10);
        CTavrinView& view = shown.view;
        const auto rows = static_cast<int32_t>(state.range(0));
        const Rect whole{0, 0, kWidthPixels, kHeightPixels};
        const Rect band{0, kHeightPixels - rows, kWidthPixels, kHeightPixels};
        const int32_t lowest = view.GetImageSize().height - kHeightPixels;
        auto restart = [&] {
            ForgetPaintedShapes();
            view.ScrollImageTo(view.GetScrollPosition().h, 0, false);
            shown.port.ClipRect(whole);
            view.DrawSelf();
        };
        restart();
        for (auto _ : state) {
            if (view.GetScrollPosition().v + rows > lowest) {
                state.PauseTiming();
                restart();
                state.ResumeTiming();
            }
            view.ScrollImageBy(0, rows, false);
            shown.image.MovePixels(whole, 0, -rows);
            shown.port.ClipRect(band);
            view.DrawSelf();
        }
    }
    largedesign::ReleaseShared();
}

// A command of the View menu as the window runs it: the command, then the one redraw its refresh
// asks for. A display toggle (show names, full width) and a grid preset (50 and 100 mils in turn)
// should cost that redraw and next to nothing more: compare with BM_DrawSelf at the same zoom.
void BM_ViewCommandAndRedraw(benchmark::State& state) {
    {
        ShownDesign shown(1);
        constexpr int kWarmingRedraws = 8;
        for (int redraw = 0; redraw < kWarmingRedraws; ++redraw) {
            shown.view.DrawSelf();
        }
        const auto command = static_cast<CommandT>(state.range(0));
        bool second = false;
        for (auto _ : state) {
            // The 50-mil preset alternates with the 100-mil one, so that every round changes the
            // grid.
            shown.view.ObeyCommand(command == 1077 && second ? 1078 : command, nullptr);
            second = !second;
            shown.view.DrawSelf();
        }
    }
    largedesign::ReleaseShared();
}

BENCHMARK(BM_ViewCommandAndRedraw)
    ->ArgName("command")
    ->Arg(1103)
    ->Arg(1001)
    ->Arg(1077)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The redraw paints on the worker threads, one for each processor the benchmark may run on: the
// times are wall-clock times, and a benchmark pinned to one processor times the redraw on one
// thread. The argument is the part of the board's area shown: 1 whole, 10 a tenth.
BENCHMARK(BM_DrawSelf)
    ->ArgName("shown")
    ->Arg(1)
    ->Arg(10)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
// The argument is the scroll in pixels: a wheel notch (24) and an arrow key (a fifth of the
// view).
BENCHMARK(BM_DrawSelfAfterScroll)
    ->ArgName("rows")
    ->Arg(24)
    ->Arg(kHeightPixels / 5)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawSelfAfterZoom)
    ->ArgName("shown")
    ->Arg(1)
    ->Arg(10)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
// The first argument is the part of the board's area shown (1, the whole); the second times each
// redraw as BM_DrawSelf does (0) or as BM_DrawSelfAfterZoom does (1).
BENCHMARK(BM_DrawSelfWholeLargeBoard)
    ->ArgNames({"shown", "afterZoom"})
    ->Args({1, 0})
    ->Args({1, 1})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
