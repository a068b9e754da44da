// The magnifier and the turn, flip, index and cut tools.
#pragma once

#include "tools/ToolTable.h"

#include "platform/core/PixelTypes.h"

class Design;
class PinPeg;
class Trace;

// The magnifier: zooms in by a rectangle or its factor, out, and scrolls by hand. The factor is
// always finite and more than 1: the dialog refuses other values.
class MagTool : public TableTool {
public:
    explicit MagTool(CToolBox& palette) : TableTool(palette, tooltable::kMag) {}

    // The hand with command, the zoom-out glass with shift or option, else the zoom-in glass.
    void AdjustMouseSelf(Point portPoint, const EventRecord& event, RgnHandle mouseRegion) override;
    // Command: hand scrolling. Shift or option: zooms out by the factor about the click.
    // Otherwise a rubber band from the click: one at least 5 pixels wide and high is zoomed to,
    // a smaller one zooms in by the factor about the click; a cancelled band does nothing.
    void Apply(CTavrinView& view, const SMouseDownEvent& event) override;
    // The rubber band's frame as it was last left (empty after a click).
    void Update(CTavrinView& view) override;
    // Opens dialog 2003 with the factor.
    void SetupOptions(LCommander* commander) override;
    // Takes the dialog's factor and closes it; a factor that is not a finite number above 1 is
    // refused with a stop alert, the factor kept and the dialog left open.
    void HandleOptions(SDialogResponse* response) override;

    // The zoom step of the view's zoom-in and zoom-out commands.
    double ZoomFactor() const { return zoomFactor_; }
    // False (nothing changed) for a factor that is not a finite number above 1.
    bool SetZoomFactor(double factor);

private:
    Rect band_{};
    double zoomFactor_ = 1.5;
};

// Turns a label, a part or a free path by a set angle (counter-clockwise; clockwise with shift or
// option): the label under the click first, then the part whose origin mark is hit, else the
// nearer of the nearest part peg and free-path peg, about that peg. A selected target turns the
// whole selection; a locked part stays. The angle is always finite and not 0.
class TurnTool : public TableTool {
public:
    explicit TurnTool(CToolBox& palette) : TableTool(palette, tooltable::kTurn) {}

    // The clockwise arrow with shift or option, else the counter-clockwise one.
    void AdjustMouseSelf(Point portPoint, const EventRecord& event, RgnHandle mouseRegion) override;
    void Apply(CTavrinView& view, const SMouseDownEvent& event) override;
    // Opens dialog 2004 with the angle and what the tool turns.
    void SetupOptions(LCommander* commander) override;
    // Takes the dialog's angle and boxes and closes it; an angle that is not a finite number, or
    // is 0, is refused with a stop alert, the settings kept and the dialog left open.
    void HandleOptions(SDialogResponse* response) override;

    // The label under the point, when the tool turns labels, turned by the angle; false when none.
    bool TurnName(CTavrinView& view, Design& design, const Peg& point, double angleDegrees);

    double Angle() const { return angle_; }
    bool TurnsParts() const { return parts_; }
    bool TurnsFreePaths() const { return freePaths_; }
    bool TurnsLabels() const { return labels_; }
    // False (nothing changed) for an angle that is not finite or is 0.
    bool SetSettings(double angleDegrees, bool parts, bool freePaths, bool labels);

private:
    double angle_ = 90.0;
    bool parts_ = true;
    bool freePaths_ = true;
    bool labels_ = true;
};

// Moves a part to the other side of the board about the clicked pad (or its origin when its
// origin mark is hit), keeping its turn; a selected part flips the selection.
class FlipTool : public TableTool {
public:
    explicit FlipTool(CToolBox& palette) : TableTool(palette, tooltable::kFlip) {}

    void Apply(CTavrinView& view, const SMouseDownEvent& event) override;
};

// Moves the view's origin mark: to the origin of a part whose origin mark is hit, else to the
// nearest visible peg when it lies within 10 pixels of the click or its pad holds the click, else
// to the click on the grid. Its options are the modal position dialog of the origin.
class IndexTool : public TableTool {
public:
    explicit IndexTool(CToolBox& palette) : TableTool(palette, tooltable::kIndex) {}

    void Apply(CTavrinView& view, const SMouseDownEvent& event) override;
    // The position dialog (layout 2027) with the origin; OK moves the origin as its mode says.
    // It runs outside the palette's undo bracket, so the move joins the last action's undo.
    void SetupOptions(LCommander* commander) override;
};

// Cuts a trace of the current layer (or of the rats nest when shown): one segment of a free
// path, the whole of a path on a net (with command, the net split in two at the cut), or with
// option the trace's small web, copied to the clipboard first. A trace of a part's own drawing is
// refused with an alert.
class CutTool : public TableTool {
public:
    explicit CutTool(CToolBox& palette) : TableTool(palette, tooltable::kCut) {}

    void Apply(CTavrinView& view, const SMouseDownEvent& event) override;
    // Moves the copper of `pinB` off the net of `pinA` onto a new net "**Signal n**"; nothing
    // unless both are pins' pads of parts, and nothing for the same pin.
    void Separate(PinPeg* pinA, PinPeg* pinB, CTavrinView& view);

private:
    // The nearest trace to the point on the current layer, and on the rats nest when shown.
    static Trace* NearestCuttable(Design& design, const Peg& point);
};
