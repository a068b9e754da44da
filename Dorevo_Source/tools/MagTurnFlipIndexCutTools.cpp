// The magnifier and the turn, flip, index and cut tools.
#include "tools/MagTurnFlipIndexCutTools.h"

#include "design/CopperRecords.h"
#include "design/Design.h"
#include "design/PartRecords.h"
#include "geometry/Alerts.h"
#include "geometry/BigRect.h"
#include "geometry/LayerPeg.h"
#include "geometry/LayerReference.h"
#include "geometry/PegWeb.h"
#include "geometry/QueryOps.h"
#include "geometry/SaveStream.h"
#include "geometry/SuperWeb.h"
#include "geometry/Trace.h"
#include "geometry/Utilities.h"
#include "parts/Part.h"
#include "parts/Pin.h"
#include "parts/PinPeg.h"
#include "parts/Signal.h"
#include "tools/CToolBox.h"
#include "tools/ToolTargets.h"
#include "view/CTavrinView.h"
#include "view/OptionDialogs.h"

#include "platform/core/LStr255.h"
#include "platform/framework/LDialogBox.h"
#include "platform/framework/LWindow.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

// A rubber band at least this many pixels wide and high is zoomed to.
constexpr int kSmallestBand = 5;
// How near (pixels) a visible peg draws the index tool's click, and a trace the cut tool's.
constexpr int kPegReach = 10;
constexpr int kTraceReach = 5;
// The cut tool's messages (string list 715).
constexpr short kCutMessages = 715;
constexpr short kPartDrawingMessage = 1;
// The position dialog.
constexpr ResIDT kPositionLayout = 2027;

// Converts the click's local pixel to board coordinates through the view's inverse pixel mapping.
// Each tool's Apply in this file starts from this point.
Peg ClickPoint(const CTavrinView& view, Point local) {
    Peg point;
    view.InvPixel(local, point);
    return point;
}

// The options dialog of a tool: its layout made under the commander, which must be a dialog box.
LDialogBox& MakeOptionsDialog(const TableTool& tool, LCommander* commander) {
    // The window is made from the tool's DialogID layout. If it is not a dialog box, it is deleted
    // before the throw, so the caller never receives it.
    LWindow* window = LWindow::CreateWindow(tool.DialogID(), commander);
    auto* dialog = dynamic_cast<LDialogBox*>(window);
    if (dialog == nullptr) {
        delete window;
        throw std::logic_error(std::string(tool.Name()) + ": layout " +
                               std::to_string(tool.DialogID()) + " is not a dialog box");
    }
    // The dialog outlives this call. The caller records it with KeepOptionsDialog, and
    // CloseOptions later deletes it.
    return *dialog;
}

// The number field 'ITM1' of a dialog as text, and the number typed in it (StrToFloat).
void ShowNumber(LDialogBox& dialog, double value) {
    // FloatToStr fills a fixed-size string. It is then copied into a std::string so that trailing
    // spaces can be trimmed before it reaches the field.
    LStr255 text;
    FloatToStr(value, text.StringPtr());
    std::string shown = text.ToString();
    while (!shown.empty() && shown.back() == ' ') {
        shown.pop_back();
    }
    // A layout without an 'ITM1' field leaves the number unshown and raises no error.
    if (LPane* field = dialog.FindPaneByID(FourCCId("ITM1"))) {
        field->SetDescriptor(shown);
    }
}
double TypedNumber(LDialogBox& dialog) {
    LPane* field = dialog.FindPaneByID(FourCCId("ITM1"));
    // A missing field is read as empty text. The caller's setter then accepts or refuses whatever
    // StrToFloat makes of it.
    LStr255 text(field != nullptr ? field->GetDescriptor() : std::string());
    return StrToFloat(text.StringPtr());
}

// Closes the tool's options dialog after its answer.
void CloseOptions(Tools& tool, SDialogResponse& response) {
    // The tool's record of the dialog is cleared first, then the dialog is deleted. Nulling the
    // response's pointer makes a repeated handler call stop at its null check.
    tool.KeepOptionsDialog(nullptr);
    delete response.dialogBox;
    response.dialogBox = nullptr;
}

} // namespace

