// The edit records of parts, pins and their pads: undoable changes filed in the undo log, in the
// shape every record follows (RecordShape.h).
#pragma once

#include "design/RecordShape.h"
#include "geometry/Peg.h"
#include "parts/NameData.h"
#include "parts/PartPtr.h"
#include "parts/PinPeg.h"

#include <cstddef>
#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CTavrinView;
class Design;
class LayerPeg;
class PadType;
class Part;
class PegWeb;
class Pin;
class PinPeg;
class Signal;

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

struct KeptLabel {
    PartPtr part;
    // The label the change replaces, which the undo sets again.
    NameData label;
    bool value;

    bool Empty() const { return part.Ptr() == nullptr; }
    std::vector<const void*> Objects() const { return {}; }
};

// Sets the part's name label (value false) or value label (true) to the one given, keeping the
// one it replaces: its own inverse, exact both ways. The caller takes the part off the name layer
// first (OpUnplantName). Held through a handle: once the part is destroyed the undo does nothing.
class OpSetLabel : public CopperRecord<OpSetLabel, KeptLabel> {
public:
    static void Do(Part* part, const NameData& label, bool value);
    void Undo() override;
    void DebugInfo() const override;

private:
    friend CopperRecord;
    using CopperRecord::CopperRecord;
};

struct KeptPartText {
    PartPtr part;
    // The text the change replaces, which the undo sets again.
    std::string text;
    bool value;

    bool Empty() const { return part.Ptr() == nullptr; }
    std::vector<const void*> Objects() const { return {}; }
};

// Sets the part's name (value false) or value (true) to the text given, keeping the one it
// replaces: its own inverse, exact both ways. A name changed this way is found by the design's
// name lookups from then on. The caller takes the part off the name layer first (OpUnplantName
// or OpUnplantPart): the label's box follows its text. Held through a handle: once the part is
// destroyed the undo does nothing. Nothing for null.
class OpSetPartText : public CopperRecord<OpSetPartText, KeptPartText> {
public:
    static void Do(Part* part, const std::string& text, bool value);
    void Undo() override;
    void DebugInfo() const override;

private:
    friend CopperRecord;
    using CopperRecord::CopperRecord;
};

// ---- Parts on their layers and in the design ----

// A part and the design whose layers it is planted in. The part is kept as a plain pointer: in
// builds with assertions Part::Destroy checks that no live record still names it.
struct KeptPartPlanting {
    Part* part;
    Design* design;

    bool Empty() const { return part == nullptr || design == nullptr; }
    bool Lost() const { return false; }
    std::vector<const void*> Objects() const { return {part}; }
};

class OpUnplantPart;
class OpUnplantNameAndOrigin;

// Plants the part's copper (Part::Plant), then its labels and its origin mark in the design.
class OpPlantPart : public PairedRecord<OpPlantPart, OpUnplantPart, KeptPartPlanting> {
public:
    static void Do(Part* part, Design& design) { File({part, &design}); }
    void DebugInfo() const override;

private:
    friend CopperRecord;
    using PairedRecord::PairedRecord;
    static void Change(KeptPartPlanting& kept);
};

// Unplants the part's copper, then its labels and its origin mark.
class OpUnplantPart : public PairedRecord<OpUnplantPart, OpPlantPart, KeptPartPlanting> {
public:
    static void Do(Part* part, Design& design) { File({part, &design}); }
    void DebugInfo() const override;

private:
    friend CopperRecord;
    using PairedRecord::PairedRecord;
    static void Change(KeptPartPlanting& kept);
};

// Plants the part's labels and its origin mark only.
class OpPlantNameAndOrigin
    : public PairedRecord<OpPlantNameAndOrigin, OpUnplantNameAndOrigin, KeptPartPlanting> {
public:
    static void Do(Part* part, Design& design) { File({part, &design}); }
    void DebugInfo() const override;

private:
    friend CopperRecord;
    using PairedRecord::PairedRecord;
    static void Change(KeptPartPlanting& kept);
};

class OpUnplantNameAndOrigin
    : public PairedRecord<OpUnplantNameAndOrigin, OpPlantNameAndOrigin, KeptPartPlanting> {
public:
    static void Do(Part* part, Design& design) { File({part, &design}); }
    void DebugInfo() const override;

private:
    friend CopperRecord;
    using PairedRecord::PairedRecord;
    static void Change(KeptPartPlanting& kept);
};

