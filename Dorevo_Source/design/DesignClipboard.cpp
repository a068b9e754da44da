// Clipboard copy and paste of the selection: the selection written as design text, and such text
// (from the clipboard or a duplicate) read back into a design.
#include "design/Design.h"

#include "design/DoOp.h"
#include "design/StFinalChange.h"
#include "geometry/LayerPeg.h"
#include "geometry/PegWeb.h"
#include "geometry/SaveStream.h"
#include "geometry/Token.h"
#include "geometry/TvError.h"
#include "parts/Part.h"
#include "parts/TextPart.h"
#include "view/BoardCanvas.h"

#include <algorithm>
#include <list>
#include <new>
#include <vector>

namespace {

// Design messages.
constexpr short kDesignMessages = 710;
constexpr short kUnexpectedPasteWord = 7;

// A web a leg read that is only a pin pad's own web (the leg named a pad and no copper): no path.
PegWeb* CopperOnly(PegWeb* web) {
    const LayerPeg* root = web != nullptr ? web->FirstPeg() : nullptr;
    if (root != nullptr && root->MyPinPeg() != nullptr && root->isolated()) {
        return nullptr;
    }
    return web;
}

} // namespace

void Design::CopySelected() {
    ScrapSave out;
    std::list<PartPtr> types;
    for (const PartPtr& handle : selectedParts_) {
        if (const Part* part = handle.Ptr()) {
            part->ListAllParts(types, *this);
        }
    }
    for (const PartPtr& handle : types) {
        if (const Part* type = handle.Ptr()) {
            type->WritePartDefinition(out);
        }
    }
    if (!types.empty()) {
        out << "\n";
    }
    for (const PartPtr& handle : selectedParts_) {
        Part* part = handle.Ptr();
        if (part == nullptr) {
            continue;
        }
        // Each part's pegs are numbered from 0, as the paste numbers them again, so that its pin
        // and pad changes name their pegs relative to the part alone.
        int counter = 0;
        part->IndexPart(counter);
        part->Write(out);
        part->ReportPinChange(out, part->Origin(), nullptr);
        part->ReportPadChanges(out, part->Origin());
    }
    if (!selectedParts_.empty()) {
        out << "\n";
    }
    for (PegWeb* web : selectedWebs_) {
        web->Write(out, false);
    }
    if (!selectedWebs_.empty()) {
        out << "\n";
    }
    out << "End\n";
    out.Close();
    duplicateOffset_ = Peg(0, 0);
}

void Design::Paste(Token& token, bool onCurrentLayer, CTavrinView& view) try {
    // A paste adds its parts without records, yet the cleanup of the webs a part changed takes
    // bends out through records: left in the log, they would make an action whose undo takes back
    // only those bends.
    const StFinalChange change;
    CanvasOf(view).Focus();
    DeselectAllParts(view);
    DeselectAllPegWebs(view);
    DeselectAllLayerPegs();
    Part* lastPart = nullptr;
    bool offsetFixed = false;
    // The first part of the text fixes the offset: with a paste location set, that part's origin
    // lands on it; everything after it keeps its place relative to that part.
    auto offsetFor = [&](const Part& part) {
        if (!offsetFixed) {
            offsetFixed = true;
            if (pasteFlag_) {
                Peg offset = pasteLocation_;
                offset -= part.Origin();
                duplicateOffset_ = offset;
            }
        }
        return duplicateOffset_;
    };
    auto place = [&](Part& part) {
        const Peg offset = offsetFor(part);
        part.Unplant();
        part.UnplantName(*this);
        part.UnplantOrigin(*this);
        part.MoveBy(offset);
    };
    for (++token; token.current(); ++token) {
        if (token == "End") {
            break;
        }
        if (token == "Type") {
            AddPartType(Part::NewPartTemplate(token, *this));
        } else if (token == "Part") {
            Part* part = Part::NewPart(token, *this, 0);
            place(*part);
            part->SetNameLayer(*this);
            part->ClearSubDesignIndices();
            AddPart(part);
            SelectPart(part);
            PegWeb::CleanupWebs(view);
            int counter = 0;
            part->IndexPart(counter);
            lastPart = part;
        } else if (token == "TextPart") {
            if (TextPart* part = TextPart::NewTextPart(token, *this, 0)) {
                place(*part);
                part->ClearSubDesignIndices();
                AddPart(part);
                SelectPart(part);
            }
        } else if (token == "Path" || token == "FloodPath") {
            HandlePastePath(token, onCurrentLayer, view);
        } else if (token == "SPath") {
            HandleSPath(token, view);
        } else if (token == "PinChange" || token == "PadChange") {
            if (lastPart == nullptr) {
                // A change with no part to apply it to is passed over.
                token.Expect("{");
                token.FlushBlock();
                if (token != "}") {
                    token.FailCut();
                }
            } else if (token == "PinChange") {
                lastPart->ReadPinChange(token, *this);
            } else {
                lastPart->ReadPadChange(token, *this);
            }
        } else {
            token.Fail(ReadError(kDesignMessages, kUnexpectedPasteWord, token()));
        }
    }
} catch (const std::bad_alloc&) {
    token.FailOutOfMemory();
}

void Design::HandlePastePath(Token& token, bool onCurrentLayer, CTavrinView& view) {
    const bool flood = token == "FloodPath";
    const StFinalChange change;
    PegWeb* web = nullptr;
    try {
        // Read where it lands, rather than read and then moved: a pin join in the text then finds
        // the pasted part's pin there, and moving the web after could never carry along a pad of
        // the part the text was copied from.
        web = PegWeb::Paste(token, onCurrentLayer, *this, currentLayer_, duplicateOffset_);
    } catch (const ReadError&) {
        DoOp::TakeBack();
        throw;
    }
    if (web != nullptr) {
        web->SetFlood(flood);
        web->Unplant();
        // New copper may hold bends the next cleanup takes out, as any moved path.
        web->Changed();
        AddPegWeb(web);
        SelectPegWeb(web, view);
    }
}

void Design::HandleSPath(Token& token, CTavrinView& view) {
    const StFinalChange change;
    PegWeb* web = nullptr;
    try {
        token.Expect("{");
        web = CopperOnly(PegWeb::ReadWebLeg(token, *this, 0, currentLayer_, 0, 0, nullptr));
    } catch (const ReadError&) {
        DoOp::TakeBack();
        throw;
    }
    if (web != nullptr) {
        AddPegWeb(web);
        web->Draw(view);
    }
}

void Design::HandleReadPath(Token& token, CTavrinView& view) {
    const bool flood = token == "FloodPath";
    const StFinalChange change;
    const std::vector<PegWeb*> before(AllPaths().begin(), AllPaths().end());
    PegWeb* web = nullptr;
    try {
        web = PegWeb::Read(token, *this, 0);
    } catch (const ReadError&) {
        // The reader leaves what it read in the design, installed: it comes off its layer before
        // the undo log takes its pegs back, since a peg freed while still planted would stay in
        // the layer's strip index.
        std::vector<PegWeb*> partial;
        for (PegWeb* path : AllPaths()) {
            if (std::find(before.begin(), before.end(), path) == before.end()) {
                partial.push_back(path);
            }
        }
        for (PegWeb* path : partial) {
            RemovePegWeb(path);
        }
        DoOp::TakeBack();
        throw;
    }
    if (web != nullptr) {
        web->SetFlood(flood);
        AddPegWeb(web);
        web->Draw(view);
    }
}
