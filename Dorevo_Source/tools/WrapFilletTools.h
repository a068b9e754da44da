// The wrap and fillet tools.
#pragma once

#include "tools/ToolTable.h"

#include "geometry/FloatVector.h"
#include "geometry/LayerPeg.h"
#include "geometry/Peg.h"

#include <cstdint>
#include <memory>
#include <vector>

class Trace;

// Bends a trace round a pad or a free peg so that it keeps exactly the clearance it needs from
// it. The user presses on a trace and drags to the far side of the obstacle; a ghost shows the
// wrapped route; the release takes out the stretch of path inside the obstacle's clearance and
// lays corner pegs on its clearance octagon, each tied to the obstacle (Supporter), so that later
// edits of the obstacle keep the wrap at clearance. A drag the user cancels changes nothing.
//
// Ownership: the corner pegs of the ghost are the tool's own, in no web, freed whenever the list
// is rebuilt or the click ends however it ends; the release hands each to the model as the
// record that inserts it into the path is filed (undone, the extraction that takes it out again
// owns it). The tool holds the model's trace and pegs only during a click.
class WrapTool : public TableTool {
public:
    // Pixels within which a press takes a trace.
    static constexpr int kTraceTolerance = 5;

    explicit WrapTool(CToolBox& palette) : TableTool(palette, tooltable::kWrap) {}

    void Apply(CTavrinView& view, const SMouseDownEvent& event) override;
    // The ghost: the wrapped route from the first clear end through the corners to the second.
    void Update(CTavrinView& view) override;
    // What a press on `trace` at `point` sets up before the tracking loop: no obstacle yet, the
    // clear ends on the trace's own pegs.
    void BeginDrag(Trace& trace, const Peg& point);
    // Frees the ghost corners and lets go of the model: back to idle.
    void EndDrag();
    // Finds the obstacle for the point and rebuilds the corners when it, or the side of the
    // trace the point lies on, changed; then the ghost.
    void Move(CTavrinView& view, const Peg& point) override;

    // Of the pegs near the point on the trace's layer, outside the trace's own web and lying back
    // towards the trace (within 60 degrees of the reversed ellipse normal at the point), the
    // nearest; the first of equal distances wins. Null when there is none.
    LayerPeg* BestWrap();
    // Walking from `start` away from the trace: the first peg outside the obstacle's octagon at
    // `distance`, a pin pad, or the last peg before the path ends or branches.
    LayerPeg* ClearPeg(LayerPeg& start, double distance);
    // Finds the clear ends and lays the corners round the obstacle between them, in path order;
    // none when an end is inside the octagon, a face mask names no corner, or the wrap would lean
    // away from the point.
    void MakePegList();
    // Appends a ghost corner at the obstacle's octagon corner `corner` at `distance`.
    void AddNewPegAt(int corner, double distance);
    // Drops every corner unless at least one lies on the point's side of the trace.
    void VerifyLean();
    // The release: takes out the pegs between the clear ends, then puts in the corners with their
    // ties, through the undo records. Nothing when there is nothing to wrap or straighten.
    void DoWrap(CTavrinView& view);

    // What a drag has found so far, for tests.
    const Trace* WrappedTrace() const { return trace_; }
    const LayerPeg* BasePeg() const { return basePeg_; }
    const LayerPeg* ClearEnd1() const { return clearEnd1_; }
    const LayerPeg* ClearEnd2() const { return clearEnd2_; }
    const std::vector<std::unique_ptr<LayerPeg>>& Corners() const { return corners_; }
    bool NegativeSide() const { return negativeSide_; }
    int FirstCorner() const { return firstCorner_; }

private:
    // The clear ends back on the trace's own pegs: a release straightens nothing.
    void ClearEndsAtTrace();

    Peg point_{0, 0};
    FloatVector direction_{0.0, 0.0};
    Trace* trace_ = nullptr;
    LayerPeg* basePeg_ = nullptr;
    LayerPeg* clearEnd1_ = nullptr;
    LayerPeg* clearEnd2_ = nullptr;
    std::vector<std::unique_ptr<LayerPeg>> corners_;
    bool negativeSide_ = false;
    int firstCorner_ = 0;
};

