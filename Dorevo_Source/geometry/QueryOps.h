// The query visitors of the copper model: nearest pegs and traces, lookups by point and index.
#pragma once

#include "geometry/Peg.h"
#include "geometry/PegOperation.h"

#include <vector>

// Collects the pegs lying exactly at a point; with a sub-design above 0 only the pegs of parts or
// webs of that sub-design. Never stops the walk. Built with the layers (issue 9); until then its
// members refuse with std::logic_error.
class OpGatherPegsAt : public PegOperation {
public:
    OpGatherPegsAt(const Peg& point, int subDesign);

    void Op(LayerPeg& peg, Trace* arriving) override;
    // The pegs gathered, in visiting order.
    const std::vector<LayerPeg*>& PegVector() const;
};
