// The choose and draw tools.
#pragma once

#include "tools/ToolTable.h"

#include "geometry/Peg.h"

#include <cstdint>

class Design;
class LayerPeg;
class Pin;
class Signal;

// Chooses nets and joins their pegs. A click on a peg shows its net and makes it the design's
// current net; a drag from it to a peg of the same net not yet joined to it joins the two with a
// trace. With the command key a drag joins pegs of different nets or of none, putting pins on
// nets on the way (a new net "**Signal n**" for two pins of none); with command and shift a click
// takes a bare pin off its net. Every change is an undoable record of the click's action; a
// cancelled drag changes nothing. The rats nest of a net is taken down at the click and built
// again after it (outside the undo log), as is one asked for with the option key.
class ChooseTool : public TableTool {
public:
    explicit ChooseTool(CToolBox& palette) : TableTool(palette, tooltable::kChoose) {}

    void Apply(CTavrinView& view, const SMouseDownEvent& event) override;
    // The drag's target: the nearest peg offered near the point (of the start's net on the
    // current layer; with the command key, any pin pad or free peg) that is not joined to the
    // start already and not full.
    void Move(CTavrinView& view, const Peg& point) override;
    // The ghost of the join: a line from the start to the target of the layer's trace width.
    void Update(CTavrinView& view) override;

    // The pegs of the drag while it runs; null when idle.
    LayerPeg* StartPeg() const { return startPeg_; }
    LayerPeg* TargetPeg() const { return targetPeg_; }

private:
    // Command-click: the forced drag. Command-shift-click: a bare pin off its net.
    void Force(CTavrinView& view, const SMouseDownEvent& event);
    void Remove(CTavrinView& view, const SMouseDownEvent& event);
    // The drag loop from the click; false when the user cancelled it.
    bool Drag(CTavrinView& view, const SMouseDownEvent& event);
    // What the forced drag joins, by the nets of its two pegs.
    void ForceConnect(CTavrinView& view);
    // The two pegs on one net joined.
    void SigSame(CTavrinView& view);
    // Two pegs of no net: two pins' pads on a new net, joined; nothing for anything else.
    void SigNone(CTavrinView& view);
    // The target's copper moved to the start's net, then joined.
    void SigDifferent(CTavrinView& view);
    // A pin's pad without a net joined to a peg of one: the pin goes on that net first.
    void SigYesSigNo(LayerPeg* withNet, LayerPeg* withoutNet, CTavrinView& view);
    // The pin and every pin of its part of the same name go on the net.
    void SetSignal(Pin& pin, Signal& net, CTavrinView& view);
    // The peg's copper group, and those of the pins of its part named as its pin, onto or off
    // the net.
    void InsertWeb(LayerPeg& peg, Signal& net);
    void ExtractWeb(LayerPeg& peg, Signal& net);
    // Shows the net from the peg's copper group (and what reaches it through planes), highlights
    // its pins and makes it the design's current net.
    void ShowNet(Signal& net, LayerPeg& from, CTavrinView& view);
    // The net's name on the message line.
    void ShowNetName(const Signal& net);

    LayerPeg* startPeg_ = nullptr;
    LayerPeg* targetPeg_ = nullptr;
    Signal* signal_ = nullptr;
    Design* design_ = nullptr;
    bool forced_ = false;
};

// Draws lines, rectangles and ovals of traces on the design's current layer, with its width and
// spacing, as one undoable action per click; the pen of the command line. Its settings (the width
// and spacing it draws with and the shape it draws) are its block of the design file. The width
// is always more than 0 and the spacing never negative: the dialog, the block and the dropper
// refuse other values.
class DrawTool : public TableTool {
public:
    // The shapes it draws.
    enum Mode { kLine = 0, kRectangle = 1, kOval = 2, kCenteredOval = 3 };

    explicit DrawTool(CToolBox& palette);

