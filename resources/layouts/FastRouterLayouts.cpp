// The fast router's floating window: six sticky buttons, one for each bend style.
#include "resources/layouts/DialogRows.h"
#include "resources/layouts/LayoutGroups.h"

#include <string>
#include <vector>

namespace {

using namespace dialogrows;

constexpr int32_t kButtonSide = 40;
constexpr int32_t kButtonGap = 2;

// 2035: the bend styles, 'Aro1' to 'Aro6' in one radio group, the first on: straight, square then
// 45 degrees, 45 degrees then square, across then down, down then across, and the pattern.
LayoutResource FastRouterWindow() {
    struct Style {
        PaneIDT paneID;
        const char* title;
    };
    const Style styles[] = {
        {FourCCId("Aro1"), "/"},  {FourCCId("Aro2"), "|/"}, {FourCCId("Aro3"), "/|"},
        {FourCCId("Aro4"), "-|"}, {FourCCId("Aro5"), "|-"}, {FourCCId("Aro6"), "Pat"},
    };
    std::vector<LayoutPane> buttons;
    int32_t left = 0;
    for (const Style& style : styles) {
        buttons.push_back(
            StickyButton(style.paneID, style.title, left, 0, kButtonSide, kButtonSide));
        left += kButtonSide + kButtonGap;
    }
    buttons.front().value = 1;
    const int32_t groupWidth = left - kButtonGap;
    const int32_t width = groupWidth + 2 * kButtonGap;
    const int32_t height = kButtonSide + 2 * kButtonGap;
    return {2035,
            {.classID = FourCC("FRwn"),
             .frame = {kDialogLeft, kDialogTop, kDialogLeft + width, kDialogTop + height},
             .title = "Router",
             .flags = kLayoutHidden | kLayoutNoKeyboard,
             .kind = kWindowFloating,
             .children = {RadioGroup(
                 FourCCId("Arog"),
                 {kButtonGap, kButtonGap, kButtonGap + groupWidth, kButtonGap + kButtonSide}, 0,
                 std::move(buttons))}}};
}

} // namespace

std::vector<LayoutResource> FastRouterLayouts() {
    return {FastRouterWindow()};
}
