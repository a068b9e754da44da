// The drawing, editing and report visitors of the copper model.
#pragma once

#include "geometry/BigRect.h"
#include "geometry/LayerReference.h"
#include "geometry/Peg.h"
#include "geometry/PegOperation.h"

#include <cstdint>

class CTavrinView;
class Design;
class PartPreview;
class SaveStream;
class Signal;
class TOpRoute;

// A peg visitor that draws on (or otherwise uses) a board view. The view outlives the visitor.
class ViewPegOperation : public PegOperation {
protected:
    explicit ViewPegOperation(CTavrinView& view) : view_(&view) {}

    CTavrinView* view_;
};

// Draws every visited peg (its pad and selection mark) and the trace the walk arrived by.
class OpDrawPlus : public ViewPegOperation {
public:
    explicit OpDrawPlus(CTavrinView& view) : ViewPegOperation(view) {}

    void Op(LayerPeg& peg, Trace* arriving) override;
};

// Draws the pad and selection mark of every visited peg.
class OpDrawPads : public ViewPegOperation {
public:
    explicit OpDrawPads(CTavrinView& view) : ViewPegOperation(view) {}

    void Op(LayerPeg& peg, Trace* arriving) override;
};

// Draws the traces the walk arrives by: all of them, or only the selected or unselected ones.
class OpDrawPaths : public ViewPegOperation {
public:
    explicit OpDrawPaths(CTavrinView& view) : ViewPegOperation(view) {}

    void Op(LayerPeg& peg, Trace* arriving) override;
};

class OpDrawSelectedPaths : public ViewPegOperation {
public:
    explicit OpDrawSelectedPaths(CTavrinView& view) : ViewPegOperation(view) {}

    void Op(LayerPeg& peg, Trace* arriving) override;
};

class OpDrawUnselectedPaths : public ViewPegOperation {
public:
    explicit OpDrawUnselectedPaths(CTavrinView& view) : ViewPegOperation(view) {}

    void Op(LayerPeg& peg, Trace* arriving) override;
};

// Draws the selected traces the walk arrives by, fatter (the selection overdraw).
class OpDrawFatSelectedPaths : public ViewPegOperation {
public:
    explicit OpDrawFatSelectedPaths(CTavrinView& view) : ViewPegOperation(view) {}

    void Op(LayerPeg& peg, Trace* arriving) override;
};

// Draws the isolation outline of every visited pin pad, grown by `extra` (dots), and of every
// trace the walk arrives by.
class OpDrawIsland : public ViewPegOperation {
public:
    OpDrawIsland(CTavrinView& view, int extra) : ViewPegOperation(view), extra_(extra) {}

    void Op(LayerPeg& peg, Trace* arriving) override;

private:
    int extra_;
};

// Draws the drill hole of every visited pin pad when the view shows holes. Throws
// std::logic_error for a pin pad until the pins carry their hole sizes.
class OpDrawHoles : public ViewPegOperation {
public:
    explicit OpDrawHoles(CTavrinView& view) : ViewPegOperation(view) {}

    void Op(LayerPeg& peg, Trace* arriving) override;
};

// Draws the traces the walk arrives by on a part preview.
class OpDrawPreview : public PegOperation {
public:
    explicit OpDrawPreview(PartPreview& preview) : preview_(&preview) {}

    void Op(LayerPeg& peg, Trace* arriving) override;

private:
    PartPreview* preview_;
};

// Draws the ties based on every visited peg, on the peg's layer.
class OpDrawSupports : public ViewPegOperation {
public:
    explicit OpDrawSupports(CTavrinView& view) : ViewPegOperation(view) {}

    void Op(LayerPeg& peg, Trace* arriving) override;
};

// Draws the ghost of every trace the walk arrives by, shifted by an offset (dots).
class OpDrawGhost : public ViewPegOperation {
public:
    OpDrawGhost(CTavrinView& view, const Peg& offset) : ViewPegOperation(view), offset_(offset) {}

    void Op(LayerPeg& peg, Trace* arriving) override;

private:
    Peg offset_;
};

// Moves the ghost of every trace the walk arrives by: drawn at the old offset, then at the new
// one.
class OpMoveGhost : public ViewPegOperation {
public:
    OpMoveGhost(CTavrinView& view, const Peg& oldOffset, const Peg& newOffset)
        : ViewPegOperation(view), oldOffset_(oldOffset), newOffset_(newOffset) {}

