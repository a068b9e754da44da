// The outer interpreter, the compiler, the less frequent words and the text output of a VM.
#include "forth/ForthVm.h"

#include "forth/ForthOps.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <new>

namespace forth {

namespace {

// Longest stretch of a token that an error message quotes; a longer token is cut to its first 64
// characters plus "...", 67 in all.
constexpr std::size_t kMaxShownToken = 64;
// WORDS starts a new line before any name that would carry the column past this width.
constexpr std::size_t kWordsLineWidth = 80;

// The space and every control character count as blanks, so tabs and newlines separate tokens too;
// the unsigned cast keeps bytes from 128 up, which are negative as a signed char, out of the blank
// set.
bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

// A token as an error message shows it: long ones are cut.
std::string Shown(std::string_view token) {
    if (token.size() <= kMaxShownToken) {
        return std::string(token);
    }
    return std::string(token.substr(0, kMaxShownToken)) + "...";
}

// Gives a character's digit value whatever the base, in either case: '7' is 7, 'a' and 'A' are 10,
// 'z' is 35. Any other character gets the largest UCell, which is at or above every allowed base,
// so ParseNumber rejects it.
UCell DigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return static_cast<UCell>(c - '0');
    }
    if (c >= 'A' && c <= 'Z') {
        return static_cast<UCell>(c - 'A' + 10);
    }
    if (c >= 'a' && c <= 'z') {
        return static_cast<UCell>(c - 'a' + 10);
    }
    return std::numeric_limits<UCell>::max();
}

} // namespace

// Starts BASE at decimal; the BASE word pushes kLocalBase as the address of this cell, and number
// parsing and printing fail until it holds a radix from 2 to 36.
Vm::Vm(System& system) : sys_(system), dict_(system.data_.get()), dictBytes_(system.dataBytes_) {
    StoreCell(kLocalBase, 10);
}

Vm::~Vm() = default;

// Runs one text to its end or to its first error. A nested call on the same VM, e.g. from a host
// word, is refused without touching the running state. The step budget is renewed for every call.
Status Vm::Exec(std::string_view text) {
    if (running_) {
        Flush(false);
        Deliver("Error: this interpreter is already running a line", true);
        return Status::Error;
    }
    running_ = true;
    // A stepLimit_ of 0 means unlimited: the budget becomes the largest count.
    stepsLeft_ = stepLimit_ == 0 ? std::numeric_limits<std::uint64_t>::max() : stepLimit_;
    input_ = Input{text, 0};
    evaluateDepth_ = 0;

    Status status = Status::Ok;
    std::string message;
    try {
        Interpret();
    } catch (const ForthError& error) {
        // A ForthError that carries Status::Ok is still reported as an error, so only a text that
        // runs to its end returns Ok.
        status = error.GetStatus() == Status::Ok ? Status::Error : error.GetStatus();
        message = error.what();
    } catch (const std::bad_alloc&) {
        status = Status::Error;
        message = "Error: out of memory";
    } catch (const std::exception& error) {
        status = Status::Error;
        message = std::string("Error: ") + error.what();
    }

    // The calls that were running are gone, whatever ended the text.
    fsp_ = 0;
    nativeWord_ = -1;
    slowOp_ = -1;
    // BYE keeps the data stack and any definition in progress and clears only the return stack;
    // ABORT and errors clear everything through ResetAfterError.
    if (status == Status::Bye) {
        rsp_ = 0;
    } else if (status != Status::Ok) {
        ResetAfterError();
    }
    // An error message stands on a line of its own.
    Flush(!message.empty() && (!out_.empty() || lineOpen_));
    // A message may end with a newline of its own (vmThrowErr callers); the line ends once.
    while (!message.empty() && message.back() == '\n') {
        message.pop_back();
    }
    // A plain ABORT throws an empty message, so it ends the text without printing anything; ABORT"
    // prints its text here.
    if (!message.empty()) {
        Print(message);
        Flush(true);
    }
    // The view into the caller's text is dropped, so InputRest and SkipInput called between runs
    // see empty input.
    input_ = Input{};
    running_ = false;
    return status;
}

// Clears the stacks, leaves compile state and discards a half-built definition; the dictionary,
// latest_ and BASE keep whatever was already added or set.
void Vm::ResetAfterError() {
    dsp_ = 0;
    rsp_ = 0;
    fsp_ = 0;
    compiling_ = false;
    defining_ = false;
    defName_.clear();
    def_.clear();
    ctrl_.clear();
}

// The overflow message is prefixed by StackContext, so it names the host word or slow word that
// was running.
void Vm::Push(Cell value) {
    if (dsp_ >= kDataStackCells) {
        Fail(StackContext() + "stack overflow");
    }
    ds_[dsp_++] = value;
}

// Outside a run the ForthError reaches the caller; inside one it ends the text.
Cell Vm::Pop() {
    if (dsp_ == 0) {
        Fail(StackContext() + "stack underflow");
    }
    return ds_[--dsp_];
}

