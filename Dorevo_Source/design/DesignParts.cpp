// The design's placed parts: placing a part on the board and taking it off.
#include "design/Design.h"

#include "parts/Part.h"

#include <algorithm>

bool Design::InPartList(const Part* part) const {
    return part != nullptr && std::any_of(allParts_.begin(), allParts_.end(),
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
    IndexPartNames(*part);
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
        UnindexPartNames(*part);
    }
}
