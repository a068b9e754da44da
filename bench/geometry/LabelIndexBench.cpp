// Speed of sizing the label and origin indexes and of taking one part out of them, on boards of
// 1,000 to 64,000 labelled parts spread evenly over a board that grows with them: the cost per
// part should stay flat as the part count grows.
#include "geometry/NameLayer.h"
#include "geometry/OriginLayer.h"
#include "geometry/Peg.h"
#include "parts/NameData.h"
#include "parts/Part.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int32_t kMil = 2540;

// `count` parts with a name label each, 200 mils apart on a square grid, planted in both indexes.
struct LabelledBoard {
    explicit LabelledBoard(int count) {
        const int side = static_cast<int>(std::ceil(std::sqrt(count)));
        boardDots = (side + 1) * 200 * kMil;
        names.Resize(boardDots, boardDots);
        origins.Resize(boardDots, boardDots);
        for (int i = 0; i < count; ++i) {
            auto* part = new Part;
            const Peg at((i % side + 1) * 200 * kMil, (i / side + 1) * 200 * kMil);
            part->Rename("R" + std::to_string(i));
            part->MyNameData() = NameData(50 * kMil, 0.0);
            part->MyNameData().SetPosition(at.X(), at.Y());
            part->SetOrigin(at);
            names.Plant(part);
            origins.Plant(part);
            parts.push_back(part);
        }
    }
    ~LabelledBoard() {
        names.Dump();
        origins.Dump();
        for (Part* part : parts) {
            part->Destroy();
        }
    }
    LabelledBoard(const LabelledBoard&) = delete;
    LabelledBoard& operator=(const LabelledBoard&) = delete;

    int32_t boardDots = 0;
    PartListings listings;
    NameLayer names{listings};
    OriginLayer origins{listings};
    std::vector<Part*> parts;
};

// Both indexes sized again (every part listed again), as a change of board size does.
void BM_ResizeLabelIndexes(benchmark::State& state) {
    LabelledBoard board(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        board.names.Resize(board.boardDots, board.boardDots);
        board.origins.Resize(board.boardDots, board.boardDots);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ResizeLabelIndexes)
    ->RangeMultiplier(4)
    ->Range(1000, 64000)
    ->Unit(benchmark::kMillisecond);

// One part taken out of both indexes and planted again, as moving a part does.
void BM_ReplantOnePart(benchmark::State& state) {
    LabelledBoard board(static_cast<int>(state.range(0)));
    Part* middle = board.parts[board.parts.size() / 2];
    for (auto _ : state) {
        board.names.Unplant(middle);
        board.origins.Unplant(middle);
        board.names.Plant(middle);
        board.origins.Plant(middle);
    }
}
BENCHMARK(BM_ReplantOnePart)->RangeMultiplier(4)->Range(1000, 64000)->Unit(benchmark::kMicrosecond);

} // namespace