// ---- The magnifier ----

void MagTool::AdjustMouseSelf(Point, const EventRecord& event, RgnHandle) {
    // Command is tested before shift and option, in the same order as Apply, so the cursor matches
    // the action a click would take.
    if ((event.modifiers & cmdKey) != 0) {
        UCursor::Set(handCursor);
    } else if ((event.modifiers & (shiftKey | optionKey)) != 0) {
        UCursor::Set(magMinusCursor);
    } else {
        UCursor::Set(magPlusCursor);
    }
}

void MagTool::Apply(CTavrinView& view, const SMouseDownEvent& event) {
    view.Focus();
    const uint16_t modifiers = event.macEvent.modifiers;
    if ((modifiers & cmdKey) != 0) {
        view.ScrollView();
        return;
    }
    if ((modifiers & (shiftKey | optionKey)) != 0) {
        // Zooming out divides by the factor. With the default 1.5, the scale becomes about 0.667
        // of the current one, about the click.
        view.ZoomBy(1.0 / zoomFactor_, event.whereLocal);
        return;
    }
    // The arrow shows while the band is dragged. The zoom-in glass is restored afterwards, whether
    // or not the band was cancelled.
    UCursor::SetArrow();
    Rect pixels{};
    BigRect board;
    // done is false for a cancelled band. pixels receives the band in view pixels and board
    // receives it in board coordinates.
    const bool done = view.DoSelectionRectangle(event.whereLocal, pixels, board);
    UCursor::Set(magPlusCursor);
    // Nothing of the band is left to draw.
    band_ = Rect{pixels.bottom, pixels.right, pixels.bottom, pixels.right};
    if (!done) {
        return;
    }
    // Example: a band 4 pixels wide and 40 high fails the width test, so it counts as a plain
    // click and zooms in by the factor instead of zooming to a sliver.
    if (pixels.right - pixels.left >= kSmallestBand &&
        pixels.bottom - pixels.top >= kSmallestBand) {
        view.ZoomTo(board);
    } else {
        view.ZoomBy(zoomFactor_, event.whereLocal);
    }
}

void MagTool::Update(CTavrinView& view) {
    view.Focus();
    // Draws band_ on each update. After a click, Apply has left it as a zero-size rectangle.
    view.DrawSelectionRect(band_);
}

bool MagTool::SetZoomFactor(double factor) {
    // isfinite rejects NaN and the infinities first. The <= test alone would let NaN through,
    // because every comparison with NaN is false.
    if (!std::isfinite(factor) || factor <= 1.0) {
        return false;
    }
    zoomFactor_ = factor;
    return true;
}

void MagTool::SetupOptions(LCommander* commander) {
    LDialogBox& dialog = MakeOptionsDialog(*this, commander);
    ShowNumber(dialog, zoomFactor_);
    dialog.Show();
    dialog.Select();
    // The dialog is only opened here. The typed factor is read later, when HandleOptions gets the
    // dialog's answer.
    KeepOptionsDialog(&dialog);
}

void MagTool::HandleOptions(SDialogResponse* response) {
    // A response that carries no dialog, such as one whose dialog CloseOptions already deleted, is
    // ignored.
    if (response == nullptr || response->dialogBox == nullptr) {
        return;
    }
    if (!SetZoomFactor(TypedNumber(*response->dialogBox))) {
        // Left open, to be put right or cancelled.
        PostStopAlert("The zoom factor must be a number more than 1.");
        return;
    }
    CloseOptions(*this, *response);
}

// ---- The turn tool ----

void TurnTool::AdjustMouseSelf(Point, const EventRecord& event, RgnHandle) {
    UCursor::Set((event.modifiers & (shiftKey | optionKey)) != 0 ? turnRightCursor
                                                                 : turnLeftCursor);
}

