// The library window's layout.
#include "platform/framework/Layout.h"

#include "resources/layouts/LayoutGroups.h"

namespace {

constexpr int32_t kListWidth = 160;  // one column of part types
constexpr int32_t kListHeight = 240; // 15 rows of 16 pixels
constexpr int32_t kBar = 15;         // a scroll bar's width
constexpr int32_t kRightLeft = 10 + kListWidth + kBar + 10;
constexpr int32_t kRightWidth = 160;
constexpr int32_t kWidth = kRightLeft + kRightWidth + 10;
constexpr int32_t kHeight = 10 + kListHeight + 46;

LayoutPane Button(PaneIDT id, int32_t left, int32_t width, const char* title) {
    return {.classID = FourCC("bbut"),
            .paneID = id,
            .frame = {left, 172, left + width, 196},
            .title = title,
            .message = static_cast<MessageT>(id)};
}

// 2025: the list of part types in the scroller 'scr1' on the left; on the right the preview,
// the Remove, Rename and Edit buttons, the popup of open designs, and the two check boxes: typing
// goes to the list ('Capt', on) and a click on the board places the selected type ('Cont', off).
// Below the list the name proposed for the next placed part ('npID').
LayoutResource LibraryWindowLayout() {
    return {
        2025,
        {.classID = FourCC("Libw"),
         .frame = {950, 80, 950 + kWidth, 80 + kHeight},
         .title = "Library",
         .flags = kLayoutHidden | kLayoutCloseBox,
         .kind = kWindowFloating,
         .children = {
             {.classID = FourCC("sclv"),
              .paneID = FourCCId("scr1"),
              .frame = {10, 10, 10 + kListWidth + kBar, 10 + kListHeight},
              .children = {{.classID = FourCC("Dlst"),
                            .paneID = FourCCId("Llst"),
                            .frame = {0, 0, kListWidth, kListHeight}}}},
             {.classID = FourCC("PPvu"),
              .paneID = FourCCId("PPvu"),
              .frame = {kRightLeft, 10, kRightLeft + kRightWidth, 160}},
             Button(FourCCId("Remv"), kRightLeft, 54, "Remove"),
             Button(FourCCId("Renm"), kRightLeft + 56, 56, "Rename"),
             Button(FourCCId("Edit"), kRightLeft + 114, 46, "Edit"),
             {.classID = FourCC("LiPp"),
              .paneID = FourCCId("LiPp"),
              .frame = {kRightLeft, 204, kRightLeft + kRightWidth, 228},
              .message = static_cast<MessageT>(FourCCId("LiPp")),
              .value = 1},
             {.classID = FourCC("cbox"),
              .paneID = FourCCId("Capt"),
              .frame = {kRightLeft, 236, kRightLeft + kRightWidth, 256},
              .title = "Type to choose",
              .value = 1},
             {.classID = FourCC("cbox"),
              .paneID = FourCCId("Cont"),
              .frame = {kRightLeft, 260, kRightLeft + kRightWidth, 280},
              .title = "Place at every click"},
             {.classID = FourCC("stxt"),
              .frame = {10, 10 + kListHeight + 14, 90, 10 + kListHeight + 34},
              .title = "Next name:"},
             {.classID = FourCC("etxt"),
              .paneID = FourCCId("npID"),
              .frame = {90, 10 + kListHeight + 10, 10 + kListWidth + kBar, 10 + kListHeight + 34},
              .maxValue = 32},
         }}};
}

} // namespace

std::vector<LayoutResource> LibraryLayouts() {
    return {LibraryWindowLayout()};
}
