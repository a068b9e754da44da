// The query visitors of the copper model: nearest pegs and traces, lookups by point and index.
#pragma once

#include "geometry/BigRect.h"
#include "geometry/FloatVector.h"
#include "geometry/LayerReference.h"
#include "geometry/Peg.h"
#include "geometry/PegOperation.h"

#include <cstdint>
#include <vector>

class Part;
class PegWeb;
class Pin;
class PinPeg;
class Signal;

// ---- The nearest-peg family ----

// The shared rule of the nearest-peg visitors: of the candidates a visitor accepts, the one whose
// position is strictly nearer to the point (dots) than the best so far replaces it, so of equally
// near candidates the first visited wins. Subclasses choose the candidates.
class OpNearestBase : public PegOperation {
public:
    LayerPeg* Nearest() const { return nearest_; }
    // The distance of the nearest candidate (dots); meaningless while none is held.
    double BestDistance() const { return best_; }

protected:
    explicit OpNearestBase(const Peg& point, double best = 0.0) : point_(point), best_(best) {}
    // Offers a candidate; true when it became the nearest.
    bool Consider(LayerPeg& peg);
    const Peg& Point() const { return point_; }

private:
    Peg point_;
    double best_;
    LayerPeg* nearest_ = nullptr;
};

// Every peg; stops once a peg lies exactly on the point.
class OpNearestPeg : public OpNearestBase {
public:
    explicit OpNearestPeg(const Peg& point) : OpNearestBase(point, 1.0) {}

    void Op(LayerPeg& peg, Trace* arriving) override;
    bool Break() override;
};

// Pegs belonging to a part.
class OpNearestPartPeg : public OpNearestBase {
public:
    explicit OpNearestPartPeg(const Peg& point) : OpNearestBase(point) {}

    void Op(LayerPeg& peg, Trace* arriving) override;
};

// Pin pads; the result is the pad.
class OpNearestPinPeg : public OpNearestBase {
public:
    explicit OpNearestPinPeg(const Peg& point) : OpNearestBase(point) {}

    void Op(LayerPeg& peg, Trace* arriving) override;
    PinPeg* NearestPinPeg() const;
};

// Pegs with a signal web (on a net).
class OpNearestSignalPeg : public OpNearestBase {
public:
    explicit OpNearestSignalPeg(const Peg& point) : OpNearestBase(point) {}

    void Op(LayerPeg& peg, Trace* arriving) override;
};

// Freehand copper: pegs of no part, no pin pad and no signal web.
class OpNearestFreehandPeg : public OpNearestBase {
public:
    explicit OpNearestFreehandPeg(const Peg& point) : OpNearestBase(point) {}

    void Op(LayerPeg& peg, Trace* arriving) override;
};

// Pegs that may join a net: pegs of no part, and pin pads (a part's other pegs are skipped).
class OpNearestPotentialSignalPeg : public OpNearestBase {
public:
    explicit OpNearestPotentialSignalPeg(const Peg& point) : OpNearestBase(point) {}

    void Op(LayerPeg& peg, Trace* arriving) override;
};

// Pegs of no part.
class OpNearestMovablePeg : public OpNearestBase {
public:
    explicit OpNearestMovablePeg(const Peg& point) : OpNearestBase(point) {}

    void Op(LayerPeg& peg, Trace* arriving) override;
};

// Pegs of a net with a layer web, passing over the pin pads of deferred parts, for an outward walk
// of one layer (Layer::ForPegsOutward). Of equally near pegs the one at the lower X wins, then
// the one at the lower Y, then the first in LayerPegsComp order (pin pads before other copper),
// then the first visited: an order the planting order of the copper does not change.
class OpNearestNetPeg : public OutwardPegOperation {
public:
    OpNearestNetPeg(const Peg& point, const Signal& net) : point_(point), net_(&net) {}

