// The design's hit tests, its selection and its current layer.
#include "design/Design.h"

#include "design/StFinalChange.h"
#include "geometry/Alerts.h"
#include "geometry/BigRect.h"
#include "geometry/EditingOps.h"
#include "geometry/Layer.h"
#include "geometry/LayerPeg.h"
#include "geometry/PegOperation.h"
#include "geometry/PegWeb.h"
#include "geometry/QueryOps.h"
#include "parts/Part.h"
#include "platform/core/StringLists.h"
#include "view/BoardCanvas.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>

namespace {

// Text entry appended by FindPart to the asked-for name when no such part is placed or its top
// part is deferred.
constexpr int kDesignMessages = 710;
constexpr int kNotPlaced = 3;

// Runs `op` over the current layer's pegs near the point and gives its answer.
template <typename Op> LayerPeg* NearestOnLayer(const LayerReference& layer, const Peg& point) {
    // Only the pegs the layer yields as neighbours of the point are visited, so the answer is the
    // nearest among those, not among every peg on the layer.
    Op op(point);
    layer.ForAllNeighborPegs(point, op);
    return op.Nearest();
}

// The smallest and largest X and Y of the visited pegs' positions.
class OpPegExtent : public PegOperation {
public:
    // The first peg sets both corners, so the extent never includes a default position. For
    // example, pegs at (10,4) then (2,8) give a lower left of (2,4) and an upper right of (10,8).
    void Op(LayerPeg& peg, Trace*) override {
        const Peg& at = peg.Pos();
        if (!any_) {
            lowerLeft_ = at;
            upperRight_ = at;
            any_ = true;
            return;
        }
        lowerLeft_.SetPosition(std::min(lowerLeft_.X(), at.X()), std::min(lowerLeft_.Y(), at.Y()));
        upperRight_.SetPosition(std::max(upperRight_.X(), at.X()),
                                std::max(upperRight_.Y(), at.Y()));
    }
    bool Any() const { return any_; }
    // The middle, halves taken in whole dots.
    Peg Middle() const {
        // Because upper right is never below lower left, the half is never negative and rounds
        // down. For example, (2,4) to (10,8) gives (6,6), and (1,0) to (4,0) gives 1 + 3/2 = 2.
        // Middle is meaningful only when Any() is true.
        return Peg(lowerLeft_.X() + (upperRight_.X() - lowerLeft_.X()) / 2,
                   lowerLeft_.Y() + (upperRight_.Y() - lowerLeft_.Y()) / 2);
    }

private:
    Peg lowerLeft_;
    Peg upperRight_;
    // Tells an empty walk apart from one whose pegs sit at the origin.
    bool any_ = false;
};

} // namespace

// ---- Hit tests ----

LayerPeg* Design::NearestPeg(const Peg& point) {
    // These hit tests search the current layer only, unlike the Visible ones below.
    return NearestOnLayer<OpNearestPeg>(currentLayer_, point);
}

LayerPeg* Design::NearestVisiblePeg(const Peg& point) {
    // One op is shared across the groups, so the answer is the nearest visible peg over copper,
    // silk, aux and rats together. Mask pegs are not searched.
    OpNearestPeg op(point);
    for (const LayerGroup* group : {&copper_, &silk_, &aux_, &rats_}) {
        group->ForAllVisiblePegs(op);
    }
    return op.Nearest();
}

LayerPeg* Design::NearestPartPeg(const Peg& point) {
    return NearestOnLayer<OpNearestPartPeg>(currentLayer_, point);
}

PinPeg* Design::NearestPinPeg(const Peg& point) {
    // This uses the op's own NearestPinPeg answer, which is typed as a pin peg, so it does not go
    // through NearestOnLayer.
    OpNearestPinPeg op(point);
    currentLayer_.ForAllNeighborPegs(point, op);
    return op.NearestPinPeg();
}

LayerPeg* Design::NearestSignalPeg(const Peg& point) {
    return NearestOnLayer<OpNearestSignalPeg>(currentLayer_, point);
}

