// The pad and pin dialogs' layouts: a pad's connected and isolated groups (shape popup, width,
// height, spacing), the pin's tabs for its front, inner and back pads with its category, hole,
// plating and mask, and the new pin's name; and the listener lists that link them.
#include "resources/layouts/DialogRows.h"
#include "resources/layouts/LayoutGroups.h"

#include <string>
#include <vector>

namespace {

using namespace dialogrows;

// Inside a group box: captions, edit texts and unit popups, relative to the box.
constexpr int32_t kGroupCaptionLeft = 10;
// Inside a group, the edit column starts at 10 + 76 + 4 = 90. The unit popup follows it after a
// 6-pixel gap, and the box ends 10 pixels past the popup.
constexpr int32_t kGroupCaptionWidth = 76;
constexpr int32_t kGroupEditLeft = kGroupCaptionLeft + kGroupCaptionWidth + 4;
constexpr int32_t kGroupPopupLeft = kGroupEditLeft + kEditWidth + 6;
constexpr int32_t kGroupWidth = kGroupPopupLeft + kPopupWidth + 10;
constexpr int32_t kGroupFirstRow = 24;
// The shape row is at 24, and the three lengths follow at 24 + kRow, 24 + 2·kRow and 24 + 3·kRow.
// So 4·kRow + 6 past the first row covers the last length row plus 6 pixels.
constexpr int32_t kGroupHeight = kGroupFirstRow + 4 * kRow + 6;
constexpr int32_t kGroupGap = 12;
// Two groups side by side with a 12-pixel gap between them and a margin on each side. The copy
// button and the tabs align to this width.
constexpr int32_t kPadDialogWidth = kMargin + 2 * kGroupWidth + kGroupGap + kMargin;

// The pane ids for one pad's group box: its shape popup, and the edit field and unit popup for
// each of its three lengths.
struct PadPanes {
    PaneIDT group;
    const char* title;
    PaneIDT shape;
    PaneIDT width, widthUnit;
    PaneIDT height, heightUnit;
    PaneIDT spacing, spacingUnit;
};

// One pad's group box: its shape popup and its three lengths.
LayoutPane PadGroup(const PadPanes& panes, int32_t left, int32_t top,
                    std::vector<std::string> shapes) {
    std::vector<LayoutPane> rows;
    rows.push_back(Caption("Shape:", kGroupCaptionLeft, kGroupFirstRow, kGroupCaptionWidth));
    // The shape popup spans from the edit column to 10 pixels short of the box's right edge, the
    // width of an edit field and its unit popup together. The shapes vector is taken by value and
    // moved in as the items.
    rows.push_back({.classID = FourCC("popb"),
                    .paneID = panes.shape,
                    .frame = {kGroupEditLeft, kGroupFirstRow - 1, kGroupWidth - 10,
                              kGroupFirstRow - 1 + kFieldHeight + 2},
                    .value = 1,
                    .items = std::move(shapes)});
    const struct {
        const char* caption;
        PaneIDT edit;
        PaneIDT unit;
    } lengths[] = {{"Width:", panes.width, panes.widthUnit},
                   {"Height:", panes.height, panes.heightUnit},
                   {"Spacing:", panes.spacing, panes.spacingUnit}};
    for (int i = 0; i < 3; ++i) {
        // Length i goes one row below the shape row per step: width at 24 + kRow, height at 24 +
        // 2·kRow, spacing at 24 + 3·kRow.
        int32_t rowTop = kGroupFirstRow + (i + 1) * kRow;
        rows.push_back(Caption(lengths[i].caption, kGroupCaptionLeft, rowTop, kGroupCaptionWidth));
        rows.push_back(EditText(lengths[i].edit, kGroupEditLeft, rowTop, kEditWidth));
        rows.push_back(UnitPopup(lengths[i].unit, kGroupPopupLeft, rowTop, MilMM()));
    }
    return {.classID = FourCC("gbox"),
            .paneID = panes.group,
            .frame = {left, top, left + kGroupWidth, top + kGroupHeight},
            .title = panes.title,
            .children = std::move(rows)};
}

// The connected pad uses unit popups MMl1 to MMl3 and the isolated pad uses MMl4 to MMl6. Both
// listener lists carry all six.
constexpr PadPanes kConnected{FourCCId("Grp1"), "Connected pad",  FourCCId("Typ1"),
                              FourCCId("Wid1"), FourCCId("MMl1"), FourCCId("Hit1"),
                              FourCCId("MMl2"), FourCCId("Spa1"), FourCCId("MMl3")};
constexpr PadPanes kIsolated{FourCCId("Grp2"), "Isolated pad",   FourCCId("Typ2"),
                             FourCCId("Wid2"), FourCCId("MMl4"), FourCCId("Hit2"),
                             FourCCId("MMl5"), FourCCId("Spa2"), FourCCId("MMl6")};

constexpr int32_t kSecondGroupLeft = kMargin + kGroupWidth + kGroupGap;

LayoutPane CopyButton(int32_t top) {
    constexpr int32_t kCopyWidth = 170;
    // The button's right edge is kPadDialogWidth − kMargin, so it lines up under the right group.
    // Its message is its own id Dit2, which is in both listener lists.
    return {.classID = FourCC("pbut"),
            .paneID = FourCCId("Dit2"),
            .frame = {kPadDialogWidth - kMargin - kCopyWidth, top, kPadDialogWidth - kMargin,
                      top + kButtonHeight},
            .title = "Same as connected",
            .message = FourCCId("Dit2")};
}

// 2011: the change-pad tool's pad.
LayoutResource PadChange() {
    // The pin dialogs' list puts "None" first, so each shape sits one position later in their
    // popups than here.
    const std::vector<std::string> shapes{"Circle or oval", "Rectangle", "Hexagon"};
    std::vector<LayoutPane> rows;
    rows.push_back(PadGroup(kConnected, kMargin, kMargin, shapes));
    rows.push_back(PadGroup(kIsolated, kSecondGroupLeft, kMargin, shapes));
    int32_t below = kMargin + kGroupHeight + 10;
    // The check box is 2 pixels lower than the button beside it. Its id Cplx is in the 2011 list.
    rows.push_back(CheckBox(FourCCId("Cplx"), "Separate isolated pad", kMargin, below + 2, 240));
    rows.push_back(CopyButton(below));
    // The height is the button's bottom plus 8 pixels.
    return Dialog(2011, FourCC("Gpad"), "Change Pad", kPadDialogWidth, below + kButtonHeight + 8,
                  std::move(rows), kWindowFloating);
}

// 2012 and 2016: a pin's pads by tab, its category, hole, plating and mask; the new pin's dialog
// adds its name and numbering.
LayoutResource PinChange(ResIDT id, ClassIDT classID, const std::string& title, bool named) {
    const std::vector<std::string> shapes{"None", "Circle or oval", "Rectangle", "Hexagon"};
    std::vector<LayoutPane> rows;
    // The tabs span the dialog's inner width, 28 pixels tall. Tabp is in the 2012 listener list.
    rows.push_back({.classID = FourCC("tabs"),
                    .paneID = FourCCId("Tabp"),
                    .frame = {kMargin, 10, kPadDialogWidth - kMargin, 38},
                    .message = FourCCId("Tabp"),
                    .value = 1,
                    .items = {"Front", "Inner", "Back"}});
    const int32_t groupsTop = 46;
    rows.push_back(PadGroup(kConnected, kMargin, groupsTop, shapes));
    rows.push_back(PadGroup(kIsolated, kSecondGroupLeft, groupsTop, shapes));
    int32_t below = groupsTop + kGroupHeight + 10;
    constexpr int32_t kCategoryWidth = 96;
    // Each category button is a 96-pixel slot at index × 96 within the group, and its message is
    // its own pane id. The group is 3 × 96 wide to hold all three.
    auto category = [](PaneIDT paneID, const char* name, int index) {
        return LayoutPane{
            .classID = FourCC("rbut"),
            .paneID = paneID,
            .frame = {index * kCategoryWidth, 0, (index + 1) * kCategoryWidth, kCheckHeight},
            .title = name,
            .message = paneID};
    };
    // These radio buttons' ids, not the Catg group's, are in the 2012 list. Cplx is reused here as
    // a radio button, while in the change-pad dialog it is a check box.
    rows.push_back(RadioGroup(
        FourCCId("Catg"),
        {kMargin, below + 2, kMargin + 3 * kCategoryWidth, below + 2 + kCheckHeight}, 0,
        {category(FourCCId("Regu"), "Regular", 0), category(FourCCId("Surf"), "Surface", 1),
         category(FourCCId("Cplx"), "Complex", 2)}));
    rows.push_back(CopyButton(below));
    int32_t holeTop = below + kRow + 6;
    rows.push_back(Caption("Hole:", kMargin, holeTop, 50));
    rows.push_back(EditText(FourCCId("Hole"), kMargin + 54, holeTop, kEditWidth));
    rows.push_back(UnitPopup(FourCCId("MMl7"), kMargin + 54 + kEditWidth + 6, holeTop, MilMM()));
    // The two check boxes start 20 pixels past the hole's unit popup (MMl7, listed only for 2012)
    // and are 100 pixels apart.
    const int32_t boxesLeft = kMargin + 54 + kEditWidth + 6 + kPopupWidth + 20;
    rows.push_back(CheckBox(FourCCId("Plat"), "Plated", boxesLeft, holeTop + 1, 90));
    rows.push_back(CheckBox(FourCCId("Mask"), "Solder mask", boxesLeft + 100, holeTop + 1, 130));
    int32_t contentHeight = holeTop + kRow + 8;
    // Only the new pin's dialog adds the name row, one kRow below the hole. contentHeight is then
    // recomputed from that row, so both versions end 8 pixels past their last row's kRow.
    if (named) {
        int32_t nameTop = holeTop + kRow;
        rows.push_back(Caption("Pin name:", kMargin, nameTop, 80));
        rows.push_back(EditText(FourCCId("Name"), kMargin + 84, nameTop, 150, 63));
        rows.push_back(
            CheckBox(FourCCId("Ainc"), "Number the next pin on", kMargin + 250, nameTop + 1, 220));
        contentHeight = nameTop + kRow + 8;
    }
    return Dialog(id, classID, title, kPadDialogWidth, contentHeight, std::move(rows),
                  kWindowFloating);
}

} // namespace

// The change-pin and new-pin dialogs are built by the same function and differ only in id, class,
// title and the name row.
std::vector<LayoutResource> PadPinLayouts() {
    return {
        PadChange(),
        PinChange(2012, FourCC("Gpin"), "Change Pin", false),
        PinChange(2016, FourCC("Npin"), "New Pin", true),
    };
}

std::vector<ListenerListResource> PadPinListenerLists() {
    // 2011 carries no MMl7 because the change-pad dialog has no hole field. Plat, Mask and Ainc
    // are in neither list.
    return {
        {2011,
         {FourCCId("MMl1"), FourCCId("MMl2"), FourCCId("MMl3"), FourCCId("MMl4"), FourCCId("MMl5"),
          FourCCId("MMl6"), FourCCId("Cplx"), FourCCId("Dit2")}},
        // The new pin's dialog (2016) listens to this list too.
        {2012,
         {FourCCId("MMl1"), FourCCId("MMl2"), FourCCId("MMl3"), FourCCId("MMl4"), FourCCId("MMl5"),
          FourCCId("MMl6"), FourCCId("MMl7"), FourCCId("Dit2"), FourCCId("Regu"), FourCCId("Surf"),
          FourCCId("Cplx"), FourCCId("Tabp")}},
    };
}
