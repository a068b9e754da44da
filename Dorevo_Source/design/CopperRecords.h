// The edit records of the copper model: undoable changes to pegs, traces, webs, ties and nets.
#pragma once

#include "design/DoOp.h"
#include "geometry/LayerReference.h"
#include "geometry/Peg.h"

#include <cstdint>
#include <utility>
#include <vector>

class Design;
class LayerPeg;
class PegWeb;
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
// The webs a record points at are registered with the web (PegWeb::Acquire), so the pointer turns
// null when the web is deleted meanwhile (merged away by a join, say). Where the record needs the
// web, its Undo then refuses with TvError "Pointer error" rather than touch freed memory.

// ---- Traces ----

// Cuts a trace out of its web (Trace::Cut) and owns it until undone; its undo rejoins it to the
// web of its first end peg, which the record watches, and puts it back in the very slots of its
// end pegs that it stood in (rejoining alone would take the first free ones, so undoing several
// cuts at one peg would reverse their order, and with it the walks and the written path).
class OpCutTrace : public DoOp {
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
    OpCutTrace(Trace* trace, const LayerReference& layer, PegWeb* path);

    Trace* trace_;
    LayerReference layer_;
    PegWeb* path_;
    // The trace's slots (0..2) in its end pegs before the cut.
    int slot1_;
    int slot2_;
    bool owns_ = false;
};

// Puts a cut trace back (Trace::Rejoin), keeping `path` (may be null) when it is an end's web.
class OpRejoin : public DoOp {
public:
    static void Do(Trace* trace, const LayerReference& layer, PegWeb* path);
    void Undo() override;
    void DebugInfo() const override;

private:
    explicit OpRejoin(Trace* trace);

    Trace* trace_;
};

// Joins two pegs with a new trace (LayerPeg::JoinPeg): b joins a when a is in no web and b is,
// else a joins b. Joins first and files the record only when the join made a trace.
class OpJoinPegs : public DoOp {
public:
    // The new trace; null when the join was refused (a full peg, pegs of one web, different nets,
    // a null peg), and then nothing is filed.
    static Trace* Do(LayerPeg* a, LayerPeg* b);
    void Undo() override;
    void DebugInfo() const override;

private:
    OpJoinPegs(LayerPeg* a, LayerPeg* b);

    LayerPeg* a_;
    LayerPeg* b_;
};

// Sets a trace's width, then its spacing.
class OpChangeOneTrace : public DoOp {
public:
    static void Do(Trace* trace, int32_t width, int32_t spacing);
    void Undo() override;
    void DebugInfo() const override;

private:
    OpChangeOneTrace(Trace* trace, int32_t oldWidth, int32_t oldSpacing);

    Trace* trace_;
    int32_t oldWidth_;
    int32_t oldSpacing_;
};

// ---- Bends ----

// Takes a bend of exactly two traces out of its path (LayerPeg::Extract): `keep` stays (with no
// `keep`, the peg's second trace), the other trace goes; the record owns the peg and the trace
// that went. Deselects the peg. Throws TvError "Pointer error", filing nothing, for a peg that is
// not a bend of two traces or a `keep` that is not one of them.
class OpExtractPeg : public DoOp {
public:
    static void Do(LayerPeg* peg, Design& design, Trace* keep);
    ~OpExtractPeg() override;
    void Undo() override;
    void DebugInfo() const override;

private:
    OpExtractPeg(LayerPeg* peg, Design& design, Trace* goes, Trace* stays);

    LayerPeg* peg_;
    Design* design_;
    Trace* goes_;
    Trace* stays_;
    bool owns_ = false;
};

// Splits a trace at a peg of no trace (Trace::InsertPeg with the spare trace, which may be null),
// then puts the peg back in the selection when it is marked selected.
class OpInsertPeg : public DoOp {
public:
    static void Do(LayerPeg* peg, Design& design, Trace* trace, Trace* spare);
    void Undo() override;
    void DebugInfo() const override;

private:
    OpInsertPeg(LayerPeg* peg, Design& design, Trace* trace);

    LayerPeg* peg_;
    Design* design_;
    Trace* trace_;
};

// ---- Pegs in their layer and design ----

// Unplants a peg from `layer`, takes the path it heads out of the design and out of the
// selection, and owns the peg (and that path, when it is a freehand path no one else frees).
class OpDiscardPeg : public DoOp {
public:
    static void Do(LayerPeg* peg, const LayerReference& layer, Design& design);
    ~OpDiscardPeg() override;
    void Undo() override;
    void DebugInfo() const override;

private:
    OpDiscardPeg(LayerPeg* peg, const LayerReference& layer, Design& design, PegWeb* headed);

    LayerPeg* peg_;
    LayerReference layer_;
    Design* design_;
    // The path the peg headed when it was discarded; watched.
    PegWeb* headed_;
    bool headedAtDo_;
    bool owns_ = false;
};

// Brings a peg back: the path it heads into the design, the peg into the selection when marked
// selected, and the peg into `layer`.
class OpRestorePeg : public DoOp {
public:
    static void Do(LayerPeg* peg, const LayerReference& layer, Design& design);
    void Undo() override;
    void DebugInfo() const override;

private:
    OpRestorePeg(LayerPeg* peg, const LayerReference& layer, Design& design);

