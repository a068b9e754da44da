// The option dialogs' layouts (length fields with unit popups, and their settings), the position
// read-out, and the listener lists that link the dialogs to their unit popups and controls.
#include "resources/layouts/DialogRows.h"
#include "resources/layouts/LayoutGroups.h"

#include <string>
#include <vector>

namespace {

using namespace dialogrows;

// 2001: the design rules.
LayoutResource DesignRules() {
    // Each row of this dialog sits at RowTop(n) for n from 0 to 7: the copper-layer count on row 0
    // and seven lengths after it, so the content height is RowTop(8), the top of the row after the
    // last one.
    std::vector<LayoutPane> rows;
    rows.push_back(Caption("Copper layers:", kMargin, RowTop(0), kCaptionWidth - 6));
    // The layer count is a bare number with no unit popup, so its field ITM1 has no MMl partner,
    // and the 2001 listener list starts at MMl2.
    rows.push_back(EditText(FourCCId("ITM1"), kEditLeft, RowTop(0), 48, 3));
    // Each LengthRow pairs an edit field (ITMn) with a unit popup (MMln) on one row. The popup ids
    // MMl2 to MMl8 are the ones the 2001 listener list names, so a new length row needs its popup
    // id added there too.
    LengthRow(rows, RowTop(1), "Board width:", FourCCId("ITM2"), FourCCId("MMl2"));
    LengthRow(rows, RowTop(2), "Board height:", FourCCId("ITM3"), FourCCId("MMl3"));
    LengthRow(rows, RowTop(3), "Outer traces:", FourCCId("ITM4"), FourCCId("MMl4"));
    LengthRow(rows, RowTop(4), "Inner traces:", FourCCId("ITM5"), FourCCId("MMl5"));
    LengthRow(rows, RowTop(5), "Outer spacing:", FourCCId("ITM6"), FourCCId("MMl6"));
    LengthRow(rows, RowTop(6), "Inner spacing:", FourCCId("ITM7"), FourCCId("MMl7"));
    LengthRow(rows, RowTop(7), "Solder-mask ring:", FourCCId("ITM8"), FourCCId("MMl8"));
    // RowTop(8) is the height after the eighth row (index 7); adding a row means raising this to
    // RowTop(9).
    return Dialog(2001, FourCC("Rule"), "Design Rules", kWidth, RowTop(8), std::move(rows));
}

// 2002: the grid steps.
LayoutResource GridOptions() {
    std::vector<LayoutPane> rows;
    // ITME is the only one of this dialog's three check boxes in the 2002 listener list, so only
    // toggling it reaches the dialog's listener; ITMV and ITMM are not listed.
    rows.push_back(CheckBox(FourCCId("ITME"), "Same step in X and Y", kMargin, RowTop(0),
                            kFieldsRight - kMargin));
    // Unlike the other length rows, the X and Y steps pass an explicit MilMM() and a second pane
    // id (ITMx, ITMy).
    LengthRow(rows, RowTop(1), "X step:", FourCCId("ITMX"), FourCCId("MMl1"), MilMM(),
              FourCCId("ITMx"));
    LengthRow(rows, RowTop(2), "Y step:", FourCCId("ITMY"), FourCCId("MMl2"), MilMM(),
              FourCCId("ITMy"));
    // The two display check boxes sit 4 pixels below row 3's top and 26 pixels apart.
    rows.push_back(CheckBox(FourCCId("ITMV"), "Show the grid", kMargin, RowTop(3) + 4,
                            kFieldsRight - kMargin));
    rows.push_back(CheckBox(FourCCId("ITMM"), "Show inch and centimetre lines", kMargin,
                            RowTop(3) + 4 + 26, kFieldsRight - kMargin));
    // The height is the top of the last check box (RowTop(3) + 4 + 26) plus its height and an
    // 8-pixel bottom margin.
    return Dialog(2002, FourCC("GRid"), "Grid", kWidth, RowTop(3) + 4 + 26 + kCheckHeight + 8,
                  std::move(rows));
}

// 2005: the width tool's trace width and spacing.
LayoutResource WidthOptions() {
    std::vector<LayoutPane> rows;
    LengthRow(rows, RowTop(0), "Trace width:", FourCCId("ITM1"), FourCCId("MMl1"));
    LengthRow(rows, RowTop(1), "Spacing:", FourCCId("ITM2"), FourCCId("MMl2"));
    // Like the grid's check boxes, this one is pushed 4 pixels below its row's top, and the dialog
    // height below adds kCheckHeight + 8 to that same top.
    rows.push_back(CheckBox(FourCCId("Sing"), "Change one segment only", kMargin, RowTop(2) + 4,
                            kFieldsRight - kMargin));
    return Dialog(2005, FourCC("Wdth"), "Trace Width", kWidth, RowTop(2) + 4 + kCheckHeight + 8,
                  std::move(rows), kWindowFloating);
}

// 2006: the position read-out shown while a point is dragged. Captions only, no buttons.
LayoutResource PositionReadout() {
    // The value captions start where the labels end, at x = 12 + 96 = 108, and run 150 pixels, to
    // x = 258.
    constexpr int32_t kLabelWidth = 96;
    constexpr int32_t kValueWidth = 150;
    constexpr int32_t kLine = 20;
    const char* labels[] = {"Position:", "From origin:", "Offset:", "Distance:"};
    const PaneIDT values[] = {FourCCId("ITM1"), FourCCId("ITM2"), FourCCId("ITM3"),
                              FourCCId("ITM4")};
    std::vector<LayoutPane> children;
    // Row i has its top at 10 + 20i, giving 10, 30, 50 and 70. Each caption is 18 pixels high,
    // which leaves 2 pixels between rows.
    for (int i = 0; i < 4; ++i) {
        int32_t top = 10 + i * kLine;
        // The label caption carries no pane id: only its title is shown.
        children.push_back({.classID = FourCC("stxt"),
                            .frame = {12, top, 12 + kLabelWidth, top + 18},
                            .title = labels[i]});
        // The value caption has a title-less frame but a pane id (ITM1 to ITM4), so each line's
        // text can be found by that id.
        children.push_back(
            {.classID = FourCC("stxt"),
             .paneID = values[i],
             .frame = {12 + kLabelWidth, top, 12 + kLabelWidth + kValueWidth, top + 18}});
    }
    // 12 + 96 + 150 + 12 = 270 pixels, a 12-pixel margin on each side of the label and value
    // columns.
    constexpr int32_t kReadoutWidth = 12 + kLabelWidth + kValueWidth + 12;
    // 10 + 4 × 20 + 8 = 98 pixels: the top margin, four 20-pixel lines and an 8-pixel bottom
    // margin.
    constexpr int32_t kReadoutHeight = 10 + 4 * kLine + 8;
    // This window is not built through Dialog. It is a plain hidden floating window with only
    // captions and no buttons.
    return {2006,
            {.classID = FourCC("wind"),
             .frame = {40, 80, 40 + kReadoutWidth, 80 + kReadoutHeight},
             .title = "Position (mils)",
             .flags = kLayoutHidden,
             .kind = kWindowFloating,
             .children = std::move(children)}};
}

// 2008: the text tool's settings.
LayoutResource TextOptions() {
    constexpr int32_t kTextWidth = 360;
    std::vector<LayoutPane> rows;
    rows.push_back(Caption("Text:", kMargin, RowTop(0), 60));
    // The text field starts at kMargin + 60 and is kTextWidth − 2·kMargin − 60 wide, so its right
    // edge is 360 − kMargin, the same right edge the font popup uses.
    rows.push_back(
        EditText(FourCCId("tTXT"), kMargin + 60, RowTop(0), kTextWidth - 2 * kMargin - 60, 255));
    rows.push_back(Caption("Height:", kMargin, RowTop(1), 60));
    rows.push_back(EditText(FourCCId("TSIZ"), kMargin + 60, RowTop(1), kEditWidth));
    // The height field's unit popup is MMil, with the MilMMPoint() choices. MMil is the first id
    // in the 2008 listener list.
    rows.push_back(
        UnitPopup(FourCCId("MMil"), kMargin + 60 + kEditWidth + 6, RowTop(1), MilMMPoint()));
    int32_t fontTop = RowTop(2) + 4;
    // Usef is in the 2008 listener list, so toggling it reaches the dialog's listener.
    rows.push_back(CheckBox(FourCCId("Usef"), "Use a font", kMargin, fontTop, 110));
    // The popup starts 1 pixel above the check box's top and is kFieldHeight + 2 tall, which gives
    // it 1 extra pixel above and below a field.
    rows.push_back({.classID = FourCC("popb"),
                    .paneID = FourCCId("FOnt"),
                    .frame = {kMargin + 114, fontTop - 1, kTextWidth - kMargin,
                              fontTop - 1 + kFieldHeight + 2},
                    .value = 1});
    // The lines-per-inch row is indented 20 pixels past the font check box.
    int32_t linesTop = fontTop + kRow;
    rows.push_back(Caption("Lines per inch:", kMargin + 20, linesTop, 110));
    rows.push_back(EditText(FourCCId("LPin"), kMargin + 134, linesTop, 56));
    // The directions: the arrow shows which way a line of text runs.
    int32_t directionTop = linesTop + kRow + 8;
    // Each arrow is a 34-pixel square, and squares are spaced 40 pixels apart (34 + 6).
    constexpr int32_t kArrow = 34;
    constexpr int32_t kArrowsLeft = 100;
    rows.push_back(Caption("Direction:", kMargin, directionTop + 4, 80));
    // The Mirrored caption lines up with the second button row, which starts kArrow + 6 = 40
    // pixels lower.
    rows.push_back(Caption("Mirrored:", kMargin, directionTop + kArrow + 6 + 4, 80));
    std::vector<LayoutPane> arrows;
    const char* plainTitles[] = {"\u2192", "\u2191", "\u2190", "\u2193"};
    const PaneIDT plain[] = {FourCCId("fRTN"), FourCCId("fUPN"), FourCCId("fLFN"),
                             FourCCId("fDNN")};
    const char* mirroredTitles[] = {"\u2190", "\u2193", "\u2192", "\u2191"};
    const PaneIDT mirrored[] = {FourCCId("fLFM"), FourCCId("fDNM"), FourCCId("fRTM"),
                                FourCCId("fUPM")};
    // The plain buttons go at x = 0, 40, 80, 120 and y = 0, relative to the radio group. The
    // mirrored loop uses the same x positions at y = 40, so each mirrored button sits under the
    // plain one in the same column.
    for (int i = 0; i < 4; ++i) {
        arrows.push_back(
            StickyButton(plain[i], plainTitles[i], i * (kArrow + 6), 0, kArrow, kArrow));
    }
    for (int i = 0; i < 4; ++i) {
        arrows.push_back(StickyButton(mirrored[i], mirroredTitles[i], i * (kArrow + 6), kArrow + 6,
                                      kArrow, kArrow));
    }
    // The group is 4 × 34 + 18 = 154 pixels wide, which is 120 + 34, the right edge of the fourth
    // button. It is 2 × 34 + 6 = 74 pixels high, enough for both rows. fDIR itself, rather than
    // its eight buttons, is in the 2008 listener list.
    rows.push_back(RadioGroup(
        FourCCId("fDIR"),
        {kArrowsLeft, directionTop, kArrowsLeft + 4 * kArrow + 18, directionTop + 2 * kArrow + 6},
        203, std::move(arrows)));
    // The content height is the bottom of the arrow group plus a 12-pixel margin.
    int32_t contentHeight = directionTop + 2 * kArrow + 6 + 12;
    return Dialog(2008, FourCC("ggTX"), "Text", kTextWidth, contentHeight, std::move(rows),
                  kWindowFloating);
}

// 2010: the surround tool's rings and spokes.
LayoutResource SurroundOptions() {
    std::vector<LayoutPane> rows;
    // The trailing 1 is passed to only the Void button of this two-button group.
    rows.push_back(RadioGroup(FourCCId("VTgp"), {kMargin, RowTop(0), kFieldsRight, RowTop(0) + 22},
                              0,
                              {RadioButton(FourCCId("Void"), "Void", 0, 0, 110, 1),
                               RadioButton(FourCCId("Thrm"), "Thermal", 120, 0, 120)}));
    // The three lengths use MMl1 to MMl3, matching the 2010 listener list.
    LengthRow(rows, RowTop(1), "Annular ring:", FourCCId("Tanu"), FourCCId("MMl1"));
    LengthRow(rows, RowTop(2), "Surround width:", FourCCId("Tsur"), FourCCId("MMl2"));
    LengthRow(rows, RowTop(3), "Void ring:", FourCCId("Tvoi"), FourCCId("MMl3"));
    // The spokes start 4 pixels below row 4. Their caption is set back to row 4's own top.
    int32_t spokesTop = RowTop(4) + 4;
    rows.push_back(Caption("Spokes:", kMargin, spokesTop - 4, 70));
    const PaneIDT spokes[] = {FourCCId("sur0"), FourCCId("sur1"), FourCCId("sur2"),
                              FourCCId("sur3"), FourCCId("sur4"), FourCCId("sur5"),
                              FourCCId("sur6"), FourCCId("sur7")};
    for (int i = 0; i < 8; ++i) {
        // Spoke i sits at column i % 4 and row i / 4. For example, i = 5 lands at left kMargin +
        // 74 + 58 and top spokesTop + 26, and is titled "6".
        int32_t left = kMargin + 74 + (i % 4) * 58;
        int32_t top = spokesTop + (i / 4) * 26;
        rows.push_back(CheckBox(spokes[i], std::to_string(i + 1), left, top, 54));
    }
    // The height is the second spoke row's top (spokesTop + 26) plus a check box's height and an
    // 8-pixel margin.
    return Dialog(2010, FourCC("Surr"), "Surround", kWidth, spokesTop + 26 + kCheckHeight + 8,
                  std::move(rows), kWindowFloating);
}

// A dialog of one length.
LayoutResource OneLength(ResIDT id, ClassIDT classID, const std::string& title,
                         const std::string& caption, PaneIDT editID, FourCharCode kind) {
    // Every single-length dialog names its unit popup MMl1, which is why the listener lists for
    // 2020, 2033 and 2040 each hold only MMl1. The caller picks the dialog id, class, titles, edit
    // id and window kind.
    std::vector<LayoutPane> rows;
    LengthRow(rows, RowTop(0), caption, editID, FourCCId("MMl1"));
    return Dialog(id, classID, title, kWidth, RowTop(1), std::move(rows), kind);
}

// 2021: the draw tool's width, spacing and shape.
LayoutResource DrawOptions() {
    std::vector<LayoutPane> rows;
    LengthRow(rows, RowTop(0), "Line width:", FourCCId("ITM1"), FourCCId("MMl1"));
    LengthRow(rows, RowTop(1), "Spacing:", FourCCId("ITM2"), FourCCId("MMl2"));
    int32_t shapesTop = RowTop(2) + 4;
    rows.push_back(Caption("Shape:", kMargin, shapesTop - 4, 70));
    // The group starts 74 pixels right of the margin, and its four buttons form a 2 × 2 grid: x 0
    // or 100, y 0 or 26.
    rows.push_back(RadioGroup(FourCCId("Shap"),
                              {kMargin + 74, shapesTop, kFieldsRight, shapesTop + 2 * 26}, 0,
                              {RadioButton(FourCCId("Line"), "Line", 0, 0, 96, 1),
                               RadioButton(FourCCId("Rect"), "Rectangle", 100, 0, 120),
                               RadioButton(FourCCId("Oval"), "Oval", 0, 26, 96),
                               RadioButton(FourCCId("COvl"), "Centred oval", 100, 26, 120)}));
    // The height is the bottom of the two 26-pixel radio rows plus 4 pixels.
    return Dialog(2021, FourCC("Draw"), "Draw", kWidth, shapesTop + 2 * 26 + 4, std::move(rows),
                  kWindowFloating);
}

// 2027: a position, with the point it is measured from.
LayoutResource PositionOptions() {
    std::vector<LayoutPane> rows;
    LengthRow(rows, RowTop(0), "X:", FourCCId("xPOS"), FourCCId("mmlX"));
    LengthRow(rows, RowTop(1), "Y:", FourCCId("yPOS"), FourCCId("mmlY"));
    int32_t modesTop = RowTop(2) + 4;
    rows.push_back(Caption("Measured:", kMargin, modesTop - 4, 90));
    // The group starts 40 pixels left of the edit column. Its three buttons sit 24 pixels apart,
    // and only the origin-mark button gets the trailing 1.
    rows.push_back(RadioGroup(
        FourCCId("Mode"), {kEditLeft - 40, modesTop, kFieldsRight, modesTop + 3 * 24}, 203,
        {RadioButton(FourCCId("fmAb"), "Absolute", 0, 0, 200),
         RadioButton(FourCCId("fmCu"), "From the current position", 0, 24, 200),
         RadioButton(FourCCId("fmOr"), "From the origin mark", 0, 48, 200, 1)}));
    // This dialog and MoveSelected reuse xPOS, yPOS, mmlX and mmlY. Their listener lists (2027,
    // 2041) name the same two popups.
    return Dialog(2027, FourCC("posD"), "Position", kWidth, modesTop + 3 * 24 + 4, std::move(rows));
}

// 2031: a new part type's name and label settings.
LayoutResource PartTypeName() {
    // The justify buttons go 10 pixels past the length fields, so this dialog is kJustifyWidth +
    // 10 + kMargin wider than where the fields end, instead of using kWidth.
    constexpr int32_t kJustifyLeft = kFieldsRight + 10;
    constexpr int32_t kTypeWidth = kJustifyLeft + kJustifyWidth + kMargin;
    std::vector<LayoutPane> rows;
    rows.push_back(Caption("Type name:", kMargin, RowTop(0), kCaptionWidth - 6));
    // The name field stretches from kEditLeft to kTypeWidth − kMargin, across the justify column.
    rows.push_back(
        EditText(FourCCId("Name"), kEditLeft, RowTop(0), kTypeWidth - kMargin - kEditLeft, 255));
    // The two label heights use the MilMMPoint() unit choices, like the text tool's height.
    LengthRow(rows, RowTop(1), "Name height:", FourCCId("Hit1"), FourCCId("MMl1"), MilMMPoint());
    LengthRow(rows, RowTop(2), "Value height:", FourCCId("Hit2"), FourCCId("MMl2"), MilMMPoint());
    // Each justify group sits on the same row as its height (rows 1 and 2). Each group has its own
    // three button ids.
    rows.push_back(JustifyButtons(FourCCId("Jus1"), kJustifyLeft, RowTop(1), FourCCId("Lef1"),
                                  FourCCId("Cen1"), FourCCId("Rit1")));
    rows.push_back(JustifyButtons(FourCCId("Jus2"), kJustifyLeft, RowTop(2), FourCCId("Lef2"),
                                  FourCCId("Cen2"), FourCCId("Rit2")));
    return Dialog(2031, FourCC("Ptnd"), "New Part Type", kTypeWidth, RowTop(3), std::move(rows));
}

// 2041: the offset the selection is moved by.
LayoutResource MoveSelected() {
    std::vector<LayoutPane> rows;
    LengthRow(rows, RowTop(0), "Move X by:", FourCCId("xPOS"), FourCCId("mmlX"));
    LengthRow(rows, RowTop(1), "Move Y by:", FourCCId("yPOS"), FourCCId("mmlY"));
    // Two length rows, so the content height is RowTop(2).
    return Dialog(2041, FourCC("mSel"), "Move Selection", kWidth, RowTop(2), std::move(rows));
}

// 2043: the spacing of imported sub-designs.
LayoutResource SubDesignSpacing() {
    std::vector<LayoutPane> rows;
    // The step-and-repeat check box takes row 0, which pushes the two spacings to rows 1 and 2.
    rows.push_back(
        CheckBox(FourCCId("Mult"), "Step and repeat", kMargin, RowTop(0), kFieldsRight - kMargin));
    LengthRow(rows, RowTop(1), "X spacing:", FourCCId("ITM1"), FourCCId("MMl1"));
    LengthRow(rows, RowTop(2), "Y spacing:", FourCCId("ITM2"), FourCCId("MMl2"));
    return Dialog(2043, FourCC("SDSp"), "Sub-Design Spacing", kWidth, RowTop(3), std::move(rows),
                  kWindowFloating);
}

} // namespace

