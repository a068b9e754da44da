// The library window: the list of part types of one design's library, the preview of the one
// selected, and the new-part name proposal.
#pragma once

#include "platform/framework/Controls.h"
#include "platform/framework/LDialogBox.h"

#include <string>

class CTavrinView;
class DeferredListTable;
class Design;
class LEditField;
class Part;
class PartPreview;

// The one modeless window (class 'Libw', layout 2025) that lists the part types of a design's
// library with their use counts, previews the selected one, removes and renames types, switches
// between the libraries of the open designs, and is dragged from to place a type on a board view.
// It holds the name proposed for the next placed part ('npID') and the check boxes for typing
// into the list ('Capt') and for placing a part at every board click ('Cont').
//
// The window is a sub-commander of the board view last put on duty, so its commands reach that
// design. A view that goes deletes the window when the list shows it, or hands the window to the
// application when only the commander tree ties them; the window's destructor forgets the class's
// pointer either way, so the class never reaches a freed window. Its bounds are kept for the next
// window.
class LibraryWindow : public LDialogBox {
public:
    static constexpr ClassIDT class_ID = FourCC("Libw");
    static constexpr ResIDT kLayoutID = 2025;
    static constexpr PaneIDT kListID = FourCCId("Llst");
    static constexpr PaneIDT kScrollerID = FourCCId("scr1");
    static constexpr PaneIDT kPreviewID = FourCCId("PPvu");
    static constexpr PaneIDT kRemoveID = FourCCId("Remv");
    static constexpr PaneIDT kRenameID = FourCCId("Renm");
    static constexpr PaneIDT kEditID = FourCCId("Edit");
    static constexpr PaneIDT kPopupID = FourCCId("LiPp");
    static constexpr PaneIDT kNameID = FourCCId("npID");
    static constexpr PaneIDT kCaptureID = FourCCId("Capt");
    static constexpr PaneIDT kContinuousID = FourCCId("Cont");
    // The part-name dialog the rename asks with.
    static constexpr ResIDT kRenameLayoutID = 2017;

    explicit LibraryWindow(LStream* stream);
    ~LibraryWindow() override;

    // Registers the window's classes and those of its panes (list, preview, popup).
    static void RegisterClasses();

    // The window, made on first use (hidden, as its layout says) under the current target
    // commander; null only when the layout cannot be made.
    static LibraryWindow* TheWindow();
    // The window when it exists; never makes one.
    static LibraryWindow* Existing() { return theWindow_; }
    // Whether the window exists, shown or hidden.
    static bool IsActive() { return theWindow_ != nullptr; }
    // After the library of the view's design changed: refills a hidden window without showing it,
    // shows a visible one afresh (ShowLibraryParts). Nothing while no window exists.
    static void UpdateLibraryParts(CTavrinView* view);
    // Fills the window from the library of the view's design (a part editor's view stands for its
    // base view; no view: the board view in front), makes it the target and shows it.
    static void ShowLibraryParts(CTavrinView* view);
    // Empties the preview and the list (after a revert, whose design drops its types).
    static void Initialize();
    // The view goes: a window whose list shows it goes too; a window only under it as commander
    // moves to the application.
    static void Decouple(CTavrinView* view);
    // Names a newly placed part from the proposal field ('npID', blank: "U1"): the first free name
    // of the proposal and its successors (Design::NameFromProposal); the field then proposes the
    // name after it. Makes a hidden window when none exists. Nothing without part or design.
    static void MakeUniqueName(Part* part, Design* design);
    // Whether a click in a board view places the selected type ('Cont' on, window shown).
    static bool PlacesOnEveryClick();

    // Refills the list from the library of the view's design (null: empties it).
    void AccumulateParts(CTavrinView* view);
    // The popup's title: the title of the design window whose library is shown.
    void SetLibraryName(const std::string& title);

    DeferredListTable* List() const;
    PartPreview* Preview() const;
    LEditField* NameField() const;
    // The type selected in the list; null when none is (or it is gone).
    Part* SelectedType() const;

    void ListenToMessage(MessageT message, void* ioParam) override;
    bool HandleKeyPress(const EventRecord& event) override;
    // Closing only hides the window.
    void AttemptClose() override;
    void Click(SMouseDownEvent& event) override;

protected:
    void FinishCreateSelf() override;
    // A design window brought to the front gives the keyboard to its view, not back to this
    // window (which is a sub-commander of that view).
    void TakeOffDuty() override;

private:
    bool CheckBoxOn(PaneIDT paneID) const;
    // The preview shows the selected type, redrawn at once.
    void ShowSelectedInPreview();
    // Selects a row (scrolled into view) and shows its type.
    void SelectRow(uint32_t row);
    void RemoveSelectedType();
    void RenameSelectedType();
    void EditSelectedType();
    // The library of the design whose document is that item of the popup (from 1).
    void ShowDocumentLibrary(int32_t item);

    static inline LibraryWindow* theWindow_ = nullptr;
    static inline Rect savedBounds_{};
    static inline bool boundsSaved_ = false;
};

// The library window's popup of the open designs (class 'LiPp', a bevel button with a menu). Each
// time it pops up its menu (201) is made afresh from the documents, in the framework's order, each
// item the title of its design window; the current item is the last whose title equals the
// popup's own (item 1 when none does). The menu is made with broadcasting off; the chosen item is
// broadcast as 'LiPp'.
class LibraryPopup : public LBevelButton {
public:
    static constexpr ClassIDT class_ID = FourCC("LiPp");
    static constexpr ResIDT kMenuID = 201;

    explicit LibraryPopup(LStream* stream);

    void FillOutMenu();

protected:
    // Fills the menu afresh, with broadcasting stopped, each time it pops up.
    void PopupOpening() override;
};
