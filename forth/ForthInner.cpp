// The inner interpreter: one loop over threaded code, with the frequent instructions inline.
#include "forth/ForthOps.h"
#include "forth/ForthVm.h"

#include <cstring>

namespace forth {

namespace {

// Two's-complement wrapping, so that overflow is defined and the sanitizers stay quiet.
inline Cell Wrap(UCell value) {
    // Arithmetic is done on UCell, where overflow wraps by definition, and only the result is
    // turned back into a Cell; for example, the largest Cell plus 1 becomes the most negative
    // Cell.
    return static_cast<Cell>(value);
}
inline UCell U(Cell value) {
    return static_cast<UCell>(value);
}
// A true flag has every bit set (-1), so AND, OR and INVERT work on flags as they do on masks.
inline Cell Flag(bool value) {
    return value ? -1 : 0;
}

// Holds the double-width product of MulDiv, which two 64-bit cells can overflow.
__extension__ typedef __int128 Int128;

} // namespace

// The stack pointers live in locals while the loop runs; SYNC stores them back into the VM
// before anything that may look at the VM (host words, the slow instructions, nested runs), and
// RELOAD picks them up again. An error throws without storing them: the VM is reset anyway.
#define SYNC()                                                                                     \
    (dsp_ = static_cast<std::size_t>(sp - ds0), rsp_ = static_cast<std::size_t>(rp - rs0),         \
     fsp_ = static_cast<std::size_t>(fp - fs0), stepsLeft_ = steps)
#define RELOAD() (sp = ds0 + dsp_, rp = rs0 + rsp_, fp = fs0 + fsp_, steps = stepsLeft_)
// Needs n items on the data stack, counted from its base; too few fails the run before any cell
// below the base is read.
#define NEED(n)                                                                                    \
    if (sp - ds0 < (n)) [[unlikely]]                                                               \
    FailStack(op, "stack underflow")
#define ROOM(n)                                                                                    \
    if (dsEnd - sp < (n)) [[unlikely]]                                                             \
    FailStack(op, "stack overflow")
#define RNEED(n)                                                                                   \
    if (rp - rs0 < (n)) [[unlikely]]                                                               \
    FailStack(op, "return stack underflow")
#define RROOM(n)                                                                                   \
    if (rsEnd - rp < (n)) [[unlikely]]                                                             \
    FailStack(op, "return stack overflow")
// Only branches, calls and loop steps are counted, so straight-line code costs nothing, while any
// loop or recursion that does not end still uses up the budget.
#define STEP()                                                                                     \
    if (--steps == 0) [[unlikely]]                                                                 \
    FailStepLimit()
// The frame records where to return and how deep the return stack was, so RETURN can check that
// the callee left the return stack as it found it.
#define CALL_TO(target)                                                                            \
    do {                                                                                           \
        if (fp == fsEnd) [[unlikely]]                                                              \
            FailStack(op, "return stack overflow");                                                \
        fp->returnIp = ip;                                                                         \
        fp->returnDepth = static_cast<std::size_t>(rp - rs0);                                      \
        ++fp;                                                                                      \
        ip = (target);                                                                             \
    } while (false)
// Fails when a definition leaves cells on the return stack, such as a >R with no R> or a DO loop
// it did not end, instead of returning to a wrong address.
#define RETURN()                                                                                   \
    do {                                                                                           \
        if (fp == fsBase) [[unlikely]]                                                             \
            FailStack(op, "return stack underflow");                                               \
        --fp;                                                                                      \
        if (static_cast<std::size_t>(rp - rs0) != fp->returnDepth) [[unlikely]]                    \
            FailStack(op, "return stack not balanced at the end of a definition");                 \
        ip = fp->returnIp;                                                                         \
    } while (false)
// b is the top and a the item below it, and the result replaces a; for example, 7 3 - gives a=7,
// b=3 and leaves 4.
#define BINARY(expression)                                                                         \
    do {                                                                                           \
        NEED(2);                                                                                   \
        const Cell b = sp[-1];                                                                     \
        const Cell a = sp[-2];                                                                     \
        sp[-2] = (expression);                                                                     \
        --sp;                                                                                      \
    } while (false)
#define UNARY(expression)                                                                          \
    do {                                                                                           \
        NEED(1);                                                                                   \
        const Cell a = sp[-1];                                                                     \
        sp[-1] = (expression);                                                                     \
    } while (false)

void Vm::Run(const Cell* ip) {
    Cell* const ds0 = ds_.data();
    Cell* const dsEnd = ds0 + kDataStackCells;
    Cell* const rs0 = rs_.data();
    Cell* const rsEnd = rs0 + kReturnStackCells;
    Frame* const fs0 = frames_.data();
    Frame* const fsEnd = fs0 + kMaxCallDepth;
    // A return below this frame would leave this run: it is refused, so nested runs (EVALUATE,
    // host words running text) cannot disturb the run that called them.
    Frame* const fsBase = fs0 + fsp_;
    // Call and Colon targets are offsets from this base, and DOES> entries are stored the same
    // way.
    const Cell* const code = sys_.code_.get();
    const std::deque<Word>& words = sys_.words_;

    Cell* sp = ds0 + dsp_;
    Cell* rp = rs0 + rsp_;
    Frame* fp = fsBase;
    std::uint64_t steps = stepsLeft_;
    // op names the instruction that failed in FailStack's message; it starts as Halt so it is
    // always set.
    Op op = Op::Halt;
    std::size_t wordIndex = 0;

    for (;;) {
        // Each opcode cell is followed by its inline operands, and ip is moved past the opcode
        // first, so every case finds its first operand at *ip.
        op = static_cast<Op>(*ip++);
    // A primitive run through EXECUTE or ExecWord comes back here with its opcode and runs exactly
    // as if it were compiled inline.
    dispatch:
        switch (op) {
        case Op::Halt:
            SYNC();
            return;
        case Op::Lit:
            ROOM(1);
            *sp++ = *ip++;
            break;
        case Op::Branch:
            STEP();
            // The offset counts from the operand cell itself: an operand of 3 stored at cell 20
            // lands on cell 23.
            ip += *ip;
            break;
        case Op::ZBranch:
            NEED(1);
            // Pops the flag; only a zero takes the branch, and any other value just steps over the
            // offset.
            if (*--sp == 0) {
                STEP();
                ip += *ip;
            } else {
                ++ip;
            }
            break;
        case Op::Call: {
            STEP();
            const Cell* target = code + *ip++;
            CALL_TO(target);
            break;
        }
        case Op::CallRel: {
            STEP();
            // The offset counts from the operand; ip is then moved past it, so the call returns to
            // the cell after the operand.
            const Cell* target = ip + *ip;
            ++ip;
            CALL_TO(target);
            break;
        }
        case Op::Exit:
            RETURN();
            break;
        case Op::ExecWord:
            wordIndex = static_cast<std::size_t>(*ip++);
            goto runWord;
        case Op::Native:
            wordIndex = static_cast<std::size_t>(*ip++);
            // The host handler works on the VM's own stack fields, so they are stored before it
            // runs and read again afterwards, when it may have pushed or popped.
            SYNC();
            CallNative(wordIndex);
            RELOAD();
            break;
        case Op::Execute: {
            NEED(1);
            // An execution token is a word index plus kXtBase. Because the subtraction is
            // unsigned, a token below the base wraps to a huge index, so one comparison rejects
            // tokens that are too small or too large.
            const UCell index = U(*--sp) - U(System::kXtBase);
            if (index >= words.size()) [[unlikely]] {
                FailStack(op, "invalid execution token");
            }
            // Falls through into runWord, which ExecWord reaches with a goto.
            wordIndex = static_cast<std::size_t>(index);
        }
        runWord : {
            const Word& word = words[wordIndex];
            switch (word.kind) {
            case WordKind::Primitive:
                // A primitive word's param is its opcode.
                op = static_cast<Op>(word.param);
                goto dispatch;
            case WordKind::Colon:
                STEP();
                CALL_TO(code + word.param);
                break;
            case WordKind::Constant:
            case WordKind::Variable:
                // param is the value of a constant and the data address of a variable; both are
                // pushed as they are.
                ROOM(1);
                *sp++ = word.param;
                break;
            case WordKind::Value:
                // param is the address of the cell that holds the value, so the value is read at
                // run time and a TO that changed it is seen.
                ROOM(1);
                *sp++ = FetchCell(word.param);
                break;
            case WordKind::Created:
                ROOM(1);
                *sp++ = word.param;
                // A word made by CREATE pushes its data address; once DOES> has given it an entry,
                // that code is then called with the address on the stack.
                if (word.doesEntry >= 0) {
                    STEP();
                    CALL_TO(code + word.doesEntry);
                }
                break;
            case WordKind::Native:
                SYNC();
                CallNative(wordIndex);
                RELOAD();
                break;
            }
            break;
        }
        case Op::Do:
            NEED(2);
            RROOM(2);
            // Limit below index: the current index is always rp[-1] and its limit rp[-2], where I,
            // LOOP and +LOOP look for them.
            rp[0] = sp[-2]; // limit
            rp[1] = sp[-1]; // index
            rp += 2;
            sp -= 2;
            break;
        case Op::QDo:
            NEED(2);
            // ?DO with equal limit and start skips the whole body through the offset; for example,
            // 0 0 ?DO runs nothing, where DO would go all the way round.
            if (sp[-2] == sp[-1]) {
                sp -= 2;
                ip += *ip;
            } else {
                RROOM(2);
                rp[0] = sp[-2];
                rp[1] = sp[-1];
                rp += 2;
                sp -= 2;
                ++ip;
            }
            break;
        case Op::Loop: {
            RNEED(2);
            STEP();
            // For 3 0 DO the index runs 0, 1, 2; the increment after 2 makes it 3, equal to the
            // limit, so both cells are dropped and the branch operand is skipped.
            const Cell index = Wrap(U(rp[-1]) + 1);
            if (index == rp[-2]) {
                rp -= 2;
                ++ip;
            } else {
                rp[-1] = index;
                ip += *ip;
            }
            break;
        }
        case Op::PLoop: {
            NEED(1);
            RNEED(2);
            STEP();
            const Cell step = *--sp;
            // The loop ends when the index crosses the boundary between limit-1 and limit, in
            // either direction: seen from the limit, the offset wraps past zero.
            const UCell offset = U(rp[-1]) - U(rp[-2]);
            const UCell next = offset + U(step);
            const bool done = step >= 0 ? next < offset : next > offset;
            if (done) {
                rp -= 2;
                ++ip;
            } else {
                rp[-1] = Wrap(U(rp[-1]) + U(step));
                ip += *ip;
            }
            break;
        }
        case Op::Leave:
            // Drops the loop's limit and index and jumps through the offset past the loop's end.
            RNEED(2);
            rp -= 2;
            ip += *ip;
            break;
        case Op::Unloop:
            RNEED(2);
            rp -= 2;
            break;
        case Op::I:
            RNEED(1);
            ROOM(1);
            *sp++ = rp[-1];
            break;
        case Op::J:
            // The inner loop holds rp[-1] and rp[-2], so rp[-3] is the outer loop's index.
            RNEED(3);
            ROOM(1);
            *sp++ = rp[-3];
            break;
        case Op::Of:
            NEED(2);
            // A match drops both selector and value and runs the OF body; a mismatch drops only
            // the value, keeping the selector for the next OF, and jumps past the body.
            if (sp[-2] == sp[-1]) {
                sp -= 2;
                ++ip;
            } else {
                --sp;
                ip += *ip;
            }
            break;
        case Op::ValueFetch:
            ROOM(1);
            *sp++ = FetchCell(*ip++);
            break;
        case Op::Does: {
            // DOES> is valid only while the newest word was made by CREATE.
            if (latest_ < 0 || words[static_cast<std::size_t>(latest_)].kind != WordKind::Created) {
                FailStack(op, "the newest word was not made by CREATE");
            }
            // The code after DOES> becomes that word's entry, and the defining word returns here,
            // so the rest runs only when the created word is executed. The write goes through sys_
            // because the local words is a const reference.
            sys_.words_[static_cast<std::size_t>(latest_)].doesEntry = ip - code;
            RETURN();
            break;
        }
        case Op::SLit:
            ROOM(2);
            // Pushes the string's address and length, which were compiled into the two cells after
            // the opcode.
            sp[0] = ip[0];
            sp[1] = ip[1];
            sp += 2;
            ip += 2;
            break;
        case Op::DotQ: {
            const Cell address = ip[0];
            const Cell length = ip[1];
            ip += 2;
            // The stacks are stored before the text is printed, since Print passes the text on to
            // the host's output.
            SYNC();
            const std::uint8_t* text = Mem(address, U(length));
            ChargeBytes(static_cast<std::size_t>(length));
            Print(std::string_view(reinterpret_cast<const char*>(text),
                                   static_cast<std::size_t>(length)));
            RELOAD();
            break;
        }
        case Op::AbortQ: {
            NEED(1);
            const Cell address = ip[0];
            const Cell length = ip[1];
            ip += 2;
            // Only a nonzero flag aborts, with the inline string as the message; a zero flag is
            // dropped and the run goes on.
            if (*--sp != 0) {
                SYNC();
                const std::uint8_t* text = Mem(address, U(length));
                throw ForthError(Status::Abort, std::string(reinterpret_cast<const char*>(text),
                                                            static_cast<std::size_t>(length)));
            }
            break;
        }
        case Op::CompileXt:
            wordIndex = static_cast<std::size_t>(*ip++);
            // The word index is compiled into the definition being built, which may move the
            // system's state, so the stacks are stored first.
            SYNC();
            CompileWord(wordIndex);
            RELOAD();
            break;

        // Stack.
        case Op::Dup:
            NEED(1);
            ROOM(1);
            sp[0] = sp[-1];
            ++sp;
            break;
        case Op::Drop:
            NEED(1);
            --sp;
            break;
        case Op::Swap: {
            NEED(2);
            const Cell top = sp[-1];
            sp[-1] = sp[-2];
            sp[-2] = top;
            break;
        }
        case Op::Over:
            NEED(2);
            ROOM(1);
            sp[0] = sp[-2];
            ++sp;
            break;
        case Op::Rot: {
            NEED(3);
            const Cell first = sp[-3];
            sp[-3] = sp[-2];
            sp[-2] = sp[-1];
            sp[-1] = first;
            break;
        }
        case Op::MinusRot: {
            NEED(3);
            const Cell top = sp[-1];
            sp[-1] = sp[-2];
            sp[-2] = sp[-3];
            sp[-3] = top;
            break;
        }
        case Op::Nip:
            NEED(2);
            sp[-2] = sp[-1];
            --sp;
            break;
        case Op::Tuck: {
            NEED(2);
            ROOM(1);
            const Cell top = sp[-1];
            sp[0] = top;
            sp[-1] = sp[-2];
            sp[-2] = top;
            ++sp;
            break;
        }
        case Op::QDup:
            NEED(1);
            if (sp[-1] != 0) {
                ROOM(1);
                sp[0] = sp[-1];
                ++sp;
            }
            break;
        case Op::Pick: {
            NEED(1);
            // The index is popped first, so the check counts only the items below it: with 1 2 3
            // on the stack, 2 PICK copies 1 and 0 PICK is DUP. A negative index turns into a huge
            // unsigned one and fails the same check. No room check is needed, since the cell just
            // freed takes the copy.
            const UCell depth = U(*--sp);
            if (depth >= static_cast<UCell>(sp - ds0)) [[unlikely]] {
                FailStack(op, "stack underflow");
            }
            sp[0] = sp[-1 - static_cast<std::ptrdiff_t>(depth)];
            ++sp;
            break;
        }
        case Op::Depth: {
            ROOM(1);
            const Cell depth = sp - ds0;
            *sp++ = depth;
            break;
        }
        case Op::TwoDup:
            NEED(2);
            ROOM(2);
            sp[0] = sp[-2];
            sp[1] = sp[-1];
            sp += 2;
            break;
        case Op::TwoDrop:
            NEED(2);
            sp -= 2;
            break;
        case Op::TwoSwap: {
            NEED(4);
            const Cell a = sp[-4];
            const Cell b = sp[-3];
            sp[-4] = sp[-2];
            sp[-3] = sp[-1];
            sp[-2] = a;
            sp[-1] = b;
            break;
        }
        case Op::TwoOver:
            NEED(4);
            ROOM(2);
            sp[0] = sp[-4];
            sp[1] = sp[-3];
            sp += 2;
            break;
        case Op::ToR:
            NEED(1);
            RROOM(1);
            *rp++ = *--sp;
            break;
        case Op::RFrom:
            RNEED(1);
            ROOM(1);
            *sp++ = *--rp;
            break;
        case Op::RFetch:
            RNEED(1);
            ROOM(1);
            *sp++ = rp[-1];
            break;

        // Arithmetic and logic. Division truncates toward zero, like C.
        case Op::Add:
            BINARY(Wrap(U(a) + U(b)));
            break;
        case Op::Sub:
            BINARY(Wrap(U(a) - U(b)));
            break;
        case Op::Mul:
            BINARY(Wrap(U(a) * U(b)));
            break;
        case Op::Div:
        case Op::Mod:
        case Op::DivMod: {
            NEED(2);
            const Cell divisor = sp[-1];
            const Cell dividend = sp[-2];
            if (divisor == 0) [[unlikely]] {
                FailStack(op, "division by zero");
            }
            // The one quotient that does not fit (the most negative number over -1) wraps.
            const Cell quotient = divisor == -1 ? Wrap(0 - U(dividend)) : dividend / divisor;
            const Cell remainder = divisor == -1 ? 0 : dividend % divisor;
            if (op == Op::Div) {
                sp[-2] = quotient;
                --sp;
            } else if (op == Op::Mod) {
                sp[-2] = remainder;
                --sp;
            } else {
                // /MOD leaves the remainder below the quotient.
                sp[-2] = remainder;
                sp[-1] = quotient;
            }
            break;
        }
        case Op::MulDiv: {
            NEED(3);
            const Cell divisor = sp[-1];
            if (divisor == 0) [[unlikely]] {
                FailStack(op, "division by zero");
            }
            // The product is kept in 128 bits, as the word promises; a quotient that does not fit
            // in a cell keeps its low 64 bits.
            const Int128 product = static_cast<Int128>(sp[-3]) * static_cast<Int128>(sp[-2]);
            const Int128 quotient = product / divisor;
            sp[-3] = Wrap(static_cast<UCell>(quotient));
            sp -= 2;
            break;
        }
        case Op::Negate:
            UNARY(Wrap(0 - U(a)));
            break;
        case Op::Abs:
            UNARY(a < 0 ? Wrap(0 - U(a)) : a);
            break;
        case Op::Min:
            BINARY(a < b ? a : b);
            break;
        case Op::Max:
            BINARY(a > b ? a : b);
            break;
        case Op::OnePlus:
            UNARY(Wrap(U(a) + 1));
            break;
        case Op::OneMinus:
            UNARY(Wrap(U(a) - 1));
            break;
        case Op::TwoStar:
            UNARY(Wrap(U(a) << 1));
            break;
        case Op::TwoSlash:
            // The sign is kept, so -3 2/ gives -2 (rounding toward minus infinity), not -1.
            UNARY(a >> 1);
            break;
        case Op::And:
            BINARY(a & b);
            break;
        case Op::Or:
            BINARY(a | b);
            break;
        case Op::Xor:
            BINARY(a ^ b);
            break;
        case Op::Invert:
            UNARY(~a);
            break;
        case Op::LShift:
            // A shift count of 64 or more gives 0 instead of undefined behaviour; a negative
            // count, seen as unsigned, is also that large.
            BINARY(U(b) >= 64 ? 0 : Wrap(U(a) << U(b)));
            break;
        case Op::RShift:
            BINARY(U(b) >= 64 ? 0 : Wrap(U(a) >> U(b)));
            break;
        case Op::Equal:
            BINARY(Flag(a == b));
            break;
        case Op::NotEqual:
            BINARY(Flag(a != b));
            break;
        case Op::Less:
            BINARY(Flag(a < b));
            break;
        case Op::Greater:
            BINARY(Flag(a > b));
            break;
        case Op::ZeroEqual:
            UNARY(Flag(a == 0));
            break;
        case Op::ZeroLess:
            UNARY(Flag(a < 0));
            break;
        case Op::ZeroGreater:
            UNARY(Flag(a > 0));
            break;
        case Op::ULess:
            BINARY(Flag(U(a) < U(b)));
            break;
        case Op::True:
            ROOM(1);
            *sp++ = -1;
            break;
        case Op::False:
            ROOM(1);
            *sp++ = 0;
            break;
        case Op::Within: {
            NEED(3);
            const UCell value = U(sp[-3]);
            const UCell low = U(sp[-2]);
            const UCell high = U(sp[-1]);
            // A single unsigned comparison tests low <= value < high: 5 3 8 gives 2 < 5, true, and
            // 8 3 8 gives 5 < 5, false. When high is below low the range wraps around the top of
            // the number range.
            sp[-3] = Flag(value - low < high - low);
            sp -= 2;
            break;
        }

        // Memory.
        case Op::Fetch:
            NEED(1);
            sp[-1] = FetchCell(sp[-1]);
            break;
        case Op::Store:
            NEED(2);
            // The address is on top and the value below it, as in x addr !.
            StoreCell(sp[-1], sp[-2]);
            sp -= 2;
            break;
        case Op::PlusStore: {
            NEED(2);
            const Cell address = sp[-1];
            StoreCell(address, Wrap(U(FetchCell(address)) + U(sp[-2])));
            sp -= 2;
            break;
        }
        case Op::CFetch:
            NEED(1);
            // Mem gives a pointer to the one byte at the address, and the byte is pushed as an
            // unsigned value.
            sp[-1] = *Mem(sp[-1], 1);
            break;
        case Op::CStore:
            NEED(2);
            *Mem(sp[-1], 1) = static_cast<std::uint8_t>(sp[-2]);
            sp -= 2;
            break;
        case Op::Cells:
            UNARY(Wrap(U(a) * kCellBytes));
            break;
        case Op::CellPlus:
            UNARY(Wrap(U(a) + kCellBytes));
            break;

        // The rarer instructions run in RunSlow, which works on the VM's fields, so the stacks are
        // stored before it and read again after.
        default:
            SYNC();
            RunSlow(op);
            RELOAD();
            break;
        }
    }
}

#undef SYNC
#undef RELOAD
#undef NEED
#undef ROOM
#undef RNEED
#undef RROOM
#undef STEP
#undef CALL_TO
#undef RETURN
#undef BINARY
#undef UNARY

} // namespace forth
