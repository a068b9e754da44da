// Benchmark of the photo plots of the large design (the generator's default: 20,000 parts and
// vias, 250,000 trace segments on 4 copper layers) and of one a fifth its size: every layer file
// of the copper, silk, mask and aux groups with the part names and values shown, and the two
// solder-paste files, written into a temporary folder. The time should grow linearly with the
// size; the files stream through the writer's buffer, so memory stays at the aperture table.
#include "LargeDesign.h"

#include "design/Design.h"
#include "geometry/LayerGroup.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr int32_t kDotsPerMil = 2540;

largedesign::Counts CountsFor(int64_t fifths) {
    return largedesign::Counts().Scaled(static_cast<double>(fifths) / 5.0);
}

// A fresh folder under the system's temporary folder, removed with its files.
struct ScratchFolder {
    ScratchFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tavrin-gerber-bench-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
};

void BM_WriteGerberSet(benchmark::State& state) {
    const largedesign::Counts counts = CountsFor(state.range(0));
    const int32_t side = counts.boardMils * kDotsPerMil;
    largedesign::HeadlessView view;
    {
        Design design;
        view.view.SetDesign(design);
        largedesign::Build(design, view.view, counts);
        ScratchFolder folder;
        for (auto _ : state) {
            design.NormalLayerGroup().WriteGerber("LAYER", folder.path, design, side, side, true,
                                                  true);
            design.SilkLayerGroup().WriteGerber("SILK", folder.path, design, side, side, true,
                                                true);
            design.MaskLayerGroup().WriteGerber("MASK", folder.path, design, side, side, true,
                                                true);
            design.AuxLayerGroup().WriteGerber("AUX", folder.path, design, side, side, true, true);
            design.NormalLayerGroup().WriteSurfaceGerber(folder.path, design);
        }
        std::uintmax_t bytes = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path)) {
            bytes += entry.file_size();
        }
        state.counters["bytes"] = static_cast<double>(bytes);
    }
    largedesign::ReleaseShared();
}

// Argument: the size in fifths of the large design.
BENCHMARK(BM_WriteGerberSet)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);

} // namespace
