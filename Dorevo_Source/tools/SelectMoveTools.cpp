// The select and move tools: hit tests, the drag of the selection, of a part or path and of a
// label, turning with the option key, the position dialog and the options dialogs.
#include "tools/SelectMoveTools.h"

#include "design/Design.h"
#include "design/PartRecords.h"
#include "geometry/BigRect.h"
#include "geometry/EditingOps.h"
#include "geometry/LayerPeg.h"
#include "geometry/PegWeb.h"
#include "geometry/Trace.h"
#include "parts/NameData.h"
#include "parts/Part.h"
#include "parts/Pin.h"
#include "parts/PinPeg.h"
#include "tools/ToolTargets.h"
#include "view/CTavrinView.h"
#include "view/OptionDialogs.h"

#include "platform/framework/LDialogBox.h"
#include "platform/framework/LWindow.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Pixels within which a click takes a pad or peg, and a trace.
constexpr int kPegTolerance = 10;
constexpr int kTraceTolerance = 5;
// The alpha given with the ghost stroke colour of dragged paths and of a dragged label, so that
// the board still shows through what is being dragged.
constexpr float kGhostAlpha = 0.7f;

// Turns a pixel point local to the view into a board point; InvPixel writes the result into its
// out parameter rather than returning it.
Peg ClickPoint(const CTavrinView& view, Point local) {
    Peg point;
    view.InvPixel(local, point);
    return point;
}

// a minus b as a point, with each coordinate widened to 64 bits before the subtraction so that two
// far-apart 32-bit values do not overflow while subtracting; for example a = (100, 50) and b =
// (30, 80) give (70, -30).
Peg Difference(const Peg& a, const Peg& b) {
    return Peg(0, 0).Offset(int64_t{a.X()} - b.X(), int64_t{a.Y()} - b.Y());
}

// The pixel offset from the click to where the dragged thing stands, so that the spot grabbed
// stays under the mouse.
void GrabOffset(const CTavrinView& view, const Peg& target, Point click, int& dh, int& dv) {
    // For example a target drawn at pixel (120, 80) and a click at (115, 90) give dh = 5 and dv =
    // -10; the tracker adds these so that the target, not the click, follows the grid.
    dh = view.PixelX(target.X()) - click.h;
    dv = view.PixelY(target.Y()) - click.v;
}

// A part carries two labels; `value` picks the value label's data, else the name label's.
const NameData& LabelOf(const Part& part, bool value) {
    return value ? part.MyValueData() : part.MyNameData();
}

} // namespace

// ---- What both tools share ----

void DraggingTool::Move(CTavrinView& view, const Peg& point) {
    view.Focus();
    // The offset is what Update shifts the drawing by. A body drag measures it from the anchor, a
    // label drag from the label's stored position, and otherwise the point itself is the offset
    // from the origin. dragging_ is tested first, so a body drag wins over a label that is still
    // set.
    if (dragging_) {
        offset_ = Difference(point, anchor_);
    } else if (Part* part = labelPart_.Ptr()) {
        offset_ = Difference(point, LabelOf(*part, labelIsValue_).Position());
    } else {
        offset_ = point;
    }
    Update(view);
}

void DraggingTool::Update(CTavrinView& view) {
    // Nothing is drawn without a design, or when there is neither a label nor any pad, path or peg
    // in the drag set.
    Design* design = view.ThisDesign();
    Part* labelPart = labelPart_.Ptr();
    if (design == nullptr ||
        (labelPart == nullptr && pads_.empty() && paths_.empty() && pegs_.empty())) {
        return;
    }
    // The view's drawing state is restored when `saved` leaves scope, so the colours and offsets
    // set below do not outlast this call.
    StSaveContext saved(view);
    if (labelPart != nullptr) {
        // The labelled part's own copper shows which part the label belongs to.
        if (const RGBColor* color = design->CurrentLayerReference().GetTraceColor()) {
            view.SetStrokeColor(*color);
            view.SetFillColor(*color);
        }
        for (PegWeb* web : labelPart->Webs()) {
            // Webs already in the selection are left out here; those that are dragged are drawn
            // through the ghost image instead.
            if (!design->InSelectedList(web)) {
                OpDorevoDraw draw(view);
                web->ForAllPegs(draw);
                view.FinishLine();
            }
        }
    }

    if (!pads_.empty() || !paths_.empty() || !pegs_.empty()) {
        // Drawn once into an image at the drag's start and moved at each step, when the drag
        // keeps one.
        view.DrawGhostImage(offset_, [&] { DrawDragSet(view); });
    }
    // The label is drawn at its stored position with the view shifted by the offset, so it appears
    // where the drag has taken it.
    view.Offset(offset_);
    if (labelPart != nullptr) {
        // The silk colour is chosen by the part's side, and the text is drawn mirrored or not by
        // the same flag.
        const RGBColor silk =
            labelPart->FrontSide() ? design->GetBackSilkColor() : design->GetFrontSilkColor();
        view.SetGhostStrokeColor(silk, kGhostAlpha);
        view.SetFillColor(silk);
        view.DrawText(LabelOf(*labelPart, labelIsValue_),
                      labelIsValue_ ? labelPart->Value() : std::string(labelPart->Name()),
                      labelPart->FrontSide());
    }
    view.FinishLine();
    // The visible area follows the shift back; the context's state goes back with `saved`.
    view.Offset(Difference(Peg(0, 0), offset_));
}

