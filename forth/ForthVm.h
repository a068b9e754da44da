// One interpreter (VM): its stacks, its input line, its compiler state and its text output.
#pragma once

#include "forth/ForthSystem.h"
#include "forth/ForthTypes.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace forth {

enum class Op : Cell;

// Vm runs lines of text against its system's shared dictionary. The data stack, the return
// stack, compile state and BASE belong to the VM and persist from one Exec to the next; a word
// one VM defines is seen by every VM of the system. The system owns the VM.
//
// Errors inside a run end the text: the message goes to the text output, a definition being
// compiled is dropped, the stacks are cleared and the VM is back in interpret state. Nothing a
// program does crashes the host: every stack access is checked against the stack's bounds,
// every memory access against data space, and nesting (calls, EVALUATE) against fixed limits.
//
// Text output is gathered per line: a piece goes to the text-out handler at CR, before an error
// message, before a host word runs, when 4096 bytes have gathered, and at the end of the run.
class Vm {
public:
    static constexpr std::size_t kDataStackCells = 1024;
    static constexpr std::size_t kReturnStackCells = 1024;
    static constexpr std::size_t kMaxCallDepth = 1024;
    static constexpr std::size_t kMaxEvaluateDepth = 64;
    static constexpr std::size_t kMaxControlDepth = 256; // open IF, BEGIN, DO, CASE, ...
    // The VM's own memory (BASE, then the two buffers of S" while interpreting) has addresses
    // from here on; every VM of a system has its own bytes at the same addresses.
    static constexpr Cell kLocalBase = 0x4000'0000;
    static constexpr std::size_t kTransientBytes = 1024;
    static constexpr std::size_t kOutputChunk = 4096;

    ~Vm();
    Vm(const Vm&) = delete;
    Vm& operator=(const Vm&) = delete;

    // Runs one text (a line, or several separated by newlines). Not reentrant on one VM: a call
    // made while this VM is running is refused with Status::Error.
    Status Exec(std::string_view text);

    // Null restores the default, which writes to standard output.
    void SetTextOut(TextOutHandler handler) { textOut_ = handler; }
    void SetUser(void* user) { user_ = user; }
    void* User() const { return user_; }
    // Bounds the work of each Exec: calls, taken branches and loop steps, words interpreted,
    // characters of SPACES and .R padding, and text moved in bulk (TYPE, EVALUATE, .S, WORDS).
    // 0 (the default) is unbounded. Running out is an error ("Error: step limit reached").
    void SetStepLimit(std::uint64_t steps) { stepLimit_ = steps; }

    // Data stack. Pop on an empty stack and Push on a full one throw ForthError (inside a run
    // that ends the text with the stack error).
    void Push(Cell value);
    Cell Pop();
    std::size_t Depth() const { return dsp_; }

    // While a host word runs: its name as defined; otherwise empty.
    std::string_view WordName() const;
    // The input not yet parsed (after the running word and the one blank that ended it).
    std::string_view InputRest() const;
    // Moves the parse position forward; past the end stops at the end.
    void SkipInput(std::size_t count);
    // Ends the running text with Status::Error and this message on the text output.
    [[noreturn]] void ThrowError(const std::string& message);

    System& GetSystem() { return sys_; }
    bool IsCompiling() const { return compiling_; }

private:
    friend class System;
    explicit Vm(System& system);

    // A call frame of the inner interpreter. It lives on its own stack, out of reach of >R and
    // R>, so no program can make a return go to a place that is not code.
    struct Frame {
        const Cell* returnIp;
        std::size_t returnDepth; // return-stack depth at the call; must match at the return
    };

    // Items of the compiler's control-flow stack, kept apart from the data stack.
    enum class Ctrl : std::uint8_t { Colon, Orig, Dest, Do, Case };
    struct CtrlItem {
        Ctrl kind;
        std::size_t position;            // Orig: operand to patch; Dest, Do: target
        std::vector<std::size_t> fixups; // Do: LEAVE and ?DO operands; Case: ENDOF operands
    };

    struct Input {
        std::string_view text;
        std::size_t pos = 0;
    };

    // Inner interpreter (ForthInner.cpp): runs threaded code from `ip` until Halt.
    void Run(const Cell* ip);
    // Runs one word by its index.
    void RunWord(std::size_t index);
    // The code that runs or compiles a word: one instruction and its operand; returns the count.
    int EncodeWord(std::size_t index, Cell* out) const;
    // Instructions that are not in the hot loop; they work on the synced stacks.
    void RunSlow(Op op);
    void CallNative(std::size_t index);
    void EvaluateString(std::string text);

