// PegWeb: one connected tree of copper on one layer.
#pragma once

#include "geometry/LayerReference.h"

#include <cstdint>

class LayerPeg;
class Part;
class PegOperation;
class Trace;

// A tree of LayerPegs joined by Traces on one layer, held by its root peg; a path or the outline
// of a copper flood. The web owns its pegs and traces; the design or a part owns the web. Live
// webs are counted for the leak report.
//
// Only the members the pegs and traces call are declared so far; the webs issue (issue 10) builds
// them, and until then they refuse with std::logic_error.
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
