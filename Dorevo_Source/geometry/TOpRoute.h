// TOpRoute: the trace visitor of the interference check, which finds and repairs crossing traces
// and traces too near a peg.
#pragma once

#include "geometry/PegOperation.h"

class CTavrinView;
class LayerPeg;
class LayerReference;

// The interference check of one copper layer, run web by web by Layer::CheckAllTraces: each
// trace it visits is checked for a crossing or a peg too near, and a fault is repaired by a
// detour (automatically, or asked about in the view's router dialog).
//
// Its flags, which the layer pass drives, are here; until the clearance check itself exists, Op
// and CheckPhantomPeg refuse with std::logic_error.
class TOpRoute : public TraceOperation {
public:
    // Both flags clear; `automatic` installs the best detour without asking.
    TOpRoute(CTavrinView& view, bool automatic) : view_(&view), automatic_(automatic) {}

    void Op(Trace& trace) override;
    // Checks the layer's traces against a peg that is not planted on it (the far end of a pad's
    // thermal spoke, hung on a trace of its own), and repairs or asks about the first trace that
    // comes too near.
    void CheckPhantomPeg(LayerPeg& peg, LayerReference& layer);
    // True once a detour was installed or the user quit: the walk of the web ends.
    bool Break() override { return stop_; }
    // Clears the stop and still-working flags before a walk of a web.
    void Reset() {
        stop_ = false;
        stillWorking_ = false;
    }
    // A detour was installed in this walk: the web is walked again.
    bool StillWorking() const { return stillWorking_; }

private:
    [[maybe_unused]] CTavrinView* view_;
    bool stop_ = false;
    bool stillWorking_ = false;
    [[maybe_unused]] bool automatic_;
};
