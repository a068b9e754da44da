// The canvas's own members: the questions it answers from its state, and the refusals of the
// calls a canvas does not give.
#include "view/BoardCanvas.h"

#include "design/Design.h"
#include "geometry/LayerReference.h"
#include "geometry/Token.h"
#include "view/CTavrinView.h"
#include "view/PartPreview.h"

#include <stdexcept>
#include <string>

// A CTavrinView converts straight to its BoardCanvas base, so the reference returned is the view
// itself and not a separate canvas.
BoardCanvas& CanvasOf(CTavrinView& view) {
    return view;
}

const BoardCanvas& CanvasOf(const CTavrinView& view) {
    return view;
}

// A PartPreview is a BoardCanvas too; this gives it the same canvas face as a view.
BoardCanvas& CanvasOf(PartPreview& preview) {
    return preview;
}

// Every refused call below ends here, and this always throws std::logic_error; for Focus the
// message reads as the canvas name, then "::Focus: not a call this canvas gives".
void BoardCanvas::NotGiven(const char* member) const {
    throw std::logic_error(std::string(CanvasName()) + "::" + member +
                           ": not a call this canvas gives");
}

// ---- View state ----

bool BoardCanvas::ShowNames(bool front) const {
    // Names show only when the flag is set and the silk side asked for is visible; with no design
    // the side test fails, so the answer is false.
    return showNames_ && SilkSideVisible(front);
}

bool BoardCanvas::ShowValues(bool front) const {
    return showValues_ && SilkSideVisible(front);
}

// The front silk is the 'S' layer at index 0 of the design's silk group and the back is index 1;
// without a design neither side counts as visible.
bool BoardCanvas::SilkSideVisible(bool front) const {
    if (design_ == nullptr) {
        return false;
    }
    return LayerReference('S', front ? 0 : 1, &design_->SilkLayerGroup()).Visible();
}

// The next token must be the opening brace, and then the whole block is skipped, so a section this
// canvas does not read is passed over whole.
void BoardCanvas::Ignore(Token& token) {
    token.Expect("{");
    token.IgnoreBlock();
}

// ---- Calls a canvas does not give ----

void BoardCanvas::Focus() {
    // Each call from here on gives nothing on this canvas; it only reports the member's name
    // through NotGiven.
    NotGiven("Focus");
}

void BoardCanvas::DrawImmediate() {
    NotGiven("DrawImmediate");
}

void BoardCanvas::SetForegroundToBackground() {
    NotGiven("SetForegroundToBackground");
}

void BoardCanvas::SetSelectionColor() {
    NotGiven("SetSelectionColor");
}

void BoardCanvas::SetStrokeColor(const RGBColor&) {
    NotGiven("SetStrokeColor");
}

void BoardCanvas::SetFillColor(const RGBColor&) {
    NotGiven("SetFillColor");
}

void BoardCanvas::SetFloodColor(const RGBColor&) {
    NotGiven("SetFloodColor");
}

void BoardCanvas::DrawFlood() {
    NotGiven("DrawFlood");
}

void BoardCanvas::DrawCircle(const Peg&, int, int, float) {
    NotGiven("DrawCircle");
}

void BoardCanvas::DrawOval(const Peg&, int, int, double, int, float) {
    NotGiven("DrawOval");
}

void BoardCanvas::DrawCenterRectangle(const Peg&, int, int, double, int, float) {
    NotGiven("DrawCenterRectangle");
}

void BoardCanvas::DrawFatLine(const Peg&, const Peg&, int) {
    NotGiven("DrawFatLine");
}

void BoardCanvas::DrawFatterLine(const Peg&, const Peg&, int) {
    NotGiven("DrawFatterLine");
}

void BoardCanvas::FinishLine() {
    NotGiven("FinishLine");
}

void BoardCanvas::DrawFatOutline(const Peg&, const Peg&, int) {
    NotGiven("DrawFatOutline");
}

// The eight-byte pattern is never read, because the call is refused before any drawing.
void BoardCanvas::DrawPatternedFatLine(const Peg&, const Peg&, int, const std::array<uint8_t, 8>&) {
    NotGiven("DrawPatternedFatLine");
}

void BoardCanvas::DrawHole(const Peg&, int, bool) {
    NotGiven("DrawHole");
}

void BoardCanvas::DrawPartialFlood(const std::list<Peg>&) {
    NotGiven("DrawPartialFlood");
}

void BoardCanvas::DrawText(const NameData&, const std::string&, bool) {
    NotGiven("DrawText");
}

void BoardCanvas::DrawPinText(const Pin&) {
    NotGiven("DrawPinText");
}

void BoardCanvas::DrawPegSelect(const Peg&) {
    NotGiven("DrawPegSelect");
}

