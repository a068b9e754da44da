// The part preview's primitives; until the preview pane is built they refuse loudly.
#include "view/PartPreview.h"

#include <stdexcept>
#include <string>

namespace {

[[noreturn]] void NotBuilt(const char* member) {
    throw std::logic_error(std::string("PartPreview::") + member +
                           ": the part preview pane is not built yet");
}

} // namespace

void PartPreview::FocusDraw() {
    NotBuilt("FocusDraw");
}

void PartPreview::SetForeColor(const RGBColor&) {
    NotBuilt("SetForeColor");
}

void PartPreview::DrawLine(const Peg&, const Peg&) {
    NotBuilt("DrawLine");
}

void PartPreview::DrawCircle(const Peg&, int) {
    NotBuilt("DrawCircle");
}

void PartPreview::DrawOval(const Peg&, int, int) {
    NotBuilt("DrawOval");
}

void PartPreview::DrawCenterRectangle(const Peg&, int, int) {
    NotBuilt("DrawCenterRectangle");
}

void PartPreview::DrawOutline(const Peg&, const Peg*) {
    NotBuilt("DrawOutline");
}
