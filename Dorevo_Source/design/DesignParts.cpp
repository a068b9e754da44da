// The design's placed parts: placing a part on the board and taking it off.
#include "design/Design.h"

#include "design/PartRecords.h"
#include "geometry/PegWeb.h"
#include "parts/Part.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

bool Design::InPartList(const Part* part) const {
    return placedAt_.Contains(part);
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
    placedAt_[part] = allParts_.emplace(allParts_.end(), part);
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
    // A splice within the list keeps the part's place in placedAt_ valid.
    allParts_.splice(std::next(allParts_.begin(), static_cast<std::ptrdiff_t>(index)), allParts_,
                     std::prev(allParts_.end()));
}

void Design::AddPartBefore(Part* part, const Part* next) {
    if (part == nullptr || InPartList(part)) {
        return;
    }
    AddPart(part);
    const auto* at = placedAt_.Find(next);
    if (at == nullptr) {
        return;
    }
    // A splice within the list keeps the part's place in placedAt_ valid.
    allParts_.splice(*at, allParts_, std::prev(allParts_.end()));
}

Part* Design::PartAfter(const Part* part) const {
    const auto* placed = placedAt_.Find(part);
    if (placed == nullptr) {
        return nullptr;
    }
    const auto after = std::next(*placed);
    return after == allParts_.end() ? nullptr : after->Ptr();
}

std::size_t Design::PartIndex(const Part* part) const {
    const auto* placed = placedAt_.Find(part);
    if (placed == nullptr) {
        return kNotListed;
    }
    return static_cast<std::size_t>(
        std::distance(allParts_.begin(), std::list<PartPtr>::const_iterator(*placed)));
}

void Design::RemovePart(Part* part) {
    if (part == nullptr) {
        return;
    }
    part->UnplantName(*this);
    part->UnplantOrigin(*this);
    part->Extract();
    if (const auto* placed = placedAt_.Find(part)) {
        allParts_.erase(*placed);
        placedAt_.Erase(part);
        UnindexPartNames(*part);
    }
}

void Design::HandOffPart(std::list<PartPtr>& from, std::size_t was, std::list<PartPtr>& to,
                         std::size_t place) {
    const auto moved = std::next(from.begin(), static_cast<std::ptrdiff_t>(was));
    const auto at =
        place < to.size() ? std::next(to.begin(), static_cast<std::ptrdiff_t>(place)) : to.end();
    // The element itself moves, so that its iterator stays valid on `to`.
    to.splice(at, from, moved);
    if (&from == &allParts_) {
        placedAt_.Erase(moved->Raw());
    }
    if (&to == &allParts_) {
        placedAt_[moved->Raw()] = moved;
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
    OpHandoffPart::Do(part, *this, library_.deferred, allParts_);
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
