// Drag and drop inside the application: a drop onto a target that accepts the items, and drops
// that are refused.
#include "platform/framework/LApplication.h"
#include "platform/framework/LDragAndDrop.h"
#include "platform/framework/LWindow.h"
#include "platform/headless/HeadlessSession.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

constexpr FlavorType kPartFlavor = 0x00006474;

class DropView : public LView, public LDragAndDrop {
public:
    explicit DropView(LView* super)
        : LView(SPaneInfo{1, 100, 100, true, true, 0, 0, super}, {100, 100}), LDragAndDrop(this) {}
    // An item is acceptable only if GetFlavorFlags finds kPartFlavor on it.
    bool ItemIsAcceptable(DragRef drag, ItemReference item) override {
        FlavorFlags flags = 0;
        return GetFlavorFlags(drag, item, kPartFlavor, flags);
    }
    // The first four bytes of the flavour data are copied into a uint32; memcpy avoids any
    // alignment assumption. The drop location arrives in global coordinates and is converted to
    // port coordinates. A drop at {230, 40} over the window framed from 200 gives {30, 40}.
    void ReceiveDragItem(DragRef drag, ItemReference item, FlavorFlags flags, Rect&) override {
        std::vector<uint8_t> data;
        ASSERT_TRUE(GetFlavorData(drag, item, kPartFlavor, data));
        uint32_t value = 0;
        std::memcpy(&value, data.data(), sizeof value);
        received.push_back(value);
        receivedFlags = flags;
        Point drop = GetDropLocation(drag);
        GlobalToPortPoint(drop);
        dropPoint = drop;
    }
    std::vector<uint32_t> received;
    FlavorFlags receivedFlags = 0;
    Point dropPoint{};
};

class DragAndDropTest : public ::testing::Test {
protected:
    DragAndDropTest() {
        target = new LWindow({200, 0, 400, 200}, "Board", &app);
        view = new DropView(target);
        target->Show();
    }
    ~DragAndDropTest() override { delete target; }

    // A mouse-down at {10, 10} starts the task, and the added item has reference 1 and carries the
    // part value with flavorSenderOnly. The move and release are queued before DoDrag so that
    // DoDrag consumes them. The result tells whether the drop was accepted.
    bool Drag(FlavorType flavor, Point to) {
        EventRecord down;
        down.what = mouseDown;
        down.where = {10, 10};
        LDragTask task(down);
        uint32_t part = 0xC0FFEE;
        task.AddFlavor(1, flavor, &part, sizeof part, flavorSenderOnly);
        backend.MouseMove({50, 50});
        backend.MouseUp(to);
        return task.DoDrag();
    }

    HeadlessSession session;
    HeadlessBackend& backend = session.Backend();
    LDocApplication app{"Test"};
    LWindow* target;
    DropView* view;
};

TEST_F(DragAndDropTest, ADropOnAnAcceptingPaneDeliversTheItemsAndThePoint) {
    EXPECT_TRUE(Drag(kPartFlavor, {230, 40}));
    EXPECT_EQ(view->received, std::vector<uint32_t>{0xC0FFEE});
    EXPECT_EQ(view->receivedFlags, flavorSenderOnly);
    EXPECT_EQ(view->dropPoint, (Point{30, 40}));
}

TEST_F(DragAndDropTest, DropsAreRefusedOutsideTargetsOrForUnknownFlavours) {
    // A release at {150, 40} misses the target window, and a "TEXT" item has no kPartFlavor; both
    // drops are refused.
    EXPECT_FALSE(Drag(kPartFlavor, {150, 40}));
    EXPECT_FALSE(Drag(FourCC("TEXT"), {230, 40}));
    EXPECT_TRUE(view->received.empty());
}

} // namespace
