// Cursors: the cursor resources by id and the one shown now.
#pragma once

#include "platform/framework/FrameworkTypes.h"

#include <vector>

// The system's own cursors; the application's cursors have ids from 128 (resources/cursors/).
constexpr ResIDT kArrowCursor = 0;
constexpr ResIDT kIBeamCursor = 1;
constexpr ResIDT kCrossCursor = 2;
constexpr ResIDT kPlusCursor = 3;
constexpr ResIDT kWatchCursor = 4;

// One cursor resource: its id, what it shows, the name of the themed desktop cursor that looks
// closest (for backends that show themed cursors) and its hot spot in its 16 x 16 image.
struct CursorResource {
    ResIDT id = kArrowCursor;
    const char* name = "";
    const char* themeName = "default";
    Point hotSpot{};
};

// The cursors built into the program (resources/cursors/).
const std::vector<CursorResource>& BuiltInCursors();

// Sets the cursor. The backend is told only when the cursor changes.
class UCursor {
public:
    // The cursor resource of an id; throws std::runtime_error when there is none.
    static CursorResource Get(ResIDT cursorID);
    static void Set(ResIDT cursorID);
    static void Set(const CursorResource& cursor) { Set(cursor.id); }
    static void SetArrow() { Set(kArrowCursor); }
    static void SetWatch() { Set(kWatchCursor); }
    static ResIDT GetCurrent() { return sCurrent; }
    // Forgets which cursor is shown, so that the next Set reaches the backend (a new backend).
    static void Reset() { sCurrent = -1; }

private:
    static inline ResIDT sCurrent = -1;
};

// Shows the watch for its life; then the cursor shown before (the arrow when none was), on every
// exit, errors included.
class StWatchCursor {
public:
    StWatchCursor() : before_(UCursor::GetCurrent()) { UCursor::SetWatch(); }
    ~StWatchCursor() {
        try {
            UCursor::Set(before_ < 0 ? kArrowCursor : before_);
        } catch (...) {
            // The cursor is only a hint; a backend that cannot show it loses nothing.
        }
    }
    StWatchCursor(const StWatchCursor&) = delete;
    StWatchCursor& operator=(const StWatchCursor&) = delete;

private:
    ResIDT before_;
};
