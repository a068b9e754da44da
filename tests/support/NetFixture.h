// Test support for nets: a board of placed pins (pads on every copper layer) and nets, which cuts
// every trace of the pins' pads before the pins, the nets and the design go, in that order.
#pragma once

#include "support/PinFixture.h"

#include "geometry/LayerPeg.h"
#include "geometry/SuperWeb.h"
#include "geometry/Trace.h"
#include "parts/Pin.h"
#include "parts/PinPeg.h"
#include "parts/Signal.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace nettest {

using pintest::kMil;

struct NetBoard {
    explicit NetBoard(int copperLayers = 4) : board(copperLayers) {}
    ~NetBoard() {
        for (const auto& pin : pins) {
            for (int index = 0; index < pin->StackSize(); ++index) {
                if (PinPeg* pad = pin->PegOnLayerNumber(index)) {
                    pad->CutPaths();
                }
            }
            if (PinPeg* rats = pin->RatsPeg()) {
                while (Trace* trace = rats->AnyTrace()) {
                    trace->Cut();
                    delete trace;
                }
            }
        }
    }
    NetBoard(const NetBoard&) = delete;
    NetBoard& operator=(const NetBoard&) = delete;

    Design& design() { return board.design; }

    // A placed pin at a point (mils) with a 60 mil pad on every copper layer ("A" family), or
    // with the template's stack as given ("front inner back" family tags, 0 for none).
    Pin& AddPin(int32_t xMils, int32_t yMils, const std::string& stack = "A A A") {
        const std::string text = "Pin " + std::to_string(pins.size() + 1) + " { " + stack + " " +
                                 std::to_string(xMils) + " " + std::to_string(yMils) + " 32 P }";
        types.push_back(pintest::ReadPin(text.c_str(), families.container));
        pins.push_back(pintest::Place(*types.back(), board.design));
        return *pins.back();
    }

    // A net that lives until the pins are gone.
    Signal& AddNet(const std::string& name) {
        nets.push_back(std::make_unique<Signal>(name));
        return *nets.back();
    }

    // The pin's pad on copper layer n joined to another pin's pad on the same layer.
    static Trace* Join(Pin& a, Pin& b, int layer = 0) {
        return a.PegOnLayerNumber(layer)->JoinPeg(b.PegOnLayerNumber(layer));
    }

    // The index in `pins` of the pin that owns a pad; -1 for none.
    int IndexOf(const LayerPeg* pad) const {
        for (std::size_t index = 0; index < pins.size(); ++index) {
            if (pad != nullptr && pad->MyPin() == pins[index].get()) {
                return static_cast<int>(index);
            }
        }
        return -1;
    }

    // Every rats line as (index of the pin at its first end, index of the pin at its second),
    // sorted.
    std::vector<std::pair<int, int>> RatsLines() const {
        std::vector<std::pair<int, int>> lines;
        for (const auto& pin : pins) {
            const PinPeg* rats = pin->RatsPeg();
            for (int slot = 0; rats != nullptr && slot < 3; ++slot) {
                const Trace* trace = rats->TraceN(slot);
                if (trace != nullptr && trace->Peg1() == rats) {
                    lines.emplace_back(IndexOf(trace->Peg1()), IndexOf(trace->Peg2()));
                }
            }
        }
        std::sort(lines.begin(), lines.end());
        return lines;
    }

    pintest::PinDesign board;
    pintest::Families families;
    std::vector<std::unique_ptr<Signal>> nets;
    std::vector<std::unique_ptr<Pin>> types;
    std::vector<std::unique_ptr<Pin>> pins;
};

} // namespace nettest
