// Benchmark of the EPS set and the milling set of the large generated design (10,000 parts,
// 10,000 vias, 250,000 trace segments on 4 copper layers, labels shown, the photoplot options as
// stored) and of one a fifth its size, each written into a folder, staged, synced and moved in.
// The targets for the large design, Release on one core: the EPS set under 1.5 s, the milling set
// (a half-millimetre tool) under 2 s, each under 150 MiB peak resident for the process with the
// board loaded; the time growing linearly with the size (the ratio of the two sizes near five).
//
// Counters: "peakMiB" the process's peak resident size, the board included, from before the
// board was built (the peak is reset first, Linux's clear_refs) to the end of the last write;
// "peakGrowthKiB" how far one write raised the peak above the resident size before it; "bytes" what
// the set holds. BM_MillingContours writes only the isolation contours of every copper layer
// (PegWeb::WriteSCAM of every web, one contour at a time) into a file in memory: the walk's share
// of the milling set, with "unclosed" the webs whose walk did not close (0 expected: the set would
// end in a WriteError, which BM_MillingSet reports as its error).
//
// Run pinned to one core, in Release, on a file system on the machine's disk, for example:
//   taskset -c 2 build-release/bench/output/pictures_milling_bench --benchmark_repetitions=5
#include "ProcessFigures.h"

#include "ScaledBoard.h"

#include "geometry/Layer.h"
#include "geometry/LayerGroup.h"
#include "geometry/PegWeb.h"
#include "geometry/TvError.h"
#include "output/DXF_File.h"
#include "platform/headless/HeadlessSession.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

using benchfigures::FolderBytes;
using benchfigures::ResetPeak;
using benchfigures::RunWrites;
using benchfigures::StatusKiB;
using outputbench::ScaledBoard;
using outputbench::ScratchFolder;

constexpr double kKiBPerMiB = 1024.0;

// Builds the board, runs `write` in every iteration and reports the figures.
template <class Write> void Measure(benchmark::State& state, const Write& write) {
    // The sets are written under the watch cursor, which needs a backend.
    HeadlessSession session;
    ResetPeak();
    ScratchFolder folder;
    ScaledBoard board(state.range(0));
    board.Build();
    int64_t growth = 0;
    try {
        growth = RunWrites(state, [&] { write(board.design, folder.path); });
    } catch (const TvError& error) {
        state.SkipWithError(error.Message());
        return;
    }
    state.counters["peakMiB"] = static_cast<double>(StatusKiB("VmHWM")) / kKiBPerMiB;
    state.counters["peakGrowthKiB"] = static_cast<double>(growth);
    state.counters["bytes"] = static_cast<double>(FolderBytes(folder.path));
}

void BM_PostScriptSet(benchmark::State& state) {
    Measure(state, [](Design& design, const std::filesystem::path& folder) {
        design.WritePostScriptSet(folder, true, true);
    });
}

// Second argument: the tool's width in micrometres.
void BM_MillingSet(benchmark::State& state) {
    const auto tool = static_cast<int32_t>(state.range(1) * 100);
    Measure(state, [tool](Design& design, const std::filesystem::path& folder) {
        design.WriteSCAM(folder, tool);
    });
}

// The isolation contours alone, web by web as the milling set writes them; a web whose walk does
// not close (a WriteError that ends the set) is counted in "unclosed" and the others go on.
void BM_MillingContours(benchmark::State& state) {
    const auto tool = static_cast<int32_t>(state.range(1) * 100);
    int64_t unclosed = 0;
    Measure(state, [tool, &unclosed](Design& design, const std::filesystem::path&) {
        unclosed = 0;
        const int32_t imageWidth = design.PlotImage().width;
        DXF_File file;
        LayerGroup& copper = design.NormalLayerGroup();
        for (int index = 0; index < copper.size(); ++index) {
            const Layer* layer = copper[index];
            if (layer == nullptr) {
                continue;
            }
            for (PegWeb* web : layer->WebsAsRead()) {
                try {
                    web->WriteSCAM(file, tool, index % 2 == 0, imageWidth);
                } catch (const WriteError&) {
                    ++unclosed;
                }
            }
        }
        file.Close();
    });
    state.counters["unclosed"] = static_cast<double>(unclosed);
}

} // namespace

// Argument: the size in fifths of the large design.
BENCHMARK(BM_PostScriptSet)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);
// Arguments: the size in fifths, the tool's width in micrometres.
BENCHMARK(BM_MillingSet)->ArgsProduct({{1, 5}, {500, 200}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MillingContours)->ArgsProduct({{1, 5}, {500, 200}})->Unit(benchmark::kMillisecond);
