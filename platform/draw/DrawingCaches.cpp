// Release of Cairo's and fontconfig's process-wide caches.
#include "platform/draw/DrawingCaches.h"

#include "platform/core/WorkerThreads.h"
#include "platform/draw/CairoGlyphs.h"
#include "platform/draw/PixelPainter.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

void ReleaseDrawingCaches() {
    // The worker threads end, and the shapes they kept go with them.
    WorkerThreads::Shared().Stop();
    CoverageCache::OfThisThread().Release();
    GlyphMasks::OfThisThread().Release();
    cairo_debug_reset_static_data();
    FcFini();
}

void ForgetPaintedShapes() {
    CoverageCache::ForgetOnEveryThread();
    GlyphMasks::ForgetOnEveryThread();
}
