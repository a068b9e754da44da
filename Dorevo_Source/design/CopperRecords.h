// The edit records of the copper model: undoable changes to pegs, traces, webs and ties.
#pragma once

#include "design/DoOp.h"

class Design;
class LayerPeg;
class LayerReference;
class Trace;

// Each static Do files its record in the undo log and then makes its change. Only the records the
// pegs and traces file are declared so far; the undo-log issue (issue 11) builds them, and until
// then Do refuses with std::logic_error.

// Cuts a trace (Trace::Cut) and owns it until undone; its undo rejoins it.
class OpCutTrace : public DoOp {
public:
    static OpCutTrace* Do(Trace* trace);
};

// Unplants a peg from its layer, takes its web out of the design, and owns the peg.
class OpDiscardPeg : public DoOp {
public:
    static void Do(LayerPeg* peg, const LayerReference& layer, Design& design);
};

// Unplants a peg and its traces from the peg's layer.
class OpUnplantPeg : public DoOp {
public:
    static void Do(LayerPeg* peg);
};

// Extracts a two-trace bend (LayerPeg::Extract) keeping `keep` (the second trace when null), and
// owns the peg and the trace that went.
class OpExtractPeg : public DoOp {
public:
    static void Do(LayerPeg* peg, Design& design, Trace* keep);
};

// Plants a trace in a layer.
class OpPlantTrace : public DoOp {
public:
    static void Do(Trace* trace, const LayerReference& layer);
};
