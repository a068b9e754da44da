// The cursors built into the program: the system's (arrow, I-beam, cross, plus, watch) and the
// tools' (128 to 135). Each names the themed desktop cursor closest to it, for backends that show
// themed cursors, and its hot spot in a 16 x 16 image.
#include "platform/framework/UCursor.h"

const std::vector<CursorResource>& BuiltInCursors() {
    static const std::vector<CursorResource> cursors{
        {kArrowCursor, "arrow", "default", {1, 1}},
        {kIBeamCursor, "I-beam", "text", {4, 8}},
        {kCrossCursor, "cross", "crosshair", {7, 7}},
        {kPlusCursor, "plus", "cell", {7, 7}},
        {kWatchCursor, "watch", "wait", {7, 7}},
        {128, "magnify in", "zoom-in", {6, 6}},
        {129, "magnify out", "zoom-out", {6, 6}},
        {130, "turn left", "default", {7, 7}},
        {131, "turn right", "default", {7, 7}},
        {132, "dropper", "crosshair", {1, 14}},
        {133, "crosshair", "crosshair", {7, 7}},
        {134, "pencil", "default", {1, 14}},
        {135, "hand", "grab", {8, 8}},
    };
    return cursors;
}