bool TurnTool::TurnName(CTavrinView& view, Design& design, const Peg& point, double angleDegrees) {
    // labels_ is tested first. With labels off, TurnLabel is never called and the click falls
    // through to parts and paths.
    return labels_ && tooltargets::TurnLabel(view, design, point, angleDegrees);
}

void TurnTool::Apply(CTavrinView& view, const SMouseDownEvent& event) {
    Design* design = view.ThisDesign();
    if (design == nullptr) {
        return;
    }
    const Peg point = ClickPoint(view, event.whereLocal);
    const bool clockwise = (event.macEvent.modifiers & (shiftKey | optionKey)) != 0;
    // Shift or option negates the angle. With the default of 90, a shift-click turns by -90
    // degrees.
    const double angle = clockwise ? -angle_ : angle_;
    // A label hit ends the click, so a label wins over a part or path under the same point.
    if (TurnName(view, *design, point, angle)) {
        return;
    }
    const tooltargets::TurnTarget target =
        tooltargets::FindTurnTarget(view, *design, point, parts_, freePaths_);
    if (!target.found) {
        return;
    }
    // If the hit part or path is selected, the whole selection rotates about the target's centre.
    // The lock test below applies only to an unselected part.
    if ((target.part != nullptr && target.part->IsSelected()) ||
        (target.path != nullptr && design->InSelectedList(target.path))) {
        design->RotateSelected(target.centre, angle);
    } else if (target.part != nullptr) {
        if (!target.part->IsLocked()) {
            // A locked part is left as it is. An unlocked one has its support removed before
            // TurnPart moves it.
            target.part->RemoveSupport();
            design->TurnPart(*target.part, target.centre, angle);
        }
    } else {
        design->TurnPath(*target.path, target.centre, angle);
    }
}

bool TurnTool::SetSettings(double angleDegrees, bool parts, bool freePaths, bool labels) {
    // Validation comes before any assignment, so a refused angle leaves all four settings as they
    // were.
    if (!std::isfinite(angleDegrees) || angleDegrees == 0.0) {
        return false;
    }
    angle_ = angleDegrees;
    parts_ = parts;
    freePaths_ = freePaths;
    labels_ = labels;
    return true;
}

void TurnTool::SetupOptions(LCommander* commander) {
    LDialogBox& dialog = MakeOptionsDialog(*this, commander);
    ShowNumber(dialog, angle_);
    const std::pair<PaneIDT, bool> boxes[] = {
        {FourCCId("part"), parts_}, {FourCCId("free"), freePaths_}, {FourCCId("name"), labels_}};
    // Each box is set from its flag. A box missing from the layout is skipped.
    for (const auto& [id, on] : boxes) {
        if (LPane* box = dialog.FindPaneByID(id)) {
            box->SetValue(on ? 1 : 0);
        }
    }
    dialog.Show();
    dialog.Select();
    KeepOptionsDialog(&dialog);
}

void TurnTool::HandleOptions(SDialogResponse* response) {
    if (response == nullptr || response->dialogBox == nullptr) {
        return;
    }
    LDialogBox& dialog = *response->dialogBox;
    // A box missing from the dialog keeps the current flag. For example, a layout without 'name'
    // cannot switch labels off.
    auto checked = [&dialog](PaneIDT id, bool kept) {
        LPane* box = dialog.FindPaneByID(id);
        return box != nullptr ? box->GetValue() != 0 : kept;
    };
    // The angle and all three flags are stored together or not at all. A refused angle also
    // discards any box changes.
    if (!SetSettings(TypedNumber(dialog), checked(FourCCId("part"), parts_),
                     checked(FourCCId("free"), freePaths_), checked(FourCCId("name"), labels_))) {
        PostStopAlert("The angle must be a number other than 0.");
        return;
    }
    CloseOptions(*this, *response);
}

// ---- The flip tool ----

