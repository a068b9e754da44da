// Benchmark of the deferred-parts window over the 10,000 parts a part-list import can defer: the
// list bound to the view, emptied and filled with every deferred part, then the window drawn once
// into pixels (the rows its frame shows). Run it from a Release build on one core.
#include "design/Design.h"
#include "design/DoOp.h"
#include "geometry/Token.h"
#include "parts/PadType.h"
#include "parts/Part.h"
#include "tools/CToolBox.h"
#include "view/CTavrinView.h"
#include "view/PartListTable.h"

#include "platform/draw/DrawingCaches.h"
#include "platform/draw/PixelBackingStore.h"
#include "platform/framework/Controls.h"
#include "platform/framework/LApplication.h"
#include "platform/framework/LWindow.h"
#include "platform/framework/URegistrar.h"
#include "platform/headless/HeadlessSession.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kParts = 10000;

// A design of one two-pin type and kParts parts of it on no net, in the design window's layout.
std::string DesignText() {
    std::string text = "Setup {\nLayers 2 TraceWidth 10 Spacing 10 SolderMaskRing 10\n}\n"
                       "Type R0805 {\n"
                       "Pad A { Rectangle 50 60 }\n"
                       "Pin 1 { A 0 0 -40 0 0 U }\n"
                       "Pin 2 { A 0 0 40 0 0 U }\n"
                       "}\n";
    for (int n = 1; n <= kParts; ++n) {
        text += "Part R0805 { Name R" + std::to_string(n) + " Loc { " +
                std::to_string(100 * (n % 100)) + " " + std::to_string(100 * (n / 100)) + " } }\n";
    }
    return text + "End\n";
}

void BM_DeferredWindowFilledAndDrawn(benchmark::State& state) {
    HeadlessSession session;
    LDocApplication app{"Bench"};
    InstallPixelBackingStores();
    URegistrar::RegisterClass<LWindow>(FourCC("Twnd"));
    URegistrar::RegisterClass<LPane>(FourCC("Colo"));
    URegistrar::RegisterClass<LBevelButton>(FourCC("LPop"));
    URegistrar::RegisterClass<PartListTable>();
    URegistrar::RegisterClass<DeferredListTable>();
    CTavrinView::RegisterClasses();
    CToolBox::RegisterClasses();
    LWindow* window = LWindow::CreateWindow(128, &app);
    auto* view = dynamic_cast<CTavrinView*>(window->FindPaneByID(1002));
    Design design;
    view->SetDesign(design);
    window->Show();
    const std::string text = DesignText();
    CStringToken token(text.c_str());
    design.Read(token, *view);
    design.SelectAll();
    design.DeferSelected(*view);
    DoOp::FlushAll();
    view->ShowDeferredParts();
    DeferredListTable* list = view->DeferredList();
    if (list == nullptr || list->CountRows() != kParts) {
        state.SkipWithError("the deferred-parts list does not hold the 10,000 parts");
    } else {
        LWindow* deferredWindow = list->GetWindow();
        for (auto _ : state) {
            view->ShowDeferredParts();
            deferredWindow->UpdatePort();
        }
        state.counters["rows"] = static_cast<double>(list->CountRows());
    }
    delete window;
    design.DumpDesign();
    Part::DumpFakeTemplates();
    PadType::DumpPads();
    SetBackingStoreFactory(nullptr);
    ReleaseDrawingCaches();
}
BENCHMARK(BM_DeferredWindowFilledAndDrawn)->Unit(benchmark::kMillisecond);

} // namespace
