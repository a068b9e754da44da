// The tool palette: the tools, their selection, the undo bracket of every edit it starts, its
// keys, its help texts and its read-outs.
#include "tools/CToolBox.h"

#include "design/Design.h"
#include "design/DoOp.h"
#include "design/StUndoableAction.h"
#include "geometry/Utilities.h"
#include "tools/ChooseDrawTools.h"
#include "tools/FastRouterTool.h"
#include "tools/InfoTool.h"
#include "tools/MagTurnFlipIndexCutTools.h"
#include "tools/MovePegAttachTools.h"
#include "tools/NewPartTool.h"
#include "tools/PadPinSurroundTools.h"
#include "tools/SelectMoveTools.h"
#include "tools/TextTool.h"
#include "tools/ToolIcons.h"
#include "tools/Tools.h"
#include "tools/ViaSwapTools.h"
#include "tools/WidthCheckTools.h"
#include "tools/WrapFilletTools.h"
#include "view/CTavrinView.h"
#include "view/LibraryWindow.h"
#include "view/PaneDrawing.h"
#include "view/TvToolControl.h"

#include "platform/core/StringLists.h"
#include "platform/core/Utf8.h"
#include "platform/draw/PixelPort.h"
#include "platform/framework/Controls.h"
#include "platform/framework/LWindow.h"
#include "platform/framework/Layout.h"
#include "platform/framework/UCursor.h"
#include "platform/framework/UMouseTracking.h"
#include "platform/framework/URegistrar.h"

#include <array>
#include <memory>
#include <stdexcept>
#include <utility>

namespace {

// These message ids come from the palette's panes: a double click on a tool button, and the two
// shift arrows.
constexpr MessageT kDoubleClickMessage = FourCCId("dclk");
constexpr MessageT kShiftLeftMessage = FourCCId("Left");
constexpr MessageT kShiftRightMessage = FourCCId("Rite");
// The left arrow moves the strip by +28 pixels and the right arrow by -28.
constexpr int kShiftPixels = 28;
// The message line's limit; CutAtCharacter keeps every message within it.
constexpr size_t kMaxMessageBytes = 255;

// The text cut to at most `limit` bytes, never inside a UTF-8 character.
std::string CutAtCharacter(const std::string& text, size_t limit) {
    // Text already within the limit is returned unchanged without scanning.
    if (text.size() <= limit) {
        return text;
    }
    size_t end = 0;
    while (end < text.size()) {
        // Taking at least 1 means a byte whose sequence length comes back as 0 still advances the
        // scan, so the loop always ends.
        const size_t length = std::max<size_t>(Utf8SequenceLength(text, end), 1);
        // A character that would cross the limit is dropped whole. With limit 255, 254 one-byte
        // characters followed by a three-byte one stop at 254, since 254 + 3 > 255.
        if (end + length > limit) {
            break;
        }
        end += length;
    }
    return text.substr(0, end);
}

// One value of the coordinate read-out.
std::string MetricValue(int value) {
    char number[kNumberTextCapacity];
    constexpr int kDotsPerMM = Design::dotsPerMM;
    // The trailing spaces keep the columns aligned. A whole millimetre gets three spaces, a tenth
    // gets one, and hundredths get none, so "3   ", "3.5 " and "3.25" are all the same width.
    if (value % kDotsPerMM == 0) {
        FormatInteger(value / kDotsPerMM, number);
        return std::string(number) + "   ";
    }
    const double mm = static_cast<double>(value) / kDotsPerMM;
    if (value % (kDotsPerMM / 10) == 0) {
        FormatFixed(mm, 1, number);
        return std::string(number) + " ";
    }
    FormatFixed(mm, 2, number);
    return number;
}

std::string ImperialValue(int value) {
    char number[kNumberTextCapacity];
    constexpr int kDotsPerMil = Design::dotsPerInch / 1000;
    // A whole mil is padded with two spaces, matching the width of the one-decimal form: "12  "
    // against "12.5".
    if (value % kDotsPerMil == 0) {
        FormatInteger(value / kDotsPerMil, number);
        return std::string(number) + "  ";
    }
    FormatFixed(static_cast<double>(value) / kDotsPerMil, 1, number);
    return number;
}

// Whether the port point lies in the pane's frame, shown or not (hidden tool buttons still
// have their place over the icon strip).
bool FrameHolds(const LPane& pane, Point portPoint) {
    Rect frame;
    // A pane whose port frame cannot be computed counts as not holding the point.
    return pane.CalcPortFrameRect(frame) && frame.Contains(portPoint);
}

} // namespace

