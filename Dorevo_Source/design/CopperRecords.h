// The edit records of the copper model: undoable changes to pegs, traces, webs, ties and nets.
#pragma once

#include "design/RecordShape.h"
#include "geometry/LayerReference.h"
#include "geometry/Peg.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

class Design;
class LayerPeg;
class PadType;
class PegWeb;
class PinPeg;
class Signal;
class SuperWeb;
class Supporter;
class Trace;

// Every tool and command that changes copper does so through the static Do of one of these
// records, so that the change is filed in the undo log (DoOp) and can be undone and redone. Do
// reads the state the change replaces, builds the record, files it and then makes the change
// (OpJoinPegs and OpNewLayerPeg differ, as they say). Undo calls the inverse record's Do with the
// kept state. Positions and offsets are dots, angles degrees, widths and spacings dots.
//
// Records point at pegs, traces, ties, webs and nets without owning them, except the six that own
// what their change took out of the model until they are undone or flushed: OpCutTrace,
// OpExtractPeg, OpDiscardPeg, OpDiscardPegWeb, OpDetachSupport and OpDeleteLayerPeg. A record
// takes ownership only once its change is made, so a record freed before that (the log out of
// memory) frees nothing still in the model; its Undo gives the object back and then lets go.
//
// The records follow the shape of RecordShape.h: what a record keeps is a Kept struct, it is filed
// through CopperRecord<Self, Kept>::File, and the two records of an inverse pair keeping the same
// state derive from PairedRecord. Webs are kept as WatchedWeb, below.
//
// Every undo gives back exactly the state before the change, given the model is as the change
// left it (the later records of the action are undone first): what a written design shows, slot
// order and the order of each layer's webs included, and the design's path list. Hence:
// - Where a change moves traces between the slots of their pegs (or turns a trace end for end),
//   the record takes a Wiring of the pegs it touches before the change and puts it back after the
//   inverse change: the inverse changes put the same traces back into the first free slots.
// - Where a change moves the root of a web (a cut, a join, a rejoin, a bend taken out or put in),
//   the record takes the Roots of the webs of the pegs it touches before the change and puts them
//   back after the inverse change, so that the written web starts from the same end. The Roots
//   keep the places of those webs on their layers' lists too: the cut undoing a join lists the
//   piece it makes anew at the end. A root moved by itself is moved through OpSetRoot.
// - The design's path list is read from the layers (every free path installed on them), so a
//   change that puts a path on or takes it off its layer puts it on or takes it off the list.
//   Where a path stood on the list and on its layer's list is noted (ListPlace), as installing
//   puts a path at the end of both: the inverse puts it back in its place.
// - An object that undoing and redoing makes anew (the web split off by a cut is a new web each
//   time the cut is redone) is named through one that comes back (its pegs), as the records of
//   nets name their copper group by its start peg. A record that names such a web by pointer
//   alone refuses once it is gone.

// ---- The parts every record is made of ----

// A record's pointer to a web, registered with the web (PegWeb::Acquire) so that it turns null
// when the web is deleted. A copy registers anew.
class WatchedWeb {
public:
    // Implicit: a kept web is written as the web.
    WatchedWeb(PegWeb* web = nullptr);
    WatchedWeb(const WatchedWeb& other);
    WatchedWeb& operator=(const WatchedWeb& other);
    ~WatchedWeb();

    PegWeb* Get() const { return web_; }
    operator PegWeb*() const { return web_; }
    PegWeb* operator->() const { return web_; }

private:
    void Watch();
    void Unwatch();

    PegWeb* web_;
};

// A path a record names whole: the web, watched, and a peg of it (its root when the record was
// made). A later edit of the same action may merge the web away (a join); undoing that edit makes
// the piece anew as another web object, which the peg, back in it, still names.
class NamedPath {
public:
    // Implicit: a kept path is written as the web.
    NamedPath(PegWeb* path = nullptr);

    // The web, or the web of the peg once the web was deleted; null when neither is left.
    PegWeb* Get() const;
    operator PegWeb*() const { return Get(); }
    PegWeb* operator->() const { return Get(); }
    // The peg, for the records' check that none outlives what it names.
    const LayerPeg* Through() const { return through_; }

private:
    WatchedWeb web_;
    LayerPeg* through_;
};

