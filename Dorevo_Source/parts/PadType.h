// PadType: the shared, immutable pad shapes (round, oval, rectangle, hexagon and their rotated
// forms) with their octagon outlines.
#pragma once

#include "geometry/FloatVector.h"
#include "geometry/Peg.h"

#include <array>
#include <cstdint>
#include <list>

class CTavrinView;
class GerberFile;
class LayerReference;
class PartPreview;
class PostscriptFile;
class SaveStream;
class TOpRoute;

// The copper outline of one pin on one layer: a shape letter ('C' circle, 'O' oval, 'R' rectangle,
// 'H' hexagon; rotated kinds keep their base letter), a width and height in dots (a circle's
// height is its width), a clearance (spacing, dots, 0 = none) and a rotation in degrees
// counter-clockwise (0 for the circle and the unrotated kinds).
//
// Shapes are interned: BuildPad makes each distinct shape once and lists it in padTypeList, so
// pointer equality means equal shapes. Nobody but DumpPads deletes a shape; a shape never changes
// after construction.
//
// Every shape carries an octagon outline, whatever its nominal form: eight corners relative to the
// pad centre (x right, y up), counter-clockwise, with three tables derived from them. Clearance,
// wrapping, thermal spokes and surrounds work on this octagon.
//
// The tables: normal[i] is the unit outward normal of edge i, which runs from corner i to corner
// (i + 1) mod 8; surface[i] = normal[i] . vertex[i], the distance of that edge's line from the
// centre; delta[i] is the offset direction of corner i, so that vertex[i] + d x delta[i] lies at
// distance d outside both edges that meet there (at a convex corner). The max trace radius is the
// least spacing + surface[i].
//
// Degenerate outlines (tiny shapes, zero-sized ones and shapes one dot wide, whose corners
// coincide or whose edges turn back on themselves) keep every table finite:
// - an edge whose two corners coincide has no direction of its own; its normal is the bare peg's
//   face normal of the same index (LayerPeg::defaultNormalTable) turned by the shape's rotation,
//   so a shape whose corners all lie at the centre has the bare peg's octagon (turned with the
//   shape), with surfaces 0;
// - where two edges meet head-on (opposite normals), no point lies outside both and the offset
//   formula divides by zero; the corner's delta is then the direction of the edge that arrives
//   there, so the offset point lies straight beyond the tip.
class PadType {
public:
    // The interned shapes in order of creation. Read-only: shapes enter through BuildPad and
    // RotatedBy and leave together through DumpPads.
    static const std::list<const PadType*>& padTypeList;

    // The shape with these values, made and listed when it is new. A width or height of 0 or less
    // makes both 0. A circle's height becomes its width and its rotation 0. Letters 'O', 'R' and
    // 'H' make a rotated kind when the rotation is not 0. Any other letter gives null and makes
    // nothing. A rotation that is not finite is a programming error (std::logic_error): the readers
    // refuse one.
    static const PadType* BuildPad(char letter, int width, int height, int spacing,
                                   double rotationDegrees);
    // Deletes every listed shape and empties the list, and forgets the pads' interned triples of
    // shapes (PinPeg::ForgetShapes): no pad may be alive. The program's exit path calls it, and so
    // do the tests after each test.
    static void DumpPads();

    PadType(const PadType&) = delete;
    PadType& operator=(const PadType&) = delete;

    // The interned shape turned counter-clockwise by the angle. Turns of 0 and 180 degrees give the
    // shape itself; a sum of 0 or 180 gives the unrotated shape, of 90 or -90 the unrotated shape
    // with width and height swapped; otherwise a listed shape with the sum brought into
    // (-180, 180], or else the shape with the plain sum. Throws std::logic_error for an angle that
    // is not finite.
    virtual const PadType* RotatedBy(double angleDegrees) const;
    // The interned shape mirrored left to right about its centre, as a part's pads are when the
    // part goes to the other side: a turned kind turns the other way (its rotation negated), every
    // other shape is its own mirror image. Mirrored twice gives the shape itself.
    const PadType* Mirrored() const;

    // Drawing and plotting (board view, part preview, EPS), with their sizes per kind.
    virtual void WritePostScript(PostscriptFile& ps, const Peg& at, int hole) const = 0;
    virtual void WritePostScriptIsland(PostscriptFile& ps, const Peg& at, int extra) const = 0;
    virtual void Draw(CTavrinView& view, const Peg& at, int flags, float alpha) const = 0;
    virtual void DrawGhost(CTavrinView& view, const Peg& at) const = 0;
    virtual void DrawIsland(CTavrinView& view, const Peg& at, int extra) const = 0;
    virtual void DrawPreview(PartPreview& preview, const Peg& at) const = 0;
    // Writes the shape text: the shape word and sizes (lengths as Dimension), "Spacing" when the
    // spacing is not 0, and for the rotated kinds always "Rotation" and the angle.
    virtual void Write(SaveStream& out) const = 0;