void FlipTool::Apply(CTavrinView& view, const SMouseDownEvent& event) {
    Design* design = view.ThisDesign();
    if (design == nullptr) {
        return;
    }
    const Peg point = ClickPoint(view, event.whereLocal);
    // An origin-mark hit flips about the part's origin. Otherwise the nearest part peg picks the
    // part, lifted by TopPartOf, and the flip is about that peg.
    Part* part = tooltargets::OriginHit(view, *design, point);
    Peg centre;
    if (part != nullptr) {
        centre = part->Origin();
    } else if (LayerPeg* peg = design->NearestPartPeg(point)) {
        part = tooltargets::TopPartOf(peg);
        centre = peg->Pos();
    }
    if (part == nullptr) {
        return;
    }
    if (part->IsSelected()) {
        // A selected part flips the whole selection; FlipSelected takes no centre.
        design->FlipSelected();
    } else {
        design->FlipPart(*part, centre);
    }
}

// ---- The index tool ----

void IndexTool::Apply(CTavrinView& view, const SMouseDownEvent& event) {
    Design* design = view.ThisDesign();
    if (design == nullptr) {
        return;
    }
    // point is not const. Before the origin moves, it is replaced by the part origin, the peg
    // position or the snapped click.
    Peg point = ClickPoint(view, event.whereLocal);
    Part* part = tooltargets::OriginHit(view, *design, point);
    LayerPeg* peg = design->NearestVisiblePeg(point);
    view.Focus();
    if (part != nullptr) {
        point = part->Origin();
    } else if (peg != nullptr &&
               (view.CloseEnough(point, peg->Pos(), kPegReach) || peg->ContainsPoint(point))) {
        point = peg->Pos();
    } else {
        view.SnapToGrid(point);
    }
    OpMoveOrigin::Do(point, view);
}

void IndexTool::SetupOptions(LCommander*) {
    CTavrinView* view = Palette().MyView();
    if (view == nullptr) {
        return;
    }
    // Unlike the other option dialogs, this one is modal. The loop below runs DoDialog until OK or
    // cancel, within the handler's lifetime.
    StDialogHandler handler(kPositionLayout, view);
    auto* dialog = dynamic_cast<PositionDialog*>(handler.GetDialog());
    if (dialog == nullptr) {
        throw std::logic_error(std::string(Name()) + ": layout " + std::to_string(kPositionLayout) +
                               " is not a position dialog");
    }
    const Peg origin = view->Origin();
    // The dialog opens in absolute mode, showing the current origin.
    dialog->ClickAbsolute();
    dialog->SetPosition(origin);
    dialog->Show();
    for (;;) {
        const MessageT message = handler.DoDialog();
        if (message == PositionDialog::msg_ModeChanged) {
            // Switching modes changes the shown value. Absolute mode shows the origin; relative
            // mode shows 0,0, the origin measured from itself.
            dialog->SetPosition(dialog->Absolute() ? origin : Peg(0, 0));
        } else if (message == msg_Cancel) {
            return;
        } else if (message == msg_OK) {
            const Peg typed(dialog->GetX(), dialog->GetY());
            // Absolute mode moves to the typed point as typed. Relative mode builds the point from
            // the typed values and the old origin through Peg's two-peg constructor. Any other
            // message keeps the loop running.
            OpMoveOrigin::Do(dialog->Absolute() ? typed : Peg(typed, origin), *view);
            view->Refresh();
            return;
        }
    }
}

// ---- The cut tool ----

Trace* CutTool::NearestCuttable(Design& design, const Peg& point) {
    // All three tools that hit traces go through the same finder, so cut, move-peg and attach pick
    // the same trace for a given point.
    return tooltargets::NearestTraceOrRats(design, point);
}

