// Small design texts that several tests write to files, open, save, print or export. Each is
// byte for byte the text a test compares a saved file with, so a change here changes what those
// tests expect. Needs nothing but the standard library, so the display tests' plain programs use
// it as well.
#pragma once

#include <string>

namespace designtext {

// The rules block of a board with `copperLayers` copper layers: `traceWidth`-mil traces, 10-mil
// spacing, a 10-mil solder-mask ring.
inline std::string Setup(int copperLayers, int traceWidth = 10) {
    return "Setup {\nLayers " + std::to_string(copperLayers) + " TraceWidth " +
           std::to_string(traceWidth) + " Spacing 10 SolderMaskRing 10\n}\n";
}

// The part type BIG, large enough to see and probe on the screen: labels at the origin, two pins
// `halfSpan` mils either side of it with the pad `pad`; surface pads, or with `throughHole` pads
// of every layer round 40-mil plated holes.
inline std::string BigPadType(bool throughHole = false,
                              const std::string& pad = "Rectangle 200 200", int halfSpan = 150) {
    const std::string span = std::to_string(halfSpan);
    const std::string hole = throughHole ? " 40 P }\n" : " 0 U }\n";
    const std::string layers = throughHole ? "A A A " : "A 0 0 ";
    return "Type BIG {\n"
           "NameData { 0 0 0 0 }\n"
           "ValueData { 0 0 0 0 }\n"
           "Pad A { " +
           pad + " }\n" + "Pin 1 { " + layers + "-" + span + " 0" + hole + "Pin 2 { " + layers +
           span + " 0" + hole + "}\n";
}

// A design of its rules alone, on four copper layers.
inline const std::string kRulesOnly = Setup(4) + "End\n";

// A whole design: R1 and R2, 0805 resistors (two 50 x 60-mil surface pads 80 mils apart, labels
// at the origin), placed at (1000, 1000) and (2000, 1000) mils and joined on the first layer by a
// 10-mil trace from R1's second pin to R2's first. `between` stands after the placed parts and
// before the trace (a part left without a location, say).
inline std::string JoinedResistors(int copperLayers, const std::string& between = "") {
    return Setup(copperLayers) +
           "Type R0805 {\n"
           "NameData { 0 0 0 0 }\n"
           "ValueData { 0 0 0 0 }\n"
           "Pad A { Rectangle 50 60 }\n"
           "Pin 1 { A 0 0 -40 0 0 U }\n"
           "Pin 2 { A 0 0 40 0 0 U }\n"
           "}\n"
           "Part R0805 { Name R1 Loc { 1000 1000 } }\n"
           "Part R0805 { Name R2 Loc { 2000 1000 } }\n" +
           between +
           "Path L 1 { P R1-2 1040 1000 W 10 1500 1000 P R2-1 1960 1000 }\n"
           "End\n";
}

// A whole design on two copper layers, large enough to see and probe on the screen: R1 and R2 of
// the type BIG (two 200-mil square pads 300 mils apart, labels at the origin), placed at
// (1000, 1000) and (2500, 1000) mils and joined on the first layer by a 40-mil trace from R1's
// second pin to R2's first. The pads are surface pads, or with `throughHole` pads of every layer
// round 40-mil plated holes. `between` stands after the placed parts and before the trace.
inline std::string JoinedBigPads(bool throughHole, const std::string& between = "") {
    return Setup(2) + BigPadType(throughHole) +
           "Part BIG { Name R1 Loc { 1000 1000 } }\n"
           "Part BIG { Name R2 Loc { 2500 1000 } }\n" +
           between +
           "Path L 1 { P R1-2 1150 1000 W 40 1750 1000 P R2-1 2350 1000 }\n"
           "End\n";
}

// A partial text to open into a design and print: R1, an 0805 resistor of value 10k at
// (500, 1500) mils, and a 100-mil trace on the first layer from (200, 500) to (1800, 500) mils.
inline const std::string kResistorAndWideTrace =
    "Type R0805 {\n"
    "Pad A { Rectangle 50 60 }\n"
    "Pin 1 { A 0 0 -40 0 0 U }\n"
    "Pin 2 { A 0 0 40 0 0 U }\n"
    "}\n"
    "Part R0805 { Name R1 Value 10k Loc { 500 1500 } }\n"
    "Path L 1 { W 100 S 10 200 500 1800 500 }\n";

// The 0805 resistor type with its silk outline, as a partial text: two 50 x 60-mil surface pads
// 80 mils apart inside a 160 x 80-mil box drawn 8 mils wide.
inline const std::string kResistorType = "Type R0805 {\n"
                                         "Pad A { Rectangle 50 60 }\n"
                                         "Pin 1 { A 0 0 -40 0 0 U }\n"
                                         "Pin 2 { A 0 0 40 0 0 U }\n"
                                         "Path Silk { -80 -40 W 8 80 -40 80 40 -80 40 -80 -40 }\n"
                                         "}\n";

// The resistor type, then a via type: a 50-mil round pad on every layer round a 20-mil plated hole.
inline const std::string kResistorAndViaTypes =
    kResistorType + "Type VIA { Pad A { Circle 50 } Pin 1 { A A A 0 0 20 P } }\n";

} // namespace designtext
