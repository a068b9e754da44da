// Nets: their pins and the super webs of their copper, their display and connectivity queries,
// the rats nest and the net's text forms.
#include "parts/Signal.h"

#include "design/CopperRecords.h"
#include "geometry/ConnectivityOps.h"
#include "geometry/Layer.h"
#include "geometry/LayerPeg.h"
#include "geometry/LayerReference.h"
#include "geometry/PegOperation.h"
#include "geometry/QueryOps.h"
#include "geometry/SaveStream.h"
#include "geometry/SuperWeb.h"
#include "geometry/Trace.h"
#include "parts/Pin.h"
#include "parts/PinPeg.h"
#include "parts/PinPlaces.h"
#include "parts/TestNetList.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

Signal::Signal(const std::string& name) : name_(name) {
    ++count_;
}

Signal::~Signal() {
    for (SuperWeb* web : Seen().webs) {
        web->Forget();
        delete web;
    }
    for (Pin* pin : Seen().pins) {
        if (pin->GetSignal() == this) {
            pin->ResetSignal(nullptr);
        }
    }
    for (const Pin* pin : Seen().explicitPins) {
        pin->NoteExplicitIn(*this, false);
    }
    --count_;
}

const Signal::Links& Signal::Seen() const {
    static const Links none;
    return links_ != nullptr ? *links_ : none;
}

Signal::Links& Signal::Made() {
    if (links_ == nullptr) {
        links_ = std::make_unique<Links>();
    }
    return *links_;
}

void Signal::Rename(const char* name) {
    name_ = name != nullptr ? name : "";
}

// ---- Pins and webs ----

void Signal::AppendPin(Pin& pin) {
    Made().pins.push_back(&pin);
}

void Signal::JustAppendPin(Pin& pin) {
    Made().pins.push_back(&pin);
}

void Signal::JustRemovePin(Pin& pin) {
    Made().pins.remove(&pin);
}

void Signal::RemovePin(Pin& pin) {
    JustRemovePin(pin);
    RemoveExplicitPin(pin);
    pin.RemoveSignal();
}

void Signal::AddExplicitPin(Pin& pin) {
    std::vector<const Pin*>& explicitPins = Made().explicitPins;
    if (const auto at =
            std::lower_bound(explicitPins.begin(), explicitPins.end(), &pin, std::less<>());
        at == explicitPins.end() || *at != &pin) {
        explicitPins.insert(at, &pin);
    }
    pin.NoteExplicitIn(*this, true);
}

void Signal::RemoveExplicitPin(const Pin& pin) {
    if (links_ != nullptr) {
        std::vector<const Pin*>& explicitPins = links_->explicitPins;
        if (const auto at =
                std::lower_bound(explicitPins.begin(), explicitPins.end(), &pin, std::less<>());
            at != explicitPins.end() && *at == &pin) {
            explicitPins.erase(at);
        }
    }
    pin.NoteExplicitIn(*this, false);
}

void Signal::Reorder(const std::vector<Pin*>& pins, const std::vector<SuperWeb*>& webs) {
    if (links_ == nullptr) {
        // No pin and no web to put in order.
        return;
    }
    const auto same = [](auto listed, auto wanted) {
        std::sort(listed.begin(), listed.end());
        std::sort(wanted.begin(), wanted.end());
        return listed == wanted;
    };
    if (same(std::vector<Pin*>(Seen().pins.begin(), Seen().pins.end()), pins)) {
        Made().pins.assign(pins.begin(), pins.end());
    }
    if (same(std::vector<SuperWeb*>(Seen().webs.begin(), Seen().webs.end()), webs)) {
        Made().webs.assign(webs.begin(), webs.end());
    }
}

void Signal::ForgetPin(const Pin& pin) {
    Made().pins.remove(const_cast<Pin*>(&pin));
    RemoveExplicitPin(pin);
}

void Signal::AddWeb(SuperWeb& web) {
    Made().webs.push_back(&web);
}

void Signal::RemoveWeb(SuperWeb& web) {
    Made().webs.remove(&web);
}

