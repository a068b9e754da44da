// The width and check tools.
#include "tools/WidthCheckTools.h"

#include "design/CopperRecords.h"
#include "design/Design.h"
#include "design/DoOp.h"
#include "geometry/Dimension.h"
#include "geometry/EditingOps.h"
#include "geometry/LayerPeg.h"
#include "geometry/PegWeb.h"
#include "geometry/QueryOps.h"
#include "geometry/SaveStream.h"
#include "geometry/Supporter.h"
#include "geometry/TOpRoute.h"
#include "geometry/Token.h"
#include "geometry/Trace.h"
#include "view/CTavrinView.h"
#include "view/OptionDialogs.h"

#include "platform/framework/LWindow.h"

#include <stdexcept>
#include <string>

namespace {

// How near (pixels) a click must be to a trace for the width tool.
constexpr int kTraceReach = 5;

// Turns the click's local pixel point into design coordinates through the view's inverse mapping
// (InvPixel).
Peg ClickPoint(const CTavrinView& view, Point local) {
    Peg point;
    view.InvPixel(local, point);
    return point;
}

// Closes the view's router dialog however the check ends.
class RouterDialogCloser {
public:
    // Guard whose destructor calls RouterDialogOff, so the router dialog closes when the check
    // loop ends normally, breaks out or is left by an exception.
    explicit RouterDialogCloser(CTavrinView& view) : view_(view) {}
    ~RouterDialogCloser() { view_.RouterDialogOff(); }
    RouterDialogCloser(const RouterDialogCloser&) = delete;
    RouterDialogCloser& operator=(const RouterDialogCloser&) = delete;

private:
    CTavrinView& view_;
};

} // namespace

// ---- The width tool ----

WidthTool::WidthTool(CToolBox& palette)
    : TableTool(palette, tooltable::kWidth), width_(static_cast<int>(10 * Design::DotsPerMil())),
      spacing_(static_cast<int>(10 * Design::DotsPerMil())) {}

// Shift shows the dropper because a shift-click in Apply takes the clicked trace's width and
// spacing instead of changing it.
void WidthTool::AdjustMouseSelf(Point, const EventRecord& event, RgnHandle) {
    if ((event.modifiers & shiftKey) != 0) {
        UCursor::Set(dropperCursor);
    } else {
        UCursor::SetArrow();
    }
}

// Picks the nearest trace and acts only when it lies within kTraceReach (5) pixels of the click. A
// taken setting that SetSettings refuses is dropped without a word. After any branch the webs are
// tidied.
void WidthTool::Apply(CTavrinView& view, const SMouseDownEvent& event) {
    Design* design = view.ThisDesign();
    if (design == nullptr) {
        return;
    }
    const Peg point = ClickPoint(view, event.whereLocal);
    Trace* trace = design->NearestTrace(point);
    if (trace == nullptr || !view.CloseEnough(point, *trace, kTraceReach)) {
        return;
    }
    const uint16_t modifiers = event.macEvent.modifiers;
    // Option alone also takes the settings here, so the dialog opened below starts from the
    // clicked trace's values.
    if ((modifiers & (optionKey | shiftKey)) != 0) {
        SetSettings(trace->GetWidth(), trace->GetSpacing());
    } else if (singleSegment_) {
        ChangeSingle(view, *trace);
    } else {
        Change(view, *trace);
    }
    PegWeb::CleanupWebs(view);
    if ((modifiers & optionKey) != 0) {
        // The tidying may have joined the clicked trace with its neighbour: the trace the dialog
        // changes is the one under the click once it is done.
        Reset();
        trace = design->NearestTrace(point);
        if (trace != nullptr && view.CloseEnough(point, *trace, kTraceReach)) {
            pickedTrace_ = trace;
            pickedView_ = &view;
            // The edit count is read after the tidying, so that tidying's own changes do not make
            // the picked trace look stale.
            pickedAt_ = DoOp::EditCount();
        }
        SetupOptions(&view);
    }
}

// For example, with pickedAt_ 42, any edit moves the count to 43 and this returns null, so
// HandleOptions never changes a trace that a later edit may have removed.
Trace* WidthTool::PickedTrace() const {
    return pickedTrace_ != nullptr && DoOp::EditCount() == pickedAt_ ? pickedTrace_ : nullptr;
}

// A trace whose first peg has no layer web changes nothing. The op runs over every trace of the
// path starting at the clicked one; OpAdjustSupporting then moves every peg's wrapped corner to
// the new clearance.
void WidthTool::Change(CTavrinView& view, Trace& trace) {
    PegWeb* path = trace.Peg1()->GetLayerWeb();
    if (path == nullptr) {
        return;
    }
    TOpChangeTrace change(width_, spacing_);
    path->ForAllTraces(change, &trace);
    OpAdjustSupporting adjust;
    path->ForAllPegs(adjust);
    view.Refresh();
}

void WidthTool::ChangeSingle(CTavrinView& view, Trace& trace) {
    // Skipping an unchanged trace files no empty undo step; its end supports are still adjusted.
    if (trace.GetWidth() != width_ || trace.GetSpacing() != spacing_) {
        OpChangeOneTrace::Do(&trace, width_, spacing_);
    }
    for (LayerPeg* end : {trace.Peg1(), trace.Peg2()}) {
        if (Supporter* tie = end->Support()) {
            tie->Adjust();
        }
    }
    view.Refresh();
}

bool WidthTool::SetSettings(int32_t width, int32_t spacing) {
    // For example, a width of 0 is refused, but a spacing of 0 is accepted.
    if (width <= 0 || spacing < 0) {
        return false;
    }
    width_ = width;
    spacing_ = spacing;
    return true;
}

