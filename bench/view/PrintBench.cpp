// Printing a large design to PDF: the design of 100,000 trace segments and about 20,000 pads
// that the redraw benchmark draws, fitted to an A4 page at 600 pixels per inch, drawn through the
// print view onto a printed page and written as a PDF file. The file's size is a counter: pads
// and traces go into it as vector paths, never as images. The budget is a few seconds.
#include "view/CPrintView.h"

#include "../design/LargeDesign.h"

#include "design/Design.h"

#include "platform/draw/PrintedPage.h"
#include "platform/framework/LPrintout.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr int32_t kMil = 2540;

void PrintLargeDesign(benchmark::State& state) {
    Design design;
    largedesign::HeadlessView builder;
    const largedesign::Built built =
        largedesign::BuildAllShown(design, builder.view, largedesign::Counts().Scaled(0.4));
    const int32_t side = largedesign::Counts().Scaled(0.4).boardMils * kMil;
    builder.view.Resize(side, side);

    std::string pattern = (std::filesystem::temp_directory_path() / "tavrin-print-XXXXXX").string();
    const std::filesystem::path folder = ::mkdtemp(pattern.data());
    const std::filesystem::path file = folder / "board.pdf";
    LPrintSpec spec;
    spec.SetResolution(LPrintSpec::kDefaultResolution);
    spec.SetFitToPage(true);
    Rect pageRect;
    spec.GetPageRect(pageRect);
    for (auto _ : state) {
        CPrintView print(&design, builder.view);
        print.SetPrintSettings(true, LPrintSpec::kPlaceLeft, LPrintSpec::kPlaceTop);
        print.SetPage(pageRect, spec.GetResolution());
        PrintedPage page({pageRect.Width(), pageRect.Height()});
        print.SetPort(&page.Port());
        print.DrawSelf();
        print.SetPort(nullptr);
        if (state.range(0) != 0) {
            page.WritePDF(file, spec);
        }
    }
    state.counters["traces"] = built.traces;
    state.counters["pins"] = built.pins;
    if (state.range(0) != 0) {
        state.counters["pdf_bytes"] = static_cast<double>(std::filesystem::file_size(file));
    }
    std::filesystem::remove_all(folder);
}

void BM_PrintToPdf(benchmark::State& state) {
    PrintLargeDesign(state);
    largedesign::ReleaseShared();
}

// The argument: 0 draws the page alone, 1 draws it and writes the PDF file.
BENCHMARK(BM_PrintToPdf)
    ->ArgName("write")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
