// Test support for the copper model: a fixture that checks the live-object counts after every
// test, and a small builder of free pegs and traces that owns what it builds.
#pragma once

#include "geometry/LayerPeg.h"
#include "geometry/PegWeb.h"
#include "geometry/Supporter.h"
#include "geometry/Trace.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

// Every test that builds copper derives from this fixture: after the test body has destroyed its
// copper, no peg, trace, web or tie may be left alive.
class CopperTest : public ::testing::Test {
protected:
    void TearDown() override {
        EXPECT_EQ(LayerPeg::Count(), 0) << "layer pegs left alive";
        EXPECT_EQ(Trace::Count(), 0) << "traces left alive";
        EXPECT_EQ(PegWeb::Count(), 0) << "webs left alive";
        EXPECT_EQ(Supporter::Count(), 0) << "ties left alive";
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