// ---- The text fields ----

void PaletteTextField::DrawSelf() {
    // Open for typing, it is an entry like any other.
    if (!readOnly_) {
        LBroadcasterEditField::DrawSelf();
        return;
    }
    // The read-only look is drawn by hand: white ground, grey hairline, dark text in the system
    // font.
    Rect frame;
    PixelPort* port = PortForPaneDrawing(*this, frame);
    if (port == nullptr) {
        return;
    }
    StPortState saved(*port);
    port->PenNormal();
    port->RGBBackColor({0xFFFF, 0xFFFF, 0xFFFF});
    port->EraseRect(frame);
    // A hairline under the text marks the field's place without making it an entry box.
    port->RGBForeColor({0xC800, 0xC800, 0xC800});
    port->MoveTo(frame.left, frame.bottom - 1);
    port->LineTo(frame.right - 1, frame.bottom - 1);
    port->UseSystemFont();
    const PortFontMetrics metrics = port->GetFontMetrics();
    const int32_t textHeight = metrics.ascent + metrics.descent;
    // The text block is centred vertically. For example, a frame 20 high with ascent 12 and
    // descent 4 puts the baseline at top + 2 + 12.
    const int32_t baseline = frame.top + (frame.Height() - textHeight) / 2 + metrics.ascent;
    // Clipping to the frame keeps long text from drawing over the neighbouring panes.
    port->ClipRect(port->GetClip().Intersect(frame));
    port->RGBForeColor({0x1000, 0x1000, 0x1000});
    port->MoveTo(frame.left + 3, baseline);
    port->DrawString(GetDescriptor());
}

void PaletteTextField::ClickSelf(const SMouseDownEvent& event) {
    // A read-only field swallows the click, so the base edit field never takes it.
    if (!readOnly_) {
        LBroadcasterEditField::ClickSelf(event);
    }
}

void PaletteTextField::AdjustMouseSelf(Point portPoint, const EventRecord& event,
                                       RgnHandle mouseRegion) {
    if (readOnly_) {
        // Read-only fields show the arrow rather than whatever cursor the edit field would set.
        UCursor::SetArrow();
        return;
    }
    LBroadcasterEditField::AdjustMouseSelf(portPoint, event, mouseRegion);
}

// ---- Construction ----

void CToolBox::RegisterClasses() {
    URegistrar::RegisterClass<CToolBox>();
    URegistrar::RegisterClass<TvToolControl>();
    URegistrar::RegisterClass<ToolIconStrip>();
    URegistrar::RegisterClass<ToolShiftArrow>();
    URegistrar::RegisterClass<PaletteTextField>();
}

CToolBox::CToolBox(LStream* stream) : LView(stream) {
    // The tools are made here, but they get their panes only in FinishCreateSelf, once the stream
    // has built the sub-panes.
    BuildToolBox();
}

CToolBox::~CToolBox() {
    // Idling stops first so that SpendTime cannot run against tools that are being freed.
    StopIdling();
    FreeTools();
    currentTool_ = nullptr;
}

