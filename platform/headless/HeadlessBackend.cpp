// The headless backend.
#include "platform/headless/HeadlessBackend.h"

#include "platform/framework/Controls.h"
#include "platform/framework/LControl.h"
#include "platform/framework/LDialogBox.h"
#include "platform/framework/LMenu.h"
#include "platform/framework/LPrintout.h"
#include "platform/framework/LTableView.h"
#include "platform/framework/LWindow.h"
#include "platform/framework/UCursor.h"
#include "platform/framework/UEventDispatcher.h"

#include <algorithm>
#include <string>

namespace {

// An ID whose four bytes are all printable and whose value exceeds 0xFFFF is shown as a quoted
// four-character code: 0x41424344 gives 'ABCD'. Any other ID is shown in decimal, so 3 gives "3".
std::string PaneName(PaneIDT paneID) {
    auto code = static_cast<uint32_t>(paneID);
    bool printable = true;
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        char c = static_cast<char>((code >> shift) & 0xFF);
        printable = printable && c >= 32 && c < 127;
        text += c;
    }
    return printable && paneID > 0xFFFF ? "'" + text + "'" : std::to_string(paneID);
}

// A tabs control answered with a tab the user could not click.
void RefuseDisabledTab(LPane& pane, int32_t tab, const std::string& where) {
    // Only a tabs control is checked; for any other pane this does nothing.
    auto* tabs = dynamic_cast<LTabsControl*>(&pane);
    if (tabs != nullptr && !tabs->IsTabEnabled(tab)) {
        throw HeadlessScriptError("tabs " + PaneName(pane.GetPaneID()) + where + ": tab " +
                                  std::to_string(tab) + " is disabled");
    }
}

} // namespace

HeadlessWindow::HeadlessWindow(HeadlessBackend* backend, LWindow& window)
    : mBackend(backend), mWindow(window) {
    // Registering lets NativeFor find this window, and lets the backend detach it if the backend
    // dies first.
    mBackend->mWindows.push_back(this);
}

HeadlessWindow::~HeadlessWindow() {
    // Null when the backend was destroyed first; its destructor clears this pointer.
    if (mBackend != nullptr) {
        std::erase(mBackend->mWindows, this);
    }
}

void HeadlessWindow::ContentChanged(const Rect& portRect) {
    // Counts each change and grows the drawn area to the union of every changed rectangle since
    // the window was made.
    ++mContentChanges;
    mDrawnArea = mDrawnArea.Union(portRect);
}

DialogAnswer& DialogAnswer::SetText(PaneIDT paneID, const std::string& text) {
    // Each builder appends one step and returns the answer for chaining. StepModalScript takes the
    // steps one at a time, in the order they were added.
    mSteps.push_back({Kind::SetText, paneID, 0, text});
    return *this;
}

DialogAnswer& DialogAnswer::SetValue(PaneIDT paneID, int32_t value) {
    mSteps.push_back({Kind::SetValue, paneID, value, {}});
    return *this;
}

DialogAnswer& DialogAnswer::ChooseItem(PaneIDT paneID, int16_t item) {
    mSteps.push_back({Kind::ChooseItem, paneID, item, {}});
    return *this;
}

DialogAnswer& DialogAnswer::Press(PaneIDT paneID) {
    mSteps.push_back({Kind::Press, paneID, 0, {}});
    return *this;
}

DialogAnswer& DialogAnswer::ClickCell(PaneIDT paneID, uint32_t row, uint32_t col,
                                      uint16_t modifiers) {
    // The row travels in the step's value field; the column and the modifiers go in their own
    // fields.
    mSteps.push_back({Kind::ClickCell, paneID, static_cast<int32_t>(row), {}, col, modifiers});
    return *this;
}

DialogAnswer& DialogAnswer::ExpectText(PaneIDT paneID, const std::string& text) {
    mSteps.push_back({Kind::ExpectText, paneID, 0, text});
    return *this;
}

