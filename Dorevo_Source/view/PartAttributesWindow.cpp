// The part attributes window and its list of parts.
#include "view/PartAttributesWindow.h"

#include "design/Design.h"
#include "geometry/Utilities.h"
#include "parts/NameData.h"
#include "parts/Part.h"
#include "view/CTavrinView.h"
#include "view/PaneDrawing.h"
#include "view/PartListTable.h"
#include "view/PartNameDialog.h"

#include "platform/core/LStr255.h"
#include "platform/core/Utf8.h"
#include "platform/framework/Events.h"
#include "platform/framework/URegistrar.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>

namespace {

// A sum of dots held within the 32-bit range.
int32_t ClampedDots(int64_t dots) {
    // Keeps a 64-bit sum of dots inside the 32-bit range instead of letting it wrap: a field of
    // 2,147,483,000 plus an origin of 1,000 gives 2,147,484,000, which is stored as 2,147,483,647.
    return static_cast<int32_t>(std::clamp<int64_t>(dots, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// The rotation as the field shows it; ShowEntry keeps this text so that StowCurrentSettings can
// tell whether the user typed over it.
std::string RotationText(double rotation) {
    LStr255 text;
    FloatToStr(rotation, text.StringPtr());
    return text.ToString();
}

} // namespace

// ---- The list ----

AttributeListTable::AttributeListTable(LStream* stream) : LTableView(stream) {
    // One column, and one row for each part; each row's cell holds a PartPtr that PartAt reads
    // back.
    SetCellSize(kCellWidth, kRowHeight);
    InsertCols(1, 0);
}

void AttributeListTable::AddToList(Part& part) {
    // Appends a row after the current last one.
    InsertRows(1, CountRows(), PartPtr(part));
}

void AttributeListTable::SelectFirstPart() {
    if (CountRows() != 0) {
        SelectCell({1, 1});
    }
    // Broadcast even when the list is empty, so that the window's listener shows the empty,
    // disabled fields.
    BroadcastMessage(msg_SelectionChanged, this);
}

// The part of the selected row, or null when no row is selected.
Part* AttributeListTable::SelectedPart() const {
    STableCell selected;
    return GetSelectedCell(selected) ? PartAt(selected.row) : nullptr;
}

Part* AttributeListTable::PartAt(uint32_t row) const {
    // A cell that holds no data gives null rather than a part.
    const PartPtr* held = CellData<PartPtr>({row, 1});
    return held != nullptr ? held->Ptr() : nullptr;
}

// The part's name, then its template's name and its value in parentheses: "U1" with template
// "7400" and value "10k" gives "U1 (7400, 10k)", with no template "U1 (10k)", and with neither
// just "U1".
std::string AttributeListTable::RowText(const Part& part) {
    std::string between;
    if (const Part* type = part.PartTemplate()) {
        between = type->Name();
    }
    if (!part.Value().empty()) {
        between += (between.empty() ? "" : ", ") + part.Value();
    }
    return between.empty() ? std::string(part.Name())
                           : std::string(part.Name()) + " (" + between + ")";
}

void AttributeListTable::DrawSelf() {
    // The page is painted first so that the space below the last row is white; the rows are then
    // drawn over it.
    PaintListPage(*this);
    LTableView::DrawSelf();
}

void AttributeListTable::DrawCell(const STableCell& cell, const Rect& cellRect) {
    const Part* part = PartAt(cell.row);
    const Part* type = part != nullptr ? part->PartTemplate() : nullptr;
    DrawPartRow(*this, cellRect, CellIsSelected(cell), part != nullptr ? RowText(*part) : "",
                type != nullptr && type->IsFakeTemplate());
}

// A click on a row goes to the table's normal selection handling.
void AttributeListTable::ClickSelf(const SMouseDownEvent& event) {
    STableCell cell;
    if (GetCellHitBy(event.wherePort, cell)) {
        LTableView::ClickSelf(event);
        return;
    }
    // Below the last row: no part is selected.
    STableCell selected;
    if (GetSelectedCell(selected)) {
        UnselectAllCells();
        BroadcastMessage(msg_SelectionChanged, this);
    }
    // Takes the target either way, so that the arrow keys reach the window's key handling.
    SwitchTarget(this);
}

void AttributeListTable::ClickCell(const STableCell&, const SMouseDownEvent&) {
    // A listener of the broadcast may delete the table, so the table switches the target only if
    // it is still alive afterwards.
    const auto alive = GetAliveFlag();
    BroadcastMessage(msg_SelectionChanged, this);
    if (*alive) {
        SwitchTarget(this);
    }
}

// ---- The dialog ----

PartAttributesWindow::PartAttributesWindow(LStream* stream) : LDialogBox(stream) {}

void PartAttributesWindow::RegisterClasses() {
    URegistrar::RegisterClass<PartAttributesWindow>();
    URegistrar::RegisterClass<AttributeListTable>();
}

// Runs the window modally. It returns true once OK has applied the edits, or when there is no
// design, and false on Cancel or Dismiss. Handles whose part is gone get no row.
bool PartAttributesWindow::Handle(CTavrinView& view, std::list<PartPtr>& parts) {
    StDialogHandler handler(kLayoutID, &view);
    auto* window = dynamic_cast<PartAttributesWindow*>(handler.GetDialog());
    if (window == nullptr) {
        throw std::logic_error("PartAttributesWindow::Handle: layout " + std::to_string(kLayoutID) +
                               " is not the attributes window");
    }
    window->SetView(&view);
    for (const PartPtr& handle : parts) {
        if (Part* part = handle.Ptr()) {
            window->list_->AddToList(*part);
        }
    }
    window->Show();
    // The first selection is made after Show and after every row is in place; its broadcast
    // reaches ListenToMessage, which fills the fields.
    window->list_->SelectFirstPart();
    // An OK that ApplyChanges refuses because of a name clash keeps the loop, and so the dialog,
    // running.
    for (;;) {
        const MessageT message = handler.DoDialog();
        if (message == msg_OK) {
            if (window->ApplyChanges()) {
                return true;
            }
        } else if (message == msg_Cancel || message == msg_Dismiss) {
            return false;
        } else if (message == msg_ShowSelection) {
            window->HandlePartSelection();
        }
    }
}

void PartAttributesWindow::FinishCreateSelf() {
    LDialogBox::FinishCreateSelf();
    list_ = dynamic_cast<AttributeListTable*>(FindPaneByID(kListID));
    if (list_ == nullptr) {
        throw std::logic_error("PartAttributesWindow: layout " + std::to_string(GetLayoutID()) +
                               " has no list of parts");
    }
    // The window hears the list's selection changes; see ListenToMessage.
    list_->AddListener(this);
    // Each number field is paired with its units popup, and a click on the popup reaches the field
    // through ListenToMessage.
    nameHeight_.Setup(this, kNameHeightID, kNameUnitsID);
    valueHeight_.Setup(this, kValueHeightID, kValueUnitsID);
    x_.Setup(this, kXID, kXUnitsID);
    y_.Setup(this, kYID, kYUnitsID);
    // No part is shown yet, so the first selection has nothing to stow.
    shownPart_ = nullptr;
}

// Throws rather than returning null, so callers can use the pane directly.
LPane& PartAttributesWindow::Pane(PaneIDT paneID) {
    LPane* pane = FindPaneByID(paneID);
    if (pane == nullptr) {
        throw std::logic_error("PartAttributesWindow: layout " + std::to_string(GetLayoutID()) +
                               " has no pane " + std::to_string(paneID));
    }
    return *pane;
}

bool PartAttributesWindow::FromOriginMode() const {
    const LPane* fromOrigin = const_cast<PartAttributesWindow*>(this)->FindPaneByID(kFromOriginID);
    // A missing box counts as off, so the coordinates are then shown as absolute values.
    return fromOrigin != nullptr && fromOrigin->GetValue() != 0;
}

// Finds the part's position in edits_ through editIndex_; a part never shown has no entry.
PartAttributesWindow::Entry* PartAttributesWindow::EntryOf(const Part* part) {
    const auto found = editIndex_.find(part);
    return found != editIndex_.end() ? &edits_[found->second] : nullptr;
}

// Called only for a part without an entry. It takes a snapshot of the part's attributes the first
// time the part is shown, and later showings reuse it, so edits survive changes of selection.
PartAttributesWindow::Entry& PartAttributesWindow::MakeEntry(Part& part) {
    editIndex_.emplace(&part, edits_.size());
    edits_.push_back({PartPtr(part), PartAttributes::Of(part), {}, {}, {}});
    return edits_.back();
}

// Reads the fields back into the shown part's entry, marking it changed only where a value
// differs.
void PartAttributesWindow::StowCurrentSettings(Part* part) {
    Entry* entry = part != nullptr ? EntryOf(part) : nullptr;
    if (entry == nullptr) {
        return;
    }
    PartAttributes& attributes = entry->attributes;
    // Uses the origin mode recorded when the fields were filled, not the box's current state. With
    // origin (1000, 2000) and an X field of 500, the stored x is 1500.
    const Peg origin = shownFromOrigin_ && view_ != nullptr ? view_->Origin() : Peg();
    const int32_t x = ClampedDots(int64_t{x_.GetItem()} + origin.X());
    const int32_t y = ClampedDots(int64_t{y_.GetItem()} + origin.Y());
    if (x != attributes.x || y != attributes.y) {
        attributes.x = x;
        attributes.y = y;
        attributes.changed = true;
    }
    const int32_t nameSize = nameHeight_.GetItem();
    const int32_t valueSize = valueHeight_.GetItem();
    if (nameSize != attributes.nameSize || valueSize != attributes.valueSize) {
        attributes.nameSize = nameSize;
        attributes.valueSize = valueSize;
        attributes.changed = true;
    }
    // A text compares with what its field showed, which may be the start of a longer one: only
    // a text typed over replaces the whole.
    const std::string name = Pane(kNameID).GetDescriptor();
    if (name != entry->shownName) {
        attributes.name = name;
        entry->shownName = name;
        attributes.changed = true;
    }
    const std::string value = Pane(kValueID).GetDescriptor();
    if (value != entry->shownValue) {
        attributes.value = value;
        entry->shownValue = value;
        attributes.changed = true;
    }
    const std::string rotation = Pane(kRotationID).GetDescriptor();
    // Text that was not edited is not parsed, so the rotation is not rounded through its text. If
    // "90.0" is typed over "90", it parses to the same value and is not marked as a change.
    if (rotation != entry->shownRotation) {
        LStr255 typed(rotation);
        const double degrees = StrToFloat(typed.StringPtr());
        entry->shownRotation = rotation;
        if (degrees != attributes.rotation) {
            attributes.rotation = degrees;
            attributes.changed = true;
        }
    }
    // The box is ticked for the back side, so 0 means front.
    const bool frontSide = Pane(kBackSideID).GetValue() == 0;
    if (frontSide != attributes.frontSide) {
        attributes.frontSide = frontSide;
        attributes.changed = true;
    }
}

void PartAttributesWindow::HandlePartSelection() {
    // The previous part is stowed before the new one is shown; in the other order its edits would
    // be lost or land on the wrong entry.
    StowCurrentSettings(shownPart_.Ptr());
    Part* selected = list_->SelectedPart();
    if (selected == nullptr) {
        ShowNoPart();
        shownPart_ = nullptr;
        return;
    }
    Entry* entry = EntryOf(selected);
    if (entry == nullptr) {
        entry = &MakeEntry(*selected);
    }
    ShowEntry(*entry);
    shownPart_ = selected;
}

void PartAttributesWindow::ShowEntry(Entry& entry) {
    const PartAttributes& attributes = entry.attributes;
    EnableFields(true);
    shownFromOrigin_ = FromOriginMode();
    const Peg origin = shownFromOrigin_ && view_ != nullptr ? view_->Origin() : Peg();
    x_.SetItem(ClampedDots(int64_t{attributes.x} - origin.X()), false);
    y_.SetItem(ClampedDots(int64_t{attributes.y} - origin.Y()), false);
    nameHeight_.SetItem(attributes.nameSize, true);
    valueHeight_.SetItem(attributes.valueSize, true);
    // The name and value are cut to kFieldBytes on a UTF-8 character boundary, and the cut text is
    // what the later comparison uses.
    entry.shownName = std::string(Utf8Prefix(attributes.name, kFieldBytes));
    entry.shownValue = std::string(Utf8Prefix(attributes.value, kFieldBytes));
    entry.shownRotation = RotationText(attributes.rotation);
    Pane(kNameID).SetDescriptor(entry.shownName);
    Pane(kValueID).SetDescriptor(entry.shownValue);
    Pane(kRotationID).SetDescriptor(entry.shownRotation);
    LPane& backSide = Pane(kBackSideID);
    backSide.SetValue(attributes.frontSide ? 0 : 1);
    // The side box can be changed only for a part that can be reversed.
    if (attributes.canReverse) {
        backSide.Enable();
    } else {
        backSide.Disable();
    }
}

// Clears the fields and disables them while no row is selected.
void PartAttributesWindow::ShowNoPart() {
    for (PaneIDT field :
         {kXID, kYID, kNameHeightID, kValueHeightID, kNameID, kValueID, kRotationID}) {
        Pane(field).SetDescriptor("");
    }
    Pane(kBackSideID).SetValue(0);
    EnableFields(false);
}

void PartAttributesWindow::EnableFields(bool enabled) {
    for (PaneIDT field :
         {kXID, kXUnitsID, kYID, kYUnitsID, kNameHeightID, kNameUnitsID, kValueHeightID,
          kValueUnitsID, kNameID, kValueID, kRotationID, kBackSideID}) {
        if (enabled) {
            Pane(field).Enable();
        } else {
            Pane(field).Disable();
        }
    }
}

bool PartAttributesWindow::ApplyChanges() {
    // Stows first, so that the last edits to the shown part are included.
    StowCurrentSettings(shownPart_.Ptr());
    Design* design = view_ != nullptr ? view_->ThisDesign() : nullptr;
    if (design == nullptr) {
        return true;
    }
    // In list order: the order the user sees, and the same edits give the same records.
    std::vector<Entry*> changed;
    std::vector<Design::PlannedRename> renames;
    for (uint32_t row = 1; row <= list_->CountRows(); ++row) {
        Part* part = list_->PartAt(row);
        Entry* entry = EntryOf(part);
        if (part == nullptr || entry == nullptr || !entry->attributes.changed) {
            continue;
        }
        changed.push_back(entry);
        // Blank names take no part in the check for a name that is already taken.
        if (!IsBlank(entry->attributes.name)) {
            renames.push_back({part, entry->attributes.name});
        }
    }
    // Nothing is applied when any rename clashes. The clashing part's row is selected and shown,
    // an alert is posted, and false keeps the dialog open.
    if (const Design::PlannedRename* clash = design->ClashingRename(renames)) {
        for (uint32_t row = 1; row <= list_->CountRows(); ++row) {
            if (list_->PartAt(row) == clash->part) {
                SelectRow(row);
                break;
            }
        }
        PostPartNameTakenAlert(clash->name);
        return false;
    }
    for (Entry* entry : changed) {
        ApplyChange(entry->part.Ptr(), entry->attributes);
    }
    // The design is marked dirty only when some part actually changed.
    if (!changed.empty()) {
        design->SetDirty(true);
    }
    return true;
}

void PartAttributesWindow::ApplyChange(Part* part, PartAttributes& attributes) {
    Design* design = view_ != nullptr ? view_->ThisDesign() : nullptr;
    if (part == nullptr || design == nullptr) {
        return;
    }
    design->SetPartAttributes(*part, attributes);
}

void PartAttributesWindow::SelectRow(uint32_t row) {
    list_->ScrollCellIntoFrame({row, 1});
    list_->SelectCell({row, 1});
    // Shows the newly selected row's part, after stowing the fields of the part shown before it.
    HandlePartSelection();
}

void PartAttributesWindow::ListenToMessage(MessageT message, void* ioParam) {
    if (message == AttributeListTable::msg_SelectionChanged) {
        HandlePartSelection();
    } else if (message == kNameUnitsID) {
        nameHeight_.HandleClick();
    } else if (message == kValueUnitsID) {
        valueHeight_.HandleClick();
    } else if (message == kXUnitsID) {
        x_.HandleClick();
    } else if (message == kYUnitsID) {
        y_.HandleClick();
    } else {
        LDialogBox::ListenToMessage(message, ioParam);
    }
}

bool PartAttributesWindow::HandleKeyPress(const EventRecord& event) {
    // Command-key combinations go to the dialog, so its shortcuts keep working.
    if ((event.modifiers & cmdKey) != 0) {
        return LDialogBox::HandleKeyPress(event);
    }
    const uint32_t rows = list_->CountRows();
    STableCell selected;
    // With no row selected, row is 0: Down then selects row 1, and Up does nothing.
    const uint32_t row = list_->GetSelectedCell(selected) ? selected.row : 0;
    switch (event.CharCode()) {
    case char_UpArrow:
        if (row > 1) {
            SelectRow(row - 1);
        }
        return true;
    case char_DownArrow:
        if (row < rows) {
            SelectRow(row + 1);
        }
        return true;
    case char_Home:
        if (rows != 0) {
            SelectRow(1);
        }
        return true;
    case char_End:
        if (rows != 0) {
            SelectRow(rows);
        }
        return true;
    case char_PageUp:
    case char_PageDown:
    case char_LeftArrow:
    case char_RightArrow:
        // These keys are taken and ignored, so they neither scroll the list nor move within a
        // field.
        return true;
    default:
        // Other keys, including the typing in text fields, go to the dialog.
        return LDialogBox::HandleKeyPress(event);
    }
}
