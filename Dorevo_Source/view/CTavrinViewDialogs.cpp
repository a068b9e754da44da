// The board view's small command dialogs and the windows it keeps for the design's lists.
#include "view/CTavrinView.h"

#include "design/Design.h"
#include "design/StFinalChange.h"
#include "geometry/Alerts.h"
#include "geometry/LayerReference.h"
#include "geometry/Utilities.h"
#include "parts/Part.h"
#include "platform/core/LStr255.h"
#include "platform/framework/LDialogBox.h"
#include "platform/framework/LWindow.h"
#include "view/LayersVisibleTable.h"
#include "view/OptionDialogs.h"
#include "view/PartListTable.h"
#include "view/PartNameDialog.h"

#include "platform/core/AlertService.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

// The part-type name dialog and its text field.
constexpr ResIDT kPartTypeNameLayout = 2018;
// The same field id serves the part-type name, find-part, signal-name and add-part dialogs. Each
// reads it through FieldOf or FindPaneByID.
constexpr PaneIDT kNameField = FourCCId("Name");
// The one-field dialogs of a part to find, a sub-design's number and the print scale.
constexpr ResIDT kFindPartLayout = 2029;
// The signal-name dialog's text is read through kNameField, not kNumberField.
constexpr ResIDT kSignalNameLayout = 2026;
constexpr ResIDT kSubDesignLayout = 2042;
constexpr ResIDT kPrintScaleLayout = 2044;
// Only SelectPrintScale and SelectSubDesign read this field; FindPart uses kNameField.
constexpr PaneIDT kNumberField = FourCCId("ITM1");
// The layers dialog and its table; the add-part dialog's list; the command dialog's field; the
// deferred-parts window's list.
constexpr ResIDT kLayersLayout = 2013;
constexpr PaneIDT kLayersTable = 2213;
constexpr PaneIDT kAddPartList = 2219;
constexpr PaneIDT kCommandField = FourCCId("CMD1");
constexpr PaneIDT kDeferredList = FourCCId("Dlst");
// The plane dialog: its three lengths in mils, in the order of Design::GetPlaneParameters, and
// its check box of a signal plane.
constexpr ResIDT kPlaneLayout = 2009;
constexpr PaneIDT kPlaneBox = FourCCId("plan");
// Pairs each plane field with the name its refusal alert quotes, so the user is told which of the
// three texts was refused.
struct PlaneLength {
    PaneIDT field;
    const char* name;
};
// SetupPlaneDialog puts entry i in fields[i] and lengths[i], so this order must match
// GetPlaneParameters and MakeSignalPlane.
constexpr PlaneLength kPlaneLengths[] = {{FourCCId("Tanu"), "Annular ring"},
                                         {FourCCId("Tvoi"), "Void ring"},
                                         {FourCCId("Tsur"), "Surround"}};
// The move-selected and new part type dialogs, with classes of their own.
constexpr ResIDT kMoveSelectedLayout = 2041;
constexpr ResIDT kPartTypeInfoLayout = 2031;

// The dialog's text field of that id; a layout without it is a fault of the program.
LPane& FieldOf(LDialogBox& dialog, PaneIDT id, const char* who) {
    // Throwing rather than returning null lets each caller hold a reference for the dialog's life.
    // The message carries the caller's name and the numeric id.
    LPane* field = dialog.FindPaneByID(id);
    if (field == nullptr) {
        throw std::logic_error(std::string(who) + ": the dialog has no pane " + std::to_string(id));
    }
    return *field;
}

// The dialog of that layout as the class it must be built as; another class is a fault of the
// program.
template <class Dialog> Dialog& DialogAs(StDialogHandler& handler, const char* who) {
    // dynamic_cast gives null when the built dialog is of another class, and that case is turned
    // into the throw below.
    auto* dialog = dynamic_cast<Dialog*>(handler.GetDialog());
    if (dialog == nullptr) {
        throw std::logic_error(std::string(who) + ": the layout is not the dialog's class");
    }
    return *dialog;
}

