// The text tool.
#include "tools/TextTool.h"

#include "design/Design.h"
#include "design/PartRecords.h"
#include "design/StFinalChange.h"
#include "geometry/Alerts.h"
#include "geometry/LayerPeg.h"
#include "geometry/PegWeb.h"
#include "parts/Part.h"
#include "parts/TextPart.h"
#include "tools/CToolBox.h"
#include "tools/ToolDrags.h"
#include "tools/ToolTargets.h"
#include "view/CTavrinView.h"
#include "view/TextOptionsDialog.h"

#include "platform/core/Utf8.h"
#include "platform/framework/LDialogBox.h"
#include "platform/framework/LEditField.h"
#include "platform/framework/LWindow.h"

#include <stdexcept>
#include <string>

namespace {

constexpr PaneIDT kTextField = FourCCId("tTXT");

} // namespace

void TextTool::AdjustMouseSelf(Point, const EventRecord& event, RgnHandle) {
    if ((event.modifiers & shiftKey) != 0) {
        UCursor::Set(dropperCursor);
    } else {
        UCursor::SetArrow();
    }
}

void TextTool::Apply(CTavrinView& view, const SMouseDownEvent& event) {
    Design* design = view.ThisDesign();
    if (design == nullptr) {
        return;
    }
    const Peg click = tooldrag::ClickPoint(view, event.whereLocal);
    const uint16_t modifiers = event.macEvent.modifiers;
    if ((modifiers & optionKey) != 0) {
        if (Pick(view, *design, click) != nullptr) {
            pickedView_ = &view;
            // The dialog shows the settings just taken, not those of an earlier pick.
            if (LWindow* open = OpenOptionsDialog()) {
                KeepOptionsDialog(nullptr);
                delete open;
            }
            SetupOptions(&view);
        }
        return;
    }
    if ((modifiers & shiftKey) != 0) {
        Pick(view, *design, click);
        return;
    }
    Peg point = click;
    view.SnapToGrid(point);
    if (TextPart* made = NewTextPart(*design, point)) {
        if (view.IsPartEditView()) {
            PlaceAsStrokes(*made, *design, view);
        } else {
            OpRestorePart::Do(made, *design);
        }
    }
    PegWeb::ForgetChangedWebs();
}

TextPart* TextTool::Pick(CTavrinView& view, Design& design, const Peg& click) {
    LayerPeg* peg = tooltargets::PartPegAt(view, design, click);
    auto* text = dynamic_cast<TextPart*>(peg != nullptr ? peg->MyPart() : nullptr);
    pickedPart_ = text;
    pickedView_ = nullptr;
    if (text != nullptr) {
        GetInfo(*text);
    }
    return text;
}

void TextTool::PlaceAsStrokes(TextPart& made, Design& design, CTavrinView& view) {
    const StFinalChange change;
    OpRestorePart::Do(&made, design);
    made.Ungroup(design, view);
    // Emptied and out of the design, the part is held by no one but the placing record, which
    // the end of the change frees: it ends here, as the ungroup command ends its parts.
    made.Destroy();
}

TextPart* TextTool::NewTextPart(Design& design, const Peg& point) {
    if (text_.empty()) {
        return nullptr;
    }
    const auto size = static_cast<int32_t>(height_);
    LayerReference& layer = design.CurrentLayerReference();
    // The tool's alone until the caller records it: a failure on the way destroys it.
    UnplacedPart made(useFont_ ? TextPart::NewTextPart(text_, fontName_, layer, size, linesPerInch_)
                               : TextPart::NewTextPart(text_.c_str(), layer, size, design));
    auto* text = static_cast<TextPart*>(made.Get());
    if (text == nullptr) {
        return nullptr;
    }
    text->PositionAt(point);
    if (mirrored_) {
        text->Mirror();
    }
    text->Rotate(point, rotation_);
    made.Release();
    return text;
}

void TextTool::GetInfo(const TextPart& part) {
    text_ = part.Name();
    mirrored_ = !part.FrontSide();
    rotation_ = part.Rotation();
    height_ = part.Size();
    fontName_ = part.FontName();
    useFont_ = !fontName_.empty();
    // Stroke text was traced at no resolution: its field says nothing a later font text could use.
    if (useFont_) {
        linesPerInch_ = part.LinesPerInch();
    }
}

