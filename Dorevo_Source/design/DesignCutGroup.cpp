// Commands that remove or restructure the selection: cutting and deferring it through undo
// records, grouping and ungrouping parts, and hatching a closed outline with copper strokes.
#include "design/Design.h"

#include "design/CopperRecords.h"
#include "design/PartRecords.h"
#include "design/StFinalChange.h"
#include "geometry/Alerts.h"
#include "geometry/ConnectivityOps.h"
#include "geometry/FloatVector.h"
#include "geometry/PegWeb.h"
#include "geometry/TvError.h"
#include "geometry/Utilities.h"
#include "parts/Part.h"
#include "view/BoardCanvas.h"
#include "view/LibraryWindow.h"

#include <cmath>
#include <cstdint>
#include <list>
#include <string>
#include <vector>

namespace {

constexpr short kDesignMessages = 710;
constexpr short kCutCaution = 5;
constexpr short kNoPathSelected = 16;
constexpr short kSeveralPathsSelected = 17;
constexpr short kNotClosed = 18;
constexpr short kMixedWidths = 19;
constexpr short kTraceCrossesOutline = 20;
constexpr short kPinCrossesOutline = 21;

// Alert item of the caution's Cancel button.
constexpr short kCautionCancel = 2;

// The part-name dialog grouping asks in.
constexpr int16_t kPartNameLayout = 2017;

// Copper on its pins, or a net while not being a via: such a part is cut free of both first.
bool IsTied(const Part& part) {
    return part.HasConnection() || (part.HasSignal() && !part.IsVia());
}

// The live parts of a list of handles, in order.
std::vector<Part*> LiveParts(const std::list<PartPtr>& parts) {
    std::vector<Part*> live;
    for (const PartPtr& held : parts) {
        if (Part* part = held.Ptr()) {
            live.push_back(part);
        }
    }
    return live;
}

// Appends the x coordinates at which the scan line through (0, y) along +x crosses the web.
void AddCrossings(PegWeb& web, double y, std::list<double>& crossings) {
    OpFindCrosses find(FloatVector(0.0, y), FloatVector(1.0, 0.0), crossings);
    web.ForAllPegs(find);
}

} // namespace

// ---- Cutting ----

void Design::CutSelected(CTavrinView& view, bool copyFirst) {
    const std::vector<Part*> parts = LiveParts(selectedParts_);
    for (Part* part : parts) {
        if (IsTied(*part)) {
            if (PostCautionAlert(kDesignMessages, kCutCaution) == kCautionCancel) {
                return;
            }
            break;
        }
    }
    if (copyFirst) {
        CopySelected();
    }
    for (Part* part : parts) {
        part->MarkSelected(false);
        if (IsTied(*part)) {
            part->IsolateAllPins(view);
            part->RemoveAllSignals(view);
            part->Draw(view);
        }
        if (part->IsVia()) {
            RemoveVia(*part, view);
        } else {
            part->RemoveSupport();
            OpUnplantPart::Do(part, *this);
            OpDiscardPart::Do(part, *this);
        }
    }
    DeselectPartsThroughRecords();
    const std::list<PegWeb*> webs = selectedWebs_;
    for (PegWeb* web : webs) {
        web->MarkSelected(false);
        web->RemoveSupport();
        OpUnplantPegWeb::Do(web);
        web->DismantleWeb(*this);
        OpDiscardPegWeb::Do(web, *this);
    }
    selectedWebs_.clear();
    PegWeb::ForgetChangedWebs();
    CanvasOf(view).Refresh();
    LibraryWindow::UpdateLibraryParts(&view);
}

// ---- Deferring ----

void Design::DeferSelected(CTavrinView& view) {
    for (Part* part : LiveParts(selectedParts_)) {
        part->MarkSelected(false);
        if (part->IsLocked() || part->HasConnection()) {
            // It stays placed; only its selection mark changes.
            part->Draw(view);
            continue;
        }
        const Peg origin = part->Origin();
        part->RemoveSupport();
        OpUnplantPart::Do(part, *this);
        OpExtractPart::Do(part);
        OpMovePartBy::Do(part, Peg(-origin.X(), -origin.Y()));
        OpSetDeferred::Do(part, true);
        OpHandoffPart::FromPlaced(part, *this, library_.deferred);
    }
    DeselectPartsThroughRecords();
    CanvasOf(view).RefreshDeferredParts();
}

void Design::DeselectPartsThroughRecords() {
    // From the front, so that undoing puts each back before those after it: the selection comes
    // back in its order.
    while (!selectedParts_.empty()) {
        Part* part = selectedParts_.front().Ptr();
        const std::size_t before = selectedParts_.size();
        if (part != nullptr) {
            OpSelectPart::Do(this, part, false);
        }
        if (selectedParts_.size() == before) {
            selectedParts_.pop_front();
        }
    }
}

// ---- Grouping and ungrouping ----

