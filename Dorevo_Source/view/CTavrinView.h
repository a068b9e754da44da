// The board view: the pane that shows one design, maps between its pixels and board dots, and
// through whose drawing primitives every model object draws itself.
#pragma once

#include "geometry/Peg.h"
#include "platform/draw/BandBalance.h"
#include "platform/draw/DorevoTypes.h"
#include "platform/framework/FrameworkTypes.h"
#include "platform/framework/LCommander.h"
#include "platform/framework/LDragAndDrop.h"
#include "platform/framework/LView.h"
#include "view/BoardCanvas.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class BigRect;
class CToolBox;
class DeferredListTable;
class Design;
class DorevoContext;
class GhostImage;
class LMenu;
class LWindow;
class NameData;
class OverlayLayer;
class PartEditWindow;
class Part;
class PdfDocument;
class Signal;
struct SDialogResponse;
class Pin;
class PixelBackingStore;
class PixelPort;
class RouterControl;
class SaveStream;
class Token;
class Tools;
struct InitialPartTypeInfo;
class Trace;

// The board view of a design window (pane class 'VTav'). It shows one Design, which it does not
// own, and hands every click to the tool palette (not owned either). Board lengths are int32 dots
// with Y up; pixels are the framework's port coordinates with Y down.
//
// Drawing has two techniques. The model draws through the virtual Dorevo primitives while a Dorevo
// context is open (between EnterDorevo and ExitDorevo): one user unit is one dot on screen, Y up,
// and every primitive first culls what it would draw against the visible area. Without an open
// context the Dorevo primitives draw nothing. The pixel primitives (lines, outlines, rectangles)
// and the XOR ghosts draw on the view's pixel port in whole pixels at any time; a ghost drawn twice
// leaves the pixels as they were.
//
// The view owns its Dorevo context while it is open, its underlay document, its position read-out
// dialog and deferred-parts window, and the drag overlay. Invariants: whole dots per pixel >= 1;
// a batched line path is pending only while a context is open.
class CTavrinView : public BoardCanvas, public LView, public LCommander, public LDragAndDrop {
public:
    static constexpr ClassIDT class_ID = FourCC("VTav");

    // Makes the Dorevo context the view draws through, on the port it draws on (null when the view
    // has no port). A null result leaves the view without a context. The default makes a Cairo
    // context on the port.
    using DorevoFactory = std::function<std::unique_ptr<DorevoContext>(PixelPort* port)>;

    // Registers the board view ('VTav') and the part editor's view ('VPsm') with the registrar,
    // so that window layouts can name them.
    static void RegisterClasses();

    // Built from a window layout.
    explicit CTavrinView(LStream* stream);
    // The print view's base: under the default commander, scrolling 1 pixel across, 20 down.
    CTavrinView();
    ~CTavrinView() override;

    // Sets every field to its default and shows the bottom-left corner of the image; the focus
    // point becomes the board point under the frame's centre. Also run by the document's Revert.
    void Initialize();
    // The view as made: Initialize, and the origin mark and the custom grids a design brought
    // forgotten too, so that a window kept to show one design after another shows each as a
    // window opened for it would. The palette is set again by the caller (SetToolBox).
    void Reset();

    // ---- Pixels and dots ----
    // Integer arithmetic truncating toward zero, as in the rest of the view; results beyond the
    // 32-bit range are held at its nearest end.
    int32_t InvPixelX(int32_t h) const;
    int32_t InvPixelY(int32_t v) const;
    void InvPixel(Point pt, Peg& out) const;
    int32_t PixelX(int32_t x) const;
    int32_t PixelY(int32_t y) const;
    // 5 pixels in dots: the radius of origin marks, also a hit radius.
    int32_t OriginRadius() const;

    // ---- State ----
    // The design shown, the reference point, the grid, the board's size, the whole dots per pixel,
    // the display flags and the pad fill colour are the canvas's (BoardCanvas).
    CToolBox* MyToolBox() const { return toolBox_; }
    void SetToolBox(CToolBox* toolBox) { toolBox_ = toolBox; }
    CTavrinView* BaseView() const { return baseView_; }
    // A part editor's view: the design view it was opened from.
    void SetBaseView(CTavrinView* view) { baseView_ = view; }
    double ExactDotsPerPixel() const { return exactDotsPerPixel_; }
    double PrintScale() const { return printScale_; }
    bool IsSolidPads() const { return solidPads_; }
    const RGBColor& HoleColor() const { return holeColor_; }
    const RGBColor& PlatedHoleColor() const { return platedHoleColor_; }
    const RGBColor& BackgroundColor() const { return backgroundColor_; }
    const RGBColor& ImperialGridColor() const { return imperialGridColor_; }
    const RGBColor& MetricGridColor() const { return metricGridColor_; }
    // Black or white per channel against the background: outlines of pads and of the board.
    const RGBColor& ContrastColor() const { return contrastColor_; }
    void MakePartEditView() { partEditView_ = true; }
    bool IsPartEditView() const { return partEditView_; }
    // The centre of key zooms; the board point of the last click.
    const Peg& FocusPoint() const { return focus_; }
    void CenterFocus(const Peg& point) { focus_ = point; }

    // Copies the zoom, origin mark, grid, colours and display flags of another view (a part
    // editor's view opened from a design view).
    void Duplicate(const CTavrinView& other);

    // The board view of the front design window; null when no design window is in front.
    static CTavrinView* GetCurrentTavrinView();

    // ---- Drawing set-up ----
    // Where the pixel primitives and EnterDorevo draw: this port when one is set (a printed page, a
    // picture, an off-screen image), else the port of the view's window, focused on the view.
    void SetPort(PixelPort* port) { explicitPort_ = port; }
    PixelPort* Port();
    // Replaces how contexts are made (tests record the calls); null restores the Cairo context.
    void SetDorevoFactory(DorevoFactory factory);
    // The open Dorevo context, or null.
    DorevoContext* GetDorevoContext() const { return dorevo_.get(); }

    // Sets the port's background to white and focuses the view for drawing outside the draw
    // cycle; harmless when repeated.
    void Focus() override;
    // Opens a Dorevo context on the view's port: user units are `scale` dots (1.0 on screen), Y
    // up, round caps and joins, Helvetica at size 1; sets the visible area. A context already open
    // is ended first.
    void EnterDorevo(double scale);
    // Strokes any pending batched line and ends the context.
    void ExitDorevo();
    // Draws the view now and makes the result visible.
    void DrawImmediate() override;

