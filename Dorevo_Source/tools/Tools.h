// Tools: the base of the palette's editing tools, with the idle read-out they share.
#pragma once

#include "geometry/Peg.h"
#include "geometry/UnreadText.h"
#include "platform/framework/Events.h"
#include "platform/framework/FrameworkTypes.h"
#include "platform/framework/LPeriodical.h"
#include "platform/framework/UCursor.h"

#include <cstdint>
#include <string>

class CTavrinView;
class CToolBox;
class Design;
class LayerPeg;
class LCommander;
class LPane;
class LWindow;
class SaveStream;
class Signal;
class SuperWeb;
class Token;
struct SDialogResponse;

// One tool of the palette. The palette (CToolBox) owns one instance of each tool class, binds it
// to its button (SetPane) and hands the selected tool the clicks of the board view. A tool idles
// only while it is selected (Select to Unselect): it shows the pin under the pointer and the
// pointer's coordinates in the palette.
//
// A tool that opens an options dialog keeps it through KeepOptionsDialog; ShowOptions then brings
// that dialog to the front instead of opening a second one.
class Tools : public LPeriodical {
public:
    // The shared cursors, loaded once by the first tool made (ReadyCursors).
    static inline CursorResource magPlusCursor{};
    static inline CursorResource magMinusCursor{};
    static inline CursorResource turnLeftCursor{};
    static inline CursorResource turnRightCursor{};
    static inline CursorResource dropperCursor{};
    static inline CursorResource pencilCursor{};
    static inline CursorResource handCursor{};
    static inline bool cursorsReady = false;

    explicit Tools(CToolBox& palette);
    ~Tools() override;
    Tools(const Tools&) = delete;
    Tools& operator=(const Tools&) = delete;

    // The idle read-out: the pin under the pointer on the message line, the pointer's grid point
    // in the coordinate read-out. Only for this palette's view while it is the active front view;
    // a pass whose pointer, view and drawing are those of the last pass does nothing.
    void SpendTime(const EventRecord& event) override;
    // The arrow.
    virtual void AdjustMouseSelf(Point portPoint, const EventRecord& event, RgnHandle mouseRegion);
    // A click in the board view, in the palette's undo bracket: whatever the tool files in the
    // undo log becomes one action. A tool that never edits (EditsDesign false) gets its clicks
    // without the bracket.
    virtual void Apply(CTavrinView& view, const SMouseDownEvent& event) = 0;
    // Whether the tool's clicks and options may change the design. One that never does is handed
    // its clicks with no undo bracket and no refresh after them: the bracket's flush would make
    // the last edit final (no Undo left for it) and the refresh would wipe what the click drew.
    virtual bool EditsDesign() const { return true; }
    // Draws the tool's feedback over the view at the end of its drawing; nothing by default.
    virtual void Update(CTavrinView& view);
    // One point of a drag of the view's tracking loops; nothing by default.
    virtual void Move(CTavrinView& view, const Peg& point);
    // Starts idling.
    virtual void Select();
    // Opens the options dialog, under `commander` (the view; may be null); nothing by default.
    virtual void SetupOptions(LCommander* commander);
    // Takes the answer of the options dialog; nothing by default.
    virtual void HandleOptions(SDialogResponse* response);
    // Stops idling.
    virtual void Unselect();
    // Forgets a half-done operation (before the options dialog opens); nothing by default.
    virtual void Reset();
    // The tool's settings block of the design file. Read is entered with the block's keyword
    // current and returns with its closing "}" current. A tool that does not read its settings
    // yet keeps the block as it was read (the keyword and the block) and writes it back as it
    // stands: a save loses none of them. Nothing is written before a block is read.
    virtual void Write(SaveStream& out);
    virtual void Read(Token& token, LCommander* commander);
    // Lets go of a block kept by an earlier read: a section read anew holds all there is to keep.
    void ForgetKeptBlock() { keptBlock_.Clear(); }
    // Takes the settings of the same tool of another palette; nothing by default.
    virtual void CopySettings(const Tools& from, LCommander* commander);
    // True when the tool used the Esc key itself.
    virtual bool EscapeHandled();
    // The options dialog's layout id (its answer arrives as the command minus this id); 0: none.
    virtual int16_t DialogID() const;
    // The tool's button pane id, also its key in the palette.
    virtual int16_t ButtonID() const;
    // The item of string lists 300 (undo text) and 305 (help text).
    virtual int16_t RedoIndex() const;
    // The item of list 300 that names the edit of the last click or options answer in the Edit
    // menu: RedoIndex, unless the edit was another tool's kind of action (a drag of the Select
    // tool is a Move) and named itself so. The palette's undo bracket forgets it before each edit
    // and reads it after.
    int16_t ActionIndex() const { return actionIndex_ != 0 ? actionIndex_ : RedoIndex(); }
    void ForgetActionName() { actionIndex_ = 0; }
    // Whether the user called off the edit of the last click (a cancelled drag): the palette's
    // undo bracket then takes back whatever the click filed, posts nothing and shows no alert. The
    // bracket forgets it before each edit.
    bool CancelReported() const { return cancelReported_; }
    void ForgetCancel() { cancelReported_ = false; }

