// Fuzz target: runs each line of the input through the command line of a design window (the
// real palette, its interpreter and the words on a small design with parts and a path selected)
// under a low step budget. The window is made once for the run and given back its state as made
// before every input; each input gets a dictionary of its own and the design as read (the one
// read for an earlier input while the inputs since left it as read). Whatever the lines,
// nothing crashes or hangs, no exception leaves the palette, and once the design is gone every peg,
// trace, web, tie, pin, net and part is freed.
#include "design/Design.h"
#include "design/DoOp.h"
#include "geometry/LayerPeg.h"
#include "geometry/PegWeb.h"
#include "geometry/SaveStream.h"
#include "geometry/Token.h"
#include "parts/PadType.h"
#include "parts/Part.h"
#include "parts/TextPart.h"
#include "tools/CToolBox.h"
#include "view/CTavrinView.h"

#include "forth/Ficl.h"

#include "fuzz/FuzzCoverage.h"
#include "fuzz/FuzzDesignWindow.h"
#include "fuzz/FuzzModelCounts.h"
#include "fuzz/FuzzStandIn.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Per line: enough for short programs, small enough that no line runs for long.
constexpr std::uint64_t kStepLimit = 20000;
constexpr std::size_t kMaxLines = 64;

// On a board of 3 inches: fewer strip lists to make and take down for every input. The View block
// is the design's first record: a design kept for the next input is shown again with the view
// given that block's settings anew.
const char* const kViewBlock = "View { Width 3 Height 3 }\n";
const char* const kRecords = "Type R0805 {\n"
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

// What a design just read and selected holds: the model's objects and the selection.
struct AsRead {
    fuzzmodel::Counts alive{};
    std::vector<const Part*> parts;
    std::vector<PegWeb*> webs;
    std::vector<LayerPeg*> pegs;
};

AsRead Look(const Design& design) {
    AsRead seen;
    seen.alive = fuzzmodel::Alive();
    for (const PartPtr& part : design.SelectedParts()) {
        seen.parts.push_back(part.Raw());
    }
    seen.webs.assign(design.SelectedWebs().begin(), design.SelectedWebs().end());
    seen.pegs.assign(design.SelectedPegs().begin(), design.SelectedPegs().end());
    return seen;
}

bool operator==(const AsRead& a, const AsRead& b) {
    return a.alive == b.alive && a.parts == b.parts && a.webs == b.webs && a.pegs == b.pegs;
}

// The starting design, read once and shown again to the inputs after it for as long as they
// leave it as it was read: reading it is most of what a short input costs. An input that filed no
// edit (the undo log's count of edits stood still: no record, no final change), made or freed no
// object and left the selection as it was hands the design on; any other input's design is taken
// down after it (and must then free everything), and the same input reads the next input's
// design. So every input meets the design in the same way, as the one before left it, and a
// finding reproduces from its input alone; and no input ends with more allocations than it began
// with (libFuzzer scans the whole heap for leaks after every input that does).
struct Kept {
    std::unique_ptr<Design> design;
    AsRead asRead;
    // What the view and the palette wrote once the design was first read; compared once, the
    // first time a kept design is shown again. (Not the design: writing it numbers its pegs
    // afresh, and the inputs meet it as read.)
    std::string shown;
    bool compared = false;
};

std::string Shown(const CTavrinView& view, const CToolBox& palette) {
    StringSave out;
    view.Write(out);
    palette.Write(out);
    return out.Text();
}

Kept& KeptDesign() {
    // Kept to the end of the process, as the window that shows it.
    static Kept* kept = new Kept;
    return *kept;
}

// Reads the starting design into the window and keeps it, with the selection the inputs start
// from.
void ReadStartingDesign() {
    CTavrinView& view = *fuzzwindow::Window().view;
    Kept& kept = KeptDesign();
    fuzzkept::SetDefaults();
    kept.design = std::make_unique<Design>();
    Design& design = *kept.design;
    fuzzwindow::StartInput(design);
    const std::string text = std::string(kViewBlock) + kRecords;
    CStringToken token(text.c_str());
    design.Read(token, view);
    DoOp::FlushAll();
    design.SelectPart(design.GetNamedPart("R1"));
    for (PegWeb* path : design.AllPaths()) {
        design.SelectPegWeb(path, view);
    }
    kept.asRead = Look(design);
    if (kept.shown.empty()) {
        kept.shown = Shown(view, *fuzzwindow::Window().palette);
    }
}

// The design of this input, shown in the window as made.
Design& StartingDesign() {
    fuzzwindow::DesignWindow& window = fuzzwindow::Window();
    CTavrinView& view = *window.view;
    Kept& kept = KeptDesign();
    if (kept.design == nullptr) {
        // The first input.
        ReadStartingDesign();
    }
    fuzzwindow::StartInput(fuzzkept::StandIn());
    CStringToken block(kViewBlock);
    ++block;
    view.Read(block);
    view.SetDesign(*kept.design);
    // As the end of a read refreshes the view.
    view.Refresh();
    if (!kept.compared) {
        kept.compared = true;
        if (Shown(view, *window.palette) != kept.shown) {
            std::fputs("A kept design is not shown as it was read\n", stderr);
            std::abort();
        }
    }
    return *kept.design;
}

// Runs the lines; answers whether the design was kept for the next input.
bool RunLines(std::string_view text) {
    fuzzwindow::DesignWindow& window = fuzzwindow::Window();
    CToolBox* palette = window.palette;
    Design& design = StartingDesign();
    vmSetStepLimit(palette->Interpreter(), kStepLimit);
    const std::uint64_t editsBefore = DoOp::EditCount();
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
    Kept& kept = KeptDesign();
    if (DoOp::EditCount() == editsBefore && Look(design) == kept.asRead) {
        return true;
    }
    kept.design.reset();
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzkept::SetDefaults();
    const bool kept = RunLines(std::string_view(reinterpret_cast<const char*>(data), size));
    // Each input starts from a fresh dictionary and a window that shows no alert.
    CToolBox::TerminateFICL();
    fuzzwindow::EndInput();
    if (kept) {
        return 0;
    }
    Part::DumpFakeTemplates();
    if (fuzzmodel::AnythingAlive()) {
        std::abort();
    }
    PadType::DumpPads();
    // The next input's design, read where this one's went: what the read allocates, the teardown
    // just freed. It is set-up, not this input's work: its coverage is not this input's.
    fuzzcoverage::SetAside();
    ReadStartingDesign();
    fuzzcoverage::PutBack();
    return 0;
}
