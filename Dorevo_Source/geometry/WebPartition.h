// WebPartition: a layer's webs split into copper pours and the others for one drawing pass.
#pragma once

#include "geometry/Peg.h"
#include "parts/PinPeg.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <vector>

class CTavrinView;
class GerberFile;
class PostscriptFile;
class Layer;
class LayerPeg;
class PegOperation;
class PegWeb;
class Trace;
class WebList;

// The webs of one layer split, in their list order, into flood webs (copper pours) and all
// others, so that pours are drawn first and the other webs' pegs can be visited alone. Built on
// the stack for one pass; it refers to the webs and owns none, so the web list must not change
// while it lives.
//
// Built for a redraw of a view, it walks each web it keeps once, keeping the visits in walk
// order, and the passes then replay them instead of walking again. While the view leaves out
// what it clips away whole (see CTavrinView::LeavesOut), it keeps only the webs the layer's strip
// index finds copper of near the visible area, widened by the farthest any pad, hole or trace can
// reach: a redraw costs what the view shows, not what the board holds (a view showing every
// strip keeps every web). The index lists copper where it stands, as every edit keeps it, so a
// web edited since the last redraw is found where it is now. Pours are drawn whole, found among
// the webs marked as pours (PegWeb::FloodWebs). Such a partition keeps the other webs only as
// those visits: its Others() is empty.
class WebPartition {
public:
    // When a redraw's partition walks the webs it keeps: as it is built, or later, in pieces
    // that may be walked on several threads at once (WalkPieces and Walk).
    enum class Walking { Now, Later };

    explicit WebPartition(const WebList& webs);
    // The same for webs in an order of the caller's (the order a layer's design file keeps).
    explicit WebPartition(const std::vector<PegWeb*>& webs);
    // The same for a redraw of `layer` in `view`: `extraSpacing` is the clearance (dots) the
    // layer's islands add round its pads.
    WebPartition(const Layer& layer, const CTavrinView& view, int extraSpacing,
                 Walking walking = Walking::Now);

    // How many pieces the webs kept are cut into, to be walked by Walk before anything is drawn
    // (none for a partition that walked them as it was built).
    std::size_t WalkPieces() const { return walkedAsBuilt_ ? 0 : pieces_.size(); }
    // Walks the webs of one piece. Different pieces may be walked at once, each once; the copper
    // must not change meanwhile.
    void Walk(std::size_t piece);

    bool HasFlood() const { return !floods_.empty(); }
    const std::list<PegWeb*>& Floods() const { return floods_; }
    const std::list<PegWeb*>& Others() const { return others_; }

    // Walks the pegs of every web that is not a flood, web by web in order.
    void ForAllNonFloodPegs(PegOperation& op);
    // What a visit of a redraw's partition may draw, noted as the webs are walked, so that a
    // pass can pass over the visits it would draw nothing at (reading each peg and trace again
    // costs a redraw of a large board more than the drawing).
    enum VisitMarks : uint8_t {
        kPegDrawn = 1,          // the peg is a pin's pad or is selected
        kPinPad = 2,            // the peg is a pin's pad
        kSelectedArrival = 4,   // the walk arrived by a selected trace
        kUnselectedArrival = 8, // the walk arrived by a trace not selected
        kVisited = 16           // every visit
    };
    static constexpr uint8_t kEveryVisit = 0xff;

