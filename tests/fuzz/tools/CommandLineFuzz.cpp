// Fuzz target: runs each line of the input through the command line of a design window (the
// real palette, its interpreter and the words on a small design with parts and a path selected)
// under a low step budget. The window is made once for the run and given back its state as made
// before every input; each input gets a design and a dictionary of its own. Whatever the lines,
// nothing crashes or hangs, no exception leaves the palette, and once the design is gone every peg,
// trace, web, tie, pin, net and part is freed.
#include "design/Design.h"
#include "design/DoOp.h"
#include "geometry/LayerPeg.h"
#include "geometry/PegWeb.h"
#include "geometry/Supporter.h"
#include "geometry/Token.h"
#include "geometry/Trace.h"
#include "parts/PadType.h"
#include "parts/Part.h"
#include "parts/Pin.h"
#include "parts/Signal.h"
#include "parts/TextPart.h"
#include "tools/CToolBox.h"
#include "view/CTavrinView.h"

#include "forth/Ficl.h"

#include "fuzz/FuzzCoverage.h"
#include "fuzz/FuzzDesignWindow.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace {

// Per line: enough for short programs, small enough that no line runs for long.
constexpr std::uint64_t kStepLimit = 20000;
constexpr std::size_t kMaxLines = 64;

// On a board of 3 inches: fewer strip lists to make and take down for every input.
const char* const kBoard = "View { Width 3 Height 3 }\n"
                           "Type R0805 {\n"
                           "Pad A { Rectangle 50 60 }\n"
                           "Pin 1 { A 0 0 -40 0 0 U }\n"
                           "Pin 2 { A 0 0 40 0 0 U }\n"
                           "Path Silk { -80 -40 W 8 80 -40 80 40 -80 40 -80 -40 }\n"
                           "}\n"
                           "Part R0805 { Name R1 Value 10k Loc { 1000 1000 } }\n"
                           "Part R0805 { Name R2 Value 1k Loc { 2000 1500 180 } }\n"
                           "Signal N1 { R1-2 R2-1 }\n"
                           "Path L 1 { W 10 S 10 960 1100 960 1300 1200 1300 }\n"
                           "Path L 1 { W 10 S 10 0 0 400 0 400 400 0 400 0 0 }\n";

void RunLines(std::string_view text) {
    fuzzwindow::DesignWindow& window = fuzzwindow::Window();
    CTavrinView* view = window.view;
    CToolBox* palette = window.palette;
    auto design = std::make_unique<Design>();
    fuzzwindow::StartInput(*design);
    CStringToken token(kBoard);
    design->Read(token, *view);
    DoOp::FlushAll();
    vmSetStepLimit(palette->Interpreter(), kStepLimit);

    design->SelectPart(design->GetNamedPart("R1"));
    for (PegWeb* path : design->AllPaths()) {
        design->SelectPegWeb(path, *view);
    }
    fuzzcoverage::ForgetSetUp();

    std::size_t start = 0;
    for (std::size_t line = 0; line < kMaxLines && start <= text.size(); ++line) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        palette->InitiateCLI();
        window.commandLine->SetDescriptor(std::string(text.substr(start, end - start)));
        palette->HandleCLI();
        if (palette->CommandLineOpen()) {
            std::abort();
        }
        start = end + 1;
    }

    DoOp::FlushAll();
    design.reset();
}

bool AnythingAlive() {
    return LayerPeg::Count() != 0 || Trace::Count() != 0 || PegWeb::Count() != 0 ||
           Supporter::Count() != 0 || Pin::Count() != 0 || Signal::Count() != 0 ||
           Part::Count() != 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TextPart::reportNotInLib = false;
    Design::defaultMetric = false;
    RunLines(std::string_view(reinterpret_cast<const char*>(data), size));
    // Each input starts from a fresh dictionary and a window that shows no alert.
    CToolBox::TerminateFICL();
    fuzzwindow::EndInput();
    Part::DumpFakeTemplates();
    if (AnythingAlive()) {
        std::abort();
    }
    PadType::DumpPads();
    return 0;
}
