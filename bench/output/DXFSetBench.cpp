// Benchmark of the DXF set on the large generated design (20,000 parts and vias, 250,000 trace
// segments on 4 copper layers) and on one a fifth its size: writing the whole set (holes drawing,
// hole report, silk, pads and aux drawings) into a folder, staged and moved into place. The
// target is well under half a second for the large design, the time growing linearly with the
// size, and memory flat while writing: "peakGrowthKiB" is how far the peak resident size rose
// above the resident size before the write (the peak is reset first, Linux's clear_refs).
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

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM"); 0 when it cannot be read.
int64_t StatusKiB(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0) {
            return std::atoll(line.c_str() + field.size() + 1);
        }
    }
    return 0;
}

void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

uint64_t FolderBytes(const std::filesystem::path& folder) {
    uint64_t bytes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        bytes += entry.file_size();
    }
    return bytes;
}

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
