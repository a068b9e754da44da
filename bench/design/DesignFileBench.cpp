// Benchmarks of the design file on the large design (the generator's default: 20,000 parts and
// vias, 250,000 trace segments on 4 copper layers) and on one a fifth its size: building it
// through the model, writing it, and reading it into a fresh design. The target is a read of the
// large design under 1 s on one core, writing faster, the time growing linearly with the size.
// The peak memory of a read is measured by the generator's --read run (a process that only
// reads).
#include "LargeDesign.h"

#include "design/Design.h"
#include "geometry/SaveStream.h"
#include "geometry/Token.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

largedesign::Counts CountsFor(int64_t fifths) {
    return largedesign::Counts().Scaled(static_cast<double>(fifths) / 5.0);
}

// The design file of the design of that size, written once.
std::string DesignText(int64_t fifths) {
    largedesign::HeadlessView view;
    std::string text;
    {
        Design design;
        view.view.SetDesign(design);
        largedesign::Build(design, view.view, CountsFor(fifths));
        StringSave out;
        design.Write(out);
        text = out.Text();
    }
    largedesign::ReleaseShared();
    return text;
}

void BM_BuildLargeDesign(benchmark::State& state) {
    const largedesign::Counts counts = CountsFor(state.range(0));
    for (auto _ : state) {
        largedesign::HeadlessView view;
        Design design;
        view.view.SetDesign(design);
        const largedesign::Built built = largedesign::Build(design, view.view, counts);
        state.counters["traces"] = built.traces;
        state.counters["paths"] = built.paths;
        state.PauseTiming();
        design.DumpDesign();
        largedesign::ReleaseShared();
        state.ResumeTiming();
    }
}

void BM_WriteLargeDesign(benchmark::State& state) {
    largedesign::HeadlessView view;
    {
        Design design;
        view.view.SetDesign(design);
        largedesign::Build(design, view.view, CountsFor(state.range(0)));
        for (auto _ : state) {
            StringSave out;
            design.Write(out);
            state.counters["bytes"] = static_cast<double>(out.Text().size());
        }
    }
    largedesign::ReleaseShared();
}

void BM_ReadLargeDesign(benchmark::State& state) {
    const std::string text = DesignText(state.range(0));
    state.counters["bytes"] = static_cast<double>(text.size());
    for (auto _ : state) {
        largedesign::HeadlessView view;
        Design design;
        view.view.SetDesign(design);
        CStringToken token(text.c_str());
        design.Read(token, view.view);
        state.PauseTiming();
        design.DumpDesign();
        largedesign::ReleaseShared();
        state.ResumeTiming();
    }
}

// Argument: the size in fifths of the large design.
BENCHMARK(BM_BuildLargeDesign)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WriteLargeDesign)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLargeDesign)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);

} // namespace
