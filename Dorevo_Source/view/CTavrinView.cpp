// The board view's primitives; until the view is built they refuse loudly.
#include "view/CTavrinView.h"

#include <stdexcept>

void CTavrinView::DrawLine(const Peg&, const Peg&) {
    throw std::logic_error("CTavrinView::DrawLine: the board view is not built yet");
}

void CTavrinView::DrawFatLine(const Peg&, const Peg&, int) {
    throw std::logic_error("CTavrinView::DrawFatLine: the board view is not built yet");
}

void CTavrinView::DrawFatterLine(const Peg&, const Peg&, int) {
    throw std::logic_error("CTavrinView::DrawFatterLine: the board view is not built yet");
}

void CTavrinView::DrawPatternedFatLine(const Peg&, const Peg&, int, const std::array<uint8_t, 8>&) {
    throw std::logic_error("CTavrinView::DrawPatternedFatLine: the board view is not built yet");
}

void CTavrinView::DrawPegSelect(const Peg&) {
    throw std::logic_error("CTavrinView::DrawPegSelect: the board view is not built yet");
}

void CTavrinView::Focus() {
    throw std::logic_error("CTavrinView::Focus: the board view is not built yet");
}

void CTavrinView::SetForegroundToBackground() {
    throw std::logic_error(
        "CTavrinView::SetForegroundToBackground: the board view is not built yet");
}

Design* CTavrinView::ThisDesign() const {
    throw std::logic_error("CTavrinView::ThisDesign: the board view is not built yet");
}
