// Helpers of the drawing tests: pixel colours, where ink lies, a PDF made for the test, and pads
// drawn as shapes.
#pragma once

#include "platform/draw/DorevoContext.h"
#include "platform/draw/PixelImage.h"
#include "platform/framework/FrameworkTypes.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <numbers>
#include <stdexcept>
#include <vector>

inline constexpr uint32_t kWhite = 0xFFFFFFFF;
inline constexpr uint32_t kBlack = 0xFF000000;
inline constexpr uint32_t kRed = 0xFFFF0000;
inline constexpr uint32_t kGreen = 0xFF00FF00;
inline constexpr uint32_t kBlue = 0xFF0000FF;

inline int RedOf(uint32_t pixel) {
    return (pixel >> 16) & 0xFF;
}
inline int GreenOf(uint32_t pixel) {
    return (pixel >> 8) & 0xFF;
}
inline int BlueOf(uint32_t pixel) {
    return pixel & 0xFF;
}
inline int AlphaOf(uint32_t pixel) {
    return pixel >> 24;
}

// Darker than mid grey on every channel: where something black was drawn on white.
inline bool IsInk(uint32_t pixel) {
    return RedOf(pixel) < 128 && GreenOf(pixel) < 128 && BlueOf(pixel) < 128;
}

// The smallest rectangle holding every pixel that is not white; empty when there is none.
inline Rect InkBounds(const PixelImage& image) {
    Rect bounds{image.Width(), image.Height(), 0, 0};
    for (int32_t y = 0; y < image.Height(); ++y) {
        for (int32_t x = 0; x < image.Width(); ++x) {
            if (image.GetPixel(x, y) != kWhite) {
                bounds.left = std::min(bounds.left, x);
                bounds.top = std::min(bounds.top, y);
                bounds.right = std::max(bounds.right, x + 1);
                bounds.bottom = std::max(bounds.bottom, y + 1);
            }
        }
    }
    return bounds.IsEmpty() ? Rect{} : bounds;
}

// Writes a two-page PDF: page 1 is 200 x 100 points, its top-left quarter red and its
// bottom-right quarter blue; page 2 is 300 x 400 points, all green.
inline void MakeTestPdf(const std::filesystem::path& file) {
    cairo_surface_t* pdf = cairo_pdf_surface_create(file.c_str(), 200, 100);
    cairo_t* cr = cairo_create(pdf);
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_rectangle(cr, 0, 0, 100, 50);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0, 0, 1);
    cairo_rectangle(cr, 100, 50, 100, 50);
    cairo_fill(cr);
    cairo_show_page(cr);
    cairo_pdf_surface_set_size(pdf, 300, 400);
    cairo_set_source_rgb(cr, 0, 1, 0);
    cairo_paint(cr);
    cairo_show_page(cr);
    cairo_destroy(cr);
    cairo_surface_finish(pdf);
    const cairo_status_t status = cairo_surface_status(pdf);
    cairo_surface_destroy(pdf);
    if (status != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error("cannot write the test PDF");
    }
}

// A pad drawn as one call: a circle, a rectangle or a stadium, filled and outlined or gray, turned
// or not, as the board's view draws pads.
inline void ShapePad(DorevoContext& context, double x, double y, int kind) {
    using Kind = DorevoPathStep::Kind;
    const double pi = std::numbers::pi;
    std::vector<DorevoPathStep> steps;
    switch (kind % 3) {
    case 0:
        steps = {{Kind::Arc, 0, 0, 1.7, 0, 2 * pi}};
        break;
    case 1:
        steps = {{Kind::Rect, -1.4, -0.9, 2.8, 1.8}};
        break;
    default:
        steps = {{Kind::Move, 1, -0.8},
                 {Kind::Line, 1, 0.8},
                 {Kind::Arc, 0, 0.8, 1, 0, pi},
                 {Kind::Line, -1, -0.8},
                 {Kind::Arc, 0, -0.8, 1, pi, 2 * pi},
                 {Kind::Close}};
        break;
    }
    std::vector<DorevoPaint> paints;
    switch (kind % 4) {
    case 0:
        paints = {{false, false, 0.1, 0.5, 0.2, 1}};
        break;
    case 1:
        paints = {{true, false, 0.6, 0.1, 0.1, 0.8, 0.4}};
        break;
    case 2:
        paints = {{false, true, 0.5, 0, 0, 0.7}, {true, true, 0, 0, 0, 0.7, 0.3}};
        break;
    default:
        paints = {{false, false, 1, 1, 1, 1}, {true, false, 0, 0, 0, 1, 0.25}};
        break;
    }
    context.DrawShapeAt({x, y}, (kind % 7) * 0.45, steps, paints);
}
