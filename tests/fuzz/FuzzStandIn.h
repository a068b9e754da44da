// The empty design a target's view shows while it reads the View block for a design kept from the
// previous input: the block resizes the design shown, and the kept design is already of that size
// (sized again, its copper would be planted anew in another order than the read's).
#pragma once

#include "design/Design.h"

namespace fuzzkept {

inline Design& StandIn() {
    static Design* standIn = new Design;
    return *standIn;
}

} // namespace fuzzkept
