// The boards the per-layer outputs (photo plots, EPS pictures) are written from, built through
// the model in code: a base fixture whose tests share them.
#pragma once

#include "support/PlacedParts.h"

#include "design/Design.h"
#include "geometry/Layer.h"
#include "geometry/LayerGroup.h"
#include "geometry/LayerReference.h"
#include "geometry/PegWeb.h"
#include "geometry/Token.h"
#include "parts/PadType.h"
#include "parts/Part.h"
#include "parts/Pin.h"
#include "parts/PinPeg.h"
#include "platform/core/LStr255.h"

#include <cstdint>
#include <iterator>

namespace plotboards {

using parttest::kInch;
using pintest::kMil;

// The board image of the fixtures: 2 by 1.5 inches.
constexpr int32_t kImageWidth = 2 * kInch;
constexpr int32_t kImageHeight = 3 * kInch / 2;

// Stroke glyphs for the labels, two mils wide at their own size (14 units high).
const char* const kGlyphs[] = {
    "Type 'U' { Path Silk { 0 14 W 2 0 0 12 0 12 14 } }",
    "Type 'S' { Path Silk { 12 14 W 2 0 14 0 7 12 7 12 0 0 0 } }",
    "Type 'V' { Path Silk { 0 14 W 2 6 0 12 14 } }",
    "Type '1' { Path Silk { 6 0 W 2 6 14 } }",
    "Type '2' { Path Silk { 0 14 W 2 12 14 12 7 0 7 0 0 12 0 } }",
};

// The boards the plots are written from, built through the model in code.
class PlotBoardTest : public pintest::PinTest {
protected:
    // Pads of the fixtures beyond the test families: a rectangle turned by 30 degrees, an obround
    // turned by 45 degrees and an upright hexagon.
    void AddFamilies(parttest::PartBoard& board) {
        board.families.Add("E", PadType::BuildPad('R', 60 * kMil, 30 * kMil, 0, 30.0),
                           PadType::BuildPad('R', 60 * kMil, 30 * kMil, 0, 30.0));
        board.families.Add("F", PadType::BuildPad('O', 80 * kMil, 40 * kMil, 0, 45.0),
                           PadType::BuildPad('O', 80 * kMil, 40 * kMil, 0, 45.0));
        board.families.Add("G", PadType::BuildPad('H', 60 * kMil, 40 * kMil, 0, 0.0),
                           PadType::BuildPad('H', 60 * kMil, 40 * kMil, 0, 0.0));
    }

    void AddGlyphs(Design& design) {
        for (const char* record : kGlyphs) {
            CStringToken token(record);
            ++token;
            design.AddPartType(Part::NewPartTemplate(token, design));
        }
    }

    PegWeb* AddPath(Design& design, int layer, const char* legs, bool flood = false) {
        PegWeb* web =
            CopperBoard::WebOn(legs, LayerReference('L', layer, &design.NormalLayerGroup()), true);
        web->SetFlood(flood);
        design.AddPegWeb(web);
        return web;
    }

    static PinPeg& PadOf(Part& part, int pinIndex, int layer) {
        auto pin = part.Pins().begin();
        std::advance(pin, pinIndex);
        return *(*pin)->PegOnLayerNumber(layer);
    }