// What installing a part changes besides putting it in its layers, taken before a record's change
// and given back after its inverse, whatever installing again would make of it: the plane state
// of every pad of the part and its sub-parts (PinPeg::PlaneState), which installing re-derives
// (Part::CheckPlanes) from the layers and nets as they are, so that a pad changed by hand (a
// thermal chosen in a pad change) would come back re-derived; and the place of each of its webs
// (its pads' webs, its own webs) on its layer's list, where installing appends it. Pads are taken
// in the order of a walk over the pins' stacks; webs are named through a peg of theirs.
class InstallState {
public:
    static InstallState Of(const Part& part);
    // Gives the part's pads the planes taken (nothing when the part's pads are not those taken:
    // another count), and moves each web back to its place on its layer's list.
    void Restore(const Part& part) const;

private:
    std::vector<PinPeg::PlaneState> pads_;
    // A peg of each web listed on a layer and the web's key on the list (Layer::WebKey).
    std::vector<std::pair<LayerPeg*, std::size_t>> webs_;
};

struct KeptPart {
    Part* part;
    // Before the change, which the undo gives back.
    InstallState installed;

    bool Empty() const { return part == nullptr; }
    bool Lost() const { return false; }
    std::vector<const void*> Objects() const { return {part}; }
};

class OpExtractPart;

// Puts the part's pins and webs into their layers (Part::Install), which re-derives its pads'
// planes; the undo gives them back as they were (InstallState).
class OpInstallPart : public PairedRecord<OpInstallPart, OpExtractPart, KeptPart> {
public:
    static void Do(Part* part);
    void Undo() override;
    void DebugInfo() const override;

private:
    friend CopperRecord;
    using PairedRecord::PairedRecord;
    static void Change(KeptPart& kept);
};

// Takes the part's pins and webs out of their layers (Part::Extract); the undo installs it again,
// its pads' planes and its webs' places on their layers as they were (InstallState).
class OpExtractPart : public PairedRecord<OpExtractPart, OpInstallPart, KeptPart> {
public:
    static void Do(Part* part);
    void Undo() override;
    void DebugInfo() const override;

private:
    friend CopperRecord;
    using PairedRecord::PairedRecord;
    static void Change(KeptPart& kept);
};

// ---- Moving, turning and flipping parts ----

struct KeptPartMove {
    Peg offset;
    Part* part;

    bool Empty() const { return part == nullptr; }
    std::vector<const void*> Objects() const { return {part}; }
};

// Moves a part by an offset (Part::MoveBy); undone by the opposite move.
class OpMovePartBy : public CopperRecord<OpMovePartBy, KeptPartMove> {
public:
    static void Do(Part* part, const Peg& offset);
    void Undo() override;
    void DebugInfo() const override;

private:
    friend CopperRecord;
    using CopperRecord::CopperRecord;
};

// Where a part and everything on it stands: for the part and each sub-part its origin, rotation
// and labels, and for every peg its position and, for a pin pad, its shapes and surround key.
// Turning back by the opposite angle rounds to other dots; putting this back does not.
class PartPose {
public:
    static PartPose Of(Part& part);
    void Restore() const;
    void AddObjects(std::vector<const void*>& objects) const;

private:
    struct PartPlace {
        Part* part;
        Peg origin;
        double rotation;
        NameData name;
        NameData value;
    };
    struct PegPlace {
        LayerPeg* peg;
        Peg at;
        const PadType* isolated;
        const PadType* connected;
        int surroundKey;
    };
    void Take(Part& part);

    std::vector<PartPlace> parts_;
    std::vector<PegPlace> pegs_;
};

struct KeptPartTurn {
    Part* part;
    Peg centre;
    double angleDegrees;
    // Before the turn.
    PartPose pose;
    // Filed by an undo: undoing it (the redo) turns the part again.
    bool redo = false;

    bool Empty() const { return part == nullptr; }
    std::vector<const void*> Objects() const;
};

// Turns a part about a centre (Part::Rotate): origin, labels and every peg. The undo puts back the
// exact state from before the turn and files the turn again for redo, which from that state gives
// the exact turned state once more.
class OpRotatePart : public CopperRecord<OpRotatePart, KeptPartTurn> {
public:
    static void Do(Part* part, const Peg& centre, double angleDegrees);
    void Undo() override;
    void DebugInfo() const override;

private:
    friend CopperRecord;
    using CopperRecord::CopperRecord;
};

