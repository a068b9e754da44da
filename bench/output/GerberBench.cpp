// Benchmark of the photo plots of the large design (the generator's default: 20,000 parts and
// vias, 250,000 trace segments on 4 copper layers) and of one a fifth its size: every layer file
// of the copper, silk, mask and aux groups with the part names and values shown, and the two
// solder-paste files, written into a temporary folder. The time should grow linearly with the
// size; the files stream through the writer's buffer, so memory stays at the aperture table.
#include "ProcessFigures.h"
#include "ScaledBoard.h"

#include "geometry/LayerGroup.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

void BM_WriteGerberSet(benchmark::State& state) {
    outputbench::ScaledBoard board(state.range(0));
    board.Build();
    Design& design = board.design;
    const int32_t side = board.side;
    outputbench::ScratchFolder folder;
    for (auto _ : state) {
        design.NormalLayerGroup().WriteGerber("LAYER", folder.path, design, side, side, true, true);
        design.SilkLayerGroup().WriteGerber("SILK", folder.path, design, side, side, true, true);
        design.MaskLayerGroup().WriteGerber("MASK", folder.path, design, side, side, true, true);
        design.AuxLayerGroup().WriteGerber("AUX", folder.path, design, side, side, true, true);
        design.NormalLayerGroup().WriteSurfaceGerber(folder.path, design);
    }
    state.counters["bytes"] = static_cast<double>(benchfigures::FolderBytes(folder.path));
}

// Argument: the size in fifths of the large design.
BENCHMARK(BM_WriteGerberSet)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);

} // namespace