    // Parts common to both boards: a through-hole part U1 (square pin 1 at (500, 500) mils,
    // round pin 2 100 mils right), a surface part S1 at (1000, 500) with a rotated rectangle, a
    // rotated obround and a hexagon 150 mils apart, the same part S2 on the back at (1000, 1000),
    // and a via V1 at (1500, 800); each named with a 50-mil label above it.
    void PlaceParts(parttest::PartBoard& board) {
        AddFamilies(board);
        AddGlyphs(board.design);
        Part* through = board.Type("TH");
        board.AddPin(*through, "Pin 1 { B B B 0 0 32 P }");
        board.AddPin(*through, "Pin 2 { A A A 100 0 32 P }");
        Part* surface = board.Type("SM");
        board.AddPin(*surface, "Pin 1 { E 0 0 0 0 0 P }");
        board.AddPin(*surface, "Pin 2 { F 0 0 150 0 0 P }");
        board.AddPin(*surface, "Pin 3 { G 0 0 300 0 0 P }");
        Part* via = board.Type("VIA");
        board.AddPin(*via, "Pin 1 { C C C 0 0 20 P }");

        u1 = board.Place(*through, "U1", Peg(500 * kMil, 500 * kMil));
        s1 = board.Place(*surface, "S1", Peg(1000 * kMil, 500 * kMil));
        s2 = board.Place(*surface, "S2", Peg(1000 * kMil, 1000 * kMil), 0.0, true);
        v1 = board.Place(*via, "V1", Peg(1500 * kMil, 800 * kMil));
        for (Part* part : {u1, s1, s2, v1}) {
            part->MyNameData().SetSize(50 * kMil);
            part->MyNameData().SetPosition(part->Origin().X(), part->Origin().Y() + 100 * kMil);
        }
        board.design.SetName(LStr255("Fixture*Board").StringPtr());
        // The board's outline on the front aux layer.
        PegWeb* outline =
            CopperBoard::WebOn("{ 0 0 W 5 2000 0 2000 1500 0 1500 0 0 }",
                               LayerReference('A', 0, &board.design.AuxLayerGroup()), true);
        board.design.AddPegWeb(outline);
    }

    // Two copper layers: traces on the front (a zero-length stub and a stub shorter than the
    // output shows), a pour on the back round a trace, with thermal spokes tying the via to it.
    void BuildTwoLayers(parttest::PartBoard& board) {
        PlaceParts(board);
        Design& design = board.design;
        AddPath(design, 0, "{ 600 500 W 10 S 8 800 500 800 700 }");
        AddPath(design, 0, "{ 1200 300 W 20 1200 300 }");
        AddPath(design, 0, "{ 1300 300 W 20 1300.05 300 }");
        // The pour, and a trace inside it whose clearance is an island.
        AddPath(design, 1, "{ 100 100 W 0 1900 100 1900 1400 100 1400 100 100 }", true);
        AddPath(design, 1, "{ 300 1200 W 10 S 10 700 1200 }");
        design.NormalLayerGroup()[1]->SetDefaultSpacing(10 * kMil);
        PinPeg& viaBack = PadOf(*v1, 0, 1);
        viaBack.SetPlanePadType(PadType::BuildPad('C', 80 * kMil, 80 * kMil, 12 * kMil, 0.0));
        viaBack.SetSurround(PinPeg::kTiedKey | 0xF0);
    }

    // Four copper layers: the front as above, layer 2 flooded with copper round a trace and a
    // thermal on U1's pin 1, layer 3 a plane with U1's pin 2 tied to it by a partial surround.
    void BuildFourLayers(parttest::PartBoard& board) {
        PlaceParts(board);
        Design& design = board.design;
        AddPath(design, 0, "{ 600 500 W 10 S 8 800 500 800 700 }");
        Layer& flooded = *design.NormalLayerGroup()[1];
        flooded.SetDefaultSpacing(10 * kMil);
        flooded.SetCopperFlood(true);
        AddPath(design, 1, "{ 300 1200 W 10 S 10 700 1200 }");
        PinPeg& thermal = PadOf(*u1, 0, 1);
        thermal.SetPlanePadType(PadType::BuildPad('C', 80 * kMil, 80 * kMil, 12 * kMil, 0.0));
        thermal.SetSurround(PinPeg::kTiedKey | 0x0F);
        Layer& plane = *design.NormalLayerGroup()[2];
        plane.SetDefaultSpacing(10 * kMil);
        AddPath(design, 2, "{ 300 1300 W 10 700 1300 }");
        plane.SetSignalPlane(true);
        PinPeg& tied = PadOf(*u1, 1, 2);
        tied.SetPlanePadType(PadType::BuildPad('C', 60 * kMil, 60 * kMil, 15 * kMil, 0.0));
        tied.SetSurround(PinPeg::kTiedKey | 0x33);
    }

    Part* u1 = nullptr;
    Part* s1 = nullptr;
    Part* s2 = nullptr;
    Part* v1 = nullptr;
};

} // namespace plotboards
