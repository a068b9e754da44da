// Release of the process-wide caches (fonts, glyphs) that the drawing layer's libraries keep.
#pragma once

// Frees the font and glyph caches that Cairo and fontconfig keep for the whole process, so that a
// leak checker run at exit sees only real leaks. Call it once, at the very end, after every
// surface, port, context and picture has been destroyed; drawing afterwards is not allowed.
void ReleaseDrawingCaches();

// Forgets the shapes the Dorevo contexts of every thread measured and kept to paint again (pad
// outlines and thin lines, by their size and place within a pixel, and the texts' glyphs); the
// next drawing measures them afresh.
void ForgetPaintedShapes();