void CToolBox::BuildToolBox() {
    std::array<std::unique_ptr<Tools>, 25> made{
        std::make_unique<MagTool>(*this),        std::make_unique<SelectTool>(*this),
        std::make_unique<MoveTool>(*this),       std::make_unique<ChooseTool>(*this),
        std::make_unique<CutTool>(*this),        std::make_unique<MovePegTool>(*this),
        std::make_unique<WrapTool>(*this),       std::make_unique<TurnTool>(*this),
        std::make_unique<FlipTool>(*this),       std::make_unique<IndexTool>(*this),
        std::make_unique<WidthTool>(*this),      std::make_unique<InfoTool>(*this),
        std::make_unique<CheckTool>(*this),      std::make_unique<TextTool>(*this),
        std::make_unique<SurroundTool>(*this),   std::make_unique<DrawTool>(*this),
        std::make_unique<ChangePadTool>(*this),  std::make_unique<ChangePinTool>(*this),
        std::make_unique<NewPinTool>(*this),     std::make_unique<FilletTool>(*this),
        std::make_unique<ViaTool>(*this),        std::make_unique<NewPartTool>(*this),
        std::make_unique<FastRouterTool>(*this), std::make_unique<SwapTool>(*this),
        std::make_unique<AttachTool>(*this),
    };
    for (std::unique_ptr<Tools>& tool : made) {
        // The map key is the tool's own ButtonID. Two tools reporting the same id would leave only
        // the later one, and the earlier one would be freed on assignment.
        const PaneIDT id = tool->ButtonID();
        tools_[id] = std::move(tool);
    }
}

void CToolBox::FreeTools() {
    // In button order, as they were made; clearing the map alone would free them in an order it
    // does not promise.
    for (auto& [id, tool] : tools_) {
        tool.reset();
    }
    tools_.clear();
}

void CToolBox::FinishCreateSelf() {
    for (auto& [id, tool] : tools_) {
        // SetPane runs before LinkToControls and before any selection, so every tool knows its
        // pane before messages can reach it.
        tool->SetPane();
    }
    LinkToControls();
    // Button 3001's tool is current before its button is set on. HandleSelect, reached through the
    // button's value message, then finds the button already selected and the tool already current
    // and changes nothing, so Select runs once, below.
    currentTool_ = ToolAt(3001);
    selectedID_ = 3001;
    selectedButton_ = dynamic_cast<LBevelButton*>(FindPaneByID(3001));
    if (selectedButton_ != nullptr) {
        SetClickCount(0);
        selectedButton_->SetValue(1);
    }
    commandLine_ = dynamic_cast<LBroadcasterEditField*>(FindPaneByID(kCommandLineID));
    if (commandLine_ != nullptr) {
        commandLine_->AddListener(this);
    }
    coordsReadout_ = dynamic_cast<LEditField*>(FindPaneByID(kCoordsReadoutID));
    if (currentTool_ != nullptr) {
        currentTool_->Select();
    }
    // From here on SpendTime is called while the palette idles.
    StartIdling();
}

void CToolBox::DrawSelf() {
    Rect frame;
    PixelPort* port = PortForPaneDrawing(*this, frame);
    if (port == nullptr) {
        return;
    }
    StPortState saved(*port);
    port->PenNormal();
    port->RGBBackColor({0xFFFF, 0xFFFF, 0xFFFF});
    port->EraseRect(frame);
    port->RGBForeColor({0xA000, 0xA000, 0xA000});
    port->MoveTo(frame.left, frame.bottom - 1);
    port->LineTo(frame.right - 1, frame.bottom - 1);
}

void CToolBox::LinkToControls() {
    for (LPane* sub : GetSubPanes()) {
        if (auto* broadcaster = dynamic_cast<LBroadcaster*>(sub)) {
            broadcaster->AddListener(this);
        }
    }
}

Tools* CToolBox::ToolAt(PaneIDT id) const {
    auto found = tools_.find(id);
    // An id without a tool gives nullptr.
    return found != tools_.end() ? found->second.get() : nullptr;
}

