// The information tool.
#pragma once

#include "tools/ToolTable.h"

#include "geometry/Peg.h"

#include <cstdint>
#include <string>

class LayerPeg;
class LStaticText;
class PinPeg;
class Trace;

// Shows what lies under a click in the info window (InfoWindow): the position of the peg hit, in
// mils and in millimetres, absolute, from the view's origin mark and from the peg of the previous
// click; the trace under the click; the pad and its part. It never changes the design, so its
// clicks come without the palette's undo bracket (EditsDesign). A shift-click on a peg draws, as
// a check, the isolation-milling contour round the peg's copper. Selecting the tool shows the
// window, deselecting it hides it.
class InfoTool : public TableTool {
public:
    // The text traits of a length shown in mils and of one shown in millimetres.
    static constexpr int16_t kMilTraits = 140;
    static constexpr int16_t kMMTraits = 141;
    // The width of the contour a shift-click draws: 0.2 mm.
    static constexpr double kContourWidth = 20000.0;

    explicit InfoTool(CToolBox& palette) : TableTool(palette, tooltable::kInfo) {}

    void Apply(CTavrinView& view, const SMouseDownEvent& event) override;
    bool EditsDesign() const override { return false; }
    void Select() override;
    void Unselect() override;

    // Each fills its panel of the info window from the object, or empties the panel's read-outs
    // when it is null. The position panels measure from the view's origin mark and LastPoint.
    void ShowPositionMil(const LayerPeg* peg, CTavrinView& view);
    void ShowPositionMM(const LayerPeg* peg, CTavrinView& view);
    // Also shows the layer's trace colour in the swatch; hides the swatch for no trace.
    void ShowTraceInfo(const Trace* trace);
    // The pin pad's shape in force, its sizes, its pin's hole and plating.
    void ShowPadInfo(const PinPeg* pad);
    // The top-level part of the peg's part; empty when the peg belongs to no part.
    void ShowPartInfo(const LayerPeg* peg);

    // The peg of the last click that hit one; (0, 0) until then.
    const Peg& LastPoint() const { return lastPoint_; }

    // The name of a pad shape by its letter and sizes (dots).
    static const char* ShapeName(char letter, int32_t width, int32_t height);
    // A length as the info window shows it: in mils with kMilTraits when it is a whole number of
    // tenths of a mil, otherwise in millimetres with kMMTraits; "60 mil", "1.5 mm".
    struct Length {
        std::string text;
        int16_t traits;
    };
    static Length LengthText(int32_t dots);

private:
    // The seven read-outs of a position panel, in mils or in millimetres.
    void ShowPosition(const LayerPeg* peg, CTavrinView& view, int panel, bool millimetres);
    static void ShowLength(LStaticText* field, int32_t dots);
    // The isolation-milling contour round the peg's copper, drawn over the board.
    static void DrawMillingContour(CTavrinView& view, LayerPeg& peg);

    Peg lastPoint_{0, 0};
};