    void Op(LayerPeg& peg, Trace* arriving) override;

private:
    Peg oldOffset_;
    Peg newOffset_;
};

// Draws every trace the walk arrives by as a plain fat line, planted or not.
class OpDorevoDraw : public ViewPegOperation {
public:
    explicit OpDorevoDraw(CTavrinView& view) : ViewPegOperation(view) {}

    void Op(LayerPeg& peg, Trace* arriving) override;
};

// Moves every visited peg by an offset (dots) and marks its web changed; the caller unplants
// before the walk and plants after it.
class OpMoveBy : public PegOperation {
public:
    explicit OpMoveBy(const Peg& offset) : offset_(offset) {}

    void Op(LayerPeg& peg, Trace* arriving) override;

private:
    Peg offset_;
};

// Turns every visited peg (and its pin pad) about a centre by an angle in degrees; the sine and
// cosine are taken once.
class OpRotate : public PegOperation {
public:
    OpRotate(const Peg& centre, double degrees);

    void Op(LayerPeg& peg, Trace* arriving) override;

private:
    Peg centre_;
    double degrees_;
    double sine_;
    double cosine_;
};

// Mirrors every visited peg about the vertical line through a point: x becomes 2 * axis.x - x;
// a pin pad's shape is mirrored with it.
class OpMirror : public PegOperation {
public:
    explicit OpMirror(const Peg& axisPoint) : axisPoint_(axisPoint) {}

    void Op(LayerPeg& peg, Trace* arriving) override;

private:
    Peg axisPoint_;
};

// Sets the selected flag of every trace the walk arrives by.
class OpSelectTrace : public PegOperation {
public:
    explicit OpSelectTrace(bool selected) : selected_(selected) {}

    void Op(LayerPeg& peg, Trace* arriving) override;

private:
    bool selected_;
};

// The tie walks of a web: re-place, turn, or remove (with undo records) the ties based on every
// visited peg; OpAdjustSupporting re-places the tie holding every visited peg.
class OpAdjustSupports : public PegOperation {
public:
    void Op(LayerPeg& peg, Trace* arriving) override;
};

class OpRotateSupports : public PegOperation {
public:
    OpRotateSupports(const Peg& centre, double degrees) : centre_(centre), degrees_(degrees) {}

    void Op(LayerPeg& peg, Trace* arriving) override;

private:
    Peg centre_;
    double degrees_;
};

class OpRemoveSupport : public PegOperation {
public:
    void Op(LayerPeg& peg, Trace* arriving) override;
};

class OpAdjustSupporting : public PegOperation {
public:
    void Op(LayerPeg& peg, Trace* arriving) override;
};

// Lists every visited peg and its traces in the strip index of the peg's layer (PegWeb::Plant).
class OpPlant : public PegOperation {
public:
    void Op(LayerPeg& peg, Trace* arriving) override;
};

// Takes every visited peg and its traces out of the strip index of the peg's layer.
class OpUnplant : public PegOperation {
public:
    void Op(LayerPeg& peg, Trace* arriving) override;
};

// Sets the planted marks of every visited peg and of its traces without touching any strip index:
// temporary copper (previews) looks planted to the drawing code.
class OpFakePlant : public PegOperation {
public:
    explicit OpFakePlant(bool planted) : planted_(planted) {}

    void Op(LayerPeg& peg, Trace* arriving) override;

private:
    bool planted_;
};

// Gives every visited pin pad its plane pad for `net` (null: the plane without a net).
class OpSignalPlane : public PegOperation {
public:
    explicit OpSignalPlane(Signal* net) : net_(net) {}

    void Op(LayerPeg& peg, Trace* arriving) override;

private:
    Signal* net_;
};

// Gives every visited pin pad its ordinary pad again.
class OpNoSignalPlane : public PegOperation {
public:
    void Op(LayerPeg& peg, Trace* arriving) override;
};

// Removes removable bends (LayerPeg::Unstable) from a web, the cleanup of changed webs: the
// bend's ties go to a neighbour, the bend goes with undo records, and the walk stops, since the
// removal marks the web changed and the web is walked again from its start. Leaves selected pegs
// alone.
class OpCleanup : public ViewPegOperation {
public:
    explicit OpCleanup(CTavrinView& view) : ViewPegOperation(view) {}