// A running host word is named in preference to a slow op, e.g. a host word "foo" popping an empty
// stack gives "Error: foo: stack underflow"; with neither running the prefix is bare.
std::string Vm::StackContext() const {
    if (nativeWord_ >= 0) {
        return "Error: " + sys_.words_[static_cast<std::size_t>(nativeWord_)].name + ": ";
    }
    if (slowOp_ >= 0) {
        return "Error: " + std::string(OpName(static_cast<Op>(slowOp_))) + ": ";
    }
    return "Error: ";
}

// Empty when no host word is running.
std::string_view Vm::WordName() const {
    if (nativeWord_ < 0) {
        return {};
    }
    return sys_.words_[static_cast<std::size_t>(nativeWord_)].name;
}

// Clamping the position keeps substr from throwing when the position lies past the end; the result
// is then empty.
std::string_view Vm::InputRest() const {
    return input_.text.substr(std::min(input_.pos, input_.text.size()));
}

// Never moves past the end: with a 10-character text, position 7 and count 5, the position becomes
// 10.
void Vm::SkipInput(std::size_t count) {
    input_.pos += std::min(count, input_.text.size() - std::min(input_.pos, input_.text.size()));
}

// CallNative rethrows a ForthError unchanged, so this message reaches the output exactly as given,
// without the word-name prefix other host failures get.
void Vm::ThrowError(const std::string& message) {
    throw ForthError(Status::Error, message);
}

// ---- Running words ----

void Vm::RunWord(std::size_t index) {
    // EncodeWord writes at most 2 cells, so 3 leave room for the Halt that ends the run.
    Cell stub[3];
    const int length = EncodeWord(index, stub);
    stub[length] = ToCell(Op::Halt);
    Run(stub);
}

// Produces the code that runs a word: one cell for a primitive, whose param is its opcode,
// otherwise an opcode and an operand. Returns the count, 1 or 2; RunWord and CompileWord both rely
// on that bound.
int Vm::EncodeWord(std::size_t index, Cell* out) const {
    const Word& word = sys_.words_[index];
    switch (word.kind) {
    case WordKind::Primitive:
        out[0] = word.param;
        return 1;
    case WordKind::Colon:
        out[0] = ToCell(Op::Call);
        break;
    case WordKind::Constant:
    case WordKind::Variable:
        out[0] = ToCell(Op::Lit);
        break;
    case WordKind::Value:
        out[0] = ToCell(Op::ValueFetch);
        break;
    case WordKind::Created:
        // Its DOES> part may be given or changed later, so it is looked up when it runs.
        out[0] = ToCell(Op::ExecWord);
        out[1] = static_cast<Cell>(index);
        return 2;
    case WordKind::Native:
        out[0] = ToCell(Op::Native);
        out[1] = static_cast<Cell>(index);
        return 2;
    }
    // Colon, Constant, Variable and Value words take param as the operand: the code address, the
    // constant itself, or the address of the data cell.
    out[1] = word.param;
    return 2;
}

// Runs a host word with nativeWord_ set, so stack errors inside it name the word.
void Vm::CallNative(std::size_t index) {
    // The host word may write through its own channel; what this line printed so far goes first.
    Flush(false);
    const Word& word = sys_.words_[index];
    // The outer word is put back on a normal return; when an exception leaves, it stays set and
    // Exec clears it.
    const Cell outer = nativeWord_;
    nativeWord_ = static_cast<Cell>(index);
    try {
        word.native(this);
    } catch (const ForthError&) {
        throw;
    } catch (const std::bad_alloc&) {
        Fail("Error: " + word.name + ": out of memory");
    } catch (const std::exception& error) {
        Fail("Error: " + word.name + ": " + error.what());
    } catch (...) {
        Fail("Error: " + word.name + " failed");
    }
    nativeWord_ = outer;
}

// The text is taken by value, so the views that input_ and the parser make into it live as long as
// this call. The outer input and depth are restored only when Interpret returns normally; after an
// error Exec resets both. Compile state is shared, so an evaluated text may begin or end a
// definition.
void Vm::EvaluateString(std::string text) {
    if (evaluateDepth_ >= kMaxEvaluateDepth) {
        Fail("Error: EVALUATE nested too deeply");
    }
    ++evaluateDepth_;
    const Input outer = input_;
    input_ = Input{text, 0};
    Interpret();
    input_ = outer;
    --evaluateDepth_;
}

// ---- Outer interpreter ----

