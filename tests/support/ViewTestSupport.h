// Test support for the board view: a view built without a window whose protected state the tests
// may set, and helpers to read what a recording context saw.
#pragma once

#include "view/CTavrinView.h"

#include "platform/draw/DorevoContext.h"
#include "platform/draw/RecordingDorevoContext.h"
#include "platform/framework/Layout.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace viewtest {

// Holds the layout and stream a view is built from, so that they exist before the view's base.
struct ViewStream {
    explicit ViewStream(const Rect& frame)
        : layout{.classID = CTavrinView::class_ID, .frame = frame},
          stream(layout, nullptr, nullptr) {}

    LayoutPane layout;
    LStream stream;
};

// A board view outside any window, 400 x 300 pixels unless told, with its state open to the test.
class TestView : private ViewStream, public CTavrinView {
public:
    explicit TestView(const Rect& frame = {0, 0, 400, 300})
        : ViewStream(frame), CTavrinView(&stream) {}

    // The zoom: whole dots per pixel, the image's top edge following as the zoom operations keep
    // it.
    void SetZoom(int32_t dotsPerPixel) {
        exactDotsPerPixel_ = dotsPerPixel;
        dotsPerPixel_ = dotsPerPixel;
        imageTop_ = static_cast<int32_t>(
            std::min<int64_t>(int64_t{GetImageSize().height} * dotsPerPixel, INT32_MAX));
    }
    // The visible area as EnterDorevo set it: left, right, top, bottom.
    std::vector<int32_t> VisibleArea() const {
        return {visibleLeft_, visibleRight_, visibleTop_, visibleBottom_};
    }

    using CTavrinView::ClickSelf;
    using CTavrinView::connectedNetColor_;
    using CTavrinView::crosshair_;
    using CTavrinView::crosshairShown_;
    using CTavrinView::fullWidth_;
    using CTavrinView::holeColor_;
    using CTavrinView::imageTop_;
    using CTavrinView::imperialGridColor_;
    using CTavrinView::metricGridColor_;
    using CTavrinView::originColor_;
    using CTavrinView::outlines_;
    using CTavrinView::pixelsPerInch_;
    using CTavrinView::platedHoleColor_;
    using CTavrinView::printScale_;
    using CTavrinView::showGrid_;
    using CTavrinView::showHoles_;
    using CTavrinView::showMajorGrid_;
    using CTavrinView::showNames_;
    using CTavrinView::showOrigin_;
    using CTavrinView::showPinNames_;
    using CTavrinView::showValues_;
    using CTavrinView::snapToGrid_;
    using CTavrinView::solidPads_;
    using CTavrinView::unconnectedNetColor_;
    using CTavrinView::vectorText_;
};

// A view that answers Printing() as the print view does.
class PrintingTestView : public TestView {
public:
    bool Printing() const override { return true; }
};

// Makes every context a view opens a recording one.
inline CTavrinView::DorevoFactory RecordingFactory() {
    return [](PixelPort*) -> std::unique_ptr<DorevoContext> {
        return std::make_unique<RecordingDorevoContext>();
    };
}

// The recording context the view has open (the test fails on a null one).
inline RecordingDorevoContext& Recording(const CTavrinView& view) {
    return dynamic_cast<RecordingDorevoContext&>(*view.GetDorevoContext());
}

// One record as a line, for building expected logs: Line("SetLineWidth", {100}).
inline std::string Line(std::string op, std::vector<double> numbers = {}, std::string text = {}) {
    return DrawRecord{std::move(op), std::move(numbers), std::move(text)}.ToString();
}

// A 16-bit colour channel as the Dorevo component the view passes.
inline double Component(uint16_t channel) {
    return channel / 65535.0;
}

inline std::string Fill(const RGBColor& color, double alpha) {
    return Line("SetRGBFillColor",
                {Component(color.red), Component(color.green), Component(color.blue), alpha});
}

inline std::string Stroke(const RGBColor& color, double alpha) {
    return Line("SetRGBStrokeColor",
                {Component(color.red), Component(color.green), Component(color.blue), alpha});
}

} // namespace viewtest
