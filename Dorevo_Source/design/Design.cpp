// The design model.
#include "design/Design.h"

#include "design/DoOp.h"
#include "design/StFinalChange.h"
#include "geometry/ConnectivityOps.h"
#include "geometry/Diagnostics.h"
#include "geometry/Layer.h"
#include "geometry/LayerOp.h"
#include "geometry/LayerPeg.h"
#include "geometry/PegOperation.h"
#include "geometry/PegWeb.h"
#include "geometry/PointerSet.h"
#include "geometry/SuperWeb.h"
#include "geometry/Supporter.h"
#include "geometry/Trace.h"
#include "geometry/WebReadOrder.h"
#include "parts/Part.h"
#include "parts/Pin.h"
#include "parts/PinPeg.h"
#include "parts/Signal.h"
#include "parts/TextPart.h"
#include "platform/core/StringLists.h"
#include "platform/core/WorkInOrder.h"
#include "platform/core/WorkerThreads.h"
#include "platform/framework/LDocument.h"
#include "view/BoardCanvas.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <limits>
#include <list>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kLayerNames = 710;
constexpr int kFrontSilkName = 23;
constexpr int kCopperName = 30;
constexpr int kFrontCopperName = 31;

constexpr RGBColor kCopperEven{56000, 2000, 1500};
constexpr RGBColor kCopperOdd{0, 0, 64000};
constexpr RGBColor kFrontGreen{0, 32000, 4000};
constexpr RGBColor kBackGreen{32000, 40000, 32000};
constexpr int32_t kSilkWidth = 50;

// Names and shows one layer of a group of two or one.
void SetUpLayer(LayerGroup& group, int index, int nameItem, bool visible) {
    if (Layer* layer = group[index]) {
        layer->SetName(std::string(GetIndString(kLayerNames, nameItem)));
        layer->SetVisible(visible);
    }
}

} // namespace

Design::Design(LDocument* document) : document_(document) {
    designList.push_back(this);
    try {
        BuildLayerSet(4);
    } catch (...) {
        designList.remove(this);
        throw;
    }
}

Design::~Design() {
    try {
        DumpDesign();
    } catch (const std::exception& error) {
        DiagnosticStream() << "Design teardown: " << error.what() << '\n';
    }
}

void Design::SetDirty(bool dirty) {
    if (document_ != nullptr && outputsRunning_ == 0) {
        document_->SetModified(dirty);
    }
}

bool Design::IsDirty() const {
    return document_ != nullptr && document_->IsModified();
}

// ---- The free paths ----

namespace {

void CollectFrom(const Layer& layer, std::vector<PegWeb*>& paths) {
    for (PegWeb* web : layer.Webs()) {
        if (web->IsFreePath()) {
            paths.push_back(web);
        }
    }
}

} // namespace

void Design::CollectFreePaths(std::vector<PegWeb*>& paths) const {
    std::vector<const Layer*> own;
    for (const LayerGroup* group : {&copper_, &silk_, &mask_, &aux_}) {
        for (int index = 0; index < group->size(); ++index) {
            if (const Layer* layer = (*group)[index]) {
                own.push_back(layer);
                CollectFrom(*layer, paths);
            }
        }
    }
    for (int index = 0; index < rats_.size(); ++index) {
        own.push_back(rats_[index]);
    }
    // Layers of groups built apart from the design's own come after.
    for (const Layer* layer : allPaths_.Layers()) {
        if (std::find(own.begin(), own.end(), layer) == own.end()) {
            CollectFrom(*layer, paths);
        }
    }
}

const std::list<PegWeb*>& Design::PathList::Current() const {
    std::vector<PegWeb*> fresh;
    design_.CollectFreePaths(fresh);
    // Only pointer values are compared: the list may still name webs freed since it was read.
    if (!std::equal(fresh.begin(), fresh.end(), paths_.begin(), paths_.end())) {
        paths_.assign(fresh.begin(), fresh.end());
    }
    std::list<PegWeb*>& selected = design_.selectedWebs_;
    if (!selected.empty()) {
        std::sort(fresh.begin(), fresh.end());
        selected.remove_if(
            [&fresh](PegWeb* web) { return !std::binary_search(fresh.begin(), fresh.end(), web); });
    }
    return paths_;
}

void Design::EnterLayer(Layer& layer) {
    allPaths_.Layers().push_back(&layer);
}

void Design::LeaveLayer(Layer& layer) {
    std::vector<Layer*>& layers = allPaths_.Layers();
    layers.erase(std::remove(layers.begin(), layers.end(), &layer), layers.end());
}

void Design::AddPegWeb(PegWeb* web) {
    AddPegWebAt(web, kNotListed);
}