    // ---- Colours ----
    // Stores the background, makes it the pane's background colour and derives the contrast
    // colour: each channel 0 where the background's is 0x8000 or more, else 0xFFFF.
    void SetBackgroundColor(const RGBColor& color);
    // Every setter first strokes the pending batched line, so that it keeps the colour it was
    // drawn in. Components are channel / 65535.
    void SetForegroundToBackground() override;
    // Stroke in mid grey (0.5).
    void SetSelectionColor() override;
    void SetStrokeColor(const RGBColor& color) override;
    void SetFillColor(const RGBColor& color) override;
    // The fill colour at alpha 0.5.
    void SetFloodColor(const RGBColor& color) override;
    // A paler form of the colour ((c + 0.5) / 2 per component) for drag feedback.
    void SetGhostStrokeColor(const RGBColor& color, float alpha);
    void SetGhostFillColor(const RGBColor& color);

    // ---- Dorevo primitives (board dots) ----
    // The part preview's forms of these names are the canvas's; the board view refuses them.
    using BoardCanvas::DrawCenterRectangle;
    using BoardCanvas::DrawCircle;
    using BoardCanvas::DrawOutline;
    using BoardCanvas::DrawOval;
    // Fills the board rectangle (0, 0)-(width, height) in the fill colour.
    void DrawFlood() override;
    // Paints the shape just built (DrawCircle, DrawOval, DrawCenterRectangle) by the pad flag word:
    // 0 plain, 0x4 / 0x8 net connected / unconnected, 0x2 selected, 0x20 void on a plane, 0x40
    // erase, tested in the order 0x4, 0x8, 0x2, 0x20, 0x40; any other word draws nothing, and so
    // does a half size below 1 (a shape without area).
    virtual void FinishDrawPad(int flags, int halfSize, float alpha);
    void DrawCircle(const Peg& centre, int diameter, int flags, float alpha) override;
    // A stadium of width x height turned by `angle` degrees counter-clockwise.
    void DrawOval(const Peg& centre, int width, int height, double angle, int flags,
                  float alpha) override;
    void DrawCenterRectangle(const Peg& centre, int width, int height, double angle, int flags,
                             float alpha) override;
    // Batched copper: connected runs of one width are stroked as one path (FinishLine strokes
    // it). Zero width, or full width off, draws one pixel wide; outlines draw the copper edge.
    void DrawFatLine(const Peg& a, const Peg& b, int width) override;
    // DrawFatLine four pixels wider (selected paths).
    void DrawFatterLine(const Peg& a, const Peg& b, int width) override;
    void FinishLine() override;
    // The copper edge of a trace with round ends; a zero-length trace gives a circle of its width.
    // With full width off, a pixel line.
    void DrawFatOutline(const Peg& a, const Peg& b, int width) override;
    // A disc of the diameter in the plated or unplated hole colour; nothing below 1 dot.
    void DrawHole(const Peg& centre, int diameter, bool plated) override;
    // Fills the closed outline in the fill colour; only with full width on.
    void DrawPartialFlood(const std::list<Peg>& outline) override;
    // One part label: needs NameData, built with the parts.
    void DrawText(const NameData& label, const std::string& text, bool front) override;
    // A pin's name at the pin: needs Pin's hole size and name offset, built with the pins.
    void DrawPinText(const Pin& pin) override;
    // Planes are drawn inverted only in views that allow it.
    bool AllowsPlaneInversion() const override { return true; }
    bool Printing() const override { return false; }

    // The stadium inscribed in the box of corners p and q (or with half extents |corner - centre|)
    // stroked `width` dots wide: the draw tool's feedback.
    void DrawFatOval(const Peg& p, const Peg& q, int width);
    void DrawFatCenteredOval(const Peg& centre, const Peg& corner, int width);
    // The selection mark of a peg: a 6-pixel square in the fill colour.
    void DrawPegSelect(const Peg& centre) override;
    // A part origin: a circle of 5 pixels' radius with a cross, in the origin mark colour.
    void DrawOrigin(const Peg& centre) override;
    // DrawFlood when full width is on (true); false otherwise.
    bool DrawPlane();
    // The segment as DrawFatLine paints it, but only where the 8 x 8 pattern (rows from the top,
    // high bit leftmost, anchored at the port's top-left pixel) has a bit set, in the stroke
    // colour; other pixels stay as they are. The selection overdraw of traces.
    void DrawPatternedFatLine(const Peg& a, const Peg& b, int width,
                              const std::array<uint8_t, 8>& patternRows) override;
    // The Helvetica form of a label: the text with its baseline's left end at `position`,
    // `size` dots high, turned by `rotationDegrees`, mirrored for the back side, in the fill
    // colour. Nothing for a size of zero or less or an empty text.
    void DrawLabelText(const Peg& position, int32_t size, double rotationDegrees,
                       std::string_view text, bool front);
    // A pin name 12 pixels high at the pin, pushed out past its hole (`nameOffset` is the pin's
    // own offset; each coordinate below half the hole size is raised to it), white on a dark
    // background and black on a light one.
    void DrawPinName(const Peg& pinPosition, int32_t holeSize, const Peg& nameOffset,
                     std::string_view name);
    // The vector-text form of a label and its XOR ghost: need NameData and text parts.
    void DrawVectorText(const NameData& label, const std::string& text, bool front);
    void DrawGhostText(const NameData& label, const std::string& text, bool front);

    // ---- Pixel primitives (board dots mapped to port pixels) ----
    // A line in the port's current pen.
    void DrawLine(const Peg& a, const Peg& b) override;
    // The octagon of centre + corners[0..7], painted or framed by the pad flag word.
    void DrawOutline(const Peg& centre, const Peg* corners, int flags) override;
    // The rectangle with bottom-left corner (x, y); flags as DrawOutline, except that 0 frames it
    // in the contrast colour (the board outline) and 0x20 draws nothing.
    void DrawRectangle(int32_t x, int32_t y, int32_t width, int32_t height, int flags);
    // Frames the box spanned by two corners in the current pen.
    void DrawRectangle(const Peg& p, const Peg& q);
    // Frames the stadium in the box of two corners (a round rectangle whose corner diameter is the
    // smaller side; a line when a side is 0), or with half extents |corner - centre|.
    void DrawOval(const Peg& p, const Peg& q);
    void DrawCenteredOval(const Peg& centre, const Peg& corner);

    // ---- XOR ghosts: grey pattern, 2 x 2 pen; drawing one twice erases it ----
    void DrawCircleGhost(const Peg& centre, int diameter) override;
    void DrawOvalGhost(const Peg& centre, int width, int height) override;
    void DrawCenterRectangleGhost(const Peg& centre, int width, int height) override;
    void DrawOutlineGhost(const Peg& centre, const Peg* corners) override;
    void DrawRectangleGhost(int32_t x, int32_t y, int32_t width, int32_t height);
    void DrawGhostLine(const Peg& a, const Peg& b);
    void DrawFatOutlineGhost(const Peg& a, const Peg& b, int width);
    void DrawFatLineGhost(const Peg& a, const Peg& b, int width);
    // A 5 x 5-pixel square round the point's pixel, inverted, shown at once (it is drawn between
    // redraws).
    void DrawPegHandle(const Peg& point);
    // The 1-pixel frame of a pixel rectangle in the grey pattern; nothing when it is empty.
    void DrawSelectionRect(Rect& rect);

