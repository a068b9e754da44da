// Feeds lines to two interpreters of one system, with host words, under a step budget.
#include "forth/Ficl.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

// Per line: enough for any short program, small enough that no input runs for long.
constexpr std::uint64_t kStepLimit = 20000;

void PopTwoPushOne(FICL_VM* vm) {
    if (stackDepth(vm) < 2) {
        return;
    }
    const FICL_INT b = stackPopINT(vm);
    stackPushINT(vm, stackPopINT(vm) ^ b);
}

// Consumes the next blank-separated word of the line and pushes its length.
void TakeWord(FICL_VM* vm) {
    const std::string_view rest = vmGetInputRest(vm);
    std::size_t end = 0;
    while (end < rest.size() && rest[end] == ' ') {
        ++end;
    }
    const std::size_t start = end;
    while (end < rest.size() && rest[end] != ' ') {
        ++end;
    }
    if (end == start) {
        vmThrowErr(vm, "Error: Needs %s", "a word");
    }
    vmSkipInput(vm, end);
    stackPushINT(vm, static_cast<FICL_INT>(end - start));
}

void Throws(FICL_VM* vm) {
    if (stackPopINT(vm) != 0) {
        throw 1;
    }
}

void Discard(FICL_VM*, const char*, int) {}

// What every failed line must leave: an empty stack and a VM that interprets.
void CheckReset(FICL_VM* vm, int status) {
    if (status < FICL_OK || status > FICL_BYE) {
        std::abort();
    }
    if (status == FICL_ERROR || status == FICL_ABORT) {
        if (stackDepth(vm) != 0 || vm->IsCompiling()) {
            std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A small dictionary, so that filling it is within reach.
    FICL_SYSTEM* system = ficlInitSystem(2000);
    ficlBuild(system, "pop2", PopTwoPushOne, FW_DEFAULT);
    ficlBuild(system, "takeword", TakeWord, FW_DEFAULT);
    ficlBuild(system, "throws", Throws, FW_DEFAULT);
    FICL_VM* vms[2] = {ficlNewVM(system), ficlNewVM(system)};
    for (FICL_VM* vm : vms) {
        vmSetTextOut(vm, Discard);
        vmSetStepLimit(vm, kStepLimit);
    }

    // Lines alternate between the two VMs, so definitions open in both at once are reached.
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    int line = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        FICL_VM* vm = vms[line++ % 2];
        CheckReset(vm, ficlExec(vm, text.substr(start, end - start)));
        start = end + 1;
    }
    ficlTermSystem(system);
    return 0;
}
