// Moat: the clearance contour round copper, with the segment and arrow types its walk and its
// detours work with.
#pragma once

#include "geometry/FloatVector.h"
#include "geometry/Peg.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class CTavrinView;
class DXF_File;
class LayerPeg;
class LayerReference;
class Moat;
class MoatPassage;
class PegWeb;
class Trace;

// The one rounding of contour points to whole dots: each coordinate to the nearest dot (halves to
// even), held inside the 32-bit range; a coordinate that is not a number gives 0.
Peg NearestPeg(const FloatVector& point);

// A straight segment in dots (doubles), from start to end. The default is two zero vectors.
class Segment {
public:
    Segment() = default;
    Segment(const Peg& start, const Peg& end) : start_(start), end_(end) {}
    Segment(const FloatVector& start, const FloatVector& end) : start_(start), end_(end) {}

    const FloatVector& Start() const { return start_; }
    const FloatVector& End() const { return end_; }

    // Where this segment and `other` meet: s along this segment, t along other (0 at the start, 1
    // at the end). Parallel segments off one line give -1 and -1. Segments on one line give s, the
    // place of other's start along this segment, and t, the place of this segment's end along
    // other, each measured on the larger component of its segment's direction; t becomes 0 when it
    // lies in 0 .. 1 (1 excluded). A segment of no length on one line with the other gives -1 for
    // the parameter measured along it.
    void CrossRange(const Segment& other, double& s, double& t) const;
    // Moves both ends by `distance` along the direction turned 90 degrees clockwise.
    void Sidestep(double distance);
    // start becomes end - fraction x (end - start).
    void AdjustStart(double fraction);
    // end becomes start + fraction x (end - start).
    void AdjustEnd(double fraction);
    // Copies other's end.
    void MatchEnd(const Segment& other) { end_ = other.end_; }
    void Set(const Peg& start, const Peg& end);
    // Rounds both points to whole dots first (NearestPeg).
    void Set(const FloatVector& start, const FloatVector& end);
    // The ends rounded to whole dots (NearestPeg).
    Peg PegStart() const { return NearestPeg(start_); }
    Peg PegEnd() const { return NearestPeg(end_); }
    bool IsZero() const { return start_.IsZero() && end_.IsZero(); }
    // Both ends exactly equal.
    bool operator==(const Segment& other) const {
        return start_ == other.start_ && end_ == other.end_;
    }
    bool operator!=(const Segment& other) const { return !(*this == other); }

private:
    FloatVector start_;
    FloatVector end_;
};

// A contour point, with the peg whose octagon corner it is (null for any other point) and that
// corner's number (0..7, -1 without one). The peg is not owned.
class AnchoredVector {
public:
    AnchoredVector() = default;
    explicit AnchoredVector(const FloatVector& point, LayerPeg* anchor = nullptr, int corner = -1)
        : point_(point), anchor_(anchor), corner_(corner) {}

    const FloatVector& Point() const { return point_; }
    LayerPeg* Anchor() const { return anchor_; }
    int Corner() const { return corner_; }
    // The point rounded to whole dots (NearestPeg).
    int32_t X() const { return NearestPeg(point_).X(); }
    int32_t Y() const { return NearestPeg(point_).Y(); }
    Peg Position() const { return NearestPeg(point_); }

private:
    FloatVector point_;
    LayerPeg* anchor_ = nullptr;
    int corner_ = -1;
};

// Where a detour leaves a path: outPeg, the last peg outside the moat on one side; outTrace, the
// trace from it toward the obstacle; the segment from outPeg to where that trace's line meets the
// contour. Points at copper without owning it.
class MoatArrow {
public:
    MoatArrow() = default;
    // The two pointers; a zero segment.
    MoatArrow(LayerPeg* peg, Trace* trace) : outPeg_(peg), outTrace_(trace) {}

    LayerPeg* OutPeg() const { return outPeg_; }
    Trace* OutTrace() const { return outTrace_; }
    const Segment& GetSegment() const { return segment_; }
    const FloatVector& StartPoint() const { return segment_.Start(); }
    const FloatVector& EndPoint() const { return segment_.End(); }

    // Moves outPeg back along the path (through pegs of exactly two traces) until it lies outside
    // the moat; false when a pin pad inside the moat or a peg that is no plain bend stops it.
    bool BackOut(const Moat& moat);
    // The segment from outPeg along outTrace, cut where it first meets the contour; answers the
    // index of the met edge's first point, or the contour's size when nothing is met (the segment
    // then runs whole to outTrace's other end).
    std::size_t FindEntryPoint(const Moat& moat);

private:
    LayerPeg* outPeg_ = nullptr;
    Trace* outTrace_ = nullptr;
    Segment segment_;
};

// The contour round a copper object at the distance a new trace of `width` and `spacing` must keep
// from it (dots): an octagon round a single peg (MakeSmallMoat) or the outline walked round a whole
// web (MakeLargeMoat), counter-clockwise (Y up), closed (first point equal to last). In hug-line
// mode (isolation milling) the contour keeps half the widths and no clearance.
//
// The moat points at the copper it was built round (anchors, the start peg) without owning it; it
// must not outlive that copper.
class Moat {
public:
    // More steps than this end a walk that never closes, unless the moat is given a larger limit.
    static constexpr int kStepLimit = 10000;

    // An empty contour round `start`; `view` is only for showing the contour under test.
    Moat(LayerPeg& start, double width, double spacing, CTavrinView* view = nullptr);

