// The fast router tool.
#include "tools/FastRouterTool.h"

#include "view/FastRouterWindow.h"

#include <cstdlib>

void FastRouterTool::Select() {
    SetupOptions(nullptr);
    TableTool::Select();
}

void FastRouterTool::SetupOptions(LCommander*) {
    FastRouterWindow* window = FastRouterWindow::TheWindow();
    if (!window->IsVisible()) {
        window->Show();
    }
}

void FastRouterTool::Unselect() {
    TableTool::Unselect();
    if (FastRouterWindow* window = FastRouterWindow::Existing();
        window != nullptr && window->IsVisible()) {
        window->Hide();
    }
}

Peg FastRouterTool::MiddlePeg(const Peg& from, const Peg& to, int style) {
    const int64_t dx = int64_t{to.X()} - from.X();
    const int64_t dy = int64_t{to.Y()} - from.Y();
    const int64_t adx = std::llabs(dx);
    const int64_t ady = std::llabs(dy);
    switch (style) {
    case 2:
        // Square first, then the 45-degree run into the pointer.
        if (adx <= ady) {
            return Peg(from.X(), Peg::Clamp(to.Y() + (dy >= 0 ? -adx : adx)));
        }
        return Peg(Peg::Clamp(to.X() + (dx >= 0 ? -ady : ady)), from.Y());
    case 3:
        // The 45-degree run first, then square into the pointer.
        if (adx > ady) {
            return Peg(Peg::Clamp(from.X() + (dx >= 0 ? ady : -ady)), to.Y());
        }
        return Peg(to.X(), Peg::Clamp(from.Y() + (dy >= 0 ? adx : -adx)));
    case 4:
        return Peg(to.X(), from.Y());
    case 5:
        return Peg(from.X(), to.Y());
    default:
        return to;
    }
}