void Vm::Interpret() {
    // Each token is first looked up as a word, then as a number, so a word whose name reads as a
    // number hides that number. An empty token means the input is used up.
    for (;;) {
        const std::string_view token = ParseName();
        if (token.empty()) {
            return;
        }
        // Every token costs one step, so even a text of only numbers is bounded by the step limit.
        ChargeSteps(1);
        const Cell found = sys_.Find(token);
        if (found >= 0) {
            const auto index = static_cast<std::size_t>(found);
            const Word& word = sys_.words_[index];
            // Compiling, non-immediate words are compiled; immediate words, and every word while
            // interpreting, run at once, except that compile-only words are refused outside
            // compile state.
            if (compiling_ && (word.flags & kWordImmediate) == 0) {
                CompileWord(index);
            } else {
                if (!compiling_ && (word.flags & kWordCompileOnly) != 0) {
                    Fail("Error: " + word.name + " is only for use in a definition");
                }
                RunWord(index);
            }
            continue;
        }
        // A token that is neither a word nor a number in the current BASE ends the text with "not
        // found".
        Cell value = 0;
        if (!ParseNumber(token, value)) {
            Fail("Error: " + Shown(token) + " not found");
        }
        if (compiling_) {
            EmitWithOperand(Op::Lit, value);
        } else {
            Push(value);
        }
    }
}

// Skips blanks, takes the run up to the next blank, and returns an empty view at the end of the
// input. With "  DUP X" at position 0 it returns "DUP" and leaves the position at 6, on the X.
std::string_view Vm::ParseName() {
    const std::string_view text = input_.text;
    std::size_t pos = input_.pos;
    while (pos < text.size() && IsBlank(text[pos])) {
        ++pos;
    }
    const std::size_t start = pos;
    while (pos < text.size() && !IsBlank(text[pos])) {
        ++pos;
    }
    const std::string_view token = text.substr(start, pos - start);
    // The blank that ended the name is consumed with it.
    input_.pos = pos < text.size() ? pos + 1 : pos;
    // Since the single blank after a parsing word is consumed, ." hi" yields "hi" and not " hi".
    return token;
}

// A missing name is an error that names the parsing word, e.g. "Error: VARIABLE needs a name after
// it".
std::string_view Vm::ParseName(std::string_view forWord) {
    const std::string_view name = ParseName();
    if (name.empty()) {
        Fail("Error: " + std::string(forWord) + " needs a name after it");
    }
    return name;
}

// Returns the text up to the delimiter and consumes the delimiter; with no delimiter it takes the
// rest of the input without an error, so an unclosed ( comments out the rest.
std::string_view Vm::ParseUntil(char delimiter) {
    const std::string_view text = input_.text;
    const std::size_t start = std::min(input_.pos, text.size());
    const std::size_t end = text.find(delimiter, start);
    if (end == std::string_view::npos) {
        input_.pos = text.size();
        return text.substr(start);
    }
    input_.pos = end + 1;
    return text.substr(start, end - start);
}

// Returns false for a token that is not a number, so the caller reports "not found"; only a valid
// number that does not fit in 64 bits is an error here.
bool Vm::ParseNumber(std::string_view token, Cell& value) const {
    // A lone "-" is not a sign: it is parsed as the digit '-', which fails, so "-" can be a word.
    const bool negative = token.size() > 1 && token[0] == '-';
    const std::string_view digits = negative ? token.substr(1) : token;
    if (digits.empty()) {
        return false;
    }
    const UCell base = CheckedBase();
    const UCell max = std::numeric_limits<UCell>::max();
    UCell magnitude = 0;
    bool tooBig = false;
    for (char c : digits) {
        const UCell digit = DigitValue(c);
        // Digits are checked against the current BASE: in decimal "1F" is not a number, in hex it
        // is 31.
        if (digit >= base) {
            return false;
        }
        // The test guarantees magnitude * base + digit stays at most the largest UCell. After an
        // overflow the loop still checks the remaining digits, so a later invalid digit makes the
        // token "not found" rather than out of range.
        if (magnitude > (max - digit) / base) {
            tooBig = true;
        } else {
            magnitude = magnitude * base + digit;
        }
    }
    if (tooBig) {
        Fail("Error: number out of range: " + Shown(token));
    }
    // Negation wraps modulo 2^64: "-5" gives 2^64 - 5, which is -5 as a Cell. Unsigned values up
    // to 2^64 - 1 are accepted, so "18446744073709551615" gives -1.
    value = static_cast<Cell>(negative ? UCell(0) - magnitude : magnitude);
    return true;
}

std::size_t Vm::FindOrFail(std::string_view name) const {
    const Cell found = sys_.Find(name);
    if (found < 0) {
        Fail("Error: " + Shown(name) + " not found");
    }
    return static_cast<std::size_t>(found);
}

// The base cell is copied out of local_ with memcpy rather than read through a Cell pointer.
UCell Vm::CheckedBase() const {
    Cell base = 0;
    std::memcpy(&base, local_, kCellBytes);
    // 36 is the count of symbols DigitValue knows, 10 digits and 26 letters.
    if (base < 2 || base > 36) {
        Fail("Error: BASE is " + std::to_string(base) + ", not a radix from 2 to 36");
    }
    return static_cast<UCell>(base);
}

// ---- Compiler ----

void Vm::RequireDefinition(std::string_view word) const {
    // Tests defining_ rather than compiling_, so compiling words such as LITERAL still work after
    // [ inside a definition.
    if (!defining_) {
        Fail("Error: " + std::string(word) + " is only for use in a definition");
    }
}

