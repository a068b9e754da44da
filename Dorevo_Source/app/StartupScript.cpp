// Finding and running the start-up script.
#include "app/StartupScript.h"

#include "geometry/Token.h"
#include "tools/CToolBox.h"

#include "platform/framework/FileChoosers.h"

#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <system_error>

namespace {

constexpr const char* kScriptName = "TavrinScript.txt";

bool IsScript(const std::filesystem::path& file) {
    std::error_code error;
    return !file.empty() && std::filesystem::is_regular_file(file, error);
}

} // namespace

std::filesystem::path TavrinConfigFolder() {
    const std::filesystem::path folders = RememberedFoldersFile();
    return folders.empty() ? std::filesystem::path() : folders.parent_path();
}

std::filesystem::path StartupScriptFile() {
    const std::filesystem::path config = TavrinConfigFolder();
    if (!config.empty() && IsScript(config / kScriptName)) {
        return config / kScriptName;
    }
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error && IsScript(program.parent_path() / kScriptName)) {
        return program.parent_path() / kScriptName;
    }
    return {};
}

int RunScriptLines(FICL_VM* vm, const std::filesystem::path& file) {
    std::optional<FileToken> token;
    try {
        token.emplace(file);
    } catch (...) {
        // A script that cannot be opened runs nothing; start-up goes on.
        return 0;
    }
    int lines = 0;
    for (;;) {
        std::string line;
        try {
            line = token->NextLine();
        } catch (...) {
            // A script that cannot be read further ends here.
            break;
        }
        // The first line runs even when the file is empty; after a last line end there is no
        // further line.
        if (lines > 0 && line.empty() && token->EndOfFile()) {
            break;
        }
        try {
            ficlExec(vm, line);
        } catch (const std::exception& failure) {
            // A word whose work is not available fails its line like any other error.
            std::printf("Error: %s\n", failure.what());
            std::fflush(stdout);
        }
        ++lines;
        if (token->EndOfFile()) {
            break;
        }
    }
    return lines;
}

FICL_VM* RunStartupScript() {
    const std::filesystem::path file = StartupScriptFile();
    if (file.empty()) {
        return nullptr;
    }
    FICL_VM* vm = CToolBox::NewInterpreter(nullptr);
    RunScriptLines(vm, file);
    return vm;
}