struct KeptLabelTurn {
    Part* part;
    double angleDegrees;
    CTavrinView* view;
    bool value;
    // The label before the turn.
    NameData label;
    // Filed by an undo: undoing it (the redo) turns the label again.
    bool redo = false;

    bool Empty() const { return part == nullptr; }
    std::vector<const void*> Objects() const { return {part}; }
};

// Turns the part's name label (Part::RotateName) or value label (OpRotateValue); the undo puts the
// label's exact placement from before the turn back, and files the turn again for redo.
class OpRotateName : public CopperRecord<OpRotateName, KeptLabelTurn> {
public:
    static void Do(Part* part, double angleDegrees, CTavrinView& view);
    void Undo() override;
    void DebugInfo() const override;

private:
    friend CopperRecord;
    using CopperRecord::CopperRecord;
};

class OpRotateValue : public CopperRecord<OpRotateValue, KeptLabelTurn> {
public:
    static void Do(Part* part, double angleDegrees, CTavrinView& view);
    void Undo() override;
    void DebugInfo() const override;

private:
    friend CopperRecord;
    using CopperRecord::CopperRecord;
};

struct KeptPartFlip {
    Part* part;
    Peg centre;
    // Before the flip, which the undo gives back.
    InstallState installed;

    bool Empty() const { return part == nullptr; }
    std::vector<const void*> Objects() const { return {part}; }
};

// Flips a part to the other side about a point (the part's Reverse); its own inverse, but for
// what flipping back would not give back: the undo flips again, then gives its pads' webs their
// places on their layers' lists (a pad moved to the other side's layer is listed there anew) and
// its pads' planes (InstallState).
class OpReversePart : public CopperRecord<OpReversePart, KeptPartFlip> {
public:
    static void Do(Part* part, const Peg& centre);
    void Undo() override;
    void DebugInfo() const override;

private:
    friend CopperRecord;
    using CopperRecord::CopperRecord;
};

struct KeptDeferral {
    Part* part;
    bool deferred;
    // The flags of the part and of each of its sub-parts before the change, which the undo sets
    // again: setting the part's flag sets its sub-parts' too, which need not have had the same.
    std::vector<std::pair<Part*, bool>> before;

    bool Empty() const { return part == nullptr; }
    std::vector<const void*> Objects() const;
};

// Sets the part's deferred flag and its sub-parts' (Part::SetDeferred); the undo sets the flags
// each had.
class OpSetDeferred : public CopperRecord<OpSetDeferred, KeptDeferral> {
public:
    static void Do(Part* part, bool deferred);
    void Undo() override;
    void DebugInfo() const override;

private:
    friend CopperRecord;
    using CopperRecord::CopperRecord;
};

// A place on a list of parts: before the part at that index, at the end for kAtEnd.
constexpr std::size_t kAtEnd = static_cast<std::size_t>(-1);

struct KeptHandoff {
    Part* part;
    // Whose lists `from` and `to` are.
    Design* design;
    // Null for the design's placed parts.
    std::list<PartPtr>* from;
    std::list<PartPtr>* to;
    // Where the part goes on `to`.
    std::size_t place = kAtEnd;
    // Where it stood on `from`, where the undo puts it back.
    std::size_t was = kAtEnd;

    bool Empty() const { return part == nullptr || design == nullptr || from == to; }
    std::vector<const void*> Objects() const { return {part}; }
};

// Moves a part from one list of parts of the design to the end of another (the placed and
// deferred lists); the undo puts it back in its place on the first. Nothing, and no record, when
// the part is not in `from`.
class OpHandoffPart : public CopperRecord<OpHandoffPart, KeptHandoff> {
public:
    static void Do(Part* part, Design& design, std::list<PartPtr>& from, std::list<PartPtr>& to) {
        DoAt(part, design, &from, &to, kAtEnd);
    }
    // From `from` to the end of the design's placed parts, and from those to the end of `to`.
    static void ToPlaced(Part* part, Design& design, std::list<PartPtr>& from) {
        DoAt(part, design, &from, nullptr, kAtEnd);
    }
    static void FromPlaced(Part* part, Design& design, std::list<PartPtr>& to) {
        DoAt(part, design, nullptr, &to, kAtEnd);
    }
    void Undo() override;
    void DebugInfo() const override;

private:
    friend CopperRecord;
    using CopperRecord::CopperRecord;
    // A null list is the design's placed parts.
    static void DoAt(Part* part, Design& design, std::list<PartPtr>* from, std::list<PartPtr>* to,
                     std::size_t place);
};

