// Fuzz target: reads arbitrary bytes with one of the importing readers, chosen by the first byte
// (library, part list, net list, part-and-net list, setup, sub-design, the two comparisons and,
// from a file, the DXF import), into a design that already holds parts, nets and copper, shown
// in a headless board view. The replacement question is answered from the headless script, OK
// and Cancel in turn. Whatever the input, the read either succeeds or is refused with a read
// error; the undo log is left empty; the design still writes itself; and once the design is gone
// (and the placeholder part types with it) every peg, trace, web, tie, pin, net and part is
// freed. Every input starts from the same design, read afresh unless the input before left it as
// it was read (StartingDesign).
#include "design/Design.h"
#include "design/DoOp.h"
#include "geometry/DXF_Token.h"
#include "geometry/SaveStream.h"
#include "geometry/Token.h"
#include "geometry/TvError.h"
#include "parts/PadType.h"
#include "parts/Part.h"
#include "parts/TestNetList.h"
#include "parts/TestPartList.h"
#include "parts/TextPart.h"

#include "fuzz/FuzzCoverage.h"
#include "fuzz/FuzzInputFile.h"
#include "fuzz/FuzzModelCounts.h"
#include "fuzz/FuzzStandIn.h"
#include "platform/framework/LApplication.h"
#include "platform/headless/HeadlessSession.h"
#include "support/BytesToken.h"
#include "support/ViewTestSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// The design every reader imports into: part types, placed, turned and deferred parts, a via,
// board text, nets and a path between two pads, on a board of 3 inches (fewer strip lists to make
// and take down for every input). The View block is its first record: a design kept for the next
// input is shown again in a view given that block's settings anew.
const char* const kViewBlock = "View { Width 3 Height 3 }\n";
const char* const kRecords =
    "Type R0805 { Pad A { Rectangle 50 60 } Pin 1 { A 0 0 -40 0 0 U } Pin 2 { A 0 0 40 0 0 U } }\n"
    "Type C0805 { Pad B { Circle 40 } Pin 1 { B 0 0 -40 0 0 U } Pin 2 { B 0 0 40 0 0 U } }\n"
    "Type VIA { Pad A { Circle 50 } Pin 1 { A A A 0 0 20 P } }\n"
    "Type 'A' { Path Silk { 0 0 6 14 12 0 } }\n"
    "Part R0805 { Name R1 Value 10k Loc { 1000 1000 } }\n"
    "Part R0805 { Name R2 Loc { 2000 1000 Back 90 } }\n"
    "Part C0805 { Name C1 }\n"
    "Part VIA { Name VIA1 Loc { 1500 2000 } }\n"
    "TextPart { Name A Lay { S 1 1.0 } Size { 70 } Loc { 100 200 } }\n"
    "Path L 1 { W 10 P R1-2 1040 1000 1500 1000 }\n"
    "Signal N1 { R1-1 R2-1 VIA1-1 }\n"
    "End\n";

// The headless platform, made once for the whole run.
HeadlessSession& Session() {
    static HeadlessSession* session = new HeadlessSession;
    static LDocApplication* application = new LDocApplication("Fuzz");
    (void)application;
    return *session;
}

constexpr int kReaders = 9;

void Import(int reader, Design& design, CTavrinView& view, const std::string& text) {
    BytesToken token(text);
    switch (reader) {
    case 0:
        design.ReadLibrary(token);
        break;
    case 1:
        design.ReadParts(token, view);
        break;
    case 2:
        design.ReadNets(token, view);
        break;
    case 3:
        design.ReadPartsAndNets(token, view);
        break;
    case 4:
        design.ReadSeparateSetup(token, view);
        break;
    case 5:
        design.ReadSubDesign(token, view);
        break;
    case 6: {
        TestPartList designList;
        TestPartList fileList;
        design.CompareParts(token, designList, fileList);
        break;
    }
    case 7: {
        TestNetList designList;
        TestNetList fileList;
        design.CompareNets(token, designList, fileList);
        break;
    }
    default: {
        // The input's file, written before the read (fuzzfile::WriteInput).
        DXF_Token drawing(fuzzfile::InputPath());
        design.ReadDXF(drawing, view);
        break;
    }
    }
}

// The starting design, read once and imported into again by the inputs after it for as long as
// they leave it as it was read (a comparison reads a file beside the design and changes nothing; a
// text refused before its first record changes nothing either): reading it is most of what a
// short input costs. An input that filed no record and made no change beside the import's own
// bracket (the undo log's count of edits moved by at most the one final change the bracket
// notes), made or freed no object, left nothing selected and after which the design writes the
// very text it wrote when read hands the design on; any other input's design is taken down after
// it (and must then free everything), and the same input reads the next input's design. So every
// input meets the design in the same way, and a finding reproduces from its input alone; and no
// input ends with more allocations than it began with (libFuzzer scans the whole heap for leaks
// after every input that does).
struct Kept {
    std::unique_ptr<Design> design;
    // What the design as read writes, and the model's objects it holds.
    std::string written;
    fuzzmodel::Counts alive{};
    // What the view and the design wrote once the design was first read; compared once, the
    // first time a kept design is shown again.
    std::string shown;
    bool compared = false;
};