// Rounds a corner of a copper path with an arc of a given radius. A click near a free corner (a
// peg of no part with exactly two traces) searches outward along both legs for a circle of the
// radius that touches both, nearest stretches first; the stretch between the two touching points
// is taken out and a chain of pegs on the arc put in, as one undoable action. The radius is set
// in the options dialog and lasts for the palette's life (it is not saved).
class FilletTool : public TableTool {
public:
    // The radius at the start: 100 mils, in dots.
    static constexpr double kDefaultRadius = 254000.0;
    // Arc pegs per radian per square root of a dot of radius.
    static constexpr double kStepsPerPi = 0.01;

    explicit FilletTool(CToolBox& palette) : TableTool(palette, tooltable::kFillet) {}

    void Apply(CTavrinView& view, const SMouseDownEvent& event) override;
    // Opens the options dialog with the radius in whole dots.
    void SetupOptions(LCommander* commander) override;
    // Takes the radius typed; refuses a radius of 0 or less with a stop alert naming the field,
    // keeping the radius and the dialog open.
    void HandleOptions(SDialogResponse* response) override;

    double Radius() const { return radius_; }
    void SetRadius(double radius) { radius_ = radius; }

    // Searches along the legs through `a` and `b` from `corner` for a fitting circle; on success
    // peg1, peg2, trace1, trace2, the centre and the tangent points are set. A stretch holding a
    // pin pad strictly between its ends is passed over: trimming it would take the pad out.
    bool FindFillet(LayerPeg& corner, Trace& a, Trace& b);
    // The tests of one pair of leg ends, in order; the first that fits wins.
    bool DoTests(const LayerPeg* p1, const LayerPeg* p2, const Trace* t1, const Trace* t2);
    // A circle touching both traces, on the sides the two flag bits choose.
    bool Test1(const Trace& t1, const Trace& t2, int flags);
    // A circle through the peg touching the trace, on the side the flag bit chooses.
    bool Test2(const LayerPeg& peg, const Trace& trace, int flags);
    // A circle through both pegs.
    bool Test3(const LayerPeg& p1, const LayerPeg& p2);
    // Takes the stretch between peg1 and peg2 out of the path: one trace joins them after.
    void Trim(CTavrinView& view);
    // Lays the arc's pegs from tangent1 to tangent2 into the trace joining peg1 and peg2.
    void Fill(CTavrinView& view);

    // What the last search found.
    const FloatVector& Centre() const { return centre_; }
    const FloatVector& Tangent1() const { return tangent1_; }
    const FloatVector& Tangent2() const { return tangent2_; }
    bool Swapped() const { return swapped_; }
    const LayerPeg* Peg1() const { return peg1_; }
    const LayerPeg* Peg2() const { return peg2_; }
    // DoTests runs of the last search, for the search's cost.
    int64_t PairsTested() const { return pairsTested_; }

private:
    // A trace as the circle tests read it: its first end, the vector to its second end and the
    // normal of that at the radius, turned clockwise. A search reads each trace once.
    struct Side {
        FloatVector start;
        FloatVector direction;
        FloatVector normal;
    };
    Side SideOf(const Trace& trace) const;
    bool DoTests(const LayerPeg& p1, const LayerPeg& p2, const Side& s1, const Side& s2);
    bool Test1(const Side& s1, const Side& s2, int flags);
    bool Test2(const LayerPeg& peg, const Side& side, int flags);

    double radius_ = kDefaultRadius;
    FloatVector centre_{0.0, 0.0};
    FloatVector tangent1_{0.0, 0.0};
    FloatVector tangent2_{0.0, 0.0};
    bool swapped_ = false;
    LayerPeg* peg1_ = nullptr;
    LayerPeg* peg2_ = nullptr;
    Trace* trace1_ = nullptr;
    Trace* trace2_ = nullptr;
    CTavrinView* view_ = nullptr;
    int64_t pairsTested_ = 0;
};
