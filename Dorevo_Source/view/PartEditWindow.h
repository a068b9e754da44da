// PartEditWindow: the part editor, a design window of its own in which a placed part or a part
// type is taken apart, edited with the ordinary tools and handed back to its design on OK.
#pragma once

#include "geometry/Peg.h"
#include "parts/PartPtr.h"
#include "view/CTavrinWindow.h"

#include <memory>
#include <string>
#include <vector>

class CTavrinView;
class Design;
class Part;
struct InitialPartTypeInfo;

// The part editor's window (pane class 'Pedt', layout 129): the design window's panes, with a
// part editor view ('VPsm') as its board view, and OK, Save As and Cancel buttons. It owns a
// private design, made without document, in which the part lies apart as loose pins, pads, paths
// and a label-only part carrying its name, labels and origin. OK groups the private design back
// into one part and hands it to the parent view's design: as a library part type, or as the
// replacement of the placed part being edited. Cancel, the close box and Close drop the private
// design and never reach the parent's document.
//
// The window is a sub-commander of the parent view, so closing the design window closes its
// editors as Cancel. Every change to the private design and the replacement on OK are final: the
// undo log is made final before and after them.
class PartEditWindow : public CTavrinWindow {
public:
    static constexpr ClassIDT class_ID = FourCC("Pedt");
    static constexpr ResIDT kLayoutID = 129;
    static constexpr PaneIDT kOKButtonID = FourCCId("PBok");
    static constexpr PaneIDT kSaveAsButtonID = FourCCId("PBsa");
    static constexpr PaneIDT kCancelButtonID = FourCCId("PBcn");
    static constexpr MessageT msg_EditOK = 900;
    static constexpr MessageT msg_EditCancel = 901;
    static constexpr MessageT msg_EditSaveAs = FourCCId("PBsa");
    // The name Save As proposes.
    static constexpr const char* kSaveAsProposal = "NewPart";

    explicit PartEditWindow(LStream* stream);
    // Leaves the Window menu and the editor list, keeps its global bounds for the next editor,
    // then drops the private design.
    ~PartEditWindow() override;

    // A new editor window under the view (its super commander), listening to its buttons, with
    // an empty private design set up for part editing, its palette in editing mode, listed in the
    // Window menu. Throws std::logic_error when layout 129 gives no such window.
    static PartEditWindow* Acquire(CTavrinView* view);
    // The open editor whose edited part is that placed part; null when none edits it.
    static PartEditWindow* HasPart(Part* part);
    // The open editors, oldest first.
    static const std::vector<PartEditWindow*>& Editors() { return editWindowList; }

    // Binds the editor to the view of the design the part belongs to: the editor view takes the
    // parent's board size and display settings and has it as its base view; the private design
    // takes the parent design's layer colours.
    void SetParentView(CTavrinView* parent);
    // OK hands back a library part type instead of replacing the placed part.
    void ReturnPartType() { returnPartType_ = true; }
    // Loads a placed part (which OK replaces), a part type, or a new empty type described by
    // `info`. Each is centred on the board, its origin the view's reference mark.
    void SetPart(Part* part);
    void SetPartType(Part* type);
    void NewPartType(InitialPartTypeInfo& info);

    // 900 (OK): HandleOK, then closes when it stored the part; 901 (Cancel): closes; 'PBsa':
    // HandleSaveAs. The layer popup's message goes to the design window first.
    void ListenToMessage(MessageT message, void* ioParam) override;
    // Groups the private design into one part and hands it back to the parent. False, with the
    // editor and the parent unchanged, when that would store nothing: the part being replaced is
    // gone from the parent's board, the editor holds no pin or path, the label-only part's name is
    // blank (each with a stop alert), or the group's name dialog was cancelled.
    bool HandleOK();
    // Asks a type name (blank names and names starting with an apostrophe refused, and asked
    // again), stores the grouped part as that type in the parent's library and reloads the editor
    // with the type the library keeps; OK then stores the type again.
    void HandleSaveAs();
    // Cancel: hidden, the library window handed to the parent view, deleted.
    void DoClose() override;

    Design& PrivateDesign() { return *design_; }
    CTavrinView* ParentView() const { return parentView_; }
    Part* EditedPart() const { return editedPart_.Ptr(); }
    bool ReturnsPartType() const { return returnPartType_; }

    // The Window menu lives with the application: it hands the editor the calls that list a
    // window (or retitle its item) and unlist it. Without them editors are listed nowhere.
    using WindowMenuCall = void (*)(const LWindow* window);
    static void SetWindowMenuCalls(WindowMenuCall list, WindowMenuCall unlist);

    // The last closed editor's global bounds, which the next editor opens at.
    static bool BoundsSaved() { return boundsSaved; }
    static const Rect& SavedBounds() { return savedBounds; }
    static void ForgetSavedBounds() { boundsSaved = false; }

protected:
    // The design window's finishing, then the saved bounds when there are some.
    void FinishCreateSelf() override;

private:
    // The common loading step: the type placed in the private design under that name, centred
    // on the board, its labels and origin moved to a label-only part, then taken apart.
    void LoadType(Part* type, const std::string& name);
    // The window's title and its Window menu item.
    void SetTitle(const std::string& name);
    // Before grouping: a stop alert and false when OK would store nothing. Save As (`savingAs`)
    // names the type itself and replaces no placed part: only the copper is asked for.
    bool CheckStorable(bool savingAs);
    // Selects everything in the private design and groups it into one part; null (the editor
    // unchanged) when the group's name dialog was cancelled.
    Part* GroupAll();
    // The editor view's board point under the middle of its frame.
    Peg FrameCentre() const;

    static inline std::vector<PartEditWindow*> editWindowList;
    static inline Rect savedBounds{};
    static inline bool boundsSaved = false;
    static inline WindowMenuCall listInWindowMenu = nullptr;
    static inline WindowMenuCall unlistFromWindowMenu = nullptr;

    std::unique_ptr<Design> design_;
    CTavrinView* parentView_ = nullptr;
    PartPtr editedPart_;
    bool returnPartType_ = false;
};
