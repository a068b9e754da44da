// The connectivity and statistics visitors of the copper model: re-linking pegs to their webs,
// gathering, measuring and following nets.
#pragma once

#include "geometry/PegOperation.h"

#include <cstdint>
#include <set>
#include <vector>

class Part;
class PegWeb;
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

// Collects the visited pegs and the traces they were reached through, each once (sets ordered by
// address: the gatherers only delete or count what they hold).
class OpGather : public PegOperation {
public:
    void Op(LayerPeg& peg, Trace* arriving) override;
    const std::set<LayerPeg*>& PegSet() const { return pegs_; }
    const std::set<Trace*>& TraceSet() const { return traces_; }

private:
    std::set<LayerPeg*> pegs_;
    std::set<Trace*> traces_;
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
    ~OpDump() override;
    OpDump(const OpDump&) = delete;
    OpDump& operator=(const OpDump&) = delete;

    void Op(LayerPeg& peg, Trace* arriving) override;
    // Deletes what has been collected.
    void Dump();
    // Pegs visited so far.
    int32_t Visits() const { return visits_; }

private:
    const Part* part_;
    std::vector<LayerPeg*> pegs_;
    std::vector<Trace*> traces_;
    const PegWeb* currentWeb_ = nullptr;
    int32_t visits_ = 0;
};
