// The printout's layout: the page the print command draws the board on.
#include "platform/framework/LPrintout.h"

#include "resources/layouts/LayoutGroups.h"

namespace {

// 1100: the printout, its frame the page (set from the print spec when printing), and the
// placeholder pane 1 that takes in the print view.
LayoutResource Printout() {
    constexpr int32_t kSide = 720;
    return {1100,
            {.classID = LPrintout::class_ID,
             .frame = {0, 0, kSide, kSide},
             .children = {
                 {.classID = LPlaceHolder::class_ID, .paneID = 1, .frame = {0, 0, kSide, kSide}},
             }}};
}

} // namespace

std::vector<LayoutResource> PrintLayouts() {
    return {Printout()};
}