void Design::AddPegWebAt(PegWeb* web, std::size_t index) {
    if (web == nullptr) {
        return;
    }
    // Installing appends the web to its layer's list, so it comes after its layer's other free
    // paths; undo and redo may install one path through more than one record, which lists it once.
    web->Install();
    // Placing a path walks every web of the design: a reader adding its paths one by one (at the
    // end) must not pay for it.
    if (index == kNotListed) {
        return;
    }
    const std::size_t now = PathIndex(web);
    Layer* layer = web->MyLayerReference().ValidLayer();
    if (now == kNotListed || now == index || layer == nullptr) {
        return;
    }
    // The other free paths on its layer, and the first index of the list they stand at once the
    // web is taken out; the web goes before the one at `index`, or after the last.
    std::vector<PegWeb*> others;
    std::size_t first = kNotListed;
    std::size_t position = 0;
    for (PegWeb* path : AllPaths()) {
        if (path == web) {
            continue;
        }
        if (path->MyLayerReference().ValidLayer() == layer) {
            first = std::min(first, position);
            others.push_back(path);
        }
        ++position;
    }
    if (others.empty()) {
        return;
    }
    const std::size_t target = std::clamp(index, first, first + others.size()) - first;
    const std::size_t place = layer->WebPlace(*web);
    std::size_t before = target < others.size() ? layer->WebPlace(*others[target])
                                                : layer->WebPlace(*others.back()) + 1;
    if (before > place) {
        --before;
    }
    layer->MoveWebTo(*web, before);
}

std::size_t Design::PathIndex(const PegWeb* web) const {
    if (web == nullptr || !web->IsFreePath()) {
        return kNotListed;
    }
    const std::list<PegWeb*>& paths = AllPaths();
    const auto found = std::find(paths.begin(), paths.end(), web);
    return found == paths.end() ? kNotListed
                                : static_cast<std::size_t>(std::distance(paths.begin(), found));
}

void Design::RemovePegWeb(PegWeb* web) {
    if (web == nullptr) {
        return;
    }
    web->UnInstall();
    UnlistPegWeb(web);
}

void Design::UnlistPegWeb(PegWeb* web) {
    // Every web freed asks: an empty selection (a whole design going) answers at once.
    if (!selectedWebs_.empty()) {
        selectedWebs_.remove(web);
    }
}
void Design::SelectPeg(LayerPeg& peg) {
    selectedPegs_.insert(&peg);
}

void Design::DeselectPeg(LayerPeg& peg) {
    selectedPegs_.erase(&peg);
}

bool Design::InSelectedList(const LayerPeg* peg) const {
    return selectedPegs_.contains(peg);
}

bool Design::InSelectedList(const Part* part) const {
    return std::any_of(selectedParts_.begin(), selectedParts_.end(),
                       [part](const PartPtr& held) { return held.Raw() == part; });
}

void Design::SetLayers(int copperLayers) {
    if (copperLayers < 1) {
        throw std::invalid_argument("Design::SetLayers: a board needs at least one copper layer");
    }
    // The layers go with whatever stands on them.
    assert(IsEmpty());
    const StFinalChange change;
    BuildLayerSet(copperLayers);
}

void Design::BuildLayerSet(int copperLayers) {
    copper_.BuildLayers(copperLayers, *this);
    copper_.SetColors(kCopperEven, kCopperOdd);
    copper_.SetDefaultWidth(outerTraceWidth_, innerTraceWidth_);
    copper_.SetDefaultSpacing(outerTraceSpacing_, innerTraceSpacing_);
    const std::string copperName(GetIndString(kLayerNames, kCopperName));
    for (int index = 0; index < copper_.size(); ++index) {
        if (Layer* layer = copper_[index]) {
            layer->SetName(copperName + " " + std::to_string(index + 1));
        }
    }
    BuildSideGroups();
    rats_.BuildLayers(1, *this);
    rats_.SetColors(kFrontGreen, kFrontGreen);
    rats_.SetDefaultWidth(0, 0);
    SetUpLayer(rats_, 0, kFrontSilkName + 6, true);
    MakeFirstCopperCurrent();
    Resize(boardWidth_, boardHeight_);
}

void Design::BuildSideGroups() {
    for (LayerGroup* group : {&silk_, &mask_}) {
        group->BuildLayers(2, *this);
        group->SetColors(kFrontGreen, kBackGreen);
        group->SetDefaultWidth(kSilkWidth, kSilkWidth);
    }
    aux_.BuildLayers(2, *this);
    aux_.SetColors(kFrontGreen, kBackGreen);
    aux_.SetDefaultWidth(0, 0);
    // Items 23 to 28 name front and back silk, mask and aux; the masks are hidden.
    SetUpLayer(silk_, 0, kFrontSilkName, true);
    SetUpLayer(silk_, 1, kFrontSilkName + 1, true);
    SetUpLayer(mask_, 0, kFrontSilkName + 2, false);
    SetUpLayer(mask_, 1, kFrontSilkName + 3, false);
    SetUpLayer(aux_, 0, kFrontSilkName + 4, true);
    SetUpLayer(aux_, 1, kFrontSilkName + 5, true);
}

