// PegWeb: one connected tree of copper on one layer, its walks, its changed set and its text.
#pragma once

#include "geometry/LayerReference.h"
#include "geometry/Peg.h"
#include "geometry/PegPool.h"
#include "parts/PartPtr.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

class BigRect;
class CTavrinView;
class DXF_File;
class Design;
class GerberFile;
class LayerPeg;
class OpCleanup;
class OpPlotSCAM;
class Part;
class Peg;
class PegOperation;
class PostscriptFile;
class SaveStream;
class Token;
class Trace;
class TraceOperation;

// A tree of LayerPegs joined by Traces on one layer, held by its root peg: a path, a graphic, or
// the outline of a copper pour. A closed outline is a chain whose two end pegs lie on one point;
// the tree itself never closes.
//
// Ownership: the web owns its pegs and traces (DeleteWeb frees them; the destructor does not);
// the design or a part owns the web. Pin pads met in a web stay their pins'. Outside slots that
// point at the web may register (Acquire) and are nulled when it dies. Live webs are counted for
// the leak report.
//
// Invariants: every peg of the tree points back at the web; the root is null only while the web
// is being taken apart (a web whose last peg went, Trace::CutEntirePath) and every walk accepts
// that. A web is in the changed set exactly while its changed flag is set. Lengths are dots.
//
// The walks visit every peg and trace of the tree once, in fixed orders that the visitors, the
// writer and the comparisons rely on (see ForAllPegs, ForAllTraces and WriteLeg). They keep
// their pending branches on the heap, not on the call stack, so no tree is too deep to walk.
class PegWeb {
public:
    // A web rooted at `root` on layer `layerIndex` of type `layerType` without a group (the webs
    // of part types, whose index is a role mask); sets the root's web pointer to the new web.
    PegWeb(LayerPeg& root, char layerType, int layerIndex);
    // A web rooted at `root` on `layer`; sets the root's web pointer to the new web.
    PegWeb(LayerPeg& root, const LayerReference& layer);
    // Leaves the changed set and the selection of the design of its layer (Design::UnlistPegWeb)
    // and writes null into every registered owner slot. Does not delete pegs or traces (DeleteWeb
    // does) and does not take the web off its layer's list (callers uninstall first).
    ~PegWeb();
    PegWeb(const PegWeb&) = delete;
    PegWeb& operator=(const PegWeb&) = delete;
    // Stored in the block pool (PegPool).
    static void* operator new(std::size_t size) { return PegPool::Allocate(size); }
    static void operator delete(void* block, std::size_t size) { PegPool::Release(block, size); }

    // Live webs.
    static int32_t Count() { return count_; }

    // ---- Walks ----

    // Visits the pegs from `start` (the root when null), `arriving` being the trace the walk
    // came by, in this order: at each peg, after asking Break, Op(peg, arriving trace); the main
    // trace is the first of slots 1, 2, 3 that is present and not the arriving one; each other
    // present slot (slot order) is walked whole, as a branch, before the walk goes on along the
    // main trace. Stops everything once Break answers true.
    void ForAllPegs(PegOperation& op, LayerPeg* start = nullptr, Trace* arriving = nullptr);
    // The traces a walk of ForAllPegs goes on by from `peg`, reached by `arriving`, in the order
    // their far ends are put on the walk's stack of steps to take: the main trace (the first
    // other trace in slot order) first, so that it waits below the branches, which are then
    // taken in slot order. Answers how many of `traces` it filled.
    static int StepsOn(const LayerPeg& peg, const Trace* arriving, std::array<Trace*, 3>& traces);
    // Visits the traces from `start` outwards, never back through the peg `from` (null: both ends
    // are open). At each trace, after asking Break, Op(trace); with a and b the first two
    // OtherThan traces at peg1 (unless peg1 is `from`) and c and d those at peg2 (unless peg2 is
    // `from`): when a exists, b, c and d are walked whole in that order and the walk goes on with
    // a; otherwise d is walked whole and the walk goes on with c. Stops once Break answers true;
    // nothing for a null start.
    void ForAllTraces(TraceOperation& op, Trace* start, LayerPeg* from = nullptr);
    // Moves the root to an end of the tree: a root with two or more traces is walked across
    // OtherThan(previous trace) until a peg offers no other trace.
    void FindEnd();
    // The peg FindEnd would move the root to, without moving it: where the design file starts
    // the web's path, and so the root of the web read back. Plots walk from it, so that a plot is
    // the same before the design is saved and after it is read back. Null for a null root.
    LayerPeg* WrittenStart() const;

