// The clearance contour: segment arithmetic, the walk round a web, containment, output and the
// making of the two detours.
#include "geometry/Moat.h"

#include "geometry/BigRect.h"
#include "geometry/LayerPeg.h"
#include "geometry/LayerReference.h"
#include "geometry/MoatPassage.h"
#include "geometry/PegOperation.h"
#include "geometry/PegWeb.h"
#include "geometry/Trace.h"
#include "output/DXF_File.h"
#include "view/BoardCanvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>

namespace {

int32_t NearestDot(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    const double rounded = std::nearbyint(value);
    if (rounded >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    if (rounded <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(rounded);
}

FloatVector Difference(const FloatVector& a, const FloatVector& b) {
    FloatVector difference = a;
    difference -= b;
    return difference;
}

// The parameter of `point` along the line start + p * direction, measured on the larger component
// of the direction; -1 for a direction of no length.
double ParameterAlong(const FloatVector& start, const FloatVector& direction,
                      const FloatVector& point) {
    if (std::abs(direction.X()) >= std::abs(direction.Y())) {
        return direction.X() != 0.0 ? (point.X() - start.X()) / direction.X() : -1.0;
    }
    return (point.Y() - start.Y()) / direction.Y();
}

// Exact integer arithmetic for containment: products of two coordinate differences of the 32-bit
// range need more than 64 bits.
__extension__ using Wide = __int128;

Wide Cross(Wide ax, Wide ay, Wide bx, Wide by) {
    return ax * by - ay * bx;
}

// numerator / denominator lies in 0 .. 1 (1 excluded); the denominator is not 0.
bool InUnitRange(Wide numerator, Wide denominator) {
    return denominator > 0 ? (numerator >= 0 && numerator < denominator)
                           : (numerator <= 0 && numerator > denominator);
}

// The reach of the contour round a web: the left edge of its copper and the largest clearance
// any of its pegs asks for.
class OpMoatReach : public PegOperation {
public:
    OpMoatReach(double width, double spacing) : width_(width), spacing_(spacing) {}

    void Op(LayerPeg& peg, Trace*) override {
        // A pad's own outline may reach farther than its clearance.
        BigRect extent;
        extent.left = extent.right = peg.X();
        extent.bottom = extent.top = peg.Y();
        peg.ExpandRect(extent);
        minX_ = std::min(minX_, static_cast<double>(extent.left));
        reach_ = std::max(
            {reach_, peg.BareTraceSpacing(spacing_, width_), peg.BarePadSpacing(spacing_, width_)});
    }
    double MinX() const { return minX_; }
    double Reach() const { return reach_; }

private:
    double width_;
    double spacing_;
    double minX_ = std::numeric_limits<double>::max();
    double reach_ = 0.0;
};

// Moves `peg` back along its path while the moat holds it; see Moat::BackOut.
template <typename PegPointer, typename TracePointer>
bool BackOutOf(const Moat& moat, PegPointer& peg, TracePointer& trace) {
    while (moat.ContainsPoint(peg->Pos())) {
        if (peg->MyPinPeg() != nullptr) {
            return false;
        }
        Trace* other = peg->OtherSide(trace);
        if (other == nullptr) {
            return false;
        }
        trace = other;
        peg = other->OtherSide(peg);
    }
    return true;
}

} // namespace

Peg NearestPeg(const FloatVector& point) {
    return Peg(NearestDot(point.X()), NearestDot(point.Y()));
}

// ---- Segment ----

void Segment::CrossRange(const Segment& other, double& s, double& t) const {
    const FloatVector d1 = Difference(end_, start_);
    const FloatVector d2 = Difference(other.end_, other.start_);
    const FloatVector w = Difference(start_, other.start_);
    const double denominator = d1.CrossProduct(d2);
    if (denominator != 0.0) {
        s = d2.CrossProduct(w) / denominator;
        t = d1.CrossProduct(w) / denominator;
        return;
    }
    if (d2.CrossProduct(w) != 0.0 || d1.CrossProduct(w) != 0.0) {
        s = -1.0;
        t = -1.0;
        return;
    }
    s = ParameterAlong(start_, d1, other.start_);
    t = ParameterAlong(other.start_, d2, end_);
    if (t >= 0.0 && t < 1.0) {
        t = 0.0;
    }
}

void Segment::Sidestep(double distance) {
    FloatVector offset = Difference(end_, start_);
    offset.Normalize();
    offset.Clock90();
    offset *= distance;
    start_ += offset;
    end_ += offset;
}

void Segment::AdjustStart(double fraction) {
    FloatVector back = Difference(end_, start_);
    back *= fraction;
    start_ = Difference(end_, back);
}

void Segment::AdjustEnd(double fraction) {
    FloatVector along = Difference(end_, start_);
    along *= fraction;
    end_ = start_;
    end_ += along;
}

void Segment::Set(const Peg& start, const Peg& end) {
    start_ = FloatVector(start);
    end_ = FloatVector(end);
}

void Segment::Set(const FloatVector& start, const FloatVector& end) {
    Set(NearestPeg(start), NearestPeg(end));
}

// ---- MoatArrow ----

bool MoatArrow::BackOut(const Moat& moat) {
    if (outPeg_ == nullptr) {
        return false;
    }
    return BackOutOf(moat, outPeg_, outTrace_);
}

std::size_t MoatArrow::FindEntryPoint(const Moat& moat) {
    const std::vector<AnchoredVector>& contour = moat.Contour();
    const LayerPeg* far = outTrace_ != nullptr ? outTrace_->OtherSide(outPeg_) : nullptr;
    if (outPeg_ == nullptr || far == nullptr) {
        return contour.size();
    }
    segment_.Set(outPeg_->Pos(), far->Pos());
    double best = 1.0;
    std::size_t edge = contour.size();
    for (std::size_t index = 0; index + 1 < contour.size(); ++index) {
        const Segment contourEdge(contour[index].Point(), contour[index + 1].Point());
        double s = 0.0;
        double t = 0.0;
        segment_.CrossRange(contourEdge, s, t);
        if (s >= 0.0 && s < best && t >= 0.0 && t < 1.0) {
            best = s;
            edge = index;
        }
    }
    if (edge != contour.size()) {
        segment_.AdjustEnd(best);
    }
    return edge;
}

// ---- Moat ----

Moat::Moat(LayerPeg& start, double width, double spacing, CTavrinView* view)
    : start_(&start), peg_(&start), width_(width), spacing_(spacing), testView_(view) {}

void Moat::MakeSmallMoat() {
    const double distance = start_->SpacingNeeded(spacing_, width_);
    for (int index = 0; index <= 8; ++index) {
        const int corner = index % 8;
        Append(AnchoredVector(FloatVector(start_->PegAt(corner, distance)), start_, corner));
    }
}

FloatVector Moat::WalkSeed() const {
    OpMoatReach reach(width_, spacing_);
    if (PegWeb* web = start_->GetLayerWeb()) {
        web->ForAllPegs(reach);
    } else {
        reach.Op(*start_, nullptr);
    }
    // Octagon corners lie up to 1.09 times the clearance away; twice it is beyond every corner.
    return FloatVector(reach.MinX() - 2.0 * reach.Reach() - 2.0, start_->Y());
}

void Moat::MakeLargeMoat() {
    contour_.clear();
    peg_ = start_;
    // The walk's first direction runs from the seed to the start peg; a seed beyond the web's
    // reach gives a direction for a peg anywhere, and a lead-in that the contour crosses.
    point_ = WalkSeed();
    Append(AnchoredVector(point_));
    Append(AnchoredVector(FloatVector(start_->Pos())));
    steps_ = 0;
    corner_ = -1;
    do {
        NewSegment();
    } while (!Done());

    contour_.pop_back();
    if (!contour_.empty()) {
        const FloatVector last = contour_.back().Point();
        auto first = std::find_if(contour_.begin(), contour_.end(), [&last](const auto& point) {
            return point.Point().DistanceTo(last) <= 0.001;
        });
        contour_.erase(contour_.begin(), first);
    }
    contour_.erase(std::unique(contour_.begin(), contour_.end(),
                               [](const AnchoredVector& a, const AnchoredVector& b) {
                                   return a.Point() == b.Point();
                               }),
                   contour_.end());
    // A lone point left by a walk that never closed is no contour.
    if (contour_.size() < 2) {
        contour_.clear();
    }
}

void Moat::NewSegment() {
    LayerPeg& here = *peg_;
    const FloatVector position(here.Pos());
    const double lineOffset =
        hugLine_ ? (here.MaxTraceWidth() + width_) / 2.0 : here.BareTraceSpacing(spacing_, width_);
    const double padOffset = here.BarePadSpacing(spacing_, width_);
    std::array<FloatVector, 8> corners;
    for (int index = 0; index < 8; ++index) {
        const Peg line = here.BareLinePegAt(index, lineOffset);
        const Peg pad = here.BarePadPegAt(index, padOffset);
        corners[static_cast<std::size_t>(index)] =
            FloatVector(pad.DistanceTo(here.Pos()) >= line.DistanceTo(here.Pos()) ? pad : line);
    }
    auto cornerAt = [&corners](int index) { return corners[static_cast<std::size_t>(index)]; };

    FloatVector direction = Difference(point_, position);
    direction.Normalize();

    double best = -1.0;
    int chosen = -1;
    bool found = false;
    Segment candidate;
    FloatVector nextPoint = point_;
    LayerPeg* nextPeg = &here;
    for (int index = 0; index < 8; ++index) {
        FloatVector toCorner = Difference(cornerAt(index), position);
        toCorner.Normalize();
        const double dot = direction.DotProduct(toCorner);
        if (direction.CrossProduct(toCorner) > 0.0 && 1.0 - dot > 1e-6 && dot > best) {
            best = dot;
            chosen = index;
        }
    }
    if (chosen >= 0) {
        found = true;
        candidate = Segment(cornerAt((chosen + 7) % 8), cornerAt(chosen));
        nextPoint = cornerAt(chosen);
    }
    for (int slot = 0; slot < 3; ++slot) {
        Trace* trace = here.TraceN(slot);
        if (trace == nullptr) {
            continue;
        }
        LayerPeg* far = trace->OtherSide(&here);
        FloatVector along = Difference(FloatVector(far->Pos()), position);
        along.Normalize();
        const double dot = direction.DotProduct(along);
        if (direction.CrossProduct(along) > 0.0 && dot >= best && 1.0 - dot > 1e-6) {
            found = true;
            best = dot;
            chosen = -1;
            nextPoint = position;
            nextPeg = far;
            candidate = Segment(here.Pos(), far->Pos());
            double offset = (trace->GetWidth() + width_) / 2.0;
            if (!hugLine_) {
                offset += std::max(spacing_, static_cast<double>(trace->GetSpacing()));
            }
            candidate.Sidestep(offset);
        }
    }

    if (chosen == -1 && corner_ >= 0) {
        TrySegment(Segment(cornerAt(corner_), cornerAt((corner_ + 1) % 8)), (corner_ + 1) % 8);
    }
    // A step that finds neither corner nor trace adds nothing and leaves the walk where it is.
    if (found) {
        TrySegment(candidate, chosen);
    }
    corner_ = chosen;
    peg_ = nextPeg;
    point_ = nextPoint;
}

void Moat::TrySegment(const Segment& segment, int corner) {
    const std::size_t count = contour_.size();
    LayerPeg* anchor = corner >= 0 ? peg_ : nullptr;
    if (count >= 2 &&
        Segment(contour_[count - 2].Point(), contour_[count - 1].Point()) == segment) {
        return;
    }
    if (count >= 1 && contour_.back().Point() == segment.Start()) {
        Append(AnchoredVector(segment.End(), anchor, corner));
        return;
    }
    if (count < 2) {
        return;
    }
    const std::size_t first = count - 1 > 4 ? count - 1 - 4 : 0;
    for (std::size_t index = first; index + 1 < count; ++index) {
        const Segment edge(contour_[index].Point(), contour_[index + 1].Point());
        double s = 0.0;
        double t = 0.0;
        edge.CrossRange(segment, s, t);
        if (!(s > 0.0 && s <= 1.0 && t >= 0.0 && t < 1.0)) {
            continue;
        }
        if (s == 1.0) {
            contour_.resize(index + 2);
            Append(AnchoredVector(segment.End()));
            return;
        }
        FloatVector crossing = Difference(edge.End(), edge.Start());
        crossing *= s;
        crossing += edge.Start();
        contour_.resize(index + 1);
        Append(AnchoredVector(crossing));
        Append(AnchoredVector(segment.End(), anchor, corner));
        return;
    }
}

bool Moat::Done() {
    ++steps_;
    if (steps_ > stepLimit_) {
        return true;
    }
    const std::size_t count = contour_.size();
    if (count < 9) {
        return false;
    }
    const FloatVector& lastButOne = contour_[count - 2].Point();
    const std::size_t look = count >= 26 ? 12 : 6;
    for (std::size_t index = 0; index < look; ++index) {
        if (contour_[index].Point().DistanceTo(lastButOne) <= 0.001) {
            return true;
        }
    }
    return false;
}

void Moat::FilterStraightSegments() {
    std::size_t index = 0;
    while (index + 2 < contour_.size()) {
        const Peg a = contour_[index].Position();
        const Peg b = contour_[index + 1].Position();
        const Peg c = contour_[index + 2].Position();
        const double area =
            (static_cast<double>(b.X()) - a.X()) * (static_cast<double>(b.Y()) - c.Y()) -
            (static_cast<double>(b.Y()) - a.Y()) * (static_cast<double>(b.X()) - c.X());
        if (std::abs(area) < 1.0) {
            contour_.erase(contour_.begin() + static_cast<std::ptrdiff_t>(index + 1));
        } else {
            ++index;
        }
    }
}

bool Moat::ContainsPoint(const Peg& point) const {
    if (contour_.size() < 2) {
        return false;
    }
    // Count from a point below and left of every contour point: it lies outside.
    int64_t left = point.X();
    int64_t bottom = point.Y();
    for (const AnchoredVector& vertex : contour_) {
        left = std::min<int64_t>(left, vertex.X());
        bottom = std::min<int64_t>(bottom, vertex.Y());
    }
    const int64_t outsideX = left - 1;
    const int64_t outsideY = bottom - 3;
    const Wide px = Wide{point.X()} - outsideX;
    const Wide py = Wide{point.Y()} - outsideY;
    int crossings = 0;
    for (std::size_t index = 0; index + 1 < contour_.size(); ++index) {
        const Peg a = contour_[index].Position();
        const Peg b = contour_[index + 1].Position();
        const Wide ax = Wide{a.X()} - outsideX;
        const Wide ay = Wide{a.Y()} - outsideY;
        const Wide dx = Wide{b.X()} - a.X();
        const Wide dy = Wide{b.Y()} - a.Y();
        // A point on an edge is outside, also on an edge that lies along the counting line.
        const Wide fromAx = Wide{point.X()} - a.X();
        const Wide fromAy = Wide{point.Y()} - a.Y();
        if (Cross(dx, dy, fromAx, fromAy) == 0 && std::min(a.X(), b.X()) <= point.X() &&
            point.X() <= std::max(a.X(), b.X()) && std::min(a.Y(), b.Y()) <= point.Y() &&
            point.Y() <= std::max(a.Y(), b.Y())) {
            return false;
        }
        const Wide k = Cross(px, py, dx, dy);
        if (k == 0) {
            continue;
        }
        const Wide alongLine = Cross(ax, ay, dx, dy);
        const Wide alongEdge = Cross(ax, ay, px, py);
        if (!InUnitRange(alongEdge, k)) {
            continue;
        }
        if (alongLine == k) {
            return false; // on the edge
        }
        if (InUnitRange(alongLine, k)) {
            crossings += k > 0 ? 1 : -1;
        }
    }
    return crossings != 0;
}

PegWeb* Moat::MakeMoatWeb(const LayerReference& layer) const {
    if (contour_.empty()) {
        return nullptr;
    }
    const int32_t width = NearestDot(width_);
    auto* root = new LayerPeg;
    root->SetPosition(contour_.front().Position());
    auto* web = new PegWeb(*root, layer);
    LayerPeg* previous = root;
    for (std::size_t index = 1; index < contour_.size(); ++index) {
        auto* peg = new LayerPeg;
        peg->SetPosition(contour_[index].Position());
        Trace* trace = previous->JoinPeg(peg);
        // A fresh peg always joins a peg of one or two traces.
        trace->SetWidth(width);
        // The joins plant their traces; the new web is planted by whoever installs it.
        layer.UnplantTrace(*trace);
        previous = peg;
    }
    return web;
}

void Moat::WriteSCAM(DXF_File& out, bool mirror, int32_t toolWidth, int32_t imageWidth) const {
    if (contour_.size() < 2) {
        return;
    }
    auto scaledX = [mirror, imageWidth](const Peg& point) {
        const int64_t x = mirror ? int64_t{imageWidth} - point.X() : int64_t{point.X()};
        return x / 100;
    };
    for (std::size_t index = 0; index + 1 < contour_.size(); ++index) {
        const Peg a = contour_[index].Position();
        const Peg b = contour_[index + 1].Position();
        const int64_t xa = scaledX(a);
        const int64_t ya = a.Y() / 100;
        const int64_t xb = scaledX(b);
        const int64_t yb = b.Y() / 100;
        if (xa == xb && ya == yb) {
            continue;
        }
        char line[96];
        std::snprintf(line, sizeof line, "%lld,%lld,%lld,%lld,1,%d", static_cast<long long>(xa),
                      static_cast<long long>(ya), static_cast<long long>(xb),
                      static_cast<long long>(yb), toolWidth / 100);
        out.WriteLine(line);
    }
}

void Moat::Draw(CTavrinView& view) const {
    if (contour_.size() < 2) {
        return;
    }
    BoardCanvas& canvas = CanvasOf(view);
    canvas.Focus();
    const int width = NearestDot(width_);
    for (std::size_t index = 0; index + 1 < contour_.size(); ++index) {
        canvas.DrawFatLine(contour_[index].Position(), contour_[index + 1].Position(), width);
    }
    canvas.FinishLine();
}

double Moat::IncludedAngle() const {
    if (contour_.size() < 4) {
        return 0.0;
    }
    const std::size_t corners = contour_.size() - 1;
    double sum = 0.0;
    for (std::size_t index = 0; index < corners; ++index) {
        const FloatVector& b = contour_[index].Point();
        const FloatVector& a = contour_[index == 0 ? corners - 1 : index - 1].Point();
        const FloatVector& c = contour_[index + 1].Point();
        const FloatVector u = Difference(c, b);
        const FloatVector v = Difference(a, b);
        const double turn = std::atan2(u.CrossProduct(v), u.DotProduct(v));
        sum += turn >= 0.0 ? std::numbers::pi - turn : -std::numbers::pi - turn;
    }
    return sum;
}

bool Moat::BackOut(const LayerPeg*& peg, const Trace*& trace) const {
    if (peg == nullptr) {
        return false;
    }
    return BackOutOf(*this, peg, trace);
}

void Moat::MakeOverpath(Trace& trace, MoatPassage& forwardPassage,
                        MoatPassage& backwardPassage) const {
    MoatArrow entry(trace.Peg1(), &trace);
    if (!entry.BackOut(*this)) {
        return;
    }
    const std::size_t entryEdge = entry.FindEntryPoint(*this);
    MoatArrow exit(trace.Peg2(), &trace);
    if (!exit.BackOut(*this)) {
        return;
    }
    const std::size_t exitEdge = exit.FindEntryPoint(*this);
    forwardPassage.Set(entry, exit);
    backwardPassage.Set(entry, exit);
    forwardPassage.MakeForwardPath(*this, entryEdge, exitEdge);
    backwardPassage.MakeBackwardPath(*this, entryEdge, exitEdge);
}