void Design::MakeFirstCopperCurrent() {
    currentLayer_ = LayerReference('L', 0, &copper_);
    currentLayer_.SetSelected(true);
}

void Design::SetEditPartLayers() {
    assert(IsEmpty());
    const StFinalChange change;
    copper_.BuildLayers(3, *this);
    copper_.SetColors(kCopperEven, kCopperOdd);
    copper_.SetDefaultWidth(outerTraceWidth_, innerTraceWidth_);
    copper_.SetDefaultSpacing(outerTraceSpacing_, innerTraceSpacing_);
    // Items 31 to 33: front, inner, back, the roles of a part type's copper.
    for (int index = 0; index < 3; ++index) {
        SetUpLayer(copper_, index, kFrontCopperName + index, true);
    }
    BuildSideGroups();
    MakeFirstCopperCurrent();
}

bool Design::IsEmpty() const {
    for (const LayerGroup* group : {&copper_, &silk_, &mask_, &aux_, &rats_}) {
        if (!group->IsEmpty()) {
            return false;
        }
    }
    auto anyLive = [](const auto& parts) {
        return std::any_of(parts.begin(), parts.end(),
                           [](const PartPtr& held) { return held.Ptr() != nullptr; });
    };
    return !anyLive(AllParts()) && !anyLive(library_.deferred);
}

void Design::Resize(int32_t width, int32_t height) {
    for (LayerGroup* group : {&copper_, &silk_, &mask_, &aux_, &rats_}) {
        group->Resize(width, height);
    }
    nameLayer_.Resize(width, height);
    originLayer_.Resize(width, height);
    boardWidth_ = width;
    boardHeight_ = height;
}

LayerGroup* Design::WhichLayerGroup(char letter) {
    switch (letter) {
    case 'L':
        return &copper_;
    case 'S':
        return &silk_;
    case 'M':
        return &mask_;
    case 'A':
        return &aux_;
    case 'R':
        return &rats_;
    default:
        return nullptr;
    }
}

// ---- Name and rules ----

void Design::SetName(const unsigned char* lengthPrefixed) {
    if (lengthPrefixed == nullptr) {
        name_.clear();
        return;
    }
    name_.assign(reinterpret_cast<const char*>(lengthPrefixed + 1), lengthPrefixed[0]);
}

void Design::SetTraceWidth(int32_t outer, int32_t inner) {
    outerTraceWidth_ = outer;
    innerTraceWidth_ = inner;
    copper_.SetDefaultWidth(outer, inner);
}

void Design::SetSpacing(int32_t outer, int32_t inner) {
    outerTraceSpacing_ = outer;
    innerTraceSpacing_ = inner;
    copper_.SetDefaultSpacing(outer, inner);
}

void Design::SetSolderMaskRing(int32_t ring) {
    if (ring == solderMaskRing_) {
        return;
    }
    // Records may point at the mask pads rebuilt here.
    const StFinalChange change;
    solderMaskRing_ = ring;
    VisitPartLists([&](const auto& parts) {
        for (const PartPtr& held : parts) {
            if (Part* part = held.Ptr()) {
                part->MakeSolderMasks(*this);
            }
        }
    });
}

void Design::AdjustDuplicateOffset(const Peg& delta) {
    duplicateOffset_ += delta;
}

// ---- Units ----

namespace {

// Rounds to the nearest dot, halves to even; held to the 32-bit range, not a number giving 0.
int32_t RoundToDots(double dots) {
    if (std::isnan(dots)) {
        return 0;
    }
    constexpr double kLowest = std::numeric_limits<int32_t>::min();
    constexpr double kHighest = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::nearbyint(std::clamp(dots, kLowest, kHighest)));
}

} // namespace

int32_t Design::I_mil(double mils) {
    return RoundToDots(dotsPerInch * mils / 1000.0);
}

int32_t Design::I_mm(double millimetres) {
    return RoundToDots(dotsPerMM * millimetres);
}

int32_t Design::I_pt(double points) {
    return RoundToDots(dotsPerPt * points);
}

bool Design::SeemsMetric(int32_t dots) {
    return defaultMetric ? dots % 1000 == 0 : dots % 254 != 0;
}

// ---- The layer stack ----

