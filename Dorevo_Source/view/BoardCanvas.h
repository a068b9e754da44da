// BoardCanvas: the model's face of the surface it draws on (the board view or the part preview)
// and of the few services of the view it asks for.
#pragma once

#include "geometry/Peg.h"

#include "platform/core/PixelTypes.h"

#include <array>
#include <cstdint>
#include <list>
#include <string>

class CTavrinView;
class Design;
class DorevoContext;
class LCommander;
class NameData;
class PartPreview;
class Pin;
class RouterControl;
class Token;

// What a model object sees of the surface it draws itself on: the drawing primitives, the view
// state that decides what is drawn and how, and the few services and questions of the view the
// model asks for. The board view and the part preview are canvases; the model reaches either
// through CanvasOf and never includes the view's own class.
//
// The view state is plain data read through the inline getters below, so that the redraw reads it
// per pad and per trace without a call. The primitives and services are virtual: a call that a
// canvas does not give throws std::logic_error naming the member and the canvas. Positions and
// sizes are board dots, colours 16-bit components. The canvas does not own the design it shows.
class BoardCanvas {
public:
    virtual ~BoardCanvas() = default;

    // ---- View state ----
    Design* ThisDesign() const { return design_; }
    void SetDesign(Design& design) { design_ = &design; }
    // The reference point ("Index" in the file): origin of read-outs and anchor of the grid.
    Peg& Origin() { return origin_; }
    const Peg& Origin() const { return origin_; }
    int32_t GridSizeX() const { return gridX_; }
    int32_t GridSizeY() const { return gridY_; }
    void SetGridSizeX(int32_t grid) { gridX_ = grid; }
    void SetGridSizeY(int32_t grid) { gridY_ = grid; }
    // The board's size in dots; ImageWidth and ImageHeight are the same values.
    int32_t Width() const { return boardWidth_; }
    int32_t Height() const { return boardHeight_; }
    int32_t ImageWidth() const { return boardWidth_; }
    int32_t ImageHeight() const { return boardHeight_; }
    // Whole dots per pixel, at least 1.
    int32_t DotsPerPixel() const { return dotsPerPixel_; }
    bool IsFullWidth() const { return fullWidth_; }
    bool IsOutline() const { return outlines_; }
    bool VectorText() const { return vectorText_; }
    bool ShowHoles() const { return showHoles_; }
    bool ShowNames() const { return showNames_; }
    bool ShowValues() const { return showValues_; }
    bool ShowOrigin() const { return showOrigin_; }
    bool ShowPinNames() const { return showPinNames_; }
    // False when the option is off; otherwise whether the silk layer of that side is visible.
    bool ShowNames(bool front) const;
    bool ShowValues(bool front) const;
    // Whether the design's silk layer of that side (0 front, 1 back) is visible; false without a
    // design.
    bool SilkSideVisible(bool front) const;
    const RGBColor& PadFillColor() const { return padFillColor_; }
    void SetPadFillColor(const RGBColor& color) { padFillColor_ = color; }

    // ---- Drawing: board primitives ----
    // Sets the port up for drawing outside the draw cycle; harmless when repeated.
    virtual void Focus();
    // Draws the canvas now and makes the result visible.
    virtual void DrawImmediate();
    // The colour setters of the board primitives.
    virtual void SetForegroundToBackground();
    virtual void SetSelectionColor();
    virtual void SetStrokeColor(const RGBColor& color);
    virtual void SetFillColor(const RGBColor& color);
    virtual void SetFloodColor(const RGBColor& color);
    // Fills the whole board in the fill colour.
    virtual void DrawFlood();
    // Pads, painted by the pad flag word (see CTavrinView::FinishDrawPad) at the alpha.
    virtual void DrawCircle(const Peg& centre, int diameter, int flags, float alpha);
    virtual void DrawOval(const Peg& centre, int width, int height, double angle, int flags,
                          float alpha);
    virtual void DrawCenterRectangle(const Peg& centre, int width, int height, double angle,
                                     int flags, float alpha);
    // Copper lines, batched until FinishLine; the fatter form is the selected one.
    virtual void DrawFatLine(const Peg& a, const Peg& b, int width);
    virtual void DrawFatterLine(const Peg& a, const Peg& b, int width);
    virtual void FinishLine();
    // The copper edge of a trace.
    virtual void DrawFatOutline(const Peg& a, const Peg& b, int width);
    // The segment as DrawFatLine paints it, only where the 8 x 8 pattern has a bit set.
    virtual void DrawPatternedFatLine(const Peg& a, const Peg& b, int width,
                                      const std::array<uint8_t, 8>& patternRows);
    virtual void DrawHole(const Peg& centre, int diameter, bool plated);
    // Fills a closed outline in the fill colour.
    virtual void DrawPartialFlood(const std::list<Peg>& outline);
    virtual void DrawText(const NameData& label, const std::string& text, bool front);
    virtual void DrawPinText(const Pin& pin);
    // The selection mark of a peg and the mark of a part origin.
    virtual void DrawPegSelect(const Peg& centre);
    virtual void DrawOrigin(const Peg& centre);
    // Whether planes may be drawn inverted, and whether the canvas is a printed page.
    virtual bool AllowsPlaneInversion() const;
    virtual bool Printing() const;
    // Whether drawing may leave out what lies wholly within the box (left, bottom, right, top),
    // and the box beyond which it does (false, the box untouched, while nothing is left out).
    virtual bool LeavesOut(int64_t left, int64_t bottom, int64_t right, int64_t top) const;
    virtual bool LeavingOutBeyond(int64_t& left, int64_t& bottom, int64_t& right,
                                  int64_t& top) const;

