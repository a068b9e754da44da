// The design file as a whole: the writer of its sections, the reader that dispatches its records,
// the "Setup" block and the skipping of records a partial reader does not want.
#include "design/Design.h"

#include "design/DoOp.h"
#include "design/StFinalChange.h"
#include "geometry/Alerts.h"
#include "geometry/Dimension.h"
#include "geometry/Layer.h"
#include "geometry/PegWeb.h"
#include "geometry/SaveStream.h"
#include "geometry/Token.h"
#include "geometry/TvError.h"
#include "geometry/WebReadOrder.h"
#include "parts/Part.h"
#include "parts/Signal.h"
#include "parts/TextPart.h"
#include "view/BoardCanvas.h"

#include "platform/core/StringLists.h"

#include <cstdint>
#include <new>
#include <string>

namespace {

// The tokenizer's read errors.
constexpr short kReadErrorList = 708;
constexpr short kOutOfRange = 4;
// Design messages.
constexpr short kDesignMessages = 710;
constexpr short kPlaceholderTypeMade = 1;
constexpr short kLayerCountKept = 35;
constexpr short kNotADesign = 36;

// The keywords of the records of a design file, which Design::Read reads; any other word is
// passed over.
constexpr const char* kRecordKeywords[] = {
    "View",   "Setup",     "GerberOptions", "Tools",    "Type",      "Part",      "TextPart",
    "Layer",  "SilkLayer", "MaskLayer",     "AuxLayer", "PinChange", "PadChange", "MaskPadChange",
    "Signal", "Path",      "FloodPath",     "Tie",      "SyncIndex",
};

bool IsRecordKeyword(const Token& token) {
    for (const char* keyword : kRecordKeywords) {
        if (token == keyword) {
            return true;
        }
    }
    return false;
}

// Places a part just read, or files it with the deferred parts when it waits to be placed.
void PlaceOrDefer(Design& design, Part& part) {
    if (part.IsDeferred()) {
        design.AppendDeferredPart(part);
    } else {
        design.AddPart(&part);
    }
}

} // namespace

NotADesignError::NotADesignError()
    : ReadError(std::string(GetIndString(kDesignMessages, kNotADesign)).c_str()) {}

// ---- Writing ----

void Design::Write(SaveStream& out) {
    MakeAllPartsUnique();
    EnsureUniquePinNameSignals();
    WriteSetup(out);
    gerberOptions_.Write(out);
    out << "\n";
    for (const PartPtr& held : library_.types) {
        if (const Part* type = held.Ptr()) {
            type->WritePartDefinition(out);
        }
    }
    out << "\n";
    // One counter numbers the pegs of the parts and then of the free paths, as the reader counts
    // them again, so that later records can name a peg by its point and number.
    int counter = 0;
    VisitPartLists([&](const auto& parts) {
        for (const PartPtr& held : parts) {
            if (Part* part = held.Ptr()) {
                part->IndexPart(counter);
                part->Write(out);
                WriteDeferredChanges(*part, out);
            }
        }
        out << "\n";
    });
    for (const auto& signal : signals_) {
        signal->Write(out);
    }
    out << "\n";
    for (const LayerGroup* group : {&copper_, &silk_, &mask_, &aux_}) {
        group->WriteParams(out);
    }
    WritePinChanges(out);
    // The pad changes and the supports walk every copper layer in its read-back order.
    const StFixedWebOrder fixed(*this);
    copper_.WritePadChanges(out, *this);
    mask_.WriteMaskPadChanges(out);
    for (LayerGroup* group : {&copper_, &silk_, &mask_, &aux_}) {
        group->WriteWebs(counter, out);
    }
    copper_.WriteSupports(out);
    out << "End\n";
}

void Design::WriteDeferredChanges(const Part& part, SaveStream& out) {
    if (part.IsDeferred()) {
        part.ReportPinChange(out, part.Origin(), nullptr);
        part.ReportPadChanges(out, part.Origin());
        part.ReportMaskPadChanges(out, part.Origin());
    }
}

void Design::WriteSetup(SaveStream& out) const {
    out << "Setup" << Delimiter{"{\n"};
    out << "Layers" << copper_.size() << "\n";
    if (innerTraceWidth_ == outerTraceWidth_) {
        out << "TraceWidth" << Dimension(outerTraceWidth_) << "\n";
    } else {
        out << "InnerTraceWidth" << Dimension(innerTraceWidth_) << "\n";
        out << "OuterTraceWidth" << Dimension(outerTraceWidth_) << "\n";
    }
    if (innerTraceSpacing_ == outerTraceSpacing_) {
        out << "Spacing" << Dimension(outerTraceSpacing_) << "\n";
    } else {
        out << "InnerTraceSpacing" << Dimension(innerTraceSpacing_) << "\n";
        out << "OuterTraceSpacing" << Dimension(outerTraceSpacing_) << "\n";
    }
    out << "SolderMaskRing" << Dimension(solderMaskRing_) << "\n";
    if (defaultMetric) {
        out << "DefaultMetric"
            << "\n";
    }
    out << Delimiter{"}\n"};
}

