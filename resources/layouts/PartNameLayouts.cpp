// The part-name dialog's layout.
#include "resources/layouts/LayoutGroups.h"

namespace {

// 2017: a part's name label: its text, its text height in mils and its justification.
LayoutResource PartNameDialogLayout() {
    return {
        2017,
        {.classID = FourCC("Pnam"),
         .frame = {300, 200, 660, 400},
         .title = "Part Name",
         .flags = kLayoutHidden,
         .kind = kWindowModal,
         .children = {
             {.classID = FourCC("stxt"), .frame = {20, 22, 120, 42}, .title = "Name:"},
             {.classID = FourCC("etxt"), .paneID = FourCCId("Name"), .frame = {120, 18, 340, 42}},
             {.classID = FourCC("stxt"), .frame = {20, 62, 120, 82}, .title = "Text height:"},
             {.classID = FourCC("etxt"), .paneID = FourCCId("Hite"), .frame = {120, 58, 200, 82}},
             {.classID = FourCC("stxt"), .frame = {208, 62, 260, 82}, .title = "mil"},
             {.classID = FourCC("stxt"), .frame = {20, 104, 120, 124}, .title = "Justify:"},
             {.classID = FourCC("rgpv"),
              .frame = {120, 98, 340, 128},
              .children =
                  {
                      {.classID = FourCC("bbut"),
                       .paneID = FourCCId("Left"),
                       .frame = {0, 0, 70, 30},
                       .title = "Left",
                       .kind = FourCC("stky")},
                      {.classID = FourCC("bbut"),
                       .paneID = FourCCId("Cent"),
                       .frame = {75, 0, 145, 30},
                       .title = "Centre",
                       .kind = FourCC("stky")},
                      {.classID = FourCC("bbut"),
                       .paneID = FourCCId("Rite"),
                       .frame = {150, 0, 220, 30},
                       .title = "Right",
                       .kind = FourCC("stky")},
                  }},
             {.classID = FourCC("pbut"),
              .paneID = msg_Cancel,
              .frame = {150, 156, 240, 180},
              .title = "Cancel",
              .message = msg_Cancel},
             {.classID = FourCC("pbut"),
              .paneID = msg_OK,
              .frame = {250, 156, 340, 180},
              .title = "OK",
              .message = msg_OK},
         }}};
}

} // namespace

std::vector<LayoutResource> PartNameLayouts() {
    return {PartNameDialogLayout()};
}
