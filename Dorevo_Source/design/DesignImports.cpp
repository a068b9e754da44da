// The partial design texts: the library, part-list, net-list and setup writers and readers, the
// sub-design merge, the DXF import, and the part-list and net-list comparisons.
#include "design/Design.h"

#include "design/PartRecords.h"
#include "design/StFinalChange.h"
#include "geometry/Alerts.h"
#include "geometry/DXF_Token.h"
#include "geometry/Layer.h"
#include "geometry/PegWeb.h"
#include "geometry/SaveStream.h"
#include "geometry/Token.h"
#include "geometry/TvError.h"
#include "parts/Part.h"
#include "parts/Signal.h"
#include "parts/TestNetList.h"
#include "parts/TestPartList.h"
#include "parts/TextPart.h"
#include "view/BoardCanvas.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <limits>
#include <list>
#include <map>
#include <memory>
#include <new>
#include <string>

namespace {

// Design messages.
constexpr short kDesignMessages = 710;
constexpr short kPlaceholderTypeMade = 1;
constexpr short kNetNamedTwice = 10;
// The tokenizer's read errors.
constexpr short kReadErrorList = 708;
constexpr short kOutOfRange = 4;

// The longest net name a file may give (bytes).
constexpr std::size_t kMaxSignalName = 79;

// Places a part just read, or files it with the deferred parts when it waits to be placed.
void PlaceOrDefer(Design& design, Part& part) {
    if (part.IsDeferred()) {
        design.AppendDeferredPart(part);
    } else {
        design.AddPart(&part);
    }
}

// The name of a part's type; empty for a part without one.
std::string TypeName(const Part& part) {
    const Part* type = part.PartTemplate();
    return type != nullptr ? std::string(type->Name()) : std::string();
}

// Whether the user lets `made` replace the placed part `old`. A question that fails (its dialog
// cannot be shown) destroys the part just read before the failure passes on, as nothing else
// holds it.
bool AskReplacement(CTavrinView& view, const Part& old, Part& made) {
    try {
        return CanvasOf(view).GetReplacementOK(std::string(old.Name()), old.Value(), TypeName(old),
                                               TypeName(made));
    } catch (...) {
        made.DeleteWebs();
        made.Destroy();
        throw;
    }
}

} // namespace

// ---- Writers ----

void Design::WriteLibrary(SaveStream& out) {
    for (const PartPtr& held : library_.types) {
        if (const Part* type = held.Ptr()) {
            type->WritePartDefinition(out);
        }
    }
    out << "\n";
    out << "End\n";
}

void Design::WriteParts(SaveStream& out) {
    MakeAllPartsUnique();
    int counter = 0;
    VisitPartLists([&](const auto& parts) {
        for (const PartPtr& held : parts) {
            if (Part* part = held.Ptr()) {
                part->IndexPart(counter);
                part->Write(out);
            }
        }
        out << "\n";
    });
    out << "End\n";
}

void Design::WriteNets(SaveStream& out) {
    MakeAllPartsUnique();
    for (const auto& signal : signals_) {
        signal->Write(out);
    }
    out << "\n";
    out << "End\n";
}

void Design::WriteSeparateSetup(SaveStream& out) {
    WriteSetup(out);
    out << "\n";
    for (const LayerGroup* group : {&copper_, &silk_, &mask_, &aux_}) {
        group->WriteParams(out);
    }
    out << "End\n";
}

// ---- Readers ----

// Every reader is one final change (StFinalChange): an import is never offered for undo, and a
// record left behind could point at a part the import destroyed.

void Design::ReadLibrary(Token& token) try {
    const StFinalChange change;
    ++token;
    while (token.current()) {
        if (token == "End") {
            // Only a library read to its end changes the design: a text cut short is refused
            // silently.
            SetDirty(true);
            return;
        }
        if (token == "Type") {
            AddPartType(Part::NewPartTemplate(token, *this));
            ++token;
        } else {
            IgnoreOthers(token);
        }
    }
} catch (const std::bad_alloc&) {
    token.FailOutOfMemory();
}