void Signal::InsertWeb(SuperWeb& web) {
    Made().webs.push_back(&web);
    OpCollectPins collect;
    web.ForAllPegs(collect);
    for (Pin* pin : collect.ThePins()) {
        Made().pins.push_back(pin);
        pin->ResetSignal(this);
    }
    web.ResetSignal(this);
}

void Signal::ExtractWeb(SuperWeb& web) {
    Made().webs.remove(&web);
    OpCollectPins collect;
    web.ForAllPegs(collect);
    for (Pin* pin : collect.ThePins()) {
        Made().pins.remove(pin);
        pin->ResetSignal(nullptr);
    }
    web.ResetSignal(nullptr);
}

void Signal::DumpWebs() {
    while (!Seen().webs.empty()) {
        ExtractWeb(*Seen().webs.front());
    }
}

void Signal::RemoveExtraneousPins(CTavrinView& view) {
    // Isolating and extracting change the pin list: the pins are chosen first.
    std::vector<Pin*> extraneous;
    for (Pin* pin : Seen().pins) {
        if (!IsExplicitPin(*pin) && !pin->IsVia() &&
            std::find(extraneous.begin(), extraneous.end(), pin) == extraneous.end()) {
            extraneous.push_back(pin);
        }
    }
    for (Pin* pin : extraneous) {
        pin->DoIsolate(view);
        // Cut free, the pin is a group of its own; it leaves the net as the cuts did, undoably.
        if (SuperWeb* web = pin->GetSignalWeb(); web != nullptr && web->GetSignal() == this) {
            OpExtractWeb::Do(this, web);
        }
    }
}

// ---- Display and connectivity ----

namespace {

// Whether the pin's part exists and is on the board.
bool Shown(const Pin& pin) {
    return pin.MyPart() != nullptr && !pin.IsDeferred();
}

} // namespace

void Signal::ShowNet(CTavrinView& view) {
    for (Pin* pin : Seen().pins) {
        if (Shown(*pin)) {
            pin->ShowNet(view);
        }
    }
}

void Signal::EraseNet() {
    for (Pin* pin : Seen().pins) {
        if (Shown(*pin)) {
            pin->EraseNet();
        }
    }
}

void Signal::UnmarkWebs() {
    for (Pin* pin : Seen().pins) {
        pin->UnmarkWeb();
    }
}

void Signal::MarkAnyWeb() {
    if (!Seen().webs.empty()) {
        Seen().webs.front()->SetMark(true);
    }
}

bool Signal::AllMarked() const {
    return std::all_of(Seen().webs.begin(), Seen().webs.end(),
                       [](const SuperWeb* web) { return web->GetMark(); });
}

void Signal::MarkMostPopulous() {
    for (SuperWeb* web : Seen().webs) {
        web->ResetPinCount();
    }
    for (Pin* pin : Seen().pins) {
        if (SuperWeb* web = pin->GetSignalWeb()) {
            web->IncrementPinCount();
        }
    }
    SuperWeb* most = nullptr;
    for (SuperWeb* web : Seen().webs) {
        if (most == nullptr || web->PinCount() > most->PinCount()) {
            most = web;
        }
    }
    if (most != nullptr) {
        most->SetMark(true);
    }
}

void Signal::MarkConnectedWebs() {
    // A pass marks a web through a plane learnt in an earlier pass; that web's own planes are
    // learnt in the next pass only when the pass met its pads before it was marked. So the passes
    // go on while a pass learns a plane or marks a web, not only while it learns a plane.
    const auto marked = [this] {
        return std::count_if(Seen().webs.begin(), Seen().webs.end(),
                             [](const SuperWeb* web) { return web->GetMark(); });
    };
    OpMarkPlaneConnections mark;
    for (;;) {
        const auto before = marked();
        mark.SetNewPlane(false);
        for (Pin* pin : Seen().pins) {
            pin->ForAllPegs(mark);
        }
        if (!mark.NewPlane() && marked() == before) {
            break;
        }
    }
}

bool Signal::AllConnected() {
    UnmarkWebs();
    MarkAnyWeb();
    MarkConnectedWebs();
    const bool connected = AllMarked();
    UnmarkWebs();
    return connected;
}