// The whole text as one finite number, blanks around it allowed; nothing for any other text.
std::optional<double> ReadNumber(const std::string& text) {
    // Surrounding blanks and tabs are cut off before parsing. Text of only blanks, or empty text,
    // reads as nothing.
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return std::nullopt;
    }
    const auto last = text.find_last_not_of(" \t");
    const char* begin = text.data() + first;
    const char* end = text.data() + last + 1;
    double value = 0.0;
    // from_chars must consume the whole trimmed range. For "  2.5 ", begin..end is "2.5" and the
    // value is 2.5. "2.5x" and "2 5" stop early and are refused. "inf" and "nan" parse but fail
    // isfinite.
    const auto [stop, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || stop != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// Shows a modal dialog and runs it until Cancel (false) or an OK that `accept` takes (true);
// `accept` shows its own refusal and the dialog stays open.
template <typename Accept> bool RunModal(StDialogHandler& handler, Accept accept) {
    // Messages other than OK and Cancel just loop. `accept` runs only on OK, because of the &&
    // short-circuit.
    handler.GetDialog()->Show();
    for (;;) {
        const MessageT message = handler.DoDialog();
        if (message == msg_Cancel) {
            return false;
        }
        if (message == msg_OK && accept()) {
            return true;
        }
    }
}

} // namespace

// `name` is both the shown text and the answer. On Cancel it is left as it was, and any text is
// accepted, blank included.
bool CTavrinView::GetPartTypeName(std::string& name) {
    StDialogHandler handler(kPartTypeNameLayout, this);
    LPane& field = FieldOf(*handler.GetDialog(), kNameField, "CTavrinView::GetPartTypeName");
    field.SetDescriptor(name);
    if (!RunModal(handler, [] { return true; })) {
        return false;
    }
    field.GetDescriptor(name);
    return true;
}

// Without a design the dialog is never built. Lengths are shown through Design::D_mil and stored
// back through Design::I_mil.
void CTavrinView::SetupPlaneDialog() {
    if (design_ == nullptr) {
        return;
    }
    StDialogHandler handler(kPlaneLayout, this);
    LDialogBox& dialog = *handler.GetDialog();
    constexpr const char* kWho = "CTavrinView::SetupPlaneDialog";
    int32_t lengths[3] = {};
    design_->GetPlaneParameters(lengths[0], lengths[1], lengths[2]);
    LPane* fields[3] = {};
    for (int i = 0; i < 3; ++i) {
        fields[i] = &FieldOf(dialog, kPlaneLengths[i].field, kWho);
        LStr255 text;
        FloatToStr(Design::D_mil(lengths[i]), text.StringPtr());
        fields[i]->SetDescriptor(text.ToString());
    }
    LPane& planeBox = FieldOf(dialog, kPlaneBox, kWho);
    // The check box starts from the design's current plane state; a length read is needed only
    // while it is checked.
    planeBox.SetValue(design_->IsSignalPlane() ? 1 : 0);
    // A plain layer keeps no plane lengths: only a plane's are read. Each must be a length the
    // plane's pads can be built with: not below 0, and within the 32-bit range of dots.
    constexpr double kMostMils = std::numeric_limits<int32_t>::max() / Design::DotsPerMil();
    // The three texts are parsed into `read` and copied to `lengths` only after all pass. A
    // refusal on the third field therefore leaves `lengths` as it was, and the dialog stays open.
    const bool accepted = RunModal(handler, [&] {
        if (planeBox.GetValue() == 0) {
            return true;
        }
        int32_t read[3] = {};
        for (int i = 0; i < 3; ++i) {
            const std::optional<double> mils = ReadNumber(fields[i]->GetDescriptor());
            // The !mils test comes first, so *mils is read only when a number was parsed.
            if (!mils || *mils < 0.0 || *mils > kMostMils) {
                platform::ShowAlert({platform::AlertKind::Stop,
                                     std::string("\u201C") + kPlaneLengths[i].name +
                                         "\u201D must be a number of mils from 0 to " +
                                         std::to_string(static_cast<int64_t>(kMostMils)) + ".",
                                     "The plane's rings round its pads are lengths in mils."});
                return false;
            }
            read[i] = Design::I_mil(*mils);
        }
        std::copy(std::begin(read), std::end(read), std::begin(lengths));
        return true;
    });
    if (!accepted) {
        return;
    }
    // The box is read again after the dialog closes. The handler still lives here, so its panes
    // are still valid.
    if (planeBox.GetValue() == 0) {
        design_->MakeNoSignalPlane();
    } else {
        design_->MakeSignalPlane(lengths[0], lengths[1], lengths[2]);
    }
    Refresh();
}