struct KeptPartPair {
    Part* a;
    Part* b;

    bool Empty() const { return a == nullptr || b == nullptr; }
    std::vector<const void*> Objects() const { return {a, b}; }
};

// Exchanges the pins of two parts (Part::SwapWith); its own inverse.
class OpSwapParts : public CopperRecord<OpSwapParts, KeptPartPair> {
public:
    static void Do(Part* a, Part* b);
    void Undo() override;
    void DebugInfo() const override;

private:
    friend CopperRecord;
    using CopperRecord::CopperRecord;
};

// ---- Parts in and out of the design ----

struct KeptPartInDesign {
    PartPtr part;
    Design* design;
    // The placed part it goes before (a restore: none, the end), or stood before (a discard). The
    // undo log is undone last change first, so when a discard is undone the part after it stands
    // where it stood right after the discard.
    PartPtr next;
    // Before the change, which the undo gives back.
    InstallState installed;

    bool Empty() const { return part.Ptr() == nullptr || design == nullptr; }
    std::vector<const void*> Objects() const { return {}; }
};

class OpRestorePart;

// Takes a placed part off the design (Design::RemovePart) and owns it until undone: flushed, it
// deletes the part's webs and destroys it. Held through a handle. The undo places it again in
// its place on the placed parts, its pads' planes and webs' places as they were (InstallState).
class OpDiscardPart : public CopperRecord<OpDiscardPart, KeptPartInDesign> {
public:
    static void Do(Part* part, Design& design);
    ~OpDiscardPart() override;
    void Undo() override;
    void DebugInfo() const override;

private:
    friend CopperRecord;
    friend class OpRestorePart;
    using CopperRecord::CopperRecord;
};

// Places a part on the design (Design::AddPart), at the end of the placed parts. Held through a
// handle: once the part is destroyed the undo does nothing; else it takes the part off again, its
// pads' planes and webs' places as they were before (InstallState).
class OpRestorePart : public CopperRecord<OpRestorePart, KeptPartInDesign> {
public:
    static void Do(Part* part, Design& design);
    void Undo() override;
    void DebugInfo() const override;

private:
    friend CopperRecord;
    friend class OpDiscardPart;
    using CopperRecord::CopperRecord;
};

// ---- Pins ----

struct KeptPin {
    Pin* pin;

    bool Empty() const { return pin == nullptr; }
    bool Lost() const { return false; }
    std::vector<const void*> Objects() const { return {pin}; }
};

class OpUnplantPin;

// Plants the pin's pads in their layers' strip index (Pin::Plant).
class OpPlantPin : public PairedRecord<OpPlantPin, OpUnplantPin, KeptPin> {
public:
    static void Do(Pin* pin) { File({pin}); }
    void DebugInfo() const override;

private:
    friend CopperRecord;
    using PairedRecord::PairedRecord;
    static void Change(KeptPin& kept);
};

class OpUnplantPin : public PairedRecord<OpUnplantPin, OpPlantPin, KeptPin> {
public:
    static void Do(Pin* pin) { File({pin}); }
    void DebugInfo() const override;

private:
    friend CopperRecord;
    using PairedRecord::PairedRecord;
    static void Change(KeptPin& kept);
};

// The order of a net's pins and copper groups, and whether one pin is an explicit pin of it. The
// groups are named by their start pegs, as undoing and redoing may make a group's web anew.
struct NetOrder {
    Signal* net = nullptr;
    std::vector<Pin*> pins;
    std::vector<LayerPeg*> starts;
    bool explicitPin = false;

    // Null for a null net.
    static NetOrder Of(Signal* net, const Pin& pin);
    // Gives the pin its explicit state back and puts the net's pins and groups back in this order
    // when the net holds the same ones.
    void Restore(Pin& pin) const;
    void AddObjects(std::vector<const void*>& objects) const;
};

struct KeptSetSignal {
    Pin* pin;
    Signal* net;
    CTavrinView* view;
    // Before the change: the pin's net, whether it had a copper group, that group's start, and
    // the order of the two nets.
    Signal* old = nullptr;
    bool hadGroup = false;
    LayerPeg* groupStart = nullptr;
    NetOrder netBefore;
    NetOrder oldBefore;
    // The net's order once set, which the clear filed by the undo puts back after setting again.
    NetOrder netAfter;

    bool Empty() const { return pin == nullptr || net == nullptr; }
    std::vector<const void*> Objects() const;
};

