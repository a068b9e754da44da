// The tool base: cursors, the binding to the palette's button, the idle read-out and the options
// dialog rule.
#include "tools/Tools.h"

#include "design/Design.h"
#include "geometry/Alerts.h"
#include "geometry/LayerPeg.h"
#include "geometry/SuperWeb.h"
#include "geometry/Token.h"
#include "geometry/UnreadText.h"
#include "parts/Part.h"
#include "parts/Pin.h"
#include "parts/Signal.h"
#include "tools/CToolBox.h"
#include "view/CTavrinView.h"
#include "view/OptionDialogs.h"

#include "platform/framework/LDialogBox.h"
#include "platform/framework/LWindow.h"
#include "platform/framework/UDesktop.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

Tools::Tools(CToolBox& palette) : palette_(palette) {
    ReadyCursors();
}

Tools::~Tools() = default;

void Tools::ReadyCursors() {
    if (cursorsReady) {
        return;
    }
    magPlusCursor = UCursor::Get(128);
    magMinusCursor = UCursor::Get(129);
    turnLeftCursor = UCursor::Get(130);
    turnRightCursor = UCursor::Get(131);
    dropperCursor = UCursor::Get(132);
    pencilCursor = UCursor::Get(134);
    handCursor = UCursor::Get(135);
    cursorsReady = true;
}

// ---- The defaults ----

void Tools::AdjustMouseSelf(Point, const EventRecord&, RgnHandle) {
    UCursor::SetArrow();
}

void Tools::Update(CTavrinView&) {}

void Tools::Move(CTavrinView&, const Peg&) {}

void Tools::Select() {
    StartIdling();
}

void Tools::SetupOptions(LCommander*) {}

void Tools::HandleOptions(SDialogResponse*) {}

void Tools::Unselect() {
    StopIdling();
}

void Tools::Reset() {}

void Tools::Write(SaveStream& out) {
    keptBlock_.Write(out);
}

void Tools::Read(Token& token, LCommander*) {
    UnreadText block;
    block.AddWord(token);
    token.Expect("{");
    block.AddBlock(token);
    keptBlock_ = std::move(block);
}

void Tools::CopySettings(const Tools&, LCommander*) {}

bool Tools::EscapeHandled() {
    return false;
}

int16_t Tools::DialogID() const {
    return 0;
}

int16_t Tools::ButtonID() const {
    return 0;
}

int16_t Tools::RedoIndex() const {
    return 1;
}

// ---- The button ----

void Tools::SetPane() {
    pane_ = palette_.FindPaneByID(ButtonID());
}

// ---- The options dialog ----

LWindow* Tools::OpenOptionsDialog() const {
    if (optionsDialog_ == nullptr) {
        return nullptr;
    }
    // A closed dialog has left the desktop (and may be gone): only a listed one is still ours.
    const auto& windows = UDesktop::GetWindows();
    return std::find(windows.begin(), windows.end(), optionsDialog_) != windows.end()
               ? optionsDialog_
               : nullptr;
}

void Tools::ShowOptions(LCommander* commander) {
    if (LWindow* open = OpenOptionsDialog()) {
        open->Show();
        open->Select();
        return;
    }
    optionsDialog_ = nullptr;
    Reset();
    SetupOptions(commander);
}

bool Tools::AcceptTraceSettings(int32_t width, int32_t spacing) {
    if (width <= 0) {
        PostStopAlert("The trace width must be more than 0.");
        return false;
    }
    if (spacing < 0) {
        PostStopAlert("The spacing may not be less than 0.");
        return false;
    }
    return true;
}

// ---- The idle read-out ----

Tools::ReadoutKey Tools::PassKey(const CTavrinView& view, Point mouse) const {
    return {&view, mouse, view.GetImageLocation(), view.DotsPerPixel(), palette_.DrawCount()};
}

CTavrinView* Tools::IdleView() const {
    CTavrinView* view = CTavrinView::GetCurrentTavrinView();
    if (view == nullptr || view != palette_.MyView() || !view->IsActive() ||
        view->ThisDesign() == nullptr) {
        return nullptr;
    }
    return view;
}

