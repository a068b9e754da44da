// Drag and drop inside the application.
#include "platform/framework/LDragAndDrop.h"

#include "platform/framework/LView.h"
#include "platform/framework/LWindow.h"
#include "platform/framework/PlatformBackend.h"
#include "platform/framework/UDesktop.h"
#include "platform/framework/UMouseTracking.h"

#include <algorithm>

namespace {

// The search covers every item with the given reference and returns the first flavour of the type.
// The pointer it returns points into the drag's vectors and stays valid only while they are not
// changed.
const DragFlavor* FindFlavor(DragRef drag, ItemReference item, FlavorType type) {
    if (drag == nullptr) {
        return nullptr;
    }
    for (const DragItem& dragItem : drag->items) {
        if (dragItem.reference != item) {
            continue;
        }
        for (const DragFlavor& flavor : dragItem.flavors) {
            if (flavor.type == type) {
                return &flavor;
            }
        }
    }
    return nullptr;
}

} // namespace

size_t CountDragItems(DragRef drag) {
    return drag != nullptr ? drag->items.size() : 0;
}

ItemReference GetDragItemReferenceNumber(DragRef drag, size_t index) {
    // The index counts from 1, so index 1 gives items[0]; 0 or any index past the end gives 0.
    if (drag == nullptr || index < 1 || index > drag->items.size()) {
        return 0;
    }
    return drag->items[index - 1].reference;
}

bool GetFlavorFlags(DragRef drag, ItemReference item, FlavorType type, FlavorFlags& outFlags) {
    const DragFlavor* flavor = FindFlavor(drag, item, type);
    if (flavor == nullptr) {
        return false;
    }
    // When no flavour matches, the output parameter is left untouched.
    outFlags = flavor->flags;
    return true;
}

bool GetFlavorData(DragRef drag, ItemReference item, FlavorType type,
                   std::vector<uint8_t>& outData) {
    const DragFlavor* flavor = FindFlavor(drag, item, type);
    if (flavor == nullptr) {
        return false;
    }
    outData = flavor->data;
    return true;
}

Point GetDropLocation(DragRef drag) {
    return drag != nullptr ? drag->dropLocation : Point{};
}

// The target only records the pane and does not own it; the registration lasts until the
// destructor runs.
LDragAndDrop::LDragAndDrop(LPane* dropPane) : mDropPane(dropPane) {
    sTargets.push_back(this);
}

LDragAndDrop::~LDragAndDrop() {
    std::erase(sTargets, this);
}

bool LDragAndDrop::DragIsAcceptable(DragRef drag) {
    // An empty drag is refused. Acceptance is all or nothing, so a single item that fails refuses
    // the whole drop.
    if (CountDragItems(drag) == 0) {
        return false;
    }
    for (const DragItem& item : drag->items) {
        if (!ItemIsAcceptable(drag, item.reference)) {
            return false;
        }
    }
    return true;
}

bool LDragAndDrop::ItemIsAcceptable(DragRef, ItemReference) {
    // The base refuses everything, so a target that does not override this never receives a drop.
    return false;
}

void LDragAndDrop::ReceiveDragEvent(DragRef drag) {
    // The items are copied first, so ReceiveDragItem may change the drag's own item list without
    // breaking this loop. Each item gets an empty rectangle and flag 0 when it has no flavours.
    std::vector<DragItem> items = drag->items;
    for (const DragItem& item : items) {
        FlavorFlags flags = item.flavors.empty() ? 0 : item.flavors.front().flags;
        Rect itemBounds{};
        ReceiveDragItem(drag, item.reference, flags, itemBounds);
    }
}

void LDragAndDrop::ReceiveDragItem(DragRef, ItemReference, FlavorFlags, Rect&) {}

LDragAndDrop* LDragAndDrop::FindDropTarget(Point globalPoint) {
    LWindow* window = UDesktop::FindWindowAt(globalPoint);
    if (window == nullptr) {
        return nullptr;
    }
    // While a modal window is up, drops on any other window are refused.
    LWindow* modal = UDesktop::FetchTopModal();
    if (modal != nullptr && window != modal) {
        return nullptr;
    }
    Point port = globalPoint;
    // FindDeepSubPaneContaining takes port coordinates. The walk goes from the deepest pane
    // outward, so the innermost registered pane wins.
    window->GlobalToPortPoint(port);
    for (LPane* pane = window->FindDeepSubPaneContaining(port.h, port.v); pane != nullptr;
         pane = pane->GetSuperView()) {
        for (LDragAndDrop* target : sTargets) {
            if (target->mDropPane == pane) {
                return target;
            }
        }
    }
    return nullptr;
}

LDragTask::LDragTask(const EventRecord& mouseDownEvent) : mStartEvent(mouseDownEvent) {}

// Flavours are grouped by item reference: the first flavour of a new reference creates an item at
// the end, and later ones are appended to it. A type added twice gets two entries, and the lookups
// return the first.
void LDragTask::AddFlavor(ItemReference item, FlavorType type, const void* data, size_t size,
                          FlavorFlags flags) {
    auto it = std::find_if(mData.items.begin(), mData.items.end(),
                           [item](const DragItem& d) { return d.reference == item; });
    if (it == mData.items.end()) {
        mData.items.push_back({item, {}});
        it = mData.items.end() - 1;
    }
    DragFlavor flavor{type, flags, {}};
    const auto* bytes = static_cast<const uint8_t*>(data);
    // The bytes are copied, so the caller's buffer may be freed after this call.
    flavor.data.assign(bytes, bytes + size);
    it->flavors.push_back(std::move(flavor));
}

bool LDragTask::DoDrag() {
    const Point start = mStartEvent.where;
    Point mouse = start;
    PlatformBackend& backend = PlatformBackend::Current();
    MouseTrackingResult result = kMouseTrackingMouseMoved;
    for (;;) {
        if (!mOutline.IsEmpty()) {
            // The outline moves by the mouse's travel since the mouse-down. For a start at
            // (100,50) and the mouse at (130,40), it is offset by (30,-10).
            backend.ShowDragOutline(mOutline.Offset(mouse.h - start.h, mouse.v - start.v));
        }
        TrackMouseLocation(nullptr, mouse, result);
        if (result == kMouseTrackingUserCancelled || result == kMouseTrackingMouseUp) {
            break;
        }
    }
    // The outline is hidden before the drop, so it is not left drawn over the receiving target.
    if (!mOutline.IsEmpty()) {
        backend.HideDragOutline();
    }
    if (result == kMouseTrackingUserCancelled) {
        return false;
    }
    LDragAndDrop* target = LDragAndDrop::FindDropTarget(mouse);
    if (target == nullptr || !target->DragIsAcceptable(&mData)) {
        return false;
    }
    // The drop location is set only for a drop that was accepted, just before the target receives
    // it.
    mData.dropLocation = mouse;
    target->ReceiveDragEvent(&mData);
    return true;
}