// The slots (0..2) of some pegs and the two ends of the traces in them, taken before a change
// and put back after its inverse: the inverse changes put the same traces back, but in the first
// free slots and ends, so without this undoing would reverse branches and swap sides.
class Wiring {
public:
    // Takes the slots of the pegs (null ones are passed over) and the ends of their traces.
    void Take(std::initializer_list<LayerPeg*> pegs);
    // Puts every slot and trace end back. The same traces must be back at the same pegs.
    void Restore() const;
    // The pegs and traces taken.
    void AddObjects(std::vector<const void*>& objects) const;

private:
    struct PegSlots {
        LayerPeg* peg;
        std::array<Trace*, 3> slots;
    };
    struct TraceEnds {
        Trace* trace;
        LayerPeg* peg1;
        LayerPeg* peg2;
    };
    std::vector<PegSlots> pegs_;
    std::vector<TraceEnds> traces_;
};

// Where a web stood on its layer's list of webs, which the layer group writes and numbers webs
// in: the changes that install a web put it at the end, so an undo that installs a web again (the
// piece a join merged away, a discarded path) puts it back in its place.
struct LayerPlace {
    // The web's key on the list (Layer::WebKey), which an undo moves it back to.
    std::size_t index = kNone;

    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    // The place of the web on its layer's list now; none for a null web or one not on it.
    static LayerPlace Of(const PegWeb* web);
    // Moves the web, on its layer's list again, back to this place; nothing when it had none.
    void Restore(PegWeb& web) const;
};

// The roots of the webs of some pegs and their places on their layers' lists, taken before a
// change and put back after its inverse. The writer starts a web's text from its root (moved to
// an end), and the changes that cut, join or take a bend out of copper move the roots of the webs
// they touch, which their inverses leave where they are; a join merges a web away, and the cut
// undoing it lists the piece it splits off at the end. Each web is named through a peg of it that
// the record touches, as undoing and redoing can make the web anew (the piece a cut splits off).
class Roots {
public:
    // Takes the root and the place of the web of each peg (null pegs and pegs in no web are
    // passed over), once per web.
    void Take(std::initializer_list<LayerPeg*> pegs);
    // Gives the web of each peg taken its root back, when that root is in the web (its web
    // pointer is the web): a root that went elsewhere is left alone. Then moves each web back to
    // its place, the first places first, so that the webs between them keep their order, and
    // selects each web that was selected again in its place (a change that leaves a pin pad
    // alone in its web, or merges a web away, takes it out of the selection).
    void Restore() const;
    // The pegs taken and their roots.
    void AddObjects(std::vector<const void*>& objects) const;

private:
    struct WebRoot {
        // A peg of the web, the web's root and its place.
        LayerPeg* through;
        LayerPeg* root;
        LayerPlace place;
        // Its index among the design's selected paths; Design::kNotListed when not selected.
        std::size_t selected;
    };
    std::vector<WebRoot> roots_;
};

// Where a path stood on the design's list of paths and on its layer's list of webs, and among the
// selected paths: a path brought in anew is appended to both lists, and taking a path out of the
// design (Design::RemovePegWeb) takes it out of the selection.
struct ListPlace {
    bool listed = true;
    std::size_t index = static_cast<std::size_t>(-1);
    LayerPlace onLayer;
    // Its index among the selected paths; none (-1) when it was not selected.
    std::size_t selected = static_cast<std::size_t>(-1);
    // Where each of its planted pegs stood in the layer's index (the pegs only named, never
    // read through).
    std::vector<std::pair<const LayerPeg*, PegPlace>> indexed = {};

    // The places of a path on the design's list, its layer's list, the selection and the index
    // now.
    static ListPlace Of(const Design& design, PegWeb* path);
    // Brings the path into the design (installed on its layer) in these places, its pegs back
    // in their places in the index, selected again in its place when it was selected.
    void Restore(Design& design, PegWeb& path) const;
};

// ---- Traces ----

