// PlacedHandles: a design's placed parts as a list of handles, for tests that compare them with a
// list or walk them beside the deferred parts.
#pragma once

#include "design/Design.h"
#include "parts/PartPtr.h"

#include <list>

namespace testsupport {

inline std::list<PartPtr> PlacedHandles(const Design& design) {
    const PlacedPartList placed = design.AllParts();
    return {placed.begin(), placed.end()};
}

} // namespace testsupport
