// The drawing, editing and report visitors of the copper model.
#pragma once

#include "geometry/PegOperation.h"

// Lists every visited peg and its traces in the strip index of the peg's layer (PegWeb::Plant).
class OpPlant : public PegOperation {
public:
    void Op(LayerPeg& peg, Trace* arriving) override;
};

// Takes every visited peg and its traces out of the strip index of the peg's layer.
class OpUnplant : public PegOperation {
public:
    void Op(LayerPeg& peg, Trace* arriving) override;
};
