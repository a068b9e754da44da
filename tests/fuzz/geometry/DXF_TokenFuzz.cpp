// Fuzz target: reads arbitrary bytes as a DXF drawing, the way the DXF import walks it.
#include "geometry/DXF_Token.h"

#include "fuzz/FuzzInputFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The import's walk: the ENTITIES section, then each entity until the end. Every group read
// consumes a line or exhausts the file, so the walk ends; the bound only guards that promise.
void Walk(DXF_Token& dxf, std::size_t size) {
    dxf.FindEntitiesSection();
    dxf.ReadGroup();
    for (std::size_t steps = 0; !dxf.Done(); ++steps) {
        if (steps > size + 2) {
            std::abort();
        }
        double a = 0, b = 0, c = 0, d = 0;
        std::string text;
        if (dxf.LineGroup()) {
            dxf.ReadLine();
            dxf.GetLineSegment(a, b, c, d);
        } else if (dxf.TextGroup()) {
            dxf.ReadText();
            dxf.GetTextInfo(a, b, c, text);
        } else {
            dxf.ReadGroup();
        }
        (void)dxf.EndSection();
        (void)dxf.Break();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    // DXF_Token reads files only: one for the whole run, rewritten for every input.
    const std::filesystem::path& input = fuzzfile::WriteInput("fuzz_dxf", data, size);
    try {
        DXF_Token dxf(input);
        Walk(dxf, size);
    } catch (const ReadError& error) {
        if (error.Line() < 1 || error.Column() < 1) {
            std::abort();
        }
    }
    return 0;
}