void Vm::Emit(Cell cell) {
    RequireDefinition("compiling");
    // The definition is copied into the dictionary at ; and must fit there.
    sys_.Reserve(def_.size() + 1);
    def_.push_back(cell);
}

void Vm::Emit(Op op) {
    Emit(ToCell(op));
}

void Vm::EmitWithOperand(Op op, Cell operand) {
    Emit(op);
    Emit(operand);
}

// Returns the index of the placeholder operand, which Resolve fills in later.
std::size_t Vm::EmitForward(Op op) {
    Emit(op);
    Emit(Cell{0});
    return def_.size() - 1;
}

// The offset is taken from the operand cell: a BEGIN at 3 and an UNTIL whose ZBranch lands at 7
// with its operand at 8 give 3 - 8 = -5.
void Vm::EmitBackward(Op op, std::size_t target) {
    Emit(op);
    const std::size_t operand = def_.size();
    Emit(static_cast<Cell>(target) - static_cast<Cell>(operand));
}

// Makes the operand point at the next cell to be emitted, measured from the operand: an operand at
// 4 with 9 cells emitted gets 5.
void Vm::Resolve(std::size_t operandPosition) {
    def_[operandPosition] = static_cast<Cell>(def_.size()) - static_cast<Cell>(operandPosition);
}

// Compiles the same cells RunWord would run.
void Vm::CompileWord(std::size_t index) {
    Cell cells[2];
    const int length = EncodeWord(index, cells);
    for (int i = 0; i < length; ++i) {
        Emit(cells[i]);
    }
}

// The word is added only at ;, so its own name cannot be found while it is being compiled and an
// earlier word of that name stays in use; RECURSE calls the new word.
void Vm::BeginDefinition(std::string_view name) {
    if (defining_) {
        Fail("Error: : inside the definition of " + defName_);
    }
    if (name.size() > System::kMaxNameLength) {
        Fail("Error: name longer than 255 characters");
    }
    sys_.Reserve(System::HeaderCells(name));
    defName_ = std::string(name);
    def_.clear();
    ctrl_.clear();
    // The Colon entry sits at the bottom of ctrl_, so EndDefinition can tell from anything above
    // it that an IF, BEGIN, DO or CASE is still open.
    ctrl_.push_back(CtrlItem{Ctrl::Colon, 0, {}});
    defining_ = true;
    compiling_ = true;
}

// Appends Exit, copies the code into the dictionary and adds the word, which only then becomes
// findable.
void Vm::EndDefinition() {
    RequireDefinition(";");
    if (ctrl_.size() != 1 || ctrl_.back().kind != Ctrl::Colon) {
        Fail("Error: ; before the end of an IF, BEGIN, DO or CASE");
    }
    Emit(Op::Exit);
    // Both must fit before either is made, so a full dictionary leaves nothing half-added.
    sys_.Reserve(def_.size() + System::HeaderCells(defName_));
    Word word;
    word.name = defName_;
    word.kind = WordKind::Colon;
    word.param = sys_.AppendCode(def_);
    // latest_ lets a following IMMEDIATE mark this word.
    latest_ = static_cast<Cell>(sys_.AddWord(std::move(word)));
    defining_ = false;
    compiling_ = false;
    defName_.clear();
    def_.clear();
    ctrl_.clear();
}

void Vm::PushCtrl(CtrlItem item) {
    // BEGIN and CASE add no code, so only this limit bounds a program that runs them in a loop.
    if (ctrl_.size() >= kMaxControlDepth) {
        Fail("Error: control structures nested too deeply");
    }
    ctrl_.push_back(std::move(item));
}

// Refuses a closing word that does not match the innermost open structure, e.g. THEN right after
// BEGIN.
Vm::CtrlItem Vm::PopCtrl(Ctrl kind, std::string_view word) {
    RequireDefinition(word);
    if (ctrl_.empty() || ctrl_.back().kind != kind) {
        Fail("Error: " + std::string(word) + " does not match the structure it closes");
    }
    CtrlItem item = std::move(ctrl_.back());
    ctrl_.pop_back();
    return item;
}

// Lines the body up on a cell boundary. CREATE gets no data cell: its body is the aligned here, so
// later , and ALLOT fill it. VARIABLE and VALUE get one cell holding the initial value.
void Vm::DefineWithData(WordKind kind, std::string_view name, Cell initial) {
    const std::size_t dataCells = kind == WordKind::Created ? 0 : 1;
    // The header, the alignment and the data cell all fit, or nothing is added.
    sys_.Reserve(System::HeaderCells(name) + dataCells + 1);
    // The extra reserved cell covers this padding; with 8-byte cells and here at 13 the
    // misalignment is 5, 3 bytes are allotted, and the body starts at 16.
    const std::size_t misalignment = sys_.here_ % kCellBytes;
    if (misalignment != 0) {
        sys_.Allot(static_cast<Cell>(kCellBytes - misalignment));
    }
    const Cell body = sys_.Allot(static_cast<Cell>(dataCells * kCellBytes));
    if (dataCells != 0) {
        StoreCell(body, initial);
    }
    Word word;
    word.name = std::string(name);
    word.kind = kind;
    word.param = body;
    latest_ = static_cast<Cell>(sys_.AddWord(std::move(word)));
}

