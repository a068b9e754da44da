// The library window's services to the rest of the program.
#include "view/LibraryWindow.h"

void LibraryWindow::UpdateLibraryParts(CTavrinView*) {
    // No library window exists, so no list shows the library: there is nothing to update.
}