    // ---- The option-key crosshair ----
    // Redraws the crosshair when it is shown (after a redraw).
    void UpdateCrosshair();
    // One step of a drag: shows, moves or hides the crosshair with the option key and the mouse.
    void AdjustCrosshair();
    bool CrosshairShown() const { return crosshairShown_; }

    // The position read-out (dialog 2006) while the mouse button is down: p, p from the origin
    // mark, p - q, and the distance from p to q, in mils.
    void ShowPositions(const Peg& p, const Peg& q);

    // ---- Painting, zoom and scrolling ----
    // One full redraw: background, underlay, grid, board outline, the design, the reference mark,
    // then the palette's tool feedback and the crosshair.
    void DrawSelf() override;
    // The fine grid and the 3-pixel inch or centimetre lines, anchored at the origin mark; a grid
    // step of 0 or less draws no lines in that axis.
    void DrawGrid();
    // The origin mark's hourglass, 5 pixels each way, when it meets the frame.
    void DrawReferenceMark();
    // The first page of the underlay document, one PDF point a board point from the board origin,
    // seen through the background at 20 %; nothing without an underlay.
    void DrawPDF();
    // Replaces the underlay by the PDF file's first page and refreshes the view. A file that does
    // not open as a PDF throws ReadError with the reason and leaves the underlay as it was.
    void ReadPDF(const std::filesystem::path& file);
    bool HasUnderlay() const { return underlay_ != nullptr; }
    // Records the grid, the board outline, the design and the reference mark over the frame and
    // puts the picture on the clipboard as PNG and SVG, replacing what was there.
    void CopyPicture();
    // The zoom shown to the user: 1.0 is actual size at 72 pixels per inch.
    double ZoomFactor() const;
    // Divides the exact dots per pixel by the factor (a factor that is not finite or not above 0
    // is ignored), sizes the image to hold the board, and scrolls so that the centre comes to the
    // middle of the frame. The zoom out stops where every pixel of the image still maps into the
    // 32-bit range of board dots (and at 1e8 dots per pixel), the zoom in at 1/64 of a dot a pixel.
    void ZoomBy(double factor, const Peg& centre);
    // ZoomBy about the board point under the pixel.
    void ZoomBy(double factor, Point pixel);
    // By the palette's zoom step (2 without a palette), about the focus point or the frame centre.
    void ZoomIn();
    void ZoomOut();
    void ZoomInCenter();
    void ZoomOutCenter();
    // 72 and 144 pixels per inch, about the frame centre.
    void ZoomActualSize();
    void ZoomDoubleSize();
    // Fits the board rectangle in the frame and makes its centre the focus point; an empty area
    // zooms in as far as the zoom goes.
    void ZoomTo(const BigRect& area);
    void ZoomFullView();
    // Sets the board size in dots and fits the whole board.
    void Resize(int32_t width, int32_t height);
    // The pan keys: the top-left corner of the image, the bottom-right corner of the board, 0.9 of
    // the frame up or down, a fraction of the frame sideways or up and down. The moves are pinned
    // to the image.
    void PanHome();
    void PanEnd();
    void PanPageUp();
    void PanPageDown();
    void PanHorizontal(double fraction);
    void PanVertical(double fraction);
    // Hand scrolling: the board follows the mouse while the button is down.
    void ScrollView();
    // The framework's autoscroll, at most one step every 2 ticks.
    bool AutoScrollImage(Point localPoint) override;
    // Everything the view draws into its window stands on the board (the crosshair and the
    // feedback of a drag are in the overlay): a scroll moves the pixels and draws the band it
    // uncovers.
    bool ScrollsByCopy() const override { return true; }
    // After a resize: a frame reaching below the image keeps the image's bottom (where the board's
    // Y = 0 edge is) at the frame's bottom, even when the image is shorter than the frame. A frame
    // that already showed past the image's edges across or down (a small board centred in it)
    // keeps its scroll that way: the board stays where it was in the frame.
    void ReconcileFrameAndImage(bool refresh) override;
    void ResizeFrameTo(int32_t width, int32_t height, bool refresh) override;
    // The common end of every zoom: takes the exact dots per pixel (held within the bounds above),
    // resizes the image, scrolls the centre to the middle of the frame, shows the factor and
    // refreshes.
    void ApplyZoom(double exact, const Peg& centre);
    // The view's pan and zoom keys (Home, End, Page Up, Page Down, the arrows without option, '+',
    // '-', 'r'); true when the key was one of them.
    bool HandleViewKey(const EventRecord& event);
    // The function keys, then the keys that act on the design (`key` is the character
    // lower-cased), which a view without a design leaves to the chain: option-arrows nudge the
    // selection one grid step, backspace deletes it (one Undo step, posted even with nothing
    // selected), 'n' and 'v' step through the nets. True when the key was one of them.
    bool HandleSelectionKey(const EventRecord& event, uint8_t key);
    // Net stepping: takes the current net's highlight off, makes the next (or previous) net not
    // yet connected current and highlights it (its largest connected group in the connected
    // colour) with its name in the palette's message line; none: an empty message and no current
    // net. Refreshes.
    void StepSignal(bool forward);
    // When a command of the view's table is enabled: always; with a design shown; with something
    // selected (parts, paths or pegs); with a part selected; with exactly one path selected; with
    // some path selected; with something selected outside a part editor view; with deferred
    // parts; when the selection can become a part type; with text on the clipboard.
    enum class Enabling : uint8_t {
        Always,
        WithDesign,
        Selection,
        Parts,
        OnePath,
        SomePath,
        Grouping,
        Deferred,
        Templatize,
        ClipboardText,
        // With a copper layer current (and so a copper group); with one of at least two copper
        // layers current; with a layer current that is no signal plane.
        CopperLayer,
        DeletableLayer,
        FloodableLayer,
        // With a current net.
        CurrentSignal,
        // With a part type in the design's library.
        Library,
    };
    // The undo bracket a command runs in: none (its records, if any, join the last action), one
    // posted when records were filed, or one posted always.
    enum class Bracket : uint8_t { None, IfFiled, Always };
    // One row of the view's command table: the command, what runs it, when it is enabled, its
    // bracket and undo text (list 300), and the condition of its check mark (null: no mark). A
    // row without `run` (an item carrying a submenu) has a status only.
    struct ViewCommand {
        CommandT command;
        void (*run)(CTavrinView& view);
        Enabling enabling = Enabling::Always;
        Bracket bracket = Bracket::None;
        int16_t undoIndex = 0;
        bool (*marked)(const CTavrinView& view) = nullptr;
    };
    // The drop's steps: the type a dropped part stands for (null: none to place), the placing of
    // a deferred part and of a new part of a type.
    Part* DroppedPartType(Part& part);
    void PlaceDroppedDeferredPart(Part& part, const Peg& at);
    void PlaceDroppedType(Part& type, const Peg& at);
    // Whether a row of that enabling is enabled now.
    bool CommandEnabled(Enabling enabling) const;
    // Runs a row of the view's table in its bracket.
    void RunViewCommand(const ViewCommand& row);
    // An alignment of the selected parts, then a refresh.
    template <void (Design::*align)(CTavrinView&)> static void Align(CTavrinView& view);
    // The row of a display flag of the view (a member of the canvas or of the view): the flag
    // turned over, the view redrawn when `refresh`, the flag its mark.
    template <auto flag> static constexpr ViewCommand ToggleRow(CommandT command, bool refresh);
    // The row of a grid preset of n mils (or millimetres when `metric`): SquareGrid, marked while
    // both steps are the preset's.
    template <int n, bool metric> static constexpr ViewCommand GridPresetRow(CommandT command);
    // Pastes the clipboard's design text onto the current layer (Design::Paste); a read error is
    // shown in the read-error alert with its line, column and line text, what came before it
    // staying pasted.
    void DoPaste();
    // The print scale dialog (layout 2044), preset with the scale. OK with a number above 0
    // keeps it and gives true; any other text is refused with a stop alert and the dialog stays
    // (0 would divide by zero when printing, a negative scale would print mirrored). Cancel:
    // false, the scale unchanged. No redraw.
    bool SelectPrintScale();
    // The sub-design dialog (layout 2042), preset "0": OK with a whole number from 0 selects
    // that sub-design (Design::SelectSubDesign) and redraws; any other text is refused with a
    // stop alert and the dialog stays.
    void SelectSubDesign();
    // The find-part dialog (layout 2029): OK looks the name up (Design::FindPart), which
    // selects and centres a placed part or tells why it cannot.
    void FindPart();
    // The net-name dialog (layout 2026), preset with `name`. OK: `name` becomes the text, then
    // true unless it is blank. Cancel: false, `name` unchanged.
    bool GetSignalName(std::string& name);
    // Renames the design's current net through GetSignalName. A name another net holds is
    // refused with a stop alert (two nets of one name would merge when the file is read back);
    // a new name marks the design modified. No undo record: the steps before it are final.
    void RenameSignal();
    // The layouts of the view's modeless windows; the answers of the first two come back as the
    // negative of their ids.
    static constexpr ResIDT kAddPartLayout = 2019;
    static constexpr ResIDT kCommandLayout = 2007;
    static constexpr ResIDT kDeferredPartsLayout = 2024;
    // The layers dialog (layout 2013): a row per layer of the design (Design::ForAllLayers order)
    // in its table 2213, bulleted when the layer is always visible; a click flips a row. OK
    // writes every row to its layer and redraws; Cancel changes nothing. A view setting: the
    // design is not marked modified.
    void SetupLayersVisibleDialog();
    // The modeless add-part dialog (layout 2019): the library's part types but those whose names
    // begin with an apostrophe, in name order, in its list 2219, and a name field 'Name'.
    void SetupAddPartDialog();
    // Its answer (-2019): a new part of the selected type, still in this design's library, named
    // from the field (a blank name: "PARTn", Design::MakeUniquePartName), at the board point
    // under the centre of the view's visible area; the view redrawn. The dialog is deleted in
    // any case. Not undoable (the new part is made as a drop of a type makes it).
    void HandleAddPartDialog(SDialogResponse& response);
    // The modeless command dialog (layout 2007), its field 'CMD1' preset "Command". No menu item
    // opens it.
    void SetupCommandDialog();
    // Its answer (-2007): the dialog is deleted; "ReportPegs", "ReportTraces" or "CheckPlants",
    // in any case, runs that report on the current layer; any other text does nothing.
    void HandleCommandDialog(SDialogResponse& response);
    // The deferred-parts window (layout 2024), made on first use and kept: its list 'Dlst' bound
    // to this view and filled with the design's deferred parts in list order; shown.
    void ShowDeferredParts();
    // The deferred-parts window's list; null while there is no window.
    DeferredListTable* DeferredList() const;
    // Binds the deferred-parts window's list to this view and fills it anew.
    void FillDeferredList();
    // The plane dialog (layout 2009) of the current layer: its annular ring, void ring and
    // surround in mils and whether it is a signal plane. OK with 'plan' on makes it a plane of
    // the current net with the three lengths, off a plain layer (the lengths unread); then a
    // redraw. A length that is no number, below 0 or beyond the 32-bit range of dots is refused
    // with a stop alert naming its field, and the dialog stays. Cancel: nothing.
    void SetupPlaneDialog();
    // The move-selected dialog (layout 2041), preset to (0, 0): OK moves the selection by the
    // offset (Design::MoveSelected). Its row brackets it, posting an action also after Cancel.
    void HandleMoveSelectedDialog();
    // The new part type dialog (layout 2031), preset with `info`: OK writes the answer back and
    // gives true; Cancel false, `info` unchanged.
    bool GetPartTypeInfo(InitialPartTypeInfo& info);
    // Each selected part in turn offers its name (its value, with the part's name shown) with
    // the label's height and justification in the part-name dialog (layout 2017, 2030). OK
    // relabels the part, listed again on the name layer at its new label box, and marks the
    // design modified; Cancel or a blank text stops the round, parts already done staying so.
    // No undo record: the steps before a relabel are final.
    void RenameSelectedParts();
    void RevalueSelectedParts();
    // Brings the deferred and the placed parts up to their library types, then refreshes the
    // deferred-parts list and the view.
    void UpdateAllParts();
    // The part editor: each selected part in one (an editor already open on it comes to the
    // front); a library type in one that returns a type, made the target with this view's tool
    // settings (the editor's view is returned); a new type, described in the new part type
    // dialog first (list 709 item 10 its name, names 50 mils high).
    void EditSelectedParts();
    CTavrinView* EditLibraryPart(Part* type);
    void MakeNewPartType();
    // The row of a command of the view's own table, or null.
    static const ViewCommand* FindViewCommand(CommandT command);