// The values are an offset for MoveSelected, starting at 0,0. Without a design the short-circuit
// skips RunModal, so the dialog is never shown.
void CTavrinView::HandleMoveSelectedDialog() {
    StDialogHandler handler(kMoveSelectedLayout, this);
    auto& dialog = DialogAs<MoveSelectedDialog>(handler, "CTavrinView::HandleMoveSelectedDialog");
    dialog.SetPosition(Peg(0, 0));
    if (design_ == nullptr || !RunModal(handler, [] { return true; })) {
        return;
    }
    design_->MoveSelected(Peg(dialog.GetX(), dialog.GetY()));
}

// `info` fills the dialog and is overwritten from it only on OK; on Cancel it is left as it was.
bool CTavrinView::GetPartTypeInfo(InitialPartTypeInfo& info) {
    StDialogHandler handler(kPartTypeInfoLayout, this);
    auto& dialog = DialogAs<PartTypeNameDialog>(handler, "CTavrinView::GetPartTypeInfo");
    dialog.SetInitialInfo(info);
    if (!RunModal(handler, [] { return true; })) {
        return false;
    }
    dialog.GetInitialInfo(info);
    return true;
}

// Nothing happens when the window was never made; ShowDeferredParts refills it before showing it.
void CTavrinView::RefreshDeferredParts() {
    // The list is refilled only where the user can see it; a hidden window is refilled when it is
    // shown again.
    if (deferredPartsWindow_ == nullptr || !deferredPartsWindow_->IsVisible()) {
        return;
    }
    FillDeferredList();
    deferredPartsWindow_->Refresh();
}

// Null both when the window does not exist yet and when its pane is missing or not a
// DeferredListTable.
DeferredListTable* CTavrinView::DeferredList() const {
    if (deferredPartsWindow_ == nullptr) {
        return nullptr;
    }
    return dynamic_cast<DeferredListTable*>(deferredPartsWindow_->FindPaneByID(kDeferredList));
}

// Unlike DeferredList, a missing list here is a thrown fault. The view is set and the rows are
// emptied before the design check, so without a design the list is left empty. Held entries whose
// Ptr() is null are skipped.
void CTavrinView::FillDeferredList() {
    DeferredListTable* list = DeferredList();
    if (list == nullptr) {
        throw std::logic_error("CTavrinView: the deferred-parts window has no list 'Dlst'");
    }
    list->SetView(this);
    list->RemoveAllRows(false);
    if (design_ == nullptr) {
        return;
    }
    for (const PartPtr& held : design_->DeferredParts()) {
        if (const Part* part = held.Ptr()) {
            list->AddToList(*part);
        }
    }
}

// The window is made once and kept in deferredPartsWindow_ for later calls. It is refilled before
// Show, since RefreshDeferredParts skips it while it is hidden.
void CTavrinView::ShowDeferredParts() {
    if (deferredPartsWindow_ == nullptr) {
        deferredPartsWindow_ = LWindow::CreateWindow(kDeferredPartsLayout, this);
    }
    FillDeferredList();
    deferredPartsWindow_->Show();
    deferredPartsWindow_->Select();
    deferredPartsWindow_->Refresh();
}

// The table check runs before the design check, so a missing table throws even without a design.
// Without a design the dialog is never shown.
void CTavrinView::SetupLayersVisibleDialog() {
    StDialogHandler handler(kLayersLayout, this);
    auto* table =
        dynamic_cast<LayersVisibleTable*>(handler.GetDialog()->FindPaneByID(kLayersTable));
    if (table == nullptr) {
        throw std::logic_error("CTavrinView::SetupLayersVisibleDialog: the dialog has no layer "
                               "table");
    }
    if (design_ == nullptr) {
        return;
    }
    // ListLayersToTable adds each layer the design visits to the table. The table's state goes
    // back to the layers through ChangeLayers only on OK.
    ListLayersToTable fill(*table);
    design_->ForAllLayers(fill);
    if (!RunModal(handler, [] { return true; })) {
        return;
    }
    table->ChangeLayers();
    Refresh();
}

