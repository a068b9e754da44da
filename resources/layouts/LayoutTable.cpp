// The window and dialog layouts built into the program, and the listener lists that link dialogs
// to their controls. A layout is a tree of pane descriptions (see platform/framework/Layout.h);
// the frame of the root is the window's content rectangle on the screen, the frame of every other
// pane is relative to its parent's image.
#include "platform/framework/Layout.h"

#include "platform/framework/LDocument.h"

namespace {

// 1000: the ask-to-save dialog of a modified document being closed.
LayoutResource SaveChangesDialog() {
    return {
        kSaveChangesLayoutID,
        {.classID = FourCC("dlog"),
         .frame = {240, 180, 660, 310},
         .title = "Save Changes",
         .flags = kLayoutHidden,
         .kind = kWindowModal,
         .children = {
             {.classID = FourCC("stxt"), .paneID = kSaveChangesTextID, .frame = {20, 20, 400, 70}},
             {.classID = FourCC("pbut"),
              .paneID = msg_DontSave,
              .frame = {20, 90, 130, 112},
              .title = "Don't Save",
              .message = msg_DontSave},
             {.classID = FourCC("pbut"),
              .paneID = msg_Cancel,
              .frame = {200, 90, 290, 112},
              .title = "Cancel",
              .message = msg_Cancel},
             {.classID = FourCC("pbut"),
              .paneID = msg_OK,
              .frame = {310, 90, 400, 112},
              .title = "Save",
              .message = msg_OK},
         }}};
}

} // namespace

const std::vector<LayoutResource>& BuiltInLayouts() {
    static const std::vector<LayoutResource> layouts{
        SaveChangesDialog(),
    };
    return layouts;
}

const std::vector<ListenerListResource>& BuiltInListenerLists() {
    static const std::vector<ListenerListResource> lists;
    return lists;
}
