// CToolBox: the tool palette beside the board view, with its message line and read-outs.
#pragma once

#include "geometry/UnreadText.h"

#include "platform/framework/Events.h"
#include "platform/framework/FrameworkTypes.h"
#include "platform/framework/LBroadcaster.h"
#include "platform/framework/LEditField.h"
#include "platform/framework/LPeriodical.h"
#include "platform/framework/LView.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

class CTavrinDocument;
class CTavrinView;
class LAttachment;
class LBevelButton;
class LCommander;
class SaveStream;
class Token;
class Tools;

namespace forth {
class System;
class Vm;
} // namespace forth

// A line of text in the palette: the message line (which is also the command line) and the
// read-outs. While it is read-only it draws itself as plain text on white, not as an entry box,
// and a click leaves it alone, so the keyboard stays with the board view; the open command line
// makes the message line writable, and it draws as an entry.
class PaletteTextField : public LBroadcasterEditField {
public:
    static constexpr ClassIDT class_ID = FourCC("Ttxt");

    explicit PaletteTextField(LStream* stream) : LBroadcasterEditField(stream) {}

    bool IsReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }

protected:
    void DrawSelf() override;
    void ClickSelf(const SMouseDownEvent& event) override;
    void AdjustMouseSelf(Point portPoint, const EventRecord& event, RgnHandle mouseRegion) override;

private:
    bool readOnly_ = true;
};

// The tool palette of a design window (pane class 'Tbox'). It owns one instance of each of the
// 25 tools, keyed by button id 3000-3024, keeps the selected one, and hands it the board view's
// clicks inside one undo bracket. Panes by id: 3000-3024 the tool buttons (TvToolControl) over
// the icon strip, 'Left' and 'Rite' the shift arrows, 5000 the message line, 5100 the zoom
// read-out, 5200 the coordinate read-out.
//
// The view and the document are not owned. The current tool is one of the palette's own, observed
// through a plain pointer; it is null only between Clear and destruction.
class CToolBox : public LView, public LListener, public LPeriodical {
public:
    static constexpr ClassIDT class_ID = FourCC("Tbox");

    static constexpr PaneIDT kFirstToolID = 3000;
    static constexpr PaneIDT kLastToolID = 3024;
    static constexpr PaneIDT kCommandLineID = 5000;
    static constexpr PaneIDT kZoomReadoutID = 5100;
    static constexpr PaneIDT kCoordsReadoutID = 5200;
    // The help texts of the tools, by undo index.
    static constexpr ResIDT kHelpTextList = 305;

    // Registers the palette, its tool buttons and its text fields with the registrar.
    static void RegisterClasses();

    explicit CToolBox(LStream* stream);
    ~CToolBox() override;

    // Makes the 25 tools, in button order, and enters them in the map.
    void BuildToolBox();
    // Adds the palette as listener to every sub-pane that broadcasts.
    void LinkToControls();

    void SetView(CTavrinView* view) { view_ = view; }
    CTavrinView* MyView() const { return view_; }
    void SetDocument(CTavrinDocument* document) { document_ = document; }
    CTavrinDocument* MyDocument() const { return document_; }
    // The document's isolation-milling export, which the command word "scam" runs with its tool
    // width (dots, above 0); a palette without one takes the word and writes nothing.
    void SetScamWriter(std::function<void(int32_t)> writer) { scamWriter_ = std::move(writer); }
    void SetEditingMode(bool editing) { editingMode_ = editing; }
    bool EditingMode() const { return editingMode_; }

    Tools* CurrentTool() const { return currentTool_; }
    PaneIDT SelectedButtonID() const { return selectedID_; }
    LBevelButton* SelectedButton() const { return selectedButton_; }
    LBevelButton* HoverButton() const { return hoverButton_; }
    // The tools by button id, in button order.
    using ToolsByButton = std::map<PaneIDT, std::unique_ptr<Tools>>;
    const ToolsByButton& ToolMap() const { return tools_; }
    Tools* ToolAt(PaneIDT id) const;
    // Replaces the tool of a button id (tests give the palette recording tools). The old tool is
    // freed; when it was current, the new one becomes current (selected).
    void ReplaceTool(PaneIDT id, std::unique_ptr<Tools> tool);