// The window is modeless and not kept by the view. HandleAddPartDialog later reads the same list
// id from the responding dialog. Library names beginning with an apostrophe are left out of the
// list.
void CTavrinView::SetupAddPartDialog() {
    if (design_ == nullptr) {
        return;
    }
    LWindow* window = LWindow::CreateWindow(kAddPartLayout, this);
    auto* list = dynamic_cast<PartListTable*>(window->FindPaneByID(kAddPartList));
    if (list == nullptr) {
        // The window is deleted here only because the throw would otherwise leave it with no
        // owner.
        delete window;
        throw std::logic_error("CTavrinView::SetupAddPartDialog: the dialog has no part list");
    }
    for (const Part* part : design_->LibraryByName()) {
        if (!part->Name().starts_with('\'')) {
            list->AddToList(*part);
        }
    }
    window->Show();
}

void CTavrinView::HandleAddPartDialog(SDialogResponse& response) {
    // The dialog goes whatever happens below.
    std::unique_ptr<LDialogBox> dialog(response.dialogBox);
    if (dialog == nullptr || design_ == nullptr) {
        return;
    }
    auto* list = dynamic_cast<PartListTable*>(dialog->FindPaneByID(kAddPartList));
    LPane* field = dialog->FindPaneByID(kNameField);
    Part* type = list != nullptr ? list->SelectedPart() : nullptr;
    // A type pruned or removed from the library while the dialog was open adds nothing.
    if (type == nullptr || field == nullptr || !design_->InLibraryList(type)) {
        return;
    }
    const std::string name = field->GetDescriptor();
    // The part lands at the middle of the shown area. With revealed.left 100 and a frame width of
    // 400, the pixel x is 300, which InvPixelX turns into a board coordinate; y is found the same
    // way.
    const Rect revealed = CalcRevealedRect();
    const SDimension32 frame = GetFrameSize();
    const Peg at(InvPixelX(revealed.left + frame.width / 2),
                 InvPixelY(revealed.top + frame.height / 2));
    Part* made = nullptr;
    {
        // A new part is not undoable, as a type dropped on the board is not.
        StFinalChange change;
        made = design_->AddNewPart(type, name, at);
        // A blank name gets a unique one from the design; MakeUniquePartName runs inside the same
        // StFinalChange scope as the add.
        if (made != nullptr && IsBlank(name)) {
            design_->MakeUniquePartName(*made);
        }
    }
    if (made != nullptr) {
        Refresh();
    }
}

void CTavrinView::SetupCommandDialog() {
    // Modeless as well; its answer arrives in HandleCommandDialog, which deletes the dialog.
    LWindow* window = LWindow::CreateWindow(kCommandLayout, this);
    if (LPane* field = window->FindPaneByID(kCommandField)) {
        field->SetDescriptor("Command");
    }
    window->Show();
}

void CTavrinView::HandleCommandDialog(SDialogResponse& response) {
    std::string text;
    // With no dialog or no field, `text` stays empty and matches none of the commands below.
    if (response.dialogBox != nullptr) {
        if (LPane* field = response.dialogBox->FindPaneByID(kCommandField)) {
            field->GetDescriptor(text);
        }
        delete response.dialogBox;
    }
    if (design_ == nullptr) {
        return;
    }
    // Each report acts on the current layer only. Text matching none of the three names is ignored
    // without a message.
    const LayerReference& layer = design_->CurrentLayerReference();
    if (Equivalent(text.c_str(), "ReportPegs")) {
        layer.ReportPegs();
    } else if (Equivalent(text.c_str(), "ReportTraces")) {
        layer.ReportTraces();
    } else if (Equivalent(text.c_str(), "CheckPlants")) {
        layer.CheckPlants();
    }
}

