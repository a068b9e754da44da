// The board view's small command dialogs: the plane dialog, and those of one text field each (a
// net's name, a part to find, a sub-design's number, the print scale).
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

// 2009: the current layer as a signal plane, and the rings round the pads in it (mils).
LayoutResource PlaneDialog() {
    constexpr int32_t kUnitLeft = kEditLeft + kEditWidth + 6;
    constexpr int32_t kWidth = kUnitLeft + 40 + kMargin;
    std::vector<LayoutPane> rows;
    rows.push_back(CheckBox(FourCCId("plan"), "Signal plane of the current net", kMargin, RowTop(0),
                            kWidth - 2 * kMargin));
    struct Length {
        const char* caption;
        PaneIDT field;
    };
    constexpr Length kLengths[] = {{"Annular ring:", FourCCId("Tanu")},
                                   {"Void ring:", FourCCId("Tvoi")},
                                   {"Surround:", FourCCId("Tsur")}};
    for (int i = 0; i < 3; ++i) {
        const int32_t top = RowTop(i + 1);
        rows.push_back(Caption(kLengths[i].caption, kMargin, top, kCaptionWidth - 6));
        rows.push_back(EditText(kLengths[i].field, kEditLeft, top, kEditWidth));
        rows.push_back(Caption("mils", kUnitLeft, top, 40));
    }
    return Dialog(2009, LDialogBox::class_ID, "Plane", kWidth, RowTop(4), std::move(rows));
}

} // namespace

std::vector<LayoutResource> ViewDialogLayouts() {
    return {
        PlaneDialog(),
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