void WidthTool::SetupOptions(LCommander* commander) {
    // An option-click while the dialog is open shows the new values in it.
    if (LWindow* open = OpenOptionsDialog()) {
        KeepOptionsDialog(nullptr);
        delete open;
    }
    // The layout must build a WidthOptionsDialog; any other window is deleted and a logic_error
    // names the tool and layout id.
    LWindow* window = LWindow::CreateWindow(DialogID(), commander);
    auto* dialog = dynamic_cast<WidthOptionsDialog*>(window);
    if (dialog == nullptr) {
        delete window;
        throw std::logic_error(std::string(Name()) + ": layout " + std::to_string(DialogID()) +
                               " is not the width options dialog");
    }
    dialog->SetValues(width_, spacing_);
    // A layout without the "Sing" pane leaves singleSegment_ as it is.
    if (LPane* box = dialog->FindPaneByID(FourCCId("Sing"))) {
        box->SetValue(singleSegment_ ? 1 : 0);
    }
    dialog->Show();
    dialog->Select();
    // Kept so that a double click on the button brings this dialog to the front instead of opening
    // another.
    KeepOptionsDialog(dialog);
}

void WidthTool::HandleOptions(SDialogResponse* response) {
    if (response == nullptr || response->dialogBox == nullptr) {
        return;
    }
    LDialogBox* box = response->dialogBox;
    // A box of another class skips the value reading but is still closed below.
    if (auto* dialog = dynamic_cast<WidthOptionsDialog*>(box)) {
        int32_t width = 0;
        int32_t spacing = 0;
        dialog->GetValues(width, spacing);
        // A refused value leaves the dialog open, to be put right or cancelled.
        if (!AcceptTraceSettings(width, spacing)) {
            return;
        }
        SetSettings(width, spacing);
        if (LPane* single = dialog->FindPaneByID(FourCCId("Sing"))) {
            singleSegment_ = single->GetValue() != 0;
        }
    }
    // The kept pointer is cleared before the delete, so OpenOptionsDialog never hands back a
    // deleted window. The response's box is nulled so the caller does not touch it.
    KeepOptionsDialog(nullptr);
    delete box;
    response->dialogBox = nullptr;
    // Read before Reset clears the picked trace, view and count.
    Trace* trace = PickedTrace();
    CTavrinView* view = pickedView_;
    Reset();
    if (trace != nullptr && view != nullptr) {
        if (singleSegment_) {
            ChangeSingle(*view, *trace);
        } else {
            Change(*view, *trace);
        }
        PegWeb::CleanupWebs(*view);
    }
}

void WidthTool::Reset() {
    pickedTrace_ = nullptr;
    pickedView_ = nullptr;
    pickedAt_ = 0;
}

// Values that SetSettings refuses keep this tool's own width and spacing.
void WidthTool::CopySettings(const Tools& from, LCommander*) {
    if (const auto* other = dynamic_cast<const WidthTool*>(&from)) {
        SetSettings(other->width_, other->spacing_);
        singleSegment_ = other->singleSegment_;
    }
}

void WidthTool::Write(SaveStream& out) {
    out << "WidthTool" << Delimiter{"{\n"};
    out << "Width" << Dimension(width_) << "\n";
    out << "Spacing" << Dimension(spacing_) << "\n";
    // Written only when on, because Read can only set the flag, never clear it.
    if (singleSegment_) {
        out << "SingleSegment"
            << "\n";
    }
    out << Delimiter{"}\n"};
}

void WidthTool::Read(Token& token, LCommander*) {
    token.Expect("{");
    // A nested "{" block is skipped whole with FlushBlock, and unknown words are passed over. A
    // loop that does not end on "}" fails through FailCut.
    for (++token; token.current(); ++token) {
        if (token == "Width") {
            width_ = token.NextPositiveDotCount();
        } else if (token == "Spacing") {
            spacing_ = token.NextNonNegativeDotCount();
        } else if (token == "SingleSegment") {
            singleSegment_ = true;
        } else if (token == "{") {
            token.FlushBlock();
        }
    }
    if (token != "}") {
        token.FailCut();
    }
}

// ---- The check tool ----

void CheckTool::Apply(CTavrinView& view, const SMouseDownEvent& event) {
    Design* design = view.ThisDesign();
    if (design == nullptr) {
        return;
    }
    // Takes the nearest trace at any distance; the reach test the width tool uses is not applied
    // here.
    Trace* trace = design->NearestTrace(ClickPoint(view, event.whereLocal));
    if (trace == nullptr) {
        return;
    }
    // A repair may join the path to another, split it or take it away: the slot turns null
    // when the path object goes, and the check ends there, its repairs made.
    const WatchedWeb path(trace->Peg1()->GetLayerWeb());
    {
        RouterDialogCloser closer(view);
        TOpRoute route(view, false);
        // Each pass resets the route op and walks the path from the current trace. When the path
        // survives and the router keeps working, the next pass restarts from any trace of the
        // path, since the last one may have been removed.
        while (path != nullptr && trace != nullptr) {
            route.Reset();
            path->ForAllTraces(route, trace);
            PegWeb::CleanupWebs(view);
            if (path == nullptr || !route.StillWorking()) {
                break;
            }
            trace = path->AnyTrace();
        }
    }
    // Runs after the closer's scope, so this final tidy happens with the router dialog already
    // closed.
    PegWeb::CleanupWebs(view);
}
