// Test support for pins: a fixture that checks the live counts and frees the shapes after every
// test, pad families to write and read pins with, template pins read from their definition text,
// and placed pins on a design's layers.
#pragma once

#include "support/CopperFixture.h"
#include "support/PadFixture.h"

#include "design/Design.h"
#include "design/DoOp.h"
#include "geometry/SaveStream.h"
#include "geometry/Token.h"
#include "parts/PadType.h"
#include "parts/PadTypeFamily.h"
#include "parts/Pin.h"
#include "parts/PinPeg.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace pintest {

constexpr int32_t kMil = 2540;

inline const PadType* Circle(int mils) {
    return PadType::BuildPad('C', mils * kMil, mils * kMil, 0, 0.0);
}
inline const PadType* Square(int mils) {
    return PadType::BuildPad('R', mils * kMil, mils * kMil, 0, 0.0);
}

// The families a pin's tags name: "A" a 60 mil circle, "B" a 60 mil square, "C" an 80 mil
// circle, "D" isolated a 40 mil circle and connected a 50 mil circle.
struct Families {
    Families() {
        Add("A", Circle(60), Circle(60));
        Add("B", Square(60), Square(60));
        Add("C", Circle(80), Circle(80));
        Add("D", Circle(40), Circle(50));
    }
    void Add(const char* tag, const PadType* isolated, const PadType* connected) {
        PadTypeFamily family(isolated, connected);
        family.SetTag(tag);
        container.AddPadTypeFamily(family);
    }

    PadTypeFamilyContainer container;
};

// A template pin read from its definition ("Pin 1 { A 0 A 100 0 32 P }").
inline std::unique_ptr<Pin> ReadPin(const char* text, const PadTypeFamilyContainer& container) {
    auto pin = std::make_unique<Pin>();
    CStringToken token(text);
    ++token;
    pin->ReadPinDefinition(token, container);
    return pin;
}

// The definition as written.
inline std::string Written(const Pin& pin, const PadTypeFamilyContainer& container,
                           bool asTemplate) {
    StringSave out;
    pin.WritePinDefinition(container, out, asTemplate);
    return out.Text();
}

// A design for placed pins (4 copper layers unless told). Going, it frees what its layers still
// list (the paths the tests drew, the webs cut copper left): declare it before the pins, so that
// the pins and their pads go first.
struct PinDesign {
    explicit PinDesign(int copperLayers = 4) { design.SetLayers(copperLayers); }
    ~PinDesign() {
        for (const char letter : {'L', 'S', 'M', 'A', 'R'}) {
            LayerGroup& group = *design.WhichLayerGroup(letter);
            for (int index = 0; index < group.size(); ++index) {
                group[index]->DeleteLayer(design);
            }
        }
        PegWeb::ForgetChangedWebs();
    }
    PinDesign(const PinDesign&) = delete;
    PinDesign& operator=(const PinDesign&) = delete;

    Design design;
};

// A placed pin made from a template on the design's layers, installed there.
inline std::unique_ptr<Pin> Place(const Pin& pinType, Design& design) {
    std::unique_ptr<Pin> pin(pinType.Instantiate(design));
    if (pin != nullptr) {
        pin->Install();
    }
    return pin;
}

// Every pin test: no copper, pin, net or record may be left after it, and its shapes go.
class PinTest : public CopperTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(PadType::padTypeList.empty()) << "shapes left over";
        DoOp::FlushAll();
    }
    void TearDown() override {
        DoOp::FlushAll();
        CopperTest::TearDown();
        PadType::DumpPads();
    }
};

} // namespace pintest