    // ---- Changed webs and their cleanup ----

    // Marks the web changed: an edit may have left removable bends or stale ties on it. The set
    // keeps the order in which webs were first marked, so that cleanups (and the undo records
    // and files they lead to) come out the same on every run.
    void Changed();
    bool IsChanged() const { return changed_; }
    // true: Changed(); false: ForgetChangedWeb(this).
    void SetChanged(bool changed);
    // Clears the flag of `web` (null: nothing) and takes it out of the set.
    static void ForgetChangedWeb(PegWeb* web);
    // Clears every changed web; no cleanup will run over them.
    static void ForgetChangedWebs();
    // Number of webs in the changed set.
    static std::size_t ChangedCount();
    // Until no web is left changed: resets the visitor, takes the web first marked out of the
    // set and walks it with the visitor. A web the cleanup changes again is walked again.
    static void CleanupWebs(OpCleanup& cleanup);
    // The same with a cleanup visitor for `view`.
    static void CleanupWebs(CTavrinView& view);
    // Walks this web once with a cleanup visitor for `view`.
    void Cleanup(CTavrinView& view);

    // ---- Outside pointers to the web ----

    // Registers (unregisters one registration of) an outside slot pointing at the web; the web's
    // destructor writes null into every registered slot.
    void Acquire(PegWeb** slot);
    void Release(PegWeb** slot);

    // ---- Merging, installing, planting ----

    // Merges `other` into this web and deletes it; nothing for null or this web. Other's pegs are
    // pointed at this web and its traces stay where they are in the strip index (they belong to
    // this web now); other leaves its layer's list.
    void JoinWith(PegWeb* other);
    // Lists the web on its layer and plants every peg and trace.
    void Install();
    // Unplants every peg and trace and takes the web off its layer's list.
    void UnInstall();
    // Lists (unlists) every peg and trace in the layer's strip index.
    void Plant();
    void Unplant();

    // ---- Drawing and output ----

    // When the layer is visible: in the layer's colour, each peg (pad, selection mark) and each
    // trace; the view's drawing state is restored afterwards.
    void Draw(CTavrinView& view);
    // When the layer is visible: the ties based on each peg, in the layer's colour.
    void DrawSupports(CTavrinView& view);
    // A flood's outline, from an end of the tree in walk order: filled by the view (when the
    // layer is visible), written as one Gerber region, or written to an EPS file in inches.
    void DrawPartialFlood(CTavrinView& view);
    void GerberPartialFlood(GerberFile& file);
    void PlotPartialFlood(PostscriptFile& file);
    // For a web on a net: the isolation-milling contour round it (a hug-line Moat of the tool's
    // width: the outer outline of its copper grown by half the tool), written as sCAM lines;
    // nothing for other webs. A contour that cannot be made is a WriteError naming the layer and
    // the web's root peg, never a file silently without the net's isolation.
    void WriteSCAM(DXF_File& file, int32_t toolWidth, bool mirror, int32_t imageWidth);
    // For a web on no net: the plotter in trace mode over every peg.
    void WriteScamFreehand(OpPlotSCAM& plotter);
    // The plotter in hole mode over every peg.
    void WriteScamHoles(OpPlotSCAM& plotter);

    // ---- Edits over every peg ----

    // Marks every trace selected or not.
    void MarkSelected(bool selected);
    // Moves every peg by `offset` and marks the web changed; the caller unplants before and plants
    // after.
    void MoveBy(const Peg& offset);
    // Turns every peg (and pin pad) about `centre`; the caller unplants around it.
    void Rotate(const Peg& centre, double degrees);
    // Re-places, turns, or (with undo records) removes the ties based on every peg.
    void AdjustSupports();
    void RotateSupports(const Peg& centre, double degrees);
    void RemoveSupport();
    // Some peg lies in the rectangle (edges included).
    bool InArea(const BigRect& area);

    // ---- Questions ----

