// Fuzz target: runs arbitrary bytes as the start-up script (RunScriptLines over a file, each line
// read raw and whole), in an interpreter without a design window, as the program does before its
// first window, under a small step budget a line. Whatever the lines (NUL bytes, lines
// longer than a buffer, words that need a window), nothing crashes or hangs and no exception
// leaves the script.
#include "app/StartupScript.h"
#include "tools/CToolBox.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// Steps a line may take.
constexpr std::uint64_t kStepLimit = 20000;

// One temporary file for the whole run, rewritten for every input.
const std::filesystem::path& ScriptPath() {
    static const std::filesystem::path path = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "fuzz_startup_script-XXXXXX").string();
        const int descriptor = ::mkstemp(pattern.data());
        if (descriptor < 0) {
            std::abort();
        }
        ::close(descriptor);
        std::atexit([] { std::filesystem::remove(ScriptPath()); });
        return std::filesystem::path(pattern);
    }();
    return path;
}

void WriteScript(const uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(ScriptPath().c_str(), "wb");
    if (file == nullptr) {
        std::abort();
    }
    if (size > 0 && std::fwrite(data, 1, size, file) != size) {
        std::abort();
    }
    std::fclose(file);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    WriteScript(data, size);
    // A fresh interpreter each input, as at start-up: a definition or a stack an earlier input
    // left does not carry over.
    FICL_VM* vm = CToolBox::NewInterpreter(nullptr);
    // The program's budget lets a loop run for seconds; a line here gets enough for any short
    // program, so that an input costs its reading and its words rather than a loop's length.
    vmSetStepLimit(vm, kStepLimit);
    RunScriptLines(vm, ScriptPath());
    CToolBox::TerminateFICL();
    return 0;
}