void Design::SetCurrentLayer(int index) {
    LayerGroup* group = currentLayer_.GetLayerGroup();
    if (group == nullptr || index < 0 || index >= group->size()) {
        return;
    }
    currentLayer_.SetSelected(false);
    currentLayer_.SetLayerID(index);
    currentLayer_.SetSelected(true);
}

void Design::SelectIndexedLayer(int index) {
    if (index < 0) {
        return;
    }
    std::list<LayerReference> layers;
    LayerList(layers);
    if (static_cast<std::size_t>(index) >= layers.size()) {
        return;
    }
    currentLayer_.SetSelected(false);
    currentLayer_ = *std::next(layers.begin(), index);
    currentLayer_.SetSelected(true);
}

namespace {

// Calls `visit` with a reference to every layer in stacking order, front to back, the rats-nest
// layer last; `valid` tells whether the layer exists.
template <typename Visit>
void StackingOrder(LayerGroup& copper, LayerGroup& silk, LayerGroup& mask, LayerGroup& aux,
                   LayerGroup& rats, Visit&& visit) {
    auto layer = [&visit](LayerGroup& group, int index) {
        LayerReference reference(group.Type(), index, &group);
        visit(reference, reference.ValidLayer() != nullptr);
    };
    layer(aux, 0);
    layer(mask, 0);
    layer(silk, 0);
    for (int index = 0; index < copper.size(); ++index) {
        layer(copper, index);
    }
    layer(silk, 1);
    layer(mask, 1);
    layer(aux, 1);
    layer(rats, 0);
}

} // namespace

void Design::ForAllLayers(LayerOp& op) {
    StackingOrder(copper_, silk_, mask_, aux_, rats_, [&op](LayerReference& layer, bool valid) {
        if (valid) {
            op.Op(layer);
        }
    });
}

void Design::LayerList(std::list<LayerReference>& layers) {
    StackingOrder(copper_, silk_, mask_, aux_, rats_, [&layers](LayerReference& layer, bool valid) {
        if (valid || layer.LayerType() == 'R') {
            layers.push_back(layer);
        }
    });
}

void Design::ForAllPegs(PegOperation& op) {
    for (LayerGroup* group : {&copper_, &silk_, &mask_, &aux_, &rats_}) {
        group->ForAllPegs(op);
    }
}

void Design::CopyLayerColors(Design& other) {
    auto copy = [](LayerGroup& to, const LayerGroup& from, int toIndex, int fromIndex) {
        Layer* target = to[toIndex];
        const Layer* source = from[fromIndex];
        if (target != nullptr && source != nullptr) {
            target->SetTraceColor(source->GetTraceColor());
        }
    };
    copy(copper_, other.copper_, 0, 0);
    copy(copper_, other.copper_, 1, 1);
    copy(copper_, other.copper_, copper_.size() - 1, other.copper_.size() - 1);
    for (int index : {0, 1}) {
        copy(silk_, other.silk_, index, index);
        copy(mask_, other.mask_, index, index);
        copy(aux_, other.aux_, index, index);
    }
}

void Design::CheckAllTraces() {
    for (LayerGroup* group : {&copper_, &silk_, &mask_, &aux_, &rats_}) {
        for (int index = 0; index < group->size(); ++index) {
            LayerReference(group->Type(), index, group).CheckPlants();
        }
    }
}

void Design::AssertNoLeaks() {
    const int32_t traces = Trace::Count();
    const int32_t pegs = LayerPeg::Count();
    const int32_t webs = PegWeb::Count();
    const int32_t ties = Supporter::Count();
    if (traces != 0 || pegs != 0 || webs != 0 || ties != 0) {
        DiagnosticStream() << "Leaks: " << traces << ' ' << pegs << ' ' << webs << ' ' << ties
                           << '\n';
    }
}

// ---- Drawing ----

namespace {

// The layers behind the current one, back to front: back aux, back mask, back silk, copper from
// the last layer to the first, front silk, front mask, front aux.
template <typename Visit>
void BackToFront(LayerGroup& copper, LayerGroup& silk, LayerGroup& mask, LayerGroup& aux,
                 Visit&& visit) {
    visit(aux, 1);
    visit(mask, 1);
    visit(silk, 1);
    for (int index = copper.size() - 1; index >= 0; --index) {
        visit(copper, index);
    }
    visit(silk, 0);
    visit(mask, 0);
    visit(aux, 0);
}

} // namespace

