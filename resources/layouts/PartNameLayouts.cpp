// The part-name dialog's layouts: a part's name label (2017) and its value label (2030, with the
// part's name on a line of its own), and the listener list that links both to the height's unit
// popup.
#include "resources/layouts/DialogRows.h"
#include "resources/layouts/LayoutGroups.h"

#include <string>
#include <vector>

namespace {

using namespace dialogrows;

// The justification buttons start under the field and set the dialog's width.
constexpr int32_t kJustifyLeft = kEditLeft;
constexpr int32_t kLabelDialogWidth = kJustifyLeft + kJustifyWidth + kMargin;
constexpr int32_t kNameWidth = kLabelDialogWidth - kMargin - kEditLeft;

// The label's text, its height and its justification, below an optional line for the part.
LayoutResource LabelDialog(ResIDT id, const std::string& title, const std::string& caption,
                           bool withPartLine) {
    std::vector<LayoutPane> rows;
    int32_t top = kMargin;
    if (withPartLine) {
        rows.push_back(Caption("Part:", kMargin, top, kCaptionWidth - 6));
        rows.push_back(Caption("", kEditLeft, top, kNameWidth, FourCCId("NCap")));
        top += kRow;
    }
    rows.push_back(Caption(caption, kMargin, top, kCaptionWidth - 6));
    rows.push_back(EditText(FourCCId("Name"), kEditLeft, top, kNameWidth, 255));
    LengthRow(rows, top + kRow, "Text height:", FourCCId("Hite"), FourCCId("MMil"), MilMMPoint());
    rows.push_back(Caption("Justify:", kMargin, top + 2 * kRow, kCaptionWidth - 6));
    rows.push_back(JustifyButtons(FourCCId("Just"), kJustifyLeft, top + 2 * kRow, FourCCId("Left"),
                                  FourCCId("Cent"), FourCCId("Rite")));
    return Dialog(id, FourCC("Pnam"), title, kLabelDialogWidth, top + 3 * kRow, std::move(rows));
}

} // namespace

std::vector<LayoutResource> PartNameLayouts() {
    return {
        LabelDialog(2017, "Part Name", "Name:", false),
        LabelDialog(2030, "Part Value", "Value:", true),
    };
}

std::vector<ListenerListResource> PartNameListenerLists() {
    return {{2017, {FourCCId("MMil")}}};
}