std::string Shown(const CTavrinView& view, Design& design) {
    StringSave out;
    view.Write(out);
    design.Write(out);
    return out.Text();
}

Kept& KeptDesign() {
    static Kept* kept = new Kept;
    return *kept;
}

// Reads the starting design, shown in `view` while it is read, and keeps it.
void ReadStartingDesign(CTavrinView& view) {
    Kept& kept = KeptDesign();
    fuzzkept::SetDefaults();
    kept.design = std::make_unique<Design>();
    Design& design = *kept.design;
    view.SetDesign(design);
    const std::string text = std::string(kViewBlock) + kRecords;
    CStringToken start(text.c_str());
    design.Read(start, view);
    // The design's list of its paths, made on the first ask and kept with the design: asked
    // here, as a later ask by an input would otherwise make it while the design is kept.
    static_cast<void>(design.AllPaths());
    // Written once, as a kept design was after the input that handed it on: writing numbers the
    // pegs afresh (in the writer's order of the parts, not the reader's), so every input starts
    // from the design as read and written.
    StringSave out;
    design.Write(out);
    if (kept.written.empty()) {
        kept.written = out.Text();
        kept.alive = fuzzmodel::Alive();
        kept.shown = Shown(view, design);
    }
}

// The design of this input, shown in `view` as a design just read is.
Design& StartingDesign(CTavrinView& view) {
    Kept& kept = KeptDesign();
    if (kept.design == nullptr) {
        // The first input.
        ReadStartingDesign(view);
    }
    view.SetDesign(fuzzkept::StandIn());
    CStringToken block(kViewBlock);
    ++block;
    view.Read(block);
    view.SetDesign(*kept.design);
    // As the end of a read refreshes the view.
    view.Refresh();
    if (!kept.compared) {
        kept.compared = true;
        if (Shown(view, *kept.design) != kept.shown) {
            std::fputs("A kept design is not shown as it was read\n", stderr);
            std::abort();
        }
    }
    return *kept.design;
}

// Imports the text; answers whether the design was kept for the next input.
bool ReadWith(int reader, const std::string& text) {
    HeadlessBackend& backend = Session().Backend();
    // More questions than an input of this size can ask are never needed; the script's end
    // refuses the rest.
    for (int answer = 0; answer < 16; ++answer) {
        backend.AnswerDialog(2022).Press(answer % 2 == 0 ? msg_OK : msg_Cancel);
    }
    Kept& kept = KeptDesign();
    bool asRead = false;
    {
        viewtest::TestView view;
        Design& design = StartingDesign(view);
        const std::uint64_t editsBefore = DoOp::EditCount();
        fuzzcoverage::ForgetSetUp();
        try {
            Import(reader, design, view, text);
        } catch (const ReadError&) {
            // Malformed input is refused; nothing else may escape but the script running out.
        } catch (const HeadlessUnexpectedDialog&) {
        }
        if (DoOp::HasStuff()) {
            std::abort();
        }
        StringSave out;
        try {
            design.Write(out);
            asRead = DoOp::EditCount() - editsBefore <= 1 && fuzzmodel::Alive() == kept.alive &&
                     design.SelectedParts().empty() && design.SelectedWebs().empty() &&
                     design.SelectedPegs().empty() && out.Text() == kept.written;
        } catch (const WriteError&) {
            // A value no reader would take back is refused by the writer.
        }
    }
    // The view went first, as it would before its design.
    if (!asRead) {
        kept.design.reset();
    }
    // Nothing of this input's questions and alerts is left for the next: the session would
    // otherwise keep every alert shown, growing by each input.
    backend.ClearScript();
    Session().Alerts().Clear();
    DoOp::FlushAll();
    return asRead;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    fuzzkept::SetDefaults();
    // The first byte chooses the reader, the rest is its text: one import per input, rather than
    // every reader after a fresh starting design each.
    const int reader = data[0] % kReaders;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (reader == kReaders - 1) {
        // The DXF import reads files: one for the whole run, rewritten for every input.
        fuzzfile::WriteInput("fuzz_imports", data + 1, size - 1);
    }
    if (ReadWith(reader, text)) {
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
    {
        viewtest::TestView view;
        ReadStartingDesign(view);
    }
    fuzzcoverage::PutBack();
    return 0;
}