DialogAnswer& DialogAnswer::Key(uint8_t charCode, uint8_t keyCode) {
    // Char and key codes are packed into one key message here; keyboard steps name pane 0, which
    // StepModalScript never looks up.
    mSteps.push_back({Kind::Key, 0, static_cast<int32_t>(MakeKeyMessage(charCode, keyCode)), {}});
    return *this;
}

DialogAnswer& DialogAnswer::HoldKey(uint8_t keyCode) {
    mSteps.push_back({Kind::HoldKey, 0, keyCode, {}});
    return *this;
}

DialogAnswer& DialogAnswer::ReleaseKey(uint8_t keyCode) {
    mSteps.push_back({Kind::ReleaseKey, 0, keyCode, {}});
    return *this;
}

KeyMap HeadlessBackend::HeldKeys() {
    // Modifiers from the last popped event are combined, word by word with OR, with the keys held
    // by HoldKey steps.
    KeyMap keys = KeyMapFromModifiers(mModifiers);
    for (std::size_t word = 0; word < keys.size(); ++word) {
        keys[word] |= mHeldKeys[word];
    }
    return keys;
}

HeadlessBackend::HeadlessBackend() {
    PlatformBackend::Install(this);
    UCursor::Reset();
}

HeadlessBackend::~HeadlessBackend() {
    // Windows that outlive the backend are detached, so their destructors do not touch it.
    for (HeadlessWindow* window : mWindows) {
        window->mBackend = nullptr;
    }
    PlatformBackend::Uninstall(this);
}

void HeadlessBackend::Inject(uint16_t what, uint32_t message, Point where, uint16_t modifiers,
                             uint32_t delayTicks) {
    // Each event's time is at least the previous injected event's time and the current clock, plus
    // its delay, so the queue stays in time order. With the clock at 10, the last event at 12 and
    // a delay of 3, the event is due at 15; a following event with no delay is also due at 15.
    uint32_t when = std::max(mLastInjected, mClock) + delayTicks;
    mLastInjected = when;
    mQueue.push_back({what, message, when, where, modifiers});
}

void HeadlessBackend::MouseDown(Point global, uint16_t modifiers, uint32_t delayTicks) {
    Inject(mouseDown, 0, global, modifiers, delayTicks);
}

void HeadlessBackend::MouseMove(Point global, uint16_t modifiers, uint32_t delayTicks) {
    Inject(kMouseMovedEvent, 0, global, modifiers, delayTicks);
}

void HeadlessBackend::MouseUp(Point global, uint16_t modifiers, uint32_t delayTicks) {
    Inject(mouseUp, 0, global, modifiers, delayTicks);
}

void HeadlessBackend::Click(Point global, uint16_t modifiers, uint32_t delayTicks) {
    MouseDown(global, modifiers, delayTicks);
    // The release has no delay of its own, so it falls due in the same tick as the press.
    MouseUp(global, modifiers, 0);
}

Point HeadlessBackend::GlobalPoint(const LPane& pane, Point portPoint) {
    // Converts the copy passed in, leaving the caller's point unchanged.
    pane.PortToGlobalPoint(portPoint);
    return portPoint;
}

Point HeadlessBackend::CellCenter(const LTableView& table, const STableCell& cell) {
    Rect rect;
    // A cell with no rectangle is a script error, not a silent click beside the table.
    if (!table.GetLocalCellRect(cell, rect)) {
        throw HeadlessScriptError("the table has no cell at row " + std::to_string(cell.row) +
                                  ", column " + std::to_string(cell.col));
    }
    return GlobalPoint(table, rect.Center());
}

void HeadlessBackend::ClickPane(const LPane& pane, uint16_t modifiers, uint32_t delayTicks) {
    // Clicks the centre of the pane's revealed part, not of its whole frame.
    Click(GlobalPoint(pane, pane.CalcRevealedRect().Center()), modifiers, delayTicks);
}

void HeadlessBackend::KeyDown(uint8_t charCode, uint16_t modifiers, uint8_t keyCode,
                              uint32_t delayTicks) {
    // The position given is the mouse at injection time; Pop replaces it with the mouse position
    // when the key is taken.
    Inject(keyDown, MakeKeyMessage(charCode, keyCode), mMouse, modifiers, delayTicks);
}