struct KeptCut {
    Trace* trace;
    LayerReference layer;
    // The web of the trace's first end peg, kept by the rejoin.
    WatchedWeb path;
    Wiring wiring;
    Roots roots;

    bool Empty() const { return trace == nullptr; }
    std::vector<const void*> Objects() const;
};

// Cuts a trace out of its web (Trace::Cut) and owns it until undone; its undo rejoins it to the
// web of its first end peg, which the record watches, and puts the slots of its end pegs and the
// root of that web back.
class OpCutTrace : public CopperRecord<OpCutTrace, KeptCut> {
public:
    // Returns the record filed, null for a null trace (nothing happens).
    static OpCutTrace* Do(Trace* trace);
    ~OpCutTrace() override;
    void Undo() override;
    void DebugInfo() const override;

    // The two end pegs of the cut trace.
    LayerPeg* Peg1() const;
    LayerPeg* Peg2() const;

private:
    friend CopperRecord;
    using CopperRecord::CopperRecord;
};

struct KeptTrace {
    Trace* trace;
    // The roots of the webs of the trace's ends before the change.
    Roots roots;

    bool Empty() const { return trace == nullptr; }
    std::vector<const void*> Objects() const;
};

// Puts a cut trace back (Trace::Rejoin), keeping `path` (may be null) when it is an end's web;
// its undo cuts the trace again and gives the webs of its ends their roots back.
class OpRejoin : public CopperRecord<OpRejoin, KeptTrace> {
public:
    static void Do(Trace* trace, const LayerReference& layer, PegWeb* path);
    void Undo() override;
    void DebugInfo() const override;

private:
    friend CopperRecord;
    using CopperRecord::CopperRecord;
};

struct KeptPegPair {
    LayerPeg* a;
    LayerPeg* b;
    // The roots of the webs of a and b before the join.
    Roots roots;

    bool Empty() const { return a == nullptr || b == nullptr; }
    std::vector<const void*> Objects() const;
};

// Joins two pegs with a new trace (LayerPeg::JoinPeg): b joins a when a is in no web and b is,
// else a joins b. Joins first and files the record only when the join made a trace; its undo
// cuts the new trace and gives the two webs their roots back. Owns nothing: a change final as a
// whole that leaves such records out joins without it.
class OpJoinPegs : public CopperRecord<OpJoinPegs, KeptPegPair> {
public:
    static constexpr bool kOwnsNothing = true;

    // The new trace; null when the join was refused (a full peg, pegs of one web, different nets,
    // a null peg), and then nothing is filed.
    static Trace* Do(LayerPeg* a, LayerPeg* b);
    void Undo() override;
    void DebugInfo() const override;

private:
    friend CopperRecord;
    using CopperRecord::CopperRecord;
};

struct KeptTraceSize {
    Trace* trace;
    int32_t width;
    int32_t spacing;

    bool Empty() const { return trace == nullptr; }
    std::vector<const void*> Objects() const { return {trace}; }
};

// Sets a trace's width, then its spacing; keeps the old ones.
class OpChangeOneTrace : public CopperRecord<OpChangeOneTrace, KeptTraceSize> {
public:
    static void Do(Trace* trace, int32_t width, int32_t spacing);
    void Undo() override;
    void DebugInfo() const override;

private:
    friend CopperRecord;
    using CopperRecord::CopperRecord;
};

// ---- Bends ----

struct KeptBend {
    LayerPeg* peg;
    Design* design;
    // Extracting: the trace that goes and the one that stays. Inserting: the trace split.
    Trace* goes;
    Trace* stays;
    // The slots of the peg and of its neighbours, and the root of their web, before the change.
    Wiring wiring;
    Roots roots;

    bool Empty() const { return peg == nullptr || stays == nullptr; }
    std::vector<const void*> Objects() const;
};

