// Benchmark of the drill file, the hole report, the test netlist, the bill of materials and the
// pick-and-place list of the large generated design (20,000 parts and vias, 44,000 pins on 10,000
// nets) and of one a fifth its size: the five files written one after the other into a folder, as
// the Gerber set writes them. The aim is about 0.2 s together for the large design. Each file's
// own share of the processor time is reported in milliseconds ("drillMs" …, the mean over the
// iterations; the wall time adds the two fsyncs of each file's atomic replacement), with
// "peakGrowthKiB", how far the peak resident size rose above the resident size before the
// writing (the peak is reset first, Linux's clear_refs).
#include "ProcessFigures.h"

#include "ScaledBoard.h"

#include "platform/headless/HeadlessSession.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace {

using benchfigures::FolderBytes;
using benchfigures::RunWrites;
using benchfigures::StatusKiB;
using benchfigures::ThreadSeconds;
using outputbench::ScaledBoard;
using outputbench::ScratchFolder;

using Writer = void (Design::*)(const std::filesystem::path&);

struct Report {
    const char* counter;
    Writer write;
};

const std::array<Report, 5> kReports{{
    {"drillMs", &Design::WriteDrillFile},
    {"netlistMs", &Design::Write_IPC_356},
    {"holeReportMs", &Design::Write_Gerber_Hole_Report},
    {"pickAndPlaceMs", &Design::Write_PIK},
    {"materialsMs", &Design::Write_BOM},
}};

void BM_WriteFabricationReports(benchmark::State& state) {
    HeadlessSession session;
    ScratchFolder folder;
    ScaledBoard board(state.range(0));
    board.Build();
    std::array<double, kReports.size()> seconds{};
    const int64_t growth = RunWrites(state, [&] {
        for (std::size_t i = 0; i < kReports.size(); ++i) {
            const double start = ThreadSeconds();
            (board.design.*kReports[i].write)(folder.path);
            seconds[i] += ThreadSeconds() - start;
        }
    });
    for (std::size_t i = 0; i < kReports.size(); ++i) {
        state.counters[kReports[i].counter] =
            1000.0 * seconds[i] / static_cast<double>(state.iterations());
    }
    state.counters["bytes"] = static_cast<double>(FolderBytes(folder.path));
    state.counters["peakGrowthKiB"] = static_cast<double>(growth);
    state.counters["rssKiB"] = static_cast<double>(StatusKiB("VmRSS"));
}

} // namespace

BENCHMARK(BM_WriteFabricationReports)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);