std::vector<const Pin*> Signal::UnjoinedPins() {
    UnmarkWebs();
    MarkMostPopulous();
    MarkConnectedWebs();
    std::vector<const Pin*> unjoined;
    for (const Pin* pin : Seen().pins) {
        const SuperWeb* web = pin->GetSignalWeb();
        if (web != nullptr && !web->GetMark()) {
            unjoined.push_back(pin);
        }
    }
    UnmarkWebs();
    return unjoined;
}

LayerPeg* Signal::NearestPeg(const LayerReference& layer, const Peg& point) const {
    const Layer* onLayer = layer.ValidLayer();
    if (onLayer == nullptr) {
        return nullptr;
    }
    OpNearestNetPeg op(point, *this);
    onLayer->ForPegsOutward(point, op);
    return op.Nearest();
}

// ---- The rats nest ----

namespace {

using SquaredDistance = Peg::SquaredDistance;

// The super webs of a pin's pads, and the layers on which a pad is tied to its plane, as the
// walks that gather connected pins see them (OpGatherConnectedPins).
class OpPinGroups : public PegOperation {
public:
    void Op(LayerPeg& peg, Trace*) override {
        const PinPeg* pad = peg.MyPinPeg();
        SuperWeb* web = peg.GetSignalWeb();
        if (pad == nullptr || pad->MyPin() == nullptr || web == nullptr) {
            return;
        }
        webs.push_back(web);
        if (pad->ConnectedToPlane()) {
            tied.emplace_back(web, peg.GetLayerID());
        }
    }

    std::vector<SuperWeb*> webs;
    std::vector<std::pair<SuperWeb*, int>> tied;
};

// Union-find over the copper groups.
int Root(std::vector<int>& parent, int node) {
    while (parent[static_cast<std::size_t>(node)] != node) {
        int& up = parent[static_cast<std::size_t>(node)];
        up = parent[static_cast<std::size_t>(up)];
        node = up;
    }
    return node;
}

constexpr int kNone = -1;

} // namespace

// The pins of the net (those of deferred parts left out) in the order given, each once, and their
// copper groups: the super webs of their pads, those tied to one plane layer counted as one
// group. The joined pins are those connected to the start pin's group; a rats line brings the
// whole group of the outside pin it reaches in. Every outside pin keeps its nearest joined pin
// with a free rats slot (Prim's algorithm), so that each line costs a pass over the pins rather
// than over all pairs.
struct Signal::RatsNest {
    struct Member {
        Pin* pin;
        Peg at;
        // Free trace slots of the rats pad; none without one.
        int free;
        bool joined = false;
        // Outside: the nearest joined pin with a free slot (kNone for none) and its distance;
        // of equally near ones the first in pin order.
        int nearest = kNone;
        SquaredDistance distance{};
    };

    std::vector<Member> members;
    // The pins of each group; a pin is listed under the group of each of its pads' webs.
    std::vector<std::vector<int>> groupPins;
    std::vector<bool> groupJoined;
    std::unordered_map<const SuperWeb*, int> groupOf;
    std::size_t outside = 0;

    int GroupOf(const SuperWeb* web) const {
        const auto found = groupOf.find(web);
        return found != groupOf.end() ? found->second : kNone;
    }

    // Whether joined pin `a` is nearer outside pin `b` than b's nearest so far (ties: the earlier
    // pin), and if so takes it.
    void Offer(int a, int b) {
        Member& outsider = members[static_cast<std::size_t>(b)];
        const SquaredDistance distance =
            members[static_cast<std::size_t>(a)].at.SquaredDistanceTo(outsider.at);
        if (outsider.nearest == kNone || distance < outsider.distance ||
            (distance == outsider.distance && a < outsider.nearest)) {
            outsider.nearest = a;
            outsider.distance = distance;
        }
    }
};

