// The print view: the screen view's settings, the page layout and the printed forms of the
// primitives.
#include "view/CPrintView.h"

#include "design/Design.h"
#include "parts/NameData.h"

#include "platform/draw/DorevoContext.h"
#include "platform/draw/PixelPort.h"
#include "platform/draw/PrintedPage.h"
#include "platform/framework/LPrintout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <string>

namespace {

// Saturates rather than wraps, so the 64-bit results of the placement and pixel arithmetic always
// fit the 32-bit image and scroll calls.
int32_t ClampToInt32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// Where an image of `image` pixels starts on a page of `page` pixels: at the page's start, in
// its middle or at its end.
int32_t PlaceOnPage(int16_t choice, int16_t first, int32_t page, int32_t image) {
    // Done in 64 bits because the room goes negative when the image is larger than the page. A
    // centred or end placement then starts the image before the page's edge, and the page cuts the
    // overhang.
    const int64_t room = int64_t{page} - image;
    // One past the first choice is the middle, two past it the end, and anything else the start.
    // For a page of 2400 pixels and an image of 1800, the room is 600, so centred gives 300 and
    // the end gives 600.
    if (choice == first + 1) {
        return ClampToInt32(room / 2);
    }
    if (choice == first + 2) {
        return ClampToInt32(room);
    }
    return 0;
}

} // namespace

// Until SetPage runs, the mapping stays the one the base constructor's Initialize gave: 72 pixels
// per inch and a 720-pixel image. SetPage reads the board size and print scale copied here.
CPrintView::CPrintView(Design* design, CTavrinView& screenView) {
    if (design != nullptr) {
        SetDesign(*design);
    }
    fullWidth_ = screenView.IsFullWidth();
    outlines_ = screenView.IsOutline();
    solidPads_ = screenView.IsSolidPads();
    showHoles_ = screenView.ShowHoles();
    showNames_ = screenView.ShowNames();
    showValues_ = screenView.ShowValues();
    boardHeight_ = screenView.Height();
    boardWidth_ = screenView.Width();
    printScale_ = screenView.PrintScale();
    padFillColor_ = screenView.PadFillColor();
    holeColor_ = screenView.HoleColor();
    platedHoleColor_ = screenView.PlatedHoleColor();
    vectorText_ = screenView.VectorText();
}

void CPrintView::SetPrintSettings(bool fitToPage, int16_t horizontalPlacement,
                                  int16_t verticalPlacement) {
    if (horizontalPlacement < LPrintSpec::kPlaceLeft ||
        horizontalPlacement > LPrintSpec::kPlaceRight) {
        throw std::invalid_argument("a horizontal placement is 3, 4 or 5, not " +
                                    std::to_string(horizontalPlacement));
    }
    if (verticalPlacement < LPrintSpec::kPlaceTop || verticalPlacement > LPrintSpec::kPlaceBottom) {
        throw std::invalid_argument("a vertical placement is 6, 7 or 8, not " +
                                    std::to_string(verticalPlacement));
    }
    // Stored only after both checks pass, so a rejected call keeps the earlier settings.
    fitToPage_ = fitToPage;
    horizontalPlacement_ = horizontalPlacement;
    verticalPlacement_ = verticalPlacement;
}

