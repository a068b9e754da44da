// The drawing, editing and report visitors of the copper model.
#pragma once

#include "geometry/LayerReference.h"
#include "geometry/PegOperation.h"

class CTavrinView;
class Signal;
class TOpRoute;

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

// Gives every visited pin pad its plane pad for `net` (null: the plane without a net).
class OpSignalPlane : public PegOperation {
public:
    explicit OpSignalPlane(Signal* net) : net_(net) {}

    void Op(LayerPeg& peg, Trace* arriving) override;

private:
    Signal* net_;
};

// Gives every visited pin pad its ordinary pad again.
class OpNoSignalPlane : public PegOperation {
public:
    void Op(LayerPeg& peg, Trace* arriving) override;
};

// Removes removable bends from a web (the cleanup of changed webs), stopping after each removal
// so that the web is walked again from its start. Leaves selected pegs alone. Its work per peg
// comes with the wrap ties (issue 13); until then Op refuses with std::logic_error.
class OpCleanup : public PegOperation {
public:
    explicit OpCleanup(CTavrinView& view) : view_(&view) {}

    void Op(LayerPeg& peg, Trace* arriving) override;
    bool Break() override { return stop_; }
    // Clears the stop mark before the next walk.
    void Reset() { stop_ = false; }
    // Some walk removed a bend since the last ResetModified (true at construction).
    bool Modified() const { return modified_; }
    void ResetModified() { modified_ = false; }

private:
    [[maybe_unused]] CTavrinView* view_;
    bool modified_ = true;
    bool stop_ = false;
};

// Hands every pin pad of a walk to the interference check's thermal-spoke test; the check's stop
// answer stops the walk. Plain pegs are passed over.
class OpCheckThermal : public PegOperation {
public:
    explicit OpCheckThermal(TOpRoute& route) : route_(&route) {}

    // Throws std::logic_error for a pin pad until the pin pads can check their spokes.
    void Op(LayerPeg& peg, Trace* arriving) override;
    bool Break() override;

private:
    TOpRoute* route_;
};

// The "CheckPlants" diagnostic per peg: reports on the diagnostic stream a peg whose layer is not
// the given one ("Inconsistent layers."), a peg the layer does not list ("Peg not planted at:")
// and an arriving trace the layer does not list ("Trace not planted between:"), coordinates in
// dots, one line each.
class OpCheckPlant : public PegOperation {
public:
    explicit OpCheckPlant(const LayerReference& layer) : layer_(layer) {}

    void Op(LayerPeg& peg, Trace* arriving) override;

private:
    LayerReference layer_;
};