void HeadlessBackend::AutoKey(uint8_t charCode, uint16_t modifiers, uint8_t keyCode,
                              uint32_t delayTicks) {
    Inject(autoKey, MakeKeyMessage(charCode, keyCode), mMouse, modifiers, delayTicks);
}

void HeadlessBackend::KeyDown(SpecialKey key, uint16_t modifiers, uint32_t delayTicks) {
    Inject(keyDown, KeyMessageFor(key), mMouse, modifiers, delayTicks);
}

void HeadlessBackend::TypeText(const std::string& text) {
    // One key-down per byte, so a multibyte UTF-8 character becomes several key events.
    for (char c : text) {
        KeyDown(static_cast<uint8_t>(c));
    }
}

// ---- Drags ----

namespace {

// Linear interpolation with a 64-bit intermediate, so large coordinates cannot overflow. Division
// truncates toward zero. From (0,0) to (10,5) in 3 steps: step 1 gives (3,1), step 2 (6,3), step 3
// exactly (10,5).
Point AlongLine(Point from, Point to, int step, int steps) {
    const auto at = [&](int32_t a, int32_t b) {
        return static_cast<int32_t>(a + (int64_t{b} - a) * step / steps);
    };
    return {at(from.h, to.h), at(from.v, to.v)};
}

} // namespace

// The last move lands on the end point, so the release comes where the drag ended. A step count of
// 0 or less gives no moves and no division.
void HeadlessBackend::Drag(Point from, Point to, int steps, uint16_t modifiers) {
    MouseDown(from, modifiers);
    for (int step = 1; step <= steps; ++step) {
        MouseMove(AlongLine(from, to, step, steps), modifiers);
    }
    MouseUp(to, modifiers);
}

void HeadlessBackend::CancelledDrag(Point from, Point to, int steps, uint16_t modifiers) {
    MouseDown(from, modifiers);
    for (int step = 1; step <= steps; ++step) {
        MouseMove(AlongLine(from, to, step, steps), modifiers);
    }
    // Escape comes before the release, so a tracking loop sees it as a cancel while the button is
    // still down.
    KeyDown(SpecialKey::Escape, modifiers);
    MouseUp(to, modifiers);
}

void HeadlessBackend::ModifiersChange(uint16_t modifiers, uint32_t delayTicks) {
    Inject(kModifiersEvent, 0, mMouse, modifiers, delayTicks);
}

// Expects a non-empty queue. The clock advances to the event's time and never moves back. The
// mouse position, button state and modifiers become those of the event, and a key event is moved
// to where the mouse is.
EventRecord HeadlessBackend::Pop() {
    EventRecord event = mQueue.front();
    mQueue.pop_front();
    mClock = std::max(mClock, event.when);
    mModifiers = event.modifiers;
    switch (event.what) {
    case mouseDown:
        mMouse = event.where;
        mButtonDown = true;
        break;
    case mouseUp:
        mMouse = event.where;
        mButtonDown = false;
        break;
    case kMouseMovedEvent:
        mMouse = event.where;
        break;
    default:
        // Key events happen wherever the mouse is.
        event.where = mMouse;
        break;
    }
    return event;
}

bool HeadlessBackend::GetNextEvent(EventRecord& outEvent, EventWait wait) {
    if (mQueue.empty()) {
        // With no events left, a modal dialog is answered by the script, one step per call.
        if (StDialogHandler::GetCurrentModalDialog() != nullptr) {
            return StepModalScript(outEvent);
        }
        if (wait == EventWait::WaitForEvent) {
            // Fails the test instead of waiting forever for input that can never come.
            throw HeadlessStarvation(
                "the event loop waits for input, but no more events were injected");
        }
        return false;
    }
    EventRecord event = Pop();
    // Moves and modifier changes are taken here only for the state Pop records; they are not
    // delivered as events.
    if (event.what == kMouseMovedEvent || event.what == kModifiersEvent) {
        return false;
    }
    outEvent = event;
    return true;
}