void CToolBox::ReplaceTool(PaneIDT id, std::unique_ptr<Tools> tool) {
    // The subscript creates an empty slot for an unknown id. The tool is then not current, and the
    // new tool simply fills the slot.
    std::unique_ptr<Tools>& slot = tools_[id];
    const bool wasCurrent = slot != nullptr && slot.get() == currentTool_;
    if (wasCurrent) {
        // The old tool is unselected while it still exists, since assigning the slot frees it.
        currentTool_->Unselect();
        currentTool_ = nullptr;
    }
    slot = std::move(tool);
    // The new tool must not be null; it is dereferenced at once.
    slot->SetPane();
    if (wasCurrent) {
        currentTool_ = slot.get();
        currentTool_->Select();
    }
}

// ---- The undo bracket ----

template <typename Edit> void CToolBox::Bracket(LCommander& commander, Tools& tool, Edit&& edit) {
    // The tool's action name and cancel flag are cleared first, so an earlier edit's cancel cannot
    // abandon this one.
    tool.ForgetActionName();
    tool.ForgetCancel();
    StUndoableAction action(commander, tool.RedoIndex());
    edit();
    // A cancel reported during the edit abandons the bracket. Otherwise it commits under the
    // tool's ActionIndex. If the edit throws, the action leaves its scope without Commit.
    if (tool.CancelReported()) {
        action.Abandon();
        return;
    }
    action.Commit(tool.ActionIndex());
}

void CToolBox::Apply(CTavrinView& view, const SMouseDownEvent& event) {
    // An empty command line is closed before the click is handled, so the click is not lost to it.
    CloseEmptyCommandLine();
    if (LibraryWindow::PlacesOnEveryClick()) {
        // Placing from the library window at every click, whatever tool is chosen. No bracket of
        // its own: its records join the last action's until the next flush.
        const auto found = tools_.find(tooltable::kNewPart.buttonID);
        if (found != tools_.end()) {
            found->second->Apply(view, event);
            view.Refresh();
        }
        return;
    }
    // After Clear there is no current tool, and a click does nothing.
    if (currentTool_ == nullptr) {
        return;
    }
    Tools& tool = *currentTool_;
    // A tool keeping an edit open across clicks (special mode) goes on with it only in this
    // click's bracket; any other flush of the log abandons that edit first.
    const DoOp::StClick click(view);
    try {
        Bracket(view, tool, [&] {
            tool.Apply(view, event);
            view.Refresh();
        });
        if (tool.CancelReported()) {
            // The bracket has taken back what the click filed: show the board as before.
            view.Refresh();
        }
    } catch (...) {
        // The bracket has taken the edit back: show the board as it is again.
        view.Refresh();
        throw;
    }
}

bool CToolBox::ObeyCommand(CommandT command, void* ioParam) {
    // The dialog's answer arrives as the negated dialog id. A tool with DialogID 2010 answers
    // command -2010; a tool with DialogID 0 has no dialog and takes no command.
    if (currentTool_ == nullptr || currentTool_->DialogID() == 0 ||
        command != -currentTool_->DialogID()) {
        return false;
    }
    LCommander* commander =
        view_ != nullptr ? static_cast<LCommander*>(view_) : LCommander::GetTopCommander();
    if (commander == nullptr) {
        return false;
    }
    Tools& tool = *currentTool_;
    Bracket(*commander, tool, [&] { tool.HandleOptions(static_cast<SDialogResponse*>(ioParam)); });
    return true;
}

// ---- Selection, messages and keys ----

void CToolBox::HandleSelect(PaneIDT id) {
    Tools* tool = ToolAt(id);
    if (tool == nullptr) {
        return;
    }
    auto* button = dynamic_cast<LBevelButton*>(FindPaneByID(id));
    // The button bookkeeping is separate from the tool switch. A missing button still lets the
    // tool change, and selectedButton_ then stays on the old button.
    if (button != nullptr && button != selectedButton_) {
        LBevelButton* previous = selectedButton_;
        selectedButton_ = button;
        selectedID_ = id;
        // The old tool's button goes off (and out of sight); its value message is no choice.
        if (previous != nullptr) {
            // Setting the old button to 0 broadcasts value 0, which ListenToMessage ignores, so it
            // cannot select anything.
            previous->SetValue(0);
        }
    }
    if (tool == currentTool_) {
        return;
    }
    if (currentTool_ != nullptr) {
        currentTool_->Unselect();
    }
    currentTool_ = tool;
    tool->Select();
}

