// The part flavour of a drag: how a part dragged from a part list or a preview reaches the board
// view it is dropped on.
#pragma once

#include "parts/PartPtr.h"

#include "platform/framework/LDragAndDrop.h"

#include <cstdint>

class Part;

// A part on its way through a drag. The flavour's 4 bytes name an entry of a table of this
// process, which holds the part for as long as the drag's PartDrag lives: a part destroyed in
// between (a pruned type, a closed design) reads as none rather than as freed memory, and data
// that names no entry (another sender's, a finished drag's) reads as none too.
//
//     LDragTask task(mouseDown);
//     PartDrag carried(task, part);
//     task.DoDrag();
class PartDrag {
public:
    // The part flavour: "dt" in the low two bytes.
    static constexpr FlavorType kFlavour = 0x00006474;
    // The drag item that carries it.
    static constexpr ItemReference kItem = 1;

    // Adds the part flavour for `part` to the drag (item 1, sender only).
    PartDrag(LDragTask& task, Part& part);
    // The entry is forgotten: the drag's data names nothing from then on.
    ~PartDrag();
    PartDrag(const PartDrag&) = delete;
    PartDrag& operator=(const PartDrag&) = delete;

    // Whether the drag's item carries the part flavour.
    static bool Carries(DragRef drag, ItemReference item);
    // The part the drag's item carries; null without the flavour, for data that names no entry,
    // and for a part destroyed since the drag began.
    static Part* Read(DragRef drag, ItemReference item);

private:
    uint32_t entry_;
};