    // The root's first trace; null for a single peg or no root.
    Trace* AnyTrace() const;
    // The root has no trace (or there is no root).
    bool Singlet() const;
    // No part, and a root that is neither a pin pad nor on a net.
    bool Freehand() const;
    // The root is a pin pad or on a net.
    bool MaybeSignal() const;
    // `part` is not null and owns the web.
    bool FromPart(const Part* part) const { return part != nullptr && part_ == part; }
    bool Visible() const { return layer_.Visible(); }
    // The largest peg ID in the web; 0 without pegs.
    int32_t MaxID() const;
    // Structural equality: the two trees have the same shape slot by slot, the same widths and
    // spacings, and their pegs lie on the same points (the roots included).
    bool operator==(const PegWeb& other) const;
    bool operator!=(const PegWeb& other) const { return !(*this == other); }
    // The leg in slot `slot` (0..2) of `a` equals that of `b`, as operator== compares.
    static bool EqualLeg(int slot, const LayerPeg* a, const LayerPeg* b);

    // ---- Plain state ----

    LayerReference& MyLayerReference() { return layer_; }
    const LayerReference& MyLayerReference() const { return layer_; }
    LayerPeg* FirstPeg() const { return root_; }
    // Sets the root peg; the peg's web pointer is the caller's.
    void SetPeg(LayerPeg* root) { root_ = root; }
    // The part owning the web; null for freehand copper and for a destroyed part. Held through a
    // part handle.
    Part* MyPart() const { return part_.Ptr(); }
    // Whether the web is a part's, without reaching the part: a part deletes its webs before it
    // is destroyed, and a web taken from a part loses the link, so a link never names a destroyed
    // part and this answers as MyPart() != nullptr would. For walks over many webs, where
    // reaching each web's part costs a cache miss.
    bool LinkedToPart() const { return part_.Raw() != nullptr; }
    void SetPartLink(Part* part) { part_ = part; }
    // Takes the web off its part's list and clears the link; nothing for freehand copper.
    void DetachFromPart();
    int32_t SubDesignIndex() const { return hasSubDesign_ ? SubDesignOf(this) : 0; }
    void SetSubDesignIndex(int32_t index);
    bool Flood() const { return flood_; }
    // Marks the web a copper pour or not, and lists it among the pours (FloodWebs) or takes it off.
    void SetFlood(bool flood);
    // Every live web marked a copper pour, in no particular order: a redraw finds a layer's pours
    // among them instead of walking all the layer's webs.
    static const std::vector<PegWeb*>& FloodWebs() { return FloodTable(); }
    bool Installed() const { return installed_; }
    // A web the design's path list holds (and its file writes as a path): installed copper of no
    // part, off the rats nest, that is more than a pin pad alone. A web being taken apart (no
    // root) is none.
    bool IsFreePath() const;
    void SetInstalled(bool installed) { installed_ = installed; }

    // ---- Building and copying ----

    // Two new pegs at `a` and `b` joined by one trace (a is end 1), in a new web rooted at a on
    // `layer`; nothing planted or installed.
    static PegWeb* MakeOneSegmentWeb(const Peg& a, const Peg& b, int32_t width, int32_t spacing,
                                     const LayerReference& layer);
    // A copy of the tree on `layer` with this web's flood flag: every trace and peg copied, each
    // trace in the same slots of its pegs as the original. Not planted or installed. Null for a
    // web without root.
    PegWeb* Instantiate(const LayerReference& layer);
    // Rebuilds a part's own leg as copper joined to the part's pin pads on `layer`: from an end of
    // the tree lying on a pad of the part, each trace is copied from the pad outwards (width and
    // spacing kept); a far end on a pad of the part joins that pad, any other becomes a new peg.
    // A netless pin at the start gets a new net of the design with a unique name; a netless pin
    // met further on takes the net of the copper reaching it. Returns the start pad's web, with
    // the new copper unplanted; null when the end lies on no pad of the part. The net, the pins
    // set in it, the pegs and the traces are made through undo records, so that they belong to
    // the action placing the part.
    PegWeb* SelfConnect(Design& design, Part& part, const LayerReference& layer, CTavrinView& view);
    // Scales text drawn as strokes: walking as the writer walks from `start` (the root when null),
    // every trace reached gets its width and spacing times `scale` (0 counts as 2 mil), every peg
    // (x * scale + xOffset, y * scale), rounded to the nearest dot.
    void OffsetScale(LayerPeg* start, Trace* arriving, double xOffset, double scale);
    // Stamps `id` as the ID of every peg of the web (the caller advances its counter).
    void IndexLeg(int32_t id);
    // The clearance contour of this web (width and spacing in dots) as a new web on this web's
    // layer, when the root lies inside `outline`: a small contour round a root without traces, the
    // walk round the web otherwise, straight runs filtered. Null for the outline itself, a root
    // outside it, or an empty contour. Neither installed nor planted; the caller owns it.
    PegWeb* MakeMoatWebWithin(PegWeb& outline, int32_t width, int32_t spacing);
    // Adds MakeMoatWebWithin's web to `part`.
    void MakeMoatWithin(PegWeb& outline, int32_t width, int32_t spacing, Part& part);