LayerPeg* Design::NearestPotentialSignalPeg(const Peg& point) {
    return NearestOnLayer<OpNearestPotentialSignalPeg>(currentLayer_, point);
}

LayerPeg* Design::NearestMovablePeg(const Peg& point) {
    return NearestOnLayer<OpNearestMovablePeg>(currentLayer_, point);
}

LayerPeg* Design::NearestFreehandPeg(const Peg& point) {
    return NearestOnLayer<OpNearestFreehandPeg>(currentLayer_, point);
}

Trace* Design::NearestTrace(const Peg& point) {
    TOpNearestTrace op(point);
    currentLayer_.ForAllNeighborTraces(point, op);
    return op.Nearest();
}

Trace* Design::NearestVisibleTrace(const Peg& point) {
    TOpNearestTrace op(point);
    // The same shared-op walk as NearestVisiblePeg, restricted to traces near the point. Mask is
    // again left out.
    for (const LayerGroup* group : {&copper_, &silk_, &aux_, &rats_}) {
        group->ForAllVisibleNeighborTraces(point, op);
    }
    return op.Nearest();
}

Part* Design::SelectedPart(const Peg& point) {
    // The hit may be a sub-part; SelectOnePart lifts it to its top part.
    OpContainsPoint op(point);
    currentLayer_.ForAllNeighborPegs(point, op);
    return op.Selected();
}

Part* Design::NearestNamePart(const Peg& point) {
    // Both the name label and the value label count, and there is no distance limit. The result is
    // null only when no live part is placed. On equal distances the first part met is kept.
    Part* nearest = nullptr;
    double best = 0.0;
    for (const PartPtr& handle : AllParts()) {
        Part* part = handle.Ptr();
        if (part == nullptr) {
            continue;
        }
        for (const NameData* label : {&part->MyNameData(), &part->MyValueData()}) {
            const double distance = point.DistanceTo(label->Position());
            if (nearest == nullptr || distance < best) {
                nearest = part;
                best = distance;
            }
        }
    }
    return nearest;
}

// ---- Queries ----

void Design::GatherPinsAt(const Peg& point, std::set<Pin*>& pins, int subDesign) {
    // A set, so a pin reached from both the copper and the mask groups is listed once.
    copper_.GatherPinsAt(point, pins, subDesign);
    mask_.GatherPinsAt(point, pins, subDesign);
}

bool Design::SelectedMatchesPeg(const Peg& point) {
    // Only the pegs of selected parts and webs are searched, not the lone selected pegs. The
    // answer is true only when the nearest of them lies exactly on the point.
    OpNearestPeg op(point);
    for (const PartPtr& handle : selectedParts_) {
        if (Part* part = handle.Ptr()) {
            part->ForAllPegs(op);
        }
    }
    for (PegWeb* web : selectedWebs_) {
        web->ForAllPegs(op);
    }
    return op.Nearest() != nullptr && op.Nearest()->Pos() == point;
}

bool Design::SelectedListEmpty() const {
    return selectedParts_.empty() && selectedWebs_.empty() && selectedPegs_.empty();
}

bool Design::InSelectedList(const PegWeb* web) const {
    return web != nullptr &&
           std::find(selectedWebs_.begin(), selectedWebs_.end(), web) != selectedWebs_.end();
}

bool Design::SelectedPathsFlooded() const {
    // This is false on an empty web selection. FloodSelectedPaths therefore floods when nothing is
    // selected, and also when any selected web is unflooded.
    return !selectedWebs_.empty() && std::all_of(selectedWebs_.begin(), selectedWebs_.end(),
                                                 [](const PegWeb* web) { return web->Flood(); });
}

// ---- Selection changes ----

void Design::SelectPart(Part* part) {
    if (part == nullptr) {
        return;
    }
    // A part already listed stays listed once: a second entry would move, turn or copy it twice.
    if (InSelectedList(part)) {
        return;
    }
    part->MarkSelected(true);
    selectedParts_.emplace_back(part);
}