    const std::vector<AnchoredVector>& Contour() const { return contour_; }
    bool Empty() const { return contour_.empty(); }
    int Steps() const { return steps_; }
    // The steps after which a walk that has not closed ends (kStepLimit unless set): a contour
    // round a large web needs more.
    int StepLimit() const { return stepLimit_; }
    void SetStepLimit(int limit) { stepLimit_ = limit; }
    // The last walk ended by closing, not by running out of steps or by a round without an outer
    // outline.
    bool WalkClosed() const { return steps_ <= stepLimit_ && !outlineFailed_; }
    double Width() const { return width_; }
    double Spacing() const { return spacing_; }
    bool IsHugLine() const { return hugLine_; }
    CTavrinView* TestView() const { return testView_; }
    void SetTestView(CTavrinView* view) { testView_ = view; }
    // Switches to hug-line mode: half the widths, no clearance.
    void HugLine() { hugLine_ = true; }
    // Appends a point to the contour.
    void Append(const AnchoredVector& point) { contour_.push_back(point); }

    // ---- Building ----

    // The octagon round a peg without traces: 9 points, corners 0..7 and corner 0 again, each
    // anchored to the peg at its corner.
    void MakeSmallMoat();
    // The contour round the start peg's web. In hug-line mode it is the outer outline of the web's
    // copper grown by the walk's distances (OutlineOfGrownCopper). Otherwise the walk goes round,
    // cutting its loops as it goes, and closes when its points meet its first ones again; one that
    // comes round twice without that (legs of the web closer together than the contour's distance
    // leave loops its cuts miss) gets the outer outline of a round instead. A walk that does not
    // come round within StepLimit() steps is trimmed as a closed one would be, which may leave the
    // contour empty.
    void MakeLargeMoat();
    // One step of the walk round the current peg.
    void NewSegment();
    // Adds a segment of the walk to the contour, cutting off the loop it closes; `corner` anchors
    // its end to the current peg (-1: no anchor).
    void TrySegment(const Segment& segment, int corner);
    // The walk's end test; counts the step.
    bool Done();
    // Removes the middle point of every three consecutive points on one line (in whole dots).
    void FilterStraightSegments();

    // ---- Using the contour ----

    // True when the point lies inside the contour; a point on an edge is outside. Crossings are
    // counted from a point beyond the contour's bounds, so no place of the board is special.
    bool ContainsPoint(const Peg& point) const;
    // A new web on `layer` through every contour point (in whole dots), each peg joined to the
    // previous by a trace of the moat's width; neither installed nor planted. Null for an empty
    // contour. The caller owns the web.
    PegWeb* MakeMoatWeb(const LayerReference& layer) const;
    // The contour as sCAM tool-path lines "xa,ya,xb,yb,1,tool" in units of 100 dots (truncated),
    // x mirrored about imageWidth when asked; lines whose ends coincide in those units are left
    // out. Nothing for fewer than 2 points. Throws WriteError when a write fails.
    void WriteSCAM(DXF_File& out, bool mirror, int32_t toolWidth, int32_t imageWidth) const;
    // Lines of the moat's width between consecutive points.
    void Draw(CTavrinView& view) const;
    // The sum of the turning angles of the closed contour (radians): +2 pi counter-clockwise, -2 pi
    // clockwise; 0 for 3 points or fewer.
    double IncludedAngle() const;
    // Moves `peg` back along the path (trace = the peg's other trace, peg = its other end) while
    // the contour contains it; true with the first peg outside, false when a pin pad inside or a
    // peg that is no plain bend stops the way.
    bool BackOut(const LayerPeg*& peg, const Trace*& trace) const;

    // ---- Detours ----

    // The two detours of trace `trace` round this moat, forward and backward along the contour.
    // Both stay as they were (empty paths) when either side of the path cannot back out of the
    // moat.
    void MakeOverpath(Trace& trace, MoatPassage& forwardPassage,
                      MoatPassage& backwardPassage) const;

private:
    // Where the walk stands between steps: its next step depends on nothing else.
    struct WalkState {
        LayerPeg* peg = nullptr;
        FloatVector point;
        int corner = -1;
        bool operator==(const WalkState& other) const {
            return peg == other.peg && point == other.point && corner == other.corner;
        }
    };
    WalkState State() const { return {peg_, point_, corner_}; }
    static std::size_t HashOf(const WalkState& state);
    // The corners of the octagon the walk goes round `here` by.
    std::array<FloatVector, 8> CornersRound(const LayerPeg& here) const;
    // How far the walk keeps from the middle of `trace`.
    double TraceOffset(const Trace& trace) const;
    // Makes the contour the outer outline of the copper grown by the walk's distances: every
    // peg's octagon and both sides of every trace of the start peg's web, cut where they cross.
    void OutlineOfGrownCopper();
    // Hands a segment of a step to TrySegment, or to the collected round when one is collected.
    void AddSegment(const Segment& segment, int corner);
    // Walks from `from` until the walk stands where it stood before, collecting the segments, and
    // makes the contour the outer outline of the closed path of that round; a walk that does not
    // come round within StepLimit() steps does not close.
    void OutlineOfRound(const WalkState& from);
    // Makes the contour the outer outline of the closed path through one round's segments; a
    // round without one leaves the walk not closed.
    void SetOutline(const std::vector<Segment>& round);

    // The seed of the walk: a point on the start peg's row beyond its web's reach, so that the
    // first direction exists and the lead-in to the start peg crosses the contour.
    FloatVector WalkSeed() const;

    std::vector<AnchoredVector> contour_;
    FloatVector point_;
    int corner_ = -1;
    // The peg the contour is built round; the walk starts there.
    LayerPeg* start_;
    // The peg the walk goes round.
    LayerPeg* peg_;
    double width_;
    double spacing_;
    int steps_ = 0;
    int stepLimit_ = kStepLimit;
    // The segments of one round while OutlineOfRound collects them; null otherwise.
    std::vector<Segment>* round_ = nullptr;
    bool outlineFailed_ = false;
    CTavrinView* testView_;
    bool hugLine_ = false;
};