void CToolBox::ListenToMessage(MessageT message, void* ioParam) {
    switch (message) {
    case kCommandLineID:
        HandleCLI();
        return;
    case kDoubleClickMessage:
        if (currentTool_ != nullptr) {
            currentTool_->ShowOptions(view_);
        }
        return;
    case kShiftLeftMessage:
        ShiftTools(kShiftPixels);
        return;
    case kShiftRightMessage:
        ShiftTools(-kShiftPixels);
        return;
    default:
        // Any other message is a tool button's value message with the pane id as message. Only a
        // value of 1, a button turned on, selects that tool.
        if (ioParam != nullptr && *static_cast<const int32_t*>(ioParam) == 1) {
            HandleSelect(message);
        }
        return;
    }
}

void CToolBox::SelectByKey(PaneIDT id) {
    if (auto* button = dynamic_cast<LBevelButton*>(FindPaneByID(id))) {
        // Selection follows through the button's value message to ListenToMessage and
        // HandleSelect, not through a direct call.
        SetClickCount(0);
        button->SetValue(1);
    }
}

bool CToolBox::HandleKeyPress(const EventRecord& event) {
    uint8_t key = event.CharCode();
    // Letters are folded to lower case first, so "S" and "s" both choose button 3001.
    if (key >= 'A' && key <= 'Z') {
        key = static_cast<uint8_t>(key - 'A' + 'a');
    }
    // Only codes from Esc (27) to "z" (122) are considered; control keys and anything above "z"
    // pass on unused.
    if (key < 27 || key > 122) {
        return false;
    }
    struct KeyTool {
        uint8_t key;
        PaneIDT tool;
    };
    static constexpr std::array<KeyTool, 12> kKeyTools{{
        {'?', 3011},
        {'c', 3003},
        {'d', 3005},
        {'f', 3015},
        {'i', 3009},
        {'k', 3004},
        {'m', 3002},
        {'q', 3022},
        {'s', 3001},
        {'t', 3007},
        {'w', 3006},
        {'z', 3000},
    }};
    switch (key) {
    case 27:
        // Escape goes to the current tool first; only when the tool does not take it does the
        // command line open.
        if (currentTool_ != nullptr && currentTool_->EscapeHandled()) {
            if (view_ != nullptr) {
                view_->Refresh();
            }
        } else {
            InitiateCLI();
        }
        return true;
    case ' ':
        // A held space selects once; its repeats are taken and do nothing.
        if (event.what != autoKey) {
            SelectByKey(3001);
            if (view_ != nullptr) {
                view_->Refresh();
            }
        }
        return true;
    case '/':
        InitiateCLI();
        return true;
    default:
        // A linear search of the twelve entries. A key in range but not in the table returns
        // false, so it passes on.
        for (const KeyTool& entry : kKeyTools) {
            if (entry.key == key) {
                SelectByKey(entry.tool);
                return true;
            }
        }
        return false;
    }
}

void CToolBox::ClickInGoAway(const EventRecord&) {
    bool inside = true;
    for (;;) {
        Point mouse;
        MouseTrackingResult result = kMouseTrackingMouseMoved;
        // The pointer is tracked until release, and inside is recomputed at every step. A cancel
        // returns without hiding.
        TrackMouseLocation(nullptr, mouse, result);
        if (result == kMouseTrackingUserCancelled) {
            return;
        }
        // Without a window, inside keeps its last value, which starts as true.
        if (LWindow* window = GetWindow()) {
            Point local = mouse;
            window->GlobalToPortPoint(local);
            Rect bounds;
            inside = CalcPortFrameRect(bounds) && bounds.Contains(local);
        }
        if (result == kMouseTrackingMouseUp) {
            break;
        }
    }
    if (inside) {
        Hide();
    }
}