    // ---- Removal ----

    // Deletes every peg and trace, end by end, without undo records; each is unplanted from the
    // web's layer first. A pin pad is not deleted (its pin owns it): it only loses the web's
    // traces and the web. The web itself is left, without root, to its owner.
    void DeleteWeb();
    // The same with undo records (OpCutTrace, OpDiscardPeg), taking the web out of `design`.
    void DismantleWeb(Design& design);

    // ---- The web text ("Path", "FloodPath") ----

    // Writes the record: "FloodPath" or "Path", the layer (in a design its type letter, its
    // number and "D" with the sub-design index when not 0; in a part type its role word), then
    // the tree as one leg from an end. Moves the root to that end first. Nothing for a web
    // without root.
    void Write(SaveStream& out, bool inPart);
    // Writes one leg from `peg`, arriving through `arriving` (null at the start), with the current
    // width and spacing: "{", then per peg "W" / "S" where the arriving trace changes them, "P"
    // and the pin reference for a pin pad, the position; branches as nested legs; "}" and a line
    // end. The next peg is along OtherThan(arriving); the further OtherThan traces are branches.
    static void WriteLeg(SaveStream& out, int32_t width, int32_t spacing, LayerPeg* peg,
                         Trace* arriving);
    // Writes the "Tie" record of every peg held by a tie, in writer order.
    void WriteSupports(SaveStream& out);

    // Reads a "Path" or "FloodPath" record of a design, entered with the keyword current and
    // returning with the record's closing "}" current: the layer letter ("L", "S", "M", "A",
    // compared exactly) and number of one of the design's groups, an optional "D" and sub-design
    // index, then the leg. The web gets `subDesign` when not 0, else the index read. The caller
    // sets the flood flag, adds the web to the design and indexes it; null for an empty leg and
    // for a leg that names a pin pad and no copper (the pad's web stays its pin's).
    // Throws ReadError: list 714 item 1 quoting the number for an unknown letter or a number
    // outside the group; SyntaxError without "{"; the leg's errors (ReadWebLeg). On an error
    // inside the leg what was read stays: the partial web is added to the design.
    static PegWeb* Read(Token& token, Design& design, int32_t subDesign);
    // Reads the same record from pasted or duplicated text, into `layer` when `useLayer` is true,
    // else into the layer the record names; the sub-design index is ignored. Every point of the
    // record, and the point of each pin join and tie, is moved by `offset` as it is read, so that
    // the path joins the pins found where it lands (a pasted part's, not the part it was copied
    // from). On an error the caller takes the partial web back through the undo log.
    static PegWeb* Paste(Token& token, bool useLayer, Design& design, const LayerReference& layer,
                         const Peg& offset = Peg(0, 0));
    // Reads one leg, entered with its "{" current and returning with its closing "}" current, on
    // `layer` from `previous` (null: the first point starts a new web) with the current width and
    // spacing. Items: a nested leg (a branch from the current peg), "W" width, "S" spacing, "P"
    // pin-reference x y (a join to the pin's pad within half a mil of the point), "T" pin tie
    // (HandlePinTie), or a point x y joined to the current peg. Makes its pegs and joins with undo
    // records (OpNewLayerPeg, OpJoinPegs). Returns the web read into, null when no point was read.
    // A join of a pad that copper of a net refuses (the pad's copper has no net) is made from the
    // pad's side, which takes that copper into the net.
    // Throws ReadError: list 714 item 2 when no pad of the pin lies at the point, item 3 for a join
    // refused both ways (a full peg, a pad already in the path, two nets), item 4 for a point
    // joined to nothing (a branch before the leg's first point), item 5 when the text ends inside
    // the leg; the tokenizer's errors for a bad number.
    static PegWeb* ReadWebLeg(Token& token, Design& design, int32_t subDesign,
                              const LayerReference& layer, int32_t width, int32_t spacing,
                              LayerPeg* previous);
    // Reads a pin tie after "T": "{" corner pin-reference x y "}" (else SyntaxError). Ties
    // `previous` at the corner to the pin's pad lying exactly on the point, with an undo record
    // (OpAttachSupport). Dropped silently: no previous peg, no such pad, a corner outside 0..7, a
    // previous peg that is a pin pad or already held by a tie, or a pad whose own chain of ties
    // leads to the previous peg.
    // The tie's point is moved by `offset` (a pasted path's).
    static void HandlePinTie(Token& token, Design& design, int32_t subDesign,
                             const LayerReference& layer, LayerPeg* previous,
                             const Peg& offset = Peg(0, 0));
    // Skips a record entered with "Path" or "FloodPath" current: the layer letter and number, an
    // optional "D" and its index, and the leg; returns with the token after the record current.
    // Throws SyntaxError when the leg's "{" is missing, ReadError (714, 5) when the text ends
    // inside it.
    static void Ignore(Token& token);

private:
    // The changed set: the webs in the order they were marked (see PegWeb.cpp).
    struct ChangedSet;
    static ChangedSet& ChangedWebs();

