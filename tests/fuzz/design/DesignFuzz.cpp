// Fuzz target: reads arbitrary bytes as a whole design file into a design shown in a design
// window with its palette (made once for the run, and given back its state as made before every
// input), so that the View and Tools blocks are read by the view and the palette as when a file
// is opened. Whatever the input, the read either
// succeeds or is refused with a read error; the undo log is left empty; a design read writes
// itself, its view and palette blocks too; and once the design is gone (and the placeholder part
// types with it) every peg, trace, web, tie, pin, net and part is freed.
#include "design/Design.h"
#include "design/DoOp.h"
#include "geometry/SaveStream.h"
#include "geometry/Token.h"
#include "geometry/TvError.h"
#include "parts/PadType.h"
#include "parts/Part.h"
#include "parts/TextPart.h"

#include "fuzz/FuzzCoverage.h"
#include "fuzz/FuzzDesignWindow.h"
#include "fuzz/FuzzModelCounts.h"
#include "support/BytesToken.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void ReadAndWrite(const std::string& text) {
    fuzzwindow::DesignWindow& window = fuzzwindow::Window();
    Design design;
    fuzzwindow::StartInput(design);
    fuzzcoverage::ForgetSetUp();
    BytesToken token(text);
    bool read = false;
    try {
        design.Read(token, *window.view);
        read = true;
    } catch (const ReadError&) {
        // A malformed file is refused; nothing else may escape.
    }
    if (DoOp::HasStuff()) {
        std::abort();
    }
    if (read) {
        StringSave out;
        try {
            window.view->Write(out);
            window.palette->Write(out);
            design.Write(out);
        } catch (const WriteError&) {
            // A value no reader would take back is refused by the writer.
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    TextPart::reportNotInLib = false;
    Design::defaultMetric = false;
    ReadAndWrite(std::string(reinterpret_cast<const char*>(data), size));
    DoOp::FlushAll();
    fuzzwindow::EndInput();
    Part::DumpFakeTemplates();
    if (fuzzmodel::AnythingAlive()) {
        std::abort();
    }
    // No pin is left to use the shared pad shapes: they go too, so that the leak checker sees
    // only what an input really leaked.
    PadType::DumpPads();
    return 0;
}