    // ---- Services the model calls ----
    // Write throws std::logic_error naming what is missing until the windows it needs exist.
    // Scrolls, with redraw, so that the board point comes to the middle of the frame.
    void CenterOn(const Peg& point) override;
    // After the design has been turned over (Design::FlipOver): keeps the same board spot in
    // view, the point under the frame's centre mirrored to board width - x, and redraws.
    void FlipOver() override;
    // The modal part-name dialog of the given layout (a PartNameDialog), preset with the name
    // (at most 255 bytes pass), the text height (dots), the justification (1 to 3) and the extra
    // line. OK: the three values written back, then true unless the name is blank. Cancel:
    // false, nothing written. Throws std::logic_error when the layout is no part-name dialog.
    bool GetPartName(std::string& name, int& height, int& justification, ResIDT layoutID,
                     const std::string& extraCaption) override;
    // The modal part-type name dialog (layout 2018), its field 'Name' preset with `name`. OK:
    // `name` becomes the text (a blank one too), true. Cancel: false, `name` unchanged.
    bool GetPartTypeName(std::string& name) override;
    // The modal replacement dialog (layout 2022): shows the part's name, value, old type name and
    // new type name in its captions 'Name', 'Valu', 'Typo' and 'Type' (each cut to 255 bytes).
    // True when the user accepts the replacement (OK), false on Cancel.
    bool GetReplacementOK(const std::string& name, const std::string& value,
                          const std::string& oldType, const std::string& newType) override;
    // Whether the board point's pixel lies in the view's frame.
    bool IsInView(const Peg& point) const override;
    // Reads the "View" block, entered with "View" current and returning with its "}" current:
    // board size, zoom, centre, grid, origin mark, print scale, flags, window bounds, colours and
    // custom grids. Flags absent from the block keep their values. SyntaxError without "{";
    // ReadError with the line and column for a malformed number, a size, zoom, print scale or
    // grid step of 0 or less (or a size beyond 32 bits in dots), a colour component outside
    // 0..65535, and when the text ends inside the block. A block after an unknown word is
    // skipped whole. Window bounds apply only when they lie inside the window's present bounds
    // and are not empty. The grid menu is then marked for the grid read (UpdateGridOptionsMenu).
    void Read(Token& token) override;
    // The "Tools" section goes to the palette's Read; a view without a palette (a design read
    // outside a window) passes the section over.
    void ReadPaletteSection(Token& token) override;
    // Writes the "View" block. "Mag" is written exactly (the shortest form that reads back the
    // same factor).
    void Write(SaveStream& out) const;
    // Refills the deferred-parts window's list from the design when that window exists and is
    // shown; nothing otherwise.
    void RefreshDeferredParts() override;
    // The router dialog of the interference check: opened once and kept (the view is the
    // default commander from then on); closed with its proposal released from the overlay; asked
    // a question (the length-prefixed prompt in its caption), waiting for a button or its key and
    // answering its message (-500 yes, -501 no, -502 all, -503 quit); shown a message without
    // waiting.
    RouterControl* RouterDialogOn() override;
    void RouterDialogOff() override;
    long RouterDialogResponse(const unsigned char* prompt) override;
    void RouterDialogMessage(const unsigned char* text) override;
    // Moves the origin mark: with the grid shown the whole view is redrawn (the grid is anchored
    // at the mark), otherwise the mark is drawn at its new place at once.
    void SetNewReference(const Peg& point) override;
    // The view itself.
    LCommander& Commander() override { return *this; }
    // After the current layer changed: brings the design window's layer indicator up to date
    // (when the view is that window's board view), refreshes the view and has the menus' status
    // updated.
    void UpdateLayer() override;
    // The pane's refresh and update, which the model asks for through the canvas.
    void Refresh() override;
    void UpdatePort() override;

