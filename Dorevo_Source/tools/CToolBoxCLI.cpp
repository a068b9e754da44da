// The palette's command line: the shared interpreter system with the editor's words, each
// palette's interpreter, opening and running the typed line, and the words themselves.
#include "tools/CToolBox.h"

#include "design/Design.h"
#include "design/DoOp.h"
#include "design/PartRecords.h"
#include "design/StUndoableAction.h"
#include "geometry/Alerts.h"
#include "geometry/Peg.h"
#include "geometry/PegWeb.h"
#include "geometry/TvError.h"
#include "tools/ChooseDrawTools.h"
#include "view/CTavrinView.h"
#include "view/OptionDialogs.h"

#include "forth/Ficl.h"

#include "platform/framework/LAttachment.h"
#include "platform/framework/LDialogBox.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

constexpr ResIDT kLengthDialog = 2040;
// The undo text of a command line (string list 300).
constexpr int16_t kCommandLineUndoIndex = 1;
constexpr std::size_t kMaxLineBytes = 255;
constexpr std::string_view kPromptWord = "Command:";

// The words of the common handler, in the order they enter the dictionary.
enum class Word {
    command,
    movetn,
    flip,
    defer,
    fixtext,
    paint,
    moat,
    orgtn,
    xgridtn,
    ygridtn,
    scam,
    movepentn,
    drawpentn,
};

struct NamedWord {
    const char* name;
    Word word;
};

constexpr std::array<NamedWord, 13> kPaletteWords{{
    {"command:", Word::command},
    {"movetn", Word::movetn},
    {"flip", Word::flip},
    {"defer", Word::defer},
    {"fixtext", Word::fixtext},
    {"paint", Word::paint},
    {"moat", Word::moat},
    {"orgtn", Word::orgtn},
    {"xgridtn", Word::xgridtn},
    {"ygridtn", Word::ygridtn},
    {"scam", Word::scam},
    {"movepentn", Word::movepentn},
    {"drawpentn", Word::drawpentn},
}};

// The length words: the factor from the typed unit to dots and their error texts, kept as the
// words have always given them ("dialog_dim" reads only from its dialog, already in dots).
struct LengthWord {
    const char* name;
    double dotsPerUnit;
    const char* notANumber; // the text after the word is no number
    const char* cancelled;  // the length dialog was cancelled
};

constexpr std::array<LengthWord, 3> kLengthWords{{
    {"accept_mil", 2540.0, "Error: Needs b number", "Error: Needs a number"},
    {"accept_mm", 100000.0, "Error: Needs number", "Error: Needs number"},
    {"dialog_dim", 1.0, "Error: Needs number", "Error: Needs number"},
}};
constexpr const LengthWord& kAcceptMil = kLengthWords[0];
constexpr const LengthWord& kAcceptMM = kLengthWords[1];
constexpr const LengthWord& kDialogDim = kLengthWords[2];

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Ends the running line with "Error: <word>: <why>" on the message line.
[[noreturn]] void Refuse(FICL_VM* vm, std::string_view word, const char* why) {
    vmThrowErr(vm, "Error: %.*s: %s", static_cast<int>(word.size()), word.data(), why);
}

// A length in dots from the stack: refused (and consumed) when it is no 32-bit number.
int32_t PopLength(FICL_VM* vm, std::string_view word) {
    const FICL_INT value = stackPopINT(vm);
    if (value < std::numeric_limits<int32_t>::min() ||
        value > std::numeric_limits<int32_t>::max()) {
        Refuse(vm, word, "the length is beyond the range of 32 bits");
    }
    return static_cast<int32_t>(value);
}

// A length that must be more than 0 (a grid step, a tool width).
int32_t PopPositiveLength(FICL_VM* vm, std::string_view word, const char* why) {
    const int32_t value = PopLength(vm, word);
    if (value <= 0) {
        Refuse(vm, word, why);
    }
    return value;
}

// Reads a decimal number (sign, digits, fraction, exponent) at the start of the text after
// blanks; the bytes taken, blanks included, or 0 when there is no number there.
std::size_t ReadDecimal(std::string_view text, double& value) {
    std::size_t at = 0;
    while (at < text.size() && IsBlank(text[at])) {
        ++at;
    }
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    // Only digits or a point and a digit begin a number: no "inf", "nan" or hexadecimal.
    const bool digitFirst = at < text.size() && text[at] >= '0' && text[at] <= '9';
    const bool pointFirst =
        at + 1 < text.size() && text[at] == '.' && text[at + 1] >= '0' && text[at + 1] <= '9';
    if (!digitFirst && !pointFirst) {
        return 0;
    }
    double magnitude = 0;
    const char* first = text.data() + at;
    const auto [end, error] =
        std::from_chars(first, text.data() + text.size(), magnitude, std::chars_format::general);
    if (error != std::errc() || end == first || !std::isfinite(magnitude)) {
        return 0;
    }
    value = negative ? -magnitude : magnitude;
    return static_cast<std::size_t>(end - text.data());
}

