// The query visitors.
#include "geometry/QueryOps.h"

#include "design/CopperRecords.h"
#include "geometry/DesignUnits.h"
#include "geometry/LayerPeg.h"
#include "geometry/PegWeb.h"
#include "geometry/Trace.h"
#include "parts/Part.h"
#include "parts/PinPeg.h"

#include <cmath>

// ---- The nearest-peg family ----

bool OpNearestBase::Consider(LayerPeg& peg) {
    // The first accepted candidate is always taken, whatever best value the constructor gave,
    // because nothing is held yet; `>=` keeps the earlier of two equally near candidates.
    const double distance = point_.DistanceTo(peg.Pos());
    if (nearest_ != nullptr && distance >= best_) {
        return false;
    }
    nearest_ = &peg;
    best_ = distance;
    return true;
}

void OpNearestPeg::Op(LayerPeg& peg, Trace*) {
    Consider(peg);
}

// No later peg can beat a distance of zero, since ties keep the peg already held, so the walk may
// end here.
bool OpNearestPeg::Break() {
    return Nearest() != nullptr && BestDistance() == 0.0;
}

void OpNearestPartPeg::Op(LayerPeg& peg, Trace*) {
    if (peg.MyPart() != nullptr) {
        Consider(peg);
    }
}

void OpNearestPinPeg::Op(LayerPeg& peg, Trace*) {
    if (peg.MyPinPeg() != nullptr) {
        Consider(peg);
    }
}

PinPeg* OpNearestPinPeg::NearestPinPeg() const {
    return Nearest() != nullptr ? Nearest()->MyPinPeg() : nullptr;
}

void OpNearestSignalPeg::Op(LayerPeg& peg, Trace*) {
    if (peg.GetSignalWeb() != nullptr) {
        Consider(peg);
    }
}

void OpNearestFreehandPeg::Op(LayerPeg& peg, Trace*) {
    // Only copper with all three links null counts as freehand.
    if (peg.MyPinPeg() == nullptr && peg.GetSignalWeb() == nullptr && peg.MyPart() == nullptr) {
        Consider(peg);
    }
}

void OpNearestPotentialSignalPeg::Op(LayerPeg& peg, Trace*) {
    // A pin pad counts even when it belongs to a part; a part's pegs that are not pin pads fail
    // both tests and are skipped.
    if (peg.MyPinPeg() != nullptr || peg.MyPart() == nullptr) {
        Consider(peg);
    }
}

void OpNearestMovablePeg::Op(LayerPeg& peg, Trace*) {
    if (peg.MyPart() == nullptr) {
        Consider(peg);
    }
}

void OpNearestNetPeg::Op(LayerPeg& peg, Trace*) {
    if (peg.GetLayerWeb() == nullptr || peg.GetSignal() != net_) {
        return;
    }
    // Only pin pads of deferred parts are passed over; other pegs of a deferred part still count.
    if (peg.MyPinPeg() != nullptr) {
        const Part* part = peg.MyPart();
        if (part != nullptr && part->IsDeferred()) {
            return;
        }
    }
    // The squared distance is compared exactly, so ties are real ties and the X, Y and
    // LayerPegsComp order below decides them. For example, with the point at (0,0), pegs at (3,4)
    // and (-3,4) both give 25, and (-3,4) wins whichever is visited first.
    const Peg::SquaredDistance squared = point_.SquaredDistanceTo(peg.Pos());
    if (nearest_ != nullptr) {
        if (squared != best_) {
            if (squared > best_) {
                return;
            }
        } else if (peg.X() != nearest_->X()) {
            if (peg.X() > nearest_->X()) {
                return;
            }
        } else if (peg.Y() != nearest_->Y()) {
            if (peg.Y() > nearest_->Y()) {
                return;
            }
        } else if (!LayerPegsComp(&peg, nearest_)) {
            return;
        }
    }
    nearest_ = &peg;
    best_ = squared;
}

// Gives -1 while no peg is held. A best of first 0, second 25 gives sqrt(25) = 5.
double OpNearestNetPeg::Reach() const {
    // The carry word counts 2^64; the reach is a bound, so rounding does not matter.
    return nearest_ != nullptr ? std::sqrt(static_cast<double>(best_.first) * 0x1p64 +
                                           static_cast<double>(best_.second))
                               : -1.0;
}

