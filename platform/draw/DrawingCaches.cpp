// Release of Cairo's and fontconfig's process-wide caches.
#include "platform/draw/DrawingCaches.h"

#include "platform/draw/PixelPainter.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

void ReleaseDrawingCaches() {
    CoverageCache::OfThisThread().Release();
    cairo_debug_reset_static_data();
    FcFini();
}

void ForgetPaintedShapes() {
    CoverageCache::OfThisThread().Clear();
}
