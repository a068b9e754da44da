// The design window the fuzz targets that need a real palette share: made once per process (a
// window, its board view and palette cost far more than reading one input), each input then
// reading into a design of its own shown in it, the window first given back its state as made
// (StartInput).
#pragma once

#include "design/Design.h"
#include "tools/CToolBox.h"
#include "view/CTavrinView.h"

#include "platform/framework/Controls.h"
#include "platform/framework/LApplication.h"
#include "platform/framework/LMenu.h"
#include "platform/framework/LWindow.h"
#include "platform/framework/URegistrar.h"
#include "platform/headless/HeadlessSession.h"

#include <cstdlib>

namespace fuzzwindow {

// Layout 128 (the design window) on the headless platform, with its view, palette and command
// line field. Never destroyed: the process ends with it.
struct DesignWindow {
    HeadlessSession* session = nullptr;
    LWindow* window = nullptr;
    // The window's bounds as made: a View block's WindowBounds may shrink it.
    Rect bounds{};
    CTavrinView* view = nullptr;
    CToolBox* palette = nullptr;
    LEditField* commandLine = nullptr;
};

inline DesignWindow& Window() {
    static DesignWindow* window = [] {
        // Kept to the end of the process, never destroyed: destroyed at exit, the application
        // would delete the window after the framework's own statics are gone.
        auto* session = new HeadlessSession;
        URegistrar::RegisterClass<LWindow>(FourCC("Twnd"));
        URegistrar::RegisterClass<LPane>(FourCC("Colo"));
        URegistrar::RegisterClass<LBevelButton>(FourCC("LPop"));
        CTavrinView::RegisterClasses();
        CToolBox::RegisterClasses();
        auto* app = new LDocApplication("Fuzz");
        app->MakeMenuBar();
        LWindow* made = LWindow::CreateWindow(128, app);
        auto* shown = new DesignWindow;
        shown->session = session;
        shown->window = made;
        shown->view = dynamic_cast<CTavrinView*>(made->FindPaneByID(1002));
        shown->palette = dynamic_cast<CToolBox*>(made->FindPaneByID(1003));
        shown->commandLine =
            dynamic_cast<LEditField*>(made->FindPaneByID(CToolBox::kCommandLineID));
        if (shown->view == nullptr || shown->palette == nullptr || shown->commandLine == nullptr) {
            std::abort();
        }
        shown->view->SetToolBox(shown->palette);
        shown->palette->SetView(shown->view);
        made->Show();
        made->Select();
        LCommander::SwitchTarget(shown->view);
        shown->bounds = made->GetGlobalBounds();
        return shown;
    }();
    return *window;
}

// Shows `design` in the window as a window just made would show it, whatever the inputs before
// left: the view's settings (a View block sets only what it names), its origin mark and custom
// grids, the grid menu's items a View block added, the window's bounds, the palette's tools with
// their settings and the blocks they kept unread, the keyboard's target and the clipboard. So an
// input does the same run after run, and a finding reproduces from its input alone.
inline void StartInput(Design& design) {
    DesignWindow& shown = Window();
    shown.view->SetDesign(design);
    shown.view->Reset();
    shown.view->SetToolBox(shown.palette);
    shown.palette->ResetTools();
    if (!(shown.window->GetGlobalBounds() == shown.bounds)) {
        shown.window->DoSetBounds(shown.bounds);
    }
    LMenu& grids = CTavrinView::GridMenu();
    const MenuResource* made = FindMenuResource(CTavrinView::kGridMenuID);
    const auto madeItems = static_cast<int16_t>(made != nullptr ? made->items.size() : 0);
    while (grids.CountItems() > madeItems) {
        grids.RemoveItem(grids.CountItems());
    }
    shown.session->Clipboard().Clear();
    LCommander::SwitchTarget(shown.view);
}

// What an input leaves in the window's session that the next input must not see: the alerts it
// showed (the headless service keeps every one, so a session kept for the run would grow by each
// input's alerts, and libFuzzer, seeing more allocations than frees, would re-run every such input
// and scan the heap for leaks).
inline void EndInput() {
    Window().session->Alerts().Clear();
}

} // namespace fuzzwindow