// Copies the bytes to here with no count byte and no alignment, and returns the address and length
// that compiled string words take as operands.
std::pair<Cell, Cell> Vm::StoreString(std::string_view text) {
    const Cell address = sys_.Allot(static_cast<Cell>(text.size()));
    if (!text.empty()) {
        std::memcpy(Mem(address, text.size()), text.data(), text.size());
    }
    return {address, static_cast<Cell>(text.size())};
}

// ---- Words outside the hot loop ----

void Vm::RunSlow(Op op) {
    // The outer slow op is put back only when this one finishes normally; after an exception Exec
    // clears it.
    const Cell outerOp = slowOp_;
    slowOp_ = static_cast<Cell>(op);
    switch (op) {
    // Output.
    case Op::Dot:
        PrintNumber(Pop(), true, 0, true);
        break;
    case Op::UDot:
        PrintNumber(Pop(), false, 0, true);
        break;
    // The width is on top and the number below; the number is right-aligned with no trailing
    // space, and a width smaller than the digit count adds no padding.
    case Op::DotR: {
        const Cell width = Pop();
        PrintNumber(Pop(), true, width, false);
        break;
    }
    case Op::DotS: {
        // One step per item shown; a stack of 1 2 prints "<2> 1 2 ".
        ChargeSteps(dsp_);
        Print("<");
        Print(std::to_string(dsp_));
        Print("> ");
        for (std::size_t i = 0; i < dsp_; ++i) {
            PrintNumber(ds_[i], true, 0, true);
        }
        break;
    }
    case Op::Cr:
        Flush(true);
        break;
    case Op::Emit: {
        // Only the low 8 bits of the cell are printed.
        const char c = static_cast<char>(Pop());
        Print(std::string_view(&c, 1));
        break;
    }
    case Op::Space:
        Print(" ");
        break;
    case Op::Spaces:
        PrintSpaces(Pop());
        break;
    // A zero length skips the memory check, so any address works with it; every other length is
    // checked through Mem and charged by bytes.
    case Op::Type: {
        const Cell length = Pop();
        const Cell address = Pop();
        if (length != 0) {
            const std::uint8_t* text = Mem(address, static_cast<UCell>(length));
            ChargeBytes(static_cast<std::size_t>(length));
            Print(std::string_view(reinterpret_cast<const char*>(text),
                                   static_cast<std::size_t>(length)));
        }
        break;
    }
    // Interpreting, the text is printed at once; compiling, it is stored in data space and DotQ
    // with its address and length prints it when the word runs.
    case Op::DotQuote: {
        const std::string_view text = ParseUntil('"');
        if (compiling_) {
            const auto [address, length] = StoreString(text);
            EmitWithOperand(Op::DotQ, address);
            Emit(length);
        } else {
            Print(text);
        }
        break;
    }
    case Op::DotParen:
        Print(ParseUntil(')'));
        break;

    // Data space.
    case Op::Here:
        Push(sys_.Here());
        break;
    // The cell is allotted at here as it stands, without aligning it first.
    case Op::Comma: {
        const Cell value = Pop();
        StoreCell(sys_.Allot(kCellBytes), value);
        break;
    }
    case Op::Allot:
        sys_.Allot(Pop());
        break;
    case Op::Count: {
        const Cell address = Pop();
        const Cell length = *Mem(address, 1);
        // Addition on unsigned values, so the address wraps rather than overflowing a signed cell.
        Push(static_cast<Cell>(static_cast<UCell>(address) + 1));
        Push(length);
        break;
    }

    // Strings, errors and text.
    case Op::Paren:
        ParseUntil(')');
        break;
    // The position is left on the newline itself, which the next ParseName skips as a blank.
    case Op::Backslash: {
        // A comment runs to the end of its line: of the text, or of the line within it.
        const std::size_t end = input_.text.find('\n', std::min(input_.pos, input_.text.size()));
        input_.pos = end == std::string_view::npos ? input_.text.size() : end;
        break;
    }
    case Op::SQuote: {
        const std::string_view text = ParseUntil('"');
        if (compiling_) {
            const auto [address, length] = StoreString(text);
            EmitWithOperand(Op::SLit, address);
            Emit(length);
        } else {
            // Two buffers, so that a second string does not overwrite the first.
            if (text.size() > kTransientBytes) {
                Fail("Error: S\" string longer than " + std::to_string(kTransientBytes) +
                     " characters");
            }
            // The buffers follow the BASE cell, kTransientBytes apart; a third S" overwrites the
            // first one's text.
            const Cell address = kLocalBase + static_cast<Cell>(kCellBytes) +
                                 static_cast<Cell>(nextTransient_) * Cell{kTransientBytes};
            nextTransient_ = 1 - nextTransient_;
            if (!text.empty()) {
                std::memcpy(Mem(address, text.size()), text.data(), text.size());
            }
            Push(address);
            Push(static_cast<Cell>(text.size()));
        }
        break;
    }
    case Op::AbortQuote: {
        const std::string_view text = ParseUntil('"');
        if (compiling_) {
            const auto [address, length] = StoreString(text);
            EmitWithOperand(Op::AbortQ, address);
            Emit(length);
        } else if (Pop() != 0) {
            throw ForthError(Status::Abort, std::string(text));
        }
        break;
    }
    case Op::Abort:
        throw ForthError(Status::Abort, "");
    // The text is copied out before it runs, so the evaluated words may change the data space it
    // came from.
    case Op::Evaluate: {
        const Cell length = Pop();
        const Cell address = Pop();
        if (length != 0) {
            const std::uint8_t* text = Mem(address, static_cast<UCell>(length));
            ChargeBytes(static_cast<std::size_t>(length));
            EvaluateString(
                std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length)));
        }
        break;
    }

    // The system.
    case Op::Words: {
        ChargeSteps(sys_.words_.size());
        std::size_t column = 0;
        for (std::size_t i = sys_.words_.size(); i-- > 0;) {
            const std::string& name = sys_.words_[i].name;
            if (column > 0 && column + name.size() + 1 > kWordsLineWidth) {
                Flush(true);
                column = 0;
            }
            Print(name);
            Print(" ");
            column += name.size() + 1;
        }
        break;
    }
    case Op::Base:
        Push(kLocalBase);
        break;
    case Op::Decimal:
        StoreCell(kLocalBase, 10);
        break;
    case Op::Hex:
        StoreCell(kLocalBase, 16);
        break;
    case Op::Bye:
        throw ForthError(Status::Bye, "");

    // Compiling and defining.
    case Op::Tick:
        // An execution token is kXtBase plus the word's index.
        Push(System::kXtBase + static_cast<Cell>(FindOrFail(ParseName("'"))));
        break;
    case Op::BracketTick:
        EmitWithOperand(Op::Lit, System::kXtBase + static_cast<Cell>(FindOrFail(ParseName("[']"))));
        break;
    case Op::Char:
        // ParseName with a word never returns an empty name, so the first character always exists.
        Push(static_cast<unsigned char>(ParseName("CHAR")[0]));
        break;
    case Op::BracketChar:
        EmitWithOperand(Op::Lit, static_cast<unsigned char>(ParseName("[CHAR]")[0]));
        break;
    // Leaves compile state without ending the definition; ] returns to it only inside a
    // definition.
    case Op::LeftBracket:
        compiling_ = false;
        break;
    case Op::RightBracket:
        RequireDefinition("]");
        compiling_ = true;
        break;
    case Op::Literal:
        EmitWithOperand(Op::Lit, Pop());
        break;
    // An immediate word is compiled as it is, so it runs when the new word runs; any other word
    // gets CompileXt with its index, so running the new word compiles it.
    case Op::Postpone: {
        const std::size_t index = FindOrFail(ParseName("POSTPONE"));
        if ((sys_.words_[index].flags & kWordImmediate) != 0) {
            CompileWord(index);
        } else {
            EmitWithOperand(Op::CompileXt, static_cast<Cell>(index));
        }
        break;
    }
    case Op::Immediate:
        // latest_ is set by ;, CONSTANT, VARIABLE, VALUE and CREATE; before any of these IMMEDIATE
        // fails.
        if (latest_ < 0) {
            Fail("Error: IMMEDIATE: nothing defined yet");
        }
        sys_.words_[static_cast<std::size_t>(latest_)].flags |= kWordImmediate;
        break;
    case Op::Colon:
        BeginDefinition(ParseName(":"));
        break;
    case Op::Semicolon:
        EndDefinition();
        break;
    case Op::Constant: {
        // The name is parsed before the value is popped, so a missing name fails first; a constant
        // keeps its value in param and uses no data space.
        const std::string_view name = ParseName("CONSTANT");
        const Cell value = Pop();
        sys_.Reserve(System::HeaderCells(name));
        Word word;
        word.name = std::string(name);
        word.kind = WordKind::Constant;
        word.param = value;
        latest_ = static_cast<Cell>(sys_.AddWord(std::move(word)));
        break;
    }
    case Op::Variable:
        DefineWithData(WordKind::Variable, ParseName("VARIABLE"), 0);
        break;
    case Op::Value: {
        const std::string_view name = ParseName("VALUE");
        DefineWithData(WordKind::Value, name, Pop());
        break;
    }
    case Op::Create:
        DefineWithData(WordKind::Created, ParseName("CREATE"), 0);
        break;
    case Op::To: {
        const std::string_view name = ParseName("TO");
        const Word& word = sys_.words_[FindOrFail(name)];
        if (word.kind != WordKind::Value) {
            Fail("Error: TO needs a VALUE, and " + Shown(name) + " is not one");
        }
        // Compiling, TO emits a store to the value's cell for run time; interpreting, it stores
        // the popped value at once.
        if (compiling_) {
            EmitWithOperand(Op::Lit, word.param);
            Emit(Op::Store);
        } else {
            StoreCell(word.param, Pop());
        }
        break;
    }
    case Op::CompileDoes:
        RequireDefinition("DOES>");
        Emit(Op::Does);
        break;

    // Control structures.
    case Op::If:
        RequireDefinition("IF");
        // IF leaves its ZBranch operand open until ELSE or THEN resolves it.
        PushCtrl(CtrlItem{Ctrl::Orig, EmitForward(Op::ZBranch), {}});
        break;
    case Op::Else: {
        // The jump over the else part is emitted before IF's ZBranch is resolved, so a false flag
        // lands just past that jump, at the start of the else part.
        const CtrlItem orig = PopCtrl(Ctrl::Orig, "ELSE");
        PushCtrl(CtrlItem{Ctrl::Orig, EmitForward(Op::Branch), {}});
        Resolve(orig.position);
        break;
    }
    case Op::Then:
        Resolve(PopCtrl(Ctrl::Orig, "THEN").position);
        break;
    case Op::Begin:
        RequireDefinition("BEGIN");
        // BEGIN emits nothing and records where the loop body starts.
        PushCtrl(CtrlItem{Ctrl::Dest, def_.size(), {}});
        break;
    case Op::Until:
        EmitBackward(Op::ZBranch, PopCtrl(Ctrl::Dest, "UNTIL").position);
        break;
    case Op::Again:
        EmitBackward(Op::Branch, PopCtrl(Ctrl::Dest, "AGAIN").position);
        break;
    case Op::While: {
        // WHILE's exit jump is pushed under BEGIN's entry, so REPEAT finds the entry first and
        // then the exit.
        CtrlItem dest = PopCtrl(Ctrl::Dest, "WHILE");
        PushCtrl(CtrlItem{Ctrl::Orig, EmitForward(Op::ZBranch), {}});
        PushCtrl(std::move(dest));
        break;
    }
    case Op::Repeat: {
        EmitBackward(Op::Branch, PopCtrl(Ctrl::Dest, "REPEAT").position);
        // A false flag at WHILE lands past REPEAT's backward branch.
        Resolve(PopCtrl(Ctrl::Orig, "REPEAT").position);
        break;
    }
    case Op::CompileDo:
        RequireDefinition("DO");
        Emit(Op::Do);
        // The recorded position is just after Do, where LOOP and +LOOP jump back to.
        PushCtrl(CtrlItem{Ctrl::Do, def_.size(), {}});
        break;
    case Op::CompileQDo: {
        RequireDefinition("?DO");
        const std::size_t skip = EmitForward(Op::QDo);
        // ?DO's skip operand goes among the fixups, so it is resolved with the LEAVEs to the cell
        // after the loop.
        PushCtrl(CtrlItem{Ctrl::Do, def_.size(), {skip}});
        break;
    }
    case Op::CompileLoop:
    case Op::CompilePLoop: {
        const bool plus = op == Op::CompilePLoop;
        const CtrlItem loop = PopCtrl(Ctrl::Do, plus ? "+LOOP" : "LOOP");
        EmitBackward(plus ? Op::PLoop : Op::Loop, loop.position);
        // Each LEAVE and the ?DO skip jump to just after the LOOP or +LOOP.
        for (const std::size_t operand : loop.fixups) {
            Resolve(operand);
        }
        break;
    }
    case Op::CompileLeave: {
        RequireDefinition("LEAVE");
        // The innermost DO is searched for past open IFs and BEGINs, so LEAVE works inside them.
        const auto loop = std::find_if(ctrl_.rbegin(), ctrl_.rend(),
                                       [](const CtrlItem& item) { return item.kind == Ctrl::Do; });
        if (loop == ctrl_.rend()) {
            Fail("Error: LEAVE outside a DO loop");
        }
        loop->fixups.push_back(EmitForward(Op::Leave));
        break;
    }
    case Op::Recurse:
        // A call back to the start of the definition being compiled, wherever it will lie.
        EmitBackward(Op::CallRel, 0);
        break;
    case Op::Case:
        RequireDefinition("CASE");
        PushCtrl(CtrlItem{Ctrl::Case, 0, {}});
        break;
    case Op::CompileOf:
        RequireDefinition("OF");
        // OF must sit directly inside CASE; an OF inside an IF within a CASE fails.
        if (ctrl_.empty() || ctrl_.back().kind != Ctrl::Case) {
            Fail("Error: OF outside a CASE");
        }
        PushCtrl(CtrlItem{Ctrl::Orig, EmitForward(Op::Of), {}});
        break;
    case Op::EndOf: {
        const CtrlItem orig = PopCtrl(Ctrl::Orig, "ENDOF");
        if (ctrl_.empty() || ctrl_.back().kind != Ctrl::Case) {
            Fail("Error: ENDOF outside a CASE");
        }
        // Each ENDOF's jump to the end is kept on the CASE entry and resolved at ENDCASE; the OF's
        // test then lands just past that jump, at the next OF.
        ctrl_.back().fixups.push_back(EmitForward(Op::Branch));
        Resolve(orig.position);
        break;
    }
    case Op::EndCase: {
        const CtrlItem cases = PopCtrl(Ctrl::Case, "ENDCASE");
        // The selector is dropped when no OF took it; a taken OF has dropped it and jumps past.
        Emit(Op::Drop);
        for (const std::size_t operand : cases.fixups) {
            Resolve(operand);
        }
        break;
    }

    default:
        Fail("Error: internal: instruction " + std::string(OpName(op)) + " in the wrong place");
    }
    // Put back only on a normal finish.
    slowOp_ = outerOp;
}

