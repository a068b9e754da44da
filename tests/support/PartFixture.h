// Test support for parts: part types built from pin definitions and leg text, without the part
// records, and a fixture that checks that no part is left alive.
#pragma once

#include "support/CopperFixture.h"
#include "support/PinFixture.h"

#include "geometry/LayerReference.h"
#include "parts/Part.h"

#include <initializer_list>
#include <string>

namespace parttest {

using pintest::kMil;

// A web of a part type: leg text (mils) on a layer type with a role mask (1 front, 2 inner,
// 4 back).
struct TypeWeb {
    const char* leg;
    char layerType;
    int mask;
};

// A part type named `name` with template pins read from their definitions (pintest::ReadPin) and
// webs read from leg text. The caller destroys it (Part::Destroy).
inline Part* NewType(const std::string& name, std::initializer_list<const char*> pins,
                     std::initializer_list<TypeWeb> webs, const PadTypeFamilyContainer& families) {
    auto* type = new Part;
    type->Rename(name);
    for (const char* definition : pins) {
        type->appendPin(*pintest::ReadPin(definition, families).release());
    }
    for (const TypeWeb& web : webs) {
        type->appendWeb(*CopperBoard::WebOn(web.leg, LayerReference(web.layerType, web.mask)));
    }
    return type;
}

// Every part test: the pin test's checks, and no part left alive.
class PartTest : public pintest::PinTest {};

} // namespace parttest
