// Benchmarks of the board view's commands on the large design: the status of every item of the
// menu bar (the Edit, Part, Path and Board menus and the Align submenu), asked as a menu opens,
// with nothing selected and with everything selected; and the key 'n' stepping from no net to
// the last net, the only one not connected, past every connected net before it (the view's
// invalidation counted, its redraw not).
#include "../tools/LargeDesignWindow.h"

#include "design/Design.h"
#include "design/DoOp.h"
#include "geometry/Token.h"
#include "parts/Part.h"
#include "parts/Pin.h"
#include "parts/Signal.h"
#include "view/CTavrinView.h"

#include "platform/core/Clipboard.h"
#include "platform/framework/Events.h"
#include "platform/framework/LMenu.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr ResIDT kEditMenu = 130;

// The large design's window with the application's menu bar, the view the target.
class CommandsBoard {
public:
    CommandsBoard() : window_(largedesign::Counts()) {
        window_.App().MakeMenuBar();
        LMenuBar::GetCurrentMenuBar()->InstallMenu(new LMenu(CTavrinView::kAlignMenuID),
                                                   LMenuBar::kHierarchical);
        LCommander::SwitchTarget(&window_.View());
        // Paste is enabled by text on the clipboard.
        platform::Clipboard::Current().SetData(platform::kTextFlavour, "Path L 1 { W 10 0 0 1 0 }");
    }
    ~CommandsBoard() { platform::Clipboard::Current().Clear(); }

    Design& TheDesign() { return window_.TheDesign(); }
    CTavrinView& View() { return window_.View(); }
    int Nets() const { return window_.WhatWasBuilt().nets; }

private:
    largedesign::LargeDesignWindow window_;
};

int MenuItems() {
    int items = 0;
    LMenuBar* bar = LMenuBar::GetCurrentMenuBar();
    for (LMenu* menu : bar->GetMenus()) {
        items += menu->CountItems();
    }
    return items + bar->FetchMenu(CTavrinView::kAlignMenuID)->CountItems();
}

void BM_MenuBarStatus(benchmark::State& state) {
    CommandsBoard board;
    if (state.range(0) != 0) {
        board.TheDesign().SelectAll();
    }
    LMenuBar* bar = LMenuBar::GetCurrentMenuBar();
    // The view answers: Cut follows the selection.
    bar->UpdateMenus();
    LMenu* edit = bar->FetchMenu(kEditMenu);
    if (edit->IsItemEnabled(edit->IndexFromCommand(cmd_Cut)) != (state.range(0) != 0)) {
        state.SkipWithError("the view did not answer the menu bar");
    }
    for (auto _ : state) {
        bar->UpdateMenus();
    }
    state.counters["items"] = MenuItems();
    state.counters["selected"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_MenuBarStatus)->ArgName("all_selected")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_NextNetKeyReachesTheLastNet(benchmark::State& state) {
    CommandsBoard board;
    Design& design = board.TheDesign();
    // One more net, last of all, on two vias with no copper between them.
    CStringToken token("Part VIA { Name VLAST1 Loc { 100 100 } }\n"
                       "Part VIA { Name VLAST2 Loc { 300 100 } }\n");
    design.Paste(token, false, board.View());
    auto* last = new Signal("NLAST");
    design.AddSignal(last);
    for (const char* via : {"VLAST1", "VLAST2"}) {
        design.GetNamedPart(via)->GetFirstPin()->SetSignal(last, board.View());
    }
    design.DeselectAllParts(board.View());
    DoOp::FlushAll();
    EventRecord key;
    key.what = keyDown;
    key.message = MakeKeyMessage('n', 0);
    for (auto _ : state) {
        board.View().HandleKeyPress(key);
        state.PauseTiming();
        Signal* reached = design.GetCurrentSignal();
        if (reached == nullptr || reached->Name() != "NLAST") {
            state.SkipWithError("'n' did not reach the last net");
            break;
        }
        reached->EraseNet();
        design.SetCurrentSignal(nullptr);
        state.ResumeTiming();
    }
    state.counters["nets"] = board.Nets() + 1;
}
BENCHMARK(BM_NextNetKeyReachesTheLastNet)->Unit(benchmark::kMillisecond);

} // namespace