    // ---- The current layer's keys and colour ----
    // A layer key: '1'..'9' stand for layer index 0..8, '0' for index 9; other characters do
    // nothing. With the control modifier (Super on Linux) the layer of that index in the
    // current layer's group has its visibility turned over; without, it becomes the current
    // layer. UpdateLayer follows a change.
    void CharCodeLayer(int charCode, uint16_t modifiers);
    // The colour chooser for the current layer's path colour (the view's command 1030); OK
    // stores the colour in the design's current layer and refreshes the view, Cancel changes
    // nothing.
    void HandleChangeColor();
    // The other colour choosers (commands 1052, 1060, 1153, 1055, 1071, 1054), each the same way:
    // the pad colour starts from the view's pad fill and is stored in the design's current layer;
    // the background, the two hole colours and the two grid colours are the view's own settings
    // (written in its View block), so choosing them leaves the design unmodified.
    void HandleChangePadColor();
    void HandleChangeBackgroundColor();
    void HandleChangePlatedHoleColor();
    void HandleChangeHoleColor();
    void HandleChangeMMGridColor();
    void HandleChangeMilGridColor();
    // The custom grid texts the View block read or the grid menu gained, oldest first (at most 5).
    const std::vector<std::string>& CustomGrids() const { return customGrids_; }
    // The grid menu: the menu bar's when it holds one, else one the program keeps. Its items
    // are grid texts ("25 mils", "0.50 mm", "10 mils x 20 mils"); choosing one sets the grid.
    static constexpr ResIDT kGridMenuID = 150;
    static LMenu& GridMenu();
    // A grid text met in the file or a grid no menu item shows. When the grid menu has an item of
    // that text (compared without regard to case), nothing changes but that an item the menu
    // gained as a custom grid (of any view) joins this view's custom grids. Otherwise the text
    // joins them, and the menu gains a separator while it has fewer than 13 items, then the text
    // as an item with the diamond mark. The menu keeps every item it gains; the custom grids
    // keep the last 5.
    void AddCustomGrid(const std::string& text);
    // Appends the text to the custom grids unless they hold it already; the oldest goes past 5.
    void KeepCustomGrid(const std::string& text);
    // ---- The grid ----
    // Both steps n mils (or n millimetres when `metric`), truncated to dots; then as SetGridSteps.
    void SquareGrid(int n, bool metric);
    // Sets the grid steps (dots, both above 0), brings the grid menu up to date and redraws.
    void SetGridSteps(int32_t x, int32_t y);
    // Marks the grid menu's item of this view's grid (its steps as the dialogs show lengths,
    // "X x Y" when they differ) and unmarks the others; then AddCustomGrid with that text: a grid
    // no item shows joins the menu, marked, and the view's custom grids.
    void UpdateGridOptionsMenu();
    // The grid dialog (layout 2002): both steps and the two grid display flags. OK takes them,
    // but a step of 0 or less is refused in a stop alert naming its field and the dialog stays
    // open; Cancel changes nothing.
    void SetupGridOptions();
    // The grid display flags: the fine grid, the inch or centimetre lines.
    bool ShowsGrid() const { return showGrid_; }
    bool ShowsMajorGrid() const { return showMajorGrid_; }
    void SetShowGrid(bool show, bool showMajor) {
        showGrid_ = show;
        showMajorGrid_ = showMajor;
    }

    // ---- The current layer's copies ----
    // Inserts an empty copy of the current copper layer before or after it (the parts' pads
    // copied onto it); the copy becomes current, the design is marked modified, UpdateLayer.
    void DuplicateLayer(bool before);
    // After a caution (Cancel the default), deletes the current copper layer and everything on
    // it; the layer before it becomes current. Not undoable.
    void DeleteCurrentLayer();