// ---- Output ----

void Vm::Print(std::string_view text) {
    // A newline in the text ends the line through Flush instead of being sent, so delivered text
    // never holds one; long lines go out in chunks of kOutputChunk.
    for (const char c : text) {
        if (c == '\n') {
            Flush(true);
            continue;
        }
        out_.push_back(c);
        if (out_.size() >= kOutputChunk) {
            Flush(false);
        }
    }
}

void Vm::PrintNumber(Cell value, bool isSigned, Cell width, bool trailingSpace) {
    const UCell base = CheckedBase();
    const bool negative = isSigned && value < 0;
    // The magnitude is negated as unsigned, so the smallest Cell prints correctly. In hex, -255
    // gives the digits "FF" and then "-FF".
    UCell magnitude = negative ? UCell(0) - static_cast<UCell>(value) : static_cast<UCell>(value);
    // 64 binary digits and a sign fit with room left.
    char digits[72];
    std::size_t count = 0;
    do {
        const auto digit = static_cast<unsigned>(magnitude % base);
        digits[count++] = static_cast<char>(digit < 10 ? '0' + digit : 'A' + digit - 10);
        magnitude /= base;
    } while (magnitude != 0);
    if (negative) {
        digits[count++] = '-';
    }
    std::reverse(digits, digits + count);
    if (width > static_cast<Cell>(count)) {
        PrintSpaces(width - static_cast<Cell>(count));
    }
    Print(std::string_view(digits, count));
    if (trailingSpace) {
        Print(" ");
    }
}

