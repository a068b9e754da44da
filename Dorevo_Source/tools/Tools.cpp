// The tool base: cursors, the binding to the palette's button, the idle read-out and the options
// dialog rule.
#include "tools/Tools.h"

#include "design/Design.h"
#include "geometry/LayerPeg.h"
#include "geometry/Token.h"
#include "geometry/UnreadText.h"
#include "parts/Part.h"
#include "parts/Pin.h"
#include "parts/Signal.h"
#include "tools/CToolBox.h"
#include "view/CTavrinView.h"

#include "platform/framework/LWindow.h"
#include "platform/framework/UDesktop.h"

#include <algorithm>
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

// ---- The idle read-out ----

void Tools::SpendTime(const EventRecord& event) {
    CTavrinView* view = CTavrinView::GetCurrentTavrinView();
    if (view == nullptr || view != palette_.MyView() || !view->IsActive() ||
        view->ThisDesign() == nullptr) {
        return;
    }
    Point where = event.where;
    view->GlobalToPortPoint(where);
    // Idle passes come many times a second: with the pointer, the view's mapping and its drawing
    // as they were at the last pass, the read-out is as it was.
    const ReadoutKey pass{view, where, view->GetImageLocation(), view->DotsPerPixel(),
                          palette_.DrawCount()};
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

void Tools::Report(LayerPeg* peg) {
    Part* part = peg != nullptr ? peg->MyPart() : nullptr;
    Pin* pin = peg != nullptr ? peg->MyPin() : nullptr;
    if (part == nullptr || pin == nullptr) {
        palette_.PrintMessage(std::string());
        return;
    }
    Part* top = part->TopPart();
    const Signal* signal = pin->GetSignal();
    palette_.PrintPin((top != nullptr ? top : part)->Name(), pin->Name(),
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