void DraggingTool::DrawDragSet(CTavrinView& view) {
    // A colour is set only when the layer has a trace colour, so a layer without one draws in
    // whatever colour the previous item left set.
    for (PinPeg* pad : pads_) {
        pad->DrawGhost(view);
        if (const Pin* pin = pad->MyPin()) {
            // The hole is drawn with each pad because the pad's ghost alone does not show it; a
            // pad without a pin shows no hole.
            view.DrawHole(pad->Pos(), pin->HoleSize(), pin->IsPlated());
        }
    }
    for (PegWeb* path : paths_) {
        if (const RGBColor* color = path->MyLayerReference().GetTraceColor()) {
            view.SetGhostStrokeColor(*color, kGhostAlpha);
            view.SetGhostFillColor(*color);
        }
        OpDorevoDraw draw(view);
        path->ForAllPegs(draw);
        view.FinishLine();
        // A flooded path also draws its partial flood, so the area it fills moves with its
        // outline.
        if (path->Flood()) {
            path->DrawPartialFlood(view);
        }
    }
    for (LayerPeg* peg : pegs_) {
        if (const RGBColor* color = peg->MyLayerReference().GetTraceColor()) {
            view.SetFillColor(*color);
        }
        view.DrawPegSelect(peg->Pos());
    }
}

// Must run before the tracker starts, since it sets up the overlay that Update draws into. The
// ghost image is begun only when the drag set has a non-empty extent; a label drag has none, so
// the label is redrawn at every step instead. Update then draws the first frame between the enter
// and exit calls.
void DraggingTool::PrepareOverlay(CTavrinView& view) {
    OpExpandRect bounds;
    MakeIncludingRect(bounds);
    if (!bounds.Empty()) {
        // The drag set does not change during the drag: its picture is kept and moved.
        view.BeginGhostImage(bounds.Rect());
    }
    view.MakeOverlayWindow();
    view.EnterOverlayDorevo();
    Update(view);
    view.FinishLine();
    view.ExitOverlayDorevo();
}

// Returns false only when no label lies at the click, so that the caller can go on to pick parts
// and pegs. It returns true once a label was hit, even when the drag is cancelled or ends where it
// started. With positionDialog set, the dialog gives the target instead of a drag.
bool DraggingTool::MoveName(CTavrinView& view, Design& design, const Point& click,
                            bool positionDialog) {
    bool isValue = false;
    Part* part = tooltargets::LabelAt(view, design, ClickPoint(view, click), isValue);
    if (part == nullptr) {
        return false;
    }
    const Peg start = LabelOf(*part, isValue).Position();
    Peg target = start;
    offset_ = Peg(0, 0);
    // labelPart_ must be set before the overlay is prepared, because Move and Update draw the
    // label only while it is set.
    labelPart_ = part;
    labelIsValue_ = isValue;
    // Starts true so that the position dialog's result is applied; only a cancelled drag sets it
    // false.
    bool released = true;
    if (positionDialog) {
        DoPositionDialog(view, target);
    } else {
        int dh = 0;
        int dv = 0;
        GrabOffset(view, target, click, dh, dv);
        PrepareOverlay(view);
        released = view.DorevoTrackTool(*this, target, true, true, dh, dv);
    }
    // The label is taken out of the design, moved and put back in that order, so that the design's
    // index of labels never holds it at a stale place.
    if (released && target != start) {
        offset_ = Difference(target, start);
        OpUnplantName::Do(part, design);
        OpMoveNameBy::Do(part, offset_, isValue, view);
        OpPlantName::Do(part, design);
        design.SetDirty(true);
    }
    // Cleared before returning, so that a later Update does not draw a label that is no longer
    // being dragged.
    labelPart_ = nullptr;
    offset_ = Peg(0, 0);
    return true;
}

