// The library window: the list of part types of one design's library.
#pragma once

class CTavrinView;

// The one modeless window that lists the part types of a design's library with their use counts.
// It does not exist yet, so there is never a list to bring up to date.
class LibraryWindow {
public:
    // After the library of the view's design changed: brings the window's list of part types and
    // their use counts up to date (shown at once when the window is visible, otherwise kept for
    // when it is shown). Nothing while no library window exists.
    static void UpdateLibraryParts(CTavrinView* view);
};
