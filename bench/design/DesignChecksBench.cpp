// Benchmarks of the design's whole-board checks: the search for overlapping drill holes on the
// large design (about 26,000 holed pins: DIP pins and vias), against the plain all-pairs search
// it replaces; and the interference check of every copper layer, answered from the headless
// script, on the large design (every question answered "no", so the time is the check's own) and
// on a board with a few hundred faults repaired in automatic mode; and the check of the fault-free
// large design, which asks nothing.
#include "LargeDesign.h"

#include "design/Design.h"
#include "design/DoOp.h"
#include "geometry/Layer.h"
#include "geometry/LayerGroup.h"
#include "geometry/LayerPeg.h"
#include "geometry/LayerReference.h"
#include "geometry/PegOperation.h"
#include "geometry/PegWeb.h"
#include "geometry/Token.h"
#include "geometry/Trace.h"
#include "parts/Pin.h"
#include "view/RouterControl.h"

#include "platform/framework/LApplication.h"
#include "platform/headless/HeadlessSession.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace {

// The plain search: every pair, in list order.
bool PlainFirstOverlap(const Design& design) {
    std::list<Pin*> gathered;
    design.GatherHoledPins(gathered);
    const std::vector<Pin*> pins(gathered.begin(), gathered.end());
    for (std::size_t outer = 0; outer < pins.size(); ++outer) {
        for (std::size_t inner = outer + 1; inner < pins.size(); ++inner) {
            const double reach = (pins[outer]->HoleSize() + pins[inner]->HoleSize()) * 0.5;
            if (reach > pins[outer]->Position().DistanceTo(pins[inner]->Position())) {
                return true;
            }
        }
    }
    return false;
}

void BM_FindOverlappingHoles(benchmark::State& state) {
    largedesign::HeadlessView view;
    {
        Design design;
        view.view.SetDesign(design);
        largedesign::Build(design, view.view, largedesign::Counts());
        std::list<Pin*> pins;
        design.GatherHoledPins(pins);
        bool found = false;
        for (auto _ : state) {
            Pin* first = nullptr;
            Pin* second = nullptr;
            if (state.range(0) == 0) {
                found = design.FirstOverlappingHoles(first, second);
            } else {
                found = PlainFirstOverlap(design);
            }
            benchmark::DoNotOptimize(found);
        }
        state.counters["holedPins"] = static_cast<double>(pins.size());
        state.counters["overlap"] = found ? 1 : 0;
        state.SetLabel(state.range(0) == 0 ? "sweep" : "all pairs");
    }
    largedesign::ReleaseShared();
}

// The worst case of the search: 26,244 vias on a 100-mil grid, no two holes overlapping, so that
// the whole list is searched (the plain search compares every one of the 344 million pairs).
void BM_FindOverlappingHolesNoneOverlap(benchmark::State& state) {
    constexpr int kSide = 162;
    std::string text = "Type VIA { Pad A { Circle 50 } Pin 1 { A A A 0 0 20 P } }\n";
    for (int index = 0; index < kSide * kSide; ++index) {
        text += "Part VIA { Name VIA" + std::to_string(index + 1) + " Loc { " +
                std::to_string(100 + (index % kSide) * 100) + " " +
                std::to_string(100 + (index / kSide) * 100) + " } }\n";
    }
    largedesign::HeadlessView view;
    {
        Design design;
        design.Resize(17000 * 2540, 17000 * 2540);
        view.view.SetDesign(design);
        CStringToken token(text.c_str());
        design.Read(token, view.view);
        DoOp::FlushAll();
        bool found = false;
        for (auto _ : state) {
            Pin* first = nullptr;
            Pin* second = nullptr;
            found = state.range(0) == 0 ? design.FirstOverlappingHoles(first, second)
                                        : PlainFirstOverlap(design);
            benchmark::DoNotOptimize(found);
        }
        state.counters["holedPins"] = kSide * kSide;
        state.counters["overlap"] = found ? 1 : 0;
        state.SetLabel(state.range(0) == 0 ? "sweep" : "all pairs");
    }
    largedesign::ReleaseShared();
}