void TextTool::Change() {
    CTavrinView* view = pickedView_;
    Part* old = pickedPart_.Ptr();
    Design* design = view != nullptr ? view->ThisDesign() : nullptr;
    // The pick may have been undone, cut or grouped away since, or its window closed: only a text
    // still standing on its own in the design is replaced.
    if (old == nullptr || design == nullptr || view != Palette().MyView() ||
        dynamic_cast<TextPart*>(old) == nullptr || old->Parent() != nullptr ||
        !design->InPartList(old)) {
        return;
    }
    const Peg origin = old->Origin();
    if (old->IsSelected()) {
        OpSelectPart::Do(design, old, false);
    }
    old->RemoveSupport();
    OpDiscardPart::Do(old, *design);
    if (TextPart* made = NewTextPart(*design, origin)) {
        OpRestorePart::Do(made, *design);
    }
    PegWeb::ForgetChangedWebs();
    view->Refresh();
}

void TextTool::SetupOptions(LCommander* commander) {
    LWindow* window = LWindow::CreateWindow(DialogID(), commander);
    auto* dialog = dynamic_cast<TextOptionsDialog*>(window);
    if (dialog == nullptr) {
        delete window;
        throw std::logic_error(std::string(Name()) + ": layout " + std::to_string(DialogID()) +
                               " is not the text options dialog");
    }
    if (LPane* field = dialog->FindPaneByID(kTextField)) {
        // The field holds a whole number of characters: a cut inside one would leave a broken
        // byte that OK writes back into the text.
        field->SetDescriptor(std::string(Utf8Prefix(text_, kFieldBytes)));
    }
    dialog->SetHeight(static_cast<int32_t>(height_));
    dialog->SetDirection(mirrored_, rotation_);
    dialog->Fonts(useFont_);
    if (useFont_) {
        dialog->SetFont(LStr255(fontName_));
    }
    dialog->SetLinesPerInch(linesPerInch_);
    dialog->Show();
    dialog->Select();
    // The text is what the dialog is opened for most often: typing replaces it at once, and
    // Return takes it.
    if (auto* field = dynamic_cast<LEditField*>(dialog->FindPaneByID(kTextField))) {
        LCommander::SwitchTarget(field);
    }
    KeepOptionsDialog(dialog);
}

void TextTool::HandleOptions(SDialogResponse* response) {
    if (response == nullptr || response->dialogBox == nullptr) {
        return;
    }
    LDialogBox* box = response->dialogBox;
    if (auto* dialog = dynamic_cast<TextOptionsDialog*>(box)) {
        const int32_t height = dialog->GetHeight();
        const bool useFont = dialog->UseFont();
        const int linesPerInch = dialog->LinesPerInch();
        // A refused value leaves the dialog open, to be put right or cancelled.
        if (height <= 0) {
            PostStopAlert("The text height must be more than 0.");
            return;
        }
        if (useFont && (linesPerInch < TextPart::minLinesPerInch ||
                        linesPerInch > TextPart::maxLinesPerInch)) {
            PostStopAlert(("The lines per inch must be from " +
                           std::to_string(TextPart::minLinesPerInch) + " to " +
                           std::to_string(TextPart::maxLinesPerInch) + ".")
                              .c_str());
            return;
        }
        if (LPane* field = dialog->FindPaneByID(kTextField)) {
            text_ = field->GetDescriptor();
        }
        height_ = height;
        mirrored_ = dialog->Mirrored();
        rotation_ = dialog->Rotation();
        useFont_ = useFont;
        fontName_ = useFont ? dialog->GetFont().ToString() : std::string();
        linesPerInch_ = linesPerInch;
        if (pickedPart_.Ptr() != nullptr && pickedView_ != nullptr) {
            Change();
        }
    }
    KeepOptionsDialog(nullptr);
    delete box;
    response->dialogBox = nullptr;
}

void TextTool::Reset() {
    pickedPart_ = nullptr;
    pickedView_ = nullptr;
}
