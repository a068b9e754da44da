// Benchmark of naming and placing one via on a board of 10,000 vias named VIA1 to VIA10000: the
// free name is the first "VIAn" no part has, so every placement asks the name lookup 10,001 times.
#include "design/Design.h"
#include "design/DoOp.h"
#include "geometry/PegWeb.h"
#include "geometry/Token.h"
#include "parts/PadType.h"
#include "parts/Part.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int kVias = 10000;

Part* ReadPart(const std::string& text, Design& design) {
    CStringToken token(text.c_str());
    ++token;
    return Part::NewPart(token, design, 0);
}

void BM_PlaceOneVia(benchmark::State& state) {
    std::vector<Part*> parts;
    {
        Design design;
        CStringToken type("Type VIA { Pad A { Circle 50 } Pin 1 { A A A 0 0 20 P } }");
        ++type;
        design.AddPartType(Part::NewPartTemplate(type, design));
        for (int n = 0; n < kVias; ++n) {
            const std::string x = std::to_string(100 + (n % 100) * 95);
            const std::string y = std::to_string(100 + (n / 100) * 95);
            Part* via = ReadPart("Part VIA { Name VIA" + std::to_string(n + 1) + " Loc { " + x +
                                     " " + y + " } }",
                                 design);
            design.AddPart(via);
            parts.push_back(via);
        }
        Part* fresh = ReadPart("Part VIA { Loc { 50 50 } }", design);
        for (auto _ : state) {
            design.MakeUniqueViaName(*fresh);
            if (state.range(0) == 0) {
                state.PauseTiming();
                design.AddPart(fresh);
            } else {
                design.AddPart(fresh);
                state.PauseTiming();
            }
            if (fresh->Name() != "VIA" + std::to_string(kVias + 1)) {
                state.SkipWithError("the via got the wrong name");
            }
            design.RemovePart(fresh);
            state.ResumeTiming();
        }
        parts.push_back(fresh);
        for (Part* part : parts) {
            design.RemovePart(part);
            part->DeleteWebs();
            part->Destroy();
        }
    }
    DoOp::FlushAll();
    PegWeb::ForgetChangedWebs();
    PadType::DumpPads();
}
// Argument 0: the naming alone; 1: naming and placing.
BENCHMARK(BM_PlaceOneVia)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
