// Layouts shared by the framework tests.
#pragma once

#include "platform/framework/Layout.h"

namespace testlayouts {

// Pane IDs of the dialog's edit field, check box, radio group and the group's two radio buttons,
// each made from four characters. The check box also sends kBoxID as its message.
constexpr PaneIDT kFieldID = FourCCId("ITMX");
constexpr PaneIDT kBoxID = FourCCId("ITME");
constexpr PaneIDT kGroupID = FourCCId("RGRP");
constexpr PaneIDT kAbsoluteID = FourCCId("fmAb");
constexpr PaneIDT kCurrentID = FourCCId("fmCu");
// A plain number, used as both the disabled button's pane ID and the message it sends.
constexpr PaneIDT kDisabledButtonID = 903;
// Message of the radio group, which differs from the group's own pane ID.
constexpr MessageT kGroupMessage = 203;

// A dialog at (100, 100) of 300 x 200 with an edit field, a check box, a radio group of two
// buttons, OK, Cancel and a disabled button.
inline LayoutResource OptionsDialog(ResIDT id, FourCharCode windowKind = kWindowRegular) {
    // Frames are left, top, right, bottom, so the window's {100, 100, 400, 300} is 300 x 200. Each
    // child's frame is within its parent, so the two radio buttons stack inside the group's 200 x
    // 40. The window is built hidden. The first radio button starts with value 1 and the second is
    // given none. OK and Cancel use msg_OK and msg_Cancel as both pane ID and message.
    return {id,
            {.classID = FourCC("dlog"),
             .frame = {100, 100, 400, 300},
             .title = "Options",
             .flags = kLayoutHidden | kLayoutCloseBox,
             .kind = windowKind,
             .children = {
                 {.classID = FourCC("edit"),
                  .paneID = kFieldID,
                  .frame = {10, 10, 110, 30},
                  .title = "10"},
                 {.classID = FourCC("cbox"),
                  .paneID = kBoxID,
                  .frame = {10, 40, 110, 60},
                  .title = "Equal",
                  .message = kBoxID},
                 {.classID = FourCC("rgpv"),
                  .paneID = kGroupID,
                  .frame = {10, 70, 210, 110},
                  .message = kGroupMessage,
                  .children = {{.classID = FourCC("rbut"),
                                .paneID = kAbsoluteID,
                                .frame = {0, 0, 100, 20},
                                .value = 1},
                               {.classID = FourCC("rbut"),
                                .paneID = kCurrentID,
                                .frame = {0, 20, 100, 40}}}},
                 {.classID = FourCC("pbut"),
                  .paneID = kDisabledButtonID,
                  .frame = {10, 160, 80, 180},
                  .title = "Other",
                  .message = kDisabledButtonID,
                  .flags = kLayoutDisabled},
                 {.classID = FourCC("pbut"),
                  .paneID = msg_Cancel,
                  .frame = {120, 160, 200, 180},
                  .title = "Cancel",
                  .message = msg_Cancel},
                 {.classID = FourCC("pbut"),
                  .paneID = msg_OK,
                  .frame = {210, 160, 290, 180},
                  .title = "OK",
                  .message = msg_OK},
             }}};
}

// A regular window with a view holding two buttons, one on top of the other in part.
inline LayoutResource PlainWindow(ResIDT id, Rect bounds = {50, 60, 450, 360}) {
    // The default bounds are 400 x 300, the same as the view's frame, so the view fills the
    // window. Buttons 2 and 3 share the area {60, 20, 110, 40}. Pane 3 comes later, so a click
    // there finds it. Each button sends its pane ID as its message.
    return {id,
            {.classID = FourCC("wind"),
             .frame = bounds,
             .title = "Window",
             .flags = kLayoutCloseBox,
             .children = {{.classID = FourCC("view"),
                           .paneID = 1,
                           .frame = {0, 0, 400, 300},
                           .children = {{.classID = FourCC("pbut"),
                                         .paneID = 2,
                                         .frame = {10, 10, 110, 40},
                                         .message = 2},
                                        {.classID = FourCC("pbut"),
                                         .paneID = 3,
                                         .frame = {60, 20, 160, 50},
                                         .message = 3}}}}}};
}

} // namespace testlayouts