// Pushes a length given in a unit, rounded to the nearest dot.
void PushLength(FICL_VM* vm, const LengthWord& word, double units) {
    const double dots = std::round(units * word.dotsPerUnit);
    if (!(dots >= std::numeric_limits<int32_t>::min() &&
          dots <= std::numeric_limits<int32_t>::max())) {
        Refuse(vm, word.name, "the length is beyond the range of 32 bits");
    }
    stackPushINT(vm, static_cast<FICL_INT>(dots));
}

// "accept_mil" and "accept_mm": a number from the rest of the line, or from the dialog when the
// line has nothing left.
void AcceptLength(FICL_VM* vm, const LengthWord& word) {
    const std::string_view rest = vmGetInputRest(vm);
    if (rest.find_first_not_of(" \t") == std::string_view::npos) {
        int value = 0;
        if (!CToolBox::ReadDialogDimension(value)) {
            vmThrowErr(vm, "%s", word.cancelled);
        }
        stackPushINT(vm, value);
        return;
    }
    double units = 0;
    const std::size_t taken = ReadDecimal(rest, units);
    if (taken == 0) {
        vmThrowErr(vm, "%s", word.notANumber);
    }
    vmSkipInput(vm, taken);
    PushLength(vm, word, units);
}

// The records a word files stay only when the word ends normally; a word that fails leaves the
// board as it found it, while the words before it keep theirs.
class WordRecords {
public:
    WordRecords() : kept_(DoOp::UndoList().size()) {}
    void TakeBack() const { DoOp::UndoNewerThan(kept_); }

private:
    std::size_t kept_;
};

// Escape typed in the open command line closes it; every other key goes to the field.
class EscapeWatch : public LAttachment {
public:
    explicit EscapeWatch(CToolBox& palette) : LAttachment(msg_KeyPress), palette_(palette) {}

protected:
    void ExecuteSelf(MessageT, void* ioParam) override {
        const auto* event = static_cast<const EventRecord*>(ioParam);
        const bool escape = event != nullptr && event->CharCode() == char_Escape &&
                            !(event->modifiers & cmdKey) && palette_.CommandLineOpen();
        SetExecuteHost(!escape);
        if (escape) {
            palette_.CancelCLI();
        }
    }

private:
    CToolBox& palette_;
};

} // namespace

// ---- The interpreter system and the palette's interpreter ----

void CToolBox::InitializeFICL() {
    if (staticFiclSystem != nullptr) {
        return;
    }
    FICL_SYSTEM* system = ficlInitSystem(kDictionaryCells);
    for (const NamedWord& word : kPaletteWords) {
        ficlBuild(system, word.name, StatHandleVM, FW_DEFAULT);
    }
    ficlBuild(system, kAcceptMil.name, ReadMilsVM, FW_DEFAULT);
    ficlBuild(system, kAcceptMM.name, ReadMM_VM, FW_DEFAULT);
    ficlBuild(system, kDialogDim.name, ReadDialogDimensionVM, FW_DEFAULT);
    staticFiclSystem = system;
    ++ficlGeneration;
}

void CToolBox::TerminateFICL() {
    ficlTermSystem(staticFiclSystem);
    staticFiclSystem = nullptr;
}

FICL_VM* CToolBox::NewInterpreter(CToolBox* palette) {
    InitializeFICL();
    FICL_VM* vm = ficlNewVM(staticFiclSystem);
    vmSetStepLimit(vm, kStepBudget);
    if (palette != nullptr) {
        vmSetUserPointer(vm, palette);
        vmSetTextOut(vm, StatOutFunc);
    }
    return vm;
}

CToolBox::InterpreterHandle::InterpreterHandle(CToolBox& owner)
    : vm(NewInterpreter(&owner)), generation(ficlGeneration) {}

CToolBox::InterpreterHandle::~InterpreterHandle() {
    if (staticFiclSystem != nullptr && generation == ficlGeneration) {
        vmSetUserPointer(vm, nullptr);
        vmSetTextOut(vm, nullptr);
    }
}

