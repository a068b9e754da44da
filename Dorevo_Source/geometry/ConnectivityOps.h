// The connectivity and statistics visitors of the copper model: re-linking pegs to their webs,
// gathering, measuring and following nets.
#pragma once

#include "geometry/FloatVector.h"
#include "geometry/Peg.h"
#include "geometry/PegOperation.h"

#include <cstdint>
#include <list>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

class Part;
class PegWeb;
class Pin;
class Signal;
class SuperWeb;

// Points every visited peg at a web (used when webs split or merge).
class OpWebLink : public PegOperation {
public:
    explicit OpWebLink(PegWeb* web) : web_(web) {}

    void Op(LayerPeg& peg, Trace* arriving) override;

private:
    PegWeb* web_;
};

// Points every visited peg at a super web (used when nets split or merge).
class OpSuperWebLink : public PegOperation {
public:
    explicit OpSuperWebLink(SuperWeb* superWeb) : superWeb_(superWeb) {}

    void Op(LayerPeg& peg, Trace* arriving) override;

private:
    SuperWeb* superWeb_;
};

// Collects the visited pegs and the traces they were reached through, each once, in walk order
// (never in the order of their addresses, which differs from run to run: the gatherers' callers
// build net orders and records from what they hold).
class OpGather : public PegOperation {
public:
    void Op(LayerPeg& peg, Trace* arriving) override;
    const std::vector<LayerPeg*>& Pegs() const { return pegs_; }
    const std::vector<Trace*>& Traces() const { return traces_; }

private:
    std::vector<LayerPeg*> pegs_;
    std::vector<Trace*> traces_;
    std::unordered_set<const void*> seen_;
};

// Lists the positions of the visited pegs in walk order (the outline of a flood).
class OpGatherPath : public PegOperation {
public:
    void Op(LayerPeg& peg, Trace* arriving) override;
    const std::list<Peg>& PegList() const { return pegs_; }

private:
    std::list<Peg> pegs_;
};

// Collects the pins of the visited pin pads, each once, in walk order: a net takes them in in
// this order, which must not depend on where the pins lie in memory.
class OpCollectPins : public PegOperation {
public:
    void Op(LayerPeg& peg, Trace* arriving) override;
    const std::vector<Pin*>& ThePins() const { return pins_; }

private:
    std::vector<Pin*> pins_;
    std::unordered_set<const Pin*> seen_;
};

// Prices a routed path: the length (dots) of the traces the walk arrives by, and how many of them
// cross a trace of another web, come too near a peg of another web, or too near another web's pin
// pad (flood webs do not count).
class OpWebCost : public PegOperation {
public:
    void Op(LayerPeg& peg, Trace* arriving) override;
    double Length() const { return length_; }
    int32_t InterferingPegs() const { return interPegs_; }
    int32_t TraceCrosses() const { return traceCrosses_; }
    int32_t PinCrosses() const { return pinCrosses_; }

private:
    double length_ = 0.0;
    int32_t interPegs_ = 0;
    int32_t pinCrosses_ = 0;
    int32_t traceCrosses_ = 0;
};

// One pass of marking nets through plane layers: a pin pad on a net, tied to its layer's plane,
// marks its net when that plane already carries a marked net, and adds its plane to the set when
// its net is marked (then NewPlane turns true and the caller runs another pass).
class OpMarkPlaneConnections : public PegOperation {
public:
    void Op(LayerPeg& peg, Trace* arriving) override;
    bool NewPlane() const { return newPlane_; }
    void SetNewPlane(bool newPlane) { newPlane_ = newPlane; }

private:
    bool newPlane_ = false;
    std::set<int> planes_;
};

// Collects into the caller's set the pins connected to a start group through copper and planes;
// the caller repeats passes while NewPlane or NewWeb turns true.
class OpGatherConnectedPins : public PegOperation {
public:
    // `pins` is not owned and must outlive the walk; `start` may be null.
    OpGatherConnectedPins(std::set<Pin*>& pins, SuperWeb* start);

    void Op(LayerPeg& peg, Trace* arriving) override;
    bool NewPlane() const { return newPlane_; }
    void SetNewPlane(bool newPlane) { newPlane_ = newPlane; }
    bool NewWeb() const { return newWeb_; }
    void SetNewWeb(bool newWeb) { newWeb_ = newWeb; }

private:
    bool newPlane_ = false;
    bool newWeb_ = false;
    std::set<int> planes_;
    std::set<SuperWeb*> webs_;
    std::set<Pin*>* pins_;
};

