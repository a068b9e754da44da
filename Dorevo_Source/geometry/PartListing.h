// PartListing: where the label index and the origin index listed a part, and where its design
// placed it, in one table for the three.
#pragma once

#include "geometry/Peg.h"
#include "geometry/PointerMap.h"
#include "parts/PartPtr.h"

#include <cstdint>
#include <list>

class Part;

// The X strips and the Y strips one label box was listed in; none (low above high) for a label
// not listed. Strip numbers fit 16 bits: a board of 2^31 dots has 2,114 strips.
struct LabelStrips {
    uint16_t xLow = 1;
    uint16_t xHigh = 0;
    uint16_t yLow = 1;
    uint16_t yHigh = 0;
};

// What the design's label index (NameLayer) and origin index (OriginLayer) recorded of a planted
// part: the strips its name and value boxes were listed in, and the origin it was listed by, so
// that taking it out reads only those strips even if it moved or changed while planted; and the
// part's place on its design's placed parts, so that taking it off or asking what follows it
// takes no walk of the list. The label fields mean something while the part is planted in the
// label index, the origin while it is planted in the origin index, the place while it is placed
// (the part's own marks say which).
struct PartListing {
    LabelStrips name;
    LabelStrips value;
    Peg origin;
    std::list<PartPtr>::iterator placed;
};

// The two indexes of a design and its placed parts share one table: a placed part, planted in
// both indexes, costs one slot, not one in each. An entry stays while the part is planted in
// either index or placed.
using PartListings = PointerMap<Part, PartListing>;

// What an index does with the shared table when it lets go of every part at once (dumped, resized
// or destroyed): clears its own mark on each part it holds (`clearMine`) and takes out the records
// neither the other index nor the placed parts use (`otherHolds`). `parts` are the index's
// handles; a handle some caller's check let go of is null, and its part's record goes with the
// table.
template <class Handles, class ClearMine, class OtherHolds>
void ForgetListings(const Handles& parts, PartListings& listings, ClearMine clearMine,
                    OtherHolds otherHolds) {
    bool othersHeld = false;
    for (const auto& held : parts) {
        if (Part* part = held.Held()) {
            clearMine(part);
            othersHeld = othersHeld || otherHolds(part);
        }
    }
    // When every record is one of these parts' and nothing else holds any of them (the second
    // index of a design going), the table empties at once rather than slot by slot.
    if (!othersHeld && listings.Size() == parts.size()) {
        listings.Clear();
        return;
    }
    for (const auto& held : parts) {
        if (held.Held() != nullptr && !otherHolds(held.Held())) {
            listings.Erase(held.Raw());
        }
    }
}
