// The headless backend: the desktop without a display, for tests. Events are injected, the clock
// is virtual, windows are objects with geometry and a backing store, and dialogs, popup menus and
// file choosers are answered from a script.
#pragma once

#include "platform/framework/PlatformBackend.h"

#include <deque>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

class HeadlessBackend;
class LPane;
class LTableView;
struct STableCell;

// The headless backend's failures: a test that drives the framework wrongly fails with one of
// these instead of hanging.
class HeadlessFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
// A loop waited for input (a mouse-tracking loop, the event loop) and none was injected.
class HeadlessStarvation : public HeadlessFailure {
public:
    using HeadlessFailure::HeadlessFailure;
};
// A modal dialog, popup menu or file chooser appeared that the script does not answer next.
class HeadlessUnexpectedDialog : public HeadlessFailure {
public:
    using HeadlessFailure::HeadlessFailure;
};
// A script step cannot be carried out (no such pane, a disabled button, an item out of range).
class HeadlessScriptError : public HeadlessFailure {
public:
    using HeadlessFailure::HeadlessFailure;
};

// A window as the headless desktop holds it: the framework window (for geometry, title,
// visibility and its backing store) and what happened to it.
class HeadlessWindow : public NativeWindow {
public:
    HeadlessWindow(HeadlessBackend* backend, LWindow& window);
    ~HeadlessWindow() override;

    LWindow& GetWindow() const { return mWindow; }
    int BoundsChanges() const { return mBoundsChanges; }
    int TitleChanges() const { return mTitleChanges; }
    int ContentChanges() const { return mContentChanges; }
    // The union of the areas drawn since the last ClearDrawn (port coordinates).
    Rect DrawnArea() const { return mDrawnArea; }
    void ClearDrawn() { mDrawnArea = {}; }

    void BoundsChanged() override { ++mBoundsChanges; }
    void TitleChanged() override { ++mTitleChanges; }
    void VisibilityChanged() override {}
    void OrderChanged() override {}
    void ContentChanged(const Rect& portRect) override;

private:
    friend class HeadlessBackend;
    HeadlessBackend* mBackend;
    LWindow& mWindow;
    int mBoundsChanges = 0;
    int mTitleChanges = 0;
    int mContentChanges = 0;
    Rect mDrawnArea{};
};

// The answer to one modal dialog: steps carried out in order, one per pass of the dialog's loop.
class DialogAnswer {
public:
    explicit DialogAnswer(ResIDT layoutID) : mLayoutID(layoutID) {}

    // Sets a pane's text (an edit field typed into).
    DialogAnswer& SetText(PaneIDT paneID, const std::string& text);
    // Sets a control's value (a check box or radio button clicked, which broadcasts).
    DialogAnswer& SetValue(PaneIDT paneID, int32_t value);
    // Chooses an item of a popup (its value, within its range).
    DialogAnswer& ChooseItem(PaneIDT paneID, int16_t item);
    // Clicks a button: a mouse down and up at its centre, through the event dispatcher.
    DialogAnswer& Press(PaneIDT paneID);
    // Clicks a cell of a table (LTableView): a mouse down and up at the cell's centre, the row
    // first scrolled into the table's frame, with the modifier keys given held.
    DialogAnswer& ClickCell(PaneIDT paneID, uint32_t row, uint32_t col = 1, uint16_t modifiers = 0);
    // Checks that a pane shows this text (its descriptor); a difference fails the test.
    DialogAnswer& ExpectText(PaneIDT paneID, const std::string& text);
    // Types a key into the dialog (a key down with that character and key code).
    DialogAnswer& Key(uint8_t charCode, uint8_t keyCode = 0);
    // Starts or stops holding a key (GetKeys reports it held until it is released).
    DialogAnswer& HoldKey(uint8_t keyCode);
    DialogAnswer& ReleaseKey(uint8_t keyCode);

    ResIDT GetLayoutID() const { return mLayoutID; }

private:
    friend class HeadlessBackend;
    enum class Kind {
        SetText,
        SetValue,
        ChooseItem,
        Press,
        ClickCell,
        Key,
        HoldKey,
        ReleaseKey,
        ExpectText
    };
    struct Step {
        Kind kind;
        PaneIDT paneID;
        int32_t value;
        std::string text;
        uint32_t col = 0;
        uint16_t modifiers = 0;
    };

    ResIDT mLayoutID;
    std::deque<Step> mSteps;
};

// The headless backend. Constructing it installs it (and a fresh cursor state); destroying it
// uninstalls it. Injected events are queued with times on the virtual clock: each comes a given
// number of ticks after the one before (or after now). Loops that consume events (the event loop,
// tracking loops, modal dialogs) take them from the queue and move the clock to their time; a
// loop that finds the queue empty fails the test (HeadlessStarvation), except that a modal dialog
// then takes the next step of its scripted answer. The script is one ordered list of answers:
// modal dialogs, popup menu choices and file choosers; whatever appears when the script's next
// answer is for something else fails the test (HeadlessUnexpectedDialog).
class HeadlessBackend : public PlatformBackend {
public:
    HeadlessBackend();
    ~HeadlessBackend() override;
    HeadlessBackend(const HeadlessBackend&) = delete;
    HeadlessBackend& operator=(const HeadlessBackend&) = delete;