// Puts a pin in a net (Pin::SetSignal), highlighting it when the net is the view's current one. A
// pin of another net is cut out of its traces first (Pin::DoIsolate), through the records of
// those cuts, which come before this one: they are undone after it and redone before it. The undo
// gives back what the set changed: the pin's copper group whole again and on its old net (or on
// none, with the web it had or none), every pin's net, every peg's group, both nets' pins and
// groups in their order and the pin's explicit state; no peg keeps a deleted group. It files the
// clear that redoes the set.
class OpSetSignal : public CopperRecord<OpSetSignal, KeptSetSignal> {
public:
    // Returns the record filed; null when the pin or the net is null (nothing happens).
    static OpSetSignal* Do(Pin* pin, Signal* net, CTavrinView& view);
    void Undo() override;
    void DebugInfo() const override;

private:
    friend CopperRecord;
    friend class OpClearSignal;
    using CopperRecord::CopperRecord;
};

struct KeptClearSignal {
    Pin* pin;
    Signal* net;
    CTavrinView* view;
    // The net's order to come back to, which the undo restores after setting the pin again: the
    // order before the clear, or for a clear filed by undoing a set, the order after that set.
    bool restore = false;
    NetOrder before;

    bool Empty() const { return pin == nullptr || net == nullptr; }
    std::vector<const void*> Objects() const;
};

// Takes a pin out of its net (Signal::RemovePin) and unhighlights it; nothing for a pin without
// one. The undo sets the pin in that net again (OpSetSignal) and puts the net's order and the
// pin's explicit state back.
class OpClearSignal : public CopperRecord<OpClearSignal, KeptClearSignal> {
public:
    static void Do(Pin* pin, CTavrinView& view);
    void Undo() override;
    void DebugInfo() const override;

private:
    friend CopperRecord;
    friend class OpSetSignal;
    using CopperRecord::CopperRecord;
};

struct KeptPinPair {
    Pin* a;
    Pin* b;

    bool Empty() const { return a == nullptr || b == nullptr; }
    std::vector<const void*> Objects() const { return {a, b}; }
};

// Exchanges two pins' pads and nets (Pin::SwapWith); its own inverse.
class OpSwapPins : public CopperRecord<OpSwapPins, KeptPinPair> {
public:
    static void Do(Pin* a, Pin* b);
    void Undo() override;
    void DebugInfo() const override;

private:
    friend CopperRecord;
    using CopperRecord::CopperRecord;
};

// Exchanges two pins' nets only (Pin::SwapSignalWith); its own inverse.
class OpSwapSignalOfPins : public CopperRecord<OpSwapSignalOfPins, KeptPinPair> {
public:
    static void Do(Pin* a, Pin* b);
    void Undo() override;
    void DebugInfo() const override;

private:
    friend CopperRecord;
    using CopperRecord::CopperRecord;
};

struct KeptHole {
    Pin* pin;
    int32_t hole;
    bool plated;
    bool changed;

    bool Empty() const { return pin == nullptr; }
    std::vector<const void*> Objects() const { return {pin}; }
};

// Changes a pin's hole (dots) and plating, fitting its pads to the hole, and sets its changed
// flag. Nothing when size and plating are the pin's already.
class OpChangeHole : public CopperRecord<OpChangeHole, KeptHole> {
public:
    static void Do(Pin* pin, int32_t hole, bool plated, bool changed);
    void Undo() override;
    void DebugInfo() const override;

private:
    friend CopperRecord;
    using CopperRecord::CopperRecord;
};

struct KeptSolderMask {
    Pin* pin;
    bool opening;
    Design* design;
    // The pin's changed flag before, which the undo gives back (the change sets it).
    bool changed;

    bool Empty() const { return pin == nullptr || design == nullptr; }
    std::vector<const void*> Objects() const { return {pin}; }
};

// Turns a pin's solder-mask openings on or off and rebuilds them. Nothing when the flag is the
// pin's already. The undo gives the pin its changed flag back too.
class OpChangeSolderMask : public CopperRecord<OpChangeSolderMask, KeptSolderMask> {
public:
    static void Do(Pin* pin, bool opening, Design& design);
    void Undo() override;
    void DebugInfo() const override;

private:
    friend CopperRecord;
    using CopperRecord::CopperRecord;
};

// ---- Nets in the design ----

struct KeptNet {
    Design* design;
    Signal* net;

    bool Empty() const { return design == nullptr || net == nullptr; }
    bool Lost() const { return false; }
    std::vector<const void*> Objects() const { return {}; }
};