    void Op(LayerPeg& peg, Trace* arriving) override;
    double Reach() const override;
    LayerPeg* Nearest() const { return nearest_; }

private:
    Peg point_;
    const Signal* net_;
    LayerPeg* nearest_ = nullptr;
    // The square of the nearest peg's distance, exact.
    Peg::SquaredDistance best_{};
};

// The peg a trace heading along `direction` (a unit vector) from the point could wrap around: of
// the pegs outside `web` that lie behind the point (the unit vector from the point to the peg has
// a dot product with the direction of at most -0.5), the nearest. A peg on the point has no
// direction and is passed over.
class OpBestWrap : public OpNearestBase {
public:
    OpBestWrap(const Peg& point, const FloatVector& direction, const PegWeb* web)
        : OpNearestBase(point), direction_(direction), web_(web) {}

    void Op(LayerPeg& peg, Trace* arriving) override;
    LayerPeg* BestWrap() const { return Nearest(); }

private:
    FloatVector direction_;
    const PegWeb* web_;
};

// ---- Trace visitors ----

// The trace nearest to a point (Trace::DistanceTo, dots); the first of equally near traces wins.
class TOpNearestTrace : public TraceOperation {
public:
    explicit TOpNearestTrace(const Peg& point) : point_(point) {}

    void Op(Trace& trace) override;
    Trace* Nearest() const { return nearest_; }

private:
    double best_ = 0.0;
    Trace* nearest_ = nullptr;
    Peg point_;
};

// Gives every visited trace a width and spacing (dots), with undo records (OpChangeOneTrace) for
// the traces that differ.
class TOpChangeTrace : public TraceOperation {
public:
    TOpChangeTrace(int32_t width, int32_t spacing) : width_(width), spacing_(spacing) {}

    void Op(Trace& trace) override;

private:
    int32_t width_;
    int32_t spacing_;
};

// Finds a visited trace that the given trace crosses (Trace::Crosses); stops once one is found.
class TOpFindCross : public TraceOperation {
public:
    explicit TOpFindCross(const Trace& trace) : trace_(&trace) {}

    void Op(Trace& trace) override;
    bool Break() override { return found_; }
    bool Found() const { return found_; }
    Trace* Crossing() const { return crossing_; }

private:
    bool found_ = false;
    const Trace* trace_;
    Trace* crossing_ = nullptr;
};

// ---- Lookups ----

// The part whose pin pad contains a point; free copper is passed over. Stops once a part is held.
class OpContainsPoint : public PegOperation {
public:
    explicit OpContainsPoint(const Peg& point) : point_(point) {}

    void Op(LayerPeg& peg, Trace* arriving) override;
    bool Break() override { return selected_ != nullptr; }
    Part* Selected() const { return selected_; }

private:
    Peg point_;
    Part* selected_ = nullptr;
};

// The pin whose pad lies exactly at a point and carries the peg ID `id`; stops once one is held.
class OpIndexedPinAt : public PegOperation {
public:
    OpIndexedPinAt(const Peg& point, int32_t id) : point_(point), id_(id) {}

    void Op(LayerPeg& peg, Trace* arriving) override;
    bool Break() override { return pin_ != nullptr; }
    Pin* ThePin() const { return pin_; }

private:
    Pin* pin_ = nullptr;
    Peg point_;
    int32_t id_;
};

// The pin of the first visited pin pad that is not the given pin's; stops once one is held.
class OpOtherPin : public PegOperation {
public:
    explicit OpOtherPin(const Pin* pin) : pin_(pin) {}

    void Op(LayerPeg& peg, Trace* arriving) override;
    bool Break() override { return other_ != nullptr; }
    Pin* OtherPin() const { return other_; }

private:
    const Pin* pin_;
    Pin* other_ = nullptr;
};

// Collects the pegs lying exactly at a point, in visiting order; with a sub-design above 0 only
// the pegs of that sub-design (a part's top sub-design, else the web's). Never stops the walk.
class OpGatherPegsAt : public PegOperation {
public:
    OpGatherPegsAt(const Peg& point, int subDesign) : point_(point), subDesign_(subDesign) {}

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
