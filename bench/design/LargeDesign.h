// A large design built through the model, for the file benchmarks and the design generator:
// two-pin surface-mount parts (half on the back), DIP-16s and vias on a square board, every pin
// on a net, and chains of traces over the copper layers joining each pin to a via of its net.
#pragma once

#include "view/CTavrinView.h"

#include "platform/framework/Layout.h"

#include <cstdint>
#include <string>

class Design;

namespace largedesign {

// What the design holds. The defaults are the large design of the benchmarks.
struct Counts {
    int twoPinParts = 9000;
    int dips = 1000;
    int vias = 10000;
    int segments = 250000;
    int copperLayers = 4;
    // The side of the square board.
    int boardMils = 20000;
    uint32_t seed = 20261212;
    // A board the interference check finds nothing on: every component in a tile of its own with
    // its own via (`vias` is not read), its chains inside the tile on one layer, the board grown
    // from `boardMils` until the tiles fit.
    bool faultFree = false;

    // The first pin of each of the first `unroutedNetPins` two-pin parts is put on one net of
    // its own, "GND", with no chain: a net of many pins left to route. Not scaled.
    int unroutedNetPins = 0;
    // The same design with every count scaled by `fraction` (at least one of each, the board's
    // area scaled alike), so that its density stays the same.
    Counts Scaled(double fraction) const;
};

// What was built.
struct Built {
    int parts = 0;
    int pins = 0;
    int nets = 0;
    int traces = 0;
    int paths = 0;
};

// The part types, as type texts: the two-pin part (R0805), the DIP-16 and the via.
inline constexpr const char* kTwoPinType =
    "Type R0805 { NameData { 40 -50 60 0 } ValueData { 30 -50 -90 0 }\n"
    "Pad A { Rectangle 50 60 } Pin 1 { A 0 0 -40 0 0 U } Pin 2 { A 0 0 40 0 0 U }\n"
    "Path Silk { -80 -40 W 8 80 -40 80 40 -80 40 -80 -40 } }";
inline constexpr const char* kDipType =
    "Type DIP16 { NameData { 50 0 200 0 } Pad A { Rectangle 60 60 } Pad B { Circle 60 }\n"
    "Pin 1 { A A A 0 0 32 P } Pin 2 { B B B 100 0 32 P } Pin 3 { B B B 200 0 32 P }\n"
    "Pin 4 { B B B 300 0 32 P } Pin 5 { B B B 400 0 32 P } Pin 6 { B B B 500 0 32 P }\n"
    "Pin 7 { B B B 600 0 32 P } Pin 8 { B B B 700 0 32 P } Pin 9 { B B B 700 300 32 P }\n"
    "Pin 10 { B B B 600 300 32 P } Pin 11 { B B B 500 300 32 P } Pin 12 { B B B 400 300 32 P }\n"
    "Pin 13 { B B B 300 300 32 P } Pin 14 { B B B 200 300 32 P } Pin 15 { B B B 100 300 32 P }\n"
    "Pin 16 { B B B 0 300 32 P }\n"
    "Path Silk { -50 -50 W 10 750 -50 750 350 -50 350 -50 -50 } }";
inline constexpr const char* kViaType = "Type VIA { Pad A { Circle 50 } Pin 1 { A A A 0 0 20 P } }";

// Builds the design on an empty design: sets its layers and board size, enters the part types,
// places the parts and vias, makes one net per via and puts every pin in one, then joins each
// pin to its via by a chain of traces on a layer where both have a pad. Nothing is left in the
// undo log. Throws std::invalid_argument for counts the design cannot take (no via, too few
// segments for one per chain, or too few copper layers).
Built Build(Design& design, CTavrinView& view, const Counts& counts);

// Builds the design as Build does, then shows every layer: the board as the drawing benchmarks
// draw it.
Built BuildAllShown(Design& design, CTavrinView& view, const Counts& counts);

// A board view outside any window, enough for the model's calls that take one.
struct HeadlessView {
    HeadlessView() : stream(layout, nullptr, nullptr), view(&stream) {}
    HeadlessView(const HeadlessView&) = delete;
    HeadlessView& operator=(const HeadlessView&) = delete;

    LayoutPane layout{.classID = CTavrinView::class_ID, .frame = {0, 0, 800, 600}};
    LStream stream;
    CTavrinView view;
};

// Frees the model's shared state after a design is gone: the undo log, the changed webs and the
// interned pad shapes.
void ReleaseShared();

} // namespace largedesign
