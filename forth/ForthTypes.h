// The interpreter's basic types: cells, run statuses, word flags and the error it throws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace forth {

class Vm;

// One cell: the unit of the stacks and of the dictionary. Arithmetic wraps modulo 2^64.
using Cell = std::int64_t;
using UCell = std::uint64_t;

inline constexpr std::size_t kCellBytes = sizeof(Cell);

// What one run of a text ended with.
enum class Status : int {
    Ok = 0,    // the text ran to its end
    Error = 1, // an error ended the text; its message went to the text output
    Abort = 2, // ABORT or ABORT" ended the text
    Bye = 3,   // BYE ended the text (the program goes on)
};

// Flags of a word; combined with |.
inline constexpr int kWordDefault = 0;
inline constexpr int kWordImmediate = 1;   // runs even while compiling
inline constexpr int kWordCompileOnly = 2; // refused while interpreting

// A word implemented by the host program. It takes its arguments from the VM's data stack and
// may read the rest of the input line; it reports failure with Vm::ThrowError.
using NativeHandler = void (*)(Vm*);

// Receives the interpreter's text output: one piece of text, and whether it ended a line (CR or
// an error message). The text never contains a newline.
using TextOutHandler = void (*)(Vm*, const char* text, int newline);

// The error the interpreter raises. Inside a run it ends the text with its status and message;
// the stack calls made outside a run (popping an empty stack) let it reach the caller.
class ForthError : public std::runtime_error {
public:
    ForthError(Status status, const std::string& message)
        : std::runtime_error(message), status_(status) {}

    Status GetStatus() const { return status_; }

private:
    Status status_;
};

} // namespace forth