    // The window's bounds become `wanted` (global pixels) when it is not empty and lies inside
    // the present bounds; otherwise nothing changes. Nothing without a window.
    void ApplyWindowBounds(const Rect& wanted);

    // ---- Keys, commands and tracking helpers ----
    // Keys: with the command key to the commander chain; otherwise the palette's keys first, the
    // view's pan and zoom keys, the layer digits, the keys acting on the design, then the chain
    // (Delete among them).
    bool HandleKeyPress(const EventRecord& event) override;
    // A function key (the event's message): F1 to F4 (key codes 122, 120, 99, 118) run Undo,
    // Cut, Copy or Paste when the menu bar has an enabled item under Ctrl+Z, X, C or V. Other
    // messages do nothing.
    void HandleFunctionKey(uint32_t message);
    // ---- Commands in design-text tokens ----
    // Entered with the block's keyword current: reads commands until the block ends, keywords in
    // any case. "command:" is passed over; "move" dx dy moves the selection and cleans up the
    // changed webs; "org" x y puts the origin mark there; "path" { leg } adds a path of the
    // design-text form on the current layer with the palette's draw width and spacing; "draw"
    // x1 y1 x2 y2 ... (from the origin mark, to the block's end) draws a freehand trace between
    // each two points in turn. Lengths as the design text's. Any other word: ReadError "huh?",
    // the commands before it staying done.
    void HandleCLI(Token& token);
    void HandleCLIMove(Token& token);
    void HandleCLIOrg(Token& token);
    void HandleCLIPath(Token& token);
    void HandleCLIDraw(Token& token);

    // ---- Parts dropped on the view ----
    // A drag item is taken when it carries the part flavour (PartDrag).
    bool ItemIsAcceptable(DragRef drag, ItemReference item) override;
    // Places the dragged part at the drop point, snapped to the grid: a deferred part of this
    // design is moved there (its origin on the point), placed and selected as one Undo step; a
    // type of this design's library, or of another open design's (copied into this library, an
    // identical type reused), becomes a new part named from "U1" on, selected, not undoable; in a
    // part editor view it is ungrouped into the part being edited. A part that is none of these,
    // or gone since the drag began, changes nothing.
    void ReceiveDragItem(DragRef drag, ItemReference item, FlavorFlags flags,
                         Rect& itemBounds) override;
    // The Part menu's submenu of the alignments.
    static constexpr ResIDT kAlignMenuID = 163;
    // The View menu's submenu of the colours.
    static constexpr ResIDT kColorMenuID = 164;
    // The next (previous) net not yet fully connected becomes current and is highlighted.
    void ShowNextSignal();
    void ShowPreviousSignal();
    // DoObeyCommand; a TvError thrown inside is shown in a stop alert and the command counts as
    // handled.
    bool ObeyCommand(CommandT command, void* ioParam) override;
    // Closing the deferred-parts window only hides it (false), so that it keeps its place for
    // the next show; any other sub-commander goes as the base says.
    bool AllowSubRemoval(LCommander* sub) override;
    // The grid menu's items, then the palette (its tool's options answers), then the view's own
    // commands, then the chain; after Undo or Redo the view is redrawn and the deferred-parts
    // window refilled (an undone drop or defer shows in it). Enabling is not checked
    // here: menus, key equivalents and function keys do that. Then, but for New, Open, Close,
    // Revert and Quit, the view's window is activated (not raised), bringing its layer indicator
    // and colour control up to date.
    bool DoObeyCommand(CommandT command, void* ioParam);
    // A grid menu item's command: its text read as a length for both steps, or "X x Y" split at
    // the first " x "; true. A text that gives a step of 0 or less (no unit word, "0 mils",
    // "-5 mils") is refused in a stop alert and nothing changes. False for any other command.
    bool HandleNegativeCommand(CommandT command);
    // The table's enabling and marks; the grid menu's items are enabled whatever the grid, and
    // the status of the item that carries the grid menu first marks that menu for this view.
    void FindCommandStatus(CommandT command, bool& outEnabled, bool& outUsesMark, uint16_t& outMark,
                           std::string& outName) override;
    // Rounds the point to the nearest grid line from the origin mark in each axis (ties away from
    // the mark), when snapping is on. A grid step of 0 or less leaves that axis as it is; results
    // are held in the 32-bit range.
    void SnapToGrid(Peg& point) const;
    // Whether the pixels of two board points are at most n apart in X and in Y.
    bool CloseEnough(const Peg& a, const Peg& b, int n) const;
    // Whether the point is on the trace's copper, or within n pixels of its edge.
    bool CloseEnough(const Peg& point, const Trace& trace, int n) const;
    bool SnapsToGrid() const { return snapToGrid_; }
    void SetSnapToGrid(bool snap) { snapToGrid_ = snap; }

    // ---- The overlay: feedback drawn over the design window's content ----
    // Makes the overlay, the size of the window's content and shown over it, when there is none.
    void MakeOverlayWindow();
    // Opens a Dorevo context on the overlay as EnterDorevo (1.0) does on the view, clipped to the
    // visible area, which is cleared to transparent: each step draws its whole feedback anew.
    void EnterOverlayDorevo();
    // Flushes and ends the overlay's context; the view's own port is drawn on again.
    void ExitOverlayDorevo();
    // Marks the overlay for disposal; it goes with the next redraw of the view (or the next
    // MakeOverlayWindow), so its feedback vanishes together with the redraw of the result.
    void ReleaseOverlayWindow();
    // The overlay, or null.
    OverlayLayer* Overlay() const { return overlay_.get(); }
    bool OverlayReleasePending() const { return overlayReleasePending_; }