// Sends blanks in pieces of up to 32; a zero or negative count prints nothing and costs no step.
void Vm::PrintSpaces(Cell count) {
    if (count <= 0) {
        return;
    }
    ChargeSteps(static_cast<UCell>(count));
    static constexpr std::string_view kBlanks = "                                ";
    UCell left = static_cast<UCell>(count);
    while (left > 0) {
        const std::size_t piece = static_cast<std::size_t>(std::min<UCell>(left, kBlanks.size()));
        Print(kBlanks.substr(0, piece));
        left -= piece;
    }
}

void Vm::Flush(bool newline) {
    // With nothing pending and no line end nothing is sent; a line end with nothing pending still
    // goes out as an empty piece.
    if (out_.empty() && !newline) {
        return;
    }
    Deliver(out_, newline);
    out_.clear();
}

void Vm::Deliver(const std::string& text, bool newline) {
    // lineOpen_ records that part of a line has gone out without its end; Exec uses it to start an
    // error message on a new line.
    lineOpen_ = !newline && (lineOpen_ || !text.empty());
    if (textOut_ == nullptr) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        if (newline) {
            std::fputc('\n', stdout);
        }
        std::fflush(stdout);
        return;
    }
    // A handler that throws cannot be told about it through itself; the text goes to standard
    // error instead of being lost.
    try {
        textOut_(this, text.c_str(), newline ? 1 : 0);
    } catch (...) {
        std::fprintf(stderr, "forth: text output failed: %s\n", text.c_str());
    }
}