void Signal::GatherThesePins(RatsNest& nest, int group) {
    if (group == kNone || nest.groupJoined[static_cast<std::size_t>(group)]) {
        return;
    }
    nest.groupJoined[static_cast<std::size_t>(group)] = true;
    std::vector<int> joining;
    for (const int index : nest.groupPins[static_cast<std::size_t>(group)]) {
        RatsNest::Member& member = nest.members[static_cast<std::size_t>(index)];
        if (!member.joined) {
            member.joined = true;
            --nest.outside;
            if (member.free > 0) {
                joining.push_back(index);
            }
        }
    }
    for (std::size_t b = 0; b < nest.members.size(); ++b) {
        const RatsNest::Member& outsider = nest.members[b];
        if (outsider.joined || outsider.free == 0) {
            continue;
        }
        for (const int a : joining) {
            nest.Offer(a, static_cast<int>(b));
        }
    }
}

void Signal::GatherOtherPins(RatsNest& nest, int full) {
    for (std::size_t b = 0; b < nest.members.size(); ++b) {
        RatsNest::Member& outsider = nest.members[b];
        if (outsider.joined || outsider.nearest != full) {
            continue;
        }
        outsider.nearest = kNone;
        for (std::size_t a = 0; a < nest.members.size(); ++a) {
            const RatsNest::Member& member = nest.members[a];
            if (member.joined && member.free > 0) {
                nest.Offer(static_cast<int>(a), static_cast<int>(b));
            }
        }
    }
}

bool Signal::FindNearestPair(const RatsNest& nest, int& joined, int& outside) {
    const RatsNest::Member* best = nullptr;
    for (std::size_t b = 0; b < nest.members.size(); ++b) {
        const RatsNest::Member& outsider = nest.members[b];
        if (outsider.joined || outsider.free == 0 || outsider.nearest == kNone) {
            continue;
        }
        // Pairs ordered by distance, then joined pin, then outside pin.
        if (best == nullptr || outsider.distance < best->distance ||
            (outsider.distance == best->distance && outsider.nearest < best->nearest)) {
            best = &outsider;
            joined = outsider.nearest;
            outside = static_cast<int>(b);
        }
    }
    return best != nullptr;
}

bool Signal::HasRatsConnection() const {
    return std::any_of(Seen().pins.begin(), Seen().pins.end(),
                       [](const Pin* pin) { return pin->HasRatsConnection(); });
}

void Signal::ConstructRatsNest() {
    BuildRatsNest(std::vector<Pin*>(Seen().pins.begin(), Seen().pins.end()));
}

void Signal::ConstructRatsNest(const PinPlaces& places) {
    BuildRatsNest(places.InPlaceOrder(Seen().pins));
}

