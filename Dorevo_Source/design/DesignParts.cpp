// The design's placed parts: placing a part on the board and taking it off.
#include "design/Design.h"

#include "design/PartRecords.h"
#include "geometry/PegWeb.h"
#include "parts/Part.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

bool Design::InPartList(const Part* part) const {
    // Only a part entered in the placed list once may stand on it; the walk over the list
    // confirms it.
    return part != nullptr && placedOnce_.contains(part) &&
           std::any_of(allParts_.begin(), allParts_.end(),
                       [part](const PartPtr& held) { return held == part; });
}

void Design::AddPart(Part* part) {
    // A part placed twice would stand twice in its layers' lists and strip indexes.
    if (part == nullptr || InPartList(part)) {
        return;
    }
    part->Install();
    part->CheckPlanes();
    part->SetDeferred(false);
    part->PlantName(*this);
    part->PlantOrigin(*this);
    allParts_.emplace_back(part);
    placedOnce_.insert(part);
    IndexPartNames(*part);
}

void Design::AddPartAt(Part* part, std::size_t index) {
    if (part == nullptr || InPartList(part)) {
        return;
    }
    AddPart(part);
    if (index >= allParts_.size() - 1) {
        return;
    }
    allParts_.splice(std::next(allParts_.begin(), static_cast<std::ptrdiff_t>(index)), allParts_,
                     std::prev(allParts_.end()));
}

std::size_t Design::PartIndex(const Part* part) const {
    std::size_t index = 0;
    for (const PartPtr& held : allParts_) {
        if (held == part) {
            return index;
        }
        ++index;
    }
    return kNotListed;
}

void Design::RemovePart(Part* part) {
    if (part == nullptr) {
        return;
    }
    part->UnplantName(*this);
    part->UnplantOrigin(*this);
    part->Extract();
    const std::size_t placed = allParts_.size();
    allParts_.remove_if([part](const PartPtr& held) { return held == part; });
    if (allParts_.size() != placed) {
        placedOnce_.erase(part);
        UnindexPartNames(*part);
    }
}

Part* Design::AddNewPart(Part* type, const std::string& name, const Peg& at) {
    if (type == nullptr) {
        return nullptr;
    }
    Part* part = type->Instantiate(*this);
    part->Rename(name);
    part->PositionAt(at);
    AddPart(part);
    return part;
}

void Design::PlacePart(Part* part) {
    // Installing a part that is placed already, or on no list of the design, would put its copper
    // into its layers twice or leave it on no list.
    if (part == nullptr || std::none_of(library_.deferred.begin(), library_.deferred.end(),
                                        [part](const PartPtr& held) { return held == part; })) {
        return;
    }
    placedOnce_.insert(part);
    OpHandoffPart::Do(part, library_.deferred, allParts_);
    OpSetDeferred::Do(part, false);
    OpInstallPart::Do(part);
    OpPlantNameAndOrigin::Do(part, *this);
    PegWeb::ForgetChangedWebs();
}

void Design::RemoveVia(Part& part, CTavrinView& view) {
    if (!part.IsVia()) {
        return;
    }
    // Copper on its pad would keep the pad in its web once the via is gone, and the selection
    // would keep the via.
    OpSelectPart::Do(this, &part, false);
    part.IsolateAllPins(view);
    OpClearSignal::Do(part.GetFirstPin(), view);
    part.RemoveSupport();
    OpUnplantPart::Do(&part, *this);
    OpDiscardPart::Do(&part, *this);
}
