// Small questions about the design's parts and selection, and walks that hand one operation to
// every placed part.
#include "design/Design.h"

#include "parts/Part.h"

#include <algorithm>
#include <list>
#include <vector>

namespace {

template <typename Handles> bool Holds(const Handles& parts, const Part* part) {
    return part != nullptr && std::any_of(parts.begin(), parts.end(),
                                          [part](const PartPtr& held) { return held == part; });
}

} // namespace

bool Design::CanTemplatize() const {
    if (!OnePartSelected()) {
        return false;
    }
    const Part* part = selectedParts_.front().Ptr();
    return part != nullptr && part->IsAlive() && part->CanTemplatize();
}

bool Design::InLibraryList(const Part* part) const {
    return Holds(library_.types, part);
}

bool Design::InDeferredList(const Part* part) const {
    return Holds(library_.deferred, part);
}

void Design::GatherHoledPins(std::list<Pin*>& pins) const {
    for (const PartPtr& handle : AllParts()) {
        if (const Part* part = handle.Ptr()) {
            part->GatherHoledPins(pins);
        }
    }
}

void Design::SelfConnectParts(CTavrinView& view) {
    // A copy: a part's own copper changes under it, never the list of placed parts, but the walk
    // holds each part while it works. A vector, as the copy of a list of millions of parts would
    // add a node of its own to each while the read's memory stands at its peak.
    const std::vector<PartPtr> placed(AllParts().begin(), AllParts().end());
    for (const PartPtr& handle : placed) {
        if (Part* part = handle.Ptr()) {
            part->SelfConnect(view);
        }
    }
}
