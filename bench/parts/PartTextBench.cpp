// Benchmark of reading placed-part records: the large board's 20,000 "Part" records (9,000
// two-pin parts, 1,000 DIP-16 and 10,000 vias) on 4 copper layers, each instantiated from its
// type in the library and placed at its location (some turned, some on the back).
#include "../design/LargeDesign.h"

#include "design/Design.h"
#include "design/DoOp.h"
#include "geometry/LayerGroup.h"
#include "geometry/PegWeb.h"
#include "geometry/Token.h"
#include "parts/PadType.h"
#include "parts/Part.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int kTwoPin = 9000;
constexpr int kDip = 1000;
constexpr int kVias = 10000;
constexpr int kParts = kTwoPin + kDip + kVias;

const char* const kTypes[] = {largedesign::kTwoPinType, largedesign::kDipType,
                              largedesign::kViaType};

// The 20,000 records, spread over the board.
std::string PartRecords() {
    std::string text;
    for (int n = 0; n < kParts; ++n) {
        const std::string x = std::to_string(100 + (n % 100) * 95);
        const std::string y = std::to_string(100 + (n / 100) * 47);
        if (n < kTwoPin) {
            const char* turn = n % 4 == 0 ? " 90" : (n % 4 == 1 ? " 180 back" : "");
            text += "Part R0805 { Name R" + std::to_string(n + 1) + " Value 10k Loc { " + x + " " +
                    y + turn + " }\n}\n";
        } else if (n < kTwoPin + kDip) {
            text += "Part DIP16 { Name U" + std::to_string(n + 1) + " Value 74HC595 Loc { " + x +
                    " " + y + " }\n}\n";
        } else {
            text +=
                "Part VIA { Name VIA" + std::to_string(n + 1) + " Loc { " + x + " " + y + " }\n}\n";
        }
    }
    return text + "End";
}

void DestroyParts(std::vector<Part*>& parts) {
    for (Part* part : parts) {
        part->DeleteWebs();
        part->Destroy();
    }
    parts.clear();
}

void BM_ReadPartRecords(benchmark::State& state) {
    std::vector<Part*> parts;
    {
        Design design;
        for (const char* type : kTypes) {
            CStringToken token(type);
            ++token;
            design.AddPartType(Part::NewPartTemplate(token, design));
        }
        const std::string text = PartRecords();
        parts.reserve(kParts);
        for (auto _ : state) {
            CStringToken token(text.c_str());
            for (++token; token == "Part"; ++token) {
                parts.push_back(Part::NewPart(token, design, 0));
            }
            state.PauseTiming();
            if (parts.size() != static_cast<std::size_t>(kParts)) {
                state.SkipWithError("not every record was read");
            }
            DestroyParts(parts);
            state.ResumeTiming();
        }
        state.SetItemsProcessed(state.iterations() * kParts);
        // Seconds of CPU per part read.
        state.counters["per_part"] = benchmark::Counter(
            kParts, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    }
    DoOp::FlushAll();
    PegWeb::ForgetChangedWebs();
    Part::DumpFakeTemplates();
    PadType::DumpPads();
}
BENCHMARK(BM_ReadPartRecords)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