void Design::Draw(CTavrinView& view) {
    // The layers back to front, the current one last with the holes over it.
    std::vector<Layer*> layers;
    BackToFront(copper_, silk_, mask_, aux_, [this, &layers](LayerGroup& group, int index) {
        if (currentLayer_.GetLayerGroup() == &group && currentLayer_.LayerID() == index) {
            return;
        }
        if (Layer* layer = LayerReference(group.Type(), index, &group).ValidLayer()) {
            layers.push_back(layer);
        }
    });
    Layer* current = currentLayer_.ValidLayer();
    if (current != nullptr) {
        layers.push_back(current);
    }
    // The pin names, over the layers; then the ratsnest, whose copper is chosen and walked with
    // the layers' (as Layer::Draw would, on this thread, after all of them).
    const size_t layerCount = layers.size();
    const auto drawPinNames = [&] {
        const Layer* front = copper_[0];
        const Layer* back = copper_[copper_.size() - 1];
        BoardCanvas& canvas = CanvasOf(view);
        if (front != nullptr && front->Visible() && canvas.ShowPinNames()) {
            LayerReference('S', 0, &silk_).DrawPinNames(view);
        }
        if (back != nullptr && back->Visible() && canvas.ShowPinNames()) {
            LayerReference('S', 1, &silk_).DrawPinNames(view);
        }
    };
    Layer* rats = LayerReference('R', 0, &rats_).ValidLayer();
    if (rats != nullptr) {
        layers.push_back(rats);
    }
    // Whether item `index` is the current layer, drawn with the holes over it.
    const auto isCurrent = [&](size_t index) {
        return index < layerCount && layers[index] == current;
    };
    // Choosing and walking the copper each layer shows only reads the design. With processors
    // enough, the worker threads choose the layers' copper and walk it in pieces, all at once,
    // while the layers walked are drawn, in order; with few, the processors that paint what is
    // drawn are busier than the one walking, and each layer is walked as it comes, while they
    // paint the layers before it.
    std::vector<std::optional<Layer::Redraw>> redraws(layers.size());
    const auto draw = [&](size_t index) {
        if (index == layerCount) {
            drawPinNames();
        }
        if (!redraws[index]) {
            return;
        }
        if (isCurrent(index)) {
            layers[index]->DrawWithHoles(view, *redraws[index]);
        } else {
            layers[index]->Draw(view, *redraws[index]);
        }
        // Each walk is let go of once drawn.
        redraws[index].reset();
    };
    // Chooses what a layer draws; answers the pieces of its walk still to walk.
    const auto choose = [&](size_t index, WebPartition::Walking walking) -> size_t {
        if (!layers[index]->DrawsIn(view, isCurrent(index))) {
            return 0;
        }
        redraws[index].emplace(layers[index]->RedrawFor(view, walking));
        return redraws[index]->webs.WalkPieces();
    };
    constexpr size_t kProcessorsToWalkAtOnce = 4;
    WorkerThreads& threads = WorkerThreads::Shared();
    if (threads.Count() >= kProcessorsToWalkAtOnce && !threads.Busy()) {
        PrepareWhileUsingInOrder(
            threads, layers.size(),
            [&](size_t index) { return choose(index, WebPartition::Walking::Later); },
            [&](size_t index, size_t piece) { redraws[index]->webs.Walk(piece); }, draw);
    } else {
        for (size_t index = 0; index < layers.size(); ++index) {
            choose(index, WebPartition::Walking::Now);
            draw(index);
        }
    }
    if (rats == nullptr) {
        drawPinNames();
    }
    originLayer_.Draw(view);
}

void Design::DrawPage(int page, CTavrinView& view) {
    // The page's layer is current only while the page is drawn, even when drawing fails.
    struct GiveBackCurrentLayer {
        Design& design;
        int index;
        ~GiveBackCurrentLayer() { design.SetCurrentLayer(index); }
    } giveBack{*this, currentLayer_.LayerID()};
    if (page > 0) {
        SetCurrentLayer(page - 1);
    }
    BackToFront(copper_, silk_, mask_, aux_, [&view](LayerGroup& group, int index) {
        LayerReference(group.Type(), index, &group).Draw(view);
    });
    currentLayer_.DrawHoles(view);
    LayerReference('R', 0, &rats_).Draw(view);
}

// ---- Nets ----

