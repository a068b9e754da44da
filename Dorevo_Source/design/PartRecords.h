// The edit records of parts, pins and their pads: undoable changes filed in the undo log, in the
// shape of the copper records (CopperRecords.h).
#pragma once

#include "design/CopperRecords.h"
#include "parts/PartPtr.h"

#include <vector>

class CTavrinView;
class PadType;
class Part;
class PinPeg;

// ---- Pin pads ----

// The shapes, key and changed flag of a pin pad.
struct KeptPinPeg {
    PinPeg* pad;
    const PadType* isolated;
    const PadType* connected;
    const PadType* plane;
    int surroundKey;
    bool changed;

    bool Empty() const { return pad == nullptr; }
    std::vector<const void*> Objects() const { return {pad}; }
};

// Changes a pin pad's shapes and surround key. Filed after the change, keeping the values it
// replaced; undoing puts those back exactly, null shapes included, and keeps the values it
// replaced in turn for redo.
class OpChangePinPeg : public CopperRecord<OpChangePinPeg, KeptPinPeg> {
public:
    // With a plane pad type: the plane type and the key are set, and the isolated and connected
    // types when given (null leaves one unchanged). Without one: the isolated and connected types
    // are set as given, null included, and the plane type and key are left alone. Files nothing
    // and leaves the changed flag alone when nothing differs; else the pad's changed flag becomes
    // `changed`. Nothing for a null pad.
    static void Do(PinPeg* pad, const PadType* isolated, const PadType* connected,
                   const PadType* plane, int surroundKey, bool changed);
    void Undo() override;
    void DebugInfo() const override;

private:
    friend CopperRecord;
    using CopperRecord::CopperRecord;

    // The pad's values now.
    static KeptPinPeg Read(PinPeg* pad);
};

// The pad a record takes out of its pin's stack or puts back.
struct KeptPinPad {
    PinPeg* pad;

    bool Empty() const { return pad == nullptr; }
    bool Lost() const { return false; }
    std::vector<const void*> Objects() const { return {pad}; }
};

class OpRestorePinPeg;

// Takes a pin pad out of its layer and its pin's stack (PinPeg::ExtractAll) and owns it until
// undone: flushed, it detaches the pad from its pin and frees the pad with the web it heads.
class OpDiscardPinPeg : public PairedRecord<OpDiscardPinPeg, OpRestorePinPeg, KeptPinPad> {
public:
    static void Do(PinPeg* pad) { File({pad}); }
    ~OpDiscardPinPeg() override;
    void DebugInfo() const override;

private:
    friend CopperRecord;
    using PairedRecord::PairedRecord;
    static void Change(KeptPinPad& kept);
};

// Puts a pin pad into its pin's stack at its layer and installs it (PinPeg::RestoreAll); the pad
// has its pin as owner already.
class OpRestorePinPeg : public PairedRecord<OpRestorePinPeg, OpDiscardPinPeg, KeptPinPad> {
public:
    static void Do(PinPeg* pad) { File({pad}); }
    void DebugInfo() const override;

private:
    friend CopperRecord;
    using PairedRecord::PairedRecord;
    static void Change(KeptPinPad& kept);
};

// ---- Part labels in the design's name layer ----

// A part whose label is indexed in a design's name layer. The part is held through a handle: once
// it is destroyed the record's undo does nothing.
struct KeptNamePlanting {
    PartPtr part;
    Design* design;

    bool Empty() const { return part.Ptr() == nullptr || design == nullptr; }
    std::vector<const void*> Objects() const { return {}; }
};

class OpPlantName;

// Takes the part's labels out of the design's name layer (NameLayer::Unplant). Nothing for null.
class OpUnplantName : public CopperRecord<OpUnplantName, KeptNamePlanting> {
public:
    static void Do(Part* part, Design& design);
    void Undo() override;
    void DebugInfo() const override;

private:
    friend CopperRecord;
    using CopperRecord::CopperRecord;
};

// Enters the part's labels into the design's name layer (NameLayer::Plant). Nothing for null.
class OpPlantName : public CopperRecord<OpPlantName, KeptNamePlanting> {
public:
    static void Do(Part* part, Design& design);
    void Undo() override;
    void DebugInfo() const override;

private:
    friend CopperRecord;
    using CopperRecord::CopperRecord;
};

// A move of a part's name or value label.
struct KeptLabelMove {
    Peg offset;
    PartPtr part;
    CTavrinView* view;
    bool value;

    bool Empty() const { return part.Ptr() == nullptr; }
    std::vector<const void*> Objects() const { return {}; }
};

// Moves the part's name label (value false) or value label (true) by an offset; undone by the
// opposite move. The part is held through a handle: once it is destroyed the undo does nothing.
// The caller takes the part off the name layer first (OpUnplantName). Nothing for null.
class OpMoveNameBy : public CopperRecord<OpMoveNameBy, KeptLabelMove> {
public:
    static void Do(Part* part, const Peg& offset, bool value, CTavrinView& view);
    void Undo() override;
    void DebugInfo() const override;

private:
    friend CopperRecord;
    using CopperRecord::CopperRecord;
};
