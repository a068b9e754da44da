// Test support for the pad shapes and pin pads: a fixture that starts every test with no shapes
// and frees the shapes a test made when it ends, so that one test's shapes never meet the next;
// and free pin pads on the layers of a board.
#pragma once

#include "support/CopperFixture.h"

#include "parts/PadType.h"
#include "parts/PinPeg.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class PadTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(PadType::padTypeList.empty()) << "shapes left over"; }
    void TearDown() override {
        PadType::DumpPads();
        EXPECT_TRUE(PadType::padTypeList.empty());
    }
};

// Frees the shapes when it goes, for tests of other fixtures that build pads: declare it first
// in the test body, so that it goes last.
struct DumpPadsAtEnd {
    DumpPadsAtEnd() = default;
    DumpPadsAtEnd(const DumpPadsAtEnd&) = delete;
    DumpPadsAtEnd& operator=(const DumpPadsAtEnd&) = delete;
    ~DumpPadsAtEnd() { PadType::DumpPads(); }
};

// Free pin pads (no owner) on the layers of a board, each in a one-peg web of its own, installed.
// Going, it frees the paths joined to its pads (PinPeg::CutPaths), then their webs and the pads:
// declare it after the board, so that it goes first. Positions and widths in mils.
class BoardPads {
public:
    static constexpr int32_t kMil = 2540;

    explicit BoardPads(CopperBoard& board) : board_(&board) {}
    ~BoardPads() {
        for (auto& pad : pads_) {
            pad->SetPin(nullptr);
            pad->CutPaths();
            if (PegWeb* web = pad->GetLayerWeb()) {
                if (web->Installed()) {
                    web->UnInstall();
                }
                pad->DeleteWeb();
            }
        }
    }
    BoardPads(const BoardPads&) = delete;
    BoardPads& operator=(const BoardPads&) = delete;

    PinPeg* Add(int layer, int32_t xMils, int32_t yMils, const PadType* isolated,
                const PadType* connected) {
        pads_.push_back(std::make_unique<PinPeg>());
        PinPeg* pad = pads_.back().get();
        pad->SetPosition(xMils * kMil, yMils * kMil);
        pad->SetIsolatedPadType(isolated);
        pad->SetConnectedPadType(connected);
        auto* web = new PegWeb(*pad, board_->Layer(layer));
        web->Install();
        return pad;
    }

    // A plain peg in a web of its own on the pad's layer, joined to the pad by a trace of that
    // width.
    LayerPeg* Join(PinPeg* pad, int32_t xMils, int32_t yMils, int32_t widthMils = 0) {
        const std::string text = "{ " + std::to_string(xMils) + " " + std::to_string(yMils) + " }";
        LayerPeg* peg = board_->Web(text.c_str(), pad->GetLayerID())->FirstPeg();
        Trace* trace = pad->JoinPeg(peg);
        EXPECT_NE(trace, nullptr);
        if (trace != nullptr && widthMils != 0) {
            // The strips a trace stands in follow its width.
            const LayerReference layer = pad->MyLayerReference();
            layer.UnplantTrace(*trace);
            trace->SetWidth(widthMils * kMil);
            layer.PlantTrace(*trace);
        }
        return peg;
    }

    // Reads a parameter block ("{ AnnularRing 20 ... }") into a layer of the board.
    void SetParameters(int layer, const char* block) {
        // The layer's reader is entered with the layer number current.
        const std::string text = std::string("1 ") + block;
        CStringToken token(text.c_str());
        ++token;
        board_->group[layer]->ReadParams(token);
    }

private:
    CopperBoard* board_;
    std::vector<std::unique_ptr<PinPeg>> pads_;
};