namespace {

// Takes a copper group from every peg that holds it, as a walk of the group passes over them.
class OpDropGroup : public PegOperation {
public:
    explicit OpDropGroup(const SuperWeb& group) : group_(group) {}
    void Op(LayerPeg& peg, Trace*) override {
        if (peg.GetSignalWeb() == &group_) {
            peg.SetSignalWeb(nullptr);
        }
    }

private:
    const SuperWeb& group_;
};

// Takes the groups of `groups` from the pads of a pin that hold one.
void DropGroupsFromPads(const Pin& pin, const PointerSet<SuperWeb>& groups) {
    const auto drop = [&groups](PinPeg* pad) {
        if (pad != nullptr && pad->GetSignalWeb() != nullptr &&
            groups.Contains(pad->GetSignalWeb())) {
            pad->SetSignalWeb(nullptr);
        }
    };
    for (int layer = 0; layer < pin.StackSize(); ++layer) {
        drop(pin.PegOnLayerNumber(layer));
    }
    drop(pin.FrontMaskPeg());
    drop(pin.BackMaskPeg());
    drop(pin.RatsPeg());
}

// The pins of a net leave it, so that they can join a net of the next list. A pin whose pads
// hold no group any more only forgets the net: the net's lists go with it. A pin whose pads still
// hold a group of no net or of another net takes it with it and frees it, as any pin leaving its
// net does. The pads first lose the groups of `groups`.
void LetPinsGo(Signal& signal, const PointerSet<SuperWeb>& groups, std::vector<Pin*>& holding) {
    holding.clear();
    for (Pin* pin : signal.Pins()) {
        DropGroupsFromPads(*pin, groups);
        if (pin->GetSignalWeb() != nullptr) {
            holding.push_back(pin);
        } else {
            pin->ResetSignal(nullptr);
        }
    }
    for (Pin* pin : holding) {
        signal.RemovePin(*pin);
    }
}

// The nets of a design being emptied let their pins go, without walking their groups: every peg
// a group reaches is freed right after the nets, before anything reads its group again. Only the
// pins' pads, which their pins free later still, lose the groups, and every group of every net at
// once: a pad reached by the copper of a net its pin is not in must not pass for holding a group
// of no net. The caller then deletes the nets, which free their groups.
void LetEveryPinGo(const Design::SignalList& signals) {
    std::size_t count = 0;
    for (const std::unique_ptr<Signal>& signal : signals) {
        count += signal->Webs().size();
    }
    PointerSet<SuperWeb> groups(count);
    for (const std::unique_ptr<Signal>& signal : signals) {
        for (SuperWeb* web : signal->Webs()) {
            groups.Insert(web);
        }
    }
    std::vector<Pin*> holding;
    for (const std::unique_ptr<Signal>& signal : signals) {
        LetPinsGo(*signal, groups, holding);
    }
}

} // namespace

void Design::DumpNetList() {
    // The current net is one of those deleted here.
    currentSignal_ = nullptr;
    std::vector<Pin*> holding;
    for (const std::unique_ptr<Signal>& signal : signals_) {
        // The net's copper groups are taken from the pegs they reach, each by one walk, and the
        // pins' own pads lose them directly: a pin leaving with its group would walk the group
        // again for each of its pins. The net frees the groups when it is deleted below, so no
        // peg keeps a freed group.
        const std::list<SuperWeb*>& webs = signal->Webs();
        PointerSet<SuperWeb> groups(webs.size());
        for (SuperWeb* web : webs) {
            groups.Insert(web);
            web->SetMark(false);
            OpDropGroup drop(*web);
            web->ForAllPegs(drop);
        }
        LetPinsGo(*signal, groups, holding);
    }
    // Each net deleted frees its groups and lets go of its explicit pins.
    signalIndex_.Clear();
    signals_.clear();
    signals_.shrink_to_fit();
}

// ---- Teardown ----

namespace {

// Destroys every live part of a list the design holds, its pins' webs first, and empties it.
// Called once every layer of the design has been emptied (DumpAllTraces): no copper of a part
// stands in a strip index, so none is looked up there.
template <typename Handles> void DestroyEach(const Handles& parts) {
    for (const PartPtr& held : parts) {
        if (Part* part = held.Ptr()) {
            part->DeleteWebs();
            part->DestroyUnplanted();
        }
    }
}

template <typename Handles> void DestroyAll(Handles& parts) {
    DestroyEach(parts);
    parts.clear();
}

} // namespace

void Design::DumpDesign() {
    designList.remove(this);
    // Records may point at this design's copper and parts, and flushed records free what they
    // own: the log goes first. An edit kept open in special mode is abandoned while the copper it
    // would take back still stands.
    DoOp::AbandonForeignSpecial();
    DoOp::FlushSpecial();
    const StFinalChange change;
    // The nets go first, their pins leaving them, so that no net keeps a freed pin; the copper
    // that still names their groups goes next, unread.
    currentSignal_ = nullptr;
    LetEveryPinGo(signals_);
    signalIndex_.Clear();
    signals_.clear();
    signals_.shrink_to_fit();
    // Each web going leaves the selection: it is emptied first, so that is quick.
    selectedWebs_.clear();
    for (LayerGroup* group : {&copper_, &silk_, &mask_, &aux_, &rats_}) {
        group->DumpAllTraces();
    }
    // The free copper is gone; a pad web that copper had joined went with it, and its pad knows.
    // The placed parts lose their marks first, so that the indexes' dumps take their records out.
    for (const PartPtr& held : AllParts()) {
        if (Part* part = held.Held()) {
            part->placed_ = false;
        }
    }
    // The placed parts leave with their records, below.
    DestroyEach(AllParts());
    DestroyAll(library_.deferred);
    library_.index.Clear();
    DestroyAll(library_.types);
    nameLayer_.Dump();
    originLayer_.Dump();
    // A part placed but planted in neither index has a record of its place alone.
    partListings_.Clear();
    selectedParts_.clear();
    selectedPegs_.clear();
}

