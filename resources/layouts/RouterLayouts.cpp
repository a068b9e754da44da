// The router dialog's layout: the question the interference check asks and its four answers.
#include "platform/framework/Layout.h"

#include "resources/layouts/LayoutGroups.h"

namespace {

// 132: the router dialog. The caption 'MSG1' holds the question; the buttons broadcast minus
// their pane ids: 500 yes, 501 no, 502 all, 503 quit.
LayoutResource RouterDialog() {
    constexpr int32_t kWidth = 380;
    constexpr int32_t kHeight = 104;
    constexpr int32_t kButtonTop = 60;
    constexpr int32_t kButtonWidth = 80;
    constexpr int32_t kGap = 12;
    auto button = [](int index, const char* title) {
        const int32_t left = 20 + index * (kButtonWidth + kGap);
        return LayoutPane{.classID = FourCC("pbut"),
                          .paneID = 500 + index,
                          .frame = {left, kButtonTop, left + kButtonWidth, kButtonTop + 24},
                          .title = title,
                          .message = -(500 + index)};
    };
    return {132,
            {.classID = FourCC("dlog"),
             .frame = {560, 80, 560 + kWidth, 80 + kHeight},
             .title = "Check",
             .flags = kLayoutHidden,
             .kind = kWindowModal,
             .children = {
                 {.classID = FourCC("stxt"),
                  .paneID = FourCCId("MSG1"),
                  .frame = {20, 16, kWidth - 20, 48}},
                 button(0, "Yes"),
                 button(1, "No"),
                 button(2, "All"),
                 button(3, "Quit"),
             }}};
}

} // namespace

std::vector<LayoutResource> RouterLayouts() {
    return {RouterDialog()};
}
