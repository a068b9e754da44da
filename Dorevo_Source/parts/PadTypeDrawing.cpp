// Pad drawing and plotting: each kind on the board view, in the part preview and in EPS; the
// surrounds and thermal spokes built on the octagon, on the view, in Gerber and in EPS; and the
// router's check of the spokes.
#include "parts/PadType.h"

#include "geometry/DesignUnits.h"
#include "geometry/LayerPeg.h"
#include "geometry/LayerReference.h"
#include "geometry/PegWeb.h"
#include "geometry/TOpRoute.h"
#include "geometry/Trace.h"
#include "output/GerberFile.h"
#include "output/PostscriptFile.h"
#include "view/BoardCanvas.h"

#include <cstdint>

namespace {

constexpr double kDotsPerInch = DesignUnits::dotsPerInch;
// Inches: EPS sizes below this plot nothing.
constexpr double kLeastPlotSize = 0.0001;
// The pad flag word of clearance islands, drawn in the background colour.
constexpr int kIslandStyle = 32;

// Whether edge i (0..7) has its bit set in an edge mask or surround key.
bool EdgeSet(int mask, int edge) {
    return (mask & (1 << edge)) != 0;
}

FloatVector Inches(const FloatVector& dots) {
    FloatVector inches = dots;
    inches /= kDotsPerInch;
    return inches;
}

FloatVector Inches(const Peg& dots) {
    return Inches(FloatVector(dots));
}

// A corner of the outline at the pad's place.
Peg Corner(const PadType& shape, int index, const Peg& at) {
    return Peg(shape.VertexTable()[index % 8], at);
}

// The spoke of edge i relative to the pad centre, in dots: from the edge's midpoint out along its
// normal by length + the shape's spacing.
struct Spoke {
    FloatVector start;
    FloatVector end;
};

Spoke SpokeOf(const PadType& shape, int edge, int length) {
    FloatVector start(shape.VertexTable()[edge]);
    start += shape.VertexTable()[(edge + 1) % 8];
    start *= 0.5;
    // The reach is summed as integers, in 64 bits so that no sum overflows.
    FloatVector reach = shape.NormalTable()[edge];
    reach *= static_cast<double>(int64_t{length} + shape.Spacing());
    FloatVector end = start;
    end += reach;
    return {start, end};
}

// The spoke's ends rounded to dots (as a Peg rounds) and placed at the pad: the view's, the
// Gerber file's and the router's form.
struct RoundedSpoke {
    Peg start;
    Peg end;
};

RoundedSpoke RoundedSpokeOf(const PadType& shape, int edge, int length, const Peg& at) {
    const Spoke spoke = SpokeOf(shape, edge, length);
    return {Peg(Peg(spoke.start), at), Peg(Peg(spoke.end), at)};
}

// A size grown by a margin on each side, held within the 32-bit range.
int Grown(int size, int64_t margin) {
    return Peg::Clamp(int64_t{size} + 2 * margin);
}

// The island's margin round the pad: the caller's extra clearance and the shape's own spacing.
int64_t IslandMargin(const PadType& shape, int extra) {
    return int64_t{extra} + shape.Spacing();
}

// The island's size in inches: the pad's size grown by the margin on each side.
double IslandInches(int size, const PadType& shape, int extra) {
    return (static_cast<double>(size) + 2.0 * static_cast<double>(IslandMargin(shape, extra))) /
           kDotsPerInch;
}

// A rotated rectangle of width x height inches plots as one butt-capped stroke along its longer
// side, as thick as the shorter one.
void PlotRotatedBar(PostscriptFile& ps, const FloatVector& centre, double width, double height,
                    double rotationRadians) {
    FloatVector half = width >= height ? FloatVector(width / 2, 0) : FloatVector(0, height / 2);
    const double thickness = width >= height ? height : width;
    half.Rotate(rotationRadians);
    FloatVector from = centre;
    from += half;
    FloatVector to = centre;
    to -= half;
    ps.PlotSquareLine(from, to, thickness);
}

} // namespace