    LayerPeg* peg_;
    LayerReference layer_;
    Design* design_;
};

// Plants a peg, then each of its traces, in a layer.
class OpPlantPeg : public DoOp {
public:
    static void Do(LayerPeg* peg, const LayerReference& layer);
    void Undo() override;
    void DebugInfo() const override;

private:
    explicit OpPlantPeg(LayerPeg* peg);

    LayerPeg* peg_;
};

// Unplants a peg, then each of its traces, from the peg's own layer.
class OpUnplantPeg : public DoOp {
public:
    static void Do(LayerPeg* peg);
    void Undo() override;
    void DebugInfo() const override;

private:
    OpUnplantPeg(LayerPeg* peg, const LayerReference& layer);

    LayerPeg* peg_;
    LayerReference layer_;
};

// Plants a trace in a layer.
class OpPlantTrace : public DoOp {
public:
    static void Do(Trace* trace, const LayerReference& layer);
    void Undo() override;
    void DebugInfo() const override;

private:
    explicit OpPlantTrace(Trace* trace);

    Trace* trace_;
};

// Unplants a trace from its own layer.
class OpUnplantTrace : public DoOp {
public:
    static void Do(Trace* trace);
    void Undo() override;
    void DebugInfo() const override;

private:
    OpUnplantTrace(Trace* trace, const LayerReference& layer);

    Trace* trace_;
    LayerReference layer_;
};

// Moves a peg to a position (the caller unplants before and plants after).
class OpMovePeg : public DoOp {
public:
    static void Do(LayerPeg* peg, const Peg& position);
    void Undo() override;
    void DebugInfo() const override;

private:
    OpMovePeg(const Peg& oldPosition, LayerPeg* peg);

    Peg oldPosition_;
    LayerPeg* peg_;
};

// Turns a peg (and its pin pad) about a centre (LayerPeg::Rotate). Turning back can land a dot
// off after rounding, so the undo turns back and then puts the peg on its position from before.
class OpRotateLayerPeg : public DoOp {
public:
    static void Do(LayerPeg* peg, const Peg& centre, double angleDegrees);
    void Undo() override;
    void DebugInfo() const override;

private:
    OpRotateLayerPeg(LayerPeg* peg, const Peg& centre, double angleDegrees);

    LayerPeg* peg_;
    Peg centre_;
    double angleDegrees_;
    Peg before_;
};

// ---- Paths ----

// Plants every peg and trace of a path (PegWeb::Plant).
class OpPlantPegWeb : public DoOp {
public:
    static void Do(PegWeb* path);
    ~OpPlantPegWeb() override;
    void Undo() override;
    void DebugInfo() const override;

private:
    explicit OpPlantPegWeb(PegWeb* path);

    PegWeb* path_;
};

// Unplants every peg and trace of a path (PegWeb::Unplant).
class OpUnplantPegWeb : public DoOp {
public:
    static void Do(PegWeb* path);
    ~OpUnplantPegWeb() override;
    void Undo() override;
    void DebugInfo() const override;

private:
    explicit OpUnplantPegWeb(PegWeb* path);

    PegWeb* path_;
};

// Moves every peg of a path by an offset (PegWeb::MoveBy).
class OpMoveWebBy : public DoOp {
public:
    static void Do(PegWeb* path, const Peg& offset);
    ~OpMoveWebBy() override;
    void Undo() override;
    void DebugInfo() const override;

private:
    OpMoveWebBy(PegWeb* path, const Peg& offset);

    PegWeb* path_;
    Peg offset_;
};

// Turns every peg of a path about a centre (PegWeb::Rotate). The undo turns back and then puts
// every peg on its position from before, so rounding never moves copper.
class OpRotatePegWeb : public DoOp {
public:
    static void Do(PegWeb* path, const Peg& centre, double angleDegrees);
    ~OpRotatePegWeb() override;
    void Undo() override;
    void DebugInfo() const override;

private:
    OpRotatePegWeb(PegWeb* path, const Peg& centre, double angleDegrees,
                   std::vector<std::pair<LayerPeg*, Peg>> before);

    PegWeb* path_;
    Peg centre_;
    double angleDegrees_;
    std::vector<std::pair<LayerPeg*, Peg>> before_;
};

// Takes a path out of the design (Design::RemovePegWeb) and out of the changed webs, and owns the
// web object. Its pegs and traces are not the record's: they are in the model, or owned by the
// records that cut and discarded them (PegWeb::DismantleWeb).
class OpDiscardPegWeb : public DoOp {
public:
    static void Do(PegWeb* path, Design& design);
    ~OpDiscardPegWeb() override;
    void Undo() override;
    void DebugInfo() const override;

private:
    OpDiscardPegWeb(PegWeb* path, Design& design);

    PegWeb* path_;
    Design* design_;
    bool owns_ = false;
};

