// Test support for design commands: a design read from design text and shown in a headless board
// view, with its parts and path pegs looked up and the design written back as text.
#pragma once

#include "support/RecordFixture.h"
#include "support/ViewTestSupport.h"

#include "design/Design.h"
#include "design/DoOp.h"
#include "geometry/LayerPeg.h"
#include "geometry/PegWeb.h"
#include "geometry/SaveStream.h"
#include "geometry/Supporter.h"
#include "geometry/Token.h"
#include "parts/Part.h"
#include "parts/Pin.h"
#include "parts/PinPeg.h"

#include <gtest/gtest.h>

#include <string>

namespace designtest {

// The design is read with the view showing it, and the undo log is made final after reading.
// View is the headless board view showing it (a TestView or a test's own kind of one).
template <class View> struct OpenedDesignIn {
    explicit OpenedDesignIn(const std::string& text) {
        view.SetDesign(design);
        CStringToken token(text.c_str());
        design.Read(token, view);
        DoOp::FlushAll();
    }

    Part& PartNamed(const char* name) {
        Part* part = design.GetNamedPart(name);
        EXPECT_NE(part, nullptr) << name;
        return *part;
    }
    // The peg of a free path at a point; null when there is none.
    LayerPeg* PathPegAt(const Peg& point) {
        for (PegWeb* path : design.AllPaths()) {
            recordtest::OpCollect collect;
            path->ForAllPegs(collect);
            for (LayerPeg* peg : collect.pegs) {
                if (peg->Pos() == point) {
                    return peg;
                }
            }
        }
        return nullptr;
    }
    // The free path through a point; null when there is none.
    PegWeb* PathAt(const Peg& point) {
        LayerPeg* peg = PathPegAt(point);
        return peg != nullptr ? peg->GetLayerWeb() : nullptr;
    }
    // A tie from the front pad of a part's first pin to the path peg at a point, adjusted; the
    // records of setting it up are made final.
    Supporter& Tie(const char* partName, const Peg& corner, int direction) {
        PinPeg* base = PartNamed(partName).Pins().front()->PegOnLayerNumber(0);
        LayerPeg* peg = PathPegAt(corner);
        EXPECT_NE(peg, nullptr);
        auto* tie = new Supporter(base, peg, direction);
        tie->Attach();
        tie->Adjust();
        DoOp::FlushAll();
        return *tie;
    }
    std::string Written() {
        StringSave out;
        design.Write(out);
        return out.Text();
    }

    Design design;
    View view;
};

using OpenedDesign = OpenedDesignIn<viewtest::TestView>;

} // namespace designtest