// ---- Reading ----

namespace {
// How many records a read lets the undo log hold before making it final.
constexpr uint32_t kReadRecordBatch = 4096;
} // namespace

void Design::Read(Token& token, CTavrinView& view) try {
    // The readers file the making of path copper, which a whole-file read never offers to undo
    // nor takes back part way: the records that own nothing are not made at all.
    const StFinalChange change(StFinalChange::Filing::OwnersOnly);
    Part::SetFakeTemplateFlag(false);
    int counter = 0;
    BoardCanvas& canvas = CanvasOf(view);
    recordsRead_ = 0;
    DeferredChanges deferredChanges;
    // A "}" met where a keyword is due ends the design, as the end of the text does; a file
    // cut off between two records reads as far as it goes.
    for (++token; !token.AtEnd() && token != "}"; ++token) {
        if (token == "End") {
            break;
        }
        if (token == "{") {
            // A block where a keyword is due (after a word no reader knows) is passed over
            // whole: its "}" would otherwise end the design and drop the rest of the file. Before
            // any record, a block the text ends inside is a sign of another kind of file.
            try {
                token.FlushBlock();
            } catch (const ReadError&) {
                if (recordsRead_ == 0) {
                    token.Fail(NotADesignError());
                }
                throw;
            }
            continue;
        }
        if (!IsRecordKeyword(token)) {
            // Any other word is passed over by itself.
            continue;
        }
        if (token != "PinChange" && token != "PadChange" && token != "MaskPadChange") {
            deferredChanges.part = nullptr;
        }
        if (token == "View") {
            canvas.Read(token);
        } else if (token == "Setup") {
            ReadSetup(token);
        } else if (token == "GerberOptions") {
            gerberOptions_.Read(token);
        } else if (token == "Tools") {
            // The tool settings belong to the view's palette; a view without one (a design read
            // outside a window) passes the section over.
            canvas.ReadPaletteSection(token);
        } else if (token == "Type") {
            AddPartType(Part::NewPartTemplate(token, *this));
        } else if (token == "Part") {
            Part* part = Part::NewPart(token, *this, 0);
            PlaceOrDefer(*this, *part);
            PegWeb::ForgetChangedWebs();
            part->IndexPart(counter);
            deferredChanges.part = part->IsDeferred() ? part : nullptr;
        } else if (token == "TextPart") {
            if (TextPart* part = TextPart::NewTextPart(token, *this, 0)) {
                PlaceOrDefer(*this, *part);
                part->IndexPart(counter);
            }
        } else if (token == "Layer") {
            copper_.ReadParams(token);
        } else if (token == "SilkLayer") {
            silk_.ReadParams(token);
        } else if (token == "MaskLayer") {
            mask_.ReadParams(token);
        } else if (token == "AuxLayer") {
            aux_.ReadParams(token);
        } else if (token == "PinChange") {
            ReadPinChange(token, 0, deferredChanges);
        } else if (token == "PadChange") {
            ReadPadChange(token, 0, deferredChanges);
        } else if (token == "MaskPadChange") {
            ReadMaskPadChange(token, deferredChanges);
        } else if (token == "Signal") {
            ReadNewSignal(token, 0, view);
        } else if (token == "Path" || token == "FloodPath") {
            ReadListedPath(token, 0, counter);
        } else if (token == "Tie") {
            ReadSupport(token, 0);
        } else if (token == "SyncIndex") {
            ReadSyncIndex(token, counter);
        }
        ++recordsRead_;
        // Reading is not undoable, and the joins and cleanups of a large file file records by
        // the hundred thousand: they go in batches rather than all at the end.
        if (DoOp::UndoCount() >= kReadRecordBatch) {
            change.Flush();
        }
    }
    // A text with no record of a design in it is another kind of file (a 0-byte file is an
    // empty design): taken for an empty design, its first save would replace it.
    if (recordsRead_ == 0 && token.BytesRead() > 0) {
        token.Fail(NotADesignError());
    }
    SelfConnectParts(view);
    canvas.Refresh();
    SetDirty(true);
    if (Part::FakeTemplateFlag()) {
        PostNoteAlert(kDesignMessages, kPlaceholderTypeMade);
    }
} catch (const NulByteError& error) {
    // Bytes no text holds before any record: a file of another kind (a program, an image).
    if (recordsRead_ == 0) {
        NotADesignError notADesign;
        notADesign.SetPosition(error.Line(), error.Column());
        throw notADesign;
    }
    throw;
} catch (const std::bad_alloc&) {
    token.FailOutOfMemory();
}

