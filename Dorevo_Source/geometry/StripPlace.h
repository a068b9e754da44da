// StripPlace: where an entry stood in a strip list of the strip index, to put it back there.
#pragma once

#include <cstdint>

// An entry's place in its strip's list: the number its append gave it, valid in the generation of
// the axis it was read in (renumbering or emptying the axis starts a new one). Unknown by default.
struct StripPlace {
    uint64_t number = 0;
    uint32_t generation = 0;
    bool known = false;
};

// A peg's place in the strip index of its layer: in the X list of its position, which the Y axis
// reads across (PointStripIndex).
struct PegPlace {
    StripPlace x;
};
