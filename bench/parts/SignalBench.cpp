// Benchmarks of the rats nest of a large net: 2,000 pins in 50 copper groups (a ground net), and
// 2,000 pins each a group of its own, built and removed again; beside them the first net built by
// comparing every pair of a joined and an outside pin at each line, the cost the incremental
// builder takes away.
#include "parts/Signal.h"

#include "design/Design.h"
#include "geometry/ConnectivityOps.h"
#include "geometry/Layer.h"
#include "geometry/LayerGroup.h"
#include "geometry/LayerPeg.h"
#include "geometry/PegWeb.h"
#include "geometry/Token.h"
#include "geometry/Trace.h"
#include "parts/PadType.h"
#include "parts/PadTypeFamily.h"
#include "parts/Pin.h"
#include "parts/PinPeg.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int32_t kMil = 2540;
// Every net built below has this many pins. Each iteration counts them as processed items. With
// Arg(kPins), each pin forms a group of its own.
constexpr int kPins = 2000;

// One net of placed through-hole pins scattered over an 8 inch board, the pins of each group
// joined in a chain on the front layer.
class Net {
public:
    // Pin number i joins chain i % groups. With 50 groups, pins 0, 50, 100 and so on share one
    // chain. With kPins groups, no two pins share a slot, so no pegs are joined at all.
    explicit Net(int groups) : net_("GND") {
        PadType::DumpPads();
        const PadType* round = PadType::BuildPad('C', 60 * kMil, 60 * kMil, 0, 0.0);
        PadTypeFamily family(round, round);
        family.SetTag("A");
        families_.AddPadTypeFamily(family);
        design_.SetLayers(4);

        // The fixed seed scatters the pins at the same positions on every run, so the timings of
        // different runs compare.
        std::mt19937 random(24);
        std::uniform_int_distribution<int> at(0, 8000);
        std::vector<Pin*> last(static_cast<std::size_t>(groups), nullptr);
        for (int index = 0; index < kPins; ++index) {
            // Each pin is built from a text definition. It uses the pad family tagged "A" added
            // above and two random coordinates.
            const std::string text = "Pin " + std::to_string(index + 1) + " { A A A " +
                                     std::to_string(at(random)) + " " + std::to_string(at(random)) +
                                     " 32 P }";
            Pin type;
            CStringToken token(text.c_str());
            ++token;
            type.ReadPinDefinition(token, families_);
            pins_.emplace_back(type.Instantiate(design_));
            Pin& pin = *pins_.back();
            pin.Install();
            pin.SetNewSignal(&net_);
            // This is a reference into the slot, so assigning through it below records this pin as
            // the chain's newest. The next pin of the group is then joined to this one on layer 0.
            Pin*& previous = last[static_cast<std::size_t>(index % groups)];
            if (previous != nullptr) {
                previous->PegOnLayerNumber(0)->JoinPeg(pin.PegOnLayerNumber(0));
            }
            previous = &pin;
        }
    }
    // The rats nest is destroyed and the layer-0 chains are cut while the pins still exist. Only
    // after that are the pins freed and the layers deleted.
    ~Net() {
        net_.DestroyRatsNest();
        for (const auto& pin : pins_) {
            pin->PegOnLayerNumber(0)->CutPaths();
        }
        pins_.clear();
        for (const char letter : {'L', 'S', 'M', 'A', 'R'}) {
            LayerGroup& group = *design_.WhichLayerGroup(letter);
            for (int index = 0; index < group.size(); ++index) {
                group[index]->DeleteLayer(design_);
            }
        }
        PegWeb::ForgetChangedWebs();
        PadType::DumpPads();
    }
    Net(const Net&) = delete;
    Net& operator=(const Net&) = delete;

    Signal& TheNet() { return net_; }

private:
    Design design_;
    PadTypeFamilyContainer families_;
    Signal net_;
    std::vector<std::unique_ptr<Pin>> pins_;
};

void BuildAndRemove(benchmark::State& state) {
    // The net is built once, outside the timed loop. Each iteration reuses it.
    Net net(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Only construction is timed here. Destruction runs with the timer paused, so the next
        // iteration starts from a net without a nest.
        net.TheNet().ConstructRatsNest();
        state.PauseTiming();
        net.TheNet().DestroyRatsNest();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kPins);
}
BENCHMARK(BuildAndRemove)->Arg(50)->Arg(kPins)->Unit(benchmark::kMillisecond);

void Remove(benchmark::State& state) {
    Net net(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // This is the mirror of BuildAndRemove: the nest is built untimed, and only its removal is
        // measured.
        state.PauseTiming();
        net.TheNet().ConstructRatsNest();
        state.ResumeTiming();
        net.TheNet().DestroyRatsNest();
    }
}
BENCHMARK(Remove)->Arg(50)->Arg(kPins)->Unit(benchmark::kMillisecond);

// The nest built as first described: at every line the joined pins gathered afresh through the
// plane walk, then every pair of a joined and an outside pin compared.
void AllPairs(Signal& net) {
    std::vector<Pin*> members(net.Pins().begin(), net.Pins().end());
    double sumX = 0;
    double sumY = 0;
    for (const Pin* pin : members) {
        sumX += pin->X();
        sumY += pin->Y();
    }
    const auto count = static_cast<double>(members.size());
    // The centre is the mean pin position, rounded to the nearest whole unit. The walk starts from
    // the pin closest to it.
    const Peg centre(static_cast<int32_t>(std::lrint(sumX / count)),
                     static_cast<int32_t>(std::lrint(sumY / count)));
    Pin* start = members.front();
    for (Pin* pin : members) {
        if (pin->DistanceTo(centre) < start->DistanceTo(centre)) {
            start = pin;
        }
    }
    for (;;) {
        std::set<Pin*> connected;
        OpGatherConnectedPins gather(connected, start->GetSignalWeb());
        // Passes repeat until one adds no new plane or web. A pin visited early in a pass may
        // connect only through a web found later in that same pass.
        do {
            gather.SetNewPlane(false);
            gather.SetNewWeb(false);
            for (Pin* pin : members) {
                pin->ForAllPegs(gather);
            }
        } while (gather.NewPlane() || gather.NewWeb());
        std::vector<Pin*> inside;
        std::vector<Pin*> outside;
        for (Pin* pin : members) {
            (connected.contains(pin) ? inside : outside).push_back(pin);
        }
        Pin* bestA = nullptr;
        Pin* bestB = nullptr;
        // Best is read only once bestA is set, so its starting zero never wins a comparison.
        double best = 0;
        for (Pin* a : inside) {
            for (Pin* b : outside) {
                // Pins whose rats peg is full are passed over on either side of a pair.
                if (!a->RatsPeg()->full() && !b->RatsPeg()->full() &&
                    (bestA == nullptr || a->DistanceTo(*b) < best)) {
                    bestA = a;
                    bestB = b;
                    best = a->DistanceTo(*b);
                }
            }
        }
        // Building stops when no eligible pair remains, for example when every pin is already
        // inside, or when the join returns null.
        if (bestA == nullptr || bestA->RatsPeg()->JoinPeg(bestB->RatsPeg()) == nullptr) {
            return;
        }
    }
}

// Items processed count kPins per iteration, as BuildAndRemove does, so the two rates can be set
// side by side.
void BuildAllPairs(benchmark::State& state) {
    Net net(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        AllPairs(net.TheNet());
        state.PauseTiming();
        // Each iteration destroys the nest it built, untimed, so the next one rebuilds it from the
        // bare chains.
        net.TheNet().DestroyRatsNest();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kPins);
}
BENCHMARK(BuildAllPairs)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