// ---- Shared bodies ----

void PadType::WritePostscriptHole(PostscriptFile& ps, const FloatVector& atInches, int hole) {
    const double radius = hole / kDotsPerInch * 0.5;
    if (radius > kLeastPlotSize) {
        ps.SetGray(1.0);
        ps.PlotCircle(atInches, radius);
        ps.SetGray(0.0);
    }
}

void PadType::DrawObround(CTavrinView& view, const Peg& at, int flags, float alpha) const {
    CanvasOf(view).DrawOval(at, Width(), Height(), Rotation(), flags, alpha);
}

void PadType::DrawObroundIsland(CTavrinView& view, const Peg& at, int extra) const {
    StSaveContext saved(view);
    BoardCanvas& canvas = CanvasOf(view);
    canvas.SetForegroundToBackground();
    const int64_t margin = IslandMargin(*this, extra);
    canvas.DrawOval(at, Grown(Width(), margin), Grown(Height(), margin), Rotation(), kIslandStyle,
                    1.0F);
}

void PadType::DrawRectangle(CTavrinView& view, const Peg& at, int flags, float alpha) const {
    CanvasOf(view).DrawCenterRectangle(at, Width(), Height(), Rotation(), flags, alpha);
}

void PadType::DrawRectangleIsland(CTavrinView& view, const Peg& at, int extra) const {
    StSaveContext saved(view);
    BoardCanvas& canvas = CanvasOf(view);
    canvas.SetForegroundToBackground();
    const int64_t margin = IslandMargin(*this, extra);
    canvas.DrawCenterRectangle(at, Grown(Width(), margin), Grown(Height(), margin), Rotation(),
                               kIslandStyle, 1.0F);
}

void PadType::WritePostScriptObround(PostscriptFile& ps, const Peg& at, int hole) const {
    const FloatVector centre = Inches(at);
    ps.PlotOval(centre, Width() / kDotsPerInch, Height() / kDotsPerInch, Rotation());
    WritePostscriptHole(ps, centre, hole);
}

void PadType::WritePostScriptObroundIsland(PostscriptFile& ps, const Peg& at, int extra) const {
    const double width = IslandInches(Width(), *this, extra);
    const double height = IslandInches(Height(), *this, extra);
    if (width >= kLeastPlotSize && height >= kLeastPlotSize) {
        ps.PlotOval(Inches(at), width, height, Rotation());
    }
}

// ---- Surrounds and thermal spokes ----

void PadType::DrawSurround(CTavrinView& view, const Peg& at, int key, int flags) const {
    BoardCanvas& canvas = CanvasOf(view);
    for (int edge = 0; edge < 8; ++edge) {
        if (EdgeSet(key, edge)) {
            canvas.DrawFatLine(Corner(*this, edge, at), Corner(*this, edge + 1, at), Spacing());
        }
    }
    if ((flags & (0x2 | 0x4 | 0x8)) != 0) {
        Draw(view, at, flags, 1.0F);
    }
}

void PadType::DrawFloodThermal(CTavrinView& view, const Peg& at, int mask, int width, int length,
                               int flags) const {
    BoardCanvas& canvas = CanvasOf(view);
    for (int edge = 0; edge < 8; ++edge) {
        if (!EdgeSet(mask, edge)) {
            const RoundedSpoke spoke = RoundedSpokeOf(*this, edge, length, at);
            canvas.DrawFatLine(spoke.start, spoke.end, width);
        }
    }
    Draw(view, at, flags, 1.0F);
}

void PadType::WriteGerberSurround(GerberFile& gerber, const Peg& at, int key) const {
    // Key 256 is a pad tied to the plane with no edge of its own.
    if (key == 256 || Spacing() < 1) {
        return;
    }
    gerber.SelectTool('C', Spacing(), Spacing(), 0.0);
    for (int edge = 0; edge < 8; ++edge) {
        if (EdgeSet(key, edge)) {
            gerber.GMoveTo(Corner(*this, edge, at));
            gerber.GLineTo(Corner(*this, edge + 1, at));
        }
    }
}