    // Surrounds and thermal spokes, on the octagon: an edge mask holds bit i for edge i. Surrounds
    // draw the edges whose bit is set, `spacing` wide; spokes go out from the midpoints of the
    // edges whose bit is clear along their normals, length + spacing far, `width` wide. Lengths
    // are dots (inches in the EPS file). A surround key of 256 (tied, no edge) plots no surround;
    // Gerber writes no surround without spacing and no spokes without width. On the view the pad
    // itself follows the spokes always, and the surround only for the flags 0x2, 0x4 and 0x8.
    void DrawSurround(CTavrinView& view, const Peg& at, int key, int flags) const;
    void DrawFloodThermal(CTavrinView& view, const Peg& at, int mask, int width, int length,
                          int flags) const;
    void WriteGerberSurround(GerberFile& gerber, const Peg& at, int key) const;
    void WriteGerberFloodThermal(GerberFile& gerber, const Peg& at, int width, int length,
                                 int mask) const;
    void WritePostScriptSurround(PostscriptFile& ps, const Peg& at, int key) const;
    void WritePostScriptFloodThermal(PostscriptFile& ps, const Peg& at, int width, int length,
                                     int mask) const;
    // One stroke along the long axis of a rotated oval, with the tool the caller selected.
    void WriteGerberRotatedOval(GerberFile& gerber, const Peg& at) const;
    // The router's check of the thermal spokes against the layer's traces: each spoke is built on
    // the stack, never planted, and handed to TOpRoute::CheckPhantomPeg, whose exceptions pass on.
    void CheckThermal(TOpRoute& route, LayerReference& layer, const Peg& at, int mask, int width,
                      int length) const;

    int Width() const { return width_; }
    int Height() const { return height_; }
    int Spacing() const { return spacing_; }
    char GetTypeDesignator() const { return letter_; }
    double Rotation() const { return rotation_; }
    // The rotation in radians; an angle too large to convert keeps its place within the turn.
    double RotationRadians() const;
    // Dots: how far attached traces reach beyond the pad (least spacing + surface[i]).
    double GetMaxTraceRadius() const { return maxTraceRadius_; }

    // The outline and its tables, eight entries each (see the class comment).
    const std::array<Peg, 8>& VertexTable() const { return vertex_; }
    const std::array<FloatVector, 8>& DeltaTable() const { return delta_; }
    const std::array<FloatVector, 8>& NormalTable() const { return normal_; }
    const std::array<double, 8>& SurfaceTable() const { return surface_; }

    // Equal letter, width, height, spacing and rotation (exact).
    bool operator==(const PadType& other) const;
    // By letter (as a signed char), then width, height, spacing, then rotation.
    bool operator<(const PadType& other) const;

protected:
    PadType(char letter, int32_t width, int32_t height, int32_t spacing, double rotationDegrees);
    // Only DumpPads deletes shapes.
    virtual ~PadType() = default;

    // Takes the octagon's corners and derives the tables and the max trace radius from them.
    void SetOutline(const std::array<Peg, 8>& corners);
    // The shape text shared by the kinds: the word, the width (and height), the spacing when not
    // 0, and the rotation when asked.
    void WriteShape(SaveStream& out, const char* word, bool withHeight, bool withRotation) const;
    // The EPS drill hole inside a pad, a white disc at `atInches`.
    static void WritePostscriptHole(PostscriptFile& ps, const FloatVector& atInches, int hole);

    // Bodies that several kinds share, with the shape's own width, height and rotation (0 for the
    // unrotated kinds). An obround stands for ovals and hexagons alike.
    void DrawObround(CTavrinView& view, const Peg& at, int flags, float alpha) const;
    void DrawObroundIsland(CTavrinView& view, const Peg& at, int extra) const;
    void DrawRectangle(CTavrinView& view, const Peg& at, int flags, float alpha) const;
    void DrawRectangleIsland(CTavrinView& view, const Peg& at, int extra) const;
    void WritePostScriptObround(PostscriptFile& ps, const Peg& at, int hole) const;
    void WritePostScriptObroundIsland(PostscriptFile& ps, const Peg& at, int extra) const;

private:
    // Lists a shape just made and enters it in the lookup index; deletes it when that fails.
    static const PadType* Intern(PadType* made);

    char letter_;
    int32_t width_;
    int32_t height_;
    int32_t spacing_;
    double rotation_;
    double maxTraceRadius_ = 1000000.0;
    std::array<Peg, 8> vertex_{};
    std::array<FloatVector, 8> delta_{};
    std::array<FloatVector, 8> normal_{};
    std::array<double, 8> surface_{};
};

// Writes the shape text (the shape's Write) and returns the stream.
SaveStream& operator<<(SaveStream& out, const PadType& shape);

// The kinds. Each is made only by PadType's factory members.

// A circle: the regular octagon round it. Turning it gives itself.
class RoundPadType : public PadType {
public:
    const PadType* RotatedBy(double angleDegrees) const override;
    void WritePostScript(PostscriptFile& ps, const Peg& at, int hole) const override;
    void WritePostScriptIsland(PostscriptFile& ps, const Peg& at, int extra) const override;
    void Draw(CTavrinView& view, const Peg& at, int flags, float alpha) const override;
    void DrawGhost(CTavrinView& view, const Peg& at) const override;
    void DrawIsland(CTavrinView& view, const Peg& at, int extra) const override;
    void DrawPreview(PartPreview& preview, const Peg& at) const override;
    void Write(SaveStream& out) const override;