void CutTool::Apply(CTavrinView& view, const SMouseDownEvent& event) {
    Design* design = view.ThisDesign();
    if (design == nullptr) {
        return;
    }
    const Peg point = ClickPoint(view, event.whereLocal);
    Trace* trace = NearestCuttable(*design, point);
    // The nearest trace must also lie within kTraceReach pixels; otherwise the click does nothing.
    if (trace == nullptr || !view.CloseEnough(point, *trace, kTraceReach)) {
        return;
    }
    LayerPeg* peg1 = trace->Peg1();
    // The test uses the first peg only. A peg owned by a part but by none of its pins marks the
    // part's own drawing.
    if (peg1->MyPart() != nullptr && peg1->MyPin() == nullptr) {
        PostStopAlert(kCutMessages, kPartDrawingMessage);
        return;
    }
    // The net's piece the trace is on, to be shown again once cut: by its net, since the cut may
    // delete the piece itself.
    SuperWeb* piece = peg1->GetSignalWeb();
    Signal* net = piece != nullptr ? piece->GetSignal() : nullptr;
    view.Focus();
    const uint16_t modifiers = event.macEvent.modifiers;
    // Option is tested before command, so option-command copies and cuts the small web and never
    // splits the net.
    if ((modifiers & optionKey) != 0) {
        // The copy is on the clipboard before anything is cut: a copy that fails cuts nothing.
        ScrapSave scrap;
        trace->WriteSmallWeb(scrap);
        scrap.Close();
        trace->CutSmallWeb(*design, view);
    } else if (piece != nullptr) {
        // The pads toward each end are looked up while the trace is still in the design; Separate
        // gets them after the removal.
        PinPeg* pinA = trace->PinPegToward(trace->Peg1());
        PinPeg* pinB = trace->PinPegToward(trace->Peg2());
        design->RemoveEntirePath(trace);
        if ((modifiers & cmdKey) != 0) {
            Separate(pinA, pinB, view);
        }
    } else {
        // A trace whose first peg is on no net piece is a free path, and only this segment is
        // removed.
        design->RemovePathSegment(trace);
    }
    // Webs changed by any of the three branches are tidied before the net is shown again.
    PegWeb::CleanupWebs(view);
    // The net is shown again only when no net is current or it is the current one. A different
    // current net is left alone.
    if (net == nullptr ||
        (design->GetCurrentSignal() != nullptr && design->GetCurrentSignal() != net)) {
        return;
    }
    const std::list<SuperWeb*>& pieces = net->Webs();
    if (std::find(pieces.begin(), pieces.end(), piece) == pieces.end()) {
        // The piece went with the cut (or moved to another net): nothing of it to show.
        return;
    }
    design->SetCurrentSignal(net);
    // Only the cut piece is marked, then MarkConnectedWebs works outward from it, so ShowNet shows
    // what is still joined to that piece.
    net->UnmarkWebs();
    piece->SetMark(true);
    net->MarkConnectedWebs();
    net->ShowNet(view);
}

void CutTool::Separate(PinPeg* pinA, PinPeg* pinB, CTavrinView& view) {
    Design* design = view.ThisDesign();
    if (design == nullptr || pinA == nullptr || pinB == nullptr) {
        return;
    }
    Pin* a = pinA->MyPin();
    Pin* b = pinB->MyPin();
    if (a == nullptr || b == nullptr || a->MyPart() == nullptr || b->MyPart() == nullptr) {
        return;
    }
    // Two pads of the same pin, or pins of the same name on one part, count as one pin and are not
    // split.
    if (a == b || (a->MyPart() == b->MyPart() && a->Name() == b->Name())) {
        return;
    }
    SuperWeb* piece = pinB->GetSignalWeb();
    Signal* net = pinA->GetSignalWeb() != nullptr ? pinA->GetSignalWeb()->GetSignal() : nullptr;
    // Only pinB's piece moves, and only while it is still on pinA's net.
    if (piece == nullptr || net == nullptr || piece->GetSignal() != net) {
        return;
    }
    // The piece is unmarked and the net erased from the view before the piece leaves it.
    piece->SetMark(false);
    net->EraseNet();
    OpExtractWeb::Do(net, piece);
    // The new signal is named by MakeUniqueSignalName before it is added. A reference is kept
    // because ownership moves into OpAddSignal.
    auto made = std::make_unique<Signal>("**Signal**");
    design->MakeUniqueSignalName(*made);
    Signal& split = *made;
    OpAddSignal::Do(design, std::move(made));
    // The piece is inserted only once the new signal is in the design.
    OpInsertWeb::Do(&split, piece);
}