    // Reads the record's layer header, shared by Read and Paste, and leaves the leg's "{"
    // current; returns the sub-design index read (0 without "D"). With a design, `layer` becomes
    // the layer the record names in it.
    static int ReadHeader(Token& token, Design* design, LayerReference& layer);
    // ReadWebLeg, keeping the web read into in `result` as reading goes, so that a caller can
    // find it when an error ends the read.
    static void ReadLeg(Token& token, Design& design, int32_t subDesign,
                        const LayerReference& layer, int32_t width, int32_t spacing,
                        LayerPeg* previous, PegWeb*& result, const Peg& offset = Peg(0, 0));

    static inline int32_t count_ = 0;
    // The webs whose flood mark is set: kept with the mark by SetFlood and the destructor.
    static std::vector<PegWeb*>& FloodTable();

    // The registered owner slots are kept in a table beside the webs (few webs have any); the
    // web has an entry while hasOwners_ is set.
    static std::unordered_map<const PegWeb*, std::vector<PegWeb**>>& OwnerTable();
    // The sub-design index of a web that has one other than 0 is kept in a table beside the webs
    // too (most designs have no sub-designs); the web has an entry while hasSubDesign_ is set.
    static std::unordered_map<const PegWeb*, int32_t>& SubDesignTable();
    static int32_t SubDesignOf(const PegWeb* web);

    LayerPeg* root_;
    PartPtr part_;
    // The flags and the changed-set slot below take the bytes the layer reference leaves unused
    // at its end, so that a web fits in 64 bytes (a board holds a web for each pad).
    [[no_unique_address]] LayerReference layer_;
    bool changed_ : 1 = false;
    bool installed_ : 1 = false;
    bool flood_ : 1 = false;
    bool hasOwners_ : 1 = false;
    bool hasSubDesign_ : 1 = false;
    static constexpr uint32_t kChangedSlotLimit = uint32_t{1} << 31;
    // Valid while changed_ is set: the web's slot in the changed set.
    uint32_t changedSlot_ = 0;

    // The layer's bookkeeping of its list of webs: the layer that lists the web (null while no
    // layer does), the web's neighbours there (WebList) and the key that orders it on the list,
    // so that a layer with many webs finds, drops and places one without a walk over its list.
    friend class Layer;
    friend class WebList;
    Layer* listedOn_ = nullptr;
    PegWeb* listPrev_ = nullptr;
    PegWeb* listNext_ = nullptr;
    std::size_t listKey_ = 0;
};
