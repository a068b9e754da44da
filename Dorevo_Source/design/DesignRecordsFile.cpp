// The design file's small records: pin, pad and mask-pad changes, ties, sync indices and nets,
// and the pin numbering they name pins by.
#include "design/Design.h"

#include "design/PartRecords.h"
#include "geometry/LayerGroup.h"
#include "geometry/LayerReference.h"
#include "geometry/QueryOps.h"
#include "geometry/SaveStream.h"
#include "geometry/Supporter.h"
#include "geometry/Token.h"
#include "geometry/TvError.h"
#include "parts/PadTypeFamily.h"
#include "parts/Part.h"
#include "parts/Pin.h"
#include "parts/PinPeg.h"
#include "parts/PinPlaces.h"
#include "parts/Signal.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Design messages.
constexpr short kDesignMessages = 710;
constexpr short kBadPadChangeWord = 2;
constexpr short kNoSuchPin = 9;
// Layer blocks.
constexpr short kLayerErrors = 711;
constexpr short kNoSuchLayer = 1;

// The longest net name a file may give (bytes).
constexpr std::size_t kMaxSignalName = 79;

// The pins at a point in pin order (PinComp). Pins it cannot tell apart (one part's own pins and
// its sub-parts' pins of one name, hole and plating) follow their places in the design, never
// their addresses, so that a number written names the same pin when the design is read back.
std::vector<Pin*> SortedPins(const Design& design, const std::set<Pin*>& pins) {
    std::vector<Pin*> sorted(pins.begin(), pins.end());
    std::sort(sorted.begin(), sorted.end(), PinComp);
    const auto alike = [](const Pin* a, const Pin* b) { return !PinComp(a, b) && !PinComp(b, a); };
    if (std::adjacent_find(sorted.begin(), sorted.end(), alike) != sorted.end()) {
        const PinPlaces places = design.PinPlaceOrder();
        std::stable_sort(sorted.begin(), sorted.end(), [&places](const Pin* a, const Pin* b) {
            return PinComp(a, b) || (!PinComp(b, a) && places.Before(a, b));
        });
    }
    return sorted;
}

// After a body's loop, which stops at its closing "}" or at the end of the text.
void ExpectBodyEnd(const Token& token) {
    if (token != "}") {
        token.FailCut();
    }
}

// A layer number of a record (counted from 1), checked against the group's size: a number from a
// design with more layers names no layer here.
int ReadLayerNumber(Token& token, const LayerGroup& group) {
    const int number = token.NextInt();
    if (number < 1 || number > group.size() || group[number - 1] == nullptr) {
        token.Fail(ReadError(kLayerErrors, kNoSuchLayer, token()));
    }
    return number;
}

// The pad family and the "P" / "Surround" words that end a pad-change body, up to its "}".
// Returns the surround key (0 when none is given); `reference` takes the pin reference.
int ReadPadChangeBody(Token& token, PadTypeFamily& family, std::string* reference = nullptr) {
    family.ReadPadDefinition(token);
    int surround = 0;
    for (++token; token.current(); ++token) {
        if (token == "P") {
            // The pin reference: the pin is found by point and index but in a deferred part's
            // mask-pad change.
            ++token;
            if (token.AtEnd()) {
                token.FailCut();
            }
            if (reference != nullptr) {
                *reference = token();
            }
        } else if (token == "Surround") {
            surround = token.NextInt();
        } else {
            token.Fail(ReadError(kDesignMessages, kBadPadChangeWord, token()));
        }
    }
    ExpectBodyEnd(token);
    return surround;
}

// The pin of a deferred part whose pads carry the peg number `number` (shifted as the text's
// numbers are); null when none does.
Pin* NumberedPin(const DeferredChanges& deferred, int number) {
    std::list<Pin*> pins;
    deferred.part->GatherPins(pins);
    for (Pin* pin : pins) {
        const PinPeg* pad = pin->AnyPeg();
        if (pad != nullptr && pad->ID() == number + deferred.numberShift) {
            return pin;
        }
    }
    return nullptr;
}