    // ---- Drag loops and the rubber band ----
    // Shifts later drawing by v (dots): the visible area moves by -v and the open Dorevo context is
    // translated by v, so that the tools draw what they drag displaced by the drag vector.
    void Offset(const Peg& v);
    // The general drag loop, inside a click: maps the mouse, shifted by (dh, dv) pixels so that
    // the grabbed spot stays under it, to board dots held inside the visible board, snapped to the
    // grid when `snap`, and calls the tool's Move in the overlay with every new point, which it
    // leaves in `peg`. With `waitForMove` a release before the mouse moves returns at once (a
    // click). Autoscrolls past the frame's edge, redrawing the board under the feedback. Ends on
    // the release (true) or a user cancel (false: the caller must change nothing); either way the
    // overlay is released and goes with the next redraw.
    bool DorevoTrackTool(Tools& tool, Peg& peg, bool waitForMove, bool snap, int dh, int dv);
    // The drag loop of a trace corner or end: Shift or Caps Lock holds the move from the start to
    // horizontal, vertical or 45 degrees; a pad the point closely matches catches it (even with
    // grid snapping off), else it snaps to the grid; with both neighbours the point may move to
    // the corner that squares or bevels the two traces. `peg` is not changed: the tool keeps the
    // last point of its Move. False when the user cancelled.
    bool DorevoConstrainedTrackTool(Tools& tool, Peg& peg, const Peg* neighbour1,
                                    const Peg* neighbour2);
    // The same loop for tools that draw their feedback in pixels on the view itself (no overlay),
    // with the option-key crosshair following the mouse; the crosshair is gone when it ends.
    bool ConstrainedTrackTool(Tools& tool, Peg& peg, const Peg* neighbour1, const Peg* neighbour2);
    // The rubber band from `start` (port pixels) while the button is down: an XOR frame in grey
    // that autoscroll keeps anchored on the image, erased at the end. A release within 2 pixels of
    // the start in X and Y ends at the start. `pixels` gets the frame's rectangle, `board` the
    // board rectangle (top >= bottom, left <= right). False when the user cancelled: the outputs
    // are the zero-size rectangle at the start and the caller selects nothing.
    bool DoSelectionRectangle(Point start, Rect& pixels, BigRect& board);
    // The move from `start` to `point` held to horizontal, vertical or 45 degrees.
    static Peg ConstrainTo45(const Peg& start, const Peg& point);
    // `point`, or the first of the corners between the neighbours a and b (the two square ones,
    // then the two 45-degree ones) that is strictly nearer to `raw` than what stands so far.
    static Peg NearestCorner(const Peg& raw, const Peg& point, const Peg& a, const Peg& b);

private:
    // The common body of the two constrained loops; `overlay` chooses the Dorevo form.
    bool ConstrainedLoop(Tools& tool, const Peg* neighbour1, const Peg* neighbour2, bool overlay);
    // The frame's bottom-left and top-right pixels in board dots: where drag points are held.
    void ClampToFrame(Peg& point) const;
    // After an autoscroll inside a drag loop: the board is redrawn at once under the feedback.
    void RedrawAfterScroll();

public:
    // ---- The ghost of a drag: drawn once into an image, moved at each step ----
    // From now on the drag's feedback given to DrawGhostImage is kept as an image; `bounds` (dots)
    // holds everything that feedback paints at no offset (pads, half trace widths). Ends with
    // EndGhostImage, the overlay's release or its disposal.
    void BeginGhostImage(const BigRect& bounds);
    void EndGhostImage();
    // Inside the overlay's context: what `draw` paints at no offset, shown moved by `offset`
    // (dots). While a ghost image is kept, `draw` paints into the image (an off-screen copy of
    // the part of the overlay it needs, bounded by a window and a half each way) and each step
    // only composites it at its pixel offset; it is drawn again when the zoom changed or the
    // step needs what lies outside it (an autoscroll only moves it). Otherwise, and on a context
    // that records instead of painting, `draw` paints on the overlay itself.
    void DrawGhostImage(const Peg& offset, const std::function<void()>& draw);
    // How often the kept image was drawn since BeginGhostImage; 0 when none is kept.
    int GhostImageDrawings() const { return ghostDrawings_; }

private:
    // Paints the ghost at `offset` into the kept image, made to cover the overlay pixels `area`,
    // with the overlay context's transform.
    void DrawIntoGhostImage(const Rect& area, const Peg& offset, const std::function<void()>& draw);
    // Shared, so that the view's other sources need not see the type.
    std::shared_ptr<GhostImage> ghost_;
    int ghostDrawings_ = 0;

private:
    // Takes the overlay away from the window showing it, and frees it.
    void DisposeOverlay();
    // The window store showing the overlay (not owned); null when none does.
    PixelBackingStore* overlayStore_ = nullptr;
    // The port drawn on before the overlay's context opened.
    PixelPort* portBeforeOverlay_ = nullptr;
    bool inOverlay_ = false;

protected:
    // Sets the focus point to the click's board point and hands the click to the palette.
    void ClickSelf(const SMouseDownEvent& event) override;
    // The palette adjusts the cursor.
    void AdjustMouseSelf(Point portPoint, const EventRecord& event, RgnHandle mouseRegion) override;
    // Joins the duty chain; a library window would follow the active design here.
    void PutOnDuty(LCommander* newTarget) override;

    // The view's frame in port coordinates.
    Rect PortFrame() const;
    // Board point to port pixel.
    Point PixelPoint(const Peg& point) const;
    // The pixel rectangle spanned by two board points in any order, and the one of the board box
    // reaching `halfWidth` and `halfHeight` from a centre (its corners held in the 32-bit range).
    Rect PixelRect(const Peg& p, const Peg& q) const;
    Rect PixelRectAround(const Peg& centre, int64_t halfWidth, int64_t halfHeight) const;
    // The eight corners of a pad outline (offsets from `centre`) in window pixels.
    std::vector<Point> OutlinePixels(const Peg& centre, const Peg* corners) const;
    // Whether a box of board dots lies wholly outside the visible area: the box given by its
    // edges, the box reaching `reachX` and `reachY` from a centre, and the box of a segment grown
    // by `half` (a stroke's half width) each way.
    bool CulledBox(int64_t left, int64_t bottom, int64_t right, int64_t top) const;
    bool CulledAround(const Peg& centre, int64_t reachX, int64_t reachY) const;
    bool CulledSegment(const Peg& a, const Peg& b, int64_t half) const;
    bool MeetsFrame(const Rect& pixelBox) const;
    // The frame test of the pixel primitives: whether the pixel rectangle, grown by a margin of one
    // pixel each way and by `overhang` pixels more to the right and below (where the pen reaches
    // past the last pixel it is given: a line's end, the ghosts' 2 x 2 pen), meets the frame.
    bool NearFrame(const Rect& pixels, int32_t overhang) const;

    const char* CanvasName() const override { return "CTavrinView"; }

    // Fields, with the defaults Initialize sets (the view state the model reads is the canvas's).
    // The print view adjusts the mapping fields.
    int32_t pixelsPerInch_ = 72;
    double exactDotsPerPixel_ = 0;
    bool snapToGrid_ = true;
    bool showGrid_ = true;
    bool showMajorGrid_ = true;
    double printScale_ = 1.0;
    // The open batched line path: its width (-1 when no width is set in the context yet), its end.
    int32_t pendingWidth_ = -1;
    Peg pendingEnd_;
    bool linePending_ = false;
    int32_t imageLeft_ = 0;
    int32_t imageTop_ = 0;
    std::unique_ptr<DorevoContext> dorevo_;
    std::unique_ptr<PdfDocument> underlay_;
    // The board rectangle inside the frame, set when a context opens.
    int32_t visibleLeft_ = 0;
    int32_t visibleRight_ = 0;
    int32_t visibleTop_ = 0;
    int32_t visibleBottom_ = 0;
    RGBColor holeColor_{};
    RGBColor platedHoleColor_{};
    RGBColor imperialGridColor_{};
    RGBColor metricGridColor_{};
    RGBColor backgroundColor_{};
    RGBColor contrastColor_{};
    RGBColor originColor_{};
    RGBColor connectedNetColor_{};
    RGBColor unconnectedNetColor_{};
    CToolBox* toolBox_ = nullptr;
    bool solidPads_ = false;
    bool partEditView_ = false;
    LWindow* positionsDialog_ = nullptr;
    RouterControl* routerDialog_ = nullptr;
    LWindow* deferredPartsWindow_ = nullptr;
    std::unique_ptr<OverlayLayer> overlay_;
    bool overlayReleasePending_ = false;
    bool crosshairShown_ = false;
    Point crosshair_{};
    Peg focus_;
    std::vector<std::string> customGrids_;
    CTavrinView* baseView_ = nullptr;

