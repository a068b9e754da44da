// Test support for the palette's tools in a headless design window: clicks and drags on board
// points, the parts, pins and pads of a design read from text, its paths and nets, and undo and
// redo of one tool action compared with the written design.
#pragma once

#include "support/DesignWindow.h"

#include "design/DoOp.h"
#include "geometry/LayerPeg.h"
#include "geometry/NameLayer.h"
#include "geometry/PegWeb.h"
#include "parts/NameData.h"
#include "parts/Part.h"
#include "parts/Pin.h"
#include "parts/PinPeg.h"
#include "parts/Signal.h"

#include "platform/core/StringLists.h"
#include "platform/framework/LEditField.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace tooltest {

using windowtest::kMil;

// Gives the part's name label a size and a place, and its value label the same (or none),
// entered again in the label index; returns a point inside the name label.
inline Peg ShowLabels(Design& design, Part& part, const Peg& at, bool valueThereToo) {
    design.MyNameLayer().Unplant(&part);
    part.MyNameData().SetSize(60 * kMil);
    part.MyNameData().SetPosition(at.X(), at.Y());
    part.MyValueData().SetSize(valueThereToo ? 60 * kMil : 0);
    part.MyValueData().SetPosition(at.X(), at.Y());
    design.MyNameLayer().Plant(&part);
    // The middle of the label's box, found by probing, so that a click there lands inside.
    int64_t sumX = 0;
    int64_t sumY = 0;
    int found = 0;
    for (int dx = -300; dx <= 300; dx += 5) {
        for (int dy = -100; dy <= 100; dy += 5) {
            const Peg point = Peg(at, windowtest::Mils(dx, dy));
            if (design.MyNameLayer().NamePart(point) == &part) {
                sumX += point.X();
                sumY += point.Y();
                ++found;
            }
        }
    }
    if (found > 0) {
        return Peg(static_cast<int32_t>(sumX / found), static_cast<int32_t>(sumY / found));
    }
    ADD_FAILURE() << "no point inside the label";
    return at;
}

// What the test looks at in a window: drags and clicks on board points, the pads of pins.
class ToolWindowTest : public windowtest::DesignWindowTest {
protected:
    void OpenBoard(const std::string& text, const BigRect& areaMils) {
        view->Resize(8000 * kMil, 6000 * kMil);
        Open(text, areaMils);
        view->SetGridSizeX(10 * kMil);
        view->SetGridSizeY(10 * kMil);
    }
    // A new design in the view (the old one and the undo log let go), then the text opened.
    void Reopen(const std::string& text, const BigRect& areaMils) {
        DoOp::FlushAll();
        auto fresh = std::make_unique<Design>();
        view->SetDesign(*fresh);
        design = std::move(fresh);
        OpenBoard(text, areaMils);
    }
    void Click(const Peg& at, uint16_t modifiers = 0) {
        backend.Click(Global(at), modifiers);
        backend.RunPending();
    }
    void Drag(const Peg& from, const Peg& to, uint16_t modifiers = 0) {
        backend.Drag(Global(from), Global(to), 4, modifiers);
        backend.RunPending();
    }
    void CancelledDrag(const Peg& from, const Peg& to, uint16_t modifiers = 0) {
        backend.CancelledDrag(Global(from), Global(to), 4, modifiers);
        backend.RunPending();
    }
    Part& PartNamed(const char* name) {
        Part* part = design->GetNamedPart(name);
        EXPECT_NE(part, nullptr) << name;
        return *part;
    }
    Pin& PinOf(const char* partName, int pin) {
        auto it = PartNamed(partName).Pins().begin();
        std::advance(it, pin - 1);
        return **it;
    }
    // The pad of a pin (from 1) on the current layer.
    LayerPeg* PadOf(const char* partName, int pin) {
        return PinOf(partName, pin).PegOnLayerNumber(design->CurrentLayerReference().LayerID());
    }
    Peg At(const char* partName, int pin) { return PinOf(partName, pin).Position(); }
    std::string UndoText(int index) { return "Undo " + std::string(GetIndString(300, index)); }
    std::string Message() {
        auto* field = dynamic_cast<LEditField*>(window->FindPaneByID(CToolBox::kCommandLineID));
        return field != nullptr ? field->GetDescriptor() : "?";
    }
    // The paths the design has now that it did not have in `before`.
    std::vector<PegWeb*> NewPaths(const std::set<PegWeb*>& before) {
        std::vector<PegWeb*> made;
        for (PegWeb* path : design->AllPaths()) {
            if (!before.contains(path)) {
                made.push_back(path);
            }
        }
        return made;
    }
    std::set<PegWeb*> Paths() { return {design->AllPaths().begin(), design->AllPaths().end()}; }
    // Each net in order, its pins (sorted: the order of a net's pins is not written) and its
    // number of copper groups.
    std::string Nets() {
        std::string text;
        for (const auto& net : design->Signals()) {
            std::multiset<std::string> pins;
            for (const Pin* pin : net->Pins()) {
                pins.insert((pin->MyPart() != nullptr ? std::string(pin->MyPart()->Name()) : "?") +
                            "-" + pin->Name());
            }
            text += net->Name() + ":";
            for (const std::string& pin : pins) {
                text += " " + pin;
            }
            text += " groups " + std::to_string(net->Webs().size()) + "\n";
        }
        return text;
    }
    // Undo and redo give back the written design and the nets before and after.
    void ExpectUndoAndRedo(int undoIndex, const std::string& before,
                           const std::string& netsBefore) {
        const std::string after = Written();
        const std::string netsAfter = Nets();
        EXPECT_EQ(UndoItemText(), UndoText(undoIndex));
        ChooseUndo();
        EXPECT_EQ(Written(), before);
        EXPECT_EQ(Nets(), netsBefore);
        ChooseRedo();
        EXPECT_EQ(Written(), after);
        EXPECT_EQ(Nets(), netsAfter);
    }
};

} // namespace tooltest
