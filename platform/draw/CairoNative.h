// Private to platform/draw: the Cairo objects behind the drawing layer's public classes. Only the
// drawing layer's own sources include this header.
#pragma once

#include "platform/draw/DrawSurface.h"

#include <cairo.h>

#include <stdexcept>
#include <string>

// Holds one reference to a Cairo surface.
struct NativeSurface {
    explicit NativeSurface(cairo_surface_t* made) : surface(made) {}
    ~NativeSurface() { cairo_surface_destroy(surface); }
    NativeSurface(const NativeSurface&) = delete;
    NativeSurface& operator=(const NativeSurface&) = delete;

    cairo_surface_t* surface;
};

struct DrawSurfaceAccess {
    static cairo_surface_t* Cairo(const DrawSurface& surface) { return surface.native_->surface; }
};

// Throws std::runtime_error naming `what` when the Cairo status is an error.
inline void CheckCairo(cairo_status_t status, const char* what) {
    if (status != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error(std::string(what) + ": " + cairo_status_to_string(status));
    }
}

// A cairo_t for one drawing operation, destroyed at the end of the scope.
class CairoScope {
public:
    explicit CairoScope(cairo_surface_t* surface) : cr_(cairo_create(surface)) {}
    ~CairoScope() { cairo_destroy(cr_); }
    CairoScope(const CairoScope&) = delete;
    CairoScope& operator=(const CairoScope&) = delete;

    cairo_t* get() const { return cr_; }

private:
    cairo_t* cr_;
};