void Signal::BuildRatsNest(const std::vector<Pin*>& order) {
    RatsNest nest;
    std::unordered_set<const Pin*> seen;
    for (Pin* pin : order) {
        if (pin->IsDeferred() || !seen.insert(pin).second) {
            continue;
        }
        const PinPeg* rats = pin->RatsPeg();
        nest.members.push_back(
            {pin, pin->Position(), rats != nullptr ? 3 - rats->TraceCount() : 0});
    }
    if (nest.members.empty()) {
        return;
    }
    nest.outside = nest.members.size();

    // The start: the pin nearest the centre of them all; of equally near ones the first.
    double sumX = 0.0;
    double sumY = 0.0;
    for (const RatsNest::Member& member : nest.members) {
        sumX += member.at.X();
        sumY += member.at.Y();
    }
    const auto count = static_cast<double>(nest.members.size());
    const Peg centre(static_cast<int32_t>(std::lrint(sumX / count)),
                     static_cast<int32_t>(std::lrint(sumY / count)));
    const RatsNest::Member* start = &nest.members.front();
    for (const RatsNest::Member& member : nest.members) {
        if (member.at.SquaredDistanceTo(centre) < start->at.SquaredDistanceTo(centre)) {
            start = &member;
        }
    }
    SuperWeb* startWeb = start->pin->GetSignalWeb();

    // The groups: one per super web, those tied to a common plane layer made one.
    std::vector<std::vector<SuperWeb*>> websOf(nest.members.size());
    std::vector<int> parent;
    std::unordered_map<int, int> planeGroup;
    for (std::size_t index = 0; index < nest.members.size(); ++index) {
        OpPinGroups groups;
        nest.members[index].pin->ForAllPegs(groups);
        for (SuperWeb* web : groups.webs) {
            if (nest.groupOf.emplace(web, static_cast<int>(parent.size())).second) {
                parent.push_back(static_cast<int>(parent.size()));
            }
        }
        for (const auto& [web, layer] : groups.tied) {
            const int node = nest.groupOf.at(web);
            const auto [first, added] = planeGroup.emplace(layer, node);
            if (!added) {
                parent[static_cast<std::size_t>(Root(parent, node))] = Root(parent, first->second);
            }
        }
        websOf[index] = std::move(groups.webs);
    }
    for (auto& [web, node] : nest.groupOf) {
        node = Root(parent, node);
    }
    nest.groupPins.resize(parent.size());
    nest.groupJoined.assign(parent.size(), false);
    for (std::size_t index = 0; index < nest.members.size(); ++index) {
        for (const SuperWeb* web : websOf[index]) {
            std::vector<int>& pins = nest.groupPins[static_cast<std::size_t>(nest.GroupOf(web))];
            if (pins.empty() || pins.back() != static_cast<int>(index)) {
                pins.push_back(static_cast<int>(index));
            }
        }
    }

    GatherThesePins(nest, nest.GroupOf(startWeb));
    int joined = kNone;
    int outside = kNone;
    while (nest.outside > 0 && FindNearestPair(nest, joined, outside)) {
        RatsNest::Member& a = nest.members[static_cast<std::size_t>(joined)];
        RatsNest::Member& b = nest.members[static_cast<std::size_t>(outside)];
        const int group = nest.GroupOf(b.pin->RatsPeg()->GetSignalWeb());
        // The pins are of one net in different groups, so the join holds unless the net's
        // bookkeeping is broken; then the nest stays as far as it got.
        if (a.pin->RatsPeg()->JoinPeg(b.pin->RatsPeg()) == nullptr) {
            break;
        }
        a.free = 3 - a.pin->RatsPeg()->TraceCount();
        b.free = 3 - b.pin->RatsPeg()->TraceCount();
        GatherThesePins(nest, group);
        if (!b.joined) {
            break;
        }
        if (a.free == 0) {
            GatherOtherPins(nest, joined);
        }
    }
}

void Signal::DestroyRatsNest(const Trace* keep) {
    for (Pin* pin : Seen().pins) {
        PinPeg* rats = pin->RatsPeg();
        if (rats == nullptr) {
            continue;
        }
        for (;;) {
            Trace* line = nullptr;
            for (int slot = 0; slot < 3 && line == nullptr; ++slot) {
                Trace* candidate = rats->TraceN(slot);
                line = candidate != keep ? candidate : nullptr;
            }
            if (line == nullptr) {
                break;
            }
            line->Cut();
            delete line;
        }
    }
}

// ---- Text forms ----

void Signal::Write(SaveStream& out) const {
    std::vector<std::string> references;
    for (const Pin* pin : Seen().pins) {
        if (pin->MyPart() != nullptr) {
            references.push_back(pin->CompleteName());
        }
    }
    if (references.empty()) {
        return;
    }
    std::sort(references.begin(), references.end());
    references.erase(std::unique(references.begin(), references.end()), references.end());
    out << "Signal" << Verbatim{name_} << "\n" << Delimiter{"{"};
    for (const std::string& reference : references) {
        out << Verbatim{reference};
    }
    out << Delimiter{"}\n"};
}

void Signal::Write_IPC_356(GerberFile& file, const Peg& datum, const PinPlaces& places) const {
    for (const Pin* pin : places.InPlaceOrder(Seen().pins)) {
        pin->Write_IPC_356(file, datum);
    }
}

void Signal::AddToTestList(TestNetList& list) const {
    auto signal = std::make_unique<TestSignal>(name_.c_str());
    for (Pin* pin : Seen().pins) {
        if (!pin->IsVia()) {
            signal->AddPin(pin);
        }
    }
    // The list owns the net once it took it.
    list.AddSignal(signal.get());
    signal.release();
}