// Takes a bend of exactly two traces out of its path (LayerPeg::Extract): `keep` stays (with no
// `keep`, the peg's second trace), the other trace goes; the record owns the peg and the trace
// that went. Deselects the peg. Throws TvError "Pointer error", filing nothing, for a peg that is
// not a bend of two traces or a `keep` that is not one of them.
class OpExtractPeg : public CopperRecord<OpExtractPeg, KeptBend> {
public:
    static void Do(LayerPeg* peg, Design& design, Trace* keep);
    ~OpExtractPeg() override;
    void Undo() override;
    void DebugInfo() const override;

private:
    friend CopperRecord;
    using CopperRecord::CopperRecord;
};

// Splits a trace at a peg of no trace (Trace::InsertPeg with the spare trace, which may be null),
// then puts the peg back in the selection when it is marked selected.
class OpInsertPeg : public CopperRecord<OpInsertPeg, KeptBend> {
public:
    static void Do(LayerPeg* peg, Design& design, Trace* trace, Trace* spare);
    void Undo() override;
    void DebugInfo() const override;

private:
    friend CopperRecord;
    using CopperRecord::CopperRecord;
};

// ---- Pegs in their layer and design ----

struct KeptDiscardedPeg {
    LayerPeg* peg;
    LayerReference layer;
    Design* design;
    // The path the peg heads, and where the design listed it among its paths: undoing puts it
    // back in its place.
    WatchedWeb headed;
    bool headedAtDo = false;
    ListPlace place;
    // The copper group the peg was the last of (the loose end of a chain taken off a net), and
    // its net's groups in their order with it: the group leaves its net with the peg and comes
    // back in its place.
    SuperWeb* group = nullptr;
    std::vector<SuperWeb*> netGroups;
    // Where the peg stood in the layer's index: restored, it stands there again.
    PegPlace indexed = {};

    bool Empty() const { return peg == nullptr; }
    std::vector<const void*> Objects() const { return {peg}; }
};

// Unplants a peg from `layer`, takes the path it heads out of the design and out of the
// selection, and the copper group it is the last of out of its net, and owns the peg (and that
// path, when it is a freehand path no one else frees, and that group).
class OpDiscardPeg : public CopperRecord<OpDiscardPeg, KeptDiscardedPeg> {
public:
    static void Do(LayerPeg* peg, const LayerReference& layer, Design& design);
    ~OpDiscardPeg() override;
    void Undo() override;
    void DebugInfo() const override;

private:
    friend CopperRecord;
    using CopperRecord::CopperRecord;
};

// Brings a peg back: the path it heads into the design, the peg into the selection when marked
// selected, and the peg into `layer`.
class OpRestorePeg : public CopperRecord<OpRestorePeg, KeptDiscardedPeg> {
public:
    static void Do(LayerPeg* peg, const LayerReference& layer, Design& design);
    void Undo() override;
    void DebugInfo() const override;

private:
    friend CopperRecord;
    friend OpDiscardPeg;
    using CopperRecord::CopperRecord;

    // Do with the path the peg heads back in its place on the design's list, and the group the
    // peg was the last of back in its place among its net's groups.
    static void Restore(const KeptDiscardedPeg& discarded);
};

struct KeptPlanting {
    LayerPeg* peg;
    Trace* trace;
    // The layer planted in or unplanted from.
    LayerReference layer;
    // With a peg: those of its traces the change plants or unplants with it, read when the record
    // is made. The undo takes back exactly these: a trace that was already planted (or already
    // out) stays as it was, though its ends may have moved meanwhile.
    std::vector<Trace*> traces = {};
    // Where an unplanted peg stood in the index's lists: planted back there, it is met again in
    // the order it was (the order a reference to one of several pegs at one point counts in).
    PegPlace place = {};

    bool Empty() const { return peg == nullptr && trace == nullptr; }
    bool Lost() const { return false; }
    std::vector<const void*> Objects() const {
        std::vector<const void*> objects{peg, trace};
        objects.insert(objects.end(), traces.begin(), traces.end());
        return objects;
    }
};

class OpUnplantPeg;
class OpUnplantTrace;

// Plants a peg, then each of its traces not yet planted, in a layer.
class OpPlantPeg : public PairedRecord<OpPlantPeg, OpUnplantPeg, KeptPlanting> {
public:
    static void Do(LayerPeg* peg, const LayerReference& layer);
    void DebugInfo() const override;

private:
    friend CopperRecord;
    using PairedRecord::PairedRecord;
    static void Change(KeptPlanting& kept);
};