void PadType::WriteGerberFloodThermal(GerberFile& gerber, const Peg& at, int width, int length,
                                      int mask) const {
    if (width < 1) {
        return;
    }
    gerber.SelectTool('C', width, width, 0.0);
    for (int edge = 0; edge < 8; ++edge) {
        if (!EdgeSet(mask, edge)) {
            const RoundedSpoke spoke = RoundedSpokeOf(*this, edge, length, at);
            gerber.GMoveTo(spoke.start);
            gerber.GLineTo(spoke.end);
        }
    }
}

void PadType::WritePostScriptSurround(PostscriptFile& ps, const Peg& at, int key) const {
    if (key == 256) {
        return;
    }
    const double width = Spacing() / kDotsPerInch;
    for (int edge = 0; edge < 8; ++edge) {
        if (EdgeSet(key, edge)) {
            ps.PlotLine(Inches(Corner(*this, edge, at)), Inches(Corner(*this, edge + 1, at)),
                        width);
        }
    }
    ps.FinishLines();
}

void PadType::WritePostScriptFloodThermal(PostscriptFile& ps, const Peg& at, int width, int length,
                                          int mask) const {
    for (int edge = 0; edge < 8; ++edge) {
        if (!EdgeSet(mask, edge)) {
            Spoke spoke = SpokeOf(*this, edge, length);
            spoke.start += at;
            spoke.end += at;
            ps.PlotLine(Inches(spoke.start), Inches(spoke.end), width / kDotsPerInch);
        }
    }
    ps.FinishLines();
}

void PadType::WriteGerberRotatedOval(GerberFile& gerber, const Peg& at) const {
    FloatVector half = Width() >= Height()
                           ? FloatVector((static_cast<double>(Width()) - Height()) * 0.5, 0)
                           : FloatVector(0, (static_cast<double>(Height()) - Width()) * 0.5);
    half.Rotate(RotationRadians());
    FloatVector opposite = half;
    opposite.Reverse();
    gerber.GMoveTo(Peg(Peg(half), at));
    gerber.GLineTo(Peg(Peg(opposite), at));
}

void PadType::CheckThermal(TOpRoute& route, LayerReference& layer, const Peg& at, int mask,
                           int width, int length) const {
    // One phantom spoke, moved from edge to edge: two pegs, the trace between them and a web on
    // the layer for its far end, so that the check sees it as copper of that layer. None of it is
    // planted, so the layer's strip index never holds it. The objects go, in reverse order, when
    // the check ends or throws; a peg's destructor deletes any tie still hung on it.
    LayerPeg start;
    LayerPeg end;
    Trace spoke(&start, &end, width, length);
    start.AddTrace(&spoke);
    end.AddTrace(&spoke);
    PegWeb web(end, layer);
    for (int edge = 0; edge < 8; ++edge) {
        if (EdgeSet(mask, edge)) {
            continue;
        }
        const RoundedSpoke ends = RoundedSpokeOf(*this, edge, length, at);
        start.SetPosition(ends.start);
        end.SetPosition(ends.end);
        spoke.SetWidth(width);
        spoke.SetSpacing(Spacing());
        route.CheckPhantomPeg(end, layer);
        start.BlastSupport();
        end.BlastSupport();
    }
}

// ---- Round ----

void RoundPadType::WritePostScript(PostscriptFile& ps, const Peg& at, int hole) const {
    const FloatVector centre = Inches(at);
    ps.PlotCircle(centre, Width() * 0.5 / kDotsPerInch);
    WritePostscriptHole(ps, centre, hole);
}

void RoundPadType::WritePostScriptIsland(PostscriptFile& ps, const Peg& at, int extra) const {
    const double radius =
        (Width() * 0.5 + static_cast<double>(IslandMargin(*this, extra))) / kDotsPerInch;
    if (radius >= kLeastPlotSize) {
        ps.PlotCircle(Inches(at), radius);
    }
}