// Runs the check of every layer, each question answered by `button` from the script; returns how
// many questions were asked.
int CheckAllLayers(HeadlessBackend& backend, Design& design, CTavrinView& view, PaneIDT button,
                   int answers) {
    backend.ClearScript();
    for (int index = 0; index < answers; ++index) {
        backend.AnswerDialog(RouterControl::kLayoutID).Press(button);
    }
    design.CheckAllLayers(view);
    const int asked = answers - static_cast<int>(backend.RemainingAnswers());
    backend.ClearScript();
    return asked;
}

void BM_CheckAllLayersLargeDesign(benchmark::State& state) {
    HeadlessSession session;
    LDocApplication app("Bench");
    largedesign::HeadlessView view;
    {
        Design design;
        view.view.SetDesign(design);
        largedesign::Build(design, view.view, largedesign::Counts().Scaled(state.range(0) / 5.0));
        int asked = 0;
        for (auto _ : state) {
            // The whole design asks about more than 100,000 faults: enough answers for all.
            asked = CheckAllLayers(session.Backend(), design, view.view, RouterControl::kNoButton,
                                   1000000);
        }
        state.counters["faultsAsked"] = asked;
        DoOp::FlushAll();
    }
    largedesign::ReleaseShared();
}

// The heap of the strip indexes of every layer of every group of the design.
std::size_t IndexBytes(Design& design) {
    std::size_t bytes = 0;
    for (LayerGroup* group :
         {&design.NormalLayerGroup(), &design.SilkLayerGroup(), &design.MaskLayerGroup(),
          &design.AuxLayerGroup(), &design.RatsLayerGroup()}) {
        for (int index = 0; index < group->size(); ++index) {
            if (const Layer* layer = (*group)[index]) {
                bytes += layer->IndexBytes();
            }
        }
    }
    return bytes;
}

// The check of every layer of the fault-free large design (or a fraction of it): nothing is
// asked, so the time is the searches of the check alone.
void BM_CheckAllLayersFaultFree(benchmark::State& state) {
    HeadlessSession session;
    LDocApplication app("Bench");
    largedesign::HeadlessView view;
    {
        Design design;
        view.view.SetDesign(design);
        largedesign::Counts counts = largedesign::Counts().Scaled(state.range(0) / 5.0);
        counts.faultFree = true;
        const largedesign::Built built = largedesign::Build(design, view.view, counts);
        int asked = 0;
        for (auto _ : state) {
            asked = CheckAllLayers(session.Backend(), design, view.view, RouterControl::kNoButton,
                                   1000);
        }
        state.counters["faultsAsked"] = asked;
        state.counters["traces"] = built.traces;
        state.counters["indexMiB"] = static_cast<double>(IndexBytes(design)) / (1024.0 * 1024.0);
        DoOp::FlushAll();
    }
    largedesign::ReleaseShared();
}

// What the check asks of the strip index for every trace of every copper layer when it finds no
// fault: the crossing, the peg too near and, for both end pegs, the trace too near. The time of a
// check of the whole large design without faults (the generator's chains do cross, so the check
// itself stops to ask about them). Also counts how far the check moves from one trace to the
// next, which decides how much of the index it reads again while still cached.
class TOpQueries : public TraceOperation {
public:
    void Op(Trace& trace) override {
        const Peg at = trace.Peg1()->Pos();
        if (traces > 0) {
            const double step = at.DistanceTo(last);
            steps += step;
            farSteps += step > Layer::kStripWidth ? 1 : 0;
        }
        last = at;
        const LayerReference layer = trace.MyLayerReference();
        found += layer.FirstCrossingTrace(trace, nullptr) != nullptr;
        found += layer.FirstInterPeg(trace, nullptr) != nullptr;
        found += layer.FirstInterTrace(*trace.Peg1(), nullptr) != nullptr;
        found += layer.FirstInterTrace(*trace.Peg2(), nullptr) != nullptr;
        ++traces;
    }
    int64_t traces = 0;
    int64_t found = 0;
    // The sum of the distances between consecutive traces' first pegs, and how many of them
    // were more than a strip.
    double steps = 0;
    int64_t farSteps = 0;
    Peg last;
};