    void Op(LayerPeg& peg, Trace* arriving) override;
    bool Break() override { return stop_; }
    // Clears the stop mark before the next walk.
    void Reset() { stop_ = false; }
    // Some walk removed a bend since the last ResetModified (true at construction).
    bool Modified() const { return modified_; }
    void ResetModified() { modified_ = false; }

private:
    bool modified_ = true;
    bool stop_ = false;
};

// Grows a rectangle (dots) over every visited peg with its pad and half its widest trace; the
// first peg sets all four sides to its position.
class OpExpandRect : public PegOperation {
public:
    void Op(LayerPeg& peg, Trace* arriving) override;
    const BigRect& Rect() const { return rect_; }
    // No peg was visited.
    bool Empty() const { return empty_; }

private:
    BigRect rect_;
    bool empty_ = true;
};

// Grows a lower-left / upper-right pair from a start point (dots; the origin unless given) over
// every visited peg and its pad.
class OpFindBounds : public PegOperation {
public:
    explicit OpFindBounds(const Peg& start = Peg()) : lowerLeft_(start), upperRight_(start) {}

    void Op(LayerPeg& peg, Trace* arriving) override;
    const Peg& LowerLeft() const { return lowerLeft_; }
    const Peg& UpperRight() const { return upperRight_; }

private:
    Peg lowerLeft_;
    Peg upperRight_;
};

// Selects (Design: selected pegs, marked selected) every plain peg that no tie holds, of no part,
// whose first trace is not selected and, unless `subDesign` is -1, whose web belongs to that
// sub-design. A peg without traces counts as unselected copper.
class OpSelectUnsupportedPegs : public PegOperation {
public:
    OpSelectUnsupportedPegs(Design& design, int subDesign)
        : design_(&design), subDesign_(subDesign) {}

    void Op(LayerPeg& peg, Trace* arriving) override;

private:
    Design* design_;
    int subDesign_;
};

// The same for the plain pegs on a net lying inside a rectangle (edges included), in every
// sub-design.
class OpAreaSelectUnsupportedPegs : public PegOperation {
public:
    OpAreaSelectUnsupportedPegs(Design& design, const BigRect& area)
        : design_(&design), area_(area) {}

    void Op(LayerPeg& peg, Trace* arriving) override;

private:
    Design* design_;
    BigRect area_;
};

// The pad change records of a design file, one visitor per record kind: every pin pad (plane
// change), every changed pin pad (pad change, mask pad change) writes its record at the offset
// (dots). Plain pegs write nothing.
class OpReportPlaneChange : public PegOperation {
public:
    OpReportPlaneChange(SaveStream& out, const Peg& offset, Design& design)
        : out_(&out), offset_(offset), design_(&design) {}

    void Op(LayerPeg& peg, Trace* arriving) override;

private:
    SaveStream* out_;
    Peg offset_;
    Design* design_;
};

class OpReportPinPegChange : public PegOperation {
public:
    OpReportPinPegChange(SaveStream& out, const Peg& offset, Design& design)
        : out_(&out), offset_(offset), design_(&design) {}

    void Op(LayerPeg& peg, Trace* arriving) override;

private:
    SaveStream* out_;
    Peg offset_;
    Design* design_;
};

class OpReportMaskPadChange : public PegOperation {
public:
    OpReportMaskPadChange(SaveStream& out, const Peg& offset) : out_(&out), offset_(offset) {}

    void Op(LayerPeg& peg, Trace* arriving) override;

private:
    SaveStream* out_;
    Peg offset_;
};

// Hands every pin pad of a walk to the interference check's thermal-spoke test; the check's stop
// answer stops the walk. Plain pegs are passed over.
class OpCheckThermal : public PegOperation {
public:
    explicit OpCheckThermal(TOpRoute& route) : route_(&route) {}

    void Op(LayerPeg& peg, Trace* arriving) override;
    bool Break() override;

private:
    TOpRoute* route_;
};

// The "CheckPlants" diagnostic per peg: reports on the diagnostic stream a peg whose layer is not
// the given one ("Inconsistent layers."), a peg the layer does not list ("Peg not planted at:")
// and an arriving trace the layer does not list ("Trace not planted between:"), coordinates in
// dots, one line each.
class OpCheckPlant : public PegOperation {
public:
    explicit OpCheckPlant(const LayerReference& layer) : layer_(layer) {}

    void Op(LayerPeg& peg, Trace* arriving) override;

private:
    LayerReference layer_;
};