void DraggingTool::AddPart(Part& part) {
    // The part's pads go to the pad list and its webs to the path list, so the ghost shows the
    // whole part.
    part.AddToPegList(pads_);
    part.AddToWebList(paths_);
}

void DraggingTool::GatherGroup(Design& design) {
    // Locked parts are left out of the drag set, but the selected paths and pegs are taken as they
    // are. Nothing is cleared here, so the lists must be empty on entry; EndOfClick and Flush see
    // to that between clicks.
    for (const PartPtr& held : design.SelectedParts()) {
        Part* part = held.Ptr();
        if (part != nullptr && !part->IsLocked()) {
            AddPart(*part);
        }
    }
    for (PegWeb* path : design.SelectedWebs()) {
        paths_.push_back(path);
    }
    for (LayerPeg* peg : design.SelectedPegsInOrder()) {
        pegs_.push_back(peg);
    }
}

void DraggingTool::MakeIncludingRect(OpExpandRect& rect) {
    // The rect grows over every peg of every path, every pad and every peg, so it stays empty
    // exactly when the drag set is empty.
    for (PegWeb* path : paths_) {
        path->ForAllPegs(rect);
    }
    for (PinPeg* pad : pads_) {
        rect.Op(*pad, nullptr);
    }
    for (LayerPeg* peg : pegs_) {
        rect.Op(*peg, nullptr);
    }
}

DraggingTool::EndOfClick::~EndOfClick() {
    // Runs however Apply leaves, by a return or by an exception, so that no click leaves a drag
    // set, a drag flag or a label behind for the next one.
    tool_.Flush();
    tool_.dragging_ = false;
    tool_.labelPart_ = nullptr;
}

void DraggingTool::Flush() {
    // dragging_ and labelPart_ are kept; callers that end a drag clear dragging_ themselves.
    pads_.clear();
    paths_.clear();
    pegs_.clear();
    offset_ = Peg(0, 0);
}

void DraggingTool::SetupOptions(LCommander* commander) {
    LWindow* window = LWindow::CreateWindow(DialogID(), commander);
    // A layout that does not make a dialog box is deleted and reported by a logic_error naming the
    // tool and the layout ID.
    auto* dialog = dynamic_cast<LDialogBox*>(window);
    if (dialog == nullptr) {
        delete window;
        throw std::logic_error(std::string(Name()) + ": layout " + std::to_string(DialogID()) +
                               " is not a dialog box");
    }
    // options_ and optionIDs_ are indexed together, one flag for each check box; a check box
    // missing from the layout leaves its flag untouched.
    for (std::size_t i = 0; i < optionIDs_.size(); ++i) {
        if (LPane* box = dialog->FindPaneByID(optionIDs_[i])) {
            box->SetValue(options_[i] ? 1 : 0);
        }
    }
    dialog->Show();
    dialog->Select();
    KeepOptionsDialog(dialog);
}

void DraggingTool::HandleOptions(SDialogResponse* response) {
    // A response without a dialog changes nothing.
    if (response == nullptr || response->dialogBox == nullptr) {
        return;
    }
    LDialogBox* dialog = response->dialogBox;
    for (std::size_t i = 0; i < optionIDs_.size(); ++i) {
        if (LPane* box = dialog->FindPaneByID(optionIDs_[i])) {
            // Any nonzero value of a check box counts as checked.
            options_[i] = box->GetValue() != 0;
        }
    }
    // The tool lets go of the dialog before deleting it, and the response's pointer is cleared
    // after, so neither the tool nor the caller can reach the freed dialog.
    KeepOptionsDialog(nullptr);
    delete dialog;
    response->dialogBox = nullptr;
}

// ---- The select tool ----

SelectTool::SelectTool(CToolBox& palette)
    : DraggingTool(palette, tooltable::kSelect,
                   {FourCCId("part"), FourCCId("free"), FourCCId("pegs")}) {}