// ---- Errors and limits ----

void Vm::ChargeSteps(UCell steps) {
    // The budget must stay above zero: with 5 steps left, a charge of 5 fails, so at most 4 can be
    // spent.
    if (steps >= stepsLeft_) {
        FailStepLimit();
    }
    stepsLeft_ -= steps;
}

void Vm::ChargeBytes(std::size_t bytes) {
    // Integer division, so a text shorter than kBytesPerStep costs no step.
    ChargeSteps(bytes / kBytesPerStep);
}

void Vm::Fail(const std::string& message) const {
    throw ForthError(Status::Error, message);
}

// Reports a stack error for an op, prefixed by its name.
void Vm::FailStack(Op op, const char* what) const {
    const std::string_view name = OpName(op);
    // Calls have no word of their own to name.
    if (name.empty() || name.front() == '(') {
        Fail(std::string("Error: ") + what);
    }
    Fail("Error: " + std::string(name) + ": " + what);
}

// The address is shown as a signed decimal number.
void Vm::FailAddress(Cell address) const {
    Fail("Error: invalid memory address " + std::to_string(address));
}

// Raised by ChargeSteps when the budget set in Exec runs out.
void Vm::FailStepLimit() {
    throw ForthError(Status::Error, "Error: step limit reached");
}

} // namespace forth
