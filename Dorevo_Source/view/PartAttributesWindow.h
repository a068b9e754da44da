// The part attributes window: the modal dialog in which the user edits the side, turn, position,
// name, value and label heights of a list of placed parts, and the list of those parts.
#pragma once

#include "design/PartAttributes.h"
#include "parts/PartPtr.h"
#include "view/MetImpItem.h"

#include "platform/framework/LBroadcaster.h"
#include "platform/framework/LCommander.h"
#include "platform/framework/LDialogBox.h"
#include "platform/framework/LTableView.h"

#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

class CTavrinView;
class Part;

// The list of the attributes window (pane class 'Alst'): one column 180 pixels wide, rows 16
// pixels high, one selected row, each row holding a PartPtr (a part gone since it was listed
// reads as none). A row reads the part's name, then in brackets its type's name and its value
// (", " between them); a part without a type (a text part, a group) shows only its value there.
// A row whose type stands in for a missing one is drawn bold. Each change of the selection made
// here (a click, a first row selected, a click below the last row, which selects none) broadcasts
// 'rcel'; a click makes the list the keyboard target, whose keys go on to the dialog.
class AttributeListTable : public LTableView, public LCommander, public LBroadcaster {
public:
    static constexpr ClassIDT class_ID = FourCC("Alst");
    static constexpr MessageT msg_SelectionChanged = FourCC("rcel");
    static constexpr int32_t kCellWidth = 180;
    static constexpr int32_t kRowHeight = 16;

    explicit AttributeListTable(LStream* stream);

    // Appends a row for the part (no redraw).
    void AddToList(Part& part);
    // Selects the first row (when there is one) and broadcasts 'rcel'.
    void SelectFirstPart();
    // The part of the selected row; null without a selection or when its part is gone.
    Part* SelectedPart() const;
    Part* PartAt(uint32_t row) const;
    // The row's text as drawn: name, then " (" type ", " value ")", the type or the value left
    // out (and the ", " with either) when there is none; the bare name when there is neither.
    static std::string RowText(const Part& part);

protected:
    void DrawSelf() override;
    void DrawCell(const STableCell& cell, const Rect& cellRect) override;
    void ClickSelf(const SMouseDownEvent& event) override;
    void ClickCell(const STableCell& cell, const SMouseDownEvent& event) override;
};

// The modal attributes dialog (class 'Attr', layout 2037, listener list 2037) over a list of
// placed parts. The fields show one part at a time, the one selected in the list; the edits of
// each part shown are kept in the dialog (entries made the first time a part is shown, in list
// order) and applied only at OK, each part whose entry changed through Design::SetPartAttributes.
//
// A field shows at most 255 bytes, cut at a UTF-8 character boundary; a field left as it was
// shown keeps the whole text (and a turn or length its exact value), so that only what the user
// typed over changes. The position shows either as the origin's coordinates ('fmAb') or less the
// view's origin mark ('fmOr'); the fields are read back in the mode they were shown in.
class PartAttributesWindow : public LDialogBox {
public:
    static constexpr ClassIDT class_ID = FourCC("Attr");
    static constexpr ResIDT kLayoutID = 2037;
    // Sent by the position mode radios: the selection is shown again.
    static constexpr MessageT msg_ShowSelection = 203;
    static constexpr MessageT msg_Dismiss = 202;
    static constexpr PaneIDT kListID = FourCCId("Alst");
    static constexpr PaneIDT kAbsoluteID = FourCCId("fmAb");
    static constexpr PaneIDT kFromOriginID = FourCCId("fmOr");
    static constexpr PaneIDT kNameID = FourCCId("Name");
    static constexpr PaneIDT kValueID = FourCCId("Valu");
    static constexpr PaneIDT kRotationID = FourCCId("Rota");
    static constexpr PaneIDT kBackSideID = FourCCId("Bsid");
    static constexpr PaneIDT kNameHeightID = FourCCId("hiNa");
    static constexpr PaneIDT kNameUnitsID = FourCCId("mmNa");
    static constexpr PaneIDT kValueHeightID = FourCCId("hiVa");
    static constexpr PaneIDT kValueUnitsID = FourCCId("mmVa");
    static constexpr PaneIDT kXID = FourCCId("xPOS");
    static constexpr PaneIDT kXUnitsID = FourCCId("mmlX");
    static constexpr PaneIDT kYID = FourCCId("yPOS");
    static constexpr PaneIDT kYUnitsID = FourCCId("mmlY");
    // The most bytes a text field shows.
    static constexpr std::size_t kFieldBytes = 255;

    explicit PartAttributesWindow(LStream* stream);

    // Registers the window's class and its list's (from the board view's, whose command opens it).
    static void RegisterClasses();

    // Runs the dialog over the live parts of the list, in order, under the view. OK applies the
    // edits through edit records (the caller brackets them) and answers true; Cancel, or an OK
    // refused because a part would take a name another part holds, changes nothing (the refusal
    // keeps the dialog open on that part). False after Cancel.
    static bool Handle(CTavrinView& view, std::list<PartPtr>& parts);

    void SetView(CTavrinView* view) { view_ = view; }
    AttributeListTable* List() const { return list_; }
    // The part whose attributes the fields show; null when none is shown.
    Part* ShownPart() const { return shownPart_.Ptr(); }

    // Reads the fields into the part's entry, marking it changed where a field differs from what
    // it showed. Nothing for null or a part without an entry.
    void StowCurrentSettings(Part* part);
    // Stows the part shown, then shows the list's selection (its entry made on first showing);
    // with no selection the fields are emptied and disabled and no part is shown.
    void HandlePartSelection();
    // Stows the part shown; when a part would take a name that another part would still hold,
    // refuses with a stop alert naming it and shows that part, changing nothing (false).
    // Otherwise applies every changed entry in list order (ApplyChange) and marks the design dirty
    // when one did (true).
    bool ApplyChanges();
    // Gives the part its edited attributes, on the view's design.
    void ApplyChange(Part* part, PartAttributes& attributes);

    void ListenToMessage(MessageT message, void* ioParam) override;
    // Up and down arrows move the selection one row (not past either end), Home and End to the
    // first and last row, each showing the part selected; page keys, left and right are used up.
    bool HandleKeyPress(const EventRecord& event) override;

protected:
    void FinishCreateSelf() override;

private:
    // What the dialog keeps of one part: its attributes as edited, and the texts its fields last
    // showed for them.
    struct Entry {
        PartPtr part;
        PartAttributes attributes;
        std::string shownName;
        std::string shownValue;
        std::string shownRotation;
    };

    Entry* EntryOf(const Part* part);
    Entry& MakeEntry(Part& part);
    void ShowEntry(Entry& entry);
    // Empties and disables the fields (no part shown), or enables them again.
    void ShowNoPart();
    void EnableFields(bool enabled);
    bool FromOriginMode() const;
    LPane& Pane(PaneIDT paneID);
    // Selects a row, scrolled into view, and shows its part.
    void SelectRow(uint32_t row);

    CTavrinView* view_ = nullptr;
    AttributeListTable* list_ = nullptr;
    PartPtr shownPart_;
    // The position mode the fields were last shown in.
    bool shownFromOrigin_ = false;
    PtMetImpItem nameHeight_;
    PtMetImpItem valueHeight_;
    MetImpItem x_;
    MetImpItem y_;
    // The entries in the order their parts were first shown, found by part.
    std::vector<Entry> edits_;
    std::unordered_map<const Part*, std::size_t> editIndex_;
};