void OpBestWrap::Op(LayerPeg& peg, Trace*) {
    // A peg at the point would give a zero vector, which has no direction to normalise.
    if (peg.GetLayerWeb() == web_ || peg.Pos() == Point()) {
        return;
    }
    FloatVector towards(peg.Pos());
    towards -= Point();
    towards.Normalize();
    // A dot product of at most -0.5 between unit vectors means an angle of 120 degrees or more
    // from the direction.
    if (towards.DotProduct(direction_) <= -0.5) {
        Consider(peg);
    }
}

// ---- Trace visitors ----

void TOpNearestTrace::Op(Trace& trace) {
    const double distance = trace.DistanceTo(point_);
    // `<` keeps the first of equally near traces; the first trace is taken unconditionally.
    if (nearest_ == nullptr || distance < best_) {
        nearest_ = &trace;
        best_ = distance;
    }
}

void TOpChangeTrace::Op(Trace& trace) {
    // Traces that already match are left alone, so they get no undo record.
    if (trace.GetWidth() != width_ || trace.GetSpacing() != spacing_) {
        OpChangeOneTrace::Do(&trace, width_, spacing_);
    }
}

void TOpFindCross::Op(Trace& trace) {
    if (trace_->Crosses(trace)) {
        found_ = true;
        crossing_ = &trace;
    }
}

// ---- Lookups ----

void OpContainsPoint::Op(LayerPeg& peg, Trace*) {
    if (peg.MyPinPeg() == nullptr) {
        return;
    }
    Part* part = peg.MyPart();
    if (part != nullptr && peg.ContainsPoint(point_)) {
        selected_ = part;
    }
}

void OpIndexedPinAt::Op(LayerPeg& peg, Trace*) {
    if (peg.MyPinPeg() != nullptr && peg.Pos() == point_ && peg.ID() == id_) {
        pin_ = peg.MyPin();
    }
}

void OpOtherPin::Op(LayerPeg& peg, Trace*) {
    if (peg.MyPinPeg() == nullptr) {
        return;
    }
    Pin* pin = peg.MyPin();
    // Pads without a pin, and the given pin's own pads, are skipped.
    if (pin != nullptr && pin != pin_) {
        other_ = pin;
    }
}

void OpGatherPegsAt::Op(LayerPeg& peg, Trace*) {
    if (peg.Pos() != point_) {
        return;
    }
    // A sub-design of 0 or below takes every peg at the point; otherwise pegs of no part and no
    // layer web are dropped.
    if (subDesign_ > 0) {
        if (const Part* part = peg.MyPart()) {
            if (part->TopSubDesignIndex() != subDesign_) {
                return;
            }
        } else {
            const PegWeb* web = peg.GetLayerWeb();
            if (web == nullptr || web->SubDesignIndex() != subDesign_) {
                return;
            }
        }
    }
    pegs_.push_back(&peg);
}

void OpIndexedPeg::Op(LayerPeg& peg, Trace*) {
    bool atPoint = false;
    // A null layer accepts every layer.
    if (layer_ == nullptr || peg.MyLayerReference().Matches(*layer_)) {
        atPoint =
            peg.Pos() == point_ ||
            (!Peg::RequireExactMatch && peg.DistanceTo(point_) <= 0.5 * DesignUnits::DotsPerMil());
    }
    const bool carriesIndex = peg.ID() == index_;
    // Only the first exact match is kept, and stop_ asks the walk to end.
    if (atPoint && carriesIndex && exact_ == nullptr) {
        exact_ = &peg;
        stop_ = true;
    }
    // The plain rule: every peg at the point replaces the one found, until a visited peg carries
    // the ID while one is held; the walk would have ended there, so the answer is settled.
    if (!foundSettled_) {
        // For example, peg A at the point without the ID, then peg B elsewhere carrying it: found_
        // stays A, and a later peg C at the point no longer replaces it.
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
        // Setting stop_ makes any later walk with this visitor stop at its first Break check.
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
    // Peg and trace are counted independently, so one visit may add to both.
    if (arriving != nullptr && arriving == trace_) {
        ++traceCount_;
    }
}
