// The info tool's floating window: a row of tabs over five panels of read-outs.
#include "resources/layouts/DialogRows.h"
#include "resources/layouts/LayoutGroups.h"

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace dialogrows;

constexpr int32_t kWidth = 330;
constexpr int32_t kTabsTop = 8;
constexpr int32_t kTabsHeight = 34;
constexpr int32_t kPanelTop = kTabsTop + kTabsHeight + 10;
constexpr int32_t kLine = 22;
constexpr int32_t kLabelWidth = 120;
constexpr int32_t kValueLeft = kLabelWidth + 6;
constexpr int32_t kPanelWidth = kWidth - 2 * kMargin;
constexpr int32_t kLines = 7;
constexpr int32_t kPanelHeight = kLines * kLine;
// Right of the design window (layout 128) and below the library window, so that it covers
// neither the board nor the parts list.
constexpr int32_t kLeft = 930;
constexpr int32_t kTop = 700;

// Field `index` of a panel (from 1): 'ITM1', 'ITM2', ...
PaneIDT FieldID(int index) {
    return FourCCId("ITM0") + index;
}

LayoutPane ReadOut(int index, int32_t top) {
    return {.classID = FourCC("stxt"),
            .paneID = FieldID(index),
            .frame = {kValueLeft, top, kPanelWidth, top + kLine}};
}

// A panel of labelled read-outs 'ITM1', 'ITM2', ... in the order of `labels`; the read-out of
// `swatchIndex` (when not 0) is a colour swatch instead of a caption.
LayoutPane Panel(PaneIDT paneID, const std::vector<std::string>& labels, int swatchIndex = 0) {
    std::vector<LayoutPane> rows;
    int index = 1;
    for (const std::string& label : labels) {
        const int32_t top = (index - 1) * kLine;
        rows.push_back({.classID = FourCC("stxt"),
                        .frame = {0, top, kLabelWidth, top + kLine},
                        .title = label});
        if (index == swatchIndex) {
            rows.push_back({.classID = FourCC("Clpn"),
                            .paneID = FieldID(index),
                            .frame = {kValueLeft, top + 2, kValueLeft + 40, top + kLine - 4},
                            .flags = kLayoutHidden});
        } else {
            rows.push_back(ReadOut(index, top));
        }
        ++index;
    }
    return {.classID = FourCC("view"),
            .paneID = paneID,
            .frame = {kMargin, kPanelTop, kMargin + kPanelWidth, kPanelTop + kPanelHeight},
            .flags = kLayoutHidden,
            .children = std::move(rows)};
}

// 2034: the tabs 'InTb' (message 'InTb') over the panels 'Vew1' to 'Vew5': the clicked peg's
// position in mils and in millimetres, the trace, the pad and the part under the click.
LayoutResource InfoWindow() {
    const std::vector<std::string> position{
        "X:",           "Y:",           "X from origin:", "Y from origin:",
        "X from last:", "Y from last:", "Distance:"};
    std::vector<LayoutPane> children;
    children.push_back({.classID = FourCC("tabs"),
                        .paneID = FourCCId("InTb"),
                        .frame = {kMargin, kTabsTop, kWidth - kMargin, kTabsTop + kTabsHeight},
                        .message = FourCCId("InTb"),
                        .value = 1,
                        .items = {"mil", "mm", "Trace", "Pad", "Part"}});
    children.push_back(Panel(FourCCId("Vew1"), position));
    children.push_back(Panel(FourCCId("Vew2"), position));
    children.push_back(
        Panel(FourCCId("Vew3"), {"Width:", "Spacing:", "Layer:", "Colour:"}, /*swatchIndex=*/4));
    children.push_back(
        Panel(FourCCId("Vew4"), {"Shape:", "Width:", "Height:", "Spacing:", "Hole:", "Plating:"}));
    children.push_back(Panel(FourCCId("Vew5"), {"Name:", "Value:", "Type:", "Side:", "Rotation:"}));
    const int32_t height = kPanelTop + kPanelHeight + kMargin;
    return {2034,
            {.classID = FourCC("WiFo"),
             .frame = {kLeft, kTop, kLeft + kWidth, kTop + height},
             .title = "Info",
             .flags = kLayoutHidden | kLayoutNoKeyboard,
             .kind = kWindowFloating,
             .children = std::move(children)}};
}

} // namespace

std::vector<LayoutResource> InfoLayouts() {
    return {InfoWindow()};
}

std::vector<ListenerListResource> InfoListenerLists() {
    return {{2034, {FourCCId("InTb")}}};
}