// Checks a part's own copper legs against its pins, finding the part's pin pad under each peg
// (Part::PinPegAtLocation): SelfConnected turns false for a leg of width 0, a loose end on no pin
// pad or a leg joining pins of different names; Available turns false when the copper cannot be
// joined to the pads (too many traces at a pad, a net's copper or a pad's web met twice,
// different signals). Walks to the end.
class OpCheckPartSelfConnect : public PegOperation {
public:
    explicit OpCheckPartSelfConnect(Part& part) : part_(&part) {}

    void Op(LayerPeg& peg, Trace* arriving) override;
    bool SelfConnected() const { return selfConnected_; }
    bool Available() const { return available_; }

private:
    bool selfConnected_ = true;
    bool available_ = true;
    Part* part_;
    std::set<const SuperWeb*> signalWebs_;
    std::set<const PegWeb*> layerWebs_;
    const Signal* signal_ = nullptr;
    std::string pinName_;
};

// Crosses the line origin + s * direction with the traces the walk arrives by, and appends to the
// caller's list the parameter s of every crossing strictly inside a trace (the scan line of the
// inside-an-outline test).
class OpFindCrosses : public PegOperation {
public:
    // `crossings` is not owned and must outlive the walk.
    OpFindCrosses(const FloatVector& origin, const FloatVector& direction,
                  std::list<double>& crossings)
        : origin_(origin), direction_(direction), crossings_(&crossings) {}

    void Op(LayerPeg& peg, Trace* arriving) override;

private:
    FloatVector origin_;
    FloatVector direction_;
    std::list<double>* crossings_;
};

// Measures a web: its bounds (dots), the range of its trace widths and spacings, whether it
// branches or holds a pin pad, and its first two loose ends. Never stops the walk.
class OpWebStat : public PegOperation {
public:
    void Op(LayerPeg& peg, Trace* arriving) override;
    // An unbranched chain whose two ends lie on one point: a closed outline.
    bool Closed() const;
    // Some visited peg is a pin pad.
    bool HasPin() const { return hasPin_; }
    int32_t PegCount() const { return pegCount_; }
    int32_t MinX() const { return minX_; }
    int32_t MaxX() const { return maxX_; }
    int32_t MinY() const { return minY_; }
    int32_t MaxY() const { return maxY_; }
    int32_t MinWidth() const { return minWidth_; }
    int32_t MaxWidth() const { return maxWidth_; }
    int32_t MinSpacing() const { return minSpacing_; }
    int32_t MaxSpacing() const { return maxSpacing_; }

private:
    bool noBranch_ = true;
    bool hasPin_ = false;
    int32_t pegCount_ = 0;
    int32_t traceCount_ = 0;
    int32_t minX_ = 0;
    int32_t maxX_ = 0;
    int32_t minY_ = 0;
    int32_t maxY_ = 0;
    int32_t minWidth_ = 0;
    int32_t maxWidth_ = 0;
    int32_t minSpacing_ = 0;
    int32_t maxSpacing_ = 0;
    LayerPeg* end1_ = nullptr;
    LayerPeg* end2_ = nullptr;
};

// Deletes the copper of one part (null: freehand copper) as a walk passes over it: the pegs of the
// part and the traces of its webs are taken out of their layer's strip index and collected, and
// each web's collection is deleted when the walk reaches the next web, the rest when the visitor
// goes. Copper that no layer lists (fake-planted, or of a part type) just loses its planted mark.
// Pegs of other owners met on the way (a pin's pad in a freehand web) stay, and lose the deleted
// traces from their slots.
class OpDump : public PegOperation {
public:
    explicit OpDump(const Part* part) : part_(part) {}
    // `mayBePlanted` false: the copper is known to stand in no strip index (a throw-away label's
    // strokes), so it only loses its planted mark, without the index being searched.
    OpDump(const Part* part, bool mayBePlanted) : part_(part), mayBePlanted_(mayBePlanted) {}
    ~OpDump() override;
    OpDump(const OpDump&) = delete;
    OpDump& operator=(const OpDump&) = delete;

    void Op(LayerPeg& peg, Trace* arriving) override;
    // Deletes what has been collected.
    void Dump();
    // Pegs visited so far.
    int32_t Visits() const { return visits_; }
    // The pads owned by pins that were met: their pins delete them, never the dump.
    const std::vector<LayerPeg*>& PinPads() const { return pinPads_; }

private:
    const Part* part_;
    std::vector<LayerPeg*> pegs_;
    std::vector<LayerPeg*> pinPads_;
    std::vector<Trace*> traces_;
    const PegWeb* currentWeb_ = nullptr;
    // The part of currentWeb_ (null for freehand copper).
    const Part* currentWebPart_ = nullptr;
    int32_t visits_ = 0;
    bool mayBePlanted_ = true;
};
