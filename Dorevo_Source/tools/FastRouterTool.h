// The fast router tool.
#pragma once

#include "tools/ToolTable.h"

#include "geometry/Peg.h"

class LayerPeg;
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
class FastRouterTool : public TableTool {
public:
    explicit FastRouterTool(CToolBox& palette) : TableTool(palette, tooltable::kFastRouter) {}

    // Shows the router window, then idles.
    void Select() override;
    // Shows the router window, making it on first use.
    void SetupOptions(LCommander* commander) override;
    // Stops idling and hides the router window.
    void Unselect() override;

    // The bend point between the route point `from` and the pointer `to` in bend style `style`
    // (the router window's numbering): `to` itself for the straight style and the pattern.
    static Peg MiddlePeg(const Peg& from, const Peg& to, int style);
};
