// Test support for the copper groups of the nets: each group of a net must start on a peg of the
// board that is in it and reach every peg that names it, so that an undo, a flush or a later
// change never walks a freed peg or leaves a peg holding a deleted group.
#pragma once

#include "design/Design.h"
#include "geometry/ConnectivityOps.h"
#include "geometry/LayerPeg.h"
#include "geometry/SuperWeb.h"
#include "parts/Signal.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace netgroups {

// Fails the caller's test for a group of `design`'s nets without a start, starting on a free peg
// off the board or on a peg of another group, or not reaching a peg of the board that names it.
inline void ExpectGroupsHoldTogether(Design& design) {
    OpGather gathered;
    design.ForAllPegs(gathered);
    const std::unordered_set<const LayerPeg*> board(gathered.Pegs().begin(), gathered.Pegs().end());
    for (const auto& net : design.Signals()) {
        for (SuperWeb* group : net->Webs()) {
            SCOPED_TRACE("net " + net->Name());
            LayerPeg* start = group->ThePeg();
            ASSERT_NE(start, nullptr);
            // A pin's pegs (of a deferred part, or its rats peg) are on no layer the design
            // walks.
            if (start->MyPin() == nullptr) {
                ASSERT_TRUE(board.contains(start))
                    << "the start at " << start->X() << "," << start->Y() << " is off the board";
            }
            EXPECT_EQ(start->GetSignalWeb(), group);
            OpGather walk;
            group->ForAllPegs(walk);
            const std::unordered_set<const LayerPeg*> reach(walk.Pegs().begin(), walk.Pegs().end());
            for (const LayerPeg* peg : board) {
                if (peg->GetSignalWeb() == group) {
                    EXPECT_TRUE(reach.contains(peg))
                        << "a peg at " << peg->X() << "," << peg->Y() << " is cut off its group";
                }
            }
        }
    }
}

} // namespace netgroups
