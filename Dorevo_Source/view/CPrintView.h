// The print view: the board view that draws a design on a printed page.
#pragma once

#include "view/CTavrinView.h"

#include <cstdint>

// The board view of a print job, made by the document's print command over the design and the
// screen view it prints from. It takes the screen view's display settings (the rest stay at the
// board view's defaults: no origins, no pin names), maps the board onto the page at the print
// scale or fitted to the page, placed on the page as the print settings say, and draws only the
// design: no background, grid, underlay, reference mark or tool feedback.
//
// It draws through the board view's own mapping: one Dorevo user unit is one dot, the whole dots
// per pixel are the board dots of one pixel of the page at the printer's resolution, and "one
// pixel" (hairlines, pad outlines, trace edges) is one pixel of the page, so every primitive
// keeps the proportions it has on screen. Printed pads are opaque, and labels lower than 245
// dots are left out.
class CPrintView : public CTavrinView {
public:
    // Labels lower than this (in dots) are not printed.
    static constexpr int32_t kSmallestPrintedLabel = 245;

    // A view on the design (none when null) with the screen view's full width, outlines, solid
    // pads, show holes, show names, show values, board height and width, print scale, pad fill,
    // unplated and plated hole colours, and vector text, copied in that order.
    CPrintView(Design* design, CTavrinView& screenView);

    // The print settings SetPage lays the board out by: fitted to the page or at the print scale;
    // placed left (3), centred (4) or right (5), and top (6), centred (7) or bottom (8). At
    // first: at scale, top-left. Throws std::invalid_argument for a placement out of range.
    void SetPrintSettings(bool fitToPage, int16_t horizontalPlacement, int16_t verticalPlacement);

    // Lays the board out on the page: `page` is the printable area (top, left, bottom, right) in
    // page pixels, `resolution` the page's pixels per inch. The dots per pixel are the dots of
    // one page pixel divided by the print scale, or, fitted to the page, the larger of the board's
    // width and height over the page's (rounded up, so that the whole board shows); the whole
    // value is never below 1. The view's frame becomes the page, its image the board, placed on
    // the page as the settings say; at scale, what does not fit the page is cut. Throws
    // std::invalid_argument for an empty page, a resolution below 1, or, at scale, a print scale
    // that is not a finite number above 0.
    void SetPage(const Rect& page, int32_t resolution);

    bool FitsToPage() const { return fitToPage_; }
    int16_t HorizontalPlacement() const { return horizontalPlacement_; }
    int16_t VerticalPlacement() const { return verticalPlacement_; }

    // Draws the design alone, with the view's port (the page).
    void DrawSelf() override;
    // On the page of a printout being printed (LPrintout::GetCurrentPage, a PrintedPage): draws
    // the design there. Anywhere else the print view draws nothing.
    void Draw(RgnHandle updateRegion) override;

    // Pads are opaque on paper whatever the alpha they are drawn with. The other forms of these
    // names stay the board view's.
    using CTavrinView::DrawCenterRectangle;
    using CTavrinView::DrawCircle;
    using CTavrinView::DrawOval;
    void DrawCircle(const Peg& centre, int diameter, int flags, float alpha) override;
    void DrawOval(const Peg& centre, int width, int height, double angle, int flags,
                  float alpha) override;
    void DrawCenterRectangle(const Peg& centre, int width, int height, double angle, int flags,
                             float alpha) override;
    // A label lower than 245 dots (either way up) is not printed.
    void DrawText(const NameData& label, const std::string& text, bool front) override;
    bool AllowsPlaneInversion() const override { return true; }
    bool Printing() const override { return true; }

private:
    bool fitToPage_ = false;
    int16_t horizontalPlacement_ = 3;
    int16_t verticalPlacement_ = 6;
};
