// The library window: filling its list, its buttons and keys, the name proposal, and its life
// beside the board views.
#include "view/LibraryWindow.h"

#include "design/Design.h"
#include "geometry/Alerts.h"
#include "geometry/Utilities.h"
#include "parts/NameData.h"
#include "parts/Part.h"
#include "view/CTavrinView.h"
#include "view/CTavrinWindow.h"
#include "view/PartListTable.h"
#include "view/PartPreview.h"

#include "platform/framework/LDocument.h"
#include "platform/framework/LEditField.h"
#include "platform/framework/LMenu.h"
#include "platform/framework/URegistrar.h"

#include <cctype>
#include <memory>

namespace {

// The board view of a document's design window; null for any other document or window.
CTavrinView* ViewOf(LDocument& document) {
    // A document that is not a single-document one, or whose window is not a CTavrinWindow, gives
    // null. Callers here then skip the document.
    auto* single = dynamic_cast<LSingleDoc*>(&document);
    auto* window = single != nullptr ? dynamic_cast<CTavrinWindow*>(single->GetWindow()) : nullptr;
    return window != nullptr ? window->MyView() : nullptr;
}

// The title of the window that shows the view; empty without one.
std::string WindowTitle(const CTavrinView& view) {
    LWindow* window = view.GetWindow();
    return window != nullptr ? window->GetDescriptor() : std::string();
}

} // namespace

LibraryWindow::LibraryWindow(LStream* stream) : LDialogBox(stream) {}

// Panes of a layout are built by class id, so every class the library layout names must be
// registered before TheWindow first makes it.
void LibraryWindow::RegisterClasses() {
    URegistrar::RegisterClass<LibraryWindow>();
    URegistrar::RegisterClass<LibraryPopup>();
    URegistrar::RegisterClass<PartPreview>();
    URegistrar::RegisterClass<PartListTable>();
    URegistrar::RegisterClass<DeferredListTable>();
}

// The bounds go to the static savedBounds_, so the next window made from the layout opens where
// this one was. theWindow_ is cleared so TheWindow makes a new window instead of returning a
// deleted one. Decouple relies on this when it deletes the window.
LibraryWindow::~LibraryWindow() {
    savedBounds_ = GetGlobalBounds();
    boundsSaved_ = true;
    if (theWindow_ == this) {
        theWindow_ = nullptr;
    }
}

void LibraryWindow::FinishCreateSelf() {
    LDialogBox::FinishCreateSelf();
    // The window itself takes the keyboard (type-ahead in the list); Tab or a click reaches the
    // name field.
    SetLatentSub(nullptr);
    // The remove, rename, edit and popup controls each broadcast their own pane id as the message,
    // which ListenToMessage compares against. A pane missing from the layout, or one that is no
    // broadcaster, is skipped.
    for (PaneIDT id : {kRemoveID, kRenameID, kEditID, kPopupID}) {
        if (auto* control = dynamic_cast<LBroadcaster*>(FindPaneByID(id))) {
            control->AddListener(this);
        }
    }
    // The list's cell clicks arrive as DeferredListTable::msg_CellClicked and update the preview.
    if (DeferredListTable* list = List()) {
        list->AddListener(this);
    }
    // Only a window made after an earlier one was destroyed takes saved bounds; the first keeps
    // the layout's own.
    if (boundsSaved_) {
        DoSetBounds(savedBounds_);
    }
}

void LibraryWindow::TakeOffDuty() {
    LDialogBox::TakeOffDuty();
    // The latent sub is cleared only when it is this window, so a super commander already pointing
    // elsewhere keeps its choice.
    if (LCommander* super = GetSuperCommander();
        super != nullptr && super->GetLatentSub() == this) {
        super->SetLatentSub(nullptr);
    }
}