void Design::SelectPartAt(Part* part, std::size_t index) {
    // The part is first appended by SelectPart, which leaves at least one entry, so size() - 1
    // cannot wrap. The old last index keeps the part at the end. Otherwise it is spliced before
    // the entry at index. For example, A,B,C with D at index 1 becomes A,B,C,D and then A,D,B,C.
    if (part == nullptr || InSelectedList(part)) {
        return;
    }
    SelectPart(part);
    if (index >= selectedParts_.size() - 1) {
        return;
    }
    selectedParts_.splice(std::next(selectedParts_.begin(), static_cast<std::ptrdiff_t>(index)),
                          selectedParts_, std::prev(selectedParts_.end()));
}

// Matches on the raw held pointer. It returns kNotListed when the part is absent.
std::size_t Design::SelectedPartIndex(const Part* part) const {
    std::size_t index = 0;
    for (const PartPtr& held : selectedParts_) {
        if (held.Raw() == part) {
            return index;
        }
        ++index;
    }
    return kNotListed;
}

// An index at or past the end appends. Unlike SelectPegWeb, the web is not drawn here.
void Design::SelectPegWebAt(PegWeb* web, std::size_t index) {
    if (web == nullptr || InSelectedList(web)) {
        return;
    }
    web->MarkSelected(true);
    auto at = index < selectedWebs_.size()
                  ? std::next(selectedWebs_.begin(), static_cast<std::ptrdiff_t>(index))
                  : selectedWebs_.end();
    selectedWebs_.insert(at, web);
}

std::size_t Design::SelectedWebIndex(const PegWeb* web) const {
    std::size_t index = 0;
    for (const PegWeb* selected : selectedWebs_) {
        if (selected == web) {
            return index;
        }
        ++index;
    }
    return kNotListed;
}

void Design::SelectPegWeb(PegWeb* web, CTavrinView& view) {
    if (web == nullptr) {
        return;
    }
    if (InSelectedList(web)) {
        return;
    }
    web->MarkSelected(true);
    selectedWebs_.push_back(web);
    web->Draw(view);
}

// All three lists are emptied and their flags cleared before the new ones are added. The add calls
// then drop any repeat in the given vectors, and each web is appended in its given order. Nothing
// is drawn.
void Design::ReplaceSelection(const std::vector<Part*>& parts, const std::vector<PegWeb*>& paths,
                              const std::vector<LayerPeg*>& pegs) {
    for (const PartPtr& held : selectedParts_) {
        if (Part* part = held.Ptr()) {
            part->MarkSelected(false);
        }
    }
    selectedParts_.clear();
    for (PegWeb* web : selectedWebs_) {
        web->MarkSelected(false);
    }
    selectedWebs_.clear();
    DeselectAllLayerPegs();
    for (Part* part : parts) {
        SelectPart(part);
    }
    for (PegWeb* web : paths) {
        SelectPegWebAt(web, kNotListed);
    }
    for (LayerPeg* peg : pegs) {
        AddToSelectedPegs(peg);
    }
}

void Design::AddToSelectedPegs(LayerPeg* peg) {
    if (peg == nullptr) {
        return;
    }
    selectedPegs_.insert(peg);
    peg->SetSelected(true);
}

// Every entry for the part is removed. The part is not redrawn.
void Design::DeselectPart(Part* part) {
    if (part == nullptr) {
        return;
    }
    part->MarkSelected(false);
    selectedParts_.remove_if([part](const PartPtr& held) { return held.Raw() == part; });
}

void Design::DeselectAllParts(CTavrinView& view) {
    for (const PartPtr& handle : selectedParts_) {
        if (Part* part = handle.Ptr()) {
            part->MarkSelected(false);
            part->Draw(view);
        }
    }
    selectedParts_.clear();
}

void Design::DeselectPegWeb(PegWeb* web, CTavrinView& view) {
    if (web == nullptr) {
        return;
    }
    web->MarkSelected(false);
    selectedWebs_.remove(web);
    web->Draw(view);
}

void Design::DeselectAllPegWebs(CTavrinView& view) {
    for (PegWeb* web : selectedWebs_) {
        web->MarkSelected(false);
        web->Draw(view);
    }
    selectedWebs_.clear();
}

