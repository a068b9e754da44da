// The interpreter's instruction set and the table of its built-in words (internal to forth/).
#pragma once

#include "forth/ForthTypes.h"

#include <span>
#include <string_view>

namespace forth {

// One instruction of the threaded code. A compiled definition is a sequence of cells: an
// instruction, then its inline operands (the count is in the comment). Relative targets are
// counted from the operand cell itself, so a definition can be compiled anywhere and copied.
enum class Op : Cell {
    // Internal instructions, produced by the compiler only.
    Halt,       // 0: leaves the inner interpreter
    Lit,        // 1: pushes the operand
    Branch,     // 1: relative jump
    ZBranch,    // 1: relative jump when the popped flag is zero
    Call,       // 1: calls the definition at the code index
    CallRel,    // 1: calls the definition at a relative target (RECURSE)
    ExecWord,   // 1: runs the word with the given index (a CREATEd word may get a DOES> part)
    Native,     // 1: calls the host handler of the word with the given index
    Do,         // 0: moves limit and index to the return stack
    QDo,        // 1: like Do, but jumps past the loop when limit equals index
    Loop,       // 1: steps the index by one; jumps back while the loop goes on
    PLoop,      // 1: steps the index by the popped amount
    Leave,      // 1: drops the loop and jumps past it
    Of,         // 1: CASE selector test
    ValueFetch, // 1: pushes the cell at the data address
    Does,       // 0: gives the newest CREATEd word the code that follows, then returns
    SLit,       // 2: pushes a string's address and length
    DotQ,       // 2: prints a string
    AbortQ,     // 2: aborts with the string when the popped flag is true
    CompileXt,  // 1: compiles the word with the given index into the current definition

    // Words: stack.
    Dup,
    Drop,
    Swap,
    Over,
    Rot,
    MinusRot,
    Nip,
    Tuck,
    QDup,
    Pick,
    Depth,
    TwoDup,
    TwoDrop,
    TwoSwap,
    TwoOver,
    ToR,
    RFrom,
    RFetch,
    // Words: arithmetic and logic.
    Add,
    Sub,
    Mul,
    Div,
    Mod,
    DivMod,
    MulDiv,
    Negate,
    Abs,
    Min,
    Max,
    OnePlus,
    OneMinus,
    TwoStar,
    TwoSlash,
    And,
    Or,
    Xor,
    Invert,
    LShift,
    RShift,
    Equal,
    NotEqual,
    Less,
    Greater,
    ZeroEqual,
    ZeroLess,
    ZeroGreater,
    ULess,
    True,
    False,
    Within,
    // Words: memory.
    Fetch,
    Store,
    PlusStore,
    CFetch,
    CStore,
    Cells,
    CellPlus,
    // Words: loops and returns (compile-only, compiled as themselves).
    I,
    J,
    Unloop,
    Exit,
    Execute,

    // Words that run outside the hot loop.
    Dot,
    UDot,
    DotR,
    DotS,
    Cr,
    Emit,
    Space,
    Spaces,
    Type,
    Here,
    Comma,
    Allot,
    Count,
    Abort,
    Evaluate,
    Words,
    Base,
    Decimal,
    Hex,
    Bye,
    Tick,
    Char,
    RightBracket,
    Immediate,
    Constant,
    Variable,
    Value,
    Create,
    Colon,
    // Immediate words: they compile.
    Semicolon,
    If,
    Else,
    Then,
    Begin,
    Until,
    Again,
    While,
    Repeat,
    CompileDo,
    CompileQDo,
    CompileLoop,
    CompilePLoop,
    CompileLeave,
    Recurse,
    Case,
    CompileOf,
    EndOf,
    EndCase,
    BracketTick,
    LeftBracket,
    Literal,
    Postpone,
    BracketChar,
    Paren,
    Backslash,
    DotQuote,
    DotParen,
    SQuote,
    AbortQuote,
    To,
    CompileDoes,

    OpCount // number of instructions
};

inline constexpr Cell ToCell(Op op) {
    return static_cast<Cell>(op);
}

// A built-in word: its name, its instruction and its flags.
struct Builtin {
    std::string_view name;
    Op op;
    int flags;
};

// Every built-in word, in the order they enter a new dictionary.
std::span<const Builtin> Builtins();

// The name to show in an error raised by an instruction (the word it comes from).
std::string_view OpName(Op op);

} // namespace forth