void Design::HandleNewPart(Part* part, NameIndex<Part>& names, CTavrinView& view) {
    if (part == nullptr) {
        return;
    }
    // Each part merged is final before the next is read.
    const StFinalChange change;
    Part* old = names.Find(part->Name());
    bool kept = true;
    if (old == nullptr) {
        PlaceOrDefer(*this, *part);
    } else if (old->PartTemplate() == part->PartTemplate()) {
        old->Revalue(part->Value());
        DestroyPart(*part);
        kept = false;
    } else if (RemoveDeferredPart(*old)) {
        old->SwapWith(*part);
        old->RemoveAllSignals(view);
        PegWeb::ForgetChangedWebs();
        // The records filed on the old part's pins may own copper that still points at them:
        // they go before the part does.
        change.Flush();
        names.Erase(*old);
        DestroyPart(*old);
        PlaceOrDefer(*this, *part);
    } else if (!AskReplacement(view, *old, *part)) {
        DestroyPart(*part);
        kept = false;
    } else {
        if (part->IsDeferred()) {
            const Peg origin = old->Origin();
            part->PositionAt(origin);
            if (!old->FrontSide()) {
                part->Reverse(origin);
            }
            part->Rotate(origin, old->Rotation());
        }
        AddPart(part);
        old->SwapWith(*part);
        old->IsolateAllPins(view);
        old->RemoveAllSignals(view);
        old->RemoveSupport();
        old->Unplant();
        DeselectPart(old);
        RemovePart(old);
        PegWeb::ForgetChangedWebs();
        // As above: the isolation, the net removals and the ties removed filed records on the
        // old part's pads, which must be final before the part goes.
        change.Flush();
        names.Erase(*old);
        DestroyPart(*old);
    }
    if (kept) {
        names.Insert(*part);
    }
}

namespace {

// The parts a part list is merged into, by name: the placed parts, then the deferred ones (a later
// part of the same name wins). Placed text parts are left out unless `withText`.
NameIndex<Part> PartsByName(const Design& design, bool withText) {
    NameIndex<Part> names;
    const auto list = [&names](Part& part) {
        if (Part* earlier = names.Find(part.Name())) {
            names.Erase(*earlier);
        }
        names.Insert(part);
    };
    for (const PartPtr& held : design.AllParts()) {
        Part* part = held.Ptr();
        if (part != nullptr && (withText || dynamic_cast<TextPart*>(part) == nullptr)) {
            list(*part);
        }
    }
    for (const PartPtr& held : design.DeferredParts()) {
        if (Part* part = held.Ptr()) {
            list(*part);
        }
    }
    return names;
}

} // namespace

void Design::TrimPartLists() {
    for (int index = 0; index < silk_.size(); ++index) {
        if (Layer* layer = silk_[index]) {
            layer->TrimParts();
        }
    }
    nameLayer_.TrimParts();
    originLayer_.TrimParts();
}

void Design::ReadParts(Token& token, CTavrinView& view) {
    ReadPartList(token, view, false);
}

void Design::ReadNets(Token& token, CTavrinView& view) try {
    const StFinalChange change;
    DumpNetList();
    for (++token; token.current() && token != "End";) {
        if (token == "Signal") {
            ReadNewSignal(token, 0, view);
            ++token;
        } else {
            IgnoreOthers(token);
        }
    }
    IsolateUnusedPins(view);
    CanvasOf(view).Refresh();
    SetDirty(true);
} catch (const std::bad_alloc&) {
    token.FailOutOfMemory();
}

void Design::ReadPartsAndNets(Token& token, CTavrinView& view) {
    ReadPartList(token, view, true);
}

void Design::ReadPartList(Token& token, CTavrinView& view, bool withNets) try {
    const StFinalChange change;
    Part::SetFakeTemplateFlag(false);
    if (withNets) {
        DumpNetList();
    }
    // Board text is matched by name too only when the file replaces the nets as well.
    NameIndex<Part> names = PartsByName(*this, withNets);
    for (++token; token.current() && token != "End";) {
        if (token == "Part") {
            HandleNewPart(Part::NewPart(token, *this, 0), names, view);
            PegWeb::ForgetChangedWebs();
            ++token;
        } else if (withNets && token == "Signal") {
            ReadNewSignal(token, 0, view);
            ++token;
        } else {
            IgnoreOthers(token);
        }
    }
    if (withNets) {
        IsolateUnusedPins(view);
    }
    SelfConnectParts(view);
    TrimPartLists();
    CanvasOf(view).Refresh();
    SetDirty(true);
    if (Part::FakeTemplateFlag()) {
        PostNoteAlert(kDesignMessages, kPlaceholderTypeMade);
    }
} catch (const std::bad_alloc&) {
    token.FailOutOfMemory();
}

void Design::ReadSeparateSetup(Token& token, CTavrinView& view) try {
    const StFinalChange change;
    for (++token; token.current() && token != "End";) {
        if (token == "View") {
            CanvasOf(view).Read(token);
        } else if (token == "Setup") {
            ReadSetup(token);
        } else if (token == "Layer") {
            copper_.ReadParams(token);
        } else if (token == "SilkLayer") {
            silk_.ReadParams(token);
        } else if (token == "MaskLayer") {
            mask_.ReadParams(token);
        } else if (token == "AuxLayer") {
            aux_.ReadParams(token);
        } else {
            IgnoreOthers(token);
            continue;
        }
        ++token;
    }
    CanvasOf(view).Refresh();
    SetDirty(true);
} catch (const std::bad_alloc&) {
    token.FailOutOfMemory();
}

