// The edit records of parts, pins and their pads.
#include "design/PartRecords.h"

#include "parts/PinPeg.h"

#include <iostream>

OpChangePinPeg::OpChangePinPeg(const KeptPinPeg& kept) : kept_(kept) {
    Refer(kept_.pad);
}

KeptPinPeg OpChangePinPeg::Read(PinPeg* pad) {
    return {pad,
            pad->IsolatedPadType(),
            pad->ConnectedPadType(),
            pad->PlanePadType(),
            pad->SurroundKey(),
            pad->Changed()};
}

void OpChangePinPeg::Do(PinPeg* pad, const PadType* isolated, const PadType* connected,
                        const PadType* plane, int surroundKey, bool changed) {
    if (pad == nullptr) {
        return;
    }
    const KeptPinPeg old = Read(pad);
    bool anyChange = false;
    if ((isolated != nullptr || plane == nullptr) && isolated != old.isolated) {
        pad->SetIsolatedPadType(isolated);
        anyChange = true;
    }
    if ((connected != nullptr || plane == nullptr) && connected != old.connected) {
        pad->SetConnectedPadType(connected);
        anyChange = true;
    }
    if (plane != nullptr) {
        if (plane != old.plane) {
            pad->SetPlanePadType(plane);
            anyChange = true;
        }
        if (surroundKey != old.surroundKey) {
            pad->SetSurround(surroundKey);
            anyChange = true;
        }
    }
    if (!anyChange) {
        return;
    }
    Save(new OpChangePinPeg(old));
    pad->SetChanged(changed);
}

void OpChangePinPeg::Restore(const KeptPinPeg& kept) {
    PinPeg* pad = kept.pad;
    const KeptPinPeg replaced = Read(pad);
    pad->SetIsolatedPadType(kept.isolated);
    pad->SetConnectedPadType(kept.connected);
    pad->SetPlanePadType(kept.plane);
    if (kept.surroundKey != replaced.surroundKey) {
        pad->SetSurround(kept.surroundKey);
    }
    pad->SetChanged(kept.changed);
    Save(new OpChangePinPeg(replaced));
}

// Not Do with the kept values: Do reads a null plane type as "none given" and would keep the plane
// pad that the change gave a pad which had none.
void OpChangePinPeg::Undo() {
    Restore(kept_);
}

void OpChangePinPeg::DebugInfo() const {
    std::cout << "Change PinPeg\n";
}