class OpRemoveSignal;

// Gives the design a net it did not hold (Design::AddSignal), which the design owns from then on.
// The net is empty when the undo takes it out again: the later records of the action (its pins
// set, its copper joined) were undone first.
class OpAddSignal : public PairedRecord<OpAddSignal, OpRemoveSignal, KeptNet> {
public:
    // The design takes the net; nothing (the net freed) when the design is null.
    static void Do(Design* design, std::unique_ptr<Signal> net);
    void DebugInfo() const override;

private:
    friend CopperRecord;
    using PairedRecord::PairedRecord;
    static void Change(KeptNet& kept);
};

// Takes a net out of the design (Design::TakeOutSignal) and owns it until undone or flushed.
class OpRemoveSignal : public PairedRecord<OpRemoveSignal, OpAddSignal, KeptNet> {
public:
    ~OpRemoveSignal() override;
    void DebugInfo() const override;

private:
    friend CopperRecord;
    using PairedRecord::PairedRecord;
    static void Change(KeptNet& kept);
};

// ---- The view's origin and texts ----

struct KeptOrigin {
    Peg point;
    CTavrinView* view;

    bool Empty() const { return view == nullptr; }
    std::vector<const void*> Objects() const { return {}; }
};

// Moves the view's reference point (CTavrinView::SetNewReference); the undo moves it back.
class OpMoveOrigin : public CopperRecord<OpMoveOrigin, KeptOrigin> {
public:
    static void Do(const Peg& point, CTavrinView& view);
    void Undo() override;
    void DebugInfo() const override;

private:
    friend CopperRecord;
    using CopperRecord::CopperRecord;
};

struct KeptText {
    std::string* destination;
    // The text before the change.
    std::string old;

    bool Empty() const { return destination == nullptr; }
    std::vector<const void*> Objects() const { return {}; }
};

// Copies a text over a caller's string, keeping the old text for the undo. Returns the
// destination.
class OpStrcpy : public CopperRecord<OpStrcpy, KeptText> {
public:
    static std::string& Do(std::string& destination, const std::string& source);
    void Undo() override;
    void DebugInfo() const override;

private:
    friend CopperRecord;
    using CopperRecord::CopperRecord;
};

struct KeptPartSelection {
    PartPtr part;
    Design* design;
    bool select;
    // Where a selected part goes on the selected parts, or where a deselected one stood.
    std::size_t place = kAtEnd;

    bool Empty() const { return part.Ptr() == nullptr || design == nullptr; }
    std::vector<const void*> Objects() const { return {}; }
};

// Selects or deselects a part in the design's selected parts (Design::SelectPart, DeselectPart),
// without a redraw; a part selected goes at the end of the list, and the undo of a deselection
// puts it back in its place. Files nothing for a null design or part, or when the part's presence
// in the list already matches. Held through a handle: once the part is destroyed the undo does
// nothing.
class OpSelectPart : public CopperRecord<OpSelectPart, KeptPartSelection> {
public:
    static void Do(Design* design, Part* part, bool select) { DoAt(design, part, select, kAtEnd); }
    void Undo() override;
    void DebugInfo() const override;

private:
    friend CopperRecord;
    using CopperRecord::CopperRecord;
    static void DoAt(Design* design, Part* part, bool select, std::size_t place);
};

struct KeptSelection {
    Design* design;
    // The selection the change replaces, which the undo sets again: the parts and paths in their
    // order (each path named by its root peg, as undoing the edits filed after this record makes
    // the state it was filed in again, while a join may have merged the path object away) and the
    // single pegs.
    std::vector<PartPtr> parts;
    std::vector<LayerPeg*> paths;
    std::vector<LayerPeg*> pegs;

    bool Empty() const { return design == nullptr; }
    std::vector<const void*> Objects() const;
};

// Makes these parts, paths and single pegs the design's selection (Design::ReplaceSelection),
// keeping the one it replaces: its own inverse. For a selection a tool makes on the way to an edit
// (a click that selects what it then drags), filed only when the edit happens. Files nothing for a
// null design.
class OpSetSelection : public CopperRecord<OpSetSelection, KeptSelection> {
public:
    static void Do(Design* design, const std::vector<Part*>& parts,
                   const std::vector<PegWeb*>& paths, const std::vector<LayerPeg*>& pegs);
    void Undo() override;
    void DebugInfo() const override;

private:
    friend CopperRecord;
    using CopperRecord::CopperRecord;
};
