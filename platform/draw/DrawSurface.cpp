// The drawing surface base.
#include "platform/draw/DrawSurface.h"

#include "platform/draw/CairoNative.h"

#include <string>

DrawSurface::DrawSurface() = default;
DrawSurface::~DrawSurface() = default;

void DrawSurface::NotifyFlushed() const {
    // No handler is set by default, and then a flush notifies no one.
    if (flushHandler_) {
        flushHandler_();
    }
}

void DrawSurface::Replace(std::unique_ptr<NativeSurface> native, int32_t width, int32_t height) {
    // The status is checked before `native_` is replaced, so a failed surface leaves the old
    // surface and size in place, and the new one's reference is released as the throw unwinds.
    CheckCairo(cairo_surface_status(native->surface), "cannot make a drawing surface");
    native_ = std::move(native);
    width_ = width;
    height_ = height;
}

void DrawSurface::CheckSize(int32_t width, int32_t height, const char* what) {
    // Zero is allowed, and each side is checked on its own: 32768 x 10 throws.
    if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide) {
        throw std::invalid_argument(std::string(what) + " of " + std::to_string(width) + " x " +
                                    std::to_string(height) + " pixels: each side must be 0 to " +
                                    std::to_string(kMaxSide));
    }
}
