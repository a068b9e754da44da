// The edit records of parts, pins and their pads.
#include "design/PartRecords.h"

#include "design/Design.h"
#include "geometry/NameLayer.h"
#include "geometry/PegWeb.h"
#include "parts/Part.h"
#include "parts/PinPeg.h"

#include <iostream>

// ---- Pin pads ----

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
    // The change is made already: the record only keeps what it replaced.
    File(old, [](KeptPinPeg&) {});
    pad->SetChanged(changed);
}

// Not Do with the kept values: Do reads a null plane type as "none given", and would leave the
// plane pad that the change gave a pad which had none.
void OpChangePinPeg::Undo() {
    const KeptPinPeg restored = kept_;
    File(Read(restored.pad), [&restored](KeptPinPeg& replaced) {
        PinPeg* pad = restored.pad;
        pad->SetIsolatedPadType(restored.isolated);
        pad->SetConnectedPadType(restored.connected);
        pad->SetPlanePadType(restored.plane);
        if (restored.surroundKey != replaced.surroundKey) {
            pad->SetSurround(restored.surroundKey);
        }
        pad->SetChanged(restored.changed);
    });
}

void OpChangePinPeg::DebugInfo() const {
    std::cout << "Change PinPeg\n";
}

// ---- Pin pads in and out of their pins ----

void OpDiscardPinPeg::Change(KeptPinPad& kept) {
    kept.pad->ExtractAll();
}

OpDiscardPinPeg::~OpDiscardPinPeg() {
    if (!owns_) {
        return;
    }
    ReleaseReferences();
    PinPeg* pad = kept_.pad;
    pad->SetPin(nullptr);
    PegWeb* web = pad->GetLayerWeb();
    if (web != nullptr && web->FirstPeg() == pad) {
        pad->DeleteWeb();
    }
    pad->SetLayerWeb(nullptr);
    pad->SetSignalWeb(nullptr);
    delete pad;
}

void OpDiscardPinPeg::DebugInfo() const {
    std::cout << "DiscardPinPeg " << static_cast<const void*>(kept_.pad) << '\n';
}

void OpRestorePinPeg::Change(KeptPinPad& kept) {
    kept.pad->RestoreAll();
}

void OpRestorePinPeg::DebugInfo() const {
    std::cout << "RestorePinPeg" << static_cast<const void*>(kept_.pad) << '\n';
}

// ---- Part labels in the design's name layer ----

void OpUnplantName::Do(Part* part, Design& design) {
    File({part, &design},
         [](KeptNamePlanting& kept) { kept.design->MyNameLayer().Unplant(kept.part.Ptr()); });
}

void OpUnplantName::Undo() {
    if (Part* part = kept_.part.Ptr()) {
        OpPlantName::Do(part, *kept_.design);
    }
}

void OpUnplantName::DebugInfo() const {
    std::cout << "Unplant Name" << static_cast<const void*>(kept_.part.Raw()) << '\n';
}

void OpPlantName::Do(Part* part, Design& design) {
    File({part, &design},
         [](KeptNamePlanting& kept) { kept.design->MyNameLayer().Plant(kept.part.Ptr()); });
}

void OpPlantName::Undo() {
    if (Part* part = kept_.part.Ptr()) {
        OpUnplantName::Do(part, *kept_.design);
    }
}

void OpPlantName::DebugInfo() const {
    std::cout << "Plant Name" << static_cast<const void*>(kept_.part.Raw()) << '\n';
}

void OpMoveNameBy::Do(Part* part, const Peg& offset, bool value, CTavrinView& view) {
    File({offset, part, &view, value}, [](KeptLabelMove& kept) {
        Part* moved = kept.part.Ptr();
        if (kept.value) {
            moved->MoveValueBy(kept.offset, *kept.view);
        } else {
            moved->MoveNameBy(kept.offset, *kept.view);
        }
    });
}

void OpMoveNameBy::Undo() {
    if (Part* part = kept_.part.Ptr()) {
        const Peg back = Peg(0, 0).Offset(-int64_t{kept_.offset.X()}, -int64_t{kept_.offset.Y()});
        Do(part, back, kept_.value, *kept_.view);
    }
}

void OpMoveNameBy::DebugInfo() const {
    std::cout << "Move Name " << static_cast<const void*>(kept_.part.Raw()) << '\n';
}