void Design::DeselectAllLayerPegs() {
    for (LayerPeg* peg : selectedPegs_) {
        peg->SetSelected(false);
    }
    selectedPegs_.clear();
}

// The layer colour is set before drawing. Every selected peg is redrawn, including those selected
// before this call.
void Design::SelectUnsupportedPegs(bool allLayers, const BigRect& area, CTavrinView& view) {
    OpAreaSelectUnsupportedPegs op(*this, area);
    if (allLayers) {
        ForAllPegs(op);
    } else {
        currentLayer_.ForAllPegs(op);
    }
    currentLayer_.SetColor(view);
    for (LayerPeg* peg : selectedPegs_) {
        peg->Draw(view);
    }
}

namespace {

// Takes a part out of the selection when it is in it, else puts it in; true when it is selected
// now.
bool ToggleSelection(std::list<PartPtr>& selection, Part& part) {
    // The search is by raw pointer, so a part already listed is taken out rather than listed
    // again.
    const auto found = std::find_if(selection.begin(), selection.end(),
                                    [&part](const PartPtr& held) { return held.Raw() == &part; });
    if (found != selection.end()) {
        selection.erase(found);
        part.MarkSelected(false);
        return false;
    }
    selection.emplace_back(part);
    part.MarkSelected(true);
    return true;
}

} // namespace

void Design::SelectOnePart(const Peg& point, CTavrinView& view) {
    // Clicking any sub-part toggles its whole top part; a second click on the same part deselects
    // it.
    Part* hit = SelectedPart(point);
    if (hit == nullptr) {
        return;
    }
    Part* top = hit->TopPart();
    ToggleSelection(selectedParts_, *top);
    top->Draw(view);
}

void Design::SelectParts(bool allLayers, const BigRect& area, CTavrinView& view) {
    const std::vector<PartPtr> placed(AllParts().begin(), AllParts().end());
    for (const PartPtr& handle : placed) {
        Part* part = handle.Ptr();
        if (part == nullptr) {
            continue;
        }
        if (allLayers ? part->InArea(area) : part->InArea(area, currentLayer_)) {
            // This is a toggle, so parts in the area that were already selected leave the
            // selection. Each part is tested as it stands, without lifting to its top part.
            ToggleSelection(selectedParts_, *part);
            part->Draw(view);
        }
    }
}

void Design::SelectPegWebs(bool allLayers, const BigRect& area, CTavrinView& view) {
    if (!allLayers) {
        currentLayer_.SelectPegWebs(selectedWebs_, area, view);
        return;
    }
    // Taking in all layers includes the mask group, which the visible hit tests leave out.
    for (LayerGroup* group : {&copper_, &silk_, &mask_, &aux_, &rats_}) {
        group->SelectPegWebs(selectedWebs_, area, view);
    }
}

void Design::SelectAll() {
    // Each part is listed once by construction, so the lists are filled directly rather than
    // searched part by part.
    selectedParts_.clear();
    for (const PartPtr& handle : AllParts()) {
        if (Part* part = handle.Ptr()) {
            part->MarkSelected(true);
            selectedParts_.emplace_back(part);
        }
    }
    selectedWebs_.clear();
    for (PegWeb* web : allPaths_) {
        web->MarkSelected(true);
        selectedWebs_.push_back(web);
    }
    selectedPegs_.clear();
    // Nothing is drawn here. The pegs are gathered by the op over every layer, after the peg list
    // was emptied.
    OpSelectUnsupportedPegs op(*this, -1);
    ForAllPegs(op);
}

void Design::SelectSubDesign(CTavrinView& view, int index) {
    // The old selection is cleared and redrawn first. Parts are matched by their top part's
    // sub-design index, so sub-parts follow the part that holds them.
    DeselectAllParts(view);
    DeselectAllPegWebs(view);
    DeselectAllLayerPegs();
    for (const PartPtr& handle : AllParts()) {
        Part* part = handle.Ptr();
        if (part != nullptr && part->TopSubDesignIndex() == index) {
            part->MarkSelected(true);
            selectedParts_.emplace_back(part);
        }
    }
    for (PegWeb* web : allPaths_) {
        if (web->SubDesignIndex() == index) {
            web->MarkSelected(true);
            selectedWebs_.push_back(web);
        }
    }
    OpSelectUnsupportedPegs op(*this, index);
    ForAllPegs(op);
}