void BM_CheckQueriesLargeDesign(benchmark::State& state) {
    largedesign::HeadlessView view;
    {
        Design design;
        view.view.SetDesign(design);
        largedesign::Build(design, view.view, largedesign::Counts().Scaled(state.range(0) / 5.0));
        TOpQueries queries;
        for (auto _ : state) {
            queries = TOpQueries();
            LayerGroup& copper = design.NormalLayerGroup();
            for (int index = 0; index < copper.size(); ++index) {
                for (PegWeb* web : LayerReference('L', index, &copper).ValidLayer()->Webs()) {
                    web->ForAllTraces(queries, web->AnyTrace());
                }
            }
        }
        state.counters["traces"] = static_cast<double>(queries.traces);
        state.counters["found"] = static_cast<double>(queries.found);
        const double moves = static_cast<double>(std::max<int64_t>(queries.traces - 1, 1));
        state.counters["meanStepMils"] = queries.steps / moves / 2540.0;
        state.counters["farStepShare"] = static_cast<double>(queries.farSteps) / moves;
    }
    largedesign::ReleaseShared();
}

// A board of `faults` nets, each a straight trace between two vias with a via of no net 30 mils
// off its middle.
std::string FaultyBoard(int faults) {
    std::string text = "Type VIA { Pad A { Circle 50 } Pin 1 { A A A 0 0 20 P } }\n";
    auto via = [&text](int number, int x, int y) {
        text += "Part VIA { Name VIA" + std::to_string(number) + " Loc { " + std::to_string(x) +
                " " + std::to_string(y) + " } }\n";
    };
    for (int index = 0; index < faults; ++index) {
        const int x = 1000 + (index % 10) * 2500;
        const int y = 1000 + (index / 10) * 400;
        via(3 * index + 1, x, y);
        via(3 * index + 2, x + 2000, y);
        via(3 * index + 3, x + 1000, y + 30);
        text += "Signal N" + std::to_string(index) + " { VIA" + std::to_string(3 * index + 1) +
                "-1 VIA" + std::to_string(3 * index + 2) + "-1 }\n";
        text += "Path L " + std::to_string(1 + index % 4) + " { W 10 S 10 P VIA" +
                std::to_string(3 * index + 1) + "-1 " + std::to_string(x) + " " +
                std::to_string(y) + " P VIA" + std::to_string(3 * index + 2) + "-1 " +
                std::to_string(x + 2000) + " " + std::to_string(y) + " }\n";
    }
    return text;
}

void BM_CheckAllLayersAutomatic(benchmark::State& state) {
    HeadlessSession session;
    LDocApplication app("Bench");
    const std::string text = FaultyBoard(static_cast<int>(state.range(0)));
    int asked = 0;
    for (auto _ : state) {
        state.PauseTiming();
        largedesign::HeadlessView view;
        auto design = std::make_unique<Design>();
        view.view.SetDesign(*design);
        design->Resize(30000 * 2540, 30000 * 2540);
        CStringToken token(text.c_str());
        design->Read(token, view.view);
        DoOp::FlushAll();
        state.ResumeTiming();
        // "all" to the first question; past the undo log's limit every fix is asked about, and
        // answered "all" again.
        asked = CheckAllLayers(session.Backend(), *design, view.view, RouterControl::kAllButton,
                               static_cast<int>(state.range(0)) + 10);
        state.PauseTiming();
        DoOp::FlushAll();
        design.reset();
        largedesign::ReleaseShared();
        state.ResumeTiming();
    }
    state.counters["questions"] = asked;
}

} // namespace

BENCHMARK(BM_FindOverlappingHoles)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindOverlappingHoles)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindOverlappingHolesNoneOverlap)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindOverlappingHolesNoneOverlap)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckAllLayersLargeDesign)
    ->Arg(1)
    ->Arg(5)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckAllLayersFaultFree)->Arg(1)->Arg(5)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckQueriesLargeDesign)->Arg(1)->Arg(5)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckAllLayersAutomatic)->Arg(300)->Iterations(1)->Unit(benchmark::kMillisecond);
