// Cursors.
#include "platform/framework/UCursor.h"

#include "platform/framework/PlatformBackend.h"

#include <stdexcept>
#include <string>

// A linear search of the built-in cursors; the first entry with the id wins, so an unknown id
// reaches the throw.
CursorResource UCursor::Get(ResIDT cursorID) {
    for (const CursorResource& cursor : BuiltInCursors()) {
        if (cursor.id == cursorID) {
            return cursor;
        }
    }
    throw std::runtime_error("no cursor resource " + std::to_string(cursorID));
}

void UCursor::Set(ResIDT cursorID) {
    if (cursorID == sCurrent) {
        return;
    }
    // Called only for its throw: an unknown id fails here, before the backend is told or sCurrent
    // changes.
    Get(cursorID);
    PlatformBackend::Current().SetCursor(cursorID);
    sCurrent = cursorID;
}