// The mask pad on mask layer `layerIndex` of the deferred part's pin that `reference` names (it
// ends in "-" and the pin's name; the longest such name is the pin's), the one at the point
// among pins of one name, else the first; null when none.
PinPeg* NamedMaskPad(const DeferredChanges& deferred, const std::string& reference, int layerIndex,
                     const Peg& at) {
    std::list<Pin*> pins;
    deferred.part->GatherPins(pins);
    PinPeg* found = nullptr;
    std::size_t foundName = 0;
    bool foundAtPoint = false;
    for (Pin* pin : pins) {
        const std::string ending = "-" + pin->Name();
        if (!reference.ends_with(ending)) {
            continue;
        }
        for (PinPeg* mask : {pin->FrontMaskPeg(), pin->BackMaskPeg()}) {
            if (mask == nullptr || mask->GetLayerID() != layerIndex) {
                continue;
            }
            const bool atPoint = mask->Pos() == at;
            if (found == nullptr || ending.size() > foundName ||
                (ending.size() == foundName && atPoint && !foundAtPoint)) {
                found = mask;
                foundName = ending.size();
                foundAtPoint = atPoint;
            }
        }
    }
    return found;
}

} // namespace

// ---- Pin numbering ----

int Design::PinID(const Pin& pin) const {
    // The pins GatherPinsAt finds at the point, in every sub-design.
    std::set<Pin*> pins;
    copper_.GatherPinsAt(pin.Position(), pins, 0);
    mask_.GatherPinsAt(pin.Position(), pins, 0);
    if (pins.size() < 2) {
        return 0;
    }
    const std::vector<Pin*> sorted = SortedPins(*this, pins);
    const auto found = std::find(sorted.begin(), sorted.end(), &pin);
    if (found == sorted.end()) {
        return 0;
    }
    return -static_cast<int>(found - sorted.begin());
}

Pin* Design::IndexedPinAt(const Peg& point, int index, int subDesign) {
    std::set<Pin*> pins;
    GatherPinsAt(point, pins, subDesign);
    if (pins.empty()) {
        return nullptr;
    }
    if (pins.size() == 1) {
        return *pins.begin();
    }
    const std::vector<Pin*> sorted = SortedPins(*this, pins);
    if (index <= 0) {
        const auto place = static_cast<std::size_t>(-static_cast<int64_t>(index));
        return place < sorted.size() ? sorted[place] : nullptr;
    }
    OpIndexedPinAt indexed(point, index);
    for (Pin* pin : sorted) {
        pin->ForAllPegs(indexed);
        if (indexed.ThePin() != nullptr) {
            return indexed.ThePin();
        }
    }
    // The first in pin order rather than in memory order, so that the answer does not depend on
    // where the pins happen to lie.
    return sorted.front();
}

// ---- Pin and pad changes ----

void Design::WritePinChanges(SaveStream& out) {
    const Peg origin(0, 0);
    for (const PartPtr& handle : AllParts()) {
        if (const Part* part = handle.Ptr()) {
            part->ReportPinChange(out, origin, this);
        }
    }
    out << "\n";
}

void Design::ReadPinChange(Token& in, int subDesign, const DeferredChanges& deferred) {
    in.Expect("{");
    const int index = in.NextInt();
    const Peg at(in);
    Pin* pin = nullptr;
    bool searched = false;
    auto findPin = [&]() -> Pin* {
        if (!searched) {
            searched = true;
            pin = deferred.part != nullptr ? NumberedPin(deferred, index)
                                           : IndexedPinAt(at, index, subDesign);
        }
        return pin;
    };
    for (++in; in.current(); ++in) {
        if (in == "Hole") {
            const auto [hole, plated] = Pin::ReadHoleChange(in);
            if (findPin() != nullptr) {
                pin->ChangeHole(hole, plated);
                // The plane pads follow the hole as they do when the hole is changed by hand;
                // a "PadChange" later in the file still has the last word.
                pin->AdjustToHole();
            }
        } else if (in == "NoMask") {
            if (findPin() == nullptr) {
                continue;
            }
            if (deferred.part != nullptr) {
                // Without the record, which would put the pads of a part waiting to be placed
                // on the board.
                pin->SetSolderMask(false);
                pin->MakeSolderMasks(*this);
            } else {
                OpChangeSolderMask::Do(pin, false, *this);
            }
        } else if (in == "{") {
            // A block where a word is expected belongs to a word this reader does not know:
            // passed over whole, so that its "}" does not end the record early.
            in.FlushBlock();
        }
        // Any other word is passed over.
    }
    ExpectBodyEnd(in);
}

