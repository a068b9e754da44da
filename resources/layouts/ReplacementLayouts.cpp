// The layouts of the question asked while a part list is merged into a design.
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

} // namespace

std::vector<LayoutResource> ReplacementLayouts() {
    return {ReplacementDialog()};
}
