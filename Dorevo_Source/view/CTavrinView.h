// The board view: the pane that shows a design and through whose primitives the model draws.
#pragma once

#include <array>
#include <cstdint>

class Design;
class Peg;

// The board view, built with the board-view work (issue 12); only the primitives that the model
// already calls are declared so far.
class CTavrinView {
public:
    // Draws one line between two board points (dots) in the current drawing colour.
    void DrawLine(const Peg& a, const Peg& b);

    // Draws the segment a-b as copper `width` dots wide in the current drawing colour.
    void DrawFatLine(const Peg& a, const Peg& b, int width);
    // Draws the segment a-b emphasised, wider than DrawFatLine (selected paths).
    void DrawFatterLine(const Peg& a, const Peg& b, int width);
    // Draws the segment a-b as DrawFatLine does, but paints only the pixels whose bit is set in the
    // 8 x 8 pen pattern (row by row from the top, the high bit leftmost) in the current drawing
    // colour and leaves the others as they are; the pen state is saved and restored around it.
    // The selection overdraw of traces.
    void DrawPatternedFatLine(const Peg& a, const Peg& b, int width,
                              const std::array<uint8_t, 8>& patternRows);
    // Draws the selection mark of a peg: a small square centred on it.
    void DrawPegSelect(const Peg& centre);
    // Prepares immediate drawing outside the view's draw cycle.
    void Focus();
    // Makes the following drawing use the view's background colour (erasing).
    void SetForegroundToBackground();
    // The design shown in the view.
    Design* ThisDesign() const;
};
