// Benchmarks of the net-list and part-list imports on the large design (the generator's default:
// 20,000 parts and vias with every pin on a net) and on one a fifth its size. Each run reads the
// design's own net list (every pin reference looked up by name) or part list (every part merged
// by name into a part of the same type) back into the design read from its file. The time should
// grow linearly with the size: the lookups go through the design's name index.
#include "LargeDesign.h"

#include "design/Design.h"
#include "geometry/SaveStream.h"
#include "geometry/Token.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

// The design file, net list and part list of the design of that size, written once.
struct Texts {
    std::string design;
    std::string nets;
    std::string parts;
};

Texts TextsFor(int64_t fifths) {
    largedesign::HeadlessView view;
    Texts texts;
    {
        Design design;
        view.view.SetDesign(design);
        largedesign::Build(design, view.view,
                           largedesign::Counts().Scaled(static_cast<double>(fifths) / 5.0));
        StringSave whole;
        design.Write(whole);
        texts.design = whole.Text();
        StringSave nets;
        design.WriteNets(nets);
        texts.nets = nets.Text();
        StringSave parts;
        design.WriteParts(parts);
        texts.parts = parts.Text();
    }
    largedesign::ReleaseShared();
    return texts;
}

using Import = void (Design::*)(Token&, CTavrinView&);

void RunImport(benchmark::State& state, Import import, bool nets) {
    const Texts texts = TextsFor(state.range(0));
    const std::string& list = nets ? texts.nets : texts.parts;
    state.counters["bytes"] = static_cast<double>(list.size());
    for (auto _ : state) {
        state.PauseTiming();
        {
            largedesign::HeadlessView view;
            Design design;
            view.view.SetDesign(design);
            CStringToken designToken(texts.design.c_str());
            design.Read(designToken, view.view);
            state.ResumeTiming();
            CStringToken listToken(list.c_str());
            (design.*import)(listToken, view.view);
            state.PauseTiming();
            design.DumpDesign();
        }
        largedesign::ReleaseShared();
        state.ResumeTiming();
    }
}

void BM_ReadNets(benchmark::State& state) {
    RunImport(state, &Design::ReadNets, true);
}

void BM_ReadParts(benchmark::State& state) {
    RunImport(state, &Design::ReadParts, false);
}

// Argument: the size in fifths of the large design.
BENCHMARK(BM_ReadNets)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadParts)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