void RoundPadType::Draw(CTavrinView& view, const Peg& at, int flags, float alpha) const {
    CanvasOf(view).DrawCircle(at, diameter_, flags, alpha);
}

void RoundPadType::DrawGhost(CTavrinView& view, const Peg& at) const {
    CanvasOf(view).DrawCircleGhost(at, diameter_);
}

void RoundPadType::DrawIsland(CTavrinView& view, const Peg& at, int extra) const {
    StSaveContext saved(view);
    BoardCanvas& canvas = CanvasOf(view);
    canvas.SetForegroundToBackground();
    canvas.DrawCircle(at, Grown(diameter_, IslandMargin(*this, extra)), kIslandStyle, 1.0F);
}

void RoundPadType::DrawPreview(PartPreview& preview, const Peg& at) const {
    CanvasOf(preview).DrawCircle(at, diameter_);
}

// ---- Oval ----

void OvalPadType::WritePostScript(PostscriptFile& ps, const Peg& at, int hole) const {
    WritePostScriptObround(ps, at, hole);
}

void OvalPadType::WritePostScriptIsland(PostscriptFile& ps, const Peg& at, int extra) const {
    WritePostScriptObroundIsland(ps, at, extra);
}

void OvalPadType::Draw(CTavrinView& view, const Peg& at, int flags, float alpha) const {
    DrawObround(view, at, flags, alpha);
}

void OvalPadType::DrawGhost(CTavrinView& view, const Peg& at) const {
    CanvasOf(view).DrawOvalGhost(at, Width(), Height());
}

void OvalPadType::DrawIsland(CTavrinView& view, const Peg& at, int extra) const {
    DrawObroundIsland(view, at, extra);
}

void OvalPadType::DrawPreview(PartPreview& preview, const Peg& at) const {
    CanvasOf(preview).DrawOval(at, Width(), Height());
}

// ---- Rectangle ----

void RectPadType::WritePostScript(PostscriptFile& ps, const Peg& at, int hole) const {
    const FloatVector centre = Inches(at);
    ps.PlotRectangle(centre, Width() / kDotsPerInch, Height() / kDotsPerInch);
    WritePostscriptHole(ps, centre, hole);
}

void RectPadType::WritePostScriptIsland(PostscriptFile& ps, const Peg& at, int extra) const {
    const double width = IslandInches(Width(), *this, extra);
    const double height = IslandInches(Height(), *this, extra);
    if (width >= kLeastPlotSize && height >= kLeastPlotSize) {
        ps.PlotRectangle(Inches(at), width, height);
    }
}

void RectPadType::Draw(CTavrinView& view, const Peg& at, int flags, float alpha) const {
    DrawRectangle(view, at, flags, alpha);
}

void RectPadType::DrawGhost(CTavrinView& view, const Peg& at) const {
    CanvasOf(view).DrawCenterRectangleGhost(at, Width(), Height());
}

void RectPadType::DrawIsland(CTavrinView& view, const Peg& at, int extra) const {
    DrawRectangleIsland(view, at, extra);
}

void RectPadType::DrawPreview(PartPreview& preview, const Peg& at) const {
    CanvasOf(preview).DrawCenterRectangle(at, Width(), Height());
}

// ---- Hexagon: shown and plotted as an obround ----

void HexPadType::WritePostScript(PostscriptFile& ps, const Peg& at, int hole) const {
    WritePostScriptObround(ps, at, hole);
}

void HexPadType::WritePostScriptIsland(PostscriptFile& ps, const Peg& at, int extra) const {
    WritePostScriptObroundIsland(ps, at, extra);
}

void HexPadType::Draw(CTavrinView& view, const Peg& at, int flags, float alpha) const {
    DrawObround(view, at, flags, alpha);
}

void HexPadType::DrawGhost(CTavrinView& view, const Peg& at) const {
    CanvasOf(view).DrawOvalGhost(at, Width(), Height());
}

