// Layer references: their own logic, the forwarding to the layer, and the plant check.
#include "geometry/LayerReference.h"

#include "geometry/ConnectivityOps.h"
#include "geometry/Diagnostics.h"
#include "geometry/EditingOps.h"
#include "geometry/Layer.h"
#include "geometry/LayerGroup.h"
#include "geometry/LayerPeg.h"
#include "geometry/PegWeb.h"
#include "geometry/Trace.h"

#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <ostream>
#include <unordered_map>
#include <utility>

namespace {

// The 3-bit mask with bits 0 and 2 exchanged.
constexpr std::array<int, 8> kBitReverse = {0, 4, 2, 6, 1, 5, 3, 7};

const RGBColor kBlack{};

// How often the layer's webs hold each peg and each trace: one walk over all webs serves every
// strip entry, where a walk per entry would cost the square of the layer's size.
class OpTallyCopper : public PegOperation {
public:
    void Op(LayerPeg& peg, Trace* arriving) override {
        ++pegs[&peg];
        if (arriving != nullptr) {
            ++traces[arriving];
        }
    }

    std::unordered_map<const LayerPeg*, int> pegs;
    std::unordered_map<const Trace*, int> traces;
};

template <typename Entry>
void ReportCounts(const std::vector<Entry*>& list,
                  const std::unordered_map<const Entry*, int>& tally, const char* what,
                  std::ostream& out) {
    for (const Entry* entry : list) {
        const auto found = tally.find(entry);
        const int count = found != tally.end() ? found->second : 0;
        if (count == 0) {
            out << what << " not found.\n";
        } else if (count > 1) {
            out << what << " found more than once.\n";
        }
    }
}

} // namespace

int16_t LayerReference::Narrow(int index) {
    return static_cast<int16_t>(std::clamp<int>(index, std::numeric_limits<int16_t>::min(),
                                                std::numeric_limits<int16_t>::max()));
}

template <typename Signature, typename... Args>
auto LayerReference::OnLayer(Signature Layer::*member, Args&&... args) const
    -> std::invoke_result_t<Signature Layer::*, Layer&, Args...> {
    using Result = std::invoke_result_t<Signature Layer::*, Layer&, Args...>;
    Layer* layer = ValidLayer();
    if constexpr (std::is_void_v<Result>) {
        if (layer != nullptr) {
            std::invoke(member, *layer, std::forward<Args>(args)...);
        }
    } else if constexpr (std::is_reference_v<Result>) {
        static const std::remove_cvref_t<Result> absent{};
        return layer != nullptr ? std::invoke(member, *layer, std::forward<Args>(args)...) : absent;
    } else {
        return layer != nullptr ? std::invoke(member, *layer, std::forward<Args>(args)...)
                                : Result{};
    }
}

// ---- Own logic ----

int LayerReference::GroupSize() const {
    return group_ != nullptr ? group_->size() : 0;
}

void LayerReference::Reverse() {
    if (group_ != nullptr) {
        SetLayerID(group_->size() - 1 - index_);
    }
}

Layer* LayerReference::ValidLayer() const {
    // File input reaches here with index -1 ("L 0"): a negative index names no layer either.
    if (group_ == nullptr || index_ < 0 || index_ >= group_->size()) {
        return nullptr;
    }
    return (*group_)[index_];
}

void LayerReference::TemplateReverse() {
    // Only the three role bits are reversed; anything above them is kept.
    const int mask = index_ & 7;
    SetLayerID((index_ & ~7) | kBitReverse[static_cast<std::size_t>(mask)]);
}

// ---- Settings read ----

int32_t LayerReference::AnnularRing() const {
    return OnLayer(&Layer::AnnularRing);
}

int32_t LayerReference::VoidRing() const {
    return OnLayer(&Layer::VoidRing);
}

int32_t LayerReference::SurroundWidth() const {
    return OnLayer(&Layer::SurroundWidth);
}

int32_t LayerReference::DefaultWidth() const {
    return OnLayer(&Layer::DefaultWidth);
}

int32_t LayerReference::DefaultSpacing() const {
    return OnLayer(&Layer::DefaultSpacing);
}

bool LayerReference::AlwaysVisible() const {
    return OnLayer(&Layer::AlwaysVisible);
}

