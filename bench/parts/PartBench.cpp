// Benchmark of instantiating the parts of a large board from their types: 9,000 two-pin parts,
// 1,000 DIP-16 and 10,000 vias on 4 copper layers, with the time and the bytes each part takes.
#include "design/Design.h"
#include "geometry/LayerPeg.h"
#include "geometry/LayerReference.h"
#include "geometry/PegWeb.h"
#include "geometry/Token.h"
#include "parts/PadType.h"
#include "parts/PadTypeFamily.h"
#include "parts/Part.h"
#include "parts/Pin.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Bytes the allocator has handed out and not had back (glibc's count, chunk overheads included).
std::size_t LiveBytes() {
    return mallinfo2().uordblks;
}

constexpr int32_t kMil = 2540;
constexpr int kTwoPin = 9000;
constexpr int kDip = 1000;
constexpr int kVias = 10000;
constexpr int kParts = kTwoPin + kDip + kVias;

Pin* ReadPin(const std::string& definition, const PadTypeFamilyContainer& families) {
    auto* pin = new Pin;
    CStringToken token(definition.c_str());
    ++token;
    pin->ReadPinDefinition(token, families);
    return pin;
}

PegWeb* ReadWeb(const char* leg, char layerType, int mask) {
    CStringToken token(leg);
    ++token;
    auto* root = new LayerPeg;
    const int32_t x = token.NextDotCount();
    const int32_t y = token.NextDotCount();
    root->SetPosition(x, y);
    auto* web = new PegWeb(*root, LayerReference(layerType, mask));
    root->ReadWebLeg(token, 10 * kMil, 10 * kMil);
    return web;
}

// The three types: a two-pin surface-mount part with a silk outline, a DIP-16 with its outline,
// and the via.
struct Types {
    Types() {
        AddFamily("S", PadType::BuildPad('R', 50 * kMil, 60 * kMil, 0, 0.0));
        AddFamily("T", PadType::BuildPad('O', 60 * kMil, 90 * kMil, 0, 0.0));
        AddFamily("V", PadType::BuildPad('C', 50 * kMil, 50 * kMil, 0, 0.0));

        twoPin->Rename("R0805");
        twoPin->appendPin(*ReadPin("Pin 1 { S 0 0 -40 0 0 U }", families));
        twoPin->appendPin(*ReadPin("Pin 2 { S 0 0 40 0 0 U }", families));
        twoPin->appendWeb(*ReadWeb("{ -80 -40 80 -40 80 40 -80 40 -80 -40 }", 'S', 1));

        dip->Rename("DIP16");
        for (int n = 0; n < 16; ++n) {
            const int x = (n < 8 ? n : 15 - n) * 100;
            const int y = n < 8 ? 0 : 300;
            dip->appendPin(*ReadPin("Pin " + std::to_string(n + 1) + " { T T T " +
                                        std::to_string(x) + " " + std::to_string(y) + " 32 P }",
                                    families));
        }
        dip->appendWeb(*ReadWeb("{ -50 50 750 50 750 250 -50 250 -50 50 }", 'S', 1));

        via->Rename("VIA");
        via->appendPin(*ReadPin("Pin 1 { V V V 0 0 20 P }", families));
    }
    ~Types() {
        for (Part* type : {twoPin, dip, via}) {
            type->Destroy();
        }
        PadType::DumpPads();
    }
    Types(const Types&) = delete;
    Types& operator=(const Types&) = delete;

    void AddFamily(const char* tag, const PadType* shape) {
        PadTypeFamily family(shape, shape);
        family.SetTag(tag);
        families.AddPadTypeFamily(family);
    }

    PadTypeFamilyContainer families;
    Part* twoPin = new Part;
    Part* dip = new Part;
    Part* via = new Part;
};

void InstantiateBoard(benchmark::State& state) {
    Design design;
    Types types;
    std::vector<Part*> parts;
    parts.reserve(kParts);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::size_t before = LiveBytes();
        for (int n = 0; n < kTwoPin; ++n) {
            parts.push_back(types.twoPin->Instantiate(design));
        }
        for (int n = 0; n < kDip; ++n) {
            parts.push_back(types.dip->Instantiate(design));
        }
        for (int n = 0; n < kVias; ++n) {
            parts.push_back(types.via->Instantiate(design));
        }
        state.PauseTiming();
        bytes = LiveBytes() - before;
        for (Part* part : parts) {
            part->Destroy();
        }
        parts.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kParts);
    state.counters["bytes_per_part"] = static_cast<double>(bytes) / kParts;
    state.counters["ns_per_part"] =
        benchmark::Counter(static_cast<double>(state.iterations() * kParts),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(InstantiateBoard)->Unit(benchmark::kMillisecond);

} // namespace