void HexPadType::DrawIsland(CTavrinView& view, const Peg& at, int extra) const {
    DrawObroundIsland(view, at, extra);
}

void HexPadType::DrawPreview(PartPreview& preview, const Peg& at) const {
    CanvasOf(preview).DrawOval(at, Width(), Height());
}

// ---- Rotated oval ----

void RotatedOvalPadType::WritePostScript(PostscriptFile& ps, const Peg& at, int hole) const {
    WritePostScriptObround(ps, at, hole);
}

void RotatedOvalPadType::WritePostScriptIsland(PostscriptFile& ps, const Peg& at, int extra) const {
    WritePostScriptObroundIsland(ps, at, extra);
}

void RotatedOvalPadType::Draw(CTavrinView& view, const Peg& at, int flags, float alpha) const {
    DrawObround(view, at, flags, alpha);
}

void RotatedOvalPadType::DrawGhost(CTavrinView& view, const Peg& at) const {
    CanvasOf(view).DrawOutlineGhost(at, VertexTable().data());
}

void RotatedOvalPadType::DrawIsland(CTavrinView& view, const Peg& at, int extra) const {
    DrawObroundIsland(view, at, extra);
}

void RotatedOvalPadType::DrawPreview(PartPreview& preview, const Peg& at) const {
    CanvasOf(preview).DrawOutline(at, VertexTable().data());
}

// ---- Rotated rectangle ----

void RotatedRectPadType::WritePostScript(PostscriptFile& ps, const Peg& at, int hole) const {
    if (Width() <= 0 || Height() <= 0) {
        return;
    }
    const FloatVector centre = Inches(at);
    PlotRotatedBar(ps, centre, Width() / kDotsPerInch, Height() / kDotsPerInch, RotationRadians());
    WritePostscriptHole(ps, centre, hole);
}

void RotatedRectPadType::WritePostScriptIsland(PostscriptFile& ps, const Peg& at, int extra) const {
    const double width = IslandInches(Width(), *this, extra);
    const double height = IslandInches(Height(), *this, extra);
    if (width >= kLeastPlotSize && height >= kLeastPlotSize) {
        PlotRotatedBar(ps, Inches(at), width, height, RotationRadians());
    }
}

void RotatedRectPadType::Draw(CTavrinView& view, const Peg& at, int flags, float alpha) const {
    DrawRectangle(view, at, flags, alpha);
}

void RotatedRectPadType::DrawGhost(CTavrinView& view, const Peg& at) const {
    CanvasOf(view).DrawOutlineGhost(at, VertexTable().data());
}

void RotatedRectPadType::DrawIsland(CTavrinView& view, const Peg& at, int extra) const {
    DrawRectangleIsland(view, at, extra);
}

void RotatedRectPadType::DrawPreview(PartPreview& preview, const Peg& at) const {
    CanvasOf(preview).DrawOutline(at, VertexTable().data());
}

// ---- Rotated hexagon: shown and plotted as a rotated obround ----

void RotatedHexPadType::WritePostScript(PostscriptFile& ps, const Peg& at, int hole) const {
    WritePostScriptObround(ps, at, hole);
}

void RotatedHexPadType::WritePostScriptIsland(PostscriptFile& ps, const Peg& at, int extra) const {
    WritePostScriptObroundIsland(ps, at, extra);
}

void RotatedHexPadType::Draw(CTavrinView& view, const Peg& at, int flags, float alpha) const {
    DrawObround(view, at, flags, alpha);
}

void RotatedHexPadType::DrawGhost(CTavrinView& view, const Peg& at) const {
    CanvasOf(view).DrawOutlineGhost(at, VertexTable().data());
}

void RotatedHexPadType::DrawIsland(CTavrinView& view, const Peg& at, int extra) const {
    DrawObroundIsland(view, at, extra);
}

void RotatedHexPadType::DrawPreview(PartPreview& preview, const Peg& at) const {
    CanvasOf(preview).DrawOutline(at, VertexTable().data());
}
