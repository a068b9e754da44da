// Test support for the copper model: a fixture that checks the live-object counts after every
// test, a small builder of free pegs and traces that owns what it builds, and a board of copper
// layers whose webs are built from leg text.
#pragma once

#include "design/Design.h"
#include "geometry/Layer.h"
#include "geometry/LayerGroup.h"
#include "geometry/LayerPeg.h"
#include "geometry/LayerReference.h"
#include "geometry/PegWeb.h"
#include "geometry/Supporter.h"
#include "geometry/Token.h"
#include "geometry/Trace.h"
#include "parts/Part.h"
#include "parts/Pin.h"
#include "parts/Signal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

// Every test that builds copper derives from this fixture: after the test body has destroyed its
// copper, no peg, trace, web, tie, pin, net or part may be left alive.
class CopperTest : public ::testing::Test {
protected:
    void TearDown() override {
        EXPECT_EQ(LayerPeg::Count(), 0) << "layer pegs left alive";
        EXPECT_EQ(Trace::Count(), 0) << "traces left alive";
        EXPECT_EQ(PegWeb::Count(), 0) << "webs left alive";
        EXPECT_EQ(Supporter::Count(), 0) << "ties left alive";
        EXPECT_EQ(Pin::Count(), 0) << "pins left alive";
        EXPECT_EQ(Signal::Count(), 0) << "nets left alive";
        EXPECT_EQ(Part::Count(), 0) << "parts left alive";
    }
};

// Builds pegs and traces outside any web (free copper) and deletes them when it goes. A trace is
// added to its pegs' slots as the model's callers do.
class CopperBuilder {
public:
    LayerPeg* NewPeg(int32_t x, int32_t y) {
        pegs_.push_back(std::make_unique<LayerPeg>());
        pegs_.back()->SetPosition(x, y);
        return pegs_.back().get();
    }

    // A trace from a to b (a is end 1), entered in both pegs' first free slots.
    Trace* Join(LayerPeg* a, LayerPeg* b, int32_t width = 0, int32_t spacing = 0) {
        Trace* trace = NewTrace(a, b, width, spacing);
        a->AddTrace(trace);
        b->AddTrace(trace);
        return trace;
    }

    // A trace that no peg lists yet.
    Trace* NewTrace(LayerPeg* a, LayerPeg* b, int32_t width = 0, int32_t spacing = 0) {
        traces_.push_back(std::make_unique<Trace>(a, b, width, spacing));
        return traces_.back().get();
    }

    // Hands ownership of a trace made by the code under test to the builder.
    void Adopt(Trace* trace) { traces_.emplace_back(trace); }

    // Everything built so far, in building order.
    std::vector<LayerPeg*> Pegs() const {
        std::vector<LayerPeg*> pegs;
        for (const auto& peg : pegs_) {
            pegs.push_back(peg.get());
        }
        return pegs;
    }
    std::vector<Trace*> Traces() const {
        std::vector<Trace*> traces;
        for (const auto& trace : traces_) {
            traces.push_back(trace.get());
        }
        return traces;
    }

private:
    // Traces go first; neither destructor touches the other's objects.
    std::vector<std::unique_ptr<LayerPeg>> pegs_;
    std::vector<std::unique_ptr<Trace>> traces_;
};

// A design with a group of copper layers. Webs are built from leg text in the syntax of the web
// records, "{ x y W w S s x y { branch } ... }" (lengths in mils), by the part-type leg reader,
// which joins without undo records. Going, every layer deletes the webs installed on it with
// their copper; a test deletes the webs it left uninstalled itself.
struct CopperBoard {
    explicit CopperBoard(int layers = 2) { group.BuildLayers(layers, design); }
    ~CopperBoard() {
        for (int index = 0; index < group.size(); ++index) {
            group[index]->DeleteLayer(design);
        }
        PegWeb::ForgetChangedWebs();
    }
    CopperBoard(const CopperBoard&) = delete;
    CopperBoard& operator=(const CopperBoard&) = delete;

    LayerReference Layer(int index = 0) { return LayerReference('L', index, &group); }

    // A web read from leg text on a layer: its first point is the root; installed (listed and
    // planted) unless told otherwise.
    PegWeb* Web(const char* text, int layer = 0, bool install = true) {
        return WebOn(text, Layer(layer), install);
    }
    static PegWeb* WebOn(const char* text, const LayerReference& layer, bool install = false) {
        CStringToken token(text);
        ++token;
        auto* root = new LayerPeg;
        const int32_t x = token.NextDotCount();
        const int32_t y = token.NextDotCount();
        root->SetPosition(x, y);
        auto* web = new PegWeb(*root, layer);
        root->ReadWebLeg(token, 0, 0);
        if (install) {
            web->Install();
        }
        return web;
    }

    Design design;
    LayerGroup group{'L', 0, false};
};

// Deletes a web that no layer lists, with its copper.
inline void DeleteLooseWeb(PegWeb* web) {
    web->UnInstall();
    web->DeleteWeb();
    delete web;
}