// Every queued event ends one round of a tracking loop, and the position and modifiers reported
// are the state after Pop. Escape, or Command with a period, cancels. Any other key or modifier
// event reports changed modifiers.
MouseTrackingResult HeadlessBackend::TrackMouse(Point& outGlobal, uint16_t& outModifiers) {
    if (mQueue.empty()) {
        throw HeadlessStarvation("a mouse-tracking loop waits for the mouse, but no more "
                                 "events were injected (a drag must end with a mouse up)");
    }
    EventRecord event = Pop();
    outGlobal = mMouse;
    outModifiers = mModifiers;
    switch (event.what) {
    case mouseUp:
        return kMouseTrackingMouseUp;
    case mouseDown:
        return kMouseTrackingMouseDown;
    case kMouseMovedEvent:
        return mButtonDown ? kMouseTrackingMouseDragged : kMouseTrackingMouseMoved;
    case keyDown:
    case autoKey:
        if (event.CharCode() == char_Escape ||
            ((event.modifiers & cmdKey) && event.CharCode() == '.')) {
            return kMouseTrackingUserCancelled;
        }
        return kMouseTrackingKeyModifiersChanged;
    default:
        return kMouseTrackingKeyModifiersChanged;
    }
}

bool HeadlessBackend::StepModalScript(EventRecord& outEvent) {
    LDialogBox* dialog = StDialogHandler::GetCurrentModalDialog();
    ResIDT layoutID = dialog->GetLayoutID();
    // Only a dialog answer at the script's front, for this dialog's layout and with steps left, is
    // accepted; anything else fails with a description of what the script holds next.
    auto* answer = mScript.empty() ? nullptr : std::get_if<DialogAnswer>(&mScript.front());
    if (answer == nullptr || answer->mLayoutID != layoutID || answer->mSteps.empty()) {
        throw HeadlessUnexpectedDialog("modal dialog " + std::to_string(layoutID) +
                                       " waits for an answer, but the script's next answer is " +
                                       DescribeNextAnswer());
    }
    // The step is copied because popping the script below destroys the answer it came from.
    DialogAnswer::Step step = answer->mSteps.front();
    answer->mSteps.pop_front();
    // The answer leaves the script with its last step, so the next dialog uses the next answer.
    if (answer->mSteps.empty()) {
        mScript.pop_front();
    }
    // Steps of the keyboard name no pane.
    switch (step.kind) {
    case DialogAnswer::Kind::Key:
        // The key comes now, before anything else queued.
        mQueue.push_front({keyDown, static_cast<uint32_t>(step.value), mClock, mMouse, mModifiers});
        outEvent = Pop();
        return true;
    case DialogAnswer::Kind::HoldKey:
        HoldKey(static_cast<uint8_t>(step.value));
        // Holding or releasing a key yields no event; false makes the loop ask for the next step.
        return false;
    case DialogAnswer::Kind::ReleaseKey:
        ReleaseKey(static_cast<uint8_t>(step.value));
        return false;
    default:
        break;
    }
    std::string where = " of dialog " + std::to_string(layoutID);
    LPane* pane = dialog->FindPaneByID(step.paneID);
    if (pane == nullptr) {
        throw HeadlessScriptError("no pane " + PaneName(step.paneID) + where);
    }
    // A step on a hidden or disabled pane fails, as a user could not reach it.
    if (!pane->IsVisible() || !pane->IsEnabled()) {
        throw HeadlessScriptError("pane " + PaneName(step.paneID) + where +
                                  " is hidden or disabled");
    }
    switch (step.kind) {
    case DialogAnswer::Kind::SetText:
        pane->SetDescriptor(step.text);
        // Steps that change or check a pane yield no event, so the next step follows at the loop's
        // next request.
        return false;
    case DialogAnswer::Kind::ExpectText: {
        std::string shown;
        pane->GetDescriptor(shown);
        if (shown != step.text) {
            throw HeadlessScriptError("pane " + PaneName(step.paneID) + where + " shows \"" +
                                      shown + "\", not \"" + step.text + "\"");
        }
        return false;
    }
    case DialogAnswer::Kind::ChooseItem: {
        auto* control = dynamic_cast<LControl*>(pane);
        // The item must lie within the control's minimum and maximum values. For a popup menu it
        // must also be enabled, and for tabs the tab must be enabled.
        if (control == nullptr || step.value < control->GetMinValue() ||
            step.value > control->GetMaxValue()) {
            throw HeadlessScriptError("pane " + PaneName(step.paneID) + where + " has no item " +
                                      std::to_string(step.value));
        }
        // A user cannot choose a disabled menu item or tab.
        auto* holder = dynamic_cast<PopupMenuHolder*>(pane);
        if (holder != nullptr && holder->GetMenu() != nullptr &&
            !holder->GetMenu()->IsItemEnabled(static_cast<int16_t>(step.value))) {
            throw HeadlessScriptError("pane " + PaneName(step.paneID) + where + ": item " +
                                      std::to_string(step.value) + " is disabled");
        }
        RefuseDisabledTab(*pane, step.value, where);
        control->SetValue(step.value);
        return false;
    }
    case DialogAnswer::Kind::SetValue:
        RefuseDisabledTab(*pane, step.value, where);
        pane->SetValue(step.value);
        return false;
    case DialogAnswer::Kind::Key:
    case DialogAnswer::Kind::HoldKey:
    case DialogAnswer::Kind::ReleaseKey:
        break;
    case DialogAnswer::Kind::Press: {
        Point global = GlobalPoint(*pane, pane->CalcRevealedRect().Center());
        // The click comes now, before anything else queued.
        mQueue.push_front({mouseUp, 0, mClock, global, 0});
        mQueue.push_front({mouseDown, 0, mClock, global, 0});
        outEvent = Pop();
        return true;
    }
    case DialogAnswer::Kind::ClickCell: {
        auto* table = dynamic_cast<LTableView*>(pane);
        const STableCell cell{static_cast<uint32_t>(step.value), step.col};
        if (table == nullptr || !table->IsValidCell(cell)) {
            throw HeadlessScriptError("pane " + PaneName(step.paneID) + where +
                                      " is no table with a cell at row " +
                                      std::to_string(cell.row));
        }
        // Scrolls first, so that the cell's centre is computed where the cell now shows.
        table->ScrollCellIntoFrame(cell);
        Point global = CellCenter(*table, cell);
        mQueue.push_front({mouseUp, 0, mClock, global, step.modifiers});
        mQueue.push_front({mouseDown, 0, mClock, global, step.modifiers});
        outEvent = Pop();
        return true;
    }
    }
    return false;
}