    // The drawing pass of a drawing visitor (one that never stops a walk) over the webs that are
    // not floods, in the order ForAllNonFloodPegs visits them, leaving out the webs the view
    // clips away whole. A run of lines never continues from one web into the next: the view
    // finishes it after each web, so a web left out changes nothing in the others' drawing.
    // A partition built for a redraw also passes over the visits with none of the `wanted`
    // marks: the visitor must draw nothing at those. The marks are those of the walk, so the
    // copper must not change between the partition's building and its passes.
    void DrawNonFloodPegs(PegOperation& op, CTavrinView& view, uint8_t wanted = kEveryVisit);
    // The pass of OpDrawSelectedPaths (`wanted` kSelectedArrival), of OpDrawUnselectedPaths
    // (kUnselectedArrival) or of OpDrawPaths (both), as DrawNonFloodPegs makes it. A partition
    // built for a redraw draws each trace from what its walk read of it, without reading the
    // copper again: on a large board, reading each trace and its pegs once more costs the
    // drawing thread more than drawing them.
    void DrawNonFloodTraces(CTavrinView& view, uint8_t wanted);
    // The pass of OpDrawPads, as DrawNonFloodPegs makes it with kPegDrawn. A partition built for
    // a redraw draws each pin pad from what its walk read of it (PinPeg::Looks), reading only
    // the visits of the pegs it draws.
    void DrawNonFloodPads(CTavrinView& view);
    // Draws each flood web: its unselected traces, its selected traces wide and then in the
    // selection colour, and then its area.
    void DrawFlood(CTavrinView& view);
    // Writes each flood web into a photo plot: its traces as strokes, then its area as a filled
    // region.
    void GerberFlood(GerberFile& file);
    // Writes each flood web into an EPS picture: its traces as strokes (from where the design
    // file starts the web), then its area as a filled outline.
    void PostscriptFlood(PostscriptFile& file);

    // The webs kept for drawing: those not left out of the redraw, or all others.
    std::size_t DrawnWebCount() const;

private:
    // One visit of a walk: the peg and the trace the walk arrived by, and the trace as
    // Trace::Draw draws it (its ends in its own order, its width, whether it is planted).
    struct Visit {
        Visit(LayerPeg* at, Trace* by) : peg(at), arriving(by) {}
        LayerPeg* peg;
        Trace* arriving;
        uint8_t marks = 0;
        bool planted = false;
        int32_t width = 0;
        Peg end1;
        Peg end2;
    };

    // A visit of a peg the pads' pass draws, kept apart so that the pass reads only these: the
    // peg, whether it is a pin pad (with its look) and whether it is selected, and whether a web
    // ended since the visit before such a one (where the pass finishes a run of lines, as it
    // does after each web).
    struct PadVisit {
        LayerPeg* peg;
        PinPeg::Look look;
        bool pinPad;
        bool selected;
        bool afterWebEnd = false;
    };
    // A run of the webs kept, with the visits of their walks, web after web: webEnds holds where
    // each web's visits end. Pieces walked at once on different threads are written to as they
    // are walked: each keeps to cache lines of its own.
    struct alignas(64) Piece {
        std::size_t firstWeb = 0;
        std::size_t endWeb = 0;
        std::vector<Visit> visits;
        std::vector<PadVisit> pads; // of the visits with kPegDrawn, in order
        std::vector<std::size_t> webEnds;
        uint8_t marksMet = 0; // every mark some visit has
        bool walked = false;
    };
    // A piece shared among threads holds 1/kShares of the webs not yet cut, and at least
    // kFewestWebsPerPiece webs: enough to be worth handing out.
    static constexpr std::size_t kShares = 8;
    static constexpr std::size_t kFewestWebsPerPiece = 32;

    // Keeps the pours and the webs a redraw of `layer` in `view` may show.
    void Keep(const Layer& layer, const CTavrinView& view, int extraSpacing);
    // Cuts the webs kept into pieces: into one, or into pieces to be shared among threads.
    void CutIntoPieces(bool shared);
    void WalkPiece(std::size_t index);
    // Calls `draw` with each piece having a visit with one of the `wanted` marks, in order, once
    // every piece was walked.
    template <typename Draw> void ForPiecesWith(uint8_t wanted, Draw&& draw) const;
    // Takes the next visit off a walk's pending steps, records it in `visits` (and its marks in
    // `marksMet`, and in `pads` when the pads' pass draws at it) and adds the steps after it.
    static void Step(std::vector<Visit>& pending, std::vector<Visit>& visits,
                     std::vector<PadVisit>& pads, uint8_t& marksMet);

    std::list<PegWeb*> floods_;
    std::list<PegWeb*> others_;
    bool recorded_ = false;
    // The webs kept for a redraw, in list order, and their pieces.
    std::vector<PegWeb*> kept_;
    std::vector<Piece> pieces_;
    bool walkedAsBuilt_ = true;
};