void CPrintView::SetPage(const Rect& page, int32_t resolution) {
    const int64_t pageWidth = int64_t{page.right} - page.left;
    const int64_t pageHeight = int64_t{page.bottom} - page.top;
    if (pageWidth <= 0 || pageHeight <= 0) {
        throw std::invalid_argument("a printed page needs at least one pixel each way");
    }
    if (resolution < 1) {
        throw std::invalid_argument("a print resolution must be at least 1 pixel per inch, not " +
                                    std::to_string(resolution));
    }
    // The board dots one page pixel covers at actual size. Fitting replaces it below, and at scale
    // it is divided by the print scale.
    double exact = static_cast<double>(Design::dotsPerInch) / resolution;
    double whole = 0;
    if (fitToPage_) {
        // For example, a board of 9000 by 6000 dots on a page of 2400 by 3000 pixels gives
        // max(3.75, 2.0) = 3.75, rounded up to 4, so the whole board fits.
        exact = std::max(static_cast<double>(boardWidth_) / static_cast<double>(pageWidth),
                         static_cast<double>(boardHeight_) / static_cast<double>(pageHeight));
        whole = std::ceil(exact);
    } else {
        // Checked only at scale, because fitting to the page never reads the print scale.
        if (!std::isfinite(printScale_) || printScale_ <= 0) {
            throw std::invalid_argument("the print scale must be a number above 0");
        }
        exact /= printScale_;
        // Rounds to the nearest whole value for a positive exact value: 2.4 becomes 2 and 2.5
        // becomes 3.
        whole = std::trunc(exact + 0.5);
    }
    // A huge scale would make a pixel smaller than a dot, a tiny one a pixel wider than the
    // 32-bit range: the mapping needs whole dots per pixel from 1 up.
    whole = std::clamp(whole, 1.0, double{std::numeric_limits<int32_t>::max()});
    // The unrounded ratio is kept beside the whole dots per pixel that the mapping uses.
    exactDotsPerPixel_ = exact;
    dotsPerPixel_ = static_cast<int32_t>(whole);
    pixelsPerInch_ = resolution;

    // The image is the board, its whole area inside (the last pixel row and column hold what is
    // left over); the board's bottom-left corner is the image's, as on screen.
    auto pixelsFor = [this](int32_t dots) {
        // Ceiling division, with negative sizes taken as 0 and at least one pixel: 9000 dots at 4
        // dots per pixel give 2250 pixels, and 9001 give 2251.
        const int64_t pixels =
            (int64_t{std::max(dots, 0)} + dotsPerPixel_ - 1) / int64_t{dotsPerPixel_};
        return ClampToInt32(std::max<int64_t>(pixels, 1));
    };
    const int32_t imageWidth = pixelsFor(boardWidth_);
    const int32_t imageHeight = pixelsFor(boardHeight_);
    ResizeImageTo(imageWidth, imageHeight, false);
    imageLeft_ = 0;
    // With 2250 rows of 4 dots, imageTop_ is 9000, so PixelY maps board Y 0 to the image's bottom
    // edge.
    imageTop_ = Peg::Clamp(int64_t{imageHeight} * dotsPerPixel_);

    ResizeFrameTo(static_cast<int32_t>(pageWidth), static_cast<int32_t>(pageHeight), false);
    PlaceInSuperImageAt(page.left, page.top, false);
    const int32_t offsetH = PlaceOnPage(horizontalPlacement_, LPrintSpec::kPlaceLeft,
                                        static_cast<int32_t>(pageWidth), imageWidth);
    const int32_t offsetV = PlaceOnPage(verticalPlacement_, LPrintSpec::kPlaceTop,
                                        static_cast<int32_t>(pageHeight), imageHeight);
    // Scrolls to the negated offsets so that the image starts offsetH and offsetV pixels into the
    // frame.
    ScrollImageTo(-offsetH, -offsetV, false);
}

void CPrintView::DrawSelf() {
    PixelPort* port = Port();
    if (port == nullptr) {
        return;
    }
    StPortState state(*port);
    port->ClipRect(PortFrame());
    // ExitDorevo follows whether or not a context opened, pairing with this call. The design is
    // drawn only when both a context and a design exist.
    EnterDorevo(1.0);
    if (GetDorevoContext() != nullptr && ThisDesign() != nullptr) {
        ThisDesign()->Draw(*this);
    }
    ExitDorevo();
}

void CPrintView::Draw(RgnHandle) {
    auto* page = dynamic_cast<PrintedPage*>(LPrintout::GetCurrentPage());
    if (page == nullptr || !IsVisible()) {
        return;
    }
    struct OnPage {
        CPrintView& view;
        // The guard clears the port when Draw leaves, even through an exception, so the view keeps
        // no pointer to the page's port.
        ~OnPage() { view.SetPort(nullptr); }
    } onPage{*this};
    SetPort(&page->Port());
    DrawSelf();
}

void CPrintView::DrawCircle(const Peg& centre, int diameter, int flags, float) {
    // The alpha is dropped and 1.0 passed, so printed pads are opaque.
    CTavrinView::DrawCircle(centre, diameter, flags, 1.0f);
}

void CPrintView::DrawOval(const Peg& centre, int width, int height, double angle, int flags,
                          float) {
    CTavrinView::DrawOval(centre, width, height, angle, flags, 1.0f);
}

void CPrintView::DrawCenterRectangle(const Peg& centre, int width, int height, double angle,
                                     int flags, float) {
    CTavrinView::DrawCenterRectangle(centre, width, height, angle, flags, 1.0f);
}

void CPrintView::DrawText(const NameData& label, const std::string& text, bool front) {
    // Compares the magnitude in 64 bits, so a label drawn the other way up with size -200 is
    // skipped, like one of 200, while 245 prints.
    if (std::abs(int64_t{label.Size()}) < kSmallestPrintedLabel) {
        return;
    }
    CTavrinView::DrawText(label, text, front);
}