// Names the script's next answer for the messages of HeadlessUnexpectedDialog.
std::string HeadlessBackend::DescribeNextAnswer() const {
    if (mScript.empty()) {
        return "none (the script is empty)";
    }
    const Answer& next = mScript.front();
    if (auto* dialog = std::get_if<DialogAnswer>(&next)) {
        return "for dialog " + std::to_string(dialog->GetLayoutID());
    }
    if (std::holds_alternative<PopupAnswer>(next)) {
        return "a popup menu choice";
    }
    if (std::holds_alternative<ColorAnswer>(next)) {
        return "a colour chooser answer";
    }
    return std::get<FileAnswer>(next).save ? "a save-file answer" : "a choose-file answer";
}

void HeadlessBackend::DispatchDue() {
    // Handles every event due at or before the current clock; events due later stay queued.
    while (!mQueue.empty() && mQueue.front().when <= mClock) {
        UEventDispatcher::ProcessNextEvent(EventWait::NoWait);
    }
}

void HeadlessBackend::RunFor(uint32_t ticks) {
    // Dispatches and idles once on each tick from the current clock up to and including the end.
    // With the clock at 5 and 2 ticks, that happens at 5, 6 and 7, and the clock ends at 7.
    uint32_t end = mClock + ticks;
    for (;;) {
        DispatchDue();
        UEventDispatcher::Idle();
        if (mClock >= end) {
            break;
        }
        ++mClock;
    }
}