// The current target becomes the window's super commander, so its commands reach the view in
// front; with no target, the top commander takes it. A failed layout or cast leaves theWindow_
// null, and the next call tries again.
LibraryWindow* LibraryWindow::TheWindow() {
    if (theWindow_ == nullptr) {
        LCommander* super = LCommander::GetTarget();
        if (super == nullptr) {
            super = LCommander::GetTopCommander();
        }
        theWindow_ = dynamic_cast<LibraryWindow*>(LWindow::CreateWindow(kLayoutID, super));
    }
    return theWindow_;
}

// Panes are looked up by id on each call, so a layout without the pane gives null. The const_cast
// lets these const getters call FindPaneByID.
DeferredListTable* LibraryWindow::List() const {
    return dynamic_cast<DeferredListTable*>(
        const_cast<LibraryWindow*>(this)->FindPaneByID(kListID));
}

PartPreview* LibraryWindow::Preview() const {
    return dynamic_cast<PartPreview*>(const_cast<LibraryWindow*>(this)->FindPaneByID(kPreviewID));
}

LEditField* LibraryWindow::NameField() const {
    return dynamic_cast<LEditField*>(const_cast<LibraryWindow*>(this)->FindPaneByID(kNameID));
}

Part* LibraryWindow::SelectedType() const {
    DeferredListTable* list = List();
    return list != nullptr ? list->SelectedPart() : nullptr;
}

// A missing pane reads as off. Without 'Capt', keys go to the dialog box; without 'Cont', no click
// places a part.
bool LibraryWindow::CheckBoxOn(PaneIDT paneID) const {
    const LPane* box = const_cast<LibraryWindow*>(this)->FindPaneByID(paneID);
    return box != nullptr && box->GetValue() != 0;
}

// Static, so board views can ask without making the window. No window, or a hidden one, never
// places.
bool LibraryWindow::PlacesOnEveryClick() {
    return theWindow_ != nullptr && theWindow_->IsVisible() &&
           theWindow_->CheckBoxOn(kContinuousID);
}

// ---- Filling ----

void LibraryWindow::UpdateLibraryParts(CTavrinView* view) {
    // This never makes the window; only ShowLibraryParts, through TheWindow, does.
    if (theWindow_ == nullptr) {
        return;
    }
    // A visible window goes through ShowLibraryParts, which also makes it the target. A hidden one
    // is refilled in place and stays hidden.
    if (theWindow_->IsVisible()) {
        ShowLibraryParts(view);
    } else {
        theWindow_->AccumulateParts(view);
    }
}

void LibraryWindow::ShowLibraryParts(CTavrinView* view) {
    // A part editor's view is replaced by its base view when it has one, so the list shows the
    // base view's design.
    if (view != nullptr && view->IsPartEditView() && view->BaseView() != nullptr) {
        view = view->BaseView();
    }
    // Without a view, the board view in front is used. It may be null too, and AccumulateParts
    // then leaves the list empty.
    if (view == nullptr) {
        view = CTavrinView::GetCurrentTavrinView();
    }
    LibraryWindow* window = TheWindow();
    if (window == nullptr) {
        return;
    }
    window->AccumulateParts(view);
    // A shown window is redrawn and a hidden one shown. Either way it then becomes the target, so
    // keys reach it.
    if (window->IsVisible()) {
        window->Refresh();
    } else {
        window->Show();
    }
    LCommander::SwitchTarget(window);
}

void LibraryWindow::AccumulateParts(CTavrinView* view) {
    DeferredListTable* list = List();
    if (list == nullptr) {
        return;
    }
    // The selection is cleared before the rows go, so no selected cell is left past the new rows.
    // RemoveAllRows(false) skips a redraw; the single Refresh at the end draws the list once.
    list->UnselectAllCells();
    // Commands later find the design through list->MyView(), so the view is recorded even when it
    // is null.
    list->SetView(view);
    list->RemoveAllRows(false);
    Design* design = view != nullptr ? view->ThisDesign() : nullptr;
    if (design != nullptr) {
        // Use counts are brought up to date before the types are listed with them.
        design->UpdateLibraryReferenceCount();
        SetLibraryName(WindowTitle(*view));
        // The index's order is the names' byte order; a name with a leading apostrophe is a type
        // kept out of sight.
        for (const Part* type : design->LibraryByName()) {
            // Only the first byte is tested: "'abc" is hidden, while "a'bc" and an empty name are
            // listed.
            if (type->Name().empty() || type->Name().front() != '\'') {
                list->AddToList(*type);
            }
        }
    }
    list->Refresh();
}

