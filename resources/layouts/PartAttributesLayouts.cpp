// The part attributes window's layout (2037) and its listener list, which links the four unit
// popups to the window.
#include "resources/layouts/DialogRows.h"
#include "resources/layouts/LayoutGroups.h"

#include <vector>

namespace {

using namespace dialogrows;

constexpr int32_t kListWidth = 180;  // one column of parts
constexpr int32_t kListHeight = 288; // 18 rows of 16 pixels
constexpr int32_t kBar = 15;         // a scroll bar's width
// The fields stand right of the list, in rows as every dialog's do.
constexpr int32_t kFieldsLeft = kMargin + kListWidth + kBar;
constexpr int32_t kTextWidth = kFieldsRight - kEditLeft;
constexpr int32_t kContentHeight = RowTop(9) + 4;
constexpr int32_t kWindowWidth = kFieldsLeft + kWidth;
constexpr int32_t kRadioWidth = (kFieldsRight - kMargin - 8) / 2;

// 2037: the parts in the scroller on the left; on the right how the position shows ('fmAb'
// absolute, 'fmOr' from the view's origin mark; the group sends 203), the origin's X and Y, the
// name, value and rotation, the back-side box and the two label heights; Cancel and OK below.
LayoutResource PartAttributesLayout() {
    std::vector<LayoutPane> rows;
    rows.push_back(RadioGroup(
        FourCCId("fmGp"), {kMargin, RowTop(0), kFieldsRight, RowTop(0) + kCheckHeight}, 203,
        {RadioButton(FourCCId("fmAb"), "Absolute position", 0, 0, kRadioWidth, 1),
         RadioButton(FourCCId("fmOr"), "From origin mark", kRadioWidth + 8, 0, kRadioWidth)}));
    LengthRow(rows, RowTop(1), "X:", FourCCId("xPOS"), FourCCId("mmlX"));
    LengthRow(rows, RowTop(2), "Y:", FourCCId("yPOS"), FourCCId("mmlY"));
    rows.push_back(Caption("Name:", kMargin, RowTop(3), kCaptionWidth - 6));
    rows.push_back(EditText(FourCCId("Name"), kEditLeft, RowTop(3), kTextWidth, 255));
    rows.push_back(Caption("Value:", kMargin, RowTop(4), kCaptionWidth - 6));
    rows.push_back(EditText(FourCCId("Valu"), kEditLeft, RowTop(4), kTextWidth, 255));
    rows.push_back(Caption("Rotation (\u00B0):", kMargin, RowTop(5), kCaptionWidth - 6));
    rows.push_back(EditText(FourCCId("Rota"), kEditLeft, RowTop(5), kEditWidth));
    rows.push_back(CheckBox(FourCCId("Bsid"), "Back side", kEditLeft, RowTop(6), kTextWidth));
    LengthRow(rows, RowTop(7), "Name height:", FourCCId("hiNa"), FourCCId("mmNa"), MilMMPoint());
    LengthRow(rows, RowTop(8), "Value height:", FourCCId("hiVa"), FourCCId("mmVa"), MilMMPoint());

    std::vector<LayoutPane> children;
    children.push_back(
        {.classID = FourCC("sclv"),
         .paneID = FourCCId("scr1"),
         .frame = {kMargin, kMargin, kMargin + kListWidth + kBar, kMargin + kListHeight},
         .children = {{.classID = FourCC("Alst"),
                       .paneID = FourCCId("Alst"),
                       .frame = {0, 0, kListWidth, kListHeight}}}});
    children.push_back({.classID = FourCC("tabg"),
                        .frame = {kFieldsLeft, 0, kWindowWidth, kContentHeight},
                        .children = std::move(rows)});
    const int32_t buttonsTop = kMargin + kListHeight + 12;
    OkCancel(children, kWindowWidth, buttonsTop);
    const int32_t height = buttonsTop + kButtonHeight + kMargin;
    return {2037,
            {.classID = FourCC("Attr"),
             .frame = {kDialogLeft - 120, kDialogTop - 60, kDialogLeft - 120 + kWindowWidth,
                       kDialogTop - 60 + height},
             .title = "Part Attributes",
             .flags = kLayoutHidden,
             .kind = kWindowModal,
             .children = std::move(children)}};
}

} // namespace

std::vector<LayoutResource> PartAttributesLayouts() {
    return {PartAttributesLayout()};
}

std::vector<ListenerListResource> PartAttributesListenerLists() {
    return {{2037, {FourCCId("mmNa"), FourCCId("mmVa"), FourCCId("mmlX"), FourCCId("mmlY")}}};
}