// All three out values are written on OK even when the name is blank. The result is false then, as
// it is on Cancel.
bool CTavrinView::GetPartName(std::string& name, int& height, int& justification, ResIDT layoutID,
                              const std::string& extraCaption) {
    StDialogHandler handler(layoutID, this);
    auto* dialog = dynamic_cast<PartNameDialog*>(handler.GetDialog());
    if (dialog == nullptr) {
        throw std::logic_error("CTavrinView::GetPartName: layout " + std::to_string(layoutID) +
                               " is not a part-name dialog");
    }
    dialog->SetName(LStr255(name));
    dialog->SetHeight(height);
    dialog->SetJustification(justification);
    dialog->SetExtra(LStr255(extraCaption));
    if (!RunModal(handler, [] { return true; })) {
        return false;
    }
    LStr255 answer;
    dialog->GetName(answer);
    name = answer.ToString();
    height = dialog->GetHeight();
    justification = dialog->GetJustification();
    return !IsBlank(name);
}

void CTavrinView::FindPart() {
    StDialogHandler handler(kFindPartLayout, this);
    LPane& field = FieldOf(*handler.GetDialog(), kNameField, "CTavrinView::FindPart");
    // Without a design the dialog is built but never shown.
    if (design_ == nullptr || !RunModal(handler, [] { return true; })) {
        return;
    }
    design_->FindPart(field.GetDescriptor().c_str(), *this);
}

// The field starts from the current printScale_, which changes only when a value above 0 is
// accepted. On Cancel it stays as it was.
bool CTavrinView::SelectPrintScale() {
    StDialogHandler handler(kPrintScaleLayout, this);
    LPane& field = FieldOf(*handler.GetDialog(), kNumberField, "CTavrinView::SelectPrintScale");
    LStr255 shown;
    FloatToStr(printScale_, shown.StringPtr());
    field.SetDescriptor(shown.ToString());
    double scale = printScale_;
    const bool accepted = RunModal(handler, [&] {
        const std::optional<double> read = ReadNumber(field.GetDescriptor());
        if (!read || *read <= 0.0) {
            PostStopAlert("The print scale must be a number above 0.");
            return false;
        }
        scale = *read;
        return true;
    });
    if (accepted) {
        printScale_ = scale;
    }
    return accepted;
}

// The field always starts at "0". "2" and "2.0" give 2, while "2.5" (not whole) and "-1" are
// refused and the dialog stays open. Without a design an accepted number is dropped.
void CTavrinView::SelectSubDesign() {
    StDialogHandler handler(kSubDesignLayout, this);
    LPane& field = FieldOf(*handler.GetDialog(), kNumberField, "CTavrinView::SelectSubDesign");
    field.SetDescriptor("0");
    int index = 0;
    const bool accepted = RunModal(handler, [&] {
        const std::optional<double> read = ReadNumber(field.GetDescriptor());
        if (!read || *read != std::trunc(*read) || *read < 0.0 ||
            *read > std::numeric_limits<int>::max()) {
            PostStopAlert("The sub-design is a whole number from 0.");
            return false;
        }
        index = static_cast<int>(*read);
        return true;
    });
    if (accepted && design_ != nullptr) {
        design_->SelectSubDesign(*this, index);
        Refresh();
    }
}

// As with GetPartName, `name` is overwritten on OK even when blank, and false is returned.
bool CTavrinView::GetSignalName(std::string& name) {
    StDialogHandler handler(kSignalNameLayout, this);
    LPane& field = FieldOf(*handler.GetDialog(), kNameField, "CTavrinView::GetSignalName");
    field.SetDescriptor(name);
    if (!RunModal(handler, [] { return true; })) {
        return false;
    }
    field.GetDescriptor(name);
    return !IsBlank(name);
}

void CTavrinView::RenameSignal() {
    Signal* signal = design_ == nullptr ? nullptr : design_->GetCurrentSignal();
    if (signal == nullptr) {
        return;
    }
    std::string name = signal->Name();
    // An unchanged name or a Cancel does nothing, so a signal is never checked against its own
    // name.
    if (!GetSignalName(name) || name == signal->Name()) {
        return;
    }
    // A name held by another signal is refused before anything changes.
    if (design_->GetNamedSignal(name) != nullptr) {
        PostStopAlert(("A net named \u201C" + name + "\u201D exists already.").c_str());
        return;
    }
    // No record: the steps before the rename can no longer be undone.
    const StFinalChange change;
    design_->RenameSignal(*signal, name);
    design_->SetDirty(true);
}
