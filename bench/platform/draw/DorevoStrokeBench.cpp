// Stroking through the Dorevo context on a full-HD image: the budget of a board redraw.
#include "platform/draw/CairoDorevoContext.h"
#include "platform/draw/PixelImage.h"
#include "platform/draw/PixelPort.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kSegments = 100'000;
constexpr double kDotsPerPixel = 35278; // actual size

// Copper on one layer never crosses itself: rows of traces 4 pixels apart across the image, each
// a run of 5-pixel segments jogging up and down by a pixel, in board dots (Y up).
std::vector<std::vector<DorevoPoint>> Traces() {
    std::vector<std::vector<DorevoPoint>> runs;
    int segments = 0;
    for (int row = 0; segments < kSegments; ++row) {
        const double y = 2 + (row * 4) % (kHeight - 4);
        std::vector<DorevoPoint> run{{0, y * kDotsPerPixel}};
        for (int step = 1; step * 5 <= kWidth && segments < kSegments; ++step, ++segments) {
            run.push_back({step * 5.0 * kDotsPerPixel, (y + step % 2) * kDotsPerPixel});
        }
        runs.push_back(std::move(run));
    }
    return runs;
}

// The worst case: one random walk of short steps crossing itself everywhere.
std::vector<std::vector<DorevoPoint>> Tangle() {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> step(-8, 8);
    std::vector<DorevoPoint> walk{{kWidth / 2.0 * kDotsPerPixel, kHeight / 2.0 * kDotsPerPixel}};
    for (int i = 0; i < kSegments; ++i) {
        walk.push_back(
            {std::clamp(walk.back().x + step(random) * kDotsPerPixel, 0.0, kWidth * kDotsPerPixel),
             std::clamp(walk.back().y + step(random) * kDotsPerPixel, 0.0,
                        kHeight * kDotsPerPixel)});
    }
    return {walk};
}

enum class Batching {
    OnePath,  // every segment in one path, stroked once
    PerRun,   // each connected run stroked as one path, as the view's line batching does
    OneByOne, // each segment stroked on its own
};

void StrokeRuns(benchmark::State& state, const std::vector<std::vector<DorevoPoint>>& runs,
                Batching batching) {
    PixelImage image(kWidth, kHeight);
    PixelPort port(image);
    const double widthDots = double(state.range(0)) * kDotsPerPixel;
    for (auto _ : state) {
        image.Fill(0xFFFFFFFF);
        CairoDorevoContext context(port);
        context.SetLineCap(LineCap::Round);
        context.SetLineJoin(LineJoin::Round);
        context.ScaleCTM(1 / kDotsPerPixel, 1 / kDotsPerPixel);
        context.SetLineWidth(widthDots);
        context.SetRGBStrokeColor(0.8, 0.2, 0.1, 1);
        context.BeginPath();
        for (const auto& run : runs) {
            context.MoveToPoint(run[0].x, run[0].y);
            for (size_t i = 1; i < run.size(); ++i) {
                context.AddLineToPoint(run[i].x, run[i].y);
                if (batching == Batching::OneByOne) {
                    context.StrokePath();
                    context.MoveToPoint(run[i].x, run[i].y);
                }
            }
            if (batching == Batching::PerRun) {
                context.StrokePath();
            }
        }
        context.StrokePath();
        context.Flush();
    }
    state.SetItemsProcessed(state.iterations() * kSegments);
}

// Non-crossing traces, 100,000 segments as one path. Argument: the line width in pixels.
void BM_StrokeTracesAsOnePath(benchmark::State& state) {
    StrokeRuns(state, Traces(), Batching::OnePath);
}
BENCHMARK(BM_StrokeTracesAsOnePath)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_StrokeTracesPerRun(benchmark::State& state) {
    StrokeRuns(state, Traces(), Batching::PerRun);
}
BENCHMARK(BM_StrokeTracesPerRun)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_StrokeTracesOneByOne(benchmark::State& state) {
    StrokeRuns(state, Traces(), Batching::OneByOne);
}
BENCHMARK(BM_StrokeTracesOneByOne)->Arg(2)->Unit(benchmark::kMillisecond);

// The worst case: one self-crossing walk as one path.
void BM_StrokeTangleAsOnePath(benchmark::State& state) {
    StrokeRuns(state, Tangle(), Batching::OnePath);
}
BENCHMARK(BM_StrokeTangleAsOnePath)->Arg(2)->Unit(benchmark::kMillisecond);

// Pin pads as a whole board shows them: 20,000 rings about 4 pixels across, 160 to a row 11
// pixels apart and 125 rows 8 pixels apart, each drawn as one shape (the context turns to it,
// strokes its circle and turns back). Warm: the pads are measured in the first round, and every
// round after paints them from what was measured, as the redraws of a board at one zoom do.
void BM_PadsAsShapes(benchmark::State& state) {
    constexpr int kPads = 20'000;
    constexpr double kWholeBoardDotsPerPixel = 550;
    std::vector<DorevoPoint> centres;
    for (int pad = 0; pad < kPads; ++pad) {
        centres.push_back({(pad % 160 + 1) * 6050.3, (pad / 160 + 1) * 4400.7});
    }
    const DorevoPathStep circle{DorevoPathStep::Kind::Arc, 0, 0, 1000, 0, 6.283185307179586};
    const DorevoPaint ring{true, false, 0.2, 0.6, 0.3, 1, 600};
    PixelImage image(kWidth, kHeight);
    PixelPort port(image);
    for (auto _ : state) {
        CairoDorevoContext context(port);
        context.SetLineCap(LineCap::Round);
        context.SetLineJoin(LineJoin::Round);
        context.ScaleCTM(1 / kWholeBoardDotsPerPixel, 1 / kWholeBoardDotsPerPixel);
        for (const DorevoPoint centre : centres) {
            context.DrawShapeAt(centre, 0, {&circle, 1}, {&ring, 1});
        }
        context.Flush();
    }
    state.SetItemsProcessed(state.iterations() * kPads);
}
BENCHMARK(BM_PadsAsShapes)->Unit(benchmark::kMillisecond);

} // namespace