bool Design::IsDesignText(Token& token) {
    try {
        for (++token; !token.AtEnd() && token != "}" && token != "End"; ++token) {
            if (IsRecordKeyword(token)) {
                return true;
            }
            if (token == "{") {
                token.FlushBlock();
            }
        }
    } catch (const ReadError&) {
        // The text ends inside a block before any record.
        return false;
    }
    return token.BytesRead() == 0;
}

void Design::ReadSetup(Token& token) {
    token.Expect("{");
    int32_t outerWidth = outerTraceWidth_;
    int32_t innerWidth = innerTraceWidth_;
    int32_t outerSpacing = outerTraceSpacing_;
    int32_t innerSpacing = innerTraceSpacing_;
    bool layersKept = false;
    for (++token; token.current(); ++token) {
        if (token == "Layers") {
            const int layers = token.NextInt();
            if (layers < 1 || layers > kMaxCopperLayers) {
                token.Fail(ReadError(kReadErrorList, kOutOfRange, token()));
            }
            // The layers of a design that holds parts or copper carry them: such a design (a
            // setup file read into it) keeps its layers.
            if (IsEmpty()) {
                SetLayers(layers);
            } else if (layers != copper_.size()) {
                layersKept = true;
            }
        } else if (token == "TraceWidth") {
            outerWidth = innerWidth = token.NextNonNegativeDotCount();
        } else if (token == "InnerTraceWidth") {
            innerWidth = token.NextNonNegativeDotCount();
        } else if (token == "OuterTraceWidth") {
            outerWidth = token.NextNonNegativeDotCount();
        } else if (token == "Spacing") {
            outerSpacing = innerSpacing = token.NextNonNegativeDotCount();
        } else if (token == "InnerTraceSpacing") {
            innerSpacing = token.NextNonNegativeDotCount();
        } else if (token == "OuterTraceSpacing") {
            outerSpacing = token.NextNonNegativeDotCount();
        } else if (token == "SolderMaskRing") {
            SetSolderMaskRing(token.NextNonNegativeDotCount());
        } else if (token == "DefaultMetric") {
            defaultMetric = true;
        } else if (token == "{") {
            // A block after a word this reader does not know is passed over whole.
            token.FlushBlock();
        }
        // Any other word is passed over.
    }
    if (token != "}") {
        token.FailCut();
    }
    SetTraceWidth(outerWidth, innerWidth);
    SetSpacing(outerSpacing, innerSpacing);
    if (layersKept) {
        PostNoteAlert(kDesignMessages, kLayerCountKept);
    }
}

void Design::ReadListedPath(Token& token, int subDesign, int& counter) {
    const bool flood = token == "FloodPath";
    if (PegWeb* web = PegWeb::Read(token, *this, subDesign)) {
        AddPegWeb(web);
        // A path that begins on a pin pad is that pad's web, listed where the part put
        // it; the file lists paths after the parts, and so must the layer, for the next
        // write to give the same text.
        if (Layer* layer = web->MyLayerReference().ValidLayer()) {
            layer->MoveWebToEnd(*web);
        }
        // Numbered as the writer numbers the free webs: one number per web.
        web->IndexLeg(counter);
        ++counter;
        if (flood) {
            web->SetFlood(true);
        }
    }
}

// ---- Skipping ----

void Design::IgnoreOthers(Token& token) {
    if (token == "View") {
        BoardCanvas::Ignore(token);
    } else if (token == "Setup" || token == "PinChange" || token == "PadChange" ||
               token == "MaskPadChange" || token == "SyncIndex" || token == "Tools" ||
               token == "GerberOptions") {
        token.Expect("{");
        token.IgnoreBlock();
    } else if (token == "Signal") {
        token.NextValue();
        token.Expect("{");
        token.IgnoreBlock();
    } else if (token == "Tie") {
        token.NextValue();
        token.Expect("{");
        token.IgnoreBlock();
    } else if (token == "Type") {
        Part::IgnorePartTemplate(token);
    } else if (token == "Part") {
        Part::Ignore(token);
    } else if (token == "TextPart") {
        TextPart::Ignore(token);
    } else if (token == "Layer" || token == "SilkLayer" || token == "MaskLayer" ||
               token == "AuxLayer") {
        LayerGroup::Ignore(token);
    } else if (token == "Path" || token == "FloodPath") {
        PegWeb::Ignore(token);
    } else {
        token.Fail(ReadError());
    }
}
