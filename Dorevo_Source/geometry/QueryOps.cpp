// The query visitors.
#include "geometry/QueryOps.h"

#include "geometry/DesignUnits.h"
#include "geometry/LayerPeg.h"
#include "geometry/PegWeb.h"

#include <stdexcept>

void OpGatherPegsAt::Op(LayerPeg& peg, Trace*) {
    if (peg.Pos() != point_) {
        return;
    }
    if (subDesign_ > 0) {
        if (peg.MyPart() != nullptr) {
            throw std::logic_error("OpGatherPegsAt: a part's sub-design needs "
                                   "Part::TopSubDesignIndex, which comes with the parts");
        }
        const PegWeb* web = peg.GetLayerWeb();
        if (web == nullptr || web->SubDesignIndex() != subDesign_) {
            return;
        }
    }
    pegs_.push_back(&peg);
}

void OpIndexedPeg::Op(LayerPeg& peg, Trace*) {
    bool atPoint = false;
    if (layer_ == nullptr || peg.MyLayerReference().Matches(*layer_)) {
        atPoint =
            peg.Pos() == point_ ||
            (!Peg::RequireExactMatch && peg.DistanceTo(point_) <= 0.5 * DesignUnits::DotsPerMil());
    }
    const bool carriesIndex = peg.ID() == index_;
    if (atPoint && carriesIndex && exact_ == nullptr) {
        exact_ = &peg;
        stop_ = true;
    }
    // The plain rule: every peg at the point replaces the one found, until a visited peg carries
    // the ID while one is held; the walk would have ended there, so the answer is settled.
    if (!foundSettled_) {
        if (atPoint) {
            found_ = &peg;
        }
        if (found_ != nullptr && carriesIndex) {
            foundSettled_ = true;
        }
    }
}

LayerPeg* OpIndexedPeg::ThisPeg() {
    LayerPeg* result = exact_ != nullptr ? exact_ : found_;
    if (result != nullptr) {
        stop_ = true;
    }
    return result;
}

void OpInArea::Op(LayerPeg& peg, Trace*) {
    if (area_.Contains(peg.Pos())) {
        inside_ = true;
    }
}

void OpCountMatches::Op(LayerPeg& peg, Trace* arriving) {
    if (&peg == peg_) {
        ++pegCount_;
    }
    if (arriving != nullptr && arriving == trace_) {
        ++traceCount_;
    }
}
