// The fast router tool.
#pragma once

#include "tools/ToolTable.h"

#include "design/DoOp.h"
#include "geometry/Peg.h"

#include <vector>

class Design;
class LayerPeg;
class Signal;
class Trace;

// A point of a route: where it lies, on which copper layer, and the existing peg or trace the
// route ends on there (both null for a new point).
struct Peg3D {
    LayerPeg* peg = nullptr;
    Trace* trace = nullptr;
    Peg pos{};
    int layer = 0;

    Peg3D() = default;
    Peg3D(int32_t x, int32_t y, int layerIndex, LayerPeg* endPeg, Trace* endTrace)
        : peg(endPeg), trace(endTrace), pos(x, y), layer(layerIndex) {}
};

// The interactive router: a click on a trace or rats-nest line takes it out and starts a route
// from its nearer end; each further click fixes a corner in the bend style chosen in the router's
// floating window, and a click on the far end (or Escape) lays the route as copper.
//
// While a route is open, its records go to the undo log's special list, with the tool as special
// mode's owner: a click on the start takes them back, laying the route makes them final (a laid
// route is not undone: the cut tool takes it away), and any edit that is not this tool's next
// click in the same view abandons the route first. The route and the rubber band are drawn on
// the view's overlay, never on the board.
class FastRouterTool : public TableTool, public SpecialModeOwner {
public:
    explicit FastRouterTool(CToolBox& palette) : TableTool(palette, tooltable::kFastRouter) {}
    ~FastRouterTool() override;

    // While a route is open: the pointer's coordinates, a better end near the pointer, and the
    // rubber band redrawn when the pointer's grid point moved. Otherwise the base's read-out.
    void SpendTime(const EventRecord& event) override;
    // The dropper with shift down (a click captures the pattern), else the arrow.
    void AdjustMouseSelf(Point portPoint, const EventRecord& event, RgnHandle mouseRegion) override;
    // Draws the route and the rubber band again over the view's new drawing.
    void Update(CTavrinView& view) override;
    // A click: begins a route, fixes a corner, ends or abandons it; with shift, captures the
    // pattern. Only on a copper layer (alert 702/1 otherwise).
    void Apply(CTavrinView& view, const SMouseDownEvent& event) override;
    // Lays the open route straight to its end; false with none open (the palette's command line).
    bool EscapeHandled() override;
    // Shows the router window, then idles.
    void Select() override;
    // Shows the router window, making it on first use.
    void SetupOptions(LCommander* commander) override;
    // Abandons an open route, stops idling and hides the router window.
    void Unselect() override;

    // For special mode: abandons the open route as a click on its start does.
    void AbandonSpecial() override;
    // The clicks of the view the route is drawn in.
    bool OwnsClick(const LCommander& view) const override;

    // The bend point between the route point `from` and the pointer `to` in bend style `style`
    // (the router window's numbering): `to` itself for the straight style and the pattern.
    static Peg MiddlePeg(const Peg& from, const Peg& to, int style);

    // A route is open: its start and end pegs are known.
    bool Routing() const { return fromPeg_ != nullptr && toPeg_ != nullptr; }
    const std::vector<Peg3D>& Route() const { return route_; }
    // The captured pattern: the points of one path from end to end.
    const std::vector<Peg>& Pattern() const { return pattern_; }
    LayerPeg* FromPeg() const { return fromPeg_; }
    LayerPeg* ToPeg() const { return toPeg_; }
    const Peg& EndPoint() const { return endPoint_; }
    Trace* BetterEndTrace() const { return betterEndTrace_; }

private:
    // The bend style of the router window (1 when it was never made).
    static int Style();
    Peg MiddlePeg(const Peg& from, const Peg& to) const { return MiddlePeg(from, to, Style()); }

    void FirstClick(Peg& click, bool straighten);
    // Pattern mode: the route's ends are pads of pins with a pad on the current layer (or not
    // pins); alert 702/2 and false otherwise.
    bool PatternEndsHavePads(Trace* trace, Design& design) const;
    void CapturePattern(const Peg& click, CTavrinView& view);
    bool FitsPattern(Trace* trace);
    void ApplyPattern(Design& design);
    static bool PatternTool() { return Style() == 6; }
    void NextClick(Peg& click);
    // Lays the route (Install), keeps its records on success and takes them back on failure,
    // then ends it. An error while laying takes the route back and ends it before it passes on.
    void Lay(bool sound);
    bool Install(CTavrinView& view, bool sound);
    bool ViaRequired() const;
    // A via of the net at the route point, its pad on the point's layer returned.
    LayerPeg* PlaceVia(Design& design, const Peg& at, int layer, Signal* net, CTavrinView& view);
    void StraightenTrace(Trace* trace, CTavrinView& view);
    void DumpTrace(Trace* trace);
    // Forgets the route and ends special mode; rebuilds the rats nest the route took down.
    void Conclude();
    // Takes back the route's records (UndoSpecial) and ends special mode, when this tool owns it.
    void TakeBackRoute();
    void Abandon();
    void RebuildRatsNest();
    // Redraws the overlay: the rubber band when `ghosts`, and the route laid so far.
    void RedrawOverlay(bool ghosts);
    void DrawReal(CTavrinView& view);
    void DrawGhosts(CTavrinView& view);
    // Lets the route end on other copper of its net near the pointer `mouse` (unsnapped): a
    // trace of the net within reach that the rubber band aims at (betterEndTrace, the crossing
    // becoming endPoint), else the net's nearest peg outside the start's copper (toPeg).
    void CheckForBetterEnd(CTavrinView& view, const Peg& mouse);
    // The last route point, or the start.
    const Peg& LastPoint() const { return route_.empty() ? startPoint_ : route_.back().pos; }

    CTavrinView* view_ = nullptr;
    bool ghost_ = true;
    bool ratsRebuild_ = false;
    Signal* ratsSignal_ = nullptr;
    Peg startPoint_{};
    Peg endPoint_{};
    Peg mousePoint_{};
    Peg bendPoint_{};
    LayerPeg* fromPeg_ = nullptr;
    LayerPeg* toPeg_ = nullptr;
    Trace* betterEndTrace_ = nullptr;
    std::vector<Peg3D> route_;
    std::vector<Peg> pattern_;
    // The pointer (port pixel) and the view's mapping at the last idle pass: a pass that finds
    // them unchanged does nothing.
    struct IdleKey {
        Point mouse{};
        SPoint32 scroll{};
        int32_t dotsPerPixel = 0;
        friend bool operator==(const IdleKey&, const IdleKey&) = default;
    };
    IdleKey lastIdle_{};
    bool idleSeen_ = false;
};