void SelectTool::AdjustMouseSelf(Point, const EventRecord& event, RgnHandle) {
    const bool command = (event.modifiers & cmdKey) != 0;
    const bool option = (event.modifiers & optionKey) != 0;
    const bool shift = (event.modifiers & shiftKey) != 0;
    // The cursor tells what Apply will do: option with command scrolls, option with shift turns by
    // -90 degrees, and option alone turns by 90 degrees.
    if (option && command) {
        UCursor::Set(handCursor);
    } else if (option && shift) {
        UCursor::Set(turnRightCursor);
    } else if (option) {
        UCursor::Set(turnLeftCursor);
    } else {
        UCursor::SetArrow();
    }
}

// Three candidates are each given a distance, with MoveTool::kMissing standing for none. The first
// is a part peg, taken when it lies within 10 pixels or contains the point. The second is a
// freehand peg within 10 pixels. The third is a movable peg within 10 pixels, taken only when it
// is already selected. Which of the first two is tried depends on the tool's options.
LayerPeg* SelectTool::SelectedPeg(CTavrinView& view, const Peg& point) {
    Design& design = *view.ThisDesign();
    LayerPeg* partPeg = nullptr;
    double partDistance = MoveTool::kMissing;
    if (PartsOption()) {
        LayerPeg* near = design.NearestPartPeg(point);
        if (near != nullptr &&
            (view.CloseEnough(near->Pos(), point, kPegTolerance) || near->ContainsPoint(point))) {
            partPeg = near;
            partDistance = point.DistanceTo(near->Pos());
        }
    }
    LayerPeg* freePeg = nullptr;
    double freeDistance = MoveTool::kMissing;
    if (FreePathsOption()) {
        LayerPeg* near = design.NearestFreehandPeg(point);
        if (near != nullptr && view.CloseEnough(near->Pos(), point, kPegTolerance)) {
            freePeg = near;
            freeDistance = point.DistanceTo(near->Pos());
        }
    }
    LayerPeg* movable = nullptr;
    double movableDistance = MoveTool::kMissing;
    {
        LayerPeg* near = design.NearestMovablePeg(point);
        if (near != nullptr && design.InSelectedList(near) &&
            view.CloseEnough(near->Pos(), point, kPegTolerance)) {
            movable = near;
            movableDistance = point.DistanceTo(near->Pos());
        }
    }
    // The part peg wins a tie with the freehand peg.
    LayerPeg* best = partDistance <= freeDistance ? partPeg : freePeg;
    const double bestDistance = partDistance <= freeDistance ? partDistance : freeDistance;

    // The nearer end of the nearest trace is a candidate too. It counts only when the trace lies
    // within 5 pixels, when the options allow the end's owner, and when the end is not on a web
    // that may carry a signal. If the first peg is null the second end is used, and if the second
    // is null the trace is skipped.
    if (Trace* trace = design.NearestTrace(point)) {
        LayerPeg* first = trace->Peg1();
        LayerPeg* second = trace->Peg2();
        LayerPeg* end = second;
        if (first != nullptr && second != nullptr &&
            point.DistanceTo(first->Pos()) < point.DistanceTo(second->Pos())) {
            end = first;
        }
        const bool onSignalPath =
            end != nullptr && end->GetLayerWeb() != nullptr && end->GetLayerWeb()->MaybeSignal();
        if (end != nullptr && view.CloseEnough(point, *trace, kTraceTolerance) &&
            (PartsOption() || end->MyPart() == nullptr) &&
            (FreePathsOption() || end->MyPart() != nullptr) && !onSignalPath) {
            const double traceDistance = trace->DistanceTo(point);
            if (bestDistance <= traceDistance) {
                // The selected movable peg wins only when it is strictly nearer. For example, with
                // best at 4.0, the trace end at 3.0 and the movable peg at 3.5, the trace end is
                // returned; with the movable peg at 2.0, the movable peg is returned.
                return bestDistance > movableDistance ? movable : best;
            }
            return traceDistance > movableDistance ? movable : end;
        }
    }
    return bestDistance > movableDistance ? movable : best;
}