void LibraryWindow::SetLibraryName(const std::string& title) {
    if (LPane* popup = FindPaneByID(kPopupID)) {
        popup->SetDescriptor(title);
    }
}

// The preview forgets its part and the list drops its rows with a redraw, so nothing refers to the
// dropped types. The list's view is left as it was.
void LibraryWindow::Initialize() {
    if (theWindow_ == nullptr) {
        return;
    }
    if (PartPreview* preview = theWindow_->Preview()) {
        preview->Initialize();
        preview->Refresh();
    }
    if (DeferredListTable* list = theWindow_->List()) {
        list->UnselectAllCells();
        list->RemoveAllRows(true);
    }
}

void LibraryWindow::Decouple(CTavrinView* view) {
    if (theWindow_ == nullptr || view == nullptr) {
        return;
    }
    DeferredListTable* list = theWindow_->List();
    if (list != nullptr && list->MyView() == view) {
        // The destructor nulls theWindow_, so nothing may touch the window after this delete.
        delete theWindow_;
        return;
    }
    if (theWindow_->GetSuperCommander() == view) {
        // The view's commanders go with it; the window lists another design (or none) and stays,
        // under the application.
        if (LCommander* top = LCommander::GetTopCommander(); top != nullptr && top != view) {
            theWindow_->SetSuperCommander(top);
        } else {
            delete theWindow_;
        }
    }
}

// ---- The name proposal ----

void LibraryWindow::MakeUniqueName(Part* part, Design* design) {
    if (part == nullptr || design == nullptr) {
        return;
    }
    // The proposal lives in the window's field, so the window is made, hidden, if needed. Without
    // the field the proposal is empty and the next name is not kept.
    LibraryWindow* window = TheWindow();
    LEditField* field = window != nullptr ? window->NameField() : nullptr;
    std::string proposal = field != nullptr ? field->GetDescriptor() : std::string();
    // A proposal of blanks only is sent as empty, so Design::NameFromProposal starts from its
    // default.
    if (IsBlank(proposal)) {
        proposal.clear();
    }
    // The returned name is the one after the name given to the part, and the field shows it as the
    // next proposal.
    const std::string next = design->NameFromProposal(*part, proposal);
    if (field != nullptr) {
        field->SetDescriptor(next);
    }
}

// ---- The user's commands ----

void LibraryWindow::ShowSelectedInPreview() {
    // Refresh marks the preview for redraw and UpdatePort draws it at once, so the type shows
    // while the user keeps arrowing or typing.
    PartPreview* preview = Preview();
    if (preview == nullptr) {
        return;
    }
    preview->SetSelectedPart(SelectedType());
    preview->Refresh();
    preview->UpdatePort();
}

// Rows count from 1. Row 0, or row 5 in a list of 4, changes nothing. The row is scrolled in
// before it is selected.
void LibraryWindow::SelectRow(uint32_t row) {
    DeferredListTable* list = List();
    if (list == nullptr || row < 1 || row > list->CountRows()) {
        return;
    }
    list->ScrollCellIntoFrame({row, 1});
    list->UnselectAllCells();
    list->SelectCell({row, 1});
    ShowSelectedInPreview();
}

