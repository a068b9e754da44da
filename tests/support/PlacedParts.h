// Test support for parts on a board: part types built from pin and web text, placed parts put
// where the design's readers put them, and a design that takes its placed parts off and destroys
// them, with the types, before its layers go.
#pragma once

#include "support/PartFixture.h"
#include "support/RecordFixture.h"

#include "design/Design.h"
#include "geometry/LayerReference.h"
#include "geometry/PegWeb.h"
#include "parts/Part.h"
#include "parts/Pin.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <list>
#include <ostream>
#include <string>
#include <vector>

namespace parttest {

constexpr int32_t kInch = 1000 * kMil;

// A design (4 copper layers unless told) with the part types a test builds and the parts it
// places. Going, it takes every placed part off the design and destroys it, then the types, then
// (PinDesign) whatever its layers still list.
struct PartBoard : pintest::PinDesign {
    explicit PartBoard(int copperLayers = 4) : pintest::PinDesign(copperLayers) {}
    ~PartBoard() {
        const std::vector<PartPtr> placed(design.AllParts().begin(), design.AllParts().end());
        for (const PartPtr& held : placed) {
            if (Part* part = held.Ptr()) {
                design.RemovePart(part);
                part->Destroy();
            }
        }
        for (std::vector<PartPtr>* parts : {&loose, &types}) {
            for (const PartPtr& held : *parts) {
                if (Part* part = held.Ptr()) {
                    part->Destroy();
                }
            }
        }
    }
    PartBoard(const PartBoard&) = delete;
    PartBoard& operator=(const PartBoard&) = delete;

    // A new, empty part type, destroyed with the board.
    Part* Type(const std::string& name) {
        Part* type = new Part;
        type->Rename(name);
        types.emplace_back(type);
        return type;
    }
    // A template pin from its definition ("Pin 1 { A 0 A 100 0 32 P }", lengths in mils).
    Pin* AddPin(Part& type, const char* definition) {
        Pin* pin = pintest::ReadPin(definition, families.container).release();
        type.appendPin(*pin);
        return pin;
    }
    // A template web on a role mask (1 front, 2 inner, 4 back) of a layer type, from leg text.
    PegWeb* AddWeb(Part& type, char layerType, int mask, const char* legs) {
        PegWeb* web = CopperBoard::WebOn(legs, LayerReference(layerType, mask, nullptr));
        type.appendWeb(*web);
        return web;
    }
    // A part made from the type and put at `at` as the readers put one: moved there, flipped
    // about it when on the back, turned about it. Not placed on the design; destroyed with the
    // board unless placed.
    Part* Make(Part& type, const std::string& name, const Peg& at, double rotation = 0.0,
               bool back = false) {
        Part* part = type.Instantiate(design);
        part->Rename(name);
        part->PositionAt(at);
        if (back) {
            part->Reverse(at);
        }
        part->Rotate(at, rotation);
        loose.emplace_back(part);
        return part;
    }
    // The same, placed on the design.
    Part* Place(Part& type, const std::string& name, const Peg& at, double rotation = 0.0,
                bool back = false) {
        Part* part = Make(type, name, at, rotation, back);
        design.AddPart(part);
        return part;
    }

    pintest::Families families;
    // Held, so that a part destroyed by the test is still there to be asked whether it lives.
    std::vector<PartPtr> types;
    std::vector<PartPtr> loose;
};

// Everything that places a part's copper: its pins' pad positions and layers, its webs' text and
// layers, its side, rotation, origin and labels.
struct PartShape {
    explicit PartShape(Part& part) {
        for (Pin* pin : part.Pins()) {
            pins.push_back(pin->Position());
        }
        for (PegWeb* web : part.Webs()) {
            webs.push_back(recordtest::WebText(*web));
            layers.push_back(web->MyLayerReference().LayerID());
        }
        front = part.FrontSide();
        rotation = part.Rotation();
        origin = part.Origin();
        name = part.MyNameData();
        value = part.MyValueData();
        nameLayer = part.NameLayerReference().LayerID();
    }
    bool operator==(const PartShape&) const = default;

    std::vector<Peg> pins;
    std::vector<std::string> webs;
    std::vector<int> layers;
    bool front;
    double rotation;
    Peg origin;
    NameData name;
    NameData value;
    int nameLayer;
};

inline void PrintTo(const PartShape& shape, std::ostream* out) {
    *out << "origin " << shape.origin.X() << "," << shape.origin.Y()
         << (shape.front ? " front" : " back") << " rotation " << shape.rotation << " pins";
    for (const Peg& pin : shape.pins) {
        *out << " " << pin.X() << "," << pin.Y();
    }
    for (std::size_t i = 0; i < shape.webs.size(); ++i) {
        *out << " web on " << shape.layers[i] << ": " << shape.webs[i];
    }
}

} // namespace parttest
