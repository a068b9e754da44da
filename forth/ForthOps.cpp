// The table of built-in words and the names instructions report errors under.
#include "forth/ForthOps.h"

#include <array>

namespace forth {

namespace {

// Short aliases keep the table rows on one line; kImmComp carries both flag bits at once, made by
// bitwise OR.
constexpr int kImm = kWordImmediate;
constexpr int kComp = kWordCompileOnly;
constexpr int kImmComp = kWordImmediate | kWordCompileOnly;

// The System constructor enters these rows in this order and stores each one's position as its
// dictionary index, so moving a row changes that word's index.
constexpr Builtin kBuiltins[] = {
    // Stack.
    {"DUP", Op::Dup, kWordDefault},
    {"DROP", Op::Drop, kWordDefault},
    {"SWAP", Op::Swap, kWordDefault},
    {"OVER", Op::Over, kWordDefault},
    {"ROT", Op::Rot, kWordDefault},
    {"-ROT", Op::MinusRot, kWordDefault},
    {"NIP", Op::Nip, kWordDefault},
    {"TUCK", Op::Tuck, kWordDefault},
    {"?DUP", Op::QDup, kWordDefault},
    {"PICK", Op::Pick, kWordDefault},
    {"DEPTH", Op::Depth, kWordDefault},
    {"2DUP", Op::TwoDup, kWordDefault},
    {"2DROP", Op::TwoDrop, kWordDefault},
    {"2SWAP", Op::TwoSwap, kWordDefault},
    {"2OVER", Op::TwoOver, kWordDefault},
    {">R", Op::ToR, kComp},
    {"R>", Op::RFrom, kComp},
    {"R@", Op::RFetch, kComp},
    // Arithmetic and logic.
    {"+", Op::Add, kWordDefault},
    {"-", Op::Sub, kWordDefault},
    {"*", Op::Mul, kWordDefault},
    {"/", Op::Div, kWordDefault},
    {"MOD", Op::Mod, kWordDefault},
    {"/MOD", Op::DivMod, kWordDefault},
    {"*/", Op::MulDiv, kWordDefault},
    {"NEGATE", Op::Negate, kWordDefault},
    {"ABS", Op::Abs, kWordDefault},
    {"MIN", Op::Min, kWordDefault},
    {"MAX", Op::Max, kWordDefault},
    {"1+", Op::OnePlus, kWordDefault},
    {"1-", Op::OneMinus, kWordDefault},
    {"2*", Op::TwoStar, kWordDefault},
    {"2/", Op::TwoSlash, kWordDefault},
    {"AND", Op::And, kWordDefault},
    {"OR", Op::Or, kWordDefault},
    {"XOR", Op::Xor, kWordDefault},
    {"INVERT", Op::Invert, kWordDefault},
    {"LSHIFT", Op::LShift, kWordDefault},
    {"RSHIFT", Op::RShift, kWordDefault},
    {"=", Op::Equal, kWordDefault},
    {"<>", Op::NotEqual, kWordDefault},
    {"<", Op::Less, kWordDefault},
    {">", Op::Greater, kWordDefault},
    {"0=", Op::ZeroEqual, kWordDefault},
    {"0<", Op::ZeroLess, kWordDefault},
    {"0>", Op::ZeroGreater, kWordDefault},
    {"U<", Op::ULess, kWordDefault},
    {"TRUE", Op::True, kWordDefault},
    {"FALSE", Op::False, kWordDefault},
    {"WITHIN", Op::Within, kWordDefault},
    // Output.
    {".", Op::Dot, kWordDefault},
    {"U.", Op::UDot, kWordDefault},
    {".R", Op::DotR, kWordDefault},
    {".S", Op::DotS, kWordDefault},
    {"CR", Op::Cr, kWordDefault},
    {"EMIT", Op::Emit, kWordDefault},
    {"SPACE", Op::Space, kWordDefault},
    {"SPACES", Op::Spaces, kWordDefault},
    {"TYPE", Op::Type, kWordDefault},
    {".\"", Op::DotQuote, kImm},
    {".(", Op::DotParen, kImm},
    // Definitions and memory.
    {":", Op::Colon, kWordDefault},
    {";", Op::Semicolon, kImmComp},
    {"CONSTANT", Op::Constant, kWordDefault},
    {"VARIABLE", Op::Variable, kWordDefault},
    {"VALUE", Op::Value, kWordDefault},
    {"TO", Op::To, kImm},
    {"CREATE", Op::Create, kWordDefault},
    {"DOES>", Op::CompileDoes, kImmComp},
    {",", Op::Comma, kWordDefault},
    {"ALLOT", Op::Allot, kWordDefault},
    {"HERE", Op::Here, kWordDefault},
    {"@", Op::Fetch, kWordDefault},
    {"!", Op::Store, kWordDefault},
    {"+!", Op::PlusStore, kWordDefault},
    {"C@", Op::CFetch, kWordDefault},
    {"C!", Op::CStore, kWordDefault},
    {"CELLS", Op::Cells, kWordDefault},
    {"CELL+", Op::CellPlus, kWordDefault},
    // Control.
    {"IF", Op::If, kImmComp},
    {"ELSE", Op::Else, kImmComp},
    {"THEN", Op::Then, kImmComp},
    {"BEGIN", Op::Begin, kImmComp},
    {"UNTIL", Op::Until, kImmComp},
    {"AGAIN", Op::Again, kImmComp},
    {"WHILE", Op::While, kImmComp},
    {"REPEAT", Op::Repeat, kImmComp},
    {"DO", Op::CompileDo, kImmComp},
    {"?DO", Op::CompileQDo, kImmComp},
    {"LOOP", Op::CompileLoop, kImmComp},
    {"+LOOP", Op::CompilePLoop, kImmComp},
    {"I", Op::I, kComp},
    {"J", Op::J, kComp},
    {"LEAVE", Op::CompileLeave, kImmComp},
    {"UNLOOP", Op::Unloop, kComp},
    {"EXIT", Op::Exit, kComp},
    {"RECURSE", Op::Recurse, kImmComp},
    {"CASE", Op::Case, kImmComp},
    {"OF", Op::CompileOf, kImmComp},
    {"ENDOF", Op::EndOf, kImmComp},
    {"ENDCASE", Op::EndCase, kImmComp},
    // Compiling.
    {"'", Op::Tick, kWordDefault},
    {"[']", Op::BracketTick, kImmComp},
    {"EXECUTE", Op::Execute, kWordDefault},
    {"IMMEDIATE", Op::Immediate, kWordDefault},
    {"[", Op::LeftBracket, kImm},
    {"]", Op::RightBracket, kWordDefault},
    {"LITERAL", Op::Literal, kImmComp},
    {"POSTPONE", Op::Postpone, kImmComp},
    {"CHAR", Op::Char, kWordDefault},
    {"[CHAR]", Op::BracketChar, kImmComp},
    // Comments, strings, errors.
    {"(", Op::Paren, kImm},
    {"\\", Op::Backslash, kImm},
    {"S\"", Op::SQuote, kImm},
    {"COUNT", Op::Count, kWordDefault},
    {"ABORT", Op::Abort, kWordDefault},
    {"ABORT\"", Op::AbortQuote, kImm},
    {"EVALUATE", Op::Evaluate, kWordDefault},
    // The system.
    {"WORDS", Op::Words, kWordDefault},
    {"BASE", Op::Base, kWordDefault},
    {"DECIMAL", Op::Decimal, kWordDefault},
    {"HEX", Op::Hex, kWordDefault},
    {"BYE", Op::Bye, kWordDefault},
};

// Names of the instructions that no word stands for directly: the word that compiled them.
struct InternalName {
    Op op;
    std::string_view name;
};

// The ops in this table take the name of the word that compiles them, so an error in a compiled
// conditional jump reports "IF" and a loop step reports "LOOP". Ops that no single word compiles
// get a name in parentheses.
constexpr InternalName kInternalNames[] = {
    {Op::Halt, "(halt)"},
    {Op::Lit, "LITERAL"},
    {Op::Branch, "ELSE"},
    {Op::ZBranch, "IF"},
    {Op::Call, "(call)"},
    {Op::CallRel, "RECURSE"},
    {Op::ExecWord, "(word)"},
    {Op::Native, "(native)"},
    {Op::Do, "DO"},
    {Op::QDo, "?DO"},
    {Op::Loop, "LOOP"},
    {Op::PLoop, "+LOOP"},
    {Op::Leave, "LEAVE"},
    {Op::Of, "OF"},
    {Op::ValueFetch, "VALUE"},
    {Op::Does, "DOES>"},
    {Op::SLit, "S\""},
    {Op::DotQ, ".\""},
    {Op::AbortQ, "ABORT\""},
    {Op::CompileXt, "POSTPONE"},
};

// OpCount is the last enumerator, so its value is the number of instructions before it; it sizes
// the name array and bounds OpName.
constexpr std::size_t kOpCount = static_cast<std::size_t>(Op::OpCount);

// Runs at compile time. Every slot starts as an empty view, and a slot that neither table fills
// stays empty, which AllOpsNamed then rejects.
constexpr std::array<std::string_view, kOpCount> MakeOpNames() {
    std::array<std::string_view, kOpCount> names{};
    for (const InternalName& entry : kInternalNames) {
        names[static_cast<std::size_t>(entry.op)] = entry.name;
    }
    // The built-in names are written after the internal ones, so if both tables listed the same
    // op, the built-in word's name would win.
    for (const Builtin& entry : kBuiltins) {
        names[static_cast<std::size_t>(entry.op)] = entry.name;
    }
    return names;
}

constexpr std::array<std::string_view, kOpCount> kOpNames = MakeOpNames();

// Every instruction has a name, so that every error can say where it came from.
constexpr bool AllOpsNamed() {
    // A single empty slot means some Op value has no row in either table.
    for (std::string_view name : kOpNames) {
        if (name.empty()) {
            return false;
        }
    }
    return true;
}
// A new Op without a row in either table makes the build fail, so OpName never returns an empty
// name for an in-range op.
static_assert(AllOpsNamed(), "an instruction has neither a word nor an internal name");

} // namespace

// The span views the static array, so it stays valid for the whole program and its length is fixed
// at compile time.
std::span<const Builtin> Builtins() {
    return kBuiltins;
}

std::string_view OpName(Op op) {
    const auto index = static_cast<std::size_t>(op);
    // A value outside 0..kOpCount-1 gets "(unknown)" instead of reading past the array. For
    // example, an Op made from -1 converts to the largest size_t and fails the bound check.
    return index < kOpCount ? kOpNames[index] : std::string_view("(unknown)");
}

} // namespace forth