    // Injection, in global coordinates; delay in ticks after the previous injected event.
    void MouseDown(Point global, uint16_t modifiers = 0, uint32_t delayTicks = 1);
    void MouseMove(Point global, uint16_t modifiers = 0, uint32_t delayTicks = 1);
    void MouseUp(Point global, uint16_t modifiers = 0, uint32_t delayTicks = 1);
    // A mouse down and up at one point, in the same tick.
    void Click(Point global, uint16_t modifiers = 0, uint32_t delayTicks = 1);
    // A click at the centre of a pane's visible frame.
    void ClickPane(const LPane& pane, uint16_t modifiers = 0, uint32_t delayTicks = 1);
    // The global point of a port point of a pane's window.
    static Point GlobalPoint(const LPane& pane, Point portPoint);
    // The global point at the centre of a table's cell (which may lie outside the frame).
    static Point CellCenter(const LTableView& table, const STableCell& cell);
    void KeyDown(uint8_t charCode, uint16_t modifiers = 0, uint8_t keyCode = 0,
                 uint32_t delayTicks = 1);
    // A held key repeating (an auto-key event).
    void AutoKey(uint8_t charCode, uint16_t modifiers = 0, uint8_t keyCode = 0,
                 uint32_t delayTicks = 1);
    void KeyDown(SpecialKey key, uint16_t modifiers = 0, uint32_t delayTicks = 1);
    // One key down per character.
    void TypeText(const std::string& text);
    // The modifier keys change without other input.
    void ModifiersChange(uint16_t modifiers, uint32_t delayTicks = 1);
    // A key (by key code) is held from now on, or no longer: GetKeys reports it, nothing is
    // queued.
    void HoldKey(uint8_t keyCode) { mHeldKeys[keyCode / 32] |= 1U << (keyCode % 32); }
    void ReleaseKey(uint8_t keyCode) { mHeldKeys[keyCode / 32] &= ~(1U << (keyCode % 32)); }
    size_t PendingEvents() const { return mQueue.size(); }

    // Drags, in global coordinates, one tick between events: a press at `from`, `steps` moves
    // along the straight line to `to` (the last one at `to`), then the release at `to`; or, for a
    // cancelled drag, Escape (the user cancel of a tracking loop) before the release, which then
    // reaches the event loop. The modifiers are held throughout.
    void Drag(Point from, Point to, int steps = 4, uint16_t modifiers = 0);
    void CancelledDrag(Point from, Point to, int steps = 4, uint16_t modifiers = 0);

    // Running: every event due is dispatched; between them, idle moments are spent once per tick
    // of the virtual clock.
    void RunPending();
    void RunFor(uint32_t ticks);
    // One idle moment now (periodicals, cursor, updates).
    void Idle();
    uint32_t Now() const { return mClock; }
    // Moves the clock on without any idle moment.
    void AdvanceClock(uint32_t ticks) { mClock += ticks; }

    // The script.
    DialogAnswer& AnswerDialog(ResIDT layoutID);
    void AnswerPopup(int16_t item);
    void AnswerChooseFile(const std::filesystem::path& file);
    // An open chooser that allows several files answers with these.
    void AnswerChooseFiles(const std::vector<std::filesystem::path>& files);
    void AnswerSaveFile(const std::filesystem::path& file);
    // The next file chooser is cancelled.
    void CancelFileChooser();
    // The next colour chooser answers with a colour, or is cancelled.
    void AnswerChooseColor(const RGBColor& color);
    void CancelColorChooser();
    size_t RemainingAnswers() const { return mScript.size(); }
    // The request of the last file chooser shown, and how many were shown.
    const FileChooserRequest& LastFileChooser() const { return mLastFileChooser; }
    int FileChooserCount() const { return mFileChoosers; }
    // The prompt and starting colour of the last colour chooser shown, and how many were shown.
    struct ColorChooserRequest {
        std::string prompt;
        RGBColor initial{};
    };
    const ColorChooserRequest& LastColorChooser() const { return mLastColorChooser; }
    int ColorChooserCount() const { return mColorChoosers; }
    // Every place a drag's outline was shown at, in order, and how often a drag outline ended.
    const std::vector<Rect>& DragOutlines() const { return mDragOutlines; }
    int DragOutlineEnds() const { return mDragOutlineEnds; }
    void ShowDragOutline(const Rect& globalOutline) override {
        mDragOutlines.push_back(globalOutline);
    }
    void HideDragOutline() override { ++mDragOutlineEnds; }
    // Forgets every answer not yet used.
    void ClearScript() { mScript.clear(); }