void HeadlessBackend::RunPending() {
    // Repeats until the queue is empty, since handling events may inject more. When the last event
    // is already due, RunFor(0) still makes one pass.
    while (!mQueue.empty()) {
        uint32_t last = mQueue.back().when;
        RunFor(last > mClock ? last - mClock : 0);
    }
}

void HeadlessBackend::Idle() {
    UEventDispatcher::Idle();
}

DialogAnswer& HeadlessBackend::AnswerDialog(ResIDT layoutID) {
    // Returns the stored answer, so a test can chain its steps right after adding it.
    mScript.emplace_back(DialogAnswer(layoutID));
    return std::get<DialogAnswer>(mScript.back());
}

void HeadlessBackend::AnswerPopup(int16_t item) {
    mScript.emplace_back(PopupAnswer{item});
}

void HeadlessBackend::AnswerChooseFile(const std::filesystem::path& file) {
    // The fields are save, cancelled and the files. A cancelled answer matches an open or a save
    // chooser alike.
    mScript.emplace_back(FileAnswer{false, false, {file}});
}

void HeadlessBackend::AnswerChooseFiles(const std::vector<std::filesystem::path>& files) {
    mScript.emplace_back(FileAnswer{false, false, files});
}

void HeadlessBackend::AnswerSaveFile(const std::filesystem::path& file) {
    mScript.emplace_back(FileAnswer{true, false, {file}});
}

void HeadlessBackend::CancelFileChooser() {
    mScript.emplace_back(FileAnswer{false, true, {}});
}

void HeadlessBackend::AnswerChooseColor(const RGBColor& color) {
    mScript.emplace_back(ColorAnswer{false, color});
}

void HeadlessBackend::CancelColorChooser() {
    mScript.emplace_back(ColorAnswer{true, {}});
}

int HeadlessBackend::DrawCount(const LPane& pane) const {
    // A pane never drawn counts 0.
    auto it = mDrawCounts.find(&pane);
    return it != mDrawCounts.end() ? it->second : 0;
}

HeadlessWindow* HeadlessBackend::NativeFor(const LWindow& window) const {
    for (HeadlessWindow* native : mWindows) {
        if (&native->GetWindow() == &window) {
            return native;
        }
    }
    return nullptr;
}

std::unique_ptr<NativeWindow> HeadlessBackend::CreateNativeWindow(LWindow& window) {
    return std::make_unique<HeadlessWindow>(this, window);
}

void HeadlessBackend::SetCursor(ResIDT cursorID) {
    // Every call is recorded, including repeats of the same cursor.
    mCursor = cursorID;
    mCursorHistory.push_back(cursorID);
}

int16_t HeadlessBackend::PopupMenuSelect(const LMenu& menu, int16_t, Point) {
    auto* answer = mScript.empty() ? nullptr : std::get_if<PopupAnswer>(&mScript.front());
    if (answer == nullptr) {
        throw HeadlessUnexpectedDialog("popup menu " + std::to_string(menu.GetMenuID()) +
                                       " appeared, but the script's next answer is " +
                                       DescribeNextAnswer());
    }
    int16_t item = answer->item;
    // The answer is used up before it is checked, so a bad answer does not stay at the front. Item
    // 0 passes without the enabled check; any other item must exist and be enabled.
    mScript.pop_front();
    if (item < 0 || item > menu.CountItems() || (item > 0 && !menu.IsItemEnabled(item))) {
        throw HeadlessScriptError("popup menu " + std::to_string(menu.GetMenuID()) +
                                  " has no enabled item " + std::to_string(item));
    }
    return item;
}

void HeadlessBackend::DrawStandardPane(LPane& pane) {
    ++mDrawCounts[&pane];
}