void Tools::SpendTime(const EventRecord& event) {
    CTavrinView* view = IdleView();
    if (view == nullptr) {
        return;
    }
    Point where = event.where;
    view->GlobalToPortPoint(where);
    if (noteHeld_) {
        if (!noteMouseSeen_) {
            noteMouse_ = where;
            noteMouseSeen_ = true;
        }
        if (where == noteMouse_) {
            return;
        }
        // The pointer moved: the read-out takes the line again, from scratch.
        noteHeld_ = false;
        passSeen_ = false;
    }
    // Idle passes come many times a second: with the pointer, the view's mapping and its drawing
    // as they were at the last pass, the read-out is as it was.
    const ReadoutKey pass = PassKey(*view, where);
    if (passSeen_ && pass == lastPass_) {
        return;
    }
    // After a redraw the board may have changed under a peg address seen before: report afresh.
    const bool redrawn = !passSeen_ || pass.drawCount != lastPass_.drawCount;
    lastPass_ = pass;
    passSeen_ = true;
    if (!view->PointIsInFrame(where.h, where.v)) {
        return;
    }
    Peg point;
    view->InvPixel(where, point);
    LayerPeg* peg = view->ThisDesign()->NearestPartPeg(point);
    if (peg != nullptr && !view->CloseEnough(*peg, point, 10) && !peg->ContainsPoint(point)) {
        peg = nullptr;
    }
    // Over bare board before and after a redraw there is nothing to report afresh: the message
    // line keeps what a key or command put there since (the net 'n' showed).
    if (peg != lastReported_ || (redrawn && peg != nullptr)) {
        Report(peg);
        lastReported_ = peg;
    }
    UpdateCoords(point);
}

namespace {

constexpr ResIDT kPositionLayout = 2027;

// Whether a + b fits the 32-bit range of a coordinate, in each axis.
bool SumFits(const Peg& a, const Peg& b) {
    auto fits = [](int64_t value) {
        return value >= std::numeric_limits<int32_t>::min() &&
               value <= std::numeric_limits<int32_t>::max();
    };
    return fits(int64_t{a.X()} + b.X()) && fits(int64_t{a.Y()} + b.Y());
}

} // namespace

void Tools::DoPositionDialog(CTavrinView& view, Peg& target) {
    StDialogHandler handler(kPositionLayout, &view);
    auto* dialog = dynamic_cast<PositionDialog*>(handler.GetDialog());
    if (dialog == nullptr) {
        throw std::logic_error("DoPositionDialog: layout " + std::to_string(kPositionLayout) +
                               " is not a position dialog");
    }
    const Peg origin = view.Origin();
    const Peg fromOrigin(target.Offset(-int64_t{origin.X()}, -int64_t{origin.Y()}));
    auto shown = [&] {
        if (dialog->FromOrigin()) {
            return fromOrigin;
        }
        if (dialog->FromCurrent()) {
            return Peg(0, 0);
        }
        return target;
    };
    dialog->SetPosition(dialog->Absolute() ? target : fromOrigin);
    dialog->Show();
    for (;;) {
        const MessageT message = handler.DoDialog();
        if (message == PositionDialog::msg_ModeChanged) {
            dialog->SetPosition(shown());
        } else if (message == msg_Cancel) {
            return;
        } else if (message == msg_OK) {
            const Peg typed(dialog->GetX(), dialog->GetY());
            const Peg* base = nullptr;
            if (dialog->Absolute()) {
                target = typed;
            } else if (dialog->FromOrigin()) {
                base = &origin;
            } else if (dialog->FromCurrent()) {
                base = &target;
            }
            if (base == nullptr) {
                return;
            }
            // Tested before the sum, which would hold an overflowing coordinate at the range's
            // end and so move the thing somewhere the user did not type.
            if (!SumFits(typed, *base)) {
                ShowNote("That position lies outside the board's range: nothing moved.");
                return;
            }
            target = Peg(typed, *base);
            return;
        }
    }
}

void Tools::ShowNote(const std::string& text) {
    palette_.PrintMessage(text);
    noteHeld_ = true;
    noteMouseSeen_ = false;
}

void Tools::ShowNetFrom(Design& design, Signal& net, SuperWeb* group, CTavrinView& view) {
    net.UnmarkWebs();
    if (group != nullptr) {
        group->SetMark(true);
    }
    net.MarkConnectedWebs();
    net.ShowNet(view);
    design.SetCurrentSignal(&net);
}

void Tools::Report(LayerPeg* peg) {
    Part* part = peg != nullptr ? peg->MyPart() : nullptr;
    Pin* pin = peg != nullptr ? peg->MyPin() : nullptr;
    if (part == nullptr || pin == nullptr) {
        palette_.PrintMessage(std::string());
        return;
    }
    Part* top = part->TopPart();
    const Signal* signal = pin->GetSignal();
    palette_.PrintPin(std::string((top != nullptr ? top : part)->Name()), pin->Name(),
                      signal != nullptr ? signal->Name() : std::string());
}

void Tools::UpdateCoords(Peg point) {
    CTavrinView* view = palette_.MyView();
    if (view == nullptr) {
        return;
    }
    view->SnapToGrid(point);
    const int32_t x = Peg::Clamp(int64_t{point.X()} - view->Origin().X());
    const int32_t y = Peg::Clamp(int64_t{point.Y()} - view->Origin().Y());
    if (coordsShown_ && x == lastX_ && y == lastY_) {
        return;
    }
    palette_.ShowCoords(x, y);
    lastX_ = x;
    lastY_ = y;
    coordsShown_ = true;
}
