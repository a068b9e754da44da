// The designs the DXF set tests write: a board read from design text into a design shown in a
// headless view, with the checks of the copper tests after each test.
#pragma once

#include "support/CopperFixture.h"
#include "support/ViewTestSupport.h"

#include "design/Design.h"
#include "design/DoOp.h"
#include "geometry/Token.h"
#include "parts/PadType.h"
#include "parts/Part.h"
#include "platform/headless/HeadlessSession.h"

#include <string>

namespace dxftest {

// No copper, pin, net, part or undo record may be left once a test's designs are gone; the
// shapes go after each test. The headless session shows the cursor the set is written under.
class DXFSetTest : public CopperTest {
protected:
    HeadlessSession session;

    void SetUp() override {
        DoOp::FlushAll();
        Part::SetFakeTemplateFlag(false);
    }
    void TearDown() override {
        DoOp::FlushAll();
        Part::DumpFakeTemplates();
        CopperTest::TearDown();
        PadType::DumpPads();
    }
};

// A design read from `text`, shown in a headless board view as a document shows one.
struct ReadDesign {
    explicit ReadDesign(const std::string& text) {
        view.SetDesign(design);
        CStringToken token(text.c_str());
        design.Read(token, view);
        DoOp::FlushAll();
    }

    Design design;
    viewtest::TestView view;
};

// A two-layer board 2 by 1.5 inches: the "BOARD" part's outline on the front silk; a DIP with a
// square pin 1 and round pins (32 mil plated); two resistors with silk outlines, one on the back
// turned 90 degrees; oval pads unturned and turned 120 degrees (40 mil plated); a rectangular
// pad turned 30 degrees (no hole); two 125 mil unplated mounting holes; a 40 mil unplated hole
// beside the 40 mil plated ones; labels front and back, one beyond ASCII; free silk and aux
// traces.
inline const char* const kSetBoard =
    "Setup { Layers 2 }\n"
    "Type OUTLINE { Path Silk { 0 0 W 10 2000 0 2000 1500 0 1500 0 0 } }\n"
    "Type DIP4 { Pad S { Rectangle 60 60 } Pad A { Circle 60 }\n"
    "  Pin 1 { S S S 0 0 32 P } Pin 2 { A A A 100 0 32 P }\n"
    "  Pin 3 { A A A 100 300 32 P } Pin 4 { A A A 0 300 32 P }\n"
    "  NameData { 50 -20 360 0 } ValueData { 40 -20 -100 0 } }\n"
    "Type R0805 { Pad A { Rectangle 50 60 }\n"
    "  Pin 1 { A 0 0 -40 0 0 U } Pin 2 { A 0 0 40 0 0 U }\n"
    "  Path Silk { -80 -40 W 8 80 -40 80 40 -80 40 -80 -40 }\n"
    "  NameData { 40 -80 60 0 } ValueData { 30 -80 -100 0 } }\n"
    "Type OVL { Pad O { Oval 100 50 } Pin 1 { O O O 0 0 40 P }\n"
    "  NameData { 40 -50 50 0 } }\n"
    "Type TILT { Pad T { Rectangle 80 40 Rotation 30 } Pin 1 { T 0 0 0 0 0 U } }\n"
    "Type HOLE { Pad M { Circle 160 } Pin 1 { M M M 0 0 125 U } }\n"
    "Type SLOT { Pad M { Circle 70 } Pin 1 { M M M 0 0 40 U } }\n"
    "Part OUTLINE { Name BOARD Loc { 0 0 } }\n"
    "Part DIP4 { Name U1 Value LM358 Loc { 500 500 } }\n"
    "Part R0805 { Name R1 Value 10k\xce\xa9 Loc { 1200 500 } }\n"
    "Part R0805 { Name R2 Value 4k7 Loc { 1200 1000 Back 90 } }\n"
    "Part OVL { Name J1 Loc { 300 1200 } }\n"
    "Part OVL { Name J2 Loc { 600 1200 120 } }\n"
    "Part TILT { Name T1 Loc { 1500 1200 } }\n"
    "Part HOLE { Name MH1 Loc { 100 100 } }\n"
    "Part HOLE { Name MH2 Loc { 1900 1400 } }\n"
    "Part SLOT { Name K1 Loc { 1700 300 } }\n"
    "Path S 1 { W 8 100 1400 400 1400 }\n"
    "Path S 2 { W 8 1600 100 1900 100 }\n"
    "Path A 1 { W 5 50 50 1950 50 }\n"
    "Path A 2 { W 5 50 1450 1950 1450 1950 1300 }\n";

// The same board without drilled holes: surface parts only.
inline const char* const kSurfaceBoard =
    "Setup { Layers 2 }\n"
    "Type OUTLINE { Path Silk { 0 0 W 10 1000 0 1000 800 0 800 0 0 } }\n"
    "Type R0805 { Pad A { Rectangle 50 60 }\n"
    "  Pin 1 { A 0 0 -40 0 0 U } Pin 2 { A 0 0 40 0 0 U }\n"
    "  NameData { 40 -80 60 0 } }\n"
    "Part OUTLINE { Name BOARD Loc { 0 0 } }\n"
    "Part R0805 { Name R1 Value 10k Loc { 500 400 } }\n"
    "Path A 1 { W 5 50 50 950 50 }\n";

} // namespace dxftest