    // What the test can look at.
    ResIDT CurrentCursor() const { return mCursor; }
    const std::vector<ResIDT>& CursorHistory() const { return mCursorHistory; }
    int BeepCount() const { return mBeeps; }
    int MenuChanges() const { return mMenuChanges; }
    // How often the backend drew a framework pane (0 for panes never drawn).
    int DrawCount(const LPane& pane) const;
    HeadlessWindow* NativeFor(const LWindow& window) const;
    void SetScreenBounds(const Rect& bounds) { mScreen = bounds; }
    // The area document windows open to fill; none (the default): they keep their layouts' size.
    void SetDocumentWindowArea(const Rect& area) { mDocumentArea = area; }

    // PlatformBackend.
    bool GetNextEvent(EventRecord& outEvent, EventWait wait) override;
    MouseTrackingResult TrackMouse(Point& outGlobal, uint16_t& outModifiers) override;
    uint32_t TickCount() override { return mClock; }
    void Delay(uint32_t ticks) override { mClock += ticks; }
    Point MouseLocation() override { return mMouse; }
    bool IsButtonDown() override { return mButtonDown; }
    uint16_t CurrentModifiers() override { return mModifiers; }
    KeyMap HeldKeys() override;
    std::unique_ptr<NativeWindow> CreateNativeWindow(LWindow& window) override;
    Rect ScreenBounds() override { return mScreen; }
    Rect DocumentWindowArea() override { return mDocumentArea; }
    void SetCursor(ResIDT cursorID) override;
    int16_t PopupMenuSelect(const LMenu& menu, int16_t currentItem, Point globalTopLeft) override;
    void DrawStandardPane(LPane& pane) override;
    void Beep() override { ++mBeeps; }
    void MenusChanged() override { ++mMenuChanges; }
    bool ChooseFilesToOpen(const FileChooserRequest& request,
                           std::vector<std::filesystem::path>& outPaths) override;
    bool ChooseFileToSave(const FileChooserRequest& request,
                          std::filesystem::path& outPath) override;
    bool AskChooseColor(const std::string& prompt, RGBColor& ioColor) override;
    // A fixed list, the same on every machine: "Courier", "Helvetica", "Monaco", "Times".
    std::vector<std::string> FontFamilies() override;

    // ---- Printing ----
    // Print jobs write their page as a PDF file here, at 600 pixels per inch (the printer's
    // highest resolution); a job without a destination fails the test (HeadlessUnexpectedDialog).
    // The page setup dialog keeps the page format it is given.
    void SetPrintDestination(const std::filesystem::path& file) { mPrintDestination = file; }
    int PrintJobs() const { return mPrintJobs; }
    int PageSetups() const { return mPageSetups; }
    bool AskPageSetup(LPrintSpec& ioSpec) override;
    bool RunPrintJob(LPrintout& printout) override;

private:
    friend class HeadlessWindow;

    // Kinds of queued events that have no event record of their own.
    static constexpr uint16_t kMouseMovedEvent = 100;
    static constexpr uint16_t kModifiersEvent = 101;

    struct PopupAnswer {
        int16_t item;
    };
    struct FileAnswer {
        bool save;
        bool cancelled;
        std::vector<std::filesystem::path> files;
    };
    struct ColorAnswer {
        bool cancelled;
        RGBColor color;
    };
    using Answer = std::variant<DialogAnswer, PopupAnswer, FileAnswer, ColorAnswer>;

    void Inject(uint16_t what, uint32_t message, Point where, uint16_t modifiers,
                uint32_t delayTicks);
    EventRecord Pop();
    void DispatchDue();
    bool StepModalScript(EventRecord& outEvent);
    bool FileAnswerFor(bool save, const FileChooserRequest& request,
                       std::vector<std::filesystem::path>& outPaths);
    std::string DescribeNextAnswer() const;

    std::deque<EventRecord> mQueue;
    uint32_t mClock = 0;
    uint32_t mLastInjected = 0;
    Point mMouse{};
    bool mButtonDown = false;
    uint16_t mModifiers = 0;
    KeyMap mHeldKeys{};
    std::deque<Answer> mScript;
    FileChooserRequest mLastFileChooser;
    int mFileChoosers = 0;
    ColorChooserRequest mLastColorChooser;
    int mColorChoosers = 0;
    std::vector<Rect> mDragOutlines;
    int mDragOutlineEnds = 0;
    ResIDT mCursor = -1;
    std::vector<ResIDT> mCursorHistory;
    int mBeeps = 0;
    int mMenuChanges = 0;
    std::map<const LPane*, int> mDrawCounts;
    std::vector<HeadlessWindow*> mWindows;
    Rect mScreen{0, 0, 1920, 1080};
    Rect mDocumentArea{};
    std::filesystem::path mPrintDestination;
    int mPrintJobs = 0;
    int mPageSetups = 0;
};