namespace {

// Collects the copper pads of a part's pins, sub-parts included.
class OpCopperPads : public PegOperation {
public:
    void Op(LayerPeg& peg, Trace*) override {
        if (peg.MyPinPeg() != nullptr && peg.MyLayerReference().LayerType() == 'L') {
            pads.push_back(&peg);
        }
    }

    std::vector<LayerPeg*> pads;
};

// The web a pad heads alone, whose layer reference is the pad's; null for a pad joined to other
// copper (which numbers its own layer).
PegWeb* OwnWeb(const LayerPeg& pad) {
    PegWeb* web = pad.GetLayerWeb();
    return web != nullptr && web->FirstPeg() == &pad ? web : nullptr;
}

// Calls `visit` with every live text part among the parts and their sub-parts.
template <typename Handles, typename Visit>
void ForAllTextParts(const Handles& parts, const Visit& visit) {
    for (const PartPtr& held : parts) {
        Part* part = held.Ptr();
        if (part == nullptr || !part->IsAlive()) {
            continue;
        }
        ForAllTextParts(part->SubParts(), visit);
        if (auto* text = dynamic_cast<TextPart*>(part)) {
            visit(*text);
        }
    }
}

// The webs of a part and of its sub-parts.
void CollectDeepWebs(const Part& part, std::vector<PegWeb*>& webs) {
    for (const PartPtr& sub : part.SubParts()) {
        if (sub.Ptr() != nullptr && sub->IsAlive()) {
            CollectDeepWebs(*sub, webs);
        }
    }
    webs.insert(webs.end(), part.Webs().begin(), part.Webs().end());
}

// The copper layer a text part lies on: its strokes' layer, or its own id when it has no
// strokes; -1 for text off the copper.
int TextCopperLayer(const TextPart& text) {
    if (text.Webs().empty()) {
        return text.LayerType() == 'L' ? text.Layer() : -1;
    }
    const LayerReference& layer = text.Webs().front()->MyLayerReference();
    return layer.LayerType() == 'L' ? layer.LayerID() : -1;
}

// Sets the layer id of every text part with strokes to its strokes' layer, as the design file
// keeps the id and the next open lays the strokes out on the layer it names. A text part without
// strokes keeps its id moved by `shift` when it names a copper layer at `from` or behind.
template <typename Handles> void SyncTextLayers(const Handles& parts, int from, int shift) {
    ForAllTextParts(parts, [from, shift](TextPart& text) {
        if (!text.Webs().empty()) {
            text.SetLayer(text.Webs().front()->MyLayerReference().LayerID());
        } else if (text.LayerType() == 'L' && text.Layer() >= from) {
            text.SetLayer(text.Layer() + shift);
        }
    });
}

// The text parts of the list (sub-parts not included) whose strokes lie on copper layer `index`.
template <typename Handles> std::vector<Part*> TextOnCopperLayer(const Handles& parts, int index) {
    std::vector<Part*> found;
    for (const PartPtr& held : parts) {
        const auto* text = dynamic_cast<const TextPart*>(held.Ptr());
        if (text != nullptr && text->IsAlive() && TextCopperLayer(*text) == index) {
            found.push_back(held.Ptr());
        }
    }
    return found;
}

} // namespace

