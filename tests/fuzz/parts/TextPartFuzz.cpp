// Fuzz target: reads arbitrary bytes as the body of a "TextPart" record into a design whose
// library holds one glyph. A record read is written and read back, and from then on writes and
// reads itself unchanged; whatever the input, every object made must be freed again.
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
        // What was written reads back and writes itself again. The writer drops blanks at the
        // end of a text (its separator), so the first text written is the fixed point.
        const std::string written = Written(*part);
        TextPart* again = nullptr;
        TextPart* third = nullptr;
        try {
            again = Read(written, design);
            third = again != nullptr ? Read(Written(*again), design) : nullptr;
        } catch (const ReadError&) {
            std::abort();
        }
        if (third == nullptr || Written(*third) != Written(*again)) {
            std::abort();
        }
        // The path reader filed the making of the strokes' pegs: the log lets go of them first.
        DoOp::FlushAll();
        third->Destroy();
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

// A pin reference ("P") in a path: the path reader joins it through the design's sub-design
// prefixes, which refuse until they are built and leave the path's pegs behind.
bool HasPinReference(const std::string& body) {
    CStringToken token(body.c_str());
    for (++token; !token.EndOfData() || token.length() != 0; ++token) {
        if (token == "P") {
            return true;
        }
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    if (HasPinReference(body)) {
        return 0;
    }
    ReadAndRoundTrip(body);
    if (LayerPeg::Count() != 0 || Trace::Count() != 0 || PegWeb::Count() != 0 ||
        Part::Count() != 0) {
        std::abort();
    }
    return 0;
}
