// The text styles built into the program, by id.
#include "platform/framework/TextTraits.h"

#include <algorithm>

namespace {

// 130: a length field's unit popup showing mils (the default unit): plain.
// 133: the same popup showing millimetres or points: bold and dark blue, so that a length that is
// not in mils stands out among its neighbours.
// 140 and 141: a length in the info window shown in mils, and one shown in millimetres (not a
// whole number of tenths of a mil), told apart the same way.
const std::vector<TextTraitsResource> kTextTraits{
    {.id = 130, .size = 0, .bold = false, .color = {0, 0, 0}},
    {.id = 133, .size = 0, .bold = true, .color = {0x0000, 0x2E2E, 0x9A9A}},
    {.id = 140, .size = 0, .bold = false, .color = {0, 0, 0}},
    {.id = 141, .size = 0, .bold = true, .color = {0x0000, 0x2E2E, 0x9A9A}},
};

} // namespace

const std::vector<TextTraitsResource>& BuiltInTextTraits() {
    return kTextTraits;
}

const TextTraitsResource* FindTextTraits(ResIDT id) {
    auto it = std::find_if(kTextTraits.begin(), kTextTraits.end(),
                           [id](const TextTraitsResource& traits) { return traits.id == id; });
    return it != kTextTraits.end() ? &*it : nullptr;
}