void CToolBox::AdjustMouseSelf(Point portPoint, const EventRecord& event, RgnHandle mouseRegion) {
    if (currentTool_ != nullptr) {
        currentTool_->AdjustMouseSelf(portPoint, event, mouseRegion);
    }
}

void CToolBox::Update(CTavrinView& view) {
    // The count rises on every Update, with or without a tool.
    ++drawCount_;
    if (currentTool_ != nullptr) {
        currentTool_->Update(view);
    }
}

// ---- Help texts ----

void CToolBox::Click(SMouseDownEvent& event) {
    const Point where = event.wherePort;
    const bool onMessageLine =
        commandLine_ != nullptr && commandLine_->PointIsInFrame(where.h, where.v);
    // Help is shown only when this click closed an empty command line. While it was open,
    // SpendTime had stopped updating the help, so the help is brought up to date here. The click
    // always goes on to the panes.
    if (!onMessageLine && CloseEmptyCommandLine() && IsActive()) {
        ShowHelpAt(where);
    }
    LView::Click(event);
}

void CToolBox::SpendTime(const EventRecord& event) {
    if (commandLineOpen_ || !IsActive()) {
        return;
    }
    Point where = event.where;
    // The event's point is global and is converted to port coordinates before the frame tests.
    GlobalToPortPoint(where);
    ShowHelpAt(where);
}

void CToolBox::ShowHelpAt(Point where) {
    // The hover button is hidden again once the pointer leaves it, unless it is the selected
    // tool's button.
    if (hoverButton_ != nullptr && hoverButton_ != selectedButton_ &&
        !FrameHolds(*hoverButton_, where)) {
        hoverButton_->Hide();
        hoverButton_ = nullptr;
    }
    if (FrameHolds(*this, where)) {
        // Buttons are tested in button order, and the first whose frame holds the point wins.
        for (auto& [id, tool] : tools_) {
            LPane* pane = tool->Pane();
            if (pane == nullptr || !FrameHolds(*pane, where)) {
                continue;
            }
            // The same pane as last time returns at once, so idling does not rewrite the same help
            // over and over.
            if (pane == helpPane_) {
                return;
            }
            helpPane_ = pane;
            // Help texts are looked up in list 305 by the tool's RedoIndex.
            PrintMessage(std::string(GetIndString(kHelpTextList, tool->RedoIndex())));
            if (auto* button = dynamic_cast<LBevelButton*>(pane)) {
                hoverButton_ = button;
                if (!button->IsVisibleSelf()) {
                    button->Show();
                }
            }
            return;
        }
    }
    // Off the buttons, the current tool's help is shown, and only once per change of helpPane_.
    if (currentTool_ != nullptr && currentTool_->Pane() != helpPane_) {
        helpPane_ = currentTool_->Pane();
        PrintMessage(std::string(GetIndString(kHelpTextList, currentTool_->RedoIndex())));
    }
}

void CToolBox::ShiftTools(int dx) {
    for (LPane* sub : GetSubPanes()) {
        if (dynamic_cast<LIconPane*>(sub) != nullptr ||
            dynamic_cast<TvToolControl*>(sub) != nullptr) {
            // Only icon panes and tool controls move; the text fields stay where they are.
            sub->MoveBy(dx, 0, false);
        }
    }
    Refresh();
    // UpdatePort draws the moved strip at once rather than waiting for the next update.
    UpdatePort();
}

// ---- The message line and read-outs ----

void CToolBox::ShowInField(LPane* field, const std::string& text) {
    // Unchanged text is not written again, so fieldWrites_ counts only real changes.
    if (field == nullptr || field->GetDescriptor() == text) {
        return;
    }
    field->SetDescriptor(text);
    ++fieldWrites_;
    field->UpdatePort();
}