    // The dropper with shift, else the pencil.
    void AdjustMouseSelf(Point portPoint, const EventRecord& event, RgnHandle mouseRegion) override;
    // Shift: takes the width and spacing of the nearest trace. Otherwise drags from the click
    // (snapped to a pad it closely matches, else to the grid) and draws the shape between the two
    // points. A cancelled drag draws nothing.
    void Apply(CTavrinView& view, const SMouseDownEvent& event) override;
    // The drag's end point, then the ghost.
    void Move(CTavrinView& view, const Peg& point) override;
    // The ghost of the shape from the drag's start to its end.
    void Update(CTavrinView& view) override;
    // Opens dialog 2021 with the width, spacing and shape.
    void SetupOptions(LCommander* commander) override;
    // Takes the dialog's width, spacing and shape and closes it. A width of 0 or less or a
    // negative spacing is refused with a stop alert naming the field: the settings stay as they
    // were and the dialog stays open.
    void HandleOptions(SDialogResponse* response) override;
    // Puts the pen at (0, 0).
    void Reset() override;
    // "DrawTool {", "Width" and "Spacing" as lengths, the shape's word, "}".
    void Write(SaveStream& out) override;
    // Entered with "DrawTool" current, returning with the block's "}" current: "{" (else
    // SyntaxError), then "Width" (more than 0) and "Spacing" (not negative) take a length (else
    // ReadError 708, 4) and "Line", "Rectangle", "Oval" and "CenteredOval" choose the shape; other
    // words, and a block after one, are passed over.
    void Read(Token& token, LCommander* commander) override;
    // The width, spacing and shape of another draw tool; nothing from a tool of another kind.
    void CopySettings(const Tools& from, LCommander* commander) override;

    // The pen of the command line: MoveTo puts it at the point without drawing; DrawBy draws one
    // freehand trace from it by the offset (dots) and leaves it at the end. An end beyond the
    // 32-bit range (or a view without a design) is refused: false, nothing drawn, the pen where
    // it was; the command line says why.
    void MoveTo(const Peg& point);
    bool DrawBy(const Peg& offset, CTavrinView& view);
    const Peg& PenPosition() const { return penStart_; }

    // The trace width and spacing it draws with, in dots (10 mil each at first).
    int IntWidth() const { return width_; }
    int IntSpacing() const { return spacing_; }
    Mode Shape() const { return mode_; }
    // Sets the width, spacing and shape as the dialog does; false (nothing changed) for a width of
    // 0 or less or a negative spacing.
    bool SetSettings(int32_t width, int32_t spacing, Mode mode);

    // The straight traces of one quarter arc of radius `radius` (dots): they grow with the square
    // root of the radius, 4 at 10 mil, 9 at 100 mil.
    static int QuarterArcSteps(double radius);

private:
    // The shapes, through undoable records on the current layer. A path starts with one new peg
    // in a new path; each AddPath adds a new peg joined to the last by a trace of the tool's width
    // and spacing; RoundPath bends the last trace into a quarter circle about the centre,
    // counter-clockwise.
    void StartPath(Design& design, int32_t x, int32_t y);
    void AddPath(Design& design, int32_t x, int32_t y);
    void RoundPath(Design& design, int32_t centreX, int32_t centreY);
    void MakeRectangle(CTavrinView& view);
    void MakeOval(CTavrinView& view);
    void MakeCenteredOval(CTavrinView& view);
    // The stadium in the box with half circles of radius r at its ends, counter-clockwise: lying
    // (from the middle of its left end) or standing (from the middle of its bottom end). Its
    // straight sides may have length 0.
    void LyingStadium(Design& design, int64_t left, int64_t bottom, int64_t right, int64_t top,
                      int64_t r);
    void StandingStadium(Design& design, int64_t left, int64_t bottom, int64_t right, int64_t top,
                         int64_t r);

    LayerPeg* pathPeg_ = nullptr;
    Mode mode_ = kLine;
    int width_;
    int spacing_;
    Peg penStart_;
    Peg penEnd_;
};
