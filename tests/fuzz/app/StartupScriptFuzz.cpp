// Fuzz target: runs arbitrary bytes as the start-up script (RunScriptLines over a file, each line
// read raw and whole), in an interpreter without a design window, as the program does before its
// first window, under a small step budget a line. Whatever the lines (NUL bytes, lines
// longer than a buffer, words that need a window), nothing crashes or hangs and no exception
// leaves the script.
#include "app/StartupScript.h"
#include "fuzz/FuzzInputFile.h"
#include "tools/CToolBox.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace {

// Steps a line may take.
constexpr std::uint64_t kStepLimit = 20000;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::filesystem::path& input = fuzzfile::WriteInput("fuzz_startup_script", data, size);
    // A fresh interpreter each input, as at start-up: a definition or a stack an earlier input
    // left does not carry over.
    FICL_VM* vm = CToolBox::NewInterpreter(nullptr);
    // The program's budget lets a loop run for seconds; a line here gets enough for any short
    // program, so that an input costs its reading and its words rather than a loop's length.
    vmSetStepLimit(vm, kStepLimit);
    RunScriptLines(vm, input);
    CToolBox::TerminateFICL();
    return 0;
}