// Unplants a peg, then each of its planted traces, from the peg's own layer.
class OpUnplantPeg : public PairedRecord<OpUnplantPeg, OpPlantPeg, KeptPlanting> {
public:
    static void Do(LayerPeg* peg);
    void DebugInfo() const override;

private:
    friend CopperRecord;
    using PairedRecord::PairedRecord;
    static void Change(KeptPlanting& kept);
};

// Plants a trace in a layer.
class OpPlantTrace : public PairedRecord<OpPlantTrace, OpUnplantTrace, KeptPlanting> {
public:
    static void Do(Trace* trace, const LayerReference& layer) { File({nullptr, trace, layer}); }
    void DebugInfo() const override;

private:
    friend CopperRecord;
    using PairedRecord::PairedRecord;
    static void Change(KeptPlanting& kept);
};

// Unplants a trace from its own layer.
class OpUnplantTrace : public PairedRecord<OpUnplantTrace, OpPlantTrace, KeptPlanting> {
public:
    static void Do(Trace* trace);
    void DebugInfo() const override;

private:
    friend CopperRecord;
    using PairedRecord::PairedRecord;
    static void Change(KeptPlanting& kept);
};

struct KeptPegPosition {
    LayerPeg* peg;
    Peg position;

    bool Empty() const { return peg == nullptr; }
    std::vector<const void*> Objects() const { return {peg}; }
};

// Moves a peg to a position (the caller unplants before and plants after); keeps the old one.
class OpMovePeg : public CopperRecord<OpMovePeg, KeptPegPosition> {
public:
    static void Do(LayerPeg* peg, const Peg& position);
    void Undo() override;
    void DebugInfo() const override;

private:
    friend CopperRecord;
    using CopperRecord::CopperRecord;
};

// The shapes of a pin pad (its isolated and connected pad types and its surround), taken before a
// turn and put back after the turn back: turning back derives them anew, which can describe the
// same shape otherwise (a rectangle at -45 degrees turned by half a turn and back is written at
// -225), and the written design would change.
struct PadShapes {
    PinPeg* pad = nullptr;
    const PadType* isolated = nullptr;
    const PadType* connected = nullptr;
    int surroundKey = 0;

    // The shapes of the peg's pad; nothing (a null pad) for a peg that is no pin pad.
    static PadShapes Of(LayerPeg& peg);
    void Restore() const;
};

struct KeptPegTurn {
    LayerPeg* peg;
    Peg centre;
    double angleDegrees;
    // The peg's position before the turn, and its pad's shapes.
    Peg before;
    PadShapes shapes;

    bool Empty() const { return peg == nullptr; }
    std::vector<const void*> Objects() const { return {peg}; }
};

// Turns a peg (and its pin pad) about a centre (LayerPeg::Rotate). Turning back can land a dot
// off after rounding, so the undo turns back and then puts the peg on its position from before,
// and the pad's shapes from before back.
class OpRotateLayerPeg : public CopperRecord<OpRotateLayerPeg, KeptPegTurn> {
public:
    static void Do(LayerPeg* peg, const Peg& centre, double angleDegrees);
    void Undo() override;
    void DebugInfo() const override;

private:
    friend CopperRecord;
    using CopperRecord::CopperRecord;
};

// ---- Paths ----

struct KeptPath {
    NamedPath path;

    bool Empty() const { return path == nullptr; }
    bool Lost() const { return path == nullptr; }
    std::vector<const void*> Objects() const { return {path.Through()}; }
};

class OpUnplantPegWeb;

// Plants every peg and trace of a path (PegWeb::Plant).
class OpPlantPegWeb : public PairedRecord<OpPlantPegWeb, OpUnplantPegWeb, KeptPath> {
public:
    static void Do(PegWeb* path) { File({path}); }
    void DebugInfo() const override;

private:
    friend CopperRecord;
    using PairedRecord::PairedRecord;
    static void Change(KeptPath& kept);
};