void SelectTool::Apply(CTavrinView& view, const SMouseDownEvent& event) {
    Design* design = view.ThisDesign();
    if (design == nullptr) {
        return;
    }
    const EndOfClick end(*this);
    const uint16_t modifiers = event.macEvent.modifiers;
    // The paste flag is cleared on every click; only a click on empty space that is released in
    // place sets it again below.
    design->SetPasteFlag(false);
    if ((modifiers & optionKey) != 0) {
        if ((modifiers & cmdKey) != 0) {
            view.ScrollView();
        } else {
            // The Edit menu names the action as a turn before turning.
            NameAction(tooltable::kTurn.redoIndex);
            Turn(view, event);
        }
        return;
    }
    // A label dragged, or the selection below, is a move in the Edit menu.
    NameAction(tooltable::kMove.redoIndex);
    if (MoveName(view, *design, event.whereLocal, (modifiers & cmdKey) != 0)) {
        return;
    }
    NameAction(RedoIndex());

    const Peg point = ClickPoint(view, event.whereLocal);
    // A snapshot of the selection taken before this click changes it; DoMove uses it so that
    // undoing a drag gives back the selection the click found.
    found_ = Selection::Of(*design);
    // A hit on a part's origin takes precedence over any peg.
    Part* originPart = tooltargets::OriginHit(view, *design, point);
    LayerPeg* hit = SelectedPeg(view, point);
    LayerPeg* freePeg = nullptr;
    // A peg without a part belongs to a freehand path, so the path, not a part, is the thing
    // dragged.
    if (hit != nullptr && hit->MyPart() == nullptr) {
        freePeg = hit;
        hit = nullptr;
    }
    Part* part = nullptr;
    PegWeb* path = nullptr;
    // The click is assumed to start a drag; only a click that hits nothing turns it off here.
    dragging_ = true;
    if (originPart != nullptr) {
        anchor_ = originPart->Origin();
        part = originPart;
    } else if (freePeg != nullptr) {
        anchor_ = freePeg->Pos();
        path = freePeg->GetLayerWeb();
    } else if (hit != nullptr) {
        anchor_ = hit->Pos();
        part = tooltargets::TopPartOf(hit);
    } else {
        dragging_ = false;
    }

    view.Focus();
    const bool alreadySelected = (part != nullptr && part->IsSelected()) ||
                                 (path != nullptr && design->InSelectedList(path)) ||
                                 (freePeg != nullptr && design->InSelectedList(freePeg));
    if ((modifiers & shiftKey) != 0) {
        if (alreadySelected) {
            // Shift takes a selected thing out of the selection, a selected single peg too, and
            // the click goes on as a rubber band.
            design->SetDuplicateFlag(false);
            design->DeselectPart(part);
            design->DeselectPegWeb(path, view);
            if (freePeg != nullptr && design->InSelectedList(freePeg)) {
                design->DeselectPeg(*freePeg);
                freePeg->SetSelected(false);
            }
            dragging_ = false;
        }
    } else if (!alreadySelected) {
        design->SetDuplicateFlag(false);
        design->DeselectAllParts(view);
        design->DeselectAllPegWebs(view);
        design->DeselectAllLayerPegs();
    }
    // A shift-click on something unselected adds it to the selection. A freehand peg is selected
    // by way of its path, not alone.
    if (!alreadySelected) {
        if (part != nullptr) {
            design->SelectPart(part);
        }
        if (path != nullptr) {
            design->SelectPegWeb(path, view);
        }
    }

    if (dragging_) {
        NameAction(tooltable::kMove.redoIndex);
        DoMove(view, event);
        return;
    }
    Rect pixels;
    BigRect area;
    const bool released = view.DoSelectionRectangle(event.whereLocal, pixels, area);
    // The last rect collapses to the band's bottom-right pixel corner.
    lastRect_ = {pixels.right, pixels.bottom, pixels.right, pixels.bottom};
    if (!released) {
        return;
    }
    // A band released with no extent is a click on empty space: it marks the grid-snapped point
    // where the next paste goes.
    if (area.top == area.bottom && area.left == area.right) {
        Peg paste = point;
        view.SnapToGrid(paste);
        design->SetPasteFlag(true);
        design->SetPasteLocation(paste);
        return;
    }
    // With control held, the band selects on all layers; otherwise only on the current one.
    const bool allLayers = (modifiers & controlKey) != 0;
    if (PartsOption()) {
        design->SelectParts(allLayers, area, view);
    }
    if (FreePathsOption()) {
        design->SelectPegWebs(allLayers, area, view);
    }
    if (PegsOption()) {
        design->SelectUnsupportedPegs(allLayers, area, view);
    }
}

