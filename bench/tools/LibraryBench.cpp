// Benchmarks of the library window on the large design of 10,000 parts: refilling its list with
// the recount of every type's uses (under 20 ms), and naming a new part from the proposal "U1"
// when U1 to U10000 are all taken (under 10 ms: each name is looked up in the design's name
// index, not by a walk of the parts).
#include "LargeDesignWindow.h"

#include "design/Design.h"
#include "parts/Part.h"
#include "view/CTavrinView.h"
#include "view/LibraryWindow.h"
#include "view/PartListTable.h"

#include "platform/framework/LEditField.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void BM_RefillTheLibraryList(benchmark::State& state) {
    largedesign::LargeDesignWindow window{largedesign::Counts()};
    LibraryWindow* library = LibraryWindow::TheWindow();
    if (library == nullptr) {
        state.SkipWithError("no library window");
        return;
    }
    for (auto _ : state) {
        library->AccumulateParts(&window.View());
    }
    if (library->List()->CountRows() == 0) {
        state.SkipWithError("the list stayed empty");
    }
    state.counters["parts"] = static_cast<double>(window.TheDesign().AllParts().size());
    delete library;
}
BENCHMARK(BM_RefillTheLibraryList)->Unit(benchmark::kMillisecond);

void BM_NameANewPartWhenU1ToU10000AreTaken(benchmark::State& state) {
    largedesign::LargeDesignWindow window{largedesign::Counts()};
    Design& design = window.TheDesign();
    // The resistors R1... become U1001..., so that every name from U1 to U10000 is taken.
    int number = 1000;
    for (const PartPtr& held : design.AllParts()) {
        Part* part = held.Ptr();
        if (part != nullptr && part->Name().front() == 'R') {
            part->Rename("U" + std::to_string(++number));
        }
    }
    // The index is rebuilt once, here, after the renames.
    benchmark::DoNotOptimize(design.GetNamedPart("U1"));
    LibraryWindow* library = LibraryWindow::TheWindow();
    Part* type = design.GetLibraryPart("R0805");
    if (library == nullptr || type == nullptr) {
        state.SkipWithError("no library window or no type");
        return;
    }
    UnplacedPart made(type->Instantiate(design));
    std::string named;
    for (auto _ : state) {
        state.PauseTiming();
        library->NameField()->SetDescriptor("U1");
        state.ResumeTiming();
        LibraryWindow::MakeUniqueName(made.Get(), &design);
        named = made->Name();
    }
    if (named != "U" + std::to_string(number + 1)) {
        state.SkipWithError(("the part was named " + named).c_str());
    }
    state.counters["taken"] = static_cast<double>(number);
    delete library;
}
BENCHMARK(BM_NameANewPartWhenU1ToU10000AreTaken)->Unit(benchmark::kMillisecond);

} // namespace