void BoardCanvas::DrawOrigin(const Peg&) {
    NotGiven("DrawOrigin");
}

// NotGiven always throws, so these value-returning members never reach their end, and no caller
// ever receives a value from them.
bool BoardCanvas::AllowsPlaneInversion() const {
    NotGiven("AllowsPlaneInversion");
}

bool BoardCanvas::Printing() const {
    NotGiven("Printing");
}

bool BoardCanvas::LeavesOut(int64_t, int64_t, int64_t, int64_t) const {
    NotGiven("LeavesOut");
}

bool BoardCanvas::LeavingOutBeyond(int64_t&, int64_t&, int64_t&, int64_t&) const {
    NotGiven("LeavingOutBeyond");
}

void BoardCanvas::DrawLine(const Peg&, const Peg&) {
    NotGiven("DrawLine");
}

void BoardCanvas::DrawOutline(const Peg&, const Peg*, int) {
    NotGiven("DrawOutline");
}

void BoardCanvas::DrawCircleGhost(const Peg&, int) {
    NotGiven("DrawCircleGhost");
}

void BoardCanvas::DrawOvalGhost(const Peg&, int, int) {
    NotGiven("DrawOvalGhost");
}

void BoardCanvas::DrawCenterRectangleGhost(const Peg&, int, int) {
    NotGiven("DrawCenterRectangleGhost");
}

void BoardCanvas::DrawOutlineGhost(const Peg&, const Peg*) {
    NotGiven("DrawOutlineGhost");
}

void BoardCanvas::FocusDraw() {
    NotGiven("FocusDraw");
}

void BoardCanvas::SetForeColor(const RGBColor&) {
    NotGiven("SetForeColor");
}

// The two DrawCircle overloads report the same member name, so the message does not tell which
// overload was called; the same holds for DrawOval, DrawCenterRectangle and DrawOutline.
void BoardCanvas::DrawCircle(const Peg&, int) {
    NotGiven("DrawCircle");
}

void BoardCanvas::DrawOval(const Peg&, int, int) {
    NotGiven("DrawOval");
}

void BoardCanvas::DrawCenterRectangle(const Peg&, int, int) {
    NotGiven("DrawCenterRectangle");
}

void BoardCanvas::DrawOutline(const Peg&, const Peg*) {
    NotGiven("DrawOutline");
}

void BoardCanvas::Refresh() {
    NotGiven("Refresh");
}

void BoardCanvas::UpdatePort() {
    NotGiven("UpdatePort");
}

bool BoardCanvas::IsInView(const Peg&) const {
    NotGiven("IsInView");
}

void BoardCanvas::CenterOn(const Peg&) {
    NotGiven("CenterOn");
}

void BoardCanvas::UpdateLayer() {
    NotGiven("UpdateLayer");
}

void BoardCanvas::FlipOver() {
    NotGiven("FlipOver");
}

void BoardCanvas::RefreshDeferredParts() {
    NotGiven("RefreshDeferredParts");
}

void BoardCanvas::SetNewReference(const Peg&) {
    NotGiven("SetNewReference");
}

// No commander is given either, so a caller that needs one for a dialog gets the logic_error
// instead of a reference.
LCommander& BoardCanvas::Commander() {
    NotGiven("Commander");
}

bool BoardCanvas::GetPartName(std::string&, int&, int&, int16_t, const std::string&) {
    NotGiven("GetPartName");
}

bool BoardCanvas::GetPartTypeName(std::string&) {
    NotGiven("GetPartTypeName");
}

// Replacement questions are refused as well, so this canvas never answers yes or no to one.
bool BoardCanvas::GetReplacementOK(const std::string&, const std::string&, const std::string&,
                                   const std::string&) {
    NotGiven("GetReplacementOK");
}

RouterControl* BoardCanvas::RouterDialogOn() {
    NotGiven("RouterDialogOn");
}

void BoardCanvas::RouterDialogOff() {
    NotGiven("RouterDialogOff");
}

// The router dialog calls are all refused, so none of the router dialog's routines work on this
// canvas.
long BoardCanvas::RouterDialogResponse(const unsigned char*) {
    NotGiven("RouterDialogResponse");
}

void BoardCanvas::RouterDialogMessage(const unsigned char*) {
    NotGiven("RouterDialogMessage");
}

// Read is refused outright, unlike Ignore above, which consumes a braced block and goes on.
void BoardCanvas::Read(Token&) {
    NotGiven("Read");
}

// The palette section is refused too; a token stream that reaches here throws before any of it is
// consumed.
void BoardCanvas::ReadPaletteSection(Token&) {
    NotGiven("ReadPaletteSection");
}
