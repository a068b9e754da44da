// The interpreter's calls as the editor makes them: one system, its VMs, lines run, stacks used.
#pragma once

#include "forth/ForthSystem.h"
#include "forth/ForthTypes.h"
#include "forth/ForthVm.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// The editor creates one system (ficlInitSystem), adds its words (ficlBuild), makes a VM per
// palette and one for the start-up script (ficlNewVM), runs lines (ficlExec) and frees everything
// at exit (ficlTermSystem). These are thin calls on forth::System and forth::Vm.
using FICL_SYSTEM = forth::System;
using FICL_VM = forth::Vm;
using FICL_INT = forth::Cell;
// A host word's handler: takes its arguments from the VM's data stack.
using FICL_CODE = forth::NativeHandler;
// A VM's text output: (vm, text, newline). The text holds no newline; `newline` is 1 when the
// piece ended a line (CR, an error message).
using FICL_TEXTOUT = forth::TextOutHandler;

// What ficlExec returns.
inline constexpr int FICL_OK = static_cast<int>(forth::Status::Ok);       // the line ran to its end
inline constexpr int FICL_ERROR = static_cast<int>(forth::Status::Error); // an error ended it
inline constexpr int FICL_ABORT = static_cast<int>(forth::Status::Abort); // ABORT or ABORT"
inline constexpr int FICL_BYE = static_cast<int>(forth::Status::Bye);     // BYE ended it

// Flags of ficlBuild.
inline constexpr int FW_DEFAULT = forth::kWordDefault;
inline constexpr int FW_IMMEDIATE = forth::kWordImmediate;
inline constexpr int FW_COMPILE = forth::kWordCompileOnly;

// A system whose dictionary holds `dictionaryCells` cells (0 or less: 10,000).
FICL_SYSTEM* ficlInitSystem(int dictionaryCells);
// Adds a word bound to `code`; 0 on success, -1 when the name is empty, too long or holds a
// blank, when `code` is null, or when the dictionary is full. A newer word shadows an older one
// of the same name.
int ficlBuild(FICL_SYSTEM* system, const char* name, FICL_CODE code, int flags);
// A new VM on the system's dictionary, owned by the system.
FICL_VM* ficlNewVM(FICL_SYSTEM* system);
// Runs one line; returns FICL_OK, FICL_ERROR, FICL_ABORT or FICL_BYE. Errors never escape: their
// message goes to the VM's text output.
int ficlExec(FICL_VM* vm, std::string_view text);
// Null restores the default output, standard output.
void vmSetTextOut(FICL_VM* vm, FICL_TEXTOUT textOut);
// Frees the system and all its VMs. Null is allowed.
void ficlTermSystem(FICL_SYSTEM* system);

// Data stack. Popping an empty stack or pushing onto a full one is an interpreter error: inside a
// running word it ends the line; outside a run it throws forth::ForthError.
FICL_INT stackPopINT(FICL_VM* vm);
void stackPushINT(FICL_VM* vm, FICL_INT value);
int stackDepth(FICL_VM* vm);

// Prints the printf-style message through the VM's text output and ends the running line with
// FICL_ERROR. Only for use inside a word's handler (outside a run it throws forth::ForthError).
[[noreturn]] void vmThrowErr(FICL_VM* vm, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

// The host's pointer for this VM (the palette); null until set.
void vmSetUserPointer(FICL_VM* vm, void* user);
void* vmGetUserPointer(FICL_VM* vm);
// Inside a host word's handler: the word's name as it was built.
std::string_view vmGetWordName(FICL_VM* vm);
// Inside a handler: the rest of the input line after the word, and moving past what the word
// consumed of it.
std::string_view vmGetInputRest(FICL_VM* vm);
void vmSkipInput(FICL_VM* vm, std::size_t count);
// Bounds the work of each ficlExec on this VM (0, the default: unbounded); see Vm::SetStepLimit.
void vmSetStepLimit(FICL_VM* vm, std::uint64_t steps);