void Design::ReadSubDesign(Token& token, CTavrinView& view) try {
    const StFinalChange change;
    Part::SetFakeTemplateFlag(false);
    const int subDesign = MaximumSubDesignIndex() + 1;
    // The merged pegs are numbered above every peg of the design, so that no two share an ID.
    const int firstID = static_cast<int>(MaximumID()) + 1;
    int counter = firstID;
    DeferredChanges deferredChanges{nullptr, firstID};
    for (++token; token.current() && token != "End";) {
        if (token != "PinChange" && token != "PadChange" && token != "MaskPadChange") {
            deferredChanges.part = nullptr;
        }
        if (token == "Type") {
            AddPartType(Part::NewPartTemplate(token, *this));
        } else if (token == "Part") {
            Part* part = Part::NewPart(token, *this, subDesign);
            part->Lock(false);
            PlaceOrDefer(*this, *part);
            PegWeb::ForgetChangedWebs();
            part->IndexPart(counter);
            deferredChanges.part = part->IsDeferred() ? part : nullptr;
        } else if (token == "TextPart") {
            if (TextPart* part = TextPart::NewTextPart(token, *this, subDesign)) {
                PlaceOrDefer(*this, *part);
                part->IndexPart(counter);
            }
        } else if (token == "PinChange") {
            ReadPinChange(token, subDesign, deferredChanges);
        } else if (token == "PadChange") {
            ReadPadChange(token, subDesign, deferredChanges);
        } else if (token == "MaskPadChange") {
            ReadMaskPadChange(token, deferredChanges);
        } else if (token == "Signal") {
            ReadNewSignal(token, subDesign, view);
        } else if (token == "Path" || token == "FloodPath") {
            ReadListedPath(token, subDesign, counter);
        } else if (token == "Tie") {
            ReadSupport(token, subDesign);
        } else if (token == "SyncIndex") {
            // The merged text counted its pegs from 0, as its writer did.
            ReadSyncIndex(token, counter - firstID);
        } else {
            IgnoreOthers(token);
            continue;
        }
        ++token;
        // Merging is not undoable: the records of a large merge go in batches.
        change.Flush();
    }
    SelfConnectParts(view);
    SelectSubDesign(view, subDesign);
    CanvasOf(view).Refresh();
    SetDirty(true);
    if (Part::FakeTemplateFlag()) {
        PostNoteAlert(kDesignMessages, kPlaceholderTypeMade);
    }
} catch (const std::bad_alloc&) {
    token.FailOutOfMemory();
}

// ---- The DXF import ----

namespace {

// A drawing's length in inches as dots, rounded to the nearest. A length whose dots fall outside
// the 32-bit range (the drawing's values are finite: the reader refuses others) is ReadError
// (708, 4) at the value's line and column.
int32_t InchesToDots(double inches, const DXF_Token::Position& at) {
    const double dots = std::round(inches * Design::dotsPerInch);
    if (!(dots >= std::numeric_limits<int32_t>::min() &&
          dots <= std::numeric_limits<int32_t>::max())) {
        char text[32] = {};
        std::to_chars(text, text + sizeof text - 1, inches);
        ReadError error(kReadErrorList, kOutOfRange, text);
        error.SetPosition(at.line, at.column);
        throw error;
    }
    return static_cast<int32_t>(dots);
}

// Where a DXF text's justification point lies along its length (0 the left end, 1 the right).
double AlongFraction(DXF_Token::TextAlong along) {
    switch (along) {
    case DXF_Token::TextAlong::Centre:
        return 0.5;
    case DXF_Token::TextAlong::Right:
        return 1.0;
    case DXF_Token::TextAlong::Left:
        break;
    }
    return 0.0;
}

// Where it lies across the text's size (0 the baseline, 1 the top). A stroke glyph's cell stands
// on the baseline, so the bottom of the text is its baseline.
double AcrossFraction(DXF_Token::TextAcross across) {
    switch (across) {
    case DXF_Token::TextAcross::Middle:
        return 0.5;
    case DXF_Token::TextAcross::Top:
        return 1.0;
    case DXF_Token::TextAcross::Baseline:
    case DXF_Token::TextAcross::Bottom:
        break;
    }
    return 0.0;
}

} // namespace

