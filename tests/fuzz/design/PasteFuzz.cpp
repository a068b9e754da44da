// Fuzz target: pastes arbitrary bytes as the clipboard's paste data (Design::Paste) into a design
// that already holds parts, nets and copper, shown in a headless board view; the first byte
// chooses whether the paths land on the current layer. Whatever the input, the paste either
// succeeds or is refused with a read error (what was pasted before it stays); the undo log is
// left empty; the design still writes itself; and once the design is gone every peg, trace, web,
// tie, pin, net and part is freed.
#include "design/Design.h"
#include "design/DoOp.h"
#include "geometry/SaveStream.h"
#include "geometry/Token.h"
#include "geometry/TvError.h"
#include "parts/PadType.h"
#include "parts/Part.h"
#include "parts/TextPart.h"

#include "fuzz/FuzzCoverage.h"
#include "fuzz/FuzzModelCounts.h"
#include "support/BytesToken.h"
#include "support/ViewTestSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// On a board of 3 inches: fewer strip lists to make and take down for every input.
const char* const kStartingDesign =
    "View { Width 3 Height 3 }\n"
    "Type R0805 { Pad A { Rectangle 50 60 } Pin 1 { A 0 0 -40 0 0 U } Pin 2 { A 0 0 40 0 0 U } }\n"
    "Type VIA { Pad A { Circle 50 } Pin 1 { A A A 0 0 20 P } }\n"
    "Part R0805 { Name R1 Value 10k Loc { 1000 1000 } }\n"
    "Part R0805 { Name R2 Loc { 2000 1000 Back 90 } }\n"
    "Part VIA { Name VIA1 Loc { 1500 2000 } }\n"
    "Path L 1 { W 10 P R1-2 1040 1000 1500 1000 }\n"
    "Signal N1 { R1-1 R2-1 VIA1-1 }\n";

void Paste(bool onCurrentLayer, const std::string& text) {
    Design design;
    viewtest::TestView view;
    view.SetDesign(design);
    CStringToken start(kStartingDesign);
    design.Read(start, view);
    DoOp::FlushAll();
    fuzzcoverage::ForgetSetUp();
    BytesToken token(text);
    try {
        design.Paste(token, onCurrentLayer, view);
    } catch (const ReadError&) {
        // Malformed paste data are refused; nothing else may escape.
    }
    if (DoOp::HasStuff()) {
        std::abort();
    }
    StringSave out;
    try {
        design.Write(out);
    } catch (const WriteError&) {
        // A value no reader would take back is refused by the writer.
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    TextPart::reportNotInLib = false;
    Design::defaultMetric = false;
    Paste((data[0] & 1) != 0, std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    DoOp::FlushAll();
    Part::DumpFakeTemplates();
    if (fuzzmodel::AnythingAlive()) {
        std::abort();
    }
    PadType::DumpPads();
    return 0;
}
