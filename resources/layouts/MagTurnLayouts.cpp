// The options dialogs of the magnifier (its zoom step) and the turn tool (its angle and what it
// turns).
#include "resources/layouts/DialogRows.h"
#include "resources/layouts/LayoutGroups.h"

#include <vector>

namespace {

using namespace dialogrows;

constexpr int32_t kNumberWidth = 80;
constexpr int32_t kBoxWidth = kFieldsRight - kMargin;

// A caption and a number field 'ITM1' on the first row.
void NumberRow(std::vector<LayoutPane>& rows, const char* caption) {
    rows.push_back(Caption(caption, kMargin, RowTop(0), kCaptionWidth - 6));
    rows.push_back(EditText(FourCCId("ITM1"), kEditLeft, RowTop(0), kNumberWidth, 16));
}

} // namespace

std::vector<LayoutResource> MagTurnLayouts() {
    std::vector<LayoutPane> magnifier;
    NumberRow(magnifier, "Zoom factor:");
    std::vector<LayoutPane> turn;
    NumberRow(turn, "Angle (degrees):");
    turn.push_back(CheckBox(FourCCId("part"), "Parts", kMargin, RowTop(1), kBoxWidth));
    turn.push_back(CheckBox(FourCCId("free"), "Free paths", kMargin, RowTop(2), kBoxWidth));
    turn.push_back(
        CheckBox(FourCCId("name"), "Name and value labels", kMargin, RowTop(3), kBoxWidth));
    return {
        // 2003: the magnifier's zoom step.
        Dialog(2003, FourCC("dlog"), "Magnifier", kWidth, RowTop(1), std::move(magnifier),
               kWindowFloating),
        // 2004: the turn tool's angle and what it turns.
        Dialog(2004, FourCC("dlog"), "Turn", kWidth, RowTop(3) + kCheckHeight + 8, std::move(turn),
               kWindowFloating),
    };
}
