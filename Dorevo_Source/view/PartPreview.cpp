// The part preview's primitives; until the preview pane is built they refuse loudly.
#include "view/PartPreview.h"

#include <stdexcept>

void PartPreview::DrawLine(const Peg&, const Peg&) {
    throw std::logic_error("PartPreview::DrawLine: the part preview pane is not built yet");
}
