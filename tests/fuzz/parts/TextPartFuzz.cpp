// Fuzz target: reads arbitrary bytes as the body of a "TextPart" record into a design whose
// library holds one glyph. A record read is written, read back and written again to the same
// text; whatever the input, every object made must be freed again.
#include "design/Design.h"
#include "design/DoOp.h"
#include "geometry/Layer.h"
#include "geometry/LayerGroup.h"
#include "geometry/LayerPeg.h"
#include "geometry/PegWeb.h"
#include "geometry/SaveStream.h"
#include "geometry/Token.h"
#include "geometry/Trace.h"
#include "geometry/TvError.h"
#include "parts/Part.h"
#include "parts/TextPart.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

TextPart* Read(const std::string& text, Design& design) {
    CStringToken token(text.c_str());
    ++token;
    return TextPart::NewTextPart(token, design, 0);
}

std::string Written(TextPart& part) {
    StringSave out;
    part.Write(out);
    return out.Text();
}

void ReadAndRoundTrip(const std::string& body) {
    Design design;
    design.SetLayers(2);
    CStringToken glyph("Type 'A' { Path Silk { 0 0 6 14 12 0 } }");
    ++glyph;
    design.AddPartType(Part::NewPartTemplate(glyph, design));
    TextPart* part = nullptr;
    try {
        part = Read("TextPart " + body, design);
    } catch (const ReadError&) {
        // A malformed record is refused; nothing else may escape.
    }
    if (part != nullptr) {
        const std::string written = Written(*part);
        TextPart* again = nullptr;
        try {
            again = Read(written, design);
        } catch (const ReadError&) {
            std::abort();
        }
        if (again == nullptr || Written(*again) != written) {
            std::abort();
        }
        again->Destroy();
        part->Destroy();
    }
    // The webs a refused record handed to the design go with its layers.
    DoOp::FlushAll();
    for (const char letter : {'L', 'S', 'M', 'A', 'R'}) {
        LayerGroup& group = *design.WhichLayerGroup(letter);
        for (int index = 0; index < group.size(); ++index) {
            group[index]->DeleteLayer(design);
        }
    }
    PegWeb::ForgetChangedWebs();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    ReadAndRoundTrip(std::string(reinterpret_cast<const char*>(data), size));
    if (LayerPeg::Count() != 0 || Trace::Count() != 0 || PegWeb::Count() != 0 ||
        Part::Count() != 0) {
        std::abort();
    }
    return 0;
}
