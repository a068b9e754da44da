// Test support for design-level tests: a design that holds every part it reads on its placed or
// deferred list, so that the design frees the parts with their nets and copper when it goes.
#pragma once

#include "design/Design.h"
#include "geometry/Token.h"
#include "parts/Part.h"
#include "parts/Pin.h"
#include "parts/Signal.h"

#include <string>

namespace designtest {

// Pins 1 and 2 100 mils apart, with pads on every copper layer.
inline const char* const kTwoPinType = "Type R { Pad A { Circle 50 } Pin 1 { A A A 0 0 20 P } "
                                       "Pin 2 { A A A 100 0 20 P } }";

struct OwningBoard {
    // A design of four copper layers whose library holds the type read from `typeText`.
    explicit OwningBoard(const char* typeText = kTwoPinType) {
        CStringToken token(typeText);
        ++token;
        design.AddPartType(Part::NewPartTemplate(token, design));
    }

    // A part read from the text inside its "Part R { ... }" record with that sub-design, placed
    // or deferred.
    Part* Add(const std::string& body, int subDesign = 0, bool deferred = false) {
        const std::string text = "Part R { " + body + " }";
        CStringToken token(text.c_str());
        ++token;
        Part* part = Part::NewPart(token, design, subDesign);
        if (deferred) {
            design.AppendDeferredPart(*part);
        } else {
            design.AddPart(part);
        }
        return part;
    }

    // A new net of the design with that name.
    Signal& AddNet(const std::string& name) {
        auto* net = new Signal(name);
        design.AddSignal(net);
        return *net;
    }

    Design design;
};

} // namespace designtest