// Unplants every peg and trace of a path (PegWeb::Unplant).
class OpUnplantPegWeb : public PairedRecord<OpUnplantPegWeb, OpPlantPegWeb, KeptPath> {
public:
    static void Do(PegWeb* path) { File({path}); }
    void DebugInfo() const override;

private:
    friend CopperRecord;
    using PairedRecord::PairedRecord;
    static void Change(KeptPath& kept);
};

struct KeptRoot {
    // The peg made the root, naming its web, and the root it replaces.
    LayerPeg* peg;
    LayerPeg* root;

    // Also when the peg is in no web or is its root already.
    bool Empty() const { return peg == nullptr || root == nullptr || peg == root; }
    std::vector<const void*> Objects() const { return {peg, root}; }
};

// Makes a peg the root of its web (PegWeb::SetPeg), which the written path starts from; keeps the
// root before. Nothing for a null peg, a peg in no web or the root itself. The undo makes the old
// root the root of the same web again, named through it; it refuses with "Pointer error" when the
// two pegs are no longer of one web.
class OpSetRoot : public CopperRecord<OpSetRoot, KeptRoot> {
public:
    static void Do(LayerPeg* peg);
    void Undo() override;
    void DebugInfo() const override;

private:
    friend CopperRecord;
    using CopperRecord::CopperRecord;
};

struct KeptPathOffset {
    NamedPath path;
    Peg offset;

    bool Empty() const { return path == nullptr; }
    std::vector<const void*> Objects() const { return {path.Through()}; }
};

// Moves every peg of a path by an offset (PegWeb::MoveBy).
class OpMoveWebBy : public CopperRecord<OpMoveWebBy, KeptPathOffset> {
public:
    static void Do(PegWeb* path, const Peg& offset);
    void Undo() override;
    void DebugInfo() const override;

private:
    friend CopperRecord;
    using CopperRecord::CopperRecord;
};

struct KeptPathTurn {
    NamedPath path;
    Peg centre;
    double angleDegrees;
    // Every peg of the path with its position before the turn, and the shapes of its pin pads.
    std::vector<std::pair<LayerPeg*, Peg>> before;
    std::vector<PadShapes> shapes;

    bool Empty() const { return path == nullptr; }
    std::vector<const void*> Objects() const;
};

// Turns every peg of a path about a centre (PegWeb::Rotate). The undo turns back and then puts
// every peg on its position from before, so rounding never moves copper, and gives its pin pads
// their shapes from before.
class OpRotatePegWeb : public CopperRecord<OpRotatePegWeb, KeptPathTurn> {
public:
    static void Do(PegWeb* path, const Peg& centre, double angleDegrees);
    void Undo() override;
    void DebugInfo() const override;

private:
    friend CopperRecord;
    using CopperRecord::CopperRecord;
};

struct KeptDesignPath {
    WatchedWeb path;
    Design* design;
    // The path's root when the record was made. A path discarded after the cut that split it off
    // is another web object once that cut is undone and redone; its root peg, which the undo gives
    // back, still names it.
    LayerPeg* root = nullptr;
    // Where the design listed the path among its paths before it was discarded.
    ListPlace place;

    // The path, or the web of the root peg once the path was deleted; null when neither is left.
    PegWeb* Path() const;
    bool Empty() const { return Path() == nullptr; }
    bool Lost() const { return Path() == nullptr; }
    std::vector<const void*> Objects() const { return {root}; }
};

class OpRestorePegWeb;

// Takes a path out of the design (Design::RemovePegWeb) and out of the changed webs, and owns the
// web object. Its pegs and traces are not the record's: they are in the model, or owned by the
// records that cut and discarded them (PegWeb::DismantleWeb).
class OpDiscardPegWeb : public PairedRecord<OpDiscardPegWeb, OpRestorePegWeb, KeptDesignPath> {
public:
    static void Do(PegWeb* path, Design& design);
    ~OpDiscardPegWeb() override;
    void DebugInfo() const override;

private:
    friend CopperRecord;
    using PairedRecord::PairedRecord;
    static void Change(KeptDesignPath& kept);
};

