// What the interference-check tests share: a fixture that leaves no copper, part or undo record
// behind, a via type and via parts, and a board read from design text into a headless view with
// a count of the faults left on a copper layer.
#pragma once

#include "support/CopperFixture.h"
#include "support/RecordFixture.h"
#include "support/ViewTestSupport.h"

#include "design/Design.h"
#include "design/DoOp.h"
#include "geometry/LayerPeg.h"
#include "geometry/LayerReference.h"
#include "geometry/SaveStream.h"
#include "geometry/Token.h"
#include "geometry/Trace.h"
#include "parts/PadType.h"
#include "parts/Part.h"

#include "platform/framework/LApplication.h"
#include "platform/headless/HeadlessSession.h"

#include <string>

namespace checkboard {

// A headless session and application; the undo log, fake part templates, copper and pad types
// are emptied after each test.
class CheckTest : public CopperTest {
protected:
    void SetUp() override { DoOp::FlushAll(); }
    void TearDown() override {
        DoOp::FlushAll();
        Part::DumpFakeTemplates();
        CopperTest::TearDown();
        PadType::DumpPads();
    }

    HeadlessSession session;
    HeadlessBackend& backend = session.Backend();
    LDocApplication app{"Test"};
};

// One via type: a round pad on every copper layer with a plated hole.
inline const char* const kViaType = "Type VIA { Pad A { Circle 50 } Pin 1 { A A A 0 0 20 P } }\n";

// A via part at (x, y) mils.
inline std::string Via(const char* name, int x, int y) {
    return std::string("Part VIA { Name ") + name + " Loc { " + std::to_string(x) + " " +
           std::to_string(y) + " } }\n";
}

// A design read from text (after the via type) into a headless view; copper layer 0 current.
struct Board {
    explicit Board(const std::string& text) {
        view.SetDesign(design);
        const std::string whole = std::string(kViaType) + text;
        CStringToken token(whole.c_str());
        design.Read(token, view);
        design.SetCurrentLayer(0);
        DoOp::FlushAll();
    }
    ~Board() {
        view.RouterDialogOff();
        DoOp::FlushAll();
    }
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    std::string Written() {
        StringSave out;
        design.Write(out);
        return out.Text();
    }
    LayerReference Copper(int index) {
        return LayerReference('L', index, &design.NormalLayerGroup());
    }
    // The faults left on a copper layer: traces crossing another trace or passing too near a peg.
    int Faults(int index) {
        int faults = 0;
        const LayerReference layer = Copper(index);
        for (LayerPeg* peg : recordtest::PegsOf(layer)) {
            for (int slot = 0; slot < 3; ++slot) {
                Trace* trace = peg->TraceN(slot);
                if (trace == nullptr || trace->Peg1() != peg) {
                    continue;
                }
                if (layer.FirstCrossingTrace(*trace, nullptr) != nullptr ||
                    layer.FirstInterPeg(*trace, nullptr) != nullptr) {
                    ++faults;
                }
            }
        }
        return faults;
    }

    Design design;
    viewtest::TestView view;
};

} // namespace checkboard
