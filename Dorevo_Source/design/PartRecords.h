// The edit records of parts, pins and their pads: undoable changes filed in the undo log.
#pragma once

#include "design/DoOp.h"

class PadType;
class PinPeg;

// The shapes, key and changed flag of a pin pad that OpChangePinPeg keeps.
struct KeptPinPeg {
    PinPeg* pad = nullptr;
    const PadType* isolated = nullptr;
    const PadType* connected = nullptr;
    const PadType* plane = nullptr;
    int surroundKey = 0;
    bool changed = false;
};

// Changes a pin pad's shapes and surround key. Filed after the change, holding the values it
// replaced; undoing puts those back exactly, null shapes included, and files the values it
// replaced in turn for redo.
class OpChangePinPeg : public DoOp {
public:
    // With a plane pad type: the plane type and the key are set, and the isolated and connected
    // types when given (null leaves one unchanged). Without one: the isolated and connected types
    // are set as given, null included, and plane type and key are left alone. Files nothing and
    // leaves the changed flag alone when nothing differs; else the pad's changed flag becomes
    // `changed`. Nothing for a null pad.
    static void Do(PinPeg* pad, const PadType* isolated, const PadType* connected,
                   const PadType* plane, int surroundKey, bool changed);
    void Undo() override;
    void DebugInfo() const override;

private:
    explicit OpChangePinPeg(const KeptPinPeg& kept);
    // Puts the kept values on the pad exactly and files the values they replace.
    static void Restore(const KeptPinPeg& kept);
    // The pad's values now.
    static KeptPinPeg Read(PinPeg* pad);

    KeptPinPeg kept_;
};
