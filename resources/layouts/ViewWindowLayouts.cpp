// The board view's list dialogs and windows: the layers dialog, the add-part and command dialogs
// and the deferred-parts window.
#include "platform/framework/LDialogBox.h"

#include "resources/layouts/DialogRows.h"
#include "resources/layouts/LayoutGroups.h"

namespace {

using namespace dialogrows;

// The room a scroller's bars take on the right and at the bottom.
constexpr int32_t kBar = 15;
constexpr int32_t kListRow = 16;

// A list of `rows` visible rows `width` wide inside a scroller (its frame at left, top).
LayoutPane ScrolledList(ClassIDT listClass, PaneIDT listID, int32_t left, int32_t top,
                        int32_t width, int32_t rows, uint32_t flags = 0) {
    return {.classID = FourCC("sclv"),
            .frame = {left, top, left + width + kBar, top + rows * kListRow + kBar},
            .flags = flags,
            .children = {{.classID = listClass,
                          .paneID = listID,
                          .frame = {0, 0, width, rows * kListRow},
                          .flags = flags}}};
}

// 2013: a row per layer, a bullet on the always-visible ones.
LayoutResource LayersDialog() {
    constexpr int32_t kListWidth = 200;
    constexpr int32_t kRows = 14;
    constexpr int32_t kWidth = kMargin + kListWidth + kBar + kMargin;
    std::vector<LayoutPane> rows;
    rows.push_back(Caption("Always visible:", kMargin, 6, kListWidth));
    rows.push_back(ScrolledList(FourCC("Lvis"), 2213, kMargin, 30, kListWidth, kRows));
    return Dialog(2013, LDialogBox::class_ID, "Layers", kWidth, 30 + kRows * kListRow + kBar,
                  std::move(rows));
}

// 2019: the library's part types and the name of the part to add; modeless.
LayoutResource AddPartDialog() {
    constexpr int32_t kListWidth = 160;
    constexpr int32_t kRows = 12;
    constexpr int32_t kWidth = 2 * kMargin + kListWidth + kBar + 110;
    const int32_t fieldTop = kMargin + kRows * kListRow + kBar + 10;
    std::vector<LayoutPane> rows;
    rows.push_back(ScrolledList(FourCC("Plst"), 2219, kMargin, kMargin, kListWidth, kRows));
    rows.push_back(Caption("Name:", kMargin, fieldTop, 60));
    rows.push_back(
        EditText(FourCCId("Name"), kMargin + 60, fieldTop, kWidth - 2 * kMargin - 60, 255));
    LayoutResource dialog = Dialog(2019, LDialogBox::class_ID, "Add Part", kWidth,
                                   fieldTop + kFieldHeight, std::move(rows), kWindowRegular);
    dialog.root.flags |= kLayoutCloseBox;
    return dialog;
}

// 2007: one command word for the current layer's diagnostics; modeless.
LayoutResource CommandDialog() {
    constexpr int32_t kFieldWidth = 220;
    constexpr int32_t kWidth = kMargin + 80 + kFieldWidth + kMargin;
    std::vector<LayoutPane> rows;
    rows.push_back(Caption("Command:", kMargin, RowTop(0), 76));
    rows.push_back(EditText(FourCCId("CMD1"), kMargin + 80, RowTop(0), kFieldWidth, 255));
    LayoutResource dialog = Dialog(2007, LDialogBox::class_ID, "Command", kWidth, RowTop(1),
                                   std::move(rows), kWindowRegular);
    dialog.root.flags |= kLayoutCloseBox;
    return dialog;
}

// 2024: the deferred parts, to be dragged onto the board; the list grows with the window. It
// opens beside the design window, whose board the parts are dragged to.
LayoutResource DeferredPartsWindow() {
    constexpr int32_t kListWidth = 160;
    constexpr int32_t kRows = 20;
    constexpr int32_t kWidth = kListWidth + kBar;
    constexpr int32_t kHeight = kRows * kListRow + kBar;
    return {2024,
            {.classID = FourCC("wind"),
             .frame = {960, 80, 960 + kWidth, 80 + kHeight},
             .title = "Deferred Parts",
             .flags = kLayoutHidden | kLayoutCloseBox | kLayoutResizable,
             .kind = kWindowRegular,
             .children = {ScrolledList(FourCC("Dlst"), FourCCId("Dlst"), 0, 0, kListWidth, kRows,
                                       kLayoutBindAll)}}};
}

} // namespace

std::vector<LayoutResource> ViewWindowLayouts() {
    return {LayersDialog(), AddPartDialog(), CommandDialog(), DeferredPartsWindow()};
}