// Adds a path to the design (Design::AddPegWeb); as the undo of a discard, back in its place on
// the design's list and its layer's list, and among the selected paths when it was one.
class OpRestorePegWeb : public PairedRecord<OpRestorePegWeb, OpDiscardPegWeb, KeptDesignPath> {
public:
    static void Do(PegWeb* path, Design& design);
    void DebugInfo() const override;

private:
    friend CopperRecord;
    using PairedRecord::PairedRecord;
    static void Change(KeptDesignPath& kept);
};

struct KeptNewTracePaths {
    Trace* trace;
    Design* design;
    // A path to pass over that was deleted meanwhile is no end's path any more: passing over none
    // is the same.
    WatchedWeb passOver;
    // Set by the first change: per end, first then second, whether the change acted on the path of
    // that end peg, and whether that path was on its layer already before it was added (taking it
    // out again then leaves it there, out of the selection only). The inverse changes act on the
    // paths of the same ends, whichever pegs head them by then.
    bool chosen = false;
    std::array<bool, 2> acted{false, false};
    std::array<bool, 2> onlyUnlist{false, false};

    bool Empty() const { return trace == nullptr; }
    bool Lost() const { return false; }
    std::vector<const void*> Objects() const { return {trace}; }
};

class OpDiscardNewTracePegWeb;

// Adds to the design the path that each end peg of a trace heads (first end, then second),
// passing over `passOver` (may be null).
class OpRestoreNewTracePegWeb
    : public PairedRecord<OpRestoreNewTracePegWeb, OpDiscardNewTracePegWeb, KeptNewTracePaths> {
public:
    static void Do(Trace* trace, Design& design, PegWeb* passOver) {
        File({trace, &design, passOver});
    }
    void DebugInfo() const override;

private:
    friend CopperRecord;
    using PairedRecord::PairedRecord;
    static void Change(KeptNewTracePaths& kept);
};

// Takes out of the design the paths OpRestoreNewTracePegWeb adds.
class OpDiscardNewTracePegWeb
    : public PairedRecord<OpDiscardNewTracePegWeb, OpRestoreNewTracePegWeb, KeptNewTracePaths> {
public:
    static void Do(Trace* trace, Design& design, PegWeb* passOver) {
        File({trace, &design, passOver});
    }
    void DebugInfo() const override;

private:
    friend CopperRecord;
    using PairedRecord::PairedRecord;
    static void Change(KeptNewTracePaths& kept);
};

// ---- Ties ----

struct KeptTie {
    Supporter* tie;
    // Once detached: the tie that followed it in its base's supports list, before which the
    // attach undoing the detach puts it back.
    Supporter* next = nullptr;
    bool detached = false;

    bool Empty() const { return tie == nullptr; }
    bool Lost() const { return false; }
    std::vector<const void*> Objects() const { return {tie}; }
};

class OpDetachSupport;

// Attaches a tie (Supporter::Attach), or puts a detached one back in its place. Nothing for null.
class OpAttachSupport : public PairedRecord<OpAttachSupport, OpDetachSupport, KeptTie> {
public:
    static void Do(Supporter* tie) { File({tie}); }
    void DebugInfo() const override;

private:
    friend CopperRecord;
    using PairedRecord::PairedRecord;
    static void Change(KeptTie& kept);
};

// Detaches a tie (Supporter::Detach) and owns it. Nothing for null.
class OpDetachSupport : public PairedRecord<OpDetachSupport, OpAttachSupport, KeptTie> {
public:
    static void Do(Supporter* tie) { File({tie}); }
    ~OpDetachSupport() override;
    void DebugInfo() const override;

private:
    friend CopperRecord;
    using PairedRecord::PairedRecord;
    static void Change(KeptTie& kept);
};

struct KeptTieBase {
    Supporter* tie;
    LayerPeg* base;
    // The tie that followed it in that base's supports list: the undo puts it back before it.
    Supporter* next;

    bool Empty() const { return tie == nullptr || base == nullptr; }
    std::vector<const void*> Objects() const { return {tie, base}; }
};

