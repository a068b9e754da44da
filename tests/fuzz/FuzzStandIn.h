// What the fuzz targets that keep a design from one input to the next share. StandIn: the empty
// design a target's view shows while it reads the View block for a design kept from the
// previous input: the block resizes the design shown, and the kept design is already of that size
// (sized again, its copper would be planted anew in another order than the read's).
#pragma once

#include "design/Design.h"
#include "parts/TextPart.h"

namespace fuzzkept {

inline Design& StandIn() {
    static Design* standIn = new Design;
    return *standIn;
}

// What every input and every starting design's read begins from; an input may change either.
inline void SetDefaults() {
    TextPart::reportNotInLib = false;
    Design::defaultMetric = false;
}

} // namespace fuzzkept