FICL_VM* CToolBox::Interpreter() {
    if (staticFiclSystem == nullptr || interpreter_.generation != ficlGeneration) {
        interpreter_.vm = NewInterpreter(this);
        interpreter_.generation = ficlGeneration;
    }
    return interpreter_.vm;
}

// ---- Opening, running and closing the command line ----

void CToolBox::InitiateCLI() {
    if (commandLine_ == nullptr) {
        return;
    }
    if (escapeWatch_ == nullptr) {
        escapeWatch_ = new EscapeWatch(*this);
        commandLine_->AddAttachment(escapeWatch_);
    }
    commandLineOpen_ = true;
    if (auto* field = dynamic_cast<PaletteTextField*>(commandLine_)) {
        field->SetReadOnly(false);
    }
    commandLine_->Enable();
    ShowInField(commandLine_, kPrompt);
    // Opened again while open, it keeps the commander it will give the keyboard back to.
    LCommander* target = LCommander::GetTarget();
    if (target != commandLine_) {
        savedTarget_ = target;
        if (target != nullptr) {
            LCommander::SwitchTarget(commandLine_);
        }
    }
    // Taking the keyboard selects the whole text; the caret goes after the prompt.
    const std::size_t end = commandLine_->GetDescriptor().size();
    commandLine_->SetSelection(end, end);
    commandLine_->Refresh();
}

void CToolBox::CloseCLI() {
    commandLineOpen_ = false;
    PrintMessage(std::string());
    LCommander* saved = savedTarget_;
    savedTarget_ = nullptr;
    if (saved != nullptr && LCommander::GetTarget() == commandLine_) {
        LCommander::SwitchTarget(saved);
    }
    if (auto* field = dynamic_cast<PaletteTextField*>(commandLine_)) {
        field->SetReadOnly(true);
    }
    commandLine_->Disable();
    commandLine_->Refresh();
}

void CToolBox::CancelCLI() {
    if (commandLineOpen_ && commandLine_ != nullptr) {
        CloseCLI();
    }
}

bool CToolBox::CloseEmptyCommandLine() {
    if (!commandLineOpen_ || commandLine_ == nullptr) {
        return false;
    }
    const std::string text = commandLine_->GetDescriptor();
    std::string_view line = text;
    if (line.starts_with(kPromptWord)) {
        line.remove_prefix(kPromptWord.size());
    }
    if (line.find_first_not_of(" \t") != std::string_view::npos) {
        return false;
    }
    CloseCLI();
    return true;
}

void CToolBox::HandleCLI() {
    if (!commandLineOpen_ || commandLine_ == nullptr) {
        return;
    }
    std::string text = commandLine_->GetDescriptor();
    if (text.size() > kMaxLineBytes) {
        text.resize(kMaxLineBytes);
    }
    std::string_view line = text;
    if (line.starts_with(kPromptWord)) {
        line.remove_prefix(kPromptWord.size());
    }
    CloseCLI();
    if (view_ == nullptr) {
        return;
    }
    try {
        StUndoableAction action(*view_, kCommandLineUndoIndex);
        ficlExec(Interpreter(), line);
        // A word that failed took its own records back; with nothing left there is no action.
        if (!DoOp::UndoList().empty()) {
            action.Commit();
        }
        view_->Refresh();
    } catch (const ReadError& error) {
        // The words catch the design's errors themselves; this guards against one that escapes.
        PrintMessage(error.Message());
    }
}

// ---- Text output ----

void CToolBox::StatOutFunc(FICL_VM* vm, const char* text, int) {
    auto* palette = static_cast<CToolBox*>(vmGetUserPointer(vm));
    if (palette == nullptr || text == nullptr || *text == '\0') {
        return;
    }
    palette->OutFunc(text);
}

// ---- The words of the design window ----

void CToolBox::StatHandleVM(FICL_VM* vm) {
    auto* palette = static_cast<CToolBox*>(vmGetUserPointer(vm));
    if (palette == nullptr) {
        Refuse(vm, vmGetWordName(vm), "this word needs a design window");
    }
    palette->HandleVM(vm);
}