bool LayerReference::Visible() const {
    return OnLayer(&Layer::Visible);
}

bool LayerReference::CopperFlood() const {
    return OnLayer(&Layer::CopperFlood);
}

bool LayerReference::IsSignalPlane() const {
    return OnLayer(&Layer::IsSignalPlane);
}

bool LayerReference::Outer() const {
    return OnLayer(&Layer::IsOuter);
}

bool LayerReference::Inner() const {
    const Layer* layer = ValidLayer();
    return layer != nullptr && !layer->IsOuter();
}

const std::string& LayerReference::PlaneSignal() const {
    return OnLayer(&Layer::PlaneSignal);
}

const std::string* LayerReference::Name() const {
    const Layer* layer = ValidLayer();
    return layer != nullptr ? &layer->Name() : nullptr;
}

void LayerReference::GetPlaneParameters(int32_t& annularRing, int32_t& voidRing,
                                        int32_t& surroundWidth) const {
    annularRing = voidRing = surroundWidth = 0;
    OnLayer(&Layer::GetPlaneParameters, annularRing, voidRing, surroundWidth);
}

const RGBColor* LayerReference::GetTraceColor() const {
    const Layer* layer = ValidLayer();
    return layer != nullptr ? &layer->GetTraceColor() : &kBlack;
}

// ---- Settings written ----

void LayerReference::SetName(const std::string& name) const {
    OnLayer(&Layer::SetName, name);
}

void LayerReference::SetSelected(bool selected) const {
    OnLayer(&Layer::SetSelected, selected);
}

void LayerReference::SetVisible(bool visible) const {
    OnLayer(&Layer::SetVisible, visible);
}

void LayerReference::SetCopperFlood(bool flood) const {
    OnLayer(&Layer::SetCopperFlood, flood);
}

void LayerReference::SetPadColor(const RGBColor& color) const {
    OnLayer(&Layer::SetPadColor, color);
}

void LayerReference::SetTraceColor(const RGBColor& color) const {
    OnLayer(&Layer::SetTraceColor, color);
}

void LayerReference::SetPlaneSignal(const std::string& name) const {
    OnLayer(&Layer::SetPlaneSignal, name);
}

void LayerReference::SetSignalPlane(bool plane) const {
    OnLayer(&Layer::SetSignalPlane, plane);
}

void LayerReference::MakeSignalPlane(Signal* net, int32_t annularRing, int32_t voidRing,
                                     int32_t surroundWidth) const {
    OnLayer(&Layer::MakeSignalPlane, net, annularRing, voidRing, surroundWidth);
}

void LayerReference::MakeNoSignalPlane() const {
    OnLayer(&Layer::MakeNoSignalPlane);
}

// ---- The strip index ----

void LayerReference::PlantPeg(LayerPeg& peg, const PegPlace& place) const {
    OnLayer(&Layer::PlantPeg, peg, place);
}

PegPlace LayerReference::UnplantPeg(LayerPeg& peg) const {
    return OnLayer(&Layer::UnplantPeg, peg);
}

void LayerReference::PlantTrace(Trace& trace) const {
    OnLayer(&Layer::PlantTrace, trace);
}

void LayerReference::UnplantTrace(Trace& trace) const {
    OnLayer(&Layer::UnplantTrace, trace);
}

PegPlace LayerReference::PlaceOf(const LayerPeg& peg) const {
    return OnLayer(&Layer::PlaceOf, peg);
}

bool LayerReference::IsPlanted(const LayerPeg& peg) const {
    return OnLayer<bool(const LayerPeg&) const>(&Layer::IsPlanted, peg);
}

bool LayerReference::IsPlanted(const Trace& trace) const {
    return OnLayer<bool(const Trace&) const>(&Layer::IsPlanted, trace);
}

void LayerReference::ForAllNeighborPegs(const Peg& point, PegOperation& op) const {
    OnLayer(&Layer::ForAllNeighborPegs, point, op);
}

void LayerReference::ForAllNeighborTraces(const Peg& point, TraceOperation& op) const {
    OnLayer(&Layer::ForAllNeighborTraces, point, op);
}

LayerPeg* LayerReference::FirstInterPeg(const Trace& trace, const PegWeb* web) const {
    return OnLayer(&Layer::FirstInterPeg, trace, web);
}