    // Appends a closed stadium of half extents hw x hh about (cx, cy).
    static void AppendStadium(std::vector<DorevoPathStep>& path, double cx, double cy, double hw,
                              double hh);
    // Strokes the pending line and begins a shape about the centre, turned by the angle; false
    // without a context. The shape's path is built in shape_ about the origin, FinishDrawPad adds
    // its paints, and EndShape draws it (DorevoContext::DrawShapeAt: within a saved state, with
    // the origin moved to the centre).
    bool BeginShape(const Peg& centre, double angleDegrees);
    void EndShape();
    // The shape begun, and how it is painted: kept so that FinishDrawPad can paint it twice (fill,
    // then outline).
    std::vector<DorevoPathStep> shape_;
    std::vector<DorevoPaint> shapePaints_;
    DorevoPoint shapeCentre_;
    double shapeTurn_ = 0;

private:
    friend class StSaveContext;

    // Whether the frame shows past the image's edges across (left or right) and down (top or
    // bottom).
    struct PastImage {
        bool across = false;
        bool down = false;
    };
    PastImage ShowsPastImage() const;
    // Scrolls back a frame that shows past the image's right or bottom edge, but not across or
    // down where `keep` says so; the image's left edge is never pulled inside the frame.
    void PullBackOverhang(PastImage keep, bool refresh);

    // The mapping of board dots to the frame's pixels that the centre of a View block was shown
    // at.
    struct Mapping {
        SPoint32 scroll;
        SDimension32 frame;
        double exactDotsPerPixel = 0;
        int32_t imageLeft = 0;
        int32_t imageTop = 0;
        friend bool operator==(const Mapping&, const Mapping&) = default;
    };
    Mapping CurrentMapping() const;
    // The centre shown: the one a View block asked for while the view still maps the board as
    // it did after reading it, else the board point of the frame's middle pixel (which comes only
    // within a pixel of any centre asked for). So an untouched design writes back its centre.
    Peg ShownCentre() const;
    struct ReadCentre {
        Peg centre;
        Mapping mapping;
    };
    std::optional<ReadCentre> readCentre_;

    // The round of RenameSelectedParts (false) or RevalueSelectedParts (true).
    void RelabelSelectedParts(bool value);
    // A part editor just shown becomes the target with this view's tool settings; gives its view.
    CTavrinView* TargetPartEditor(PartEditWindow& editor);
    // Refuses a member whose parts are not built yet: throws std::logic_error naming the member
    // and what is missing.
    [[noreturn]] static void NotBuiltYet(const char* member, const char* missing);
    void SetDefaultColors();
    // Asks the colour chooser with list 709's prompt of that item (the built-in text when the list
    // lacks it), starting from color; true and color changed on OK.
    static bool ChooseColor(int promptItem, const char* builtInPrompt, RGBColor& color);
    // A view colour: chosen, stored and shown on OK; nothing on Cancel.
    void ChangeViewColor(RGBColor& stored, int promptItem, const char* builtInPrompt);
    PixelPort* PixelPortForDrawing();
    // The grid (DrawGrid) on `port`, which may be a port on a band of the view's image: it only
    // reads the view, so bands draw it at once.
    void DrawGridOn(PixelPort& port) const;
    // The board's outline on `port`, as DrawRectangle draws it: like the grid, it only reads the
    // view.
    void FrameBoardOn(PixelPort& port) const;
    // Calls `draw` with the port the pixel primitives draw on; does nothing when there is none.
    // Defined beside the pixel primitives, the only callers.
    template <typename DrawOnPort> void WithPixelPort(DrawOnPort&& draw);
    // The same, only when NearFrame(pixels, overhang).
    template <typename DrawOnPort>
    void WithPixelPortNear(const Rect& pixels, int32_t overhang, DrawOnPort&& draw);
    int32_t LinePixelWidth() const;
    void PaintShape(const RGBColor& color, double alpha);
    void PaintShapeGray(double gray, double alpha);
    void OutlineShape(const RGBColor& color, int halfSize, double alpha);
    void OutlineShapeGray(double gray, int halfSize, double alpha);
    // Paints or frames a pixel polygon (or, for a rectangle, the rectangle from its two points)
    // by the pad flag word.
    void PaintPixelShape(PixelPort& port, const std::vector<Point>& polygon, int flags,
                         bool rectangle) const;
    void DrawCrosshairLines(bool vertical, bool horizontal);
    void StrokeColorComponents(double red, double green, double blue, double alpha);

    PixelPort* explicitPort_ = nullptr;
    DorevoFactory dorevoFactory_;
    // The stroke colour last set through the view, for the patterned overdraw.
    std::array<double, 4> strokeRGBA_{0, 0, 0, 1};

    // ---- Leaving whole webs out of a redraw ----
public:
    // Whether the drawing of the design may leave out what lies wholly within the box of board
    // dots (left, bottom, right, top): true only while DrawSelf or CopyPicture draws the design
    // and the box lies outside the visible area, where the view's own primitives draw nothing.
    // Drawn any other way (a view whose primitives record, a printed page), nothing is left out.
    bool LeavesOut(int64_t left, int64_t bottom, int64_t right, int64_t top) const override;
    // The box of board dots (left, bottom, right, top) outside which LeavesOut leaves things out;
    // false, the box untouched, while nothing is left out.
    bool LeavingOutBeyond(int64_t& left, int64_t& bottom, int64_t& right,
                          int64_t& top) const override;

private:
    // Paints what a context painting in bands recorded (nothing for another context).
    static void PaintRecorded(DorevoContext* context);
    // While DrawSelf or CopyPicture draws the design.
    bool drawingDesign_ = false;
    // Whether EnterDorevo opens a context that paints in bands on the worker threads.
    bool drawInBands_ = false;
    // Where the work of the view's redraws lay down its image, for cutting the next one's bands.
    BandBalance bandBalance_;
};