// Moves an attached tie to the front of another base peg's list (Supporter::TransferSupport);
// keeps the old base and the tie's place in its list, where the undo puts it back. Nothing when
// either is null.
class OpTransferSupport : public CopperRecord<OpTransferSupport, KeptTieBase> {
public:
    static void Do(Supporter* tie, LayerPeg* newBase);
    void Undo() override;
    void DebugInfo() const override;

private:
    friend CopperRecord;
    using CopperRecord::CopperRecord;
    // The move, putting the tie before `next` in the new base's list.
    static void DoBefore(Supporter* tie, LayerPeg* newBase, Supporter* next);
};

struct KeptTieCorner {
    Supporter* tie;
    int32_t corner;

    bool Empty() const { return tie == nullptr; }
    std::vector<const void*> Objects() const { return {tie}; }
};

// Sets a tie's corner (0..7); keeps the old one. Nothing for a null tie.
class OpSetCorner : public CopperRecord<OpSetCorner, KeptTieCorner> {
public:
    static void Do(Supporter* tie, int32_t corner);
    void Undo() override;
    void DebugInfo() const override;

private:
    friend CopperRecord;
    using CopperRecord::CopperRecord;
};

// ---- Pegs made during an action ----

struct KeptNewPeg {
    LayerPeg* peg;
    // The path the peg headed when its making was undone; watched.
    WatchedWeb headed;

    bool Empty() const { return peg == nullptr; }
    std::vector<const void*> Objects() const { return {peg}; }
};

// Makes a new default peg on the heap, then files the record. Undoing files OpDeleteLayerPeg,
// which changes nothing but owns the peg until it is flushed; redoing files OpMaintainLayerPeg,
// which lets it go again. Owns nothing itself.
class OpNewLayerPeg : public CopperRecord<OpNewLayerPeg, KeptNewPeg> {
public:
    static constexpr bool kOwnsNothing = true;

    static LayerPeg* Do();
    void Undo() override;
    void DebugInfo() const override;

private:
    friend CopperRecord;
    using CopperRecord::CopperRecord;
};

// Owns a peg whose making was undone (and a freehand path out of the design that it alone heads).
class OpDeleteLayerPeg : public CopperRecord<OpDeleteLayerPeg, KeptNewPeg> {
public:
    static void Do(LayerPeg* peg);
    ~OpDeleteLayerPeg() override;
    void Undo() override;
    void DebugInfo() const override;

private:
    friend CopperRecord;
    using CopperRecord::CopperRecord;
};

// Lets a peg go again: the redo of its making.
class OpMaintainLayerPeg : public CopperRecord<OpMaintainLayerPeg, KeptNewPeg> {
public:
    static void Do(LayerPeg* peg);
    void Undo() override;
    void DebugInfo() const override;

private:
    friend CopperRecord;
    using CopperRecord::CopperRecord;
};

// ---- Nets ----

struct KeptNetGroup {
    Signal* net;
    // The group's start peg (SuperWeb::ThePeg): the records act on the group it belongs to then.
    LayerPeg* start;

    // Also when the peg belongs to no group (any more).
    bool Empty() const;
    bool Lost() const { return false; }
    std::vector<const void*> Objects() const { return {start}; }
};

class OpExtractWeb;

// Gives a net a connected copper group (Signal::InsertWeb). Keeps the group's start peg, so that
// the undo acts on the group that peg belongs to then. Nothing when either is null.
class OpInsertWeb : public PairedRecord<OpInsertWeb, OpExtractWeb, KeptNetGroup> {
public:
    static void Do(Signal* net, SuperWeb* group);
    void DebugInfo() const override;

private:
    friend CopperRecord;
    using PairedRecord::PairedRecord;
    static void Change(KeptNetGroup& kept);
};

// Takes a connected copper group off its net (Signal::ExtractWeb); as OpInsertWeb.
class OpExtractWeb : public PairedRecord<OpExtractWeb, OpInsertWeb, KeptNetGroup> {
public:
    static void Do(Signal* net, SuperWeb* group);
    void DebugInfo() const override;

private:
    friend CopperRecord;
    using PairedRecord::PairedRecord;
    static void Change(KeptNetGroup& kept);
};
