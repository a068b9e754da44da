// The kept picture of a drag's feedback.
#include "platform/draw/GhostImage.h"

#include "platform/draw/CairoNative.h"

#include <algorithm>
#include <cmath>

GhostImage::GhostImage() : image_(0, 0), port_(image_) {}

void GhostImage::Reset(const Rect& area) {
    // Every empty area becomes the zero rectangle, so Area() and Content() read the same whatever
    // empty rectangle was passed.
    const Rect used = area.IsEmpty() ? Rect{} : area;
    image_.Resize(used.Width(), used.Height());
    area_ = used;
    content_ = {};
    // Shifts the port by the area's corner so that its local coordinates are the target's.
    port_.SetOrigin(used.left, used.top);
}

void GhostImage::FindContent() {
    content_ = {};
    if (area_.IsEmpty()) {
        return;
    }
    cairo_surface_t* surface = DrawSurfaceAccess::Cairo(image_);
    // Flushing first makes sure any drawing Cairo still holds has reached the pixel memory read
    // below.
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const int32_t width = image_.Width();
    int32_t left = width;
    int32_t right = -1;
    int32_t top = -1;
    int32_t bottom = -1;
    for (int32_t y = 0; y < image_.Height(); ++y) {
        // Rows lie `stride` bytes apart, which may be more than four bytes times the width.
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        // Premultiplied: a transparent pixel is 0 in every channel.
        int32_t first = 0;
        while (first < width && row[first] == 0) {
            ++first;
        }
        if (first == width) {
            continue;
        }
        int32_t last = width - 1;
        // The loop needs no bound: row[first] is non-zero, so it stops at `first` at the latest.
        while (row[last] == 0) {
            --last;
        }
        left = std::min(left, first);
        right = std::max(right, last);
        // Rows are scanned from the top, so the first non-empty row sets `top` and the last one
        // sets `bottom`.
        if (top < 0) {
            top = y;
        }
        bottom = y;
    }
    if (top >= 0) {
        // Image columns and rows become target pixels by adding the area's corner, and the
        // inclusive right and bottom gain 1. For an area at (100, 50) with pixels in columns 3 to
        // 7 and rows 2 to 4, this gives {103, 52, 108, 55}.
        content_ = {area_.left + left, area_.top + top, area_.left + right + 1,
                    area_.top + bottom + 1};
    }
}

void GhostImage::ShowOn(DrawSurface& target, int32_t dx, int32_t dy, const Rect& clip) const {
    // The content box moved by the step's offset, cut to the clip and to the target's pixels.
    const Rect shown =
        content_.Offset(dx, dy).Intersect(clip).Intersect({0, 0, target.Width(), target.Height()});
    if (shown.IsEmpty()) {
        return;
    }
    CairoScope cr(DrawSurfaceAccess::Cairo(target));
    cairo_rectangle(cr.get(), shown.left, shown.top, shown.Width(), shown.Height());
    cairo_clip(cr.get());
    // Image pixel (0, 0) stands for target pixel (area.left, area.top), so the image is placed
    // there plus the offset; the clip limits painting to the content box.
    cairo_set_source_surface(cr.get(), DrawSurfaceAccess::Cairo(image_), area_.left + dx,
                             area_.top + dy);
    cairo_paint(cr.get());
    CheckCairo(cairo_status(cr.get()), "cannot composite the drag image");
}

Rect GhostImage::DeviceBox(const DorevoRect& user, const DorevoTransform& ctm, int32_t targetHeight,
                           int32_t margin) {
    // Clamping before the conversion keeps far-off values inside the range of int32_t.
    const double limit = 2.0 * DrawSurface::kMaxSide;
    auto held = [limit](double value) {
        return static_cast<int32_t>(std::clamp(value, -limit, limit));
    };
    const double x1 = ctm.a * user.x + ctm.tx;
    const double x2 = ctm.a * (user.x + user.width) + ctm.tx;
    // Base space has Y up from the bottom edge; pixels count rows down from the top.
    const double y1 = targetHeight - (ctm.d * user.y + ctm.ty);
    const double y2 = targetHeight - (ctm.d * (user.y + user.height) + ctm.ty);
    if (!std::isfinite(x1) || !std::isfinite(x2) || !std::isfinite(y1) || !std::isfinite(y2)) {
        return {};
    }
    // Floor and ceil take in partly covered pixels: x from 10.3 to 20.6 with a margin of 2 gives
    // columns 8 to 23.
    return {held(std::floor(std::min(x1, x2)) - margin),
            held(std::floor(std::min(y1, y2)) - margin), held(std::ceil(std::max(x1, x2)) + margin),
            held(std::ceil(std::max(y1, y2)) + margin)};
}
