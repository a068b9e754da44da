// The layouts of the replacement window and of the question asked while a part list is merged
// into a design.
#include "platform/framework/Layout.h"

#include "resources/layouts/LayoutGroups.h"

namespace {

// One line of the dialog: a label and, beside it, the caption the view fills in.
LayoutPane Label(int32_t top, const char* text) {
    return {.classID = FourCC("stxt"), .frame = {20, top, 120, top + 20}, .title = text};
}

LayoutPane Caption(int32_t top, PaneIDT paneID) {
    return {.classID = FourCC("stxt"), .paneID = paneID, .frame = {130, top, 440, top + 20}};
}

// 2022: a part of the list has another type than the placed part of its name. The captions show
// the part's name ('Name'), value ('Valu'), present type ('Typo') and the list's type ('Type');
// OK replaces the placed part, Cancel keeps it.
LayoutResource ReplacementDialog() {
    return {2022,
            {.classID = FourCC("dlog"),
             .frame = {300, 200, 760, 428},
             .title = "Replace Part",
             .flags = kLayoutHidden,
             .kind = kWindowModal,
             .children = {
                 {.classID = FourCC("stxt"),
                  .frame = {20, 16, 440, 36},
                  .title = "The part list gives this part another type. Replace it?"},
                 Label(52, "Name:"),
                 Caption(52, FourCCId("Name")),
                 Label(80, "Value:"),
                 Caption(80, FourCCId("Valu")),
                 Label(108, "Present type:"),
                 Caption(108, FourCCId("Typo")),
                 Label(136, "New type:"),
                 Caption(136, FourCCId("Type")),
                 {.classID = FourCC("pbut"),
                  .paneID = msg_Cancel,
                  .frame = {250, 186, 340, 208},
                  .title = "Cancel",
                  .message = msg_Cancel},
                 {.classID = FourCC("pbut"),
                  .paneID = msg_OK,
                  .frame = {350, 186, 440, 208},
                  .title = "Replace",
                  .message = msg_OK},
             }}};
}

constexpr int32_t kBar = 15;             // a scroll bar's width
constexpr int32_t kPartsWidth = 180;     // one column of parts to replace
constexpr int32_t kTypesWidth = 160;     // one column of part types
constexpr int32_t kListHeight = 20 * 16; // 20 rows
constexpr int32_t kTypesLeft = 10 + kPartsWidth + kBar + 10;
constexpr int32_t kPreviewLeft = kTypesLeft + kTypesWidth + kBar + 10;
constexpr int32_t kPreviewWidth = 200;
constexpr int32_t kWindowWidth = kPreviewLeft + kPreviewWidth + 10;
constexpr int32_t kWindowHeight = 10 + kListHeight + 44;

// 2028: the parts to replace ('Rlst', several may be selected) in the scroller on the left, the
// part types of a library ('Dlst') in the middle, and on the right the label ('Labl') over the
// preview ('PPvu'), the button that gives the selected parts the selected type ('Rpla') and the
// popup of the open designs whose library is shown ('LiPp'); Cancel and OK below.
LayoutResource ReplacementWindowLayout() {
    const int32_t buttonsTop = 10 + kListHeight + 12;
    return {2028,
            {.classID = FourCC("Rwnd"),
             .frame = {160, 120, 160 + kWindowWidth, 120 + kWindowHeight},
             .title = "Replace Parts",
             .flags = kLayoutHidden,
             .kind = kWindowModal,
             .children = {
                 {.classID = FourCC("sclv"),
                  .frame = {10, 10, 10 + kPartsWidth + kBar, 10 + kListHeight},
                  .children = {{.classID = FourCC("Rlst"),
                                .paneID = FourCCId("Rlst"),
                                .frame = {0, 0, kPartsWidth, kListHeight}}}},
                 {.classID = FourCC("sclv"),
                  .frame = {kTypesLeft, 10, kTypesLeft + kTypesWidth + kBar, 10 + kListHeight},
                  .children = {{.classID = FourCC("Dlst"),
                                .paneID = FourCCId("Dlst"),
                                .frame = {0, 0, kTypesWidth, kListHeight}}}},
                 {.classID = FourCC("stxt"),
                  .paneID = FourCCId("Labl"),
                  .frame = {kPreviewLeft, 10, kPreviewLeft + kPreviewWidth, 28},
                  .title = "Selected part:"},
                 {.classID = FourCC("PPvu"),
                  .paneID = FourCCId("PPvu"),
                  .frame = {kPreviewLeft, 30, kPreviewLeft + kPreviewWidth, 230}},
                 {.classID = FourCC("pbut"),
                  .paneID = FourCCId("Rpla"),
                  .frame = {kPreviewLeft, 240, kPreviewLeft + kPreviewWidth, 264},
                  .title = "Replace",
                  .message = static_cast<MessageT>(FourCCId("Rpla"))},
                 {.classID = FourCC("LiPp"),
                  .paneID = FourCCId("LiPp"),
                  .frame = {kPreviewLeft, 274, kPreviewLeft + kPreviewWidth, 298},
                  .message = static_cast<MessageT>(FourCCId("LiPp")),
                  .value = 1},
                 {.classID = FourCC("pbut"),
                  .paneID = msg_Cancel,
                  .frame = {kWindowWidth - 200, buttonsTop, kWindowWidth - 110, buttonsTop + 22},
                  .title = "Cancel",
                  .message = msg_Cancel},
                 {.classID = FourCC("pbut"),
                  .paneID = msg_OK,
                  .frame = {kWindowWidth - 100, buttonsTop, kWindowWidth - 10, buttonsTop + 22},
                  .title = "OK",
                  .message = msg_OK},
             }}};
}

} // namespace

std::vector<LayoutResource> ReplacementLayouts() {
    return {ReplacementDialog(), ReplacementWindowLayout()};
}