SelectTool::Selection SelectTool::Selection::Of(const Design& design) {
    Selection selection;
    for (const PartPtr& held : design.SelectedParts()) {
        // Parts whose pointer is already null are left out, so comparing two snapshots ignores
        // them.
        if (Part* part = held.Ptr()) {
            selection.parts.push_back(part);
        }
    }
    selection.paths.assign(design.SelectedWebs().begin(), design.SelectedWebs().end());
    selection.pegs.assign(design.SelectedPegs().begin(), design.SelectedPegs().end());
    return selection;
}

void SelectTool::DoMove(CTavrinView& view, const SMouseDownEvent& event) {
    Design& design = *view.ThisDesign();
    Peg target = anchor_;
    offset_ = Peg(0, 0);
    bool released = true;
    // A command-click asks the position dialog for the target instead of dragging.
    if ((event.macEvent.modifiers & cmdKey) != 0) {
        DoPositionDialog(view, target);
    } else {
        int dh = 0;
        int dv = 0;
        GrabOffset(view, target, event.whereLocal, dh, dv);
        GatherGroup(design);
        OpExpandRect bounds;
        MakeIncludingRect(bounds);
        // With nothing to draw there is no tracking. released stays true, but the target is still
        // the anchor, so the click moves nothing.
        if (!bounds.Empty()) {
            PrepareOverlay(view);
            released = view.DorevoTrackTool(*this, target, true, true, dh, dv);
        }
    }
    if (!released || target == anchor_) {
        Flush();
        dragging_ = false;
        return;
    }
    // What the click selected is part of the edit: its undo gives back the selection the click
    // found. A click that only selects files nothing.
    if (const Selection now = Selection::Of(design); !(now == found_)) {
        // The selection is put back to what the click found before the record is made, so that the
        // record goes from that selection to the present one and its undo restores the earlier
        // selection.
        design.ReplaceSelection(found_.parts, found_.paths, found_.pegs);
        OpSetSelection::Do(&design, now.parts, now.paths, now.pegs);
    }
    offset_ = Difference(target, anchor_);
    design.MoveSelected(offset_);
    dragging_ = false;
    Flush();
    // Webs are tidied only after a move has been made; a cancelled drag returns before this point.
    PegWeb::CleanupWebs(view);
}

void SelectTool::Turn(CTavrinView& view, const SMouseDownEvent& event) {
    Design& design = *view.ThisDesign();
    // Shift turns by -90 degrees and the plain option-click by 90 degrees, matching the turn-right
    // and turn-left cursors.
    const double angle = (event.macEvent.modifiers & shiftKey) != 0 ? -90.0 : 90.0;
    const Peg point = ClickPoint(view, event.whereLocal);
    // A label at the point is turned in preference to anything else.
    if (tooltargets::TurnLabel(view, design, point, angle)) {
        return;
    }
    const tooltargets::TurnTarget target =
        tooltargets::FindTurnTarget(view, design, point, true, true);
    if (!target.found) {
        return;
    }
    // A selected target turns the whole selection about the target's centre; an unselected part or
    // path turns alone.
    if ((target.part != nullptr && target.part->IsSelected()) ||
        (target.path != nullptr && design.InSelectedList(target.path))) {
        design.RotateSelected(target.centre, angle);
    } else if (target.part != nullptr) {
        design.TurnPart(*target.part, target.centre, angle);
    } else {
        design.TurnPath(*target.path, target.centre, angle);
    }
}

// ---- The move tool ----

MoveTool::MoveTool(CToolBox& palette)
    : DraggingTool(palette, tooltable::kMove,
                   {FourCCId("part"), FourCCId("free"), FourCCId("name")}) {}

// For example, with part = 3, freehand = 5 and movable = 4, the freehand peg drops first, then the
// movable peg, and PartPeg is chosen. With part = 5, freehand = 3 and movable = 4, the part drops,
// the movable peg survives the second test, then the freehand peg wins, giving FreehandPeg. A tie
// between the part and freehand pegs goes to the part peg. When every distance is missing, the
// result is Nothing.
MoveTool::Candidate MoveTool::Choose(double partDistance, double freehandDistance,
                                     double movableDistance) {
    // A candidate dropped counts as missing in the comparisons after it.
    if (partDistance > freehandDistance) {
        partDistance = kMissing;
    } else {
        freehandDistance = kMissing;
    }
    if (partDistance > movableDistance) {
        partDistance = kMissing;
    } else {
        movableDistance = kMissing;
    }
    if (freehandDistance > movableDistance) {
        freehandDistance = kMissing;
    }
    if (freehandDistance < kMissing) {
        return Candidate::FreehandPeg;
    }
    if (partDistance < kMissing) {
        return Candidate::PartPeg;
    }
    if (movableDistance < kMissing) {
        return Candidate::MovablePeg;
    }
    return Candidate::Nothing;
}