    // Binds the tool to the palette's pane whose id is ButtonID() (null when there is none).
    void SetPane();
    LPane* Pane() const { return pane_; }
    CToolBox& Palette() const { return palette_; }

    // Shows the pin of the peg on the message line (part, pin and net), or empties the line.
    void Report(LayerPeg* peg);
    // Makes `net` the design's shown net: its marks cleared, `group` (when set) marked and the
    // marks spread through the plane layers, its pads highlighted.
    static void ShowNetFrom(Design& design, Signal& net, SuperWeb* group, CTavrinView& view);
    // Snaps the point to the view's grid and shows it relative to the view's origin mark, unless
    // those are the coordinates shown last.
    void UpdateCoords(Peg point);

    // What a double click on the tool's button does: brings the tool's open options dialog to the
    // front, or, with none open, Reset and then SetupOptions under the commander.
    void ShowOptions(LCommander* commander);
    // The options dialog the tool opened and keeps; null to forget it.
    void KeepOptionsDialog(LWindow* dialog) { optionsDialog_ = dialog; }
    // The kept dialog while it is still on the desktop; null otherwise.
    LWindow* OpenOptionsDialog() const;

    // Loads the shared cursors from cursor resources 128-132, 134 and 135, once.
    static void ReadyCursors();

protected:
    // What an idle pass sees: the view, the pointer in its port, its mapping and how many times it
    // has been drawn. A pass that sees what the last one saw has nothing new to show.
    struct ReadoutKey {
        const CTavrinView* view = nullptr;
        Point mouse{};
        SPoint32 scroll{};
        int32_t dotsPerPixel = 0;
        uint64_t drawCount = 0;
        friend bool operator==(const ReadoutKey&, const ReadoutKey&) = default;
    };
    ReadoutKey PassKey(const CTavrinView& view, Point mouse) const;
    // The palette's view while it is the current, active board view with a design; else null.
    CTavrinView* IdleView() const;

    // Shows a note on the message line that the idle read-out leaves there until the pointer
    // moves: the read-out after the click's redraw would wipe it at once.
    void ShowNote(const std::string& text);

    // Names the edit being made by item `undoIndex` of list 300 (see ActionIndex).
    void NameAction(int16_t undoIndex) { actionIndex_ = undoIndex; }
    // Tells the palette's undo bracket that the user called off this click's edit.
    void ReportCancel() { cancelReported_ = true; }
    // The modal position dialog (layout 2027) for `target`: OK moves it as the dialog's mode says
    // (absolute, from the current position or from the view's origin mark), Cancel leaves it. A
    // position outside the 32-bit range of dots leaves it too and says so on the message line.
    void DoPositionDialog(CTavrinView& view, Peg& target);
    // Whether a trace width and spacing from an options dialog may be taken: the width above 0,
    // the spacing not below 0; a stop alert says what is refused.
    static bool AcceptTraceSettings(int32_t width, int32_t spacing);

private:
    CToolBox& palette_;
    int16_t actionIndex_ = 0;
    bool cancelReported_ = false;
    LPane* pane_ = nullptr;
    LayerPeg* lastReported_ = nullptr;
    int32_t lastX_ = 0;
    int32_t lastY_ = 0;
    bool coordsShown_ = false;
    LWindow* optionsDialog_ = nullptr;
    // The settings block read for a tool that does not read its settings yet.
    UnreadText keptBlock_;

    // What the last read-out pass saw; an unchanged pass is skipped.
    ReadoutKey lastPass_{};
    bool passSeen_ = false;
    // A note held on the message line, and where the pointer was when the read-out first met it.
    bool noteHeld_ = false;
    bool noteMouseSeen_ = false;
    Point noteMouse_{};
};
