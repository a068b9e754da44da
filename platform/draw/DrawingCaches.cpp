// Release of Cairo's and fontconfig's process-wide caches.
#include "platform/draw/DrawingCaches.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

void ReleaseDrawingCaches() {
    cairo_debug_reset_static_data();
    FcFini();
}