    // ---- Drawing: pixel primitives and XOR ghosts ----
    // A thin line between two board points.
    virtual void DrawLine(const Peg& a, const Peg& b);
    // The octagon of centre + corners[0..7], by the pad flag word.
    virtual void DrawOutline(const Peg& centre, const Peg* corners, int flags);
    virtual void DrawCircleGhost(const Peg& centre, int diameter);
    virtual void DrawOvalGhost(const Peg& centre, int width, int height);
    virtual void DrawCenterRectangleGhost(const Peg& centre, int width, int height);
    virtual void DrawOutlineGhost(const Peg& centre, const Peg* corners);

    // ---- Drawing: the part preview's primitives ----
    // Readies the pen for the drawing that follows.
    virtual void FocusDraw();
    // The colour of the lines drawn from now on.
    virtual void SetForeColor(const RGBColor& color);
    // Frames a circle, a stadium (a rounded rectangle whose corner diameter is its smaller side),
    // a box and the eight-corner polygon round the centre.
    virtual void DrawCircle(const Peg& centre, int diameter);
    virtual void DrawOval(const Peg& centre, int width, int height);
    virtual void DrawCenterRectangle(const Peg& centre, int width, int height);
    virtual void DrawOutline(const Peg& centre, const Peg* corners);

    // ---- Services of the view ----
    // Marks the whole canvas for redrawing; UpdatePort redraws what is marked at once.
    virtual void Refresh();
    virtual void UpdatePort();
    // Whether the board point's pixel is in the frame; scrolling it to the frame's middle.
    virtual bool IsInView(const Peg& point) const;
    virtual void CenterOn(const Peg& point);
    // After the current layer changed: the layer indicator, a refresh and the menus.
    virtual void UpdateLayer();
    // After the design was turned over: keeps the same board spot in view.
    virtual void FlipOver();
    // Refills the deferred-parts list when it is shown.
    virtual void RefreshDeferredParts();
    // Moves the reference point and shows it there.
    virtual void SetNewReference(const Peg& point);
    // The commander an undoable action of the design posts from up the chain to the undoer.
    virtual LCommander& Commander();

    // ---- Questions to the user ----
    // The part-name dialog of the layout; true on OK with a name that is not blank.
    virtual bool GetPartName(std::string& name, int& height, int& justification, int16_t layoutID,
                             const std::string& extraCaption);
    // The part-type name dialog; true on OK.
    virtual bool GetPartTypeName(std::string& name);
    // Whether the user accepts replacing the part's type.
    virtual bool GetReplacementOK(const std::string& name, const std::string& value,
                                  const std::string& oldType, const std::string& newType);
    // The router dialog of the interference check: opened once and kept, closed, asked a question
    // (a length-prefixed prompt; the answer is the message of the button), shown a message.
    virtual RouterControl* RouterDialogOn();
    virtual void RouterDialogOff();
    virtual long RouterDialogResponse(const unsigned char* prompt);
    virtual void RouterDialogMessage(const unsigned char* text);

    // ---- The view's and the palette's blocks of the design file ----
    // The "View" block, entered with "View" current and returning with its "}" current.
    virtual void Read(Token& token);
    // The "Tools" section, entered with "Tools" current and returning with its "}" current: read
    // by the view's palette, or passed over whole by a view without one.
    virtual void ReadPaletteSection(Token& token);
    // Skips the "View" block, entered with "View" current: the "{" and the block; returns with the
    // token after it current. SyntaxError without "{", ReadError when the text ends inside.
    static void Ignore(Token& token);

protected:
    BoardCanvas() = default;

    // The canvas's class name, for the errors of the calls it does not give.
    virtual const char* CanvasName() const = 0;
    // Refuses a call the canvas does not give: throws std::logic_error naming the member and the
    // canvas.
    [[noreturn]] void NotGiven(const char* member) const;

    // The view state. The board view sets it (its Initialize gives the defaults) and the print
    // view adjusts the mapping.
    Design* design_ = nullptr;
    Peg origin_;
    int32_t gridX_ = 0;
    int32_t gridY_ = 0;
    int32_t boardWidth_ = 0;
    int32_t boardHeight_ = 0;
    int32_t dotsPerPixel_ = 1;
    bool fullWidth_ = false;
    bool outlines_ = false;
    bool vectorText_ = false;
    bool showHoles_ = false;
    bool showNames_ = true;
    bool showValues_ = true;
    bool showOrigin_ = false;
    bool showPinNames_ = false;
    RGBColor padFillColor_{};
};

// Saves the board view's Dorevo graphics state and its pending line width for the lifetime of the
// guard, and restores both when it goes. With no context open only the width is kept. Declared
// with the canvas because the model's drawing keeps the view's state round what it draws (the
// clearance of a pad, a flood); defined with the view.
class StSaveContext {
public:
    explicit StSaveContext(CTavrinView& view);
    ~StSaveContext();
    StSaveContext(const StSaveContext&) = delete;
    StSaveContext& operator=(const StSaveContext&) = delete;

private:
    CTavrinView& view_;
    DorevoContext* context_;
    int32_t savedWidth_;
};

// The canvas of the board view and of the part preview: what a model function handed either draws
// through.
BoardCanvas& CanvasOf(CTavrinView& view);
const BoardCanvas& CanvasOf(const CTavrinView& view);
BoardCanvas& CanvasOf(PartPreview& preview);
