// The named interpreter calls, forwarded to forth::System and forth::Vm.
#include "forth/Ficl.h"

#include <cstdarg>
#include <cstdio>
#include <string>

// Hands the caller a new system, which it owns until ficlTermSystem deletes it; the pointer goes
// on to ficlBuild and ficlNewVM.
FICL_SYSTEM* ficlInitSystem(int dictionaryCells) {
    return new forth::System(dictionaryCells);
}

int ficlBuild(FICL_SYSTEM* system, const char* name, FICL_CODE code, int flags) {
    // A null system or name is refused here, before AddNative is reached; any refusal from
    // AddNative itself, reported as false, becomes the same -1.
    if (system == nullptr || name == nullptr) {
        return -1;
    }
    return system->AddNative(name, code, flags) ? 0 : -1;
}

FICL_VM* ficlNewVM(FICL_SYSTEM* system) {
    return system->NewVm();
}

int ficlExec(FICL_VM* vm, std::string_view text) {
    return static_cast<int>(vm->Exec(text));
}

void vmSetTextOut(FICL_VM* vm, FICL_TEXTOUT textOut) {
    vm->SetTextOut(textOut);
}

void ficlTermSystem(FICL_SYSTEM* system) {
    delete system;
}

FICL_INT stackPopINT(FICL_VM* vm) {
    return vm->Pop();
}

void stackPushINT(FICL_VM* vm, FICL_INT value) {
    vm->Push(value);
}

int stackDepth(FICL_VM* vm) {
    return static_cast<int>(vm->Depth());
}

void vmThrowErr(FICL_VM* vm, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    // The first vsnprintf only measures the message, with a null buffer, and it reads a copy of
    // the arguments because a va_list is used up once read. The second writes into a string of
    // that length, passing one more byte for vsnprintf's terminating null. A negative length (a
    // format error) or a zero one leaves the message empty.
    std::va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string message;
    if (length > 0) {
        message.resize(static_cast<std::size_t>(length));
        std::vsnprintf(message.data(), message.size() + 1, format, args);
    }
    va_end(args);
    vm->ThrowError(message);
}

void vmSetUserPointer(FICL_VM* vm, void* user) {
    vm->SetUser(user);
}

void* vmGetUserPointer(FICL_VM* vm) {
    return vm->User();
}

std::string_view vmGetWordName(FICL_VM* vm) {
    return vm->WordName();
}

std::string_view vmGetInputRest(FICL_VM* vm) {
    return vm->InputRest();
}

void vmSkipInput(FICL_VM* vm, std::size_t count) {
    vm->SkipInput(count);
}

void vmSetStepLimit(FICL_VM* vm, std::uint64_t steps) {
    vm->SetStepLimit(steps);
}
