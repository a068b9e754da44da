// The board view's grid: the presets, the grid menu's items and marks, and the grid dialog.
#include "view/CTavrinView.h"

#include "design/Design.h"
#include "geometry/Dimension.h"
#include "geometry/Utilities.h"
#include "view/OptionDialogs.h"

#include "platform/core/AlertService.h"
#include "platform/core/LStr255.h"
#include "platform/framework/LDialogBox.h"
#include "platform/framework/LMenu.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace {

// The grid dialog, and its check boxes of the fine grid and of the inch or centimetre lines.
constexpr ResIDT kGridOptionsLayout = 2002;
constexpr PaneIDT kShowGridBox = FourCCId("ITMV");
constexpr PaneIDT kShowMajorGridBox = FourCCId("ITMM");
// The captions of the two step fields.
constexpr PaneIDT kXCaption = FourCCId("ITMx");
constexpr PaneIDT kYCaption = FourCCId("ITMy");
// The mark of the grid menu's item of the view's grid: the diamond a new custom grid gets.
constexpr uint16_t kGridMark = 19;

std::string LengthText(int32_t dots) {
    LStr255 text;
    Dimension(dots).MakeStr(text);
    return text.ToString();
}

int32_t LengthOf(std::string_view text) {
    return Dimension(LStr255(std::string(text))).IntValue();
}

// Snapping and the grid drawing divide by the steps: a step must be a length above 0.
void RefuseGridStep(const std::string& message, const char* explanation) {
    platform::ShowAlert({platform::AlertKind::Stop, message, explanation});
}

} // namespace

void CTavrinView::SquareGrid(int n, bool metric) {
    const double step = n * (metric ? Design::DotsPerMM() : Design::DotsPerMil());
    SetGridSteps(static_cast<int32_t>(step), static_cast<int32_t>(step));
}

void CTavrinView::SetGridSteps(int32_t x, int32_t y) {
    gridX_ = x;
    gridY_ = y;
    UpdateGridOptionsMenu();
    Refresh();
}

void CTavrinView::UpdateGridOptionsMenu() {
    std::string text = LengthText(gridX_);
    if (gridY_ != gridX_) {
        text += " x " + LengthText(gridY_);
    }
    LMenu& menu = GridMenu();
    for (int16_t item = 1; item <= menu.CountItems(); ++item) {
        if (!menu.IsSeparator(item)) {
            const bool same = Equivalent(menu.GetItemText(item).c_str(), text.c_str());
            menu.SetItemMark(item, same ? kGridMark : 0);
        }
    }
    // A grid no item shows joins the menu, marked; one a custom item shows joins this view's
    // custom grids.
    AddCustomGrid(text);
}

bool CTavrinView::HandleNegativeCommand(CommandT command) {
    ResIDT menuID = 0;
    int16_t item = 0;
    if (!IsSyntheticCommand(command, menuID, item) || menuID != kGridMenuID) {
        return false;
    }
    const std::string text = GridMenu().GetItemText(item);
    constexpr std::string_view kBetween = " x ";
    const size_t between = text.find(kBetween);
    const std::string_view whole = text;
    const int32_t x = LengthOf(whole.substr(0, between));
    const int32_t y =
        between == std::string::npos ? x : LengthOf(whole.substr(between + kBetween.size()));
    if (x <= 0 || y <= 0) {
        RefuseGridStep("\u201C" + text + "\u201D is no grid step.",
                       "A grid item is a length above 0 with its unit, as \u201C25 mils\u201D or "
                       "\u201C0.5 mm\u201D, or two such lengths joined by \u201C x \u201D.");
        return true;
    }
    SetGridSteps(x, y);
    return true;
}

void CTavrinView::SetupGridOptions() {
    StDialogHandler handler(kGridOptionsLayout, this);
    auto* dialog = dynamic_cast<GridOptionsDialog*>(handler.GetDialog());
    if (dialog == nullptr) {
        throw std::logic_error("CTavrinView::SetupGridOptions: layout 2002 is not the grid dialog");
    }
    LPane* showGrid = dialog->FindPaneByID(kShowGridBox);
    LPane* showMajorGrid = dialog->FindPaneByID(kShowMajorGridBox);
    if (showGrid == nullptr || showMajorGrid == nullptr) {
        throw std::logic_error("CTavrinView::SetupGridOptions: the grid dialog has no display "
                               "boxes");
    }
    dialog->SetValues(gridX_, gridY_);
    showGrid->SetValue(showGrid_ ? 1 : 0);
    showMajorGrid->SetValue(showMajorGrid_ ? 1 : 0);
    dialog->Show();
    // A refused step is named by its field's caption ("X step:" or, for equal steps, "Grid
    // step:"), without the colon.
    auto refuse = [dialog](PaneIDT captionID) {
        std::string caption;
        if (LPane* pane = dialog->FindPaneByID(captionID)) {
            caption = pane->GetDescriptor();
        }
        while (!caption.empty() && (caption.back() == ':' || caption.back() == ' ')) {
            caption.pop_back();
        }
        RefuseGridStep("\u201C" + (caption.empty() ? std::string("Grid step") : caption) +
                           "\u201D must be above 0.",
                       "The grid is drawn and snapped to in steps of this length: type a length "
                       "above 0.");
    };
    for (;;) {
        const MessageT message = handler.DoDialog();
        if (message == msg_Cancel) {
            return;
        }
        if (message != msg_OK) {
            continue;
        }
        int32_t x = 0;
        int32_t y = 0;
        dialog->GetValues(x, y);
        if (x <= 0) {
            refuse(kXCaption);
            continue;
        }
        if (y <= 0) {
            refuse(kYCaption);
            continue;
        }
        SetShowGrid(showGrid->GetValue() != 0, showMajorGrid->GetValue() != 0);
        SetGridSteps(x, y);
        return;
    }
}
