// Drag and drop inside the application: a drag carries items of typed data (flavours); a drop
// target is a pane that accepts and receives them.
#pragma once

#include "platform/framework/Events.h"
#include "platform/framework/FrameworkTypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class LPane;

using ItemReference = uint32_t;
using FlavorType = FourCharCode;
using FlavorFlags = uint32_t;
// The flavour is for this application only (every drag here is; the flag is kept for readers).
constexpr FlavorFlags flavorSenderOnly = 0x1;

struct DragFlavor {
    FlavorType type = 0;
    FlavorFlags flags = 0;
    std::vector<uint8_t> data;
};

struct DragItem {
    ItemReference reference = 0;
    std::vector<DragFlavor> flavors;
};

// One drag: its items and, once dropped, where (global coordinates).
struct SDragData {
    std::vector<DragItem> items;
    Point dropLocation{};
};
using DragRef = SDragData*;

size_t CountDragItems(DragRef drag);
// The reference of the item at an index from 1; 0 when there is none.
ItemReference GetDragItemReferenceNumber(DragRef drag, size_t index);
// False when the item has no such flavour.
bool GetFlavorFlags(DragRef drag, ItemReference item, FlavorType type, FlavorFlags& outFlags);
bool GetFlavorData(DragRef drag, ItemReference item, FlavorType type,
                   std::vector<uint8_t>& outData);
// Where the drag was dropped, in global coordinates.
Point GetDropLocation(DragRef drag);

// A drop target: mixed into a pane class, it registers the pane as a place drags may end. A drop
// is received only when every item is acceptable.
class LDragAndDrop {
public:
    explicit LDragAndDrop(LPane* dropPane);
    LDragAndDrop(const LDragAndDrop&) = delete;
    LDragAndDrop& operator=(const LDragAndDrop&) = delete;
    virtual ~LDragAndDrop();

    LPane* GetDropPane() const { return mDropPane; }
    virtual bool DragIsAcceptable(DragRef drag);
    // The base accepts nothing.
    virtual bool ItemIsAcceptable(DragRef drag, ItemReference item);
    // Receives every item in turn.
    virtual void ReceiveDragEvent(DragRef drag);
    // Receives one item; the flags are those of its first flavour. The base does nothing.
    virtual void ReceiveDragItem(DragRef drag, ItemReference item, FlavorFlags flags,
                                 Rect& itemBounds);

    // The drop target whose pane (or one of its super views) lies under the global point.
    static LDragAndDrop* FindDropTarget(Point globalPoint);

private:
    LPane* mDropPane;
    static inline std::vector<LDragAndDrop*> sTargets;
};

// A drag started by a click: add the items' flavours, then DoDrag tracks the mouse until the
// button goes up and drops onto the target there.
class LDragTask {
public:
    explicit LDragTask(const EventRecord& mouseDownEvent);

    void AddFlavor(ItemReference item, FlavorType type, const void* data, size_t size,
                   FlavorFlags flags);
    // What the user sees dragged: a rectangle (global coordinates, as it lies at the mouse-down)
    // that follows the mouse, over any window, until the drag ends. Empty (the default): none.
    void SetOutline(const Rect& globalOutline) { mOutline = globalOutline; }
    Rect GetOutline() const { return mOutline; }
    // True when the drag ended on a target that took it (false: released nowhere, refused or
    // cancelled).
    bool DoDrag();
    DragRef GetDragReference() { return &mData; }

private:
    EventRecord mStartEvent;
    SDragData mData;
    Rect mOutline{};
};