void LibraryWindow::ListenToMessage(MessageT message, void* ioParam) {
    // Only these five messages are the window's own; every other one goes to LDialogBox.
    const bool known = message == DeferredListTable::msg_CellClicked ||
                       message == static_cast<MessageT>(kRemoveID) ||
                       message == static_cast<MessageT>(kRenameID) ||
                       message == static_cast<MessageT>(kEditID) ||
                       message == static_cast<MessageT>(kPopupID);
    if (!known) {
        LDialogBox::ListenToMessage(message, ioParam);
        return;
    }
    DeferredListTable* list = List();
    CTavrinView* view = list != nullptr ? list->MyView() : nullptr;
    // With no design listed, the window's own commands do nothing.
    if (view == nullptr || view->ThisDesign() == nullptr) {
        return;
    }
    if (message == DeferredListTable::msg_CellClicked) {
        ShowSelectedInPreview();
    } else if (message == static_cast<MessageT>(kRemoveID)) {
        RemoveSelectedType();
    } else if (message == static_cast<MessageT>(kRenameID)) {
        RenameSelectedType();
    } else if (message == static_cast<MessageT>(kEditID)) {
        EditSelectedType();
    } else if (ioParam != nullptr) {
        ShowDocumentLibrary(*static_cast<int32_t*>(ioParam));
    }
}

void LibraryWindow::RemoveSelectedType() {
    Part* type = SelectedType();
    CTavrinView* view = List()->MyView();
    if (type == nullptr) {
        return;
    }
    // The design refuses, with its own alert, a type that parts still use.
    view->ThisDesign()->RemoveFromLibrary(type);
    // The removed type may be the one previewed, so the preview is emptied before the list is
    // refilled.
    if (PartPreview* preview = Preview()) {
        preview->Initialize();
        preview->Refresh();
    }
    ShowLibraryParts(view);
}

void LibraryWindow::RenameSelectedType() {
    Part* type = SelectedType();
    CTavrinView* view = List()->MyView();
    if (type == nullptr) {
        return;
    }
    Design& design = *view->ThisDesign();
    std::string name(type->Name());
    NameData& label = type->MyNameData();
    // The rename dialog edits the label's height and justification together with the name. They
    // are stored on the label only after the name passes the clash check, so a refused rename
    // leaves the type as it was.
    int height = label.Size();
    int justification = label.Justification();
    // Cancel, and OK with a blank name, change nothing.
    if (!view->GetPartName(name, height, justification, kRenameLayoutID, "dummy")) {
        return;
    }
    // An unchanged name skips the lookup, so renaming a type to its own name only updates its
    // label.
    if (name != type->Name()) {
        const Part* taken = design.LibraryType(name);
        // Finding this same type under the name is no clash.
        if (taken != nullptr && taken != type) {
            // Two types of one name would bind parts to the wrong one when the file is read.
            PostStopAlert(
                ("The library has a part type named \u201C" + name + "\u201D already.").c_str());
            return;
        }
    }
    label.SetSize(height);
    label.SetJustification(justification);
    design.RenameLibraryPart(type, name);
    ShowLibraryParts(view);
}

void LibraryWindow::EditSelectedType() {
    Part* type = SelectedType();
    CTavrinView* view = List()->MyView();
    if (type == nullptr) {
        return;
    }
    // The list is refilled once the edit returns, so it reflects whatever the edit changed.
    view->EditLibraryPart(type);
    ShowLibraryParts(view);
}

// Items number from 1 in the document list's order, which FillOutMenu also follows. An item beyond
// the list, or a document with no design view, is ignored.
void LibraryWindow::ShowDocumentLibrary(int32_t item) {
    const auto& documents = LDocument::GetDocumentList();
    if (item < 1 || static_cast<size_t>(item) > documents.size()) {
        return;
    }
    if (CTavrinView* view = ViewOf(*documents[static_cast<size_t>(item) - 1])) {
        ShowLibraryParts(view);
    }
}

// ---- Keys, clicks and closing ----

