// The shape every edit record follows.
#include "design/RecordShape.h"

#include "geometry/TvError.h"

void RecordPointerError() {
    throw TvError("Pointer error");
}