    // Outer interpreter.
    void Interpret();
    std::string_view ParseName();
    std::string_view ParseName(std::string_view forWord);
    std::string_view ParseUntil(char delimiter);
    bool ParseNumber(std::string_view token, Cell& value) const;
    std::size_t FindOrFail(std::string_view name) const;
    UCell CheckedBase() const;

    // Compiler.
    void Emit(Cell cell);
    void Emit(Op op);
    void EmitWithOperand(Op op, Cell operand);
    std::size_t EmitForward(Op op); // returns the operand's position
    void EmitBackward(Op op, std::size_t target);
    void Resolve(std::size_t operandPosition);
    void CompileWord(std::size_t index);
    void BeginDefinition(std::string_view name);
    void EndDefinition();
    void PushCtrl(CtrlItem item);
    CtrlItem PopCtrl(Ctrl kind, std::string_view word);
    void RequireDefinition(std::string_view word) const;
    void DefineWithData(WordKind kind, std::string_view name, Cell initial);
    std::pair<Cell, Cell> StoreString(std::string_view text);

    // Output.
    void Print(std::string_view text);
    void PrintNumber(Cell value, bool isSigned, Cell width, bool trailingSpace);
    void PrintSpaces(Cell count);
    void Flush(bool newline);
    void Deliver(const std::string& text, bool newline);

    // Memory: a pointer to `bytes` bytes at `address`, or an error.
    std::uint8_t* Mem(Cell address, UCell bytes);
    Cell FetchCell(Cell address);
    void StoreCell(Cell address, Cell value);

    // Words that move text in bulk (TYPE, EVALUATE, ...) pay one step per kBytesPerStep bytes.
    static constexpr std::size_t kBytesPerStep = 16;
    void ChargeSteps(UCell steps);
    void ChargeBytes(std::size_t bytes);
    void ResetAfterError();
    // "Error: " and the word a stack error of Push or Pop happened in, when known.
    std::string StackContext() const;

    [[noreturn]] void Fail(const std::string& message) const;
    [[noreturn]] void FailStack(Op op, const char* what) const;
    [[noreturn]] void FailAddress(Cell address) const;
    [[noreturn]] static void FailStepLimit();

    System& sys_;
    std::uint8_t* const dict_; // the system's data space
    const UCell dictBytes_;

    std::array<Cell, kDataStackCells> ds_{};
    std::size_t dsp_ = 0;
    std::array<Cell, kReturnStackCells> rs_{};
    std::size_t rsp_ = 0;
    std::array<Frame, kMaxCallDepth> frames_{};
    std::size_t fsp_ = 0;
    // BASE at offset 0, then the two S" buffers.
    alignas(8) std::uint8_t local_[kCellBytes + 2 * kTransientBytes] = {};
    int nextTransient_ = 0;

    Input input_;
    std::size_t evaluateDepth_ = 0;
    bool running_ = false;
    std::uint64_t stepLimit_ = 0;
    std::uint64_t stepsLeft_ = 0;

    bool compiling_ = false;
    bool defining_ = false; // a colon definition is open
    std::string defName_;
    std::vector<Cell> def_;
    std::vector<CtrlItem> ctrl_;
    Cell latest_ = -1; // index of the word this VM defined last

    Cell nativeWord_ = -1; // index of the host word running, or -1
    Cell slowOp_ = -1;     // the Op that RunSlow is running, or -1
    void* user_ = nullptr;
    TextOutHandler textOut_ = nullptr;
    std::string out_;
    bool lineOpen_ = false; // the last text delivered did not end its line
};

// The memory checks sit on the hot path of @ and !, so they are inline.
inline std::uint8_t* Vm::Mem(Cell address, UCell bytes) {
    const UCell dictOffset = static_cast<UCell>(address) - static_cast<UCell>(System::kDataBase);
    if (dictOffset < dictBytes_ && bytes <= dictBytes_ - dictOffset) {
        return dict_ + dictOffset;
    }
    const UCell localOffset = static_cast<UCell>(address) - static_cast<UCell>(kLocalBase);
    if (localOffset < sizeof(local_) && bytes <= sizeof(local_) - localOffset) {
        return local_ + localOffset;
    }
    FailAddress(address);
}

inline Cell Vm::FetchCell(Cell address) {
    Cell value;
    std::memcpy(&value, Mem(address, kCellBytes), kCellBytes);
    return value;
}

inline void Vm::StoreCell(Cell address, Cell value) {
    std::memcpy(Mem(address, kCellBytes), &value, kCellBytes);
}

} // namespace forth
