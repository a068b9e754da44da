// WebPartition: a layer's webs split into copper pours and the others for one drawing pass.
#pragma once

#include <list>

class CTavrinView;
class GerberFile;
class PegOperation;
class PegWeb;

// The webs of one layer split, in their list order, into flood webs (copper pours) and all
// others, so that pours are drawn first and the other webs' pegs can be visited alone. Built on
// the stack for one pass; it refers to the webs and owns none, so the web list must not change
// while it lives.
class WebPartition {
public:
    explicit WebPartition(const std::list<PegWeb*>& webs);

    bool HasFlood() const { return !floods_.empty(); }
    const std::list<PegWeb*>& Floods() const { return floods_; }
    const std::list<PegWeb*>& Others() const { return others_; }

    // Walks the pegs of every web that is not a flood, web by web in order.
    void ForAllNonFloodPegs(PegOperation& op);
    // Draws each flood web: its unselected traces, its selected traces wide and then in the
    // selection colour, and then its area.
    void DrawFlood(CTavrinView& view);
    // Writes each flood web into a photo plot: its traces as strokes, then its area as a filled
    // region.
    void GerberFlood(GerberFile& file);

private:
    std::list<PegWeb*> floods_;
    std::list<PegWeb*> others_;
};
