// PegWeb: one connected tree of copper on one layer.
#pragma once

#include "geometry/LayerReference.h"

#include <cstdint>

class BigRect;
class CTavrinView;
class LayerPeg;
class OpCleanup;
class Part;
class PegOperation;
class Trace;
class TraceOperation;

// A tree of LayerPegs joined by Traces on one layer, held by its root peg; a path or the outline
// of a copper flood. The web owns its pegs and traces; the design or a part owns the web. Live
// webs are counted for the leak report.
//
// Only the members the pegs, traces and layers call are declared so far; the webs issue (issue 10)
// builds them, and until then they refuse with std::logic_error.
class PegWeb {
public:
    // A web rooted at `root` on `layer`; sets the root's web pointer to the new web.
    PegWeb(LayerPeg& root, const LayerReference& layer);
    // Does not delete pegs or traces (DeleteWeb does).
    ~PegWeb();
    PegWeb(const PegWeb&) = delete;
    PegWeb& operator=(const PegWeb&) = delete;

    // Live webs.
    static int32_t Count() { return count_; }

    // Visits the pegs from `start` (the root when null) in the web's walk order; stops when the
    // visitor's Break answers true.
    void ForAllPegs(PegOperation& op, LayerPeg* start = nullptr, Trace* arriving = nullptr);
    // Moves the root to an end of the tree (a peg with one trace).
    void FindEnd();
    // Marks the web changed, for the cleanup of changed webs.
    void Changed();
    // Merges `other` into this web and deletes it; nothing for null or this web.
    void JoinWith(PegWeb* other);
    // Lists the web on its layer and plants every peg and trace.
    void Install();
    // Unplants every peg and trace and takes the web off its layer's list.
    void UnInstall();
    // Lists (unlists) every peg and trace in the layer's strip index.
    void Plant();
    void Unplant();
    // Listed in its layer's web list.
    bool Installed() const;
    void SetInstalled(bool installed);
    // The outline of a copper pour.
    bool Flood() const;
    // The sub-design the web came from; 0 for the design itself.
    int32_t SubDesignIndex() const;
    // The root's first trace; null for a single peg.
    Trace* AnyTrace() const;
    // No part, and a root that is neither a pin pad nor on a net.
    bool Freehand() const;
    // Visits the traces from `start` outwards (not back towards `from`); stops when the visitor's
    // Break answers true.
    void ForAllTraces(TraceOperation& op, Trace* start, LayerPeg* from = nullptr);
    // Runs the cleanup visitor over every changed web until none is left changed.
    static void CleanupWebs(OpCleanup& cleanup);
    // Registers (unregisters) an outside slot pointing at the web; the web's destructor writes
    // null into every registered slot.
    void Acquire(PegWeb** slot);
    void Release(PegWeb** slot);
    // Some peg lies in the rectangle.
    bool InArea(const BigRect& area);
    // Marks every trace selected or not.
    void MarkSelected(bool selected);
    // Draws the web in its layer's colour when the layer is visible.
    void Draw(CTavrinView& view);
    // Adds to `part` the clearance contour of this web when it lies inside `outline`.
    void MakeMoatWithin(PegWeb& outline, int32_t width, int32_t spacing, Part& part);

    LayerReference& MyLayerReference();
    // The root peg.
    LayerPeg* FirstPeg() const;
    // Sets the root peg.
    void SetPeg(LayerPeg* root);
    // The part owning the web; null for freehand copper.
    Part* MyPart() const;

private:
    static inline int32_t count_ = 0;
};
