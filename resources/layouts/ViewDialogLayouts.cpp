// The board view's small command dialogs: one text field each (a net's name, a part to find, a
// sub-design's number, the print scale).
#include "platform/framework/LDialogBox.h"

#include "resources/layouts/DialogRows.h"
#include "resources/layouts/LayoutGroups.h"

namespace {

using namespace dialogrows;

// A dialog of one caption and one edit text, 'Name' or 'ITM1'.
LayoutResource OneFieldDialog(ResIDT id, const std::string& title, const std::string& caption,
                              PaneIDT field, int32_t maxChars = 255) {
    constexpr int32_t kFieldWidth = 200;
    constexpr int32_t kWidth = kEditLeft + kFieldWidth + kMargin;
    std::vector<LayoutPane> rows;
    rows.push_back(Caption(caption, kMargin, RowTop(0), kCaptionWidth - 6));
    rows.push_back(EditText(field, kEditLeft, RowTop(0), kFieldWidth, maxChars));
    return Dialog(id, LDialogBox::class_ID, title, kWidth, RowTop(1), std::move(rows));
}

} // namespace

std::vector<LayoutResource> ViewDialogLayouts() {
    return {
        // 2026: a net's new name.
        OneFieldDialog(2026, "Rename Net", "Net name:", FourCCId("Name")),
        // 2029: the name of a part to find.
        OneFieldDialog(2029, "Find Part", "Part name:", FourCCId("Name")),
        // 2042: the number of a sub-design to select.
        OneFieldDialog(2042, "Select Sub-design", "Sub-design:", FourCCId("ITM1"), 12),
        // 2044: the print scale (1 prints at actual size).
        OneFieldDialog(2044, "Print Scale", "Scale:", FourCCId("ITM1"), 32),
    };
}