bool LibraryWindow::HandleKeyPress(const EventRecord& event) {
    // Command-key combinations, and every key while 'Capt' is off, go to the dialog box unchanged.
    if ((event.modifiers & cmdKey) != 0 || !CheckBoxOn(kCaptureID)) {
        return LDialogBox::HandleKeyPress(event);
    }
    // Lower-cased so that type-ahead ignores case.
    const auto c = static_cast<unsigned char>(std::tolower(event.CharCode()));
    DeferredListTable* list = List();
    STableCell selected;
    const bool hasSelection = list != nullptr && list->GetSelectedCell(selected);
    switch (c) {
    // Delete removes the selected type when a design is listed. The key is consumed either way.
    case char_Backspace:
    case char_ForwardDelete:
        if (list != nullptr && list->MyView() != nullptr &&
            list->MyView()->ThisDesign() != nullptr) {
            RemoveSelectedType();
        }
        return true;
    case char_UpArrow:
        // Up with nothing selected, or at row 1, stays put.
        if (hasSelection && selected.row > 1) {
            SelectRow(selected.row - 1);
        }
        return true;
    case char_DownArrow:
        // Down with no selection goes to row 1. At the last row it stays; for example, row 4 of 4
        // does nothing.
        if (list != nullptr && (!hasSelection || selected.row < list->CountRows())) {
            SelectRow(hasSelection ? selected.row + 1 : 1);
        }
        return true;
    // Tab moves the keyboard between the name field and the window's own list typing.
    case char_Tab: {
        LEditField* field = NameField();
        if (field != nullptr && LCommander::GetTarget() == field) {
            LCommander::SwitchTarget(this);
        } else if (field != nullptr) {
            LCommander::SwitchTarget(field);
        }
        return true;
    }
    default:
        break;
    }
    // Letters and digits jump the list by first character and preview the result. Any other key
    // goes to the dialog box.
    if (std::isalnum(c) != 0 && list != nullptr) {
        list->ScrollToLetter(static_cast<char>(c));
        ShowSelectedInPreview();
        return true;
    }
    return LDialogBox::HandleKeyPress(event);
}

void LibraryWindow::AttemptClose() {
    if (IsVisible()) {
        Hide();
    }
}

void LibraryWindow::Click(SMouseDownEvent& event) {
    LPane* scroller = FindPaneByID(kScrollerID);
    // A click in the scroller takes the keyboard back from the name field before the click is
    // handled, so typing then goes to the list.
    if (scroller != nullptr && scroller->PointIsInFrame(event.wherePort.h, event.wherePort.v)) {
        LCommander::SwitchTarget(this);
    }
    LDialogBox::Click(event);
}

// ---- The popup of open designs ----

LibraryPopup::LibraryPopup(LStream* stream) : LBevelButton(stream) {
    // The empty menu is a placeholder; FillOutMenu replaces it each time the popup opens.
    AdoptMenu(new LMenu(kMenuID, std::string()));
    SetMinValue(1);
    SetMaxValue(1);
}

void LibraryPopup::FillOutMenu() {
    auto menu = std::make_unique<LMenu>(kMenuID, std::string());
    const std::string title = GetDescriptor();
    // Item 1 stays current when no title matches. With equal titles the last match wins, because
    // the loop keeps overwriting.
    int16_t current = 1;
    int16_t item = 0;
    for (LDocument* document : LDocument::GetDocumentList()) {
        ++item;
        CTavrinView* view = ViewOf(*document);
        std::string text;
        // A document with no design view shows its own descriptor. This keeps items one to one
        // with the document list that ShowDocumentLibrary indexes.
        if (view != nullptr) {
            text = WindowTitle(*view);
        } else {
            document->GetDescriptor(text);
        }
        menu->AppendCommand(text);
        if (text == title) {
            current = item;
        }
    }
    // The unique_ptr frees the menu if appending throws; ownership passes to the popup only here.
    SetPopupMenu(menu.release());
    SetCurrentMenuItem(current);
}

void LibraryPopup::PopupOpening() {
    // Choosing the current item afresh is not a choice of the user's: nobody hears it.
    const bool broadcasting = IsBroadcasting();
    StopBroadcasting();
    try {
        FillOutMenu();
    } catch (...) {
        if (broadcasting) {
            StartBroadcasting();
        }
        throw;
    }
    if (broadcasting) {
        StartBroadcasting();
    }
}