    int Diameter() const { return diameter_; }

private:
    friend class PadType;
    RoundPadType(int32_t diameter, int32_t spacing);

    int32_t diameter_;
};

// An obround: the bounding box with its corners cut so that the short ends follow the octagon of
// a circle of the short side.
class OvalPadType : public PadType {
public:
    void WritePostScript(PostscriptFile& ps, const Peg& at, int hole) const override;
    void WritePostScriptIsland(PostscriptFile& ps, const Peg& at, int extra) const override;
    void Draw(CTavrinView& view, const Peg& at, int flags, float alpha) const override;
    void DrawGhost(CTavrinView& view, const Peg& at) const override;
    void DrawIsland(CTavrinView& view, const Peg& at, int extra) const override;
    void DrawPreview(PartPreview& preview, const Peg& at) const override;
    void Write(SaveStream& out) const override;

private:
    friend class PadType;
    OvalPadType(int32_t width, int32_t height, int32_t spacing);
};

// A rectangle with every corner cut by one dot.
class RectPadType : public PadType {
public:
    void WritePostScript(PostscriptFile& ps, const Peg& at, int hole) const override;
    void WritePostScriptIsland(PostscriptFile& ps, const Peg& at, int extra) const override;
    void Draw(CTavrinView& view, const Peg& at, int flags, float alpha) const override;
    void DrawGhost(CTavrinView& view, const Peg& at) const override;
    void DrawIsland(CTavrinView& view, const Peg& at, int extra) const override;
    void DrawPreview(PartPreview& preview, const Peg& at) const override;
    void Write(SaveStream& out) const override;

private:
    friend class PadType;
    RectPadType(int32_t width, int32_t height, int32_t spacing);
};

// A hexagon whose points reach 3.5 mil beyond the box along its long axis (shown and plotted as an
// obround).
class HexPadType : public PadType {
public:
    void WritePostScript(PostscriptFile& ps, const Peg& at, int hole) const override;
    void WritePostScriptIsland(PostscriptFile& ps, const Peg& at, int extra) const override;
    void Draw(CTavrinView& view, const Peg& at, int flags, float alpha) const override;
    void DrawGhost(CTavrinView& view, const Peg& at) const override;
    void DrawIsland(CTavrinView& view, const Peg& at, int extra) const override;
    void DrawPreview(PartPreview& preview, const Peg& at) const override;
    void Write(SaveStream& out) const override;

private:
    friend class PadType;
    HexPadType(int32_t width, int32_t height, int32_t spacing);
};

// The oval's octagon turned by the rotation, corners rounded to dots.
class RotatedOvalPadType : public PadType {
public:
    void WritePostScript(PostscriptFile& ps, const Peg& at, int hole) const override;
    void WritePostScriptIsland(PostscriptFile& ps, const Peg& at, int extra) const override;
    void Draw(CTavrinView& view, const Peg& at, int flags, float alpha) const override;
    void DrawGhost(CTavrinView& view, const Peg& at) const override;
    void DrawIsland(CTavrinView& view, const Peg& at, int extra) const override;
    void DrawPreview(PartPreview& preview, const Peg& at) const override;
    void Write(SaveStream& out) const override;

private:
    friend class PadType;
    RotatedOvalPadType(int32_t width, int32_t height, int32_t spacing, double rotationDegrees);
};

// The rectangle's corners and edge midpoints (no one-dot cut) turned by the rotation.
class RotatedRectPadType : public PadType {
public:
    void WritePostScript(PostscriptFile& ps, const Peg& at, int hole) const override;
    void WritePostScriptIsland(PostscriptFile& ps, const Peg& at, int extra) const override;
    void Draw(CTavrinView& view, const Peg& at, int flags, float alpha) const override;
    void DrawGhost(CTavrinView& view, const Peg& at) const override;
    void DrawIsland(CTavrinView& view, const Peg& at, int extra) const override;
    void DrawPreview(PartPreview& preview, const Peg& at) const override;
    void Write(SaveStream& out) const override;

private:
    friend class PadType;
    RotatedRectPadType(int32_t width, int32_t height, int32_t spacing, double rotationDegrees);
};

// The hexagon's octagon turned by the rotation.
class RotatedHexPadType : public PadType {
public:
    void WritePostScript(PostscriptFile& ps, const Peg& at, int hole) const override;
    void WritePostScriptIsland(PostscriptFile& ps, const Peg& at, int extra) const override;
    void Draw(CTavrinView& view, const Peg& at, int flags, float alpha) const override;
    void DrawGhost(CTavrinView& view, const Peg& at) const override;
    void DrawIsland(CTavrinView& view, const Peg& at, int extra) const override;
    void DrawPreview(PartPreview& preview, const Peg& at) const override;
    void Write(SaveStream& out) const override;

private:
    friend class PadType;
    RotatedHexPadType(int32_t width, int32_t height, int32_t spacing, double rotationDegrees);
};