void Design::FloodSelectedPaths(CTavrinView& view) {
    // The selected webs are flipped as one group. If every selected web is flooded, all are
    // unflooded; otherwise all are flooded.
    const bool flood = !SelectedPathsFlooded();
    for (PegWeb* web : selectedWebs_) {
        web->SetFlood(flood);
    }
    CanvasOf(view).Refresh();
}

void Design::FindPart(const char* name, CTavrinView& view) {
    Part* part = GetNamedPart(name);
    // A sub-part of a deferred part counts as not placed, since the check is made on its top part.
    // A null name leaves only the message text.
    if (part == nullptr || part->TopPart()->IsDeferred()) {
        std::string text = name != nullptr ? name : "";
        text += GetIndString(kDesignMessages, kNotPlaced);
        PostNoteAlert(text.c_str());
        return;
    }
    DeselectAllParts(view);
    SelectPart(part);
    // The view is centred on the middle of the box around the part's pegs. A part with no pegs is
    // selected and redrawn but not centred.
    OpPegExtent extent;
    part->ForAllPegs(extent);
    BoardCanvas& canvas = CanvasOf(view);
    if (extent.Any()) {
        canvas.CenterOn(extent.Middle());
    }
    canvas.Refresh();
}

// ---- The current layer ----

int Design::Layers() const {
    return currentLayer_.GroupSize();
}

void Design::GoToNormalLayer(CTavrinView& view) {
    // Type 'L' is taken as the normal layers, so an already normal layer stays as it is. Any other
    // layer is replaced by copper layer 0.
    if (currentLayer_.LayerType() == 'L') {
        return;
    }
    // The old layer is unmarked before the reference changes, so the flag cannot stay on a layer
    // that is no longer current.
    currentLayer_.SetSelected(false);
    currentLayer_ = LayerReference('L', 0, &copper_);
    currentLayer_.SetSelected(true);
    CanvasOf(view).UpdateLayer();
}

void Design::SetCurrentColor(const RGBColor& color) {
    currentLayer_.SetTraceColor(color);
}

void Design::SetCurrentPadColor(const RGBColor& color) {
    currentLayer_.SetPadColor(color);
}

const RGBColor* Design::GetCurrentColor() const {
    return currentLayer_.GetTraceColor();
}

RGBColor Design::GetFrontSilkColor() const {
    return silk_.GetFrontColor();
}

RGBColor Design::GetBackSilkColor() const {
    return silk_.GetBackColor();
}

// The three values are written through the references from the current layer.
void Design::GetPlaneParameters(int32_t& annularRing, int32_t& voidRing, int32_t& surround) const {
    currentLayer_.GetPlaneParameters(annularRing, voidRing, surround);
}

bool Design::IsSignalPlane() const {
    return currentLayer_.IsSignalPlane();
}

// The plane changes rebuild pads without records: the undo log, which may point at the old
// pads, is made final first.
void Design::SetSignalPlane(bool plane) {
    const StFinalChange change;
    SetDirty(true);
    currentLayer_.SetSignalPlane(plane);
}

void Design::MakeSignalPlane(int32_t annularRing, int32_t voidRing, int32_t surround) {
    const StFinalChange change;
    SetDirty(true);
    // With no current signal, the layer keeps whatever plane signal name it had, and
    // MakeSignalPlane receives a null signal.
    if (currentSignal_ != nullptr) {
        currentLayer_.SetPlaneSignal(currentSignal_->Name());
    }
    currentLayer_.MakeSignalPlane(currentSignal_, annularRing, voidRing, surround);
}

void Design::MakeNoSignalPlane() {
    const StFinalChange change;
    SetDirty(true);
    currentLayer_.MakeNoSignalPlane();
}
