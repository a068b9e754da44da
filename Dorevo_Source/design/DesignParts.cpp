// The design's placed parts: placing a part on the board and taking it off.
#include "design/Design.h"

#include "design/PartRecords.h"
#include "geometry/PegWeb.h"
#include "parts/Part.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

const std::list<PartPtr>::iterator* Design::PlaceOf(const Part* part) const {
    // The mark first: a part planted here but not placed has a record without a place.
    if (part == nullptr || !part->placed_) {
        return nullptr;
    }
    const PartListing* listing = partListings_.Find(part);
    return listing == nullptr ? nullptr : &listing->placed;
}

void Design::NotePlace(Part& part, std::list<PartPtr>::iterator at) {
    partListings_[&part].placed = at;
    part.placed_ = true;
}

void Design::ForgetPlace(Part& part) {
    part.placed_ = false;
    if (!part.labelsPlanted_ && !part.originPlanted_) {
        partListings_.Erase(&part);
    }
}

bool Design::InPartList(const Part* part) const {
    return PlaceOf(part) != nullptr;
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
    const auto placed = allParts_.emplace(allParts_.end(), part);
    try {
        NotePlace(*part, placed);
    } catch (...) {
        allParts_.erase(placed);
        throw;
    }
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
    // A splice within the list keeps the part's recorded place valid.
    allParts_.splice(std::next(allParts_.begin(), static_cast<std::ptrdiff_t>(index)), allParts_,
                     std::prev(allParts_.end()));
}

void Design::AddPartBefore(Part* part, const Part* next) {
    if (part == nullptr || InPartList(part)) {
        return;
    }
    AddPart(part);
    const auto* at = PlaceOf(next);
    if (at == nullptr) {
        return;
    }
    // A splice within the list keeps the part's recorded place valid.
    allParts_.splice(*at, allParts_, std::prev(allParts_.end()));
}

Part* Design::PartAfter(const Part* part) const {
    const auto* placed = PlaceOf(part);
    if (placed == nullptr) {
        return nullptr;
    }
    const auto after = std::next(*placed);
    return after == allParts_.end() ? nullptr : after->Ptr();
}

std::size_t Design::PartIndex(const Part* part) const {
    const auto* placed = PlaceOf(part);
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
    if (const auto* placed = PlaceOf(part)) {
        // Copied out of the record, which ForgetPlace may take out.
        const auto at = *placed;
        ForgetPlace(*part);
        allParts_.erase(at);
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
    // Held, not Ptr: a destroyed part keeps its record until its handle goes.
    Part* part = moved->Held();
    if (part == nullptr) {
        return;
    }
    if (&from == &allParts_) {
        ForgetPlace(*part);
    }
    if (&to == &allParts_) {
        NotePlace(*part, moved);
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