bool HeadlessBackend::FileAnswerFor(bool save, const FileChooserRequest& request,
                                    std::vector<std::filesystem::path>& outPaths) {
    // The request and the count are recorded before the answer is checked, so a test can inspect
    // the chooser even after a failure.
    mLastFileChooser = request;
    ++mFileChoosers;
    auto* answer = mScript.empty() ? nullptr : std::get_if<FileAnswer>(&mScript.front());
    if (answer == nullptr || (answer->save != save && !answer->cancelled)) {
        throw HeadlessUnexpectedDialog(std::string(save ? "a save-file" : "a choose-file") +
                                       " dialog appeared, but the script's next answer is " +
                                       DescribeNextAnswer());
    }
    FileAnswer taken = *answer;
    mScript.pop_front();
    if (taken.cancelled) {
        return false;
    }
    // Exactly one file is needed, or, for a chooser that allows several, at least one. Two files
    // for a single-file chooser fail, and so does an empty list for a multiple one.
    if (taken.files.size() != 1 && !(request.multiple && !taken.files.empty())) {
        throw HeadlessScriptError("the file chooser \"" + request.title + "\" takes " +
                                  (request.multiple ? "one file or more" : "one file") +
                                  ", but the script's answer has " +
                                  std::to_string(taken.files.size()));
    }
    outPaths = taken.files;
    return true;
}

bool HeadlessBackend::ChooseFilesToOpen(const FileChooserRequest& request,
                                        std::vector<std::filesystem::path>& outPaths) {
    return FileAnswerFor(false, request, outPaths);
}

bool HeadlessBackend::ChooseFileToSave(const FileChooserRequest& request,
                                       std::filesystem::path& outPath) {
    std::vector<std::filesystem::path> chosen;
    if (!FileAnswerFor(true, request, chosen)) {
        return false;
    }
    // FileAnswerFor returns true only with at least one file, so front is present; any further
    // files are ignored.
    outPath = chosen.front();
    return true;
}

bool HeadlessBackend::AskChooseColor(const std::string& prompt, RGBColor& ioColor) {
    // Records the prompt and the starting colour before answering. ioColor is changed only by an
    // answer that is not cancelled.
    mLastColorChooser = ColorChooserRequest{prompt, ioColor};
    ++mColorChoosers;
    auto* answer = mScript.empty() ? nullptr : std::get_if<ColorAnswer>(&mScript.front());
    if (answer == nullptr) {
        throw HeadlessUnexpectedDialog(
            "a colour chooser appeared, but the script's next answer is " + DescribeNextAnswer());
    }
    ColorAnswer taken = *answer;
    mScript.pop_front();
    if (taken.cancelled) {
        return false;
    }
    ioColor = taken.color;
    return true;
}

std::vector<std::string> HeadlessBackend::FontFamilies() {
    return {"Courier", "Helvetica", "Monaco", "Times"};
}

// ---- Printing ----

bool HeadlessBackend::AskPageSetup(LPrintSpec&) {
    // Only counts the request; the print record is left unchanged and the answer is always OK.
    ++mPageSetups;
    return true;
}

bool HeadlessBackend::RunPrintJob(LPrintout& printout) {
    // A print job with no destination set is treated as a dialog the script did not expect.
    if (mPrintDestination.empty()) {
        throw HeadlessUnexpectedDialog(
            "a print job started, but the test gave no destination (SetPrintDestination)");
    }
    // A fixed printer resolution goes into the print record before layout. As in the desktop job,
    // the page is laid out, its rectangle is read, and it is drawn, then written as a PDF.
    constexpr int32_t kPrinterResolution = 600;
    printout.GetPrintSpec().SetPrinterResolution(kPrinterResolution);
    printout.LayOutPage();
    Rect pageRect;
    printout.GetPrintSpec().GetPageRect(pageRect);
    std::unique_ptr<PrintPage> page = MakePrintPage({pageRect.Width(), pageRect.Height()});
    printout.DrawPage(*page);
    page->WritePDF(mPrintDestination, printout.GetPrintSpec());
    ++mPrintJobs;
    return true;
}