Trace* LayerReference::FirstInterTrace(const LayerPeg& peg, const PegWeb* web) const {
    return OnLayer(&Layer::FirstInterTrace, peg, web);
}

Trace* LayerReference::FirstCrossingTrace(const Trace& trace, const PegWeb* web) const {
    return OnLayer(&Layer::FirstCrossingTrace, trace, web);
}

LayerPeg* LayerReference::IndexedPegAt(const Peg& point, int index, int subDesign) const {
    return OnLayer(&Layer::IndexedPegAt, point, index, subDesign);
}

// ---- Content ----

void LayerReference::InstallWeb(PegWeb& web) const {
    Layer* layer = ValidLayer();
    if (layer == nullptr) {
        return;
    }
    LayerReference& own = web.MyLayerReference();
    own.SetLayerGroup(group_);
    own.SetLayerID(index_);
    layer->InstallWeb(web);
}

void LayerReference::UnInstallWeb(PegWeb& web) const {
    Layer* layer = ValidLayer();
    if (layer == nullptr) {
        return;
    }
    web.MyLayerReference().SetLayerGroup(group_);
    layer->UnInstallWeb(web);
}

void LayerReference::ForAllPegs(PegOperation& op) const {
    OnLayer(&Layer::ForAllPegs, op);
}

void LayerReference::ForAllPegsAsWritten(PegOperation& op) const {
    OnLayer(&Layer::ForAllPegsAsWritten, op);
}

void LayerReference::InstallPart(Part& part) const {
    OnLayer(&Layer::InstallPart, part);
}

void LayerReference::UnInstallPart(Part& part) const {
    OnLayer(&Layer::UnInstallPart, part);
}

void LayerReference::SelectPegWebs(std::list<PegWeb*>& selection, const BigRect& area,
                                   CTavrinView& view) const {
    OnLayer(&Layer::SelectPegWebs, selection, area, view);
}

void LayerReference::FindLoops(std::list<PegWeb*>& loops) const {
    OnLayer(&Layer::FindLoops, loops);
}

void LayerReference::MakeMoatWithin(PegWeb& outline, int32_t width, int32_t spacing,
                                    Part& part) const {
    OnLayer(&Layer::MakeMoatWithin, outline, width, spacing, part);
}

void LayerReference::CheckAllTraces(TOpRoute& route, CTavrinView& view) const {
    OnLayer(&Layer::CheckAllTraces, route, view);
}

// ---- Output ----

void LayerReference::Draw(CTavrinView& view) const {
    OnLayer<void(CTavrinView&)>(&Layer::Draw, view);
}

void LayerReference::DrawHoles(CTavrinView& view) const {
    OnLayer(&Layer::DrawHoles, view);
}

void LayerReference::DrawPinNames(CTavrinView& view) const {
    OnLayer(&Layer::DrawPinNames, view);
}

void LayerReference::SetColor(CTavrinView& view) const {
    OnLayer(&Layer::SetColor, view);
}

void LayerReference::ReportPegs() const {
    OnLayer(&Layer::ReportPegs);
}

void LayerReference::ReportTraces() const {
    OnLayer(&Layer::ReportTraces);
}

void LayerReference::Write_DXF_Text(DXF_File& file) const {
    OnLayer(&Layer::Write_DXF_Text, file);
}

void LayerReference::CheckPlants() const {
    Layer* layer = ValidLayer();
    if (layer == nullptr) {
        return;
    }
    OpCheckPlant check(*this);
    layer->ForAllPegs(check);

    OpTallyCopper tally;
    layer->ForAllPegs(tally);
    std::ostream& out = DiagnosticStream();
    for (int strip = 0; strip < layer->XStrips(); ++strip) {
        ReportCounts(layer->PegListX(strip), tally.pegs, "X planted peg", out);
    }
    for (int strip = 0; strip < layer->YStrips(); ++strip) {
        ReportCounts(layer->PegListY(strip), tally.pegs, "Y planted peg", out);
    }
    for (int strip = 0; strip < layer->XStrips(); ++strip) {
        ReportCounts(layer->TraceListX(strip), tally.traces, "X planted trace", out);
    }
    for (int strip = 0; strip < layer->YStrips(); ++strip) {
        ReportCounts(layer->TraceListY(strip), tally.traces, "Y planted trace", out);
    }
}