void Design::ReadDXF(DXF_Token& token, CTavrinView& view) try {
    const StFinalChange change;
    token.FindEntitiesSection();
    token.ReadGroup();
    // The reader's own tests, not the tokenizer's: a DXF value line may hold a "}".
    while (!token.Done() && !token.EndSection()) {
        if (token.LineGroup()) {
            const int32_t width = currentLayer_.DefaultWidth();
            const int32_t spacing = currentLayer_.DefaultSpacing();
            token.ReadLine();
            double startX = 0.0;
            double startY = 0.0;
            double endX = 0.0;
            double endY = 0.0;
            token.GetLineSegment(startX, startY, endX, endY);
            DXF_Token::Position startXAt;
            DXF_Token::Position startYAt;
            DXF_Token::Position endXAt;
            DXF_Token::Position endYAt;
            token.GetLineSegmentPositions(startXAt, startYAt, endXAt, endYAt);
            const Peg start(InchesToDots(startX, startXAt), InchesToDots(startY, startYAt));
            const Peg end(InchesToDots(endX, endXAt), InchesToDots(endY, endYAt));
            Freehand(start, end, width, spacing, view);
            PegWeb::ForgetChangedWebs();
            change.Flush();
        } else if (token.TextGroup()) {
            token.ReadText();
            double x = 0.0;
            double y = 0.0;
            double height = 0.0;
            std::string text;
            token.GetTextInfo(x, y, height, text);
            DXF_Token::Position xAt;
            DXF_Token::Position yAt;
            DXF_Token::Position heightAt;
            token.GetTextInfoPositions(xAt, yAt, heightAt);
            DXF_Token::TextAlong along = DXF_Token::TextAlong::Left;
            DXF_Token::TextAcross across = DXF_Token::TextAcross::Baseline;
            token.GetTextJustification(along, across);
            // The file's values are checked before the text's origin is worked out from them,
            // so that a value out of range is named itself.
            InchesToDots(x, xAt);
            InchesToDots(y, yAt);
            const int32_t size = InchesToDots(height, heightAt);
            // The text's box runs from its origin along its stroke length and up its size; the
            // file's point is the box's justification point.
            const double length = TextPart::StrokeLength(text, size) / dotsPerInch;
            const Peg origin(InchesToDots(x - AlongFraction(along) * length, xAt),
                             InchesToDots(y - AcrossFraction(across) * size / dotsPerInch, yAt));
            if (TextPart* part = TextPart::NewTextPart(text.c_str(), currentLayer_, size, *this)) {
                part->PositionAt(origin);
                OpRestorePart::Do(part, *this);
            }
            PegWeb::ForgetChangedWebs();
            change.Flush();
        } else {
            token.ReadGroup();
        }
    }
} catch (const std::bad_alloc&) {
    token.FailOutOfMemory();
}

// ---- Comparisons ----

void Design::CompareParts(Token& token, TestPartList& designSide, TestPartList& fileSide) try {
    // A read error stops the file's side where it is; the design's side is still gathered and
    // pared, so that the report leaves out what matched, and the error then passes on.
    std::exception_ptr readError;
    try {
        for (++token; token.current() && token != "End";) {
            if (token == "Part") {
                fileSide.Read(token);
                ++token;
            } else {
                IgnoreOthers(token);
            }
        }
    } catch (const ReadError&) {
        readError = std::current_exception();
    }
    VisitPartLists([&](const auto& parts) {
        for (const PartPtr& held : parts) {
            if (Part* part = held.Ptr()) {
                designSide.Add(*part);
            }
        }
    });
    fileSide.RemoveVias(*this);
    designSide.PareDown(fileSide);
    if (readError) {
        std::rethrow_exception(readError);
    }
} catch (const std::bad_alloc&) {
    token.FailOutOfMemory();
}

void Design::CompareNets(Token& token, TestNetList& designSide, TestNetList& fileSide) try {
    // As in CompareParts: the design's side is gathered and pared before a read error passes on.
    std::exception_ptr readError;
    try {
        for (++token; token.current() && token != "End";) {
            if (token == "Signal") {
                ReadNewSignal(token, fileSide);
                ++token;
            } else {
                IgnoreOthers(token);
            }
        }
    } catch (const ReadError&) {
        readError = std::current_exception();
    }
    for (const auto& signal : signals_) {
        signal->AddToTestList(designSide);
    }
    designSide.RemoveVias(*this);
    fileSide.RemoveVias(*this);
    designSide.PareDown(fileSide);
    if (readError) {
        std::rethrow_exception(readError);
    }
} catch (const std::bad_alloc&) {
    token.FailOutOfMemory();
}

void Design::ReadNewSignal(Token& in, TestNetList& list) {
    const std::string name = in.NextValue();
    if (name.size() > kMaxSignalName) {
        in.FailSyntax();
    }
    if (list.Found(name.c_str())) {
        in.Fail(ReadError(kDesignMessages, kNetNamedTwice, name.c_str()));
    }
    auto signal = std::make_unique<TestSignal>(name.c_str());
    TestSignal& held = *signal;
    list.AddSignal(signal.release());
    in.Expect("{");
    for (++in; in.current(); ++in) {
        held.AddPin(in());
    }
    if (in != "}") {
        in.FailCut();
    }
}
