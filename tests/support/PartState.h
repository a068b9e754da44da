// Test support for edits of placed parts: a part's whole state as text, and the round of doing
// an edit, then undoing and redoing it.
#pragma once

#include "support/PlacedParts.h"

#include "design/Design.h"
#include "design/DoOp.h"
#include "geometry/Layer.h"
#include "geometry/LayerGroup.h"
#include "geometry/NameLayer.h"
#include "geometry/OriginLayer.h"
#include "parts/Part.h"
#include "parts/Pin.h"
#include "parts/PinPeg.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <sstream>
#include <string>

namespace parttest {

// A part and its pins as text: places, labels, side and rotation, the pins' pads (position,
// shapes, key, planted), holes and masks; the part's entries in the strip index, the name and
// origin layers and the design's lists.
inline std::string State(Design& design, Part& part) {
    std::ostringstream out;
    const PartShape shape(part);
    out << "origin " << shape.origin.X() << ',' << shape.origin.Y() << " rotation "
        << shape.rotation << (shape.front ? " front" : " back") << " name "
        << shape.name.Position().X() << ',' << shape.name.Position().Y() << ' '
        << shape.name.Rotation() << " value " << shape.value.Position().X() << ','
        << shape.value.Position().Y() << ' ' << shape.value.Rotation() << '\n';
    for (std::size_t index = 0; index < shape.webs.size(); ++index) {
        out << "web " << shape.layers[index] << ' ' << shape.webs[index];
    }
    for (const Pin* pin : part.Pins()) {
        out << "pin " << pin->Name() << " hole " << pin->HoleSize() << (pin->IsPlated() ? "P" : "U")
            << (pin->IsChanged() ? " changed" : "") << (pin->SolderMask() ? " mask" : "");
        for (int index = 0; index < pin->StackSize(); ++index) {
            const PinPeg* pad = pin->PegOnLayerNumber(index);
            if (pad == nullptr) {
                continue;
            }
            out << " [" << pad->X() << ',' << pad->Y() << ' ' << pad->IsolatedPadType() << ' '
                << pad->ConnectedPadType() << ' ' << pad->SurroundKey()
                << (pad->IsPlanted() ? " planted" : "") << ']';
        }
        for (const PinPeg* mask : {pin->FrontMaskPeg(), pin->BackMaskPeg()}) {
            out << (mask != nullptr ? " mask" : " -")
                << (mask != nullptr && mask->IsPlanted() ? " planted" : "");
        }
        out << '\n';
    }
    std::size_t entries = 0;
    for (const char letter : {'L', 'S', 'M', 'A', 'R'}) {
        LayerGroup& group = *design.WhichLayerGroup(letter);
        for (int index = 0; index < group.size(); ++index) {
            const Layer& layer = *group[index];
            for (int strip = 0; strip < layer.XStrips(); ++strip) {
                entries += layer.PegListX(strip).size() + layer.TraceListX(strip).size();
            }
        }
    }
    out << "index " << entries << (design.MyNameLayer().IsPlanted(&part) ? " named" : "")
        << (design.MyOriginLayer().IsPlanted(&part) ? " origin" : "")
        << (design.InPartList(&part) ? " placed" : "") << (part.IsDeferred() ? " deferred" : "")
        << '\n';
    return out.str();
}

// Does an edit, then undoes and redoes it twice, comparing the part's state each time; leaves it
// undone.
inline void RoundTrip(Design& design, Part& part, const std::function<void()>& edit) {
    DoOp::FlushAll();
    const std::string before = State(design, part);
    edit();
    const std::string after = State(design, part);
    EXPECT_NE(after, before) << "the edit changed nothing";
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        DoOp::UndoAll();
        EXPECT_EQ(State(design, part), before);
        DoOp::RedoAll();
        EXPECT_EQ(State(design, part), after);
    }
    DoOp::UndoAll();
    DoOp::FlushAll();
}

} // namespace parttest
