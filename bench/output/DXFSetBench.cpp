// Benchmark of the DXF set on the large generated design (20,000 parts and vias, 250,000 trace
// segments on 4 copper layers) and on one a fifth its size: writing the whole set (holes drawing,
// hole report, silk, pads and aux drawings) into a folder, staged and moved into place. The
// target is well under half a second for the large design, the time growing linearly with the
// size, and memory flat while writing: "peakGrowthKiB" is how far the peak resident size rose
// above the resident size before the write (the peak is reset first, Linux's clear_refs).
#include "ProcessFigures.h"

#include "ScaledBoard.h"

#include "platform/headless/HeadlessSession.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

using benchfigures::FolderBytes;
using benchfigures::RunWrites;
using benchfigures::StatusKiB;
using outputbench::ScaledBoard;
using outputbench::ScratchFolder;

void BM_WriteDXFSet(benchmark::State& state) {
    // The set is written under the watch cursor, which needs a backend.
    HeadlessSession session;
    ScratchFolder folder;
    ScaledBoard board(state.range(0));
    board.Build();
    const int64_t growth = RunWrites(state, [&] { board.design.WriteDXF(folder.path); });
    state.counters["bytes"] = static_cast<double>(FolderBytes(folder.path));
    state.counters["peakGrowthKiB"] = static_cast<double>(growth);
    state.counters["rssKiB"] = static_cast<double>(StatusKiB("VmRSS"));
}

} // namespace

BENCHMARK(BM_WriteDXFSet)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);