// Adds a path to the design (Design::AddPegWeb).
class OpRestorePegWeb : public DoOp {
public:
    static void Do(PegWeb* path, Design& design);
    ~OpRestorePegWeb() override;
    void Undo() override;
    void DebugInfo() const override;

private:
    OpRestorePegWeb(PegWeb* path, Design& design);

    PegWeb* path_;
    Design* design_;
};

// Adds to the design the path that each end peg of a trace heads (first end, then second),
// passing over `passOver` (may be null).
class OpRestoreNewTracePegWeb : public DoOp {
public:
    static void Do(Trace* trace, Design& design, PegWeb* passOver);
    ~OpRestoreNewTracePegWeb() override;
    void Undo() override;
    void DebugInfo() const override;

private:
    OpRestoreNewTracePegWeb(PegWeb* passOver, Design& design, Trace* trace);

    PegWeb* passOver_;
    Design* design_;
    Trace* trace_;
};

// Takes out of the design the paths OpRestoreNewTracePegWeb adds.
class OpDiscardNewTracePegWeb : public DoOp {
public:
    static void Do(Trace* trace, Design& design, PegWeb* passOver);
    ~OpDiscardNewTracePegWeb() override;
    void Undo() override;
    void DebugInfo() const override;

private:
    OpDiscardNewTracePegWeb(PegWeb* passOver, Design& design, Trace* trace);

    PegWeb* passOver_;
    Design* design_;
    Trace* trace_;
};

// ---- Ties ----

// Attaches a tie (Supporter::Attach). Nothing for null.
class OpAttachSupport : public DoOp {
public:
    static void Do(Supporter* tie);
    void Undo() override;
    void DebugInfo() const override;

private:
    explicit OpAttachSupport(Supporter* tie);

    Supporter* tie_;
};

// Detaches a tie (Supporter::Detach) and owns it. Nothing for null.
class OpDetachSupport : public DoOp {
public:
    static void Do(Supporter* tie);
    ~OpDetachSupport() override;
    void Undo() override;
    void DebugInfo() const override;

private:
    explicit OpDetachSupport(Supporter* tie);

    Supporter* tie_;
    bool owns_ = false;
};

// Moves an attached tie to another base peg (Supporter::TransferSupport). Nothing when either is
// null.
class OpTransferSupport : public DoOp {
public:
    static void Do(Supporter* tie, LayerPeg* newBase);
    void Undo() override;
    void DebugInfo() const override;

private:
    OpTransferSupport(Supporter* tie, LayerPeg* oldBase);

    Supporter* tie_;
    LayerPeg* oldBase_;
};

// Sets a tie's corner (0..7). Nothing for a null tie.
class OpSetCorner : public DoOp {
public:
    static void Do(Supporter* tie, int32_t corner);
    void Undo() override;
    void DebugInfo() const override;

private:
    OpSetCorner(Supporter* tie, int32_t oldCorner);

    Supporter* tie_;
    int32_t oldCorner_;
};

// ---- Pegs made during an action ----

// Makes a new default peg on the heap, then files the record. Undoing files OpDeleteLayerPeg,
// which changes nothing but owns the peg until it is flushed; redoing files OpMaintainLayerPeg,
// which lets it go again.
class OpNewLayerPeg : public DoOp {
public:
    static LayerPeg* Do();
    void Undo() override;
    void DebugInfo() const override;

private:
    explicit OpNewLayerPeg(LayerPeg* peg);

    LayerPeg* peg_;
};

// Owns a peg whose making was undone (and a freehand path out of the design that it alone heads).
class OpDeleteLayerPeg : public DoOp {
public:
    static void Do(LayerPeg* peg);
    ~OpDeleteLayerPeg() override;
    void Undo() override;
    void DebugInfo() const override;

private:
    OpDeleteLayerPeg(LayerPeg* peg, PegWeb* headed);

    LayerPeg* peg_;
    // The path the peg headed; watched.
    PegWeb* headed_;
    bool owns_ = false;
};

// Lets a peg go again: the redo of its making.
class OpMaintainLayerPeg : public DoOp {
public:
    static void Do(LayerPeg* peg);
    void Undo() override;
    void DebugInfo() const override;

private:
    explicit OpMaintainLayerPeg(LayerPeg* peg);

    LayerPeg* peg_;
};

// ---- Nets ----

// Gives a net a connected copper group (Signal::InsertWeb). Keeps the group's start peg, so that
// the undo acts on the group that peg belongs to then. Nothing when either is null.
class OpInsertWeb : public DoOp {
public:
    static void Do(Signal* net, SuperWeb* group);
    void Undo() override;
    void DebugInfo() const override;

private:
    OpInsertWeb(Signal* net, LayerPeg* start);

    Signal* net_;
    LayerPeg* start_;
};

// Takes a connected copper group off its net (Signal::ExtractWeb); as OpInsertWeb.
class OpExtractWeb : public DoOp {
public:
    static void Do(Signal* net, SuperWeb* group);
    void Undo() override;
    void DebugInfo() const override;

private:
    OpExtractWeb(Signal* net, LayerPeg* start);

    Signal* net_;
    LayerPeg* start_;
};