    // A click in the board view: a command line left empty is closed first, then the current
    // tool's Apply runs in one undo bracket and the view is refreshed. An edit that throws is
    // taken back whole and the error goes on.
    void Apply(CTavrinView& view, const SMouseDownEvent& event);
    // A click on the palette outside the message line closes a command line left empty, so that
    // the button under the pointer shows and takes the click; then the click goes to the pane
    // under it.
    void Click(SMouseDownEvent& event) override;
    // Selects the tool of button `id`: the old one Unselect, the new one Select; the same tool
    // again or an id without a tool changes nothing.
    void HandleSelect(PaneIDT id);
    void ListenToMessage(MessageT message, void* ioParam) override;
    // The answer of the current tool's options dialog (command -DialogID), in one undo bracket;
    // false for any other command.
    virtual bool ObeyCommand(CommandT command, void* ioParam);
    // The palette's single keys (after the platform's mapping); true when the key was used.
    virtual bool HandleKeyPress(const EventRecord& event);
    // Serves a palette in a window of its own: tracks the close box and hides the palette when
    // the click is released inside it. The design window holds its palette, so no click reaches
    // it there.
    virtual void ClickInGoAway(const EventRecord& event);
    void AdjustMouseSelf(Point portPoint, const EventRecord& event, RgnHandle mouseRegion) override;
    // The current tool draws its feedback; the view calls it at the end of its drawing.
    void Update(CTavrinView& view);
    // How many times the view has been drawn with this palette: the tools' read-out is computed
    // again only after a redraw or a move of the pointer.
    uint64_t DrawCount() const { return drawCount_; }
    // The help text of the tool whose button is under the pointer, and the hover button; nothing
    // while the command line is open or the palette is inactive.
    void SpendTime(const EventRecord& event) override;
    // Moves the icon strip and the tool buttons sideways by dx pixels.
    void ShiftTools(int dx);

    // The message line: the text, cut to 255 bytes at a character boundary.
    void PrintMessage(const std::string& text);
    void PrintPascalMessage(const unsigned char* text);
    void OutFunc(const char* text);
    // The pin read-out: "part-pin  signal", or "  signal" in the part editor's editing mode.
    void PrintPin(const std::string& part, const std::string& pin, const std::string& signal);
    // The coordinate read-out, x and y in dots from the origin mark, in mils or millimetres.
    void ShowCoords(int x, int y);
    // The texts ShowCoords shows (metric when the design's default unit is metric).
    static std::string CoordsText(int x, int y, bool metric);
    void ShowZoomFactor(double factor);
    // The magnifier's zoom step; 2.0 without a magnifier.
    double ZoomScale() const;
    // The draw tool's trace width and spacing in dots; 0 without a draw tool.
    int DrawWidth() const;
    int DrawSpacing() const;
    // Gives every tool the settings of the same tool of another palette.
    void CopyToolSettings(CToolBox& from);
    // Unselects and forgets the current tool and frees every tool.
    void Clear();
    // The tools as the palette was made with them: every tool made afresh (its settings, and no
    // block of a "Tools" section kept unread), nothing kept of an earlier section, and the select
    // tool chosen. For a window kept to show one design after another.
    void ResetTools();

    // ---- The "Tools" section of the design file ----
    // Writes "Tools", "{", every tool's settings block in button order, the words and blocks of
    // the last section read that no tool took, "}" and an empty line.
    void Write(SaveStream& out) const;
    // Reads the section, entered with "Tools" current and returning with its "}" current. Each
    // tool's block goes to that tool's Read (under the palette's view), which keeps a block it
    // does not read yet; any other word, and a block after it, is kept by the palette, so that
    // the next Write gives back every block read. SyntaxError without "{"; ReadError when the
    // text ends inside the section; a tool's own errors pass through.
    void Read(Token& token);

    // How many times the palette has rewritten one of its three text fields.
    uint64_t FieldWrites() const { return fieldWrites_; }

    // Opens the command line (keys Esc and "/"): the message line shows the prompt "Command: "
    // with the caret at its end and takes the keyboard when some commander had it.
    void InitiateCLI();
    // Runs the typed line (the message line's message 5000 on Return) when the command line is
    // open: closes it, gives the keyboard back, and runs the line in the palette's interpreter
    // as one undoable action (undo text 1) when the palette has a view.
    void HandleCLI();

protected:
    void FinishCreateSelf() override;
    // White, with a line along the bottom that parts the palette from the board.
    void DrawSelf() override;

private:
    // Presses the button of `id` as a click would (click count 0, so no double click); the key
    // counts as used even when the pane is missing.
    void SelectByKey(PaneIDT id);
    // Puts the text in the field (when it differs) and draws it at once.
    void ShowInField(LPane* field, const std::string& text);
    // Runs `edit` of `tool` in one undo bracket posted from `commander`, named by the tool's
    // ActionIndex.
    template <typename Edit> void Bracket(LCommander& commander, Tools& tool, Edit&& edit);
    // Frees every tool, in button order, and empties the map.
    void FreeTools();
    // SpendTime's work at a point of the port: shows the button under it and its help, or the
    // current tool's help off the buttons.
    void ShowHelpAt(Point portPoint);

