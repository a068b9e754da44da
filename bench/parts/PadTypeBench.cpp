// Benchmarks of the pad-shape lookups: 100,000 requests over 5,000 listed shapes, as a board of
// many rotated parts asks them (the factory, turning), beside a walk of the list that compares
// the same fields.
#include "parts/PadType.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

constexpr int32_t kMil = 2540;
constexpr int kShapes = 5000;
constexpr int kRequests = 100000;

struct Request {
    char letter;
    int width;
    int height;
    int spacing;
    double rotation;
};

// 5,000 distinct shapes: ovals, rectangles and hexagons of 250 sizes at 20 rotations (the first
// unrotated), and no circle, whose rotation the factory drops.
std::vector<Request> Shapes() {
    std::vector<Request> shapes;
    const char letters[] = {'O', 'R', 'H'};
    for (int n = 0; static_cast<int>(shapes.size()) < kShapes; ++n) {
        const int size = n / 20;
        const int turn = n % 20;
        shapes.push_back({letters[size % 3], (20 + size) * kMil, (10 + size / 3) * kMil,
                          (size % 4) * kMil, turn * 7.5});
    }
    return shapes;
}

// The listed shapes, made afresh, and the requests: indices into them, in a fixed random order.
struct Setup {
    Setup() : shapes(Shapes()) {
        PadType::DumpPads();
        for (const Request& shape : shapes) {
            made.push_back(PadType::BuildPad(shape.letter, shape.width, shape.height, shape.spacing,
                                             shape.rotation));
        }
        std::mt19937 random(18);
        std::uniform_int_distribution<int> pick(0, kShapes - 1);
        for (int i = 0; i < kRequests; ++i) {
            requests.push_back(pick(random));
        }
    }
    ~Setup() { PadType::DumpPads(); }

    std::vector<Request> shapes;
    std::vector<const PadType*> made;
    std::vector<int> requests;
};

void BM_BuildPadRequests(benchmark::State& state) {
    Setup setup;
    for (auto _ : state) {
        for (int index : setup.requests) {
            const Request& r = setup.shapes[index];
            benchmark::DoNotOptimize(
                PadType::BuildPad(r.letter, r.width, r.height, r.spacing, r.rotation));
        }
    }
    state.SetItemsProcessed(state.iterations() * kRequests);
}
BENCHMARK(BM_BuildPadRequests)->Unit(benchmark::kMillisecond);

// Each listed shape turned by 7.5 degrees: a further listed shape (or, past the last rotation,
// one made at the first run and found after).
void BM_RotatedByRequests(benchmark::State& state) {
    Setup setup;
    for (auto _ : state) {
        for (int index : setup.requests) {
            benchmark::DoNotOptimize(setup.made[index]->RotatedBy(7.5));
        }
    }
    state.SetItemsProcessed(state.iterations() * kRequests);
}
BENCHMARK(BM_RotatedByRequests)->Unit(benchmark::kMillisecond);

// The same requests answered by walking the list from the front, comparing letter, sizes,
// spacing and rotation: the cost the index takes away.
void BM_ListWalkRequests(benchmark::State& state) {
    Setup setup;
    for (auto _ : state) {
        for (int index : setup.requests) {
            const Request& r = setup.shapes[index];
            const PadType* found = nullptr;
            for (const PadType* shape : PadType::padTypeList) {
                if (shape->GetTypeDesignator() == r.letter && shape->Width() == r.width &&
                    shape->Height() == r.height && shape->Spacing() == r.spacing &&
                    shape->Rotation() == r.rotation) {
                    found = shape;
                    break;
                }
            }
            benchmark::DoNotOptimize(found);
        }
    }
    state.SetItemsProcessed(state.iterations() * kRequests);
}
BENCHMARK(BM_ListWalkRequests)->Unit(benchmark::kMillisecond);

} // namespace