void Design::DeleteLayer() {
    if (currentLayer_.GetLayerGroup() != &copper_ || copper_.size() < 2) {
        return;
    }
    // The copper, pads and webs of the layer go without records.
    const StFinalChange change;
    const int index = currentLayer_.LayerID();
    LayerReference layer('L', index, &copper_);
    // Text on the layer loses every stroke with it: it leaves the design below.
    const std::vector<Part*> placedText = TextOnCopperLayer(AllParts(), index);
    const std::vector<Part*> deferredText = TextOnCopperLayer(DeferredParts(), index);
    for (const PartPtr& held : AllParts()) {
        if (Part* part = held.Ptr()) {
            part->CutAllPaths(layer);
        }
    }
    for (const PartPtr& held : AllParts()) {
        if (Part* part = held.Ptr()) {
            part->DeleteLayer(layer);
        }
    }
    // A deferred part's pins are numbered by layer as a placed part's are: they drop the layer
    // too, and the pads behind it move up a layer (the group renumbers only what stands on its
    // layers), or placing the part later would put its pads one layer off or past the last.
    // Their pads on the layer stand on no layer that would free them: they are freed here.
    for (const PartPtr& held : DeferredParts()) {
        Part* part = held.Ptr();
        if (part == nullptr) {
            continue;
        }
        OpCopperPads copperPads;
        part->ForAllDeepPegs(copperPads);
        part->DeleteLayer(layer);
        for (LayerPeg* pad : copperPads.pads) {
            PegWeb* web = OwnWeb(*pad);
            const int padLayer = pad->MyLayerReference().LayerID();
            if (padLayer == index) {
                pad->SetSignalWeb(nullptr);
                pad->DeleteWeb();
                delete pad;
            } else if (web != nullptr && padLayer > index) {
                web->MyLayerReference().SetLayerID(padLayer - 1);
            }
        }
    }
    copper_.DeleteLayer(index, *this);
    for (Part* text : placedText) {
        DeselectPart(text);
        RemovePart(text);
        text->Destroy();
    }
    for (Part* text : deferredText) {
        library_.deferred.remove_if([text](const PartPtr& held) { return held == text; });
        text->Destroy();
    }
    SyncTextLayers(AllParts(), index + 1, -1);
    SyncTextLayers(DeferredParts(), index + 1, -1);
    currentLayer_ = LayerReference('L', std::max(index - 1, 0), &copper_);
    currentLayer_.SetSelected(true);
    SetDirty(true);
}

void Design::DuplicateLayer(int index, bool before) {
    if (copper_[index] == nullptr) {
        return;
    }
    // Every web behind the copy is numbered anew: no record may name a layer by its old index.
    const StFinalChange change;
    copper_.DuplicateLayer(index, before);
    const int copy = before ? index : index + 1;
    if (Layer* added = copper_[copy]) {
        added->Resize(boardWidth_, boardHeight_);
    }
    for (const PartPtr& held : AllParts()) {
        if (Part* part = held.Ptr()) {
            part->DuplicateLayer(index, before);
        }
    }
    // A deferred part's pads behind the copy move down a layer, as the group renumbers the
    // copper on its layers; the pads copied for it stay off the board until it is placed.
    for (const PartPtr& held : DeferredParts()) {
        Part* part = held.Ptr();
        if (part == nullptr) {
            continue;
        }
        OpCopperPads earlier;
        part->ForAllDeepPegs(earlier);
        // The part's own copper (a text part's strokes) stands on no layer that would renumber
        // it either.
        std::vector<PegWeb*> webs;
        CollectDeepWebs(*part, webs);
        part->DuplicateLayer(index, before);
        for (LayerPeg* pad : earlier.pads) {
            PegWeb* web = OwnWeb(*pad);
            const int padLayer = pad->MyLayerReference().LayerID();
            if (web != nullptr && padLayer >= copy) {
                web->MyLayerReference().SetLayerID(padLayer + 1);
                webs.erase(std::remove(webs.begin(), webs.end(), web), webs.end());
            }
        }
        for (PegWeb* web : webs) {
            LayerReference& reference = web->MyLayerReference();
            if (reference.LayerType() == 'L' && reference.LayerID() >= copy) {
                reference.SetLayerID(reference.LayerID() + 1);
            }
        }
        OpCopperPads now;
        part->ForAllDeepPegs(now);
        for (LayerPeg* pad : now.pads) {
            PegWeb* web = OwnWeb(*pad);
            if (web != nullptr && web->Installed() &&
                std::find(earlier.pads.begin(), earlier.pads.end(), pad) == earlier.pads.end()) {
                web->UnInstall();
            }
        }
    }
    // Text keeps to its strokes: a copy's strokes stay where they were, those behind move down.
    SyncTextLayers(AllParts(), copy, 1);
    SyncTextLayers(DeferredParts(), copy, 1);
    for (int number = 0; number < copper_.size(); ++number) {
        copper_[number]->SetName("Layer " + std::to_string(number + 1));
    }
    copper_.SetColors(kCopperEven, kCopperOdd);
    // The current layer stays the layer it was, wherever the copy moved it.
    if (currentLayer_.GetLayerGroup() == &copper_ && copy <= currentLayer_.LayerID()) {
        currentLayer_.SetLayerID(currentLayer_.LayerID() + 1);
    }
    // The design file and the plots now hold one more layer.
    SetDirty(true);
}