    PaneIDT selectedID_ = 3001;
    LBevelButton* selectedButton_ = nullptr;
    LBevelButton* hoverButton_ = nullptr;
    Tools* currentTool_ = nullptr;
    LBroadcasterEditField* commandLine_ = nullptr;
    LEditField* coordsReadout_ = nullptr;
    ToolsByButton tools_;
    // The words and blocks of the last "Tools" section read that belong to no tool of the palette.
    UnreadText unreadText_;
    bool commandLineOpen_ = false;
    bool editingMode_ = false;
    LCommander* savedTarget_ = nullptr;
    LPane* helpPane_ = nullptr;
    CTavrinView* view_ = nullptr;
    CTavrinDocument* document_ = nullptr;
    std::function<void(int32_t)> scamWriter_;
    uint64_t drawCount_ = 0;
    uint64_t fieldWrites_ = 0;

    // ---- The command line's interpreter and the command-language words (CToolBoxCLI.cpp) ----
public:
    // The steps one line may take in every interpreter the program makes, so that a line that
    // loops for ever ends with a message instead of freezing the editor.
    static constexpr std::uint64_t kStepBudget = 100'000'000;
    // The cells of the shared dictionary.
    static constexpr int kDictionaryCells = 10000;
    // What the open command line shows first.
    static constexpr const char* kPrompt = "Command: ";

    // The one interpreter system, shared by every palette and the start-up script; null until
    // InitializeFICL.
    static inline forth::System* staticFiclSystem = nullptr;
    // Creates the system with its 16 words; nothing when it exists.
    static void InitializeFICL();
    // Frees the system and every interpreter made from it (at shut-down).
    static void TerminateFICL();
    // A new interpreter of the system (made first when there is none) with the step budget. With
    // a palette: its user pointer is the palette and its text goes to the palette's message
    // line. Without (the start-up script's): the standard output, and the 13 words that need a
    // design window refuse with a message naming the word; the length words work.
    static forth::Vm* NewInterpreter(CToolBox* palette);
    // This palette's interpreter, made with the palette (and again should the system have been
    // freed and made anew since).
    forth::Vm* Interpreter();
    bool CommandLineOpen() const { return commandLineOpen_; }
    // Escape in the open command line: closes it without running the line and gives the
    // keyboard back.
    void CancelCLI();
    // Closes the open command line as CancelCLI does when nothing is typed after its prompt
    // (Esc with nothing to cancel opens it, and a click elsewhere should not be lost to it);
    // true when it closed it. A line with text in it stays open.
    bool CloseEmptyCommandLine();

    // The interpreter's text output: each piece replaces the message line of the palette that is
    // the interpreter's user pointer; an empty piece leaves the line as it is.
    static void StatOutFunc(forth::Vm* vm, const char* text, int newline);
    // The handler of the 13 words that work on the design window; HandleVM is its body.
    static void StatHandleVM(forth::Vm* vm);
    void HandleVM(forth::Vm* vm);
    // The length dialog (layout 2040, modal under the top commander) showing `value`: OK stores
    // its length in dots and returns true, Cancel returns false.
    static bool ReadDialogDimension(int& value);
    // "accept_mil", "accept_mm" and "dialog_dim": each pushes one length in dots.
    static void ReadMilsVM(forth::Vm* vm);
    static void ReadMM_VM(forth::Vm* vm);
    static void ReadDialogDimensionVM(forth::Vm* vm);

private:
    // Makes the palette's interpreter when the palette is made.
    struct InterpreterHandle {
        explicit InterpreterHandle(CToolBox& owner);
        // The interpreter outlives the palette (the system owns it): it forgets the palette.
        ~InterpreterHandle();
        InterpreterHandle(const InterpreterHandle&) = delete;
        InterpreterHandle& operator=(const InterpreterHandle&) = delete;

        forth::Vm* vm = nullptr;
        std::uint64_t generation = 0; // of the system the interpreter belongs to
    };
    // Counts the systems made, so that a palette knows its interpreter went with an old one.
    static inline std::uint64_t ficlGeneration = 0;
    // Closes the command line: the flag, the keyboard, the field.
    void CloseCLI();
    // The Escape watch on the message line, added when the command line first opens (owned by
    // the field).
    LAttachment* escapeWatch_ = nullptr;
    InterpreterHandle interpreter_{*this};
};