void Design::GroupSelectedParts(CTavrinView& view, bool atSelectionCorner) {
    const std::vector<Part*> parts = LiveParts(selectedParts_);
    const std::list<PegWeb*> webs = selectedWebs_;
    // A group of nothing would be an empty part on the board, with a name asked for nothing.
    if (parts.empty() && webs.empty()) {
        return;
    }

    BoardCanvas& canvas = CanvasOf(view);
    Peg origin = canvas.Origin();
    if (atSelectionCorner && !SelectedMatchesPeg(origin)) {
        OpWebStat stat;
        for (Part* part : parts) {
            part->ForAllDeepPegs(stat);
        }
        for (PegWeb* web : webs) {
            web->ForAllPegs(stat);
        }
        // A selection without pegs has no corner: the reference origin stays.
        if (stat.PegCount() > 0) {
            origin = Peg(stat.MinX(), stat.MinY());
        }
    }

    Part* namePart = nullptr;
    for (Part* part : parts) {
        if (part->IsNameOnly()) {
            namePart = part;
        }
    }

    auto* group = new Part;
    group->PositionAt(origin);
    if (namePart != nullptr) {
        group->DuplicateNameData(*namePart);
        group->Rename(namePart->Name());
    } else {
        std::string name = "~NoName~";
        int height = 0;
        int justification = 1;
        bool named = false;
        try {
            named = canvas.GetPartName(name, height, justification, kPartNameLayout, "");
        } catch (...) {
            group->Destroy();
            throw;
        }
        if (!named) {
            group->Destroy();
            return;
        }
        group->Rename(name);
        group->MyNameData().SetSize(height);
        group->MyNameData().SetJustification(justification);
    }

    // Parts are absorbed and destroyed without records: none may be left pointing at them. A
    // cancelled name leaves the last action undoable.
    const StFinalChange change;
    for (Part* part : parts) {
        // Each part leaves its layers and marks before its content joins the group, so that
        // placing the group enters that content once.
        RemovePart(part);
        if (part->IsNameOnly()) {
            // A label-only part adds nothing to the group (the last one gave it its name), and
            // out of the design nothing else holds it.
            part->Destroy();
        } else if (part->Primitive()) {
            group->Consume(*part);
            part->Destroy();
        } else {
            group->appendPart(*part);
        }
    }
    for (PegWeb* web : webs) {
        RemovePegWeb(web);
        group->appendWeb(*web);
    }
    DeselectAllLayerPegs();
    selectedParts_.clear();
    selectedWebs_.clear();
    group->SetNameLayer(*this);
    AddPart(group);
    group->MarkSelected(false);
    group->Draw(view);
}

void Design::UngroupSelectedParts(CTavrinView& view) {
    const std::vector<Part*> parts = LiveParts(selectedParts_);
    if (parts.empty()) {
        selectedParts_.clear();
        return;
    }
    // Parts are broken up and destroyed without records: none may be left pointing at them.
    const StFinalChange change;
    for (Part* part : parts) {
        part->MarkSelected(false);
        part->Ungroup(*this, view);
        part->Destroy();
    }
    selectedParts_.clear();
}

// ---- Painting ----

void Design::PaintSelectedWeb(CTavrinView& view) {
    if (selectedWebs_.empty()) {
        throw TvError(kDesignMessages, kNoPathSelected);
    }
    if (selectedWebs_.size() > 1) {
        throw TvError(kDesignMessages, kSeveralPathsSelected);
    }
    PegWeb& outline = *selectedWebs_.front();
    OpWebStat stat;
    outline.ForAllPegs(stat);
    if (!stat.Closed()) {
        throw TvError(kDesignMessages, kNotClosed);
    }
    if (stat.MinWidth() != stat.MaxWidth()) {
        throw TvError(kDesignMessages, kMixedWidths);
    }
    OpWebCost cost;
    outline.ForAllPegs(cost);
    if (cost.TraceCrosses() != 0) {
        throw TvError(kDesignMessages, kTraceCrossesOutline);
    }
    if (cost.PinCrosses() != 0) {
        throw TvError(kDesignMessages, kPinCrossesOutline);
    }
    const int32_t width = stat.MinWidth();
    const int32_t spacing = stat.MinSpacing();
    const int64_t pitch = int64_t{width} + 2 * int64_t{spacing} - minimumStroke_;
    if (pitch == 0) {
        throw TvError("The outline's width and spacing leave no room between strokes.");
    }
    // The new part's copper is made without records.
    const StFinalChange change;

    const int64_t height = int64_t{stat.MaxY()} - stat.MinY();
    // A negative pitch gives at most one row.
    const int64_t rows = height / pitch + 1;
    std::list<PegWeb*> loops;
    currentLayer_.FindLoops(loops);
    auto* part = new Part;
    part->PositionAt(Peg(stat.MinX(), stat.MinY()));
    if (rows >= 1) {
        const double step = static_cast<double>(height) / static_cast<double>(rows);
        for (int64_t row = 0; row < rows; ++row) {
            const double along = stat.MinY() + static_cast<double>(row) * step;
            const auto y = static_cast<int32_t>(std::lrint(along));
            // A tenth of a dot above the row, the scan line never passes through a peg.
            const double scanY = y + 0.1;
            std::list<double> outlineCrossings;
            AddCrossings(outline, scanY, outlineCrossings);
            std::list<double> loopCrossings;
            for (PegWeb* loop : loops) {
                AddCrossings(*loop, scanY, loopCrossings);
            }
            loopCrossings.sort();
            std::vector<double> kept;
            for (double x : loopCrossings) {
                if (IsWithin(outlineCrossings, x)) {
                    kept.push_back(x);
                }
            }
            if (kept.size() % 2 != 0) {
                continue;
            }
            for (std::size_t i = 0; i + 1 < kept.size(); i += 2) {
                const Peg from(static_cast<int32_t>(std::ceil(kept[i])), y);
                const Peg to(static_cast<int32_t>(std::floor(kept[i + 1])), y);
                if (int64_t{to.X()} - from.X() > minimumStroke_) {
                    part->appendWeb(
                        *PegWeb::MakeOneSegmentWeb(from, to, width, spacing, currentLayer_));
                }
            }
        }
    }
    // Placing installs and plants the strokes, the name and the origin.
    AddPart(part);
    part->Draw(view);
}
