// Benchmark of the DXF set on the large generated design (20,000 parts and vias, 250,000 trace
// segments on 4 copper layers) and on one a fifth its size: writing the whole set (holes drawing,
// hole report, silk, pads and aux drawings) into a folder, staged and moved into place. The
// target is well under half a second for the large design, the time growing linearly with the
// size, and memory flat while writing: "peakGrowthKiB" is how far the peak resident size rose
// above the resident size before the write (the peak is reset first, Linux's clear_refs).
#include "ProcessFigures.h"

#include "LargeDesign.h"

#include "design/Design.h"
#include "platform/headless/HeadlessSession.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using benchfigures::FolderBytes;
using benchfigures::ResetPeak;
using benchfigures::StatusKiB;

void BM_WriteDXFSet(benchmark::State& state) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tavrin-dxf-XXXXXX").string();
    const std::filesystem::path folder = ::mkdtemp(pattern.data());
    // The set is written under the watch cursor, which needs a backend.
    HeadlessSession session;
    largedesign::HeadlessView view;
    {
        Design design;
        view.view.SetDesign(design);
        largedesign::Build(design, view.view,
                           largedesign::Counts().Scaled(static_cast<double>(state.range(0)) / 5.0));
        int64_t growth = 0;
        for (auto _ : state) {
            state.PauseTiming();
            ResetPeak();
            const int64_t before = StatusKiB("VmRSS");
            state.ResumeTiming();
            design.WriteDXF(folder);
            state.PauseTiming();
            growth = std::max(growth, StatusKiB("VmHWM") - before);
            state.ResumeTiming();
        }
        state.counters["bytes"] = static_cast<double>(FolderBytes(folder));
        state.counters["peakGrowthKiB"] = static_cast<double>(growth);
        state.counters["rssKiB"] = static_cast<double>(StatusKiB("VmRSS"));
    }
    largedesign::ReleaseShared();
    std::filesystem::remove_all(folder);
}

} // namespace

BENCHMARK(BM_WriteDXFSet)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);
