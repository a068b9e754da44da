// The query visitors of the copper model: nearest pegs and traces, lookups by point and index.
#pragma once

#include "geometry/BigRect.h"
#include "geometry/LayerReference.h"
#include "geometry/Peg.h"
#include "geometry/PegOperation.h"

#include <vector>

// Collects the pegs lying exactly at a point, in visiting order; with a sub-design above 0 only
// the pegs of that sub-design (a part's top sub-design, else the web's). Never stops the walk.
class OpGatherPegsAt : public PegOperation {
public:
    OpGatherPegsAt(const Peg& point, int subDesign) : point_(point), subDesign_(subDesign) {}

    // Throws std::logic_error for a part's peg under a sub-design filter until the parts exist.
    void Op(LayerPeg& peg, Trace* arriving) override;
    const std::vector<LayerPeg*>& PegVector() const { return pegs_; }

private:
    std::vector<LayerPeg*> pegs_;
    Peg point_;
    int subDesign_;
};

// Finds the peg carrying the ID `index` at a point (exactly there, or within half a mil), as the
// peg references of design files name it; with a layer given only pegs on that layer count.
//
// Of the pegs at the point the one whose ID is `index` is taken, and the walk stops there. When
// none carries it, the answer is the peg the plain rule picks: the last peg found at the point
// before any visited peg, near or not, carried that ID (the walk would have stopped there).
class OpIndexedPeg : public PegOperation {
public:
    // `layer` may be null (any layer); it is not copied and must outlive the walk.
    OpIndexedPeg(const Peg& point, int index, const LayerReference* layer)
        : point_(point), index_(index), layer_(layer) {}

    void Op(LayerPeg& peg, Trace* arriving) override;
    bool Break() override { return stop_; }
    // The peg found, null when none; once one is found, later walks with this visitor stop.
    LayerPeg* ThisPeg();

private:
    LayerPeg* exact_ = nullptr;
    LayerPeg* found_ = nullptr;
    bool foundSettled_ = false;
    Peg point_;
    int index_;
    bool stop_ = false;
    const LayerReference* layer_;
};

// Tells whether any visited peg lies in a rectangle (edges included); stops once one does.
class OpInArea : public PegOperation {
public:
    explicit OpInArea(const BigRect& area) : area_(area) {}

    void Op(LayerPeg& peg, Trace* arriving) override;
    bool Break() override { return inside_; }
    bool Inside() const { return inside_; }

private:
    BigRect area_;
    bool inside_ = false;
};

// Counts the visits of one peg and the arrivals through one trace (either may be null: it is then
// never counted). Never stops the walk.
class OpCountMatches : public PegOperation {
public:
    OpCountMatches(const LayerPeg* peg, const Trace* trace) : peg_(peg), trace_(trace) {}

    void Op(LayerPeg& peg, Trace* arriving) override;
    int PegCount() const { return pegCount_; }
    int TraceCount() const { return traceCount_; }

private:
    const LayerPeg* peg_;
    const Trace* trace_;
    int pegCount_ = 0;
    int traceCount_ = 0;
};