void CToolBox::HandleVM(FICL_VM* vm) {
    const std::string_view name = vmGetWordName(vm);
    const NamedWord* found = nullptr;
    for (const NamedWord& entry : kPaletteWords) {
        if (SameName(name, entry.name)) {
            found = &entry;
        }
    }
    if (found == nullptr) {
        Refuse(vm, name, "this word is not the palette's");
    }
    const Word word = found->word;
    if (word == Word::command) {
        return;
    }
    // Words that take numbers do nothing when the stack holds too few.
    const bool takesTwo = word == Word::movetn || word == Word::orgtn || word == Word::movepentn ||
                          word == Word::drawpentn;
    const bool takesOne = word == Word::xgridtn || word == Word::ygridtn || word == Word::scam;
    const int depth = stackDepth(vm);
    if ((takesTwo && depth < 2) || (takesOne && depth < 1)) {
        return;
    }
    if (view_ == nullptr || view_->ThisDesign() == nullptr) {
        Refuse(vm, name, "this word needs a board view");
    }
    CTavrinView& view = *view_;
    Design& design = *view.ThisDesign();

    const WordRecords records;
    try {
        switch (word) {
        case Word::command:
            break;
        case Word::movetn: {
            const int32_t y = PopLength(vm, name);
            const int32_t x = PopLength(vm, name);
            design.MoveSelected(Peg(x, y));
            PegWeb::CleanupWebs(view);
            break;
        }
        case Word::flip:
            design.FlipSelected();
            PegWeb::CleanupWebs(view);
            break;
        case Word::defer:
            design.DeferSelected(view);
            break;
        case Word::fixtext:
            design.FixText(view);
            break;
        case Word::paint:
            design.PaintSelectedWeb(view);
            break;
        case Word::moat:
            design.MoatWithinSelectedWeb(view);
            break;
        case Word::orgtn: {
            const int32_t y = PopLength(vm, name);
            const int32_t x = PopLength(vm, name);
            // Through its record, so that undoing the line puts the mark back too.
            OpMoveOrigin::Do(Peg(x, y), view);
            view.Refresh();
            break;
        }
        case Word::xgridtn:
            view.SetGridSizeX(PopPositiveLength(vm, name, "the grid step must be more than 0"));
            view.Refresh();
            break;
        case Word::ygridtn:
            view.SetGridSizeY(PopPositiveLength(vm, name, "the grid step must be more than 0"));
            view.Refresh();
            break;
        case Word::scam: {
            const int32_t toolWidth =
                PopPositiveLength(vm, name, "the tool width must be more than 0");
            if (scamWriter_) {
                scamWriter_(toolWidth);
            }
            break;
        }
        case Word::movepentn:
        case Word::drawpentn: {
            const int32_t y = PopLength(vm, name);
            const int32_t x = PopLength(vm, name);
            auto* pen = dynamic_cast<DrawTool*>(ToolAt(tooltable::kDraw.buttonID));
            if (pen == nullptr) {
                Refuse(vm, name, "the palette has no draw tool");
            }
            if (word == Word::movepentn) {
                pen->MoveTo(Peg(x, y));
            } else if (!pen->DrawBy(Peg(x, y), view)) {
                Refuse(vm, name, "the pen would leave the range of 32 bits");
            }
            break;
        }
        }
    } catch (const TvError& error) {
        // A design error: the word's own changes go, the alert tells why, the line goes on.
        records.TakeBack();
        view.Refresh();
        PostStopAlert(error.Message());
    } catch (...) {
        // Anything else ends the line through the interpreter ("Error: <word>: ...").
        records.TakeBack();
        view.Refresh();
        throw;
    }
}

// ---- The length words ----

bool CToolBox::ReadDialogDimension(int& value) {
    StDialogHandler handler(kLengthDialog, LCommander::GetTopCommander());
    auto* dialog = dynamic_cast<OneDimensionDialog*>(handler.GetDialog());
    if (dialog == nullptr) {
        throw std::logic_error("CToolBox::ReadDialogDimension: layout 2040 is not a length dialog");
    }
    dialog->SetDimensionValue(value);
    dialog->Show();
    for (;;) {
        const MessageT message = handler.DoDialog();
        if (message == msg_Cancel) {
            return false;
        }
        if (message == msg_OK) {
            value = dialog->GetDimensionValue();
            return true;
        }
    }
}

void CToolBox::ReadMilsVM(FICL_VM* vm) {
    AcceptLength(vm, kAcceptMil);
}

void CToolBox::ReadMM_VM(FICL_VM* vm) {
    AcceptLength(vm, kAcceptMM);
}

void CToolBox::ReadDialogDimensionVM(FICL_VM* vm) {
    int value = 0;
    if (!ReadDialogDimension(value)) {
        vmThrowErr(vm, "%s", kDialogDim.cancelled);
    }
    stackPushINT(vm, value);
}