void MoveTool::Apply(CTavrinView& view, const SMouseDownEvent& event) {
    Design* design = view.ThisDesign();
    if (design == nullptr) {
        return;
    }
    const EndOfClick end(*this);
    const uint16_t modifiers = event.macEvent.modifiers;
    dragging_ = false;
    // Labels are tried only when the tool's label option is on; otherwise a click near a label
    // falls through to pegs.
    if (LabelsOption() && MoveName(view, *design, event.whereLocal, (modifiers & cmdKey) != 0)) {
        return;
    }

    const Peg point = ClickPoint(view, event.whereLocal);
    LayerPeg* partPeg = PartsOption() ? design->NearestPartPeg(point) : nullptr;
    LayerPeg* freePeg = FreePathsOption() ? design->NearestFreehandPeg(point) : nullptr;
    LayerPeg* movable = design->NearestMovablePeg(point);
    // A movable peg counts only while it is selected, and then it drags the whole selection.
    if (movable != nullptr && !design->InSelectedList(movable)) {
        movable = nullptr;
    }
    auto distance = [&](const LayerPeg* peg) {
        return peg != nullptr ? point.DistanceTo(peg->Pos()) : kMissing;
    };
    const Candidate chosen = Choose(distance(partPeg), distance(freePeg), distance(movable));

    Part* part = nullptr;
    PegWeb* path = nullptr;
    bool selected = false;
    // An origin hit takes precedence over whatever Choose picked.
    if (Part* originPart = tooltargets::OriginHit(view, *design, point)) {
        anchor_ = originPart->Origin();
        part = originPart;
        selected = part->IsSelected();
    } else if (chosen == Candidate::FreehandPeg) {
        anchor_ = freePeg->Pos();
        path = freePeg->GetLayerWeb();
        selected = design->InSelectedList(path);
    } else if (chosen == Candidate::PartPeg) {
        anchor_ = partPeg->Pos();
        part = tooltargets::TopPartOf(partPeg);
        // A part peg whose top part cannot be found ends the click without a drag.
        if (part == nullptr) {
            return;
        }
        selected = part->IsSelected();
    } else if (chosen == Candidate::MovablePeg) {
        anchor_ = movable->Pos();
        selected = true;
    } else {
        return;
    }
    dragging_ = true;

    Peg target = anchor_;
    offset_ = Peg(0, 0);
    bool released = true;
    if ((modifiers & cmdKey) != 0) {
        DoPositionDialog(view, target);
    } else {
        int dh = 0;
        int dv = 0;
        GrabOffset(view, target, event.whereLocal, dh, dv);
        // Unlike the select tool, this tool never changes the selection. A selected target drags
        // the whole group, while an unselected one drags alone. An unselected locked part adds
        // nothing, so its bounds stay empty and nothing moves.
        if (selected) {
            GatherGroup(*design);
        } else if (part != nullptr) {
            if (!part->IsLocked()) {
                AddPart(*part);
            }
        } else if (path != nullptr) {
            paths_.push_back(path);
        }
        OpExpandRect bounds;
        MakeIncludingRect(bounds);
        if (!bounds.Empty()) {
            PrepareOverlay(view);
            released = view.DorevoTrackTool(*this, target, false, true, dh, dv);
        }
    }
    if (!released || target == anchor_) {
        dragging_ = false;
        Flush();
        return;
    }

    offset_ = Difference(target, anchor_);
    // The move uses the same choice as the drag set, so what was shown during the drag is what
    // moves.
    if (selected) {
        design->MoveSelected(offset_);
    } else if (part != nullptr) {
        design->MovePart(*part, offset_);
    } else if (path != nullptr) {
        design->MovePath(*path, offset_);
    }
    dragging_ = false;
    Flush();
    PegWeb::CleanupWebs(view);
}
