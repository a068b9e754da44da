// The parts the dialog layouts are built from: captions, length rows (an edit text with its unit
// popup), check boxes, radio groups, Cancel and OK, and the dialog box round them. Every dialog
// built with them has the same shape: a tab group covering the content holds the rows in reading
// order (so Tab follows them), each row a caption on the left, then the edit text and its unit
// popup; check boxes and buttons below; Cancel and OK at the bottom right.
#pragma once

#include "platform/framework/Layout.h"

#include <string>
#include <vector>

namespace dialogrows {

// Sizes shared by every dialog (pixels).
inline constexpr int32_t kMargin = 16;
inline constexpr int32_t kRow = 30;         // from one field row to the next
inline constexpr int32_t kFieldHeight = 24; // edit texts and unit popups
inline constexpr int32_t kCaptionWidth = 128;
inline constexpr int32_t kEditLeft = kMargin + kCaptionWidth;
inline constexpr int32_t kEditWidth = 92;
inline constexpr int32_t kPopupLeft = kEditLeft + kEditWidth + 6;
inline constexpr int32_t kPopupWidth = 58;
inline constexpr int32_t kFieldsRight = kPopupLeft + kPopupWidth;
inline constexpr int32_t kWidth = kFieldsRight + kMargin; // a dialog of length fields
inline constexpr int32_t kButtonWidth = 84;
inline constexpr int32_t kButtonHeight = 26;
inline constexpr int32_t kCheckHeight = 22;

inline constexpr int32_t kDialogLeft = 380;
inline constexpr int32_t kDialogTop = 220;

inline std::vector<std::string> MilMM() {
    return {"mil", "mm"};
}
inline std::vector<std::string> MilMMPoint() {
    return {"mil", "mm", "pt"};
}

// A caption whose text sits level with the text of a field in a row starting at `top`.
inline LayoutPane Caption(const std::string& text, int32_t left, int32_t top, int32_t width,
                          PaneIDT paneID = 0) {
    return {.classID = FourCC("stxt"),
            .paneID = paneID,
            .frame = {left, top + 4, left + width, top + kFieldHeight},
            .title = text};
}

inline LayoutPane EditText(PaneIDT paneID, int32_t left, int32_t top, int32_t width,
                           int32_t maxChars = 32) {
    return {.classID = FourCC("etxt"),
            .paneID = paneID,
            .frame = {left, top, left + width, top + kFieldHeight},
            .maxValue = maxChars};
}

// A unit popup: a bevel button with a menu, whose value message is its own pane id.
inline LayoutPane UnitPopup(PaneIDT paneID, int32_t left, int32_t top,
                            std::vector<std::string> units) {
    return {.classID = FourCC("bbut"),
            .paneID = paneID,
            .frame = {left, top, left + kPopupWidth, top + kFieldHeight},
            .title = units.front(),
            .message = paneID,
            .value = 1,
            .items = std::move(units)};
}

// A row of one length: caption, edit text, unit popup. Adds its panes to `panes`.
inline void LengthRow(std::vector<LayoutPane>& panes, int32_t top, const std::string& caption,
                      PaneIDT editID, PaneIDT popupID, std::vector<std::string> units = MilMM(),
                      PaneIDT captionID = 0) {
    panes.push_back(Caption(caption, kMargin, top, kCaptionWidth - 6, captionID));
    panes.push_back(EditText(editID, kEditLeft, top, kEditWidth));
    panes.push_back(UnitPopup(popupID, kPopupLeft, top, std::move(units)));
}

inline LayoutPane CheckBox(PaneIDT paneID, const std::string& title, int32_t left, int32_t top,
                           int32_t width) {
    return {.classID = FourCC("cbox"),
            .paneID = paneID,
            .frame = {left, top, left + width, top + kCheckHeight},
            .title = title,
            .message = paneID};
}

inline LayoutPane RadioButton(PaneIDT paneID, const std::string& title, int32_t left, int32_t top,
                              int32_t width, int32_t value = 0) {
    return {.classID = FourCC("rbut"),
            .paneID = paneID,
            .frame = {left, top, left + width, top + kCheckHeight},
            .title = title,
            .value = value};
}

// A sticky bevel button, for button rows that act as radio buttons.
inline LayoutPane StickyButton(PaneIDT paneID, const std::string& title, int32_t left, int32_t top,
                               int32_t width, int32_t height) {
    return {.classID = FourCC("bbut"),
            .paneID = paneID,
            .frame = {left, top, left + width, top + height},
            .title = title,
            .kind = FourCC("stky")};
}

// A radio group: its buttons' frames are relative to the group's frame.
inline LayoutPane RadioGroup(PaneIDT paneID, const Rect& frame, MessageT message,
                             std::vector<LayoutPane> buttons) {
    return {.classID = FourCC("rgpv"),
            .paneID = paneID,
            .frame = frame,
            .message = message,
            .children = std::move(buttons)};
}

// Three sticky buttons in a radio group for a label's justification: left, centre, right.
inline constexpr int32_t kJustifyButton = 58;
inline constexpr int32_t kJustifyWidth = 3 * kJustifyButton + 4;
inline LayoutPane JustifyButtons(PaneIDT groupID, int32_t left, int32_t top, PaneIDT leftID,
                                 PaneIDT centreID, PaneIDT rightID) {
    return RadioGroup(
        groupID, {left, top, left + kJustifyWidth, top + kFieldHeight}, 0,
        {StickyButton(leftID, "Left", 0, 0, kJustifyButton, kFieldHeight),
         StickyButton(centreID, "Centre", kJustifyButton + 2, 0, kJustifyButton, kFieldHeight),
         StickyButton(rightID, "Right", 2 * (kJustifyButton + 2), 0, kJustifyButton,
                      kFieldHeight)});
}

// Cancel and OK at the bottom right of a dialog `width` wide, their top at `top`.
inline void OkCancel(std::vector<LayoutPane>& panes, int32_t width, int32_t top) {
    int32_t okLeft = width - kMargin - kButtonWidth;
    int32_t cancelLeft = okLeft - 10 - kButtonWidth;
    panes.push_back({.classID = FourCC("pbut"),
                     .paneID = msg_Cancel,
                     .frame = {cancelLeft, top, cancelLeft + kButtonWidth, top + kButtonHeight},
                     .title = "Cancel",
                     .message = msg_Cancel});
    panes.push_back({.classID = FourCC("pbut"),
                     .paneID = msg_OK,
                     .frame = {okLeft, top, okLeft + kButtonWidth, top + kButtonHeight},
                     .title = "OK",
                     .message = msg_OK});
}

// A modal-looking dialog box: the rows inside a tab group, then Cancel and OK below them.
inline LayoutResource Dialog(ResIDT id, ClassIDT classID, const std::string& title, int32_t width,
                             int32_t contentHeight, std::vector<LayoutPane> rows,
                             FourCharCode kind = kWindowModal) {
    int32_t buttonsTop = contentHeight + 8;
    int32_t height = buttonsTop + kButtonHeight + kMargin;
    std::vector<LayoutPane> children;
    children.push_back({.classID = FourCC("tabg"),
                        .frame = {0, 0, width, contentHeight},
                        .children = std::move(rows)});
    OkCancel(children, width, buttonsTop);
    return {id,
            {.classID = classID,
             .frame = {kDialogLeft, kDialogTop, kDialogLeft + width, kDialogTop + height},
             .title = title,
             .flags = kLayoutHidden,
             .kind = kind,
             .children = std::move(children)}};
}

// The top of field row `index` (from 0) below a first row at `first`.
constexpr int32_t RowTop(int index, int32_t first = kMargin) {
    return first + index * kRow;
}

} // namespace dialogrows
