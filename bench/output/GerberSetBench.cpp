// Benchmark of the whole fabrication set of the large generated design (10,000 parts, 10,000 vias,
// 250,000 trace segments on 4 copper layers, labels shown, the photoplot options as stored) and
// of one a fifth its size: every plot of the four layer groups, the paste plots, the drill file and
// the four reports, staged in the set's folder, synced and moved in. The target for the large
// design is under 1.5 s and under 150 MiB peak resident for the process, the board included; the
// time grows linearly with the size (the ratio of the two near five).
//
// Counters: "boardMiB" the heap the board holds (malloc's count of bytes in use, less the free
// blocks of the copper model's pool, so that memory a board built before freed does not hide it),
// "peakMiB" the process's peak resident size from before the board was built (the peak is reset
// first, Linux's clear_refs) to the end of the last write, "baseMiB" the resident size before the
// process's first board (the program and its libraries), "loadedMiB" the peak once the board is
// built (the board, and the heap its building left free but resident), "setGrowthMiB" how far one
// write raised the peak above the resident size before it, "bytes" and "files" what the set holds.
//
// The parts' shares come from BM_GerberSetPart, which writes each part alone into a plain folder:
// 0 the copper plots, 1 the silk and aux plots (the labels), 2 the mask plots, 3 the paste plots,
// 4 the drill file, 5 the reports (netlist, hole report, pick-and-place list, bill of materials).
// Each file is synced as it is closed; the syncs' own share is best read from outside
// (strace -f -T -e trace=fsync).
//
// Run pinned to one core, in Release, on a file system on the machine's disk, for example:
//   taskset -c 2 build-release/bench/output/gerber_set_bench --benchmark_repetitions=5
#include "ProcessFigures.h"

#include "ScaledBoard.h"

#include "geometry/LayerGroup.h"
#include "geometry/PegPool.h"
#include "platform/headless/HeadlessSession.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <string>

namespace {

using benchfigures::ResetPeak;
using benchfigures::StatusKiB;
using outputbench::ScratchFolder;

constexpr double kKiBPerMiB = 1024.0;

// The bytes malloc has handed out and not yet had back, less those of the pool's slabs that hold
// no object.
std::size_t HeapBytes() {
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd - PegPool::FreeBytes();
}

// The large design scaled to `fifths` fifths, built into `design`, and what building it added to
// the resident size.
struct LoadedBoard : outputbench::ScaledBoard {
    explicit LoadedBoard(int64_t fifths) : ScaledBoard(fifths) {
        const std::size_t before = HeapBytes();
        Build();
        boardKiB = static_cast<int64_t>((HeapBytes() - before) / 1024);
    }

    int64_t boardKiB = 0;
};

void BM_GerberSet(benchmark::State& state) {
    // A missing label glyph would be reported in an alert.
    HeadlessSession session;
    ResetPeak();
    // Before the first board: later runs start with what earlier boards left to be reused.
    static const int64_t baseKiB = StatusKiB("VmRSS");
    {
        LoadedBoard board(state.range(0));
        const int64_t loadedKiB = StatusKiB("VmHWM");
        ScratchFolder folder;
        int64_t peakKiB = StatusKiB("VmHWM");
        int64_t growthKiB = 0;
        for (auto _ : state) {
            state.PauseTiming();
            peakKiB = std::max(peakKiB, StatusKiB("VmHWM"));
            ResetPeak();
            const int64_t before = StatusKiB("VmRSS");
            state.ResumeTiming();
            board.design.WriteGerberSet(folder.path, true, true);
            state.PauseTiming();
            growthKiB = std::max(growthKiB, StatusKiB("VmHWM") - before);
            state.ResumeTiming();
        }
        peakKiB = std::max(peakKiB, StatusKiB("VmHWM"));
        state.counters["peakMiB"] = static_cast<double>(peakKiB) / kKiBPerMiB;
        state.counters["setGrowthMiB"] = static_cast<double>(growthKiB) / kKiBPerMiB;
        state.counters["boardMiB"] = static_cast<double>(board.boardKiB) / kKiBPerMiB;
        state.counters["baseMiB"] = static_cast<double>(baseKiB) / kKiBPerMiB;
        state.counters["loadedMiB"] = static_cast<double>(loadedKiB) / kKiBPerMiB;
        std::uintmax_t bytes = 0;
        int files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path)) {
            bytes += entry.file_size();
            ++files;
        }
        state.counters["bytes"] = static_cast<double>(bytes);
        state.counters["files"] = files;
    }
}

void BM_GerberSetPart(benchmark::State& state) {
    HeadlessSession session;
    {
        LoadedBoard board(state.range(1));
        Design& design = board.design;
        const int32_t side = board.side;
        ScratchFolder folder;
        int64_t growthKiB = 0;
        for (auto _ : state) {
            state.PauseTiming();
            ResetPeak();
            const int64_t before = StatusKiB("VmRSS");
            state.ResumeTiming();
            switch (state.range(0)) {
            case 0:
                design.NormalLayerGroup().WriteGerber("LAYER", folder.path, design, side, side,
                                                      true, true);
                break;
            case 1:
                design.SilkLayerGroup().WriteGerber("SILK", folder.path, design, side, side, true,
                                                    true);
                design.AuxLayerGroup().WriteGerber("AUX", folder.path, design, side, side, true,
                                                   true);
                break;
            case 2:
                design.MaskLayerGroup().WriteGerber("MASK", folder.path, design, side, side, true,
                                                    true);
                break;
            case 3:
                design.NormalLayerGroup().WriteSurfaceGerber(folder.path, design);
                break;
            case 4:
                design.WriteDrillFile(folder.path);
                break;
            default:
                design.Write_IPC_356(folder.path);
                design.Write_Gerber_Hole_Report(folder.path);
                design.Write_PIK(folder.path);
                design.Write_BOM(folder.path);
                break;
            }
            state.PauseTiming();
            growthKiB = std::max(growthKiB, StatusKiB("VmHWM") - before);
            state.ResumeTiming();
        }
        state.counters["growthMiB"] = static_cast<double>(growthKiB) / kKiBPerMiB;
    }
}

} // namespace

// Argument: the size in fifths of the large design.
BENCHMARK(BM_GerberSet)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);
// Arguments: the part (0 copper, 1 silk and aux, 2 mask, 3 paste, 4 drill file, 5 reports) and the
// size in fifths.
BENCHMARK(BM_GerberSetPart)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {1, 5}})
    ->Unit(benchmark::kMillisecond);