void Design::ReadPadChange(Token& in, int subDesign, const DeferredChanges& deferred) {
    in.Expect("{");
    const int number = ReadLayerNumber(in, copper_);
    const int index = in.NextInt();
    const Peg at(in);
    PadTypeFamily family;
    const int surround = ReadPadChangeBody(in, family);
    Pin* pin = deferred.part != nullptr ? NumberedPin(deferred, index)
                                        : IndexedPinAt(at, index, subDesign);
    // A pin whose stack is shorter than the group (none is, once placed) has no pad to change.
    if (pin == nullptr || number > pin->StackSize()) {
        return;
    }
    pin->ChangePad(LayerReference(copper_.Type(), number - 1, &copper_), family, surround);
    pin->MakeSolderMasks(*this);
    // A deferred part's pads stay off the layers until the part is placed.
    if (deferred.part == nullptr) {
        pin->Install();
    }
}

void Design::ReadMaskPadChange(Token& in, const DeferredChanges& deferred) {
    in.Expect("{");
    const int number = ReadLayerNumber(in, mask_);
    const Peg at(in);
    PadTypeFamily family;
    std::string reference;
    const int surround = ReadPadChangeBody(in, family, &reference);
    PinPeg* pad = nullptr;
    if (deferred.part != nullptr) {
        Peg point = at;
        point += deferred.part->Origin();
        pad = NamedMaskPad(deferred, reference, number - 1, point);
    } else {
        const LayerReference layer(mask_.Type(), number - 1, &mask_);
        OpNearestPinPeg nearest(at);
        layer.ForAllNeighborPegs(at, nearest);
        pad = nearest.NearestPinPeg();
    }
    if (pad == nullptr) {
        return;
    }
    // The strip index holds a pad by its extent, which the new shapes may change.
    const bool planted = pad->IsPlanted();
    pad->Unplant();
    pad->SetIsolatedPadType(family.PtIsolated());
    pad->SetConnectedPadType(family.PtConnected());
    pad->SetPlanePadType(family.PtThermal());
    pad->SetSurround(surround);
    pad->SetChanged(true);
    if (planted) {
        pad->Plant();
    }
}

// ---- Ties and sync indices ----

void Design::ReadSupport(Token& in, int subDesign) {
    Supporter::Read(in, copper_, subDesign);
}

void Design::ReadSyncIndex(Token& in, int counter) {
    in.Expect("{");
    if (in.NextInt() != counter) {
        in.Fail(ReadError());
    }
    in.Expect("}");
}

void Design::WriteSyncIndex(SaveStream& out, int counter) {
    out << "SyncIndex" << Delimiter{"{"} << counter << Delimiter{"}\n"};
}

// ---- Nets ----

void Design::ReadNewSignal(Token& in, int subDesign, CTavrinView& view) {
    std::string name = in.NextValue();
    if (name.size() > kMaxSignalName) {
        in.FailSyntax();
    }
    if (subDesign > 0) {
        name = "[" + std::to_string(subDesign) + "]" + name;
    }
    Signal* signal = GetNamedSignal(name);
    if (signal == nullptr) {
        auto made = std::make_unique<Signal>(name);
        signal = made.get();
        AddSignal(made.release());
    }
    in.Expect("{");
    ++in;
    std::list<int> indices;
    std::list<Pin*> pins;
    while (in.current()) {
        std::string reference = in();
        const int64_t line = in.GetLineNumber();
        const int64_t column = in.GetColumnNumber();
        ++in;
        if (in.AtEnd()) {
            in.FailCut();
        }
        // A pin name split off by a line break (or by hand) joins its part; a "}" there ends the
        // block instead and is left for the loop.
        const bool joined = !reference.empty() && reference.back() == '-' && in.current();
        if (joined) {
            reference += in();
        }
        ExtractSubDesign(reference, indices);
        if (subDesign != 0) {
            indices.push_back(subDesign);
        }
        pins.clear();
        GatherNamedPins(reference, indices, pins);
        if (pins.empty()) {
            ReadError error(kDesignMessages, kNoSuchPin, reference.c_str());
            error.SetPosition(line, column);
            throw error;
        }
        for (Pin* pin : pins) {
            pin->SetSignal(signal, view);
        }
        if (joined) {
            ++in;
        }
    }
    ExpectBodyEnd(in);
}
