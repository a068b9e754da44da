// The options dialogs of the select and move tools: three check boxes each, which say what a click
// or a rubber band takes.
#include "resources/layouts/DialogRows.h"
#include "resources/layouts/LayoutGroups.h"

#include <string>
#include <vector>

namespace {

using namespace dialogrows;

constexpr int32_t kBoxWidth = kFieldsRight - kMargin;

LayoutResource ThreeBoxes(ResIDT id, const std::string& title, const std::string& third,
                          PaneIDT thirdID) {
    std::vector<LayoutPane> rows;
    rows.push_back(CheckBox(FourCCId("part"), "Parts", kMargin, RowTop(0), kBoxWidth));
    rows.push_back(CheckBox(FourCCId("free"), "Free paths", kMargin, RowTop(1), kBoxWidth));
    rows.push_back(CheckBox(thirdID, third, kMargin, RowTop(2), kBoxWidth));
    return Dialog(id, FourCC("dlog"), title, kWidth, RowTop(2) + kCheckHeight + 8, std::move(rows),
                  kWindowFloating);
}

} // namespace

std::vector<LayoutResource> SelectMoveLayouts() {
    return {
        // 2014: what the move tool drags.
        ThreeBoxes(2014, "Move", "Name and value labels", FourCCId("name")),
        // 2015: what the select tool selects.
        ThreeBoxes(2015, "Select", "Single pegs on nets", FourCCId("pegs")),
    };
}