std::vector<LayoutResource> OptionDialogLayouts() {
    // Each entry builds one dialog with a distinct resource id. The three single-length dialogs
    // come from OneLength: 2020 and 2033 are floating, 2040 is modal, and 2020 and 2040 share the
    // edit id Rdus.
    return {
        DesignRules(),
        GridOptions(),
        WidthOptions(),
        PositionReadout(),
        TextOptions(),
        SurroundOptions(),
        OneLength(2020, FourCC("Fill"), "Fillet", "Radius:", FourCCId("Rdus"), kWindowFloating),
        DrawOptions(),
        PositionOptions(),
        PartTypeName(),
        OneLength(2033, FourCC("Scam"), "Isolation Milling", "Tool width:", FourCCId("ITM1"),
                  kWindowFloating),
        OneLength(2040, FourCC("OneD"), "Length", "Length:", FourCCId("Rdus"), kWindowModal),
        MoveSelected(),
        SubDesignSpacing(),
    };
}

std::vector<ListenerListResource> OptionDialogListenerLists() {
    // Each entry pairs a dialog's resource id with the pane ids whose messages that dialog listens
    // to. These are mostly the MMl/mml unit popups built above, plus a few controls such as ITME,
    // Usef and fDIR. The single-length dialogs each list MMl1. PositionReadout (2006) has no
    // entry.
    return {
        {2001,
         {FourCCId("MMl2"), FourCCId("MMl3"), FourCCId("MMl4"), FourCCId("MMl5"), FourCCId("MMl6"),
          FourCCId("MMl7"), FourCCId("MMl8")}},
        {2002, {FourCCId("MMl1"), FourCCId("MMl2"), FourCCId("ITME")}},
        {2005, {FourCCId("MMl1"), FourCCId("MMl2")}},
        {2008, {FourCCId("MMil"), FourCCId("Usef"), FourCCId("fDIR")}},
        {2010, {FourCCId("MMl1"), FourCCId("MMl2"), FourCCId("MMl3")}},
        {2020, {FourCCId("MMl1")}},
        {2021, {FourCCId("MMl1"), FourCCId("MMl2")}},
        {2027, {FourCCId("mmlX"), FourCCId("mmlY")}},
        {2031, {FourCCId("MMl1"), FourCCId("MMl2")}},
        {2033, {FourCCId("MMl1")}},
        {2040, {FourCCId("MMl1")}},
        {2041, {FourCCId("mmlX"), FourCCId("mmlY")}},
        {2043, {FourCCId("MMl1"), FourCCId("MMl2")}},
    };
}
