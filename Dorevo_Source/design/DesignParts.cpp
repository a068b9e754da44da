// The design's placed parts: placing a part on the board and taking it off.
#include "design/Design.h"

#include "design/PartRecords.h"
#include "geometry/PegWeb.h"
#include "parts/Part.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

void Design::NotePlace(Part& part, const Part* before) {
    partListings_.Link(&part, before);
    part.placed_ = true;
}

void Design::ForgetPlace(Part& part) {
    part.placed_ = false;
    partListings_.Unlink(&part);
    if (!part.labelsPlanted_ && !part.originPlanted_) {
        partListings_.Erase(&part);
    }
}

bool Design::InPartList(const Part* part) const {
    // The mark first: a part planted here but not placed has a record off the chain.
    return part != nullptr && part->placed_ && partListings_.Linked(part);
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
    NotePlace(*part, nullptr);
    IndexPartNames(*part);
}

void Design::AddPartAt(Part* part, std::size_t index) {
    if (part == nullptr || InPartList(part)) {
        return;
    }
    AddPart(part);
    if (index >= partListings_.PlacedCount() - 1) {
        return;
    }
    partListings_.Link(part, partListings_.AtIndex(index));
}

void Design::AddPartBefore(Part* part, const Part* next) {
    if (part == nullptr || InPartList(part)) {
        return;
    }
    AddPart(part);
    if (next != part && InPartList(next)) {
        partListings_.Link(part, next);
    }
}

Part* Design::PartAfter(const Part* part) const {
    if (!InPartList(part)) {
        return nullptr;
    }
    Part* after = partListings_.After(part);
    return after != nullptr && after->IsAlive() ? after : nullptr;
}

std::size_t Design::PartIndex(const Part* part) const {
    return InPartList(part) ? partListings_.IndexOf(part) : kNotListed;
}

void Design::RemovePart(Part* part) {
    if (part == nullptr) {
        return;
    }
    part->UnplantName(*this);
    part->UnplantOrigin(*this);
    part->Extract();
    if (InPartList(part)) {
        // The placed parts' hold may be the part's last but the caller's: kept over the change.
        const PartPtr kept(part);
        ForgetPlace(*part);
        UnindexPartNames(*part);
    }
}

void Design::HandOffPart(std::list<PartPtr>* from, std::size_t was, std::list<PartPtr>* to,
                         std::size_t place) {
    // The part's handle moves, so that a destroyed part keeps its hold until its handle goes.
    PartPtr moved;
    if (from == nullptr) {
        Part* part = partListings_.AtIndex(was);
        if (part == nullptr) {
            return;
        }
        moved = part;
        ForgetPlace(*part);
    } else {
        const auto at = std::next(from->begin(), static_cast<std::ptrdiff_t>(was));
        moved = std::move(*at);
        from->erase(at);
    }
    // Held, not Ptr: a destroyed part is handed on as it is.
    Part* part = moved.Held();
    if (to == nullptr) {
        if (part != nullptr) {
            NotePlace(*part, partListings_.AtIndex(place));
        }
        return;
    }
    const auto at =
        place < to->size() ? std::next(to->begin(), static_cast<std::ptrdiff_t>(place)) : to->end();
    to->insert(at, std::move(moved));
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
    OpHandoffPart::ToPlaced(part, *this, library_.deferred);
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