void CToolBox::PrintMessage(const std::string& text) {
    // While the command line is open the field holds the line being typed: the tools' read-outs
    // and messages would wipe it, so they are not shown.
    if (commandLineOpen_) {
        return;
    }
    ShowInField(commandLine_, CutAtCharacter(text, kMaxMessageBytes));
}

void CToolBox::PrintPascalMessage(const unsigned char* text) {
    if (text == nullptr) {
        PrintMessage(std::string());
        return;
    }
    // The first byte is the length: {3, 'a', 'b', 'c'} gives "abc". A null pointer clears the
    // message line.
    PrintMessage(std::string(reinterpret_cast<const char*>(text + 1), text[0]));
}

void CToolBox::OutFunc(const char* text) {
    PrintMessage(text != nullptr ? std::string(text) : std::string());
}

void CToolBox::PrintPin(const std::string& part, const std::string& pin,
                        const std::string& signal) {
    std::string text;
    if (!editingMode_) {
        text = part + "-" + pin;
    }
    PrintMessage(text + "  " + signal);
}

std::string CToolBox::CoordsText(int x, int y, bool metric) {
    if (metric) {
        // For example, x of 3 mm and y of 2.5 mm give "3    / 2.5  mm ".
        return MetricValue(x) + " / " + MetricValue(y) + " mm ";
    }
    return ImperialValue(x) + " / " + ImperialValue(y) + " mil ";
}

void CToolBox::ShowCoords(int x, int y) {
    ShowInField(coordsReadout_, CoordsText(x, y, Design::defaultMetric));
}

void CToolBox::ShowZoomFactor(double factor) {
    char number[kNumberTextCapacity];
    FormatFixed(factor, 3, number);
    std::string text(number);
    // Right-aligned in seven characters, as "%7.3f" writes it.
    if (text.size() < 7) {
        text.insert(0, 7 - text.size(), ' ');
    }
    ShowInField(FindPaneByID(kZoomReadoutID), text);
}

double CToolBox::ZoomScale() const {
    // A tool at 3000 that is not a MagTool, or no tool at all, gives the default of 2.0.
    auto* magnifier = dynamic_cast<MagTool*>(ToolAt(3000));
    return magnifier != nullptr ? magnifier->ZoomFactor() : 2.0;
}

int CToolBox::DrawWidth() const {
    auto* draw = dynamic_cast<DrawTool*>(ToolAt(3015));
    return draw != nullptr ? draw->IntWidth() : 0;
}

int CToolBox::DrawSpacing() const {
    auto* draw = dynamic_cast<DrawTool*>(ToolAt(3015));
    return draw != nullptr ? draw->IntSpacing() : 0;
}

void CToolBox::CopyToolSettings(CToolBox& from) {
    for (auto& [id, tool] : tools_) {
        // Ids that the other palette lacks are skipped. Each tool gets this palette's view.
        if (Tools* other = from.ToolAt(id)) {
            tool->CopySettings(*other, view_);
        }
    }
}

void CToolBox::ResetTools() {
    // Clear unselects the current tool before the old tools are freed; the new tools then need
    // their panes again.
    Clear();
    BuildToolBox();
    for (auto& [id, tool] : tools_) {
        tool->SetPane();
    }
    // Forgetting the unread words means the next Write no longer echoes an earlier design's
    // section.
    unreadText_.Clear();
    // The button's value message selects the tool; when the button is on already, no message
    // comes, and the tool is selected here.
    SelectByKey(tooltable::kSelect.buttonID);
    // When the value message has already run HandleSelect, this second call finds the tool current
    // and does nothing, so Select runs once.
    HandleSelect(tooltable::kSelect.buttonID);
}

void CToolBox::Clear() {
    if (currentTool_ != nullptr) {
        // Unselect runs before FreeTools, because currentTool_ points at a tool the map owns.
        currentTool_->Unselect();
    }
    currentTool_ = nullptr;
    FreeTools();
    // Forgetting the help pane makes the next ShowHelpAt print help again instead of treating the
    // old pane as already shown.
    helpPane_ = nullptr;
}
