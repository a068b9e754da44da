// The objects of the copper and part model alive at a moment, as the fuzz targets check them: once
// an input's design is gone nothing of it may be left, and a design kept from one input to the
// next must hold what it held before.
#pragma once

#include "geometry/LayerPeg.h"
#include "geometry/PegWeb.h"
#include "geometry/Supporter.h"
#include "geometry/Trace.h"
#include "parts/Part.h"
#include "parts/Pin.h"
#include "parts/Signal.h"

#include <array>
#include <cstdint>

namespace fuzzmodel {

// Pegs, traces, webs, ties, pins, nets and parts alive, in that order.
using Counts = std::array<int32_t, 7>;

inline Counts Alive() {
    return {LayerPeg::Count(), Trace::Count(),  PegWeb::Count(), Supporter::Count(),
            Pin::Count(),      Signal::Count(), Part::Count()};
}

inline bool AnythingAlive() {
    return Alive() != Counts{};
}

} // namespace fuzzmodel
